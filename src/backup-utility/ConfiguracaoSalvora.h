#pragma once
// The settings Salvora shares with the main program: where the shared file
// lives, its keys, the names a backup and a restore derive from the fields,
// the page sizes offered and the administrator's password.
#include <QDate>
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

  // Reads the file; absent keys keep their defaults. A page size Firebird 3
  // does not accept falls back to 8192.
  static TConfiguracaoSalvora Le(const QString& AArquivo);
  // Writes every key; false when the file could not be written.
  bool Grava(const QString& AArquivo) const;
};

// Page sizes Firebird 3 accepts for a new database.
const QStringList& PaginasRestore();

// Backup file and log derived from the database and the folder: empty when
// either is blank.
struct TNomesDerivados {
  QString Arquivo, Log;
};
TNomesDerivados NomesBackup(const QString& ABaseDados, const QString& APasta, const QDate& AData);
// Restored database and log derived from the backup file and the folder.
TNomesDerivados NomesRestore(const QString& AArquivoBackup, const QString& APasta);

// The administrator's password: the installation's connection setting
// ("Password" of section "Firebird" in "anydac.ini" beside the programs, or
// in the user's copy of it when the programs' folder is read-only, with the
// data layer's default), overridden by the "sysdba" line of
// "password.conf" in the same folder. That file is used only when it is a
// regular file owned by the user and readable by no one else (mode 0600);
// otherwise ARecusa receives why it was ignored. The password itself is never
// put in ARecusa.
QString SenhaSalvora(const QString& APastaPrograma, QString* ARecusa = nullptr);
