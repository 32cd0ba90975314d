#pragma once
// Emitir DARF: the carnê-leão of a professional's month computed from the
// cash book, shown in two texts ("Carnê Leão" and "Dedução Livro Caixa"),
// kept in the history H_IR, and the slip and the computation printed through
// the report service.
#include "framework/SaidaDocumento.h"
#include "framework/ui/TfApuracaoProfissional.h"
#include "slips/DARF.h"
#include "tax/AvisoTabelas.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCampoNumerico;
class TfDAC;
class TfReports;

class TfEmitirDARF : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfEmitirDARF(TfReports& AReports, QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  TfEmitirDARF(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfEmitirDARF() override;


  QWidget* tabApuracao = nullptr;
  QSpinBox* edMes = nullptr;
  QSpinBox* edAno = nullptr;
  QTabWidget* pgTextos = nullptr;
  QPlainTextEdit* mmCarneLeao = nullptr;
  QPlainTextEdit* mmLivroCaixa = nullptr;
  TCampoNumerico* edPrincipal = nullptr;
  TCampoNumerico* edMulta = nullptr;
  TCampoNumerico* edJuros = nullptr;
  TCampoNumerico* edTotal = nullptr;
  QPushButton* btnApurar = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;

  // Computes the month of the current professional, fills both texts and the
  // amounts and replaces the history row.
  void btnApurarClick();
  void btnVisualizarClick();
  void btnImprimirClick();
  // The printed computation (Relatório, F9).
  void btnReportClick() override;
  void DBGridDblClick() override;

  // The slip of the last computation: previewed, printed or written as PDF
  // (the file's path is returned). Nothing when the principal is zero.
  QString EmiteDARF(TSaidaDocumento ASaida);
  // The computation's report, likewise.
  QString EmiteApuracao(TSaidaDocumento ASaida);

  const std::optional<TApuracaoDARF>& Apuracao() const { return prvApuracao; }

  // The two texts as the window writes them.
  static QStringList TextoCarneLeao(const TApuracaoDARF& A, const QString& AIdProfissional, const QString& ANome,
                                    const QString& AOcupacao);
  static QStringList TextoLivroCaixa(const TApuracaoDARF& A, const QList<TLinhaRubricaDARF>& ARubricas);

 protected:
  void FormShow() override;

 private:
  void Monta();
  void AtualizaTotal();
  void Limpa();

  TfReports& prvReports;
  std::optional<TApuracaoDARF> prvApuracao;
  QString prvIdProfissional;
  TAvisoTabelasAntigas prvAvisoTabelas;
};

// The open DARF window, if any.
extern QPointer<TfEmitirDARF> fEmitirDARF;
