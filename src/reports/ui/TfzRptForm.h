#pragma once
// The report dialog from which the list-report windows derive: the output
// format, the number of copies, whether the export or print dialog is shown,
// and the buttons "Visualizar", "Imprimir" and "Sair". Derived windows put
// their fields in pnlCampos and override the two button handlers, calling
// the base handler once their fields pass their rules.
#include <QString>
#include <functional>

#include "framework/ui/TfzForm.h"

class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TfReports;

class TfzRptForm : public TfzForm {
  Q_OBJECT
 public:
  explicit TfzRptForm(TfReports& AReports, QWidget* AParent = nullptr);

  QGroupBox* pnlCampos = nullptr;  // fields of the derived window
  QVBoxLayout* lyCampos = nullptr;
  QGroupBox* grpFormato = nullptr;
  QRadioButton *rbTela = nullptr, *rbPdf = nullptr, *rbHtml = nullptr, *rbXls = nullptr, *rbRtf = nullptr;
  QSpinBox* edCopias = nullptr;
  QCheckBox* ckDialogo = nullptr;
  QPushButton *btnVisualizar = nullptr, *btnImprimir = nullptr, *btnSair = nullptr;

  // Set by the button handlers: the chosen format ("prn" when printing) and
  // whether the dialog is shown.
  QString prvFormato;
  bool prvDialogar = false;

 public slots:
  virtual void btnVisualizarClick();
  virtual void btnImprimirClick();

 protected:
  TfReports& Reports() { return prvReports; }
  // Runs the list operation; a database error is shown as an error box.
  // Afterwards shows "Não existem dados no período!" when it found no row.
  void ExecutaLista(const std::function<void()>& AOperacao);
  void FormShow() override;
  // Enter runs the focused button, else "Visualizar", as a dialog's
  // default button does (the fields pass Enter on once they accept it).
  void keyPressEvent(QKeyEvent* AEvento) override;

 private:
  void FormatoClick(QRadioButton* AFormato);
  TfReports& prvReports;
};
