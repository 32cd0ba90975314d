#pragma once
// "Resumo do Ano": professional and calendar year; the summary previewed,
// printed or written as PDF or spreadsheet through the report service, with
// the dashboard's charts in it, and the dashboard itself.
#include <functional>

#include "reports/ui/TfzRptForm.h"
#include "summary/ResumoAno.h"

class QLineEdit;
class QSpinBox;
class QPushButton;
class TfPainelAno;

// Help topic of the summary and its dashboard.
constexpr int kAjudaResumoAno = 410;

class TfResumoAno : public TfzRptForm {
  Q_OBJECT
 public:
  explicit TfResumoAno(TfReports& AReports, QWidget* AParent = nullptr);

  QLineEdit* edIdProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QSpinBox* edAno = nullptr;
  QPushButton* btnPainel = nullptr;

  // Opens the cash book of a month (installed by the program; by default the
  // cash-book window over that month).
  static void DefineAbreLivroCaixa(std::function<void(int AIdProfissional, int AAno, int AMes)> AAbre);

  // The summary of the fields; throws Erro.
  TResumoAno Apura();
  // The dashboard of the fields, shown (created on first use).
  TfPainelAno* MostraPainel();
  TfPainelAno* Painel() const { return prvPainel; }

  void btnVisualizarClick() override;
  void btnImprimirClick() override;

 private:
  bool Valida();
  void Emite();
  TfPainelAno* prvPainel = nullptr;
};
