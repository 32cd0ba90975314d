#pragma once
// A child window of the main window showing documents shipped with the
// program, one tab each, printed from the visible tab. The information
// window (read-me, licence and the program's versions) and the version
// history (history and release notes) are two of them.
#include "framework/ui/TfzForm.h"

#include <QList>

class QTabWidget;
class QTextBrowser;
class QToolButton;

class TfDocumentos : public TfzFormBar {
  Q_OBJECT
 public:
  struct Pagina {
    QString Nome;       // object name of the tab
    QString Titulo;     // caption of the tab
    QString TituloImpressao;  // printed before the installation's name
    QString Documento;  // file name; empty for AHtml
    QString Html;
  };
  TfDocumentos(const QString& ANome, const QString& ACaption, const QList<Pagina>& APaginas,
               QWidget* AParent = nullptr);

  QTabWidget* pgcDocumentos = nullptr;
  QList<QTextBrowser*> Textos;
  QToolButton* btnImprimir = nullptr;
  // The visible page's print title and text.
  QString TituloImpressao() const;
  void btnImprimirClick();

 protected:
  void FormShow() override;

 private:
  QList<Pagina> prvPaginas;
};

// "Informações Gerais": read-me, licence and the versions in use.
TfDocumentos* CriaInformacoes(QWidget* AParent = nullptr);
// "Histórico de Versões": history and release notes.
TfDocumentos* CriaHistoricoVersoes(QWidget* AParent = nullptr);
