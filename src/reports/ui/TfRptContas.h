#pragma once
// List of the chart of accounts.
#include "reports/ui/TfzRptForm.h"

class TfRptContas : public TfzRptForm {
  Q_OBJECT
 public:
  explicit TfRptContas(TfReports& AReports, QWidget* AParent = nullptr);

  void btnVisualizarClick() override;
  void btnImprimirClick() override;
};
