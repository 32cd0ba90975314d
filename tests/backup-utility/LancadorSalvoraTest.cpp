// The main program's Backup/Restore window: it writes the settings Salvora
// shares with it and starts Salvora beside its own executable.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "backup-utility/ConfiguracaoSalvora.h"
#include "framework/IniFile.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "maintenance/ui/TfSalvora.h"
#include "shell/Globais.h"

namespace {

class LancadorSalvoraTest : public ::testing::Test {
 protected:
  // Points the global work and program folders at this test's temporary folders.
  void SetUp() override {
    QDir().mkpath(dir_.filePath("trabalho"));
    QDir().mkpath(dir_.filePath("programa"));
    G().ConfiguraPastas(dir_.filePath("trabalho"), dir_.filePath("programa"));
    // Every message box is recorded and answered OK, so no dialog blocks the test; the previous
    // handler is restored in TearDown.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& m) {
      caixas_ << m.Texto;
      return mbOK;
    });
    // Salvora's stand-in notes its arguments and working folder.
    const QString programa = TfSalvora::ProgramaSalvora();
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/iniciado.tmp\"\npwd >> \"$(dirname \"$0\")/iniciado.tmp\"\n"
            "mv \"$(dirname \"$0\")/iniciado.tmp\" \"$(dirname \"$0\")/iniciado.txt\"\n");
    f.close();
    // The script must be executable for the launch to succeed.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override { DefineManipuladorMensagem(anterior_); }

  // Rewrites the connection file from scratch on every call, so keys from an earlier case cannot
  // remain.
  void Conexao(const QString& AServerType, const QString& AServer, const QString& APort) {
    const QString f = G().ConnectionFile;
    QFile::remove(f);
    GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(f, "Firebird", "ServerType", AServerType);
    GravaIni(f, "Firebird", "Port", APort);
    GravaIni(f, "Quintarel", "DriverID", "FB");
    GravaIni(f, "Quintarel", "Database", "/dados/QUINTAR.FDB");
    GravaIni(f, "Quintarel", "Server", AServer);
    GravaIni(f, "FB", "VendorLibWin32", "/tmp/outra/libfbclient.so");
  }
  // The stand-in's notes: argument count and working folder; empty when it
  // did not run within a few seconds.
  QStringList Iniciado() {
    const QString f = QDir(G().ExeFolder).filePath("iniciado.txt");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(f) && t.elapsed() < 10000) QThread::msleep(20);
    QFile a(f);
    if (!a.open(QIODevice::ReadOnly)) return {};
    // Two lines: the argument count, then the working folder.
    return QString::fromUtf8(a.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QStringList caixas_;
  ManipuladorMensagem anterior_;
};

TEST_F(LancadorSalvoraTest, WritesTheSharedSettingsAndStartsSalvoraWithoutArguments) {
  struct Caso {
    const char* nome;
    QString serverType, server, port;
    bool restore;
    QString protocolo, servidor, porta;
  } casos[] = {
      {"embedded backup", "Embedded", "", "", false, "Local", "localhost", "3050"},
      {"server restore", "", "db.escritorio", "3051", true, "TCP", "db.escritorio", "3051"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Conexao(c.serverType, c.server, c.port);
    // Deleting the earlier marker makes Iniciado wait for this run's launch.
    QFile::remove(QDir(G().ExeFolder).filePath("iniciado.txt"));
    TfSalvora w;
    w.show();
    // Backup is the option selected when the window opens.
    EXPECT_TRUE(w.rbBackup->isChecked());
    EXPECT_TRUE(w.RzMemo->toPlainText().startsWith("O botão [Executar] irá carregar a ferramenta \"Firebird Salvora\"."));
    (c.restore ? w.rbRestore : w.rbBackup)->setChecked(true);
    QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
    // A successful launch shows no message box.
    EXPECT_TRUE(caixas_.isEmpty()) << caixas_.join('|').toStdString();
    ASSERT_EQ(QDir(G().ExeFolder).filePath("Salvora.ini"), w.ArquivoConfiguracao());
    const TConfiguracaoSalvora s = TConfiguracaoSalvora::Le(w.ArquivoConfiguracao());
    EXPECT_EQ(c.restore ? "Restore" : "Backup", s.Action);
    EXPECT_EQ("/dados/QUINTAR.FDB", s.DatabaseBackup);
    EXPECT_EQ(G().BackupFolder, s.FolderBackup);
    EXPECT_EQ(G().BackupFolder, s.FolderRestore);
    EXPECT_TRUE(s.DatabaseRestore.isEmpty());
    EXPECT_EQ(c.protocolo, s.Protocol);
    EXPECT_EQ(c.servidor, s.Server);
    EXPECT_EQ(c.porta, s.Port);
    EXPECT_EQ(VersionInfo().ProductName, s.ProductName);
    IniFile ini(w.ArquivoConfiguracao());
    ASSERT_TRUE(ini.Carrega());
    EXPECT_FALSE(ini.Valor(SecaoSalvora, "VendorLib").has_value()) << "no client library path is handed on";
    // The tool runs with no arguments, with the program folder as its working folder.
    EXPECT_EQ(QStringList({"0", QDir(G().AppFolder).absolutePath()}), Iniciado());
  }
}

TEST_F(LancadorSalvoraTest, OffersTheFolderChosenEarlierAndShowsAStartFailure) {
  Conexao("Embedded", "", "");
  TConfiguracaoSalvora antes;
  antes.FolderBackup = "/copias/escolhida";
  antes.DatabaseRestore = "/restaurar/Q.FDB";
  // Settings chosen earlier are written before the window opens.
  ASSERT_TRUE(antes.Grava(QDir(G().ExeFolder).filePath("Salvora.ini")));
  // With the program gone the launch must fail.
  QFile::remove(TfSalvora::ProgramaSalvora());
  TfSalvora w;
  w.show();
  QTest::mouseClick(w.btnExecutar, Qt::LeftButton);
  const TConfiguracaoSalvora s = TConfiguracaoSalvora::Le(w.ArquivoConfiguracao());
  // The earlier folder and restore target survive the rewrite.
  EXPECT_EQ("/copias/escolhida", s.FolderBackup);
  EXPECT_EQ("/restaurar/Q.FDB", s.DatabaseRestore);
  // Exactly one message box: the failure to start.
  ASSERT_EQ(1, caixas_.size());
  EXPECT_TRUE(caixas_.first().startsWith("Não foi possível iniciar o Salvora")) << caixas_.first().toStdString();
}

}  // namespace
