#pragma once
// Global values of the main program, set once at start-up and read by every
// subsystem: the application folders, the settings files, the version
// information, the regional formats and the help files. Tests point them at a
// temporary root with ConfiguraPastas.
#include <QString>

struct TVersionInfo {
  QString CompanyName;
  QString FileDescription;
  QString FileVersion;
  QString InternalName;
  QString LegalCopyright;
  QString LegalTrademarks;
  QString OriginalFilename;
  QString ProductName;
  QString ProductVersion;
  QString Comments;
  QString ReleaseDate;  // dd/mm/yyyy
  QString Splash;       // optional splash title
  QString HelpTitle;    // caption of the help viewer
};

// The version information of this build.
const TVersionInfo& VersionInfo();

// Number and date formats used by every conversion of the program, whatever
// the machine's locale.
struct TFormatosRegionais {
  QString CurrencyString = QStringLiteral("R$ ");
  int CurrencyDecimals = 2;
  QChar ThousandSeparator = u'.';
  QChar DecimalSeparator = u',';
  QChar DateSeparator = u'/';
  QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
};
const TFormatosRegionais& FormatosRegionais();

class Globais {
 public:
  static Globais& Instancia();

  // Sets every folder from the working directory and the executable's folder
  // (each ends with the path separator) and the settings-file paths; the
  // preference store is pointed at uxPreferences.ini.
  void ConfiguraPastas(const QString& AWorkingDir, const QString& AExeDir);
  // Creates the folders, with their parents, in their fixed order; the
  // backup folder, which holds the whole book, is its owner's only (0700).
  void CriaPastas() const;
  // Writes the folder keys of the preferences that are still absent, then
  // applies the reports folder of the installation settings.
  void AjustaPreferenciasPastas();
  // Takes the work and backup folders of the preferences (Work Folder,
  // Backup Folder) when they name existing folders, and publishes them.
  void AplicaPastasPreferencias();
  // Hands the folders and settings files to the data layer and the report
  // service (done by the two operations above).
  void PublicaContextoDados() const;

  QString AppFolder, ExeFolder, BackupFolder, DatabaseFolder, HelpFolder, ProfilesFolder,
      ReportsFolder, TempFolder, WorkFolder, WorkspaceFolder;
  QString LayoutFile, ConnectionFile;
  QString LogFile;  // the program's log (what the start cleaned up)
  QString HelpFile, ManualFile;
  int HelpContext = 10;
  QString PendingStartupMessage;
  QString ToolBarSection = QStringLiteral("ToolBar");
  // Client library named by the driver definition, as the data layer last read it.
  QString VendorLib() const;
  bool TerminoSolicitado = false;

 private:
  Globais() = default;
};

inline Globais& G() { return Globais::Instancia(); }

// Asks the application to end once its event loop runs; the start-up goes on
// until then.
void SolicitaTermino();

// Database path of the configured connection.
QString CaminhoBaseDados();
