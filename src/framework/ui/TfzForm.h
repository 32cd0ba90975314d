#pragma once
// Base window of the program's working windows: Esc closes, the tab in the
// main window follows the window, placement and column widths are stored,
// required fields stand out, and fields are validated by the rule carried in
// their hint ("Label;Obrigatório;CPF") or their "tag" property (-1 required,
// -2 optional).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QHeaderView;
class QTabBar;
class QToolBar;
class QToolButton;

// Where the base window finds its stores and the main window's measures; the
// shell fills it at start-up (tests point it at a temporary folder).
struct TfzAmbiente {
  QString LayoutFile;       // window placements (rzPreferences.ini)
  QString ProfilesFolder;   // column-width files, ends with the separator
  int* HelpContext = nullptr;
  int ClientWidth = 0;      // published by the main window on activation
  int SidePanelWidth = 0;
  int SidePanelTop = 0;
  QString CommandStyle = QStringLiteral("ToolBar");
  QPointer<QWidget> JanelaPrincipal;  // dialogs open centred on it
};
TfzAmbiente& AmbienteForm();

class TfzForm : public QWidget {
  Q_OBJECT
 public:
  explicit TfzForm(QWidget* AParent = nullptr);
  ~TfzForm() override;

  // Component name without an instance suffix ("fCadastrarPessoa_2" gives
  // "fCadastrarPessoa").
  QString FormName() const;
  static QString NomeBase(const QString& ANome);

  // The main window's tab strip; the window activates and removes its tab.
  QPointer<QTabBar> PageControl;
  int HelpContextJanela = 0;

  // True while a record is being edited; closing then asks first.
  virtual bool EmEdicao() const { return false; }
  // True from an accepted close until the window is shown again: handlers
  // of the controls (a focus-out ends an edit) have nothing to do then.
  bool Fechando() const { return prvFechando; }

  bool ValidaCampo(QWidget* AControle);
  void Aviso(const QString& ATexto);

  // Handlers the main window and subclasses call.
  virtual void FormActivate();
  void CarregaLarguras();
  void SalvaLarguras() const;
  // The width written for column AColuna of a grid: its size, unless the
  // window widened it only to fill free space.
  virtual int LarguraGravada(const QHeaderView* AGrade, int AColuna) const;
  void SalvaPosicao() const;
  void RestauraPosicao();
  void SalvaEstadoMDI() const;
  void AplicaAparencia();
  // A dialog shows its whole content and opens centred on the main window
  // (on its owner's window, else on the screen).
  void AjustaDialogo();
  // The normal placement the window keeps: the stored or first one, then
  // the user's moves and resizes; an arrangement of the MDI children
  // (cascade, tile) does not change it. Invalid while unknown.
  QRect PosicaoPropria() const { return prvPosicao; }

  // The widget that is the window on screen: the MDI frame of a child, else
  // this widget.
  QWidget* Janela() const;
  bool EhFilhoMDI() const;
  // False for a window of fixed size or without a maximise button.
  bool Maximizavel() const;

 protected:
  void showEvent(QShowEvent* AEvento) override;
  void closeEvent(QCloseEvent* AEvento) override;
  void resizeEvent(QResizeEvent* AEvento) override;
  void changeEvent(QEvent* AEvento) override;

  virtual void FormShow();

 private:
  void AtivaAba();
  void AplicaPosicaoPreferida();
  void AcompanhaMoldura();
  bool prvMostrado = false;
  bool prvFechando = false;
  QRect prvPosicao;
  friend class TFiltroMoldura;
};

// A base window with a toolbar holding the close button; the toolbar is shown
// only when it holds more than that button.
class TfzFormBar : public TfzForm {
  Q_OBJECT
 public:
  explicit TfzFormBar(QWidget* AParent = nullptr);
  QToolBar* RzToolBar = nullptr;
  QToolButton* btnClose = nullptr;

 protected:
  void FormShow() override;
};

// Shared texts of the field validation.
QString TextoCampoSemValor();   // O campo "%s" deve conter valor!
QString TextoCampoInvalido();   // O campo "%s" não contém valor válido!
