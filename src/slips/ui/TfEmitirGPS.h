#pragma once
// Emitir GPS: the professional's own social-security contribution for a
// month or a quarter, its summary, its history row and the slip through the
// report service.
#include "framework/ui/TfApuracaoProfissional.h"
#include "slips/GPS.h"
#include "tax/AvisoTabelas.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCampoNumerico;
class TfDAC;
class TfReports;

class TfEmitirGPS : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  explicit TfEmitirGPS(TfReports& AReports, QWidget* AParent = nullptr);
  TfEmitirGPS(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfEmitirGPS() override;


  QSpinBox* spMes = nullptr;
  QSpinBox* spAno = nullptr;
  TCampoNumerico* edAliquota = nullptr;
  QRadioButton* rbMensal = nullptr;
  QRadioButton* rbTrimestral = nullptr;
  QPlainTextEdit* mmResumo = nullptr;
  TCampoNumerico* edValorPrincipal = nullptr;
  TCampoNumerico* edOutrasEntidades = nullptr;  // SEST/SENAT, field 9 of the slip
  TCampoNumerico* edMultaJuros = nullptr;
  TCampoNumerico* edValorTotal = nullptr;
  QPushButton* btnApurar = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;

  void btnApurarClick();
  void btnVisualizarClick();
  void btnImprimirClick();
  void DBGridDblClick() override;

  // The last computation (empty before Apurar or after a refusal).
  const std::optional<TApuracaoGPS>& Apuracao() const { return prvApuracao; }

 protected:
  void FormShow() override;

 private:
  void Monta();
  void Relatorio(bool AImprimir);
  // Names, once per window, a rate table older than the computed month.
  void AvisaTabelasAntigas(const TApuracaoGPS& A);

  TfReports& prvReports;
  std::optional<TApuracaoGPS> prvApuracao;
  TAvisoTabelasAntigas prvAvisoTabelas;
};

extern QPointer<TfEmitirGPS> fEmitirGPS;
