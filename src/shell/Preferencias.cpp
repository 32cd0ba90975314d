/*
 * Reads user preferences from the file that G().PreferencesFile names, each with a default for a
 * missing key. The reader methods take no arguments: each reads its key afresh through Le and
 * stores the text in its member, and the TfPreferences readers also return it. The two Internet
 * settings are held in globals and pass through CarregaConfigInternet, which writes them back, so
 * reading them also creates those keys in the file.
 */
#include "shell/Preferencias.h"

#include "framework/ktFuncs.h"
#include "shell/Globais.h"

QString SiteDesenvolvedor;
QString AcessoDesabilitado;
TfzPreferences* fzPreferences = nullptr;
TfPreferences* fPreferences = nullptr;

namespace {
const QString kInterface = QStringLiteral("Interface");
const QString kOperacional = QStringLiteral("Operacional");
const QString kInternet = QStringLiteral("Internet");
}  // namespace

void CarregaConfigInternet() {
  const QString arq = G().PreferencesFile;
  SiteDesenvolvedor =
      LeIni(arq, kInternet, QStringLiteral("Site Desenvolvedor"), PreferenciasPadrao::SiteDesenvolvedor);
  // Upper-cased before it is stored and written, so an "s" in the file comes back, and is saved
  // again, as "S".
  AcessoDesabilitado = LeIni(arq, kInternet, QStringLiteral("Desabilitar Acesso"), QStringLiteral("N")).toUpper();
  // Writing back the values just read fills any missing key with its default, so afterwards the
  // file always holds both keys.
  GravaIni(arq, kInternet, QStringLiteral("Site Desenvolvedor"), SiteDesenvolvedor);
  GravaIni(arq, kInternet, QStringLiteral("Desabilitar Acesso"), AcessoDesabilitado);
}

// Takes the path at construction; Le takes it again on every read.
TfzPreferences::TfzPreferences() : ux_Preferences(G().PreferencesFile) {}

QString TfzPreferences::Le(const QString& ASecao, const QString& AChave, const QString& ADefault) {
  // Taken again on every call, so a PreferencesFile changed after construction is followed; the
  // member keeps the last path used.
  ux_Preferences = G().PreferencesFile;
  return LeIni(ux_Preferences, ASecao, AChave, ADefault);
}

void TfzPreferences::uz_GetWindowPosition() {
  uz_WindowPosition = Le(kInterface, QStringLiteral("Window Position"), QStringLiteral("LeftTop"));
}
void TfzPreferences::uz_GetReportDate() {
  uz_ReportDate = Le(kInterface, QStringLiteral("Report Date"), QStringLiteral("3"));
}
// The default is the program's current G().WorkFolder, not a fixed text, and likewise for the
// backup and download folders below.
void TfzPreferences::uz_GetWorkFolder() { uz_WorkFolder = Le(kInterface, QStringLiteral("Work Folder"), G().WorkFolder); }
void TfzPreferences::uz_GetBackupFolder() {
  uz_BackupFolder = Le(kInterface, QStringLiteral("Backup Folder"), G().BackupFolder);
}
void TfzPreferences::uz_GetDownloadFolder() {
  uz_DownloadFolder = Le(kInterface, QStringLiteral("Download Folder"), G().TempFolder);
}
void TfzPreferences::uz_GetEditColor() {
  uz_EditColor = Le(kInterface, QStringLiteral("Edit Color"), QStringLiteral("-16777192"));
}
void TfzPreferences::uz_GetEditFont() {
  uz_EditFont = Le(kInterface, QStringLiteral("Edit Font"), QStringLiteral("MS Sans Serif"));
}
void TfzPreferences::uz_GetHotTrack() { uz_HotTrack = Le(kInterface, QStringLiteral("Hot Track"), QStringLiteral("1")); }

QString TfPreferences::u_GetValorMinimoGPS() {
  return u_ValorMinimoGPS = Le(kOperacional, QStringLiteral("Valor Mínimo GPS"), QStringLiteral("10,00"));
}
QString TfPreferences::u_GetValorMinimoIR() {
  return u_ValorMinimoIR = Le(kOperacional, QStringLiteral("Valor Mínimo IR"), QStringLiteral("10,00"));
}
QString TfPreferences::u_GetGPSCores() { return u_GPSCores = Le(kOperacional, QStringLiteral("GPS Cores"), QStringLiteral("N")); }
QString TfPreferences::u_GetDARFCores() {
  return u_DARFCores = Le(kOperacional, QStringLiteral("DARF Cores"), QStringLiteral("N"));
}

namespace {
// Le's default covers only what LeIni supplies for a missing key; OuPadrao also replaces an empty
// text that Le can still return, so a blank value still yields the release default.
QString OuPadrao(const QString& AValor, const QString& APadrao) { return AValor.isEmpty() ? APadrao : AValor; }
}  // namespace

QString TfPreferences::u_GetSiteIRRF() {
  return u_LinkIRRF = OuPadrao(Le(kOperacional, QStringLiteral("Site IRRF"), PreferenciasPadrao::SiteIRRF),
                               PreferenciasPadrao::SiteIRRF);
}
QString TfPreferences::u_GetSiteINSS() {
  return u_LinkINSS = OuPadrao(Le(kOperacional, QStringLiteral("Site INSS"), PreferenciasPadrao::SiteINSS),
                               PreferenciasPadrao::SiteINSS);
}
QString TfPreferences::u_GetSiteSESTSENAT() {
  return u_LinkSESTSENAT =
             OuPadrao(Le(kOperacional, QStringLiteral("Site SEST-SENAT"), PreferenciasPadrao::SiteSESTSENAT),
                      PreferenciasPadrao::SiteSESTSENAT);
}
QString TfPreferences::u_GetSiteDesenvolvedor() {
  // Unlike the other readers, this one goes through CarregaConfigInternet, so it also refreshes
  // the globals SiteDesenvolvedor and AcessoDesabilitado and writes both keys back to the file.
  CarregaConfigInternet();
  return u_SiteDesenvolvedor = SiteDesenvolvedor;
}
QString TfPreferences::u_GetDesabilitarAcesso() {
  CarregaConfigInternet();
  return u_DesabilitarAcesso = AcessoDesabilitado;
}
