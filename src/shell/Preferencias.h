#pragma once
// Reading operations of the user preferences with their defaults. Nothing is
// cached: each reader reads PreferencesFile again and keeps the text in the
// member of the same name.
#include <QString>

// Defaults supplied with each release.
namespace PreferenciasPadrao {
inline const QString SiteIRRF = QStringLiteral(
    "https://www.gov.br/receitafederal/pt-br/assuntos/meu-imposto-de-renda/tabelas");
inline const QString SiteINSS = QStringLiteral(
    "https://www.gov.br/inss/pt-br/direitos-e-deveres/inscricao-e-contribuicao/tabela-de-contribuicao-mensal");
inline const QString SiteSESTSENAT = QStringLiteral("https://www.sestsenat.org.br");
inline const QString SiteDesenvolvedor = QStringLiteral("www.vornsoft.com.br");
}  // namespace PreferenciasPadrao

// Internet settings loaded by CarregaConfigInternet.
extern QString SiteDesenvolvedor;
extern QString AcessoDesabilitado;
// Reads "Site Desenvolvedor" and "Desabilitar Acesso" (upper-cased) of
// section Internet into the two globals and writes both back.
void CarregaConfigInternet();

class TfzPreferences {
 public:
  TfzPreferences();
  virtual ~TfzPreferences() = default;

  QString ux_Preferences;
  QString uz_WindowPosition, uz_ReportDate, uz_WorkFolder, uz_BackupFolder, uz_DownloadFolder, uz_EditColor,
      uz_EditFont, uz_HotTrack;

  void uz_GetWindowPosition();
  void uz_GetReportDate();
  void uz_GetWorkFolder();
  void uz_GetBackupFolder();
  void uz_GetDownloadFolder();
  void uz_GetEditColor();
  void uz_GetEditFont();
  void uz_GetHotTrack();

 protected:
  QString Le(const QString& ASecao, const QString& AChave, const QString& ADefault);
};

class TfPreferences : public TfzPreferences {
 public:
  QString u_ValorMinimoGPS, u_ValorMinimoIR, u_GPSCores, u_DARFCores, u_LinkIRRF, u_LinkINSS, u_LinkSESTSENAT,
      u_SiteDesenvolvedor, u_DesabilitarAcesso;

  QString u_GetValorMinimoGPS();
  QString u_GetValorMinimoIR();
  QString u_GetGPSCores();
  QString u_GetDARFCores();
  QString u_GetSiteIRRF();
  QString u_GetSiteINSS();
  QString u_GetSiteSESTSENAT();
  QString u_GetSiteDesenvolvedor();
  QString u_GetDesabilitarAcesso();
};

// The two long-lived preference objects, created at start-up.
extern TfzPreferences* fzPreferences;
extern TfPreferences* fPreferences;
