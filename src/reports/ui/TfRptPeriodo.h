#pragma once
// A list-report window over a professional's period: the professional (with
// his name and occupation looked up, or picked in the professional search),
// the initial and the final date.
#include "reports/ui/TfzRptForm.h"

class QLineEdit;
class TCampoData;
class QToolButton;
class TfDAC;

class TfRptPeriodo : public TfzRptForm {
  Q_OBJECT
 public:
  // ADac, when given, serves the lookups and stays the caller's; otherwise
  // the report module's connection does: the window opens none of its own.
  TfRptPeriodo(TfReports& AReports, QWidget* AParent = nullptr, TfDAC* ADac = nullptr);

  QLineEdit* edIdProfissional = nullptr;
  QToolButton* btnPesquisaProfissional = nullptr;
  QLineEdit *edNoProfissional = nullptr, *edOcupacao = nullptr;
  TCampoData *edDtInicial = nullptr, *edDtFinal = nullptr;

  // Looks the professional up; false when the id is not registered.
  bool VerificaProfissional();
  // The "..." button: the professional search; a picked row fills the field
  // and the focus moves on.
  void btnPesquisaProfissionalClick();

  void btnVisualizarClick() override;
  void btnImprimirClick() override;

 protected:
  void FormShow() override;
  // The prefix of the file name ("Lista_Obrigações_").
  virtual QString Prefixo() const = 0;
  // Calls the list operation with the window's values.
  virtual QString Executa(const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) = 0;
  QString DtInicial() const;
  QString DtFinal() const;
  // The professional's id typed (0 when none).
  int IdProfissional() const;

 private:
  bool ValidaCampos();
  QString NomeArquivo() const;
  TfDAC* prvDac = nullptr;
  bool prvVerificando = false;
};
