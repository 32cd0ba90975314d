#pragma once
// The settings Salvora shares with the main program: where the shared file
// lives, its keys, the names a backup and a restore derive from the fields,
// the page sizes offered and the administrator's password.
#include <QDateTime>
#include <QString>
#include <QStringList>

// Section of the shared settings file.
inline const QString SecaoSalvora = QStringLiteral("Backup Restore");

// The shared settings file: "Salvora.ini" in the programs' folder when that
// folder can be written, otherwise in the user's settings folder (an
// installation whose program folder is read-only). Both programs call this
// with the same folder, so they always meet at the same file.
QString ArquivoConfiguracaoSalvora(const QString& APastaPrograma);

struct TConfiguracaoSalvora {
  QString Server = QStringLiteral("localhost");
  QString Port = QStringLiteral("3050");
  QString Protocol = QStringLiteral("Local");
  QString Action, Application, ProductName;
  QString DatabaseBackup, FolderBackup, FileBackup;
  QString FileRestore, FolderRestore, DatabaseRestore;
  QString PageRestore = QStringLiteral("8192");
  // Backups of a database kept in its folder, the newest first; 0 keeps all.
  int KeepBackups = 10;

  // Reads the file; absent keys keep their defaults. A page size Firebird 3
  // does not accept falls back to 8192.
  static TConfiguracaoSalvora Le(const QString& AArquivo);
  // Writes every key; false when the file could not be written.
  bool Grava(const QString& AArquivo) const;
};

// Page sizes Firebird 3 accepts for a new database.
const QStringList& PaginasRestore();

// Backup file and log derived from the database and the folder: empty when
// either is blank. The name carries the date and the time of the backup
// ("QUINTAREL_20261213_143005.fbk"), so a second backup of the day never
// takes the place of the first.
struct TNomesDerivados {
  QString Arquivo, Log;
};
TNomesDerivados NomesBackup(const QString& ABaseDados, const QString& APasta, const QDateTime& AMomento);
// The log of a backup: beside it, "<name>_backup.txt".
QString LogDoBackup(const QString& AArquivoBackup);
// Restored database and log derived from the backup file and the folder.
TNomesDerivados NomesRestore(const QString& AArquivoBackup, const QString& APasta);

// The backups of ABaseDados in APasta named as NomesBackup names them (the
// older names with the date only included), the newest first.
QStringList BackupsDaBase(const QString& ABaseDados, const QString& APasta);
// Whether AArquivoBackup is named as NomesBackup names the backups of ABaseDados.
bool NomeDeBackupDaBase(const QString& AArquivoBackup, const QString& ABaseDados);

// What Salvora started on its own proposes, as the installation names it:
// the user's database (the embedded file, or a server's path and address),
// the installation's Backup folder and the manual's page about backups.
struct TInstalacaoSalvora {
  QString Base;         // empty when the installation names no database
  bool Tcp = false;     // the database is on a server
  QString Server, Port;
  QString PastaBackup;  // empty when the folder does not exist
  QString Ajuda;        // the manual's page; empty when it is not installed
};
TInstalacaoSalvora InstalacaoSalvora(const QString& APastaPrograma);

// The installation's connection settings ("anydac.ini") the main program
// uses: the user's own copy (in his data folder) when the installation is
// system-wide, the one beside the programs otherwise.
QString ArquivoConexaoSalvora(const QString& APastaPrograma);

// The administrator's password: the installation's connection setting
// ("Password" of section "Firebird" in ArquivoConexaoSalvora, with the data
// layer's default), overridden by the "sysdba" line of
// "password.conf" in the same folder. That file is used only when it is a
// regular file owned by the user and readable by no one else (mode 0600);
// otherwise ARecusa receives why it was ignored. The password itself is never
// put in ARecusa.
QString SenhaSalvora(const QString& APastaPrograma, QString* ARecusa = nullptr);
