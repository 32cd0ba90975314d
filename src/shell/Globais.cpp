/*
 * Program-wide values: version information and regional formats built once on first use, plus the
 * single Globais instance holding folders and settings-file paths. ConfiguraPastas derives every
 * path from the working and executable folders, and the other folder methods read those paths.
 * Each step that changes a folder republishes the set into the data context, so the data layer and
 * the report service see the same paths.
 */
#include "shell/Globais.h"

#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "shell/InstalacaoUsuario.h"
#include "shell/VersionInfoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>

const TVersionInfo& VersionInfo() {
  // Built by a lambda on the first call and kept in a function-local static; the version strings
  // come from build-time macros.
  static const TVersionInfo info = [] {
    TVersionInfo v;
    v.CompanyName = QStringLiteral("Vornsoft");
    v.FileDescription = QStringLiteral("Quintarel");
    v.FileVersion = QStringLiteral(QUINTAREL_FILE_VERSION);
    v.InternalName = QStringLiteral("Quintarel");
    v.LegalCopyright = QStringLiteral("Copyright © 2026 Vornsoft");
    v.LegalTrademarks = QStringLiteral("Quintarel");
    v.OriginalFilename = QStringLiteral("Quintarel");
    v.ProductName = QStringLiteral("Quintarel");
    v.ProductVersion = QStringLiteral(QUINTAREL_PRODUCT_VERSION);
    v.Comments = QStringLiteral("Livro caixa e impostos do profissional autônomo");
    v.ReleaseDate = QStringLiteral(QUINTAREL_RELEASE_DATE);
    v.Splash = QString();
    v.HelpTitle = QStringLiteral("Ajuda do Quintarel");
    return v;
  }();
  return info;
}

const TFormatosRegionais& FormatosRegionais() {
  static const TFormatosRegionais f;
  return f;
}

Globais& Globais::Instancia() {
  // One instance per process, created on the first call; the private constructor prevents others.
  static Globais g;
  return g;
}

namespace {
// The folder with its first path component named "Bin" replaced by ANome, or
// AApp + ANome when no component is named so.
QString PastaIrma(const QString& AApp, const QString& ANome) {
  // Example with separator /: "/opt/app/Bin/" splits into "", opt, app, Bin and "", which join
  // back as "/opt/app/Backup/". "/opt/app/" has no Bin and gives "/opt/app/Backup/" by appending.
  // The match is exact, so "bin" is not replaced.
  const QChar sep = QDir::separator();
  QStringList parts = AApp.split(sep);
  for (QString& p : parts) {
    if (p == QLatin1String("Bin")) {
      p = ANome;
      return IncluiBarra(parts.join(sep));
    }
  }
  return AApp + ANome + sep;
}
}  // namespace

void Globais::ConfiguraPastas(const QString& AWorkingDir, const QString& AExeDir) {
  const QChar sep = QDir::separator();
  AppFolder = IncluiBarra(QDir::toNativeSeparators(AWorkingDir.trimmed()));
  ExeFolder = IncluiBarra(QDir::toNativeSeparators(AExeDir.trimmed()));
  // Backup and Database go beside a Bin folder when the path has one; the other folders always go
  // under AppFolder.
  BackupFolder = PastaIrma(AppFolder, QStringLiteral("Backup"));
  DatabaseFolder = PastaIrma(AppFolder, QStringLiteral("Database"));
  HelpFolder = AppFolder + QStringLiteral("Help") + sep;
  ProfilesFolder = AppFolder + QStringLiteral("Perfis") + sep;
  ReportsFolder = AppFolder + QStringLiteral("Reports") + sep;
  TempFolder = AppFolder + QStringLiteral("Temp") + sep;
  WorkFolder = AppFolder + QStringLiteral("Work") + sep;
  WorkspaceFolder = AppFolder + QStringLiteral("Workspace") + sep;
  Preferencias().DefineArquivo(AppFolder + QStringLiteral("uxPreferences.ini"));
  LayoutFile = AppFolder + QStringLiteral("rzPreferences.ini");
  LogFile = AppFolder + QStringLiteral("Quintarel.log");
  ConnectionFile = ExeFolder + QStringLiteral("anydac.ini");
  // A user's own installation folder keeps its own copy of the settings.
  if (UsaConexaoDoUsuario(AppFolder, ExeFolder)) ConnectionFile = AppFolder + QStringLiteral("anydac.ini");
  HelpFile = HelpFolder + QStringLiteral("Quintar") + sep + QStringLiteral("index.html");
  ManualFile = HelpFolder + QStringLiteral("Quintar.pdf");
  HelpContext = 10;
  PendingStartupMessage.clear();
  PublicaContextoDados();
}

void Globais::PublicaContextoDados() const {
  TContextoDados& c = ContextoDados();
  c.AppFolder = AppFolder;
  c.ExeFolder = ExeFolder;
  c.ConnectionFile = ConnectionFile;
  c.ReportsFolder = ReportsFolder;
  c.WorkFolder = WorkFolder;
  c.WorkspaceFolder = WorkspaceFolder;
  c.TempFolder = TempFolder;
}

void Globais::CriaPastas() const {
  for (const QString& p : {BackupFolder, DatabaseFolder, HelpFolder, ProfilesFolder, ReportsFolder,
                           TempFolder, WorkFolder, WorkspaceFolder}) {
    QDir().mkpath(p);  // failures surface later, in the operations that use the folder
  }
  QFile::setPermissions(BackupFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void Globais::AjustaPreferenciasPastas() {
  const std::pair<PastaPreferida, const QString&> pastas[] = {
      {PastaPreferida::Trabalho, WorkFolder}, {PastaPreferida::Backup, BackupFolder}, {PastaPreferida::Download, TempFolder}};
  for (const auto& [chave, pasta] : pastas)
    if (!Preferencias().Pasta(chave)) Preferencias().DefinePasta(chave, pasta);
  AplicaPastasPreferencias();
  // A non-blank reports folder from the connection settings replaces the default. Publishing again
  // is needed because AplicaPastasPreferencias published before this change.
  const QString reports = LeIni(ConnectionFile, QStringLiteral("Firebird"), QStringLiteral("Reports"));
  if (!reports.trimmed().isEmpty()) ReportsFolder = IncluiBarra(reports);
  PublicaContextoDados();
}

void Globais::AplicaPastasPreferencias() {
  // A stored folder that is gone leaves the program's own folder in use.
  const std::pair<PastaPreferida, QString&> pastas[] = {{PastaPreferida::Trabalho, WorkFolder},
                                                         {PastaPreferida::Backup, BackupFolder}};
  // Only the work and backup folders are taken from the preferences. The download key written
  // above is not applied to any folder here.
  for (const auto& [chave, pasta] : pastas) {
    const QString valor = Preferencias().Pasta(chave).value_or(QString()).trimmed();
    if (!valor.isEmpty() && QFileInfo(valor).isDir()) pasta = IncluiBarra(QDir::toNativeSeparators(valor));
  }
  PublicaContextoDados();
}

QString Globais::VendorLib() const { return ContextoDados().VendorLib; }

QString CaminhoBaseDados() {
  // Two reads: the first names the connection, and that name is the section holding its Database
  // key.
  const QString nome = LeIni(G().ConnectionFile, QStringLiteral("Firebird"), QStringLiteral("ConnectionName"));
  return LeIni(G().ConnectionFile, nome, QStringLiteral("Database"));
}

void SolicitaTermino() {
  G().TerminoSolicitado = true;
  // The exit with code 1 is queued, so it runs only when the event loop processes it. The flag is
  // set at once, so start-up code can check it meanwhile.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}
