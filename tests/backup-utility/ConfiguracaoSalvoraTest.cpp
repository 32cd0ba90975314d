// The settings Salvora shares with the main program: where the file lives,
// its keys, the derived names and the password.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include "backup-utility/ConfiguracaoSalvora.h"
#include "framework/ktFuncs.h"

#include <unistd.h>

namespace {

// Truncates, writes and then sets the given mode. An ASSERT in a void helper only returns from the
// helper, so the calling test goes on after a failure here.
void Escreve(const QString& AArquivo, const QByteArray& ATexto, QFile::Permissions APermissoes) {
  QFile f(AArquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ATexto);
  f.close();
  ASSERT_TRUE(f.setPermissions(APermissoes));
}

// A folder nobody may write to, the superuser included.
struct PastaSomenteLeitura {
  QString pasta;
  // Permission bits do not stop the superuser, so as root the folder is made immutable with
  // chattr; anyone else gets owner read and search only.
  explicit PastaSomenteLeitura(const QString& APasta) : pasta(APasta) {
    QDir().mkpath(pasta);
    if (geteuid() == 0)
      QProcess::execute("chattr", {"+i", pasta});
    else
      QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner);
  }
  // Undoes both, so QTemporaryDir can delete the folder afterwards.
  ~PastaSomenteLeitura() {
    if (geteuid() == 0) QProcess::execute("chattr", {"-i", pasta});
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

TEST(ConfiguracaoSalvoraTest, TheSharedFileIsBesideTheProgramsOrInTheUsersSettingsWhenThatFolderIsReadOnly) {
  // Test mode points QStandardPaths at test-only folders, so the user's real settings are never
  // touched.
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  const QString gravavel = dir.filePath("bin");
  QDir().mkpath(gravavel);
  // A writable installation folder keeps the file beside the programs.
  EXPECT_EQ(QDir(gravavel).filePath("Salvora.ini"), ArquivoConfiguracaoSalvora(gravavel));

  PastaSomenteLeitura somenteLeitura(dir.filePath("usr-lib"));
  const QString arquivo = ArquivoConfiguracaoSalvora(somenteLeitura.pasta);
  // A read-only installation folder sends the file to the user's generic config location.
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quintarel/Salvora.ini",
            arquivo);
  // Both programs reach the same file and it can be written.
  TConfiguracaoSalvora c;
  c.DatabaseBackup = "/dados/QUINTAR.FDB";
  ASSERT_TRUE(c.Grava(arquivo));
  // A second lookup resolves to the same file, so a write and a later read meet.
  EXPECT_EQ("/dados/QUINTAR.FDB", TConfiguracaoSalvora::Le(ArquivoConfiguracaoSalvora(somenteLeitura.pasta)).DatabaseBackup);
  QFile::remove(arquivo);

  // The password setting is read where the main program reads its
  // connection: the user's own copy of the installation's settings.
  const QString copia = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quintarel/anydac.ini";
  QDir().mkpath(QFileInfo(copia).path());
  // Start with no user copy, so the next check sees only the default password.
  QFile::remove(copia);
  EXPECT_EQ("gobrindle", SenhaSalvora(somenteLeitura.pasta));
  // A user copy of the installation's settings with its own Firebird password.
  ASSERT_TRUE(GravaIni(copia, "Firebird", "Password", "DoUsuario"));
  // With a read-only installation the user copy's password wins.
  EXPECT_EQ("DoUsuario", SenhaSalvora(somenteLeitura.pasta));
  EXPECT_EQ("gobrindle", SenhaSalvora(gravavel)) << "a writable installation uses its own settings";
  QFile::remove(copia);
}

TEST(ConfiguracaoSalvoraTest, ReadsAndWritesEveryKeyAndOffersOnlyThePageSizesFirebirdAccepts) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("Salvora.ini");
  // A missing file reads back as the defaults.
  TConfiguracaoSalvora vazio = TConfiguracaoSalvora::Le(arquivo);
  EXPECT_EQ("localhost", vazio.Server);
  EXPECT_EQ("3050", vazio.Port);
  EXPECT_EQ("Local", vazio.Protocol);
  EXPECT_EQ("8192", vazio.PageRestore);

  TConfiguracaoSalvora c;
  c.Server = "db.escritorio";
  c.Port = "3051";
  c.Protocol = "TCP";
  c.Action = "Restore";
  c.DatabaseBackup = "/dados/São Luís/QUINTAR.FDB";
  c.FolderBackup = "/copias";
  c.PageRestore = "16384";
  // Every key is written, including a path with spaces and accented letters, and read back
  // unchanged.
  ASSERT_TRUE(c.Grava(arquivo));
  const TConfiguracaoSalvora l = TConfiguracaoSalvora::Le(arquivo);
  EXPECT_EQ(c.Server, l.Server);
  EXPECT_EQ(c.Port, l.Port);
  EXPECT_EQ(c.Protocol, l.Protocol);
  EXPECT_EQ(c.Action, l.Action);
  EXPECT_EQ(c.DatabaseBackup, l.DatabaseBackup);
  EXPECT_EQ("16384", l.PageRestore);

  EXPECT_EQ(QStringList({"4096", "8192", "16384"}), PaginasRestore());
  // Sizes outside the offered list, and text that is no number, all read back as the default page
  // size.
  for (const char* invalida : {"1024", "2048", "32768", "abc"}) {
    SCOPED_TRACE(invalida);
    c.PageRestore = invalida;
    ASSERT_TRUE(c.Grava(arquivo));
    EXPECT_EQ("8192", TConfiguracaoSalvora::Le(arquivo).PageRestore);
  }
}

TEST(ConfiguracaoSalvoraTest, DerivedNames) {
  const QDateTime manha(QDate(2023, 6, 1), QTime(9, 5, 7));
  // The name is the database file's stem plus date and time, with .fbk, in the chosen folder:
  // QUINTAR.FDB at 09:05:07 on 2023-06-01 gives QUINTAR_20230601_090507.fbk, and its log takes the
  // same stem plus _backup.txt.
  const TNomesDerivados b = NomesBackup("/d/Dados/QUINTAR.FDB", "/d/Copias", manha);
  EXPECT_EQ("/d/Copias/QUINTAR_20230601_090507.fbk", b.Arquivo);
  EXPECT_EQ("/d/Copias/QUINTAR_20230601_090507_backup.txt", b.Log);
  // Eight hours later on the same day only the time part differs, which is enough to give a new
  // name.
  EXPECT_NE(b.Arquivo, NomesBackup("/d/Dados/QUINTAR.FDB", "/d/Copias", manha.addSecs(3600 * 8)).Arquivo)
      << "a second backup of the same day has a name of its own";
  // The .fbk ending becomes _backup.txt, keeping the folder and any spaces; a bare name stays
  // bare.
  EXPECT_EQ("/x/minha copia_backup.txt", LogDoBackup("/x/minha copia.fbk"));
  EXPECT_EQ("solta_backup.txt", LogDoBackup("solta.fbk"));
  // A restore names the new database after the backup's stem with .fdb in the target folder,
  // without doubling the trailing slash; its log ends in _restore.txt.
  const TNomesDerivados r = NomesRestore("/d/Copias/QUINTAR_20230601.fbk", "/d/Restaurar/");
  EXPECT_EQ("/d/Restaurar/QUINTAR_20230601.fdb", r.Arquivo);
  EXPECT_EQ("/d/Restaurar/QUINTAR_20230601_restore.txt", r.Log);
  // An empty database path or a folder of only a blank gives empty names, for a backup and for a
  // restore.
  for (const auto& [a, p] : {std::pair{"", "/c"}, std::pair{"/d/Q.FDB", " "}}) {
    EXPECT_TRUE(NomesBackup(a, p, manha).Arquivo.isEmpty());
    EXPECT_TRUE(NomesRestore(a, p).Log.isEmpty());
  }
}

TEST(ConfiguracaoSalvoraTest, TheBackupsOfADatabaseAreItsDatedNamesNewestFirst) {
  QTemporaryDir dir;
  // Besides the valid names, the set holds a month 13, a name of another database, an undated name
  // and a log file, none of which may be counted.
  for (const char* n : {"QUINTAR_20250102_170000.fbk", "QUINTAR_20250101.fbk", "QUINTAR_20250102_080000.FBK",
                        "QUINTAR_20251301_000000.fbk", "QUINTAR_X_20250103_000000.fbk", "QUINTAR_copia.fbk",
                        "QUINTAR_20250104_000000_backup.txt"}) {
    QFile f(dir.filePath(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Newest first: 17:00 and 08:00 of the 2nd, then the date-only name of the 1st; the uppercase
  // .FBK ending is accepted.
  const QStringList esperados{dir.filePath("QUINTAR_20250102_170000.fbk"), dir.filePath("QUINTAR_20250102_080000.FBK"),
                              dir.filePath("QUINTAR_20250101.fbk")};
  EXPECT_EQ(esperados, BackupsDaBase("/dados/QUINTAR.FDB", dir.path()));
  // The QUINTAR_X database finds only its own file, and that file is not among QUINTAR's.
  EXPECT_EQ(QStringList{dir.filePath("QUINTAR_X_20250103_000000.fbk")}, BackupsDaBase("/d/QUINTAR_X.FDB", dir.path()));
  // No folder means no backups.
  EXPECT_TRUE(BackupsDaBase("/dados/QUINTAR.FDB", "").isEmpty());
}

// Salvora started without the main program finds the user's database where
// the installation keeps it.
TEST(ConfiguracaoSalvoraTest, FindsTheUsersDatabaseBackupFolderAndManualAsTheInstallationNamesThem) {
  QStandardPaths::setTestModeEnabled(true);
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quintarel";
  // Start without any user data, so files left by an earlier run cannot decide a case.
  QDir(usuario).removeRecursively();
  QTemporaryDir dir;
  const QString programa = dir.filePath("programa");
  QDir().mkpath(programa + "/Help/Quintar");
  Escreve(programa + "/Help/Quintar/backup.html", "<html/>", QFile::ReadOwner | QFile::WriteOwner);
  // Rewrites a connection file from scratch. Port gets a value only when there is a server, and
  // UserFolders is written only when AExtra is given.
  auto conexao = [](const QString& AArquivo, const QString& ABase, const QString& AServidor, const QString& AExtra) {
    QFile::remove(AArquivo);
    QDir().mkpath(QFileInfo(AArquivo).path());
    ASSERT_TRUE(GravaIni(AArquivo, "Firebird", "ConnectionName", "Quintarel"));
    GravaIni(AArquivo, "Firebird", "Port", AServidor.isEmpty() ? "" : "3051");
    if (!AExtra.isEmpty()) GravaIni(AArquivo, "Firebird", "UserFolders", AExtra);
    GravaIni(AArquivo, "Quintarel", "Database", ABase);
    GravaIni(AArquivo, "Quintarel", "Server", AServidor);
  };
  // Creates an empty file, making its folders first.
  auto cria = [](const QString& AArquivo) {
    QDir().mkpath(QFileInfo(AArquivo).path());
    QFile f(AArquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  const QString dbUsuario = usuario + "/Database/QUINTAREL.FDB";
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    QString base, servidor, pastaBackup;
  } casos[] = {
      {"package, the user's copy of the settings",
       [&] {
         // The installation's settings set UserFolders and the user's copy names an absolute
         // database that exists, so both the database and the Backup folder come from the user's
         // data folder.
         conexao(programa + "/anydac.ini", "QUINTAREL.FDB", "", "1");
         conexao(usuario + "/anydac.ini", dbUsuario, "", "");
         cria(dbUsuario);
         QDir().mkpath(usuario + "/Backup");
       },
       dbUsuario, "", usuario + "/Backup"},
      {"package, never started by the user", [&] { QFile::remove(usuario + "/anydac.ini"); }, dbUsuario, "", usuario + "/Backup"},
      {"own folder, a name without folder",
       [&] {
         QDir(usuario).removeRecursively();
         conexao(programa + "/anydac.ini", "QUINTAR.FDB", "", "");
         cria(programa + "/Database/QUINTAR.FDB");
       },
       programa + "/Database/QUINTAR.FDB", "", ""},
      {"own folder, a server", [&] { conexao(programa + "/anydac.ini", "/srv/dados/QUINTAR.FDB", "db.escritorio", ""); },
       "/srv/dados/QUINTAR.FDB", "db.escritorio", ""},
      {"own folder, a database that is not there",
       [&] { conexao(programa + "/anydac.ini", "/nao/existe/QUINTAR.FDB", "", ""); }, "", "", ""},
  };
  // The cases run in order, and each one starts from the files the previous one left; the second
  // case keeps the user database and Backup folder made by the first.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    const TInstalacaoSalvora i = InstalacaoSalvora(programa);
    EXPECT_EQ(c.base, i.Base);
    EXPECT_EQ(!c.servidor.isEmpty(), i.Tcp);
    EXPECT_EQ(c.servidor, i.Server);
    EXPECT_EQ(c.servidor.isEmpty() ? "" : "3051", i.Port);
    EXPECT_EQ(c.pastaBackup, i.PastaBackup);
    // The manual path is the same in every case.
    EXPECT_EQ(programa + "/Help/Quintar/backup.html", i.Ajuda);
  }
  QDir(usuario).removeRecursively();
}

TEST(ConfiguracaoSalvoraTest, PasswordComesFromTheSettingOrAPrivatePasswordFile) {
  QTemporaryDir dir;
  const QString conf = dir.filePath("password.conf");
  const QFile::Permissions privado = QFile::ReadOwner | QFile::WriteOwner;
  const QFile::Permissions legivel = privado | QFile::ReadGroup | QFile::ReadOther;
  QString recusa;
  // With no settings and no password file the default comes back; recusa receives any refusal
  // message.
  EXPECT_EQ("gobrindle", SenhaSalvora(dir.path(), &recusa)) << "the data layer's default";
  // The installation's settings use CRLF line endings and give the fallback password for every
  // case below.
  Escreve(dir.filePath("anydac.ini"), "[Firebird]\r\nPassword=DaInstalacao\r\n", privado);
  EXPECT_EQ("DaInstalacao", SenhaSalvora(dir.path(), &recusa));
  EXPECT_TRUE(recusa.isEmpty());

  // Cases: a SYSDBA key matched in any case, trimmed, whose value may itself contain '='; a file
  // with no such key; an empty value; and a file others can read.
  struct Caso {
    const char* nome;
    QByteArray texto;
    QFile::Permissions permissoes;
    const char* senha;
    bool recusado;
  } casos[] = {
      {"comment then SYSDBA", "# senha do servidor\nSYSDBA = Outra=Senha \n", privado, "Outra=Senha", false},
      {"no sysdba line", "# nada\nusuario=joao\n", privado, "DaInstalacao", false},
      {"empty value", "sysdba=\n", privado, "DaInstalacao", false},
      {"readable by others", "sysdba=Exposta\n", legivel, "DaInstalacao", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case rewrites the same file with its own mode, and recusa is cleared so an earlier
    // refusal cannot carry over.
    Escreve(conf, c.texto, c.permissoes);
    recusa.clear();
    EXPECT_EQ(c.senha, SenhaSalvora(dir.path(), &recusa));
    // Only the file readable by group or others gives a refusal; a missing key or an empty value
    // falls back silently.
    EXPECT_EQ(c.recusado, !recusa.isEmpty());
    // The refusal must not quote the password it rejected.
    EXPECT_FALSE(recusa.contains("Exposta")) << "the password is never in a message";
  }
  // Owned by someone else, or a link to another file: ignored.
  Escreve(conf, "sysdba=Alheia\n", privado);
  // Only root can hand the file to another owner, so elsewhere this check is skipped.
  if (geteuid() == 0) {
    ASSERT_EQ(0, ::chown(QFile::encodeName(conf).constData(), 65534, 65534));
    recusa.clear();
    EXPECT_EQ("DaInstalacao", SenhaSalvora(dir.path(), &recusa));
    EXPECT_FALSE(recusa.isEmpty());
  }
  QFile::remove(conf);
  Escreve(dir.filePath("outro.conf"), "sysdba=Ligada\n", privado);
  // A symbolic link to a private file is refused too, and the fallback password is used.
  ASSERT_TRUE(QFile::link(dir.filePath("outro.conf"), conf));
  recusa.clear();
  EXPECT_EQ("DaInstalacao", SenhaSalvora(dir.path(), &recusa));
  EXPECT_FALSE(recusa.isEmpty());
}

}  // namespace
