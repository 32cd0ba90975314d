#pragma once
// List of a professional's cash transactions in a period.
#include "reports/ui/TfRptPeriodo.h"

class TfRptTransacoes : public TfRptPeriodo {
  Q_OBJECT
 public:
  TfRptTransacoes(TfReports& AReports, QWidget* AParent = nullptr, TfDAC* ADac = nullptr);

 protected:
  QString Prefixo() const override;
  QString Executa(const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) override;
};
