#pragma once
// Apurar SEST-SENAT: a report of a transport worker's SEST and SENAT
// contributions over a quarter, month by month as the GPS collects them.
#include "framework/ui/TfApuracaoProfissional.h"
#include "slips/SESTSENAT.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TfDAC;

class TfApurarSESTSENAT : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  explicit TfApurarSESTSENAT(QWidget* AParent = nullptr);
  explicit TfApurarSESTSENAT(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfApurarSESTSENAT() override;


  QSpinBox* spMes = nullptr;
  QSpinBox* spAno = nullptr;
  QPushButton* btnApurar = nullptr;
  QPlainTextEdit* mmApuracao = nullptr;

  void btnApurarClick();
  void DBGridDblClick() override;

 protected:
  void FormShow() override;

 private:
  void Monta();
};

extern QPointer<TfApurarSESTSENAT> fApurarSESTSENAT;
