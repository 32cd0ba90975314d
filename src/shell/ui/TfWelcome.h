#pragma once
// The welcome window: an MDI child without a tab, shown at start-up while no
// other window is open.
#include "framework/ui/TfzForm.h"

class QCheckBox;
class QLabel;

class TfWelcome : public TfzForm {
  Q_OBJECT
 public:
  explicit TfWelcome(QWidget* AParent = nullptr);
  QCheckBox* chkExibir = nullptr;
  QLabel* pnlAtualizarVersao = nullptr;
  QLabel* pnlManual = nullptr;
  QLabel* pnlSite = nullptr;

  void AbreManual();
  void AbreSite();
  void AtualizaVersao();

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
};
