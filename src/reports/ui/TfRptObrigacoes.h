#pragma once
// List of a professional's obligations in a period, by due date or by
// payment date.
#include "reports/ui/TfRptPeriodo.h"

class QRadioButton;

class TfRptObrigacoes : public TfRptPeriodo {
  Q_OBJECT
 public:
  TfRptObrigacoes(TfReports& AReports, QWidget* AParent = nullptr, TfDAC* ADac = nullptr);

  QRadioButton *rbVencimento = nullptr, *rbPagamento = nullptr;

 protected:
  QString Prefixo() const override;
  QString Executa(const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) override;
};
