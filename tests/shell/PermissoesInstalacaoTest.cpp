// Who may read the book: the settings that may hold a server password, the
// embedded database and the backup folder belong to their owner alone, as the
// preparation script and the program leave them.
#include "InstalacaoTeste.h"
#include "data/TfxDAC.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

unsigned Modo(const QString& ACaminho) {
  struct stat st {};
  if (::stat(QFile::encodeName(ACaminho).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

void Cria(const QString& ACaminho, const QByteArray& ADados = "x") {
  QDir().mkpath(QFileInfo(ACaminho).absolutePath());
  QFile f(ACaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ADados);
}

TEST(Permissoes, ThePreparationScriptWritesTheConnectionSettingsForTheOwnerOnly) {
  QTemporaryDir dir;
  const QString bin = dir.filePath("bin"), inst = dir.filePath("inst");
  for (const char* n : {"Quintarel", "Salvora", "firebird/firebird.conf", "Reports/RPA.xml"}) Cria(bin + "/" + n);
  const QString script = QStringLiteral(QUINTAREL_TESTES) + "/../scripts/prepare-installation.sh";
  const auto prepara = [&] {
    QProcess p;
    p.start("bash", {script, bin, inst});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(0, p.exitCode()) << p.readAllStandardError().toStdString();
  };
  prepara();
  const QString conexao = inst + "/anydac.ini";
  EXPECT_EQ(0600u, Modo(conexao));
  EXPECT_EQ("Embedded", LeIni(conexao, "Firebird", "ServerType"));
  // An earlier preparation left it readable by all: the next one mends that
  // and keeps what the file says.
  GravaIni(conexao, "Firebird", "Password", "segredo");
  ASSERT_TRUE(QFile::setPermissions(conexao, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadOther));
  prepara();
  EXPECT_EQ(0600u, Modo(conexao));
  EXPECT_EQ("segredo", LeIni(conexao, "Firebird", "Password"));
}

TEST(Permissoes, TheEmbeddedDatabaseAndTheBackupFolderAreTheOwnersOnly) {
  InstalacaoTeste inst;
  // Folders an earlier version made open to all.
  ASSERT_TRUE(QFile::setPermissions(G().BackupFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
  G().CriaPastas();
  EXPECT_EQ(0700u, Modo(G().BackupFolder));

  const QString base = inst.dir.filePath("Database/QUINTAREL.FDB");
  { TfxDAC dac; }  // a new database
  EXPECT_EQ(0600u, Modo(base));
  ASSERT_EQ(0, ::chmod(QFile::encodeName(base).constData(), 0644));
  { TfxDAC dac; }  // the next connection of the program
  EXPECT_EQ(0600u, Modo(base));
}

}  // namespace
