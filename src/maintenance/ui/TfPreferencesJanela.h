#pragma once
// The preferences window: the settings of sections Interface, Operacional
// and Internet of the preferences file, each checked before anything is
// written. "Aplicar" writes both tabs at once and the folders take effect at
// once; "Padrão" fills the shown tab with the defaults; "Sair" writes nothing.
// (It reads and writes through the preference store, framework/Preferencias.h.)
#include "framework/ui/TfzForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TCampoNumerico;

class TfPreferencesJanela : public TfzForm {
  Q_OBJECT
 public:
  explicit TfPreferencesJanela(QWidget* AParent = nullptr);

  QTabWidget* pgcPreferences = nullptr;
  QWidget* tabInterface = nullptr;
  QWidget* tabOperacional = nullptr;
  QRadioButton* rbTop = nullptr;
  QRadioButton* rbLeftTop = nullptr;
  QRadioButton* rbNoPosition = nullptr;
  QLineEdit* edWorkFolder = nullptr;
  QLineEdit* edBackupFolder = nullptr;
  QLineEdit* edDownloadFolder = nullptr;
  QToolButton* btnWorkFolder = nullptr;
  QToolButton* btnBackupFolder = nullptr;
  QToolButton* btnDownloadFolder = nullptr;
  QToolButton* btnCor = nullptr;
  QComboBox* cbFonte = nullptr;
  QCheckBox* chkHotTrack = nullptr;
  TCampoNumerico* edValorMinimoGPS = nullptr;
  TCampoNumerico* edValorMinimoIR = nullptr;
  QCheckBox* chkGPSCores = nullptr;
  QCheckBox* chkDARFCores = nullptr;
  QLineEdit* edSiteIRRF = nullptr;
  QLineEdit* edSiteINSS = nullptr;
  QLineEdit* edSiteSESTSENAT = nullptr;
  QLineEdit* edSiteDesenvolvedor = nullptr;
  QCheckBox* chkDesabilitarAcesso = nullptr;
  QLineEdit* edEnderecoTabelas = nullptr;
  QLineEdit* edEnderecoAtualizacao = nullptr;
  QLineEdit* edArquivoCA = nullptr;
  QToolButton* btnArquivoCA = nullptr;
  QPushButton* btnDefault = nullptr;
  QPushButton* btnAplicar = nullptr;
  QPushButton* btnSair = nullptr;

  // Reads the file into the controls.
  void Carrega();
  // The defaults on the tab shown; nothing is written.
  void btnDefaultClick();
  // Checks every field (the first wrong one gets the focus and its message)
  // and writes both tabs; true when written.
  bool btnAplicarClick();
  // The colour of "Cor" as stored ("-16777192", or a BGR number).
  QString ValorCor() const { return prvCor; }
  void DefineValorCor(const QString& AValor);

 protected:
  void FormShow() override;

 private:
  void EscolhePasta(QLineEdit* AEdit);
  void EscolheCor();
  void EscolheArquivoCA();
  void SelecionaFonte(const QString& AFamilia);
  QString prvCor;
  QString prvWindowPosition;
};
