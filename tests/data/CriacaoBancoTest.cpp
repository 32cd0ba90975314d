// The first start builds a complete database or none: an interrupted
// creation (a crash, a power cut, a failing step) never leaves a file under
// the database's name that a later start could not repair.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "data/ContextoDados.h"
#include "data/CriacaoBanco.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "framework/ktFuncs.h"

namespace {

class CriacaoBancoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath("Database");
    banco_ = dir_.filePath("Database/QUINTAREL.FDB");
    TContextoDados& c = ContextoDados();
    c = {};
    c.AppFolder = c.ExeFolder = dir_.path() + "/";
    c.ConnectionFile = dir_.filePath("anydac.ini");
    GravaIni(c.ConnectionFile, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(c.ConnectionFile, "Firebird", "ServerType", "Embedded");
    GravaIni(c.ConnectionFile, "Quintarel", "Database", banco_);
  }

  FbParametrosConexao Parametros(const QString& AArquivo) const {
    FbParametrosConexao p;
    p.Database = AArquivo;
    return p;
  }

  // A database the program can run on: the version record of this program
  // and the reference rows of a new database.
  void EsperaCompleta() {
    ASSERT_TRUE(QFileInfo::exists(banco_));
    EXPECT_FALSE(QFileInfo::exists(ArquivoCriacaoBanco(banco_)));
    TfxDAC dac;
    EXPECT_EQ(QStringLiteral("%1;24").arg(VersaoBancoPrograma), dac.ComandoSelectExt("select ID_VERSAO, ID_RELEASE from CONTROLE_VERSAO where ID = 1",
                                           FbTipoTransacao::Leitura));
    EXPECT_EQ("Brasil", dac.GetTableValue("MUNICIPIO", "ID_MUNICIPIO", {0}, "NOME", FbTipoTransacao::Leitura));
    EXPECT_GT(dac.ComandoSelectInt("select count(*) from GRUPO", FbTipoTransacao::Leitura), 0);
    EXPECT_GT(dac.ComandoSelectInt("select count(*) from IR", FbTipoTransacao::Leitura), 0);
  }

  QTemporaryDir dir_;
  QString banco_;
};

TEST_F(CriacaoBancoTest, FirstStartBuildsTheWholeDatabaseBeforeItTakesItsName) {
  TfxDAC::VerificaConexao();
  EsperaCompleta();
  // Nothing of the creation is left beside the database.
  EXPECT_EQ(QStringList{"QUINTAREL.FDB"}, QDir(dir_.filePath("Database")).entryList(QDir::Files));
}

TEST_F(CriacaoBancoTest, LeftoverOfAnInterruptedCreationIsReplacedAtTheNextStart) {
  const QString temp = ArquivoCriacaoBanco(banco_);
  struct Caso {
    const char* nome;
    std::function<void()> sobra;
  };
  const Caso casos[] = {
      {"a few bytes of a file being created",
       [&] {
         QFile f(temp);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(1000, '\0'));
       }},
      {"an empty database", [&] { TfxDAC(Parametros(temp)).Desconecta(); }},
      {"the first schema step only",
       [&] {
         TfxDAC dac(Parametros(temp));
         ExecutaPassoEsquema(dac, 1);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(banco_);
    c.sobra();
    ASSERT_TRUE(QFileInfo::exists(temp));
    TfxDAC::VerificaConexao();
    EsperaCompleta();
  }
}

TEST_F(CriacaoBancoTest, LeftoverBesideACompleteDatabaseIsRemovedAndTheDatabaseKept) {
  TfxDAC::VerificaConexao();
  {
    TfxDAC dac;
    dac.ComandoExecute("update MUNICIPIO set NOME = 'Brasil!' where ID_MUNICIPIO = 0", FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
  }
  QFile f(ArquivoCriacaoBanco(banco_));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TfxDAC dac;
  EXPECT_FALSE(QFileInfo::exists(ArquivoCriacaoBanco(banco_)));
  EXPECT_EQ("Brasil!", dac.GetTableValue("MUNICIPIO", "ID_MUNICIPIO", {0}, "NOME", FbTipoTransacao::Leitura));
}

TEST_F(CriacaoBancoTest, FailingStepLeavesNoDatabaseAndTheNextStartBuildsIt) {
  TScriptsEsquema scripts = TScriptsEsquema::Padrao();
  scripts.Dados[2] += QStringLiteral("\ninsert into TABELA_QUE_NAO_EXISTE values (1);\n");
  try {
    CriaBaseDados(Parametros(banco_), &scripts);
    ADD_FAILURE() << "created";
  } catch (const ErroConexao& e) {
    EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível criar a base de dados " + banco_ + ".\r\n"))
        << e.Mensagem().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(banco_));
  EXPECT_FALSE(QFileInfo::exists(ArquivoCriacaoBanco(banco_)));
  TfxDAC::VerificaConexao();
  EsperaCompleta();
}

// A process killed at several moments of its first start (kill -9, as a
// crash or a power cut would stop it): the next start always ends with a
// complete database.
TEST_F(CriacaoBancoTest, StartKilledWhileCreatingIsRepairedByTheNextStart) {
  const QString filho = QDir(QCoreApplication::applicationDirPath()).filePath("cria_base_filho");
  ASSERT_TRUE(QFileInfo::exists(filho));
  // How long a whole creation takes here, to kill inside it.
  QElapsedTimer relogio;
  relogio.start();
  ASSERT_EQ(0, QProcess::execute(filho, {ContextoDados().ConnectionFile}));
  const qint64 total = relogio.elapsed();
  EsperaCompleta();
  int interrompidas = 0;
  for (const double fracao : {0.1, 0.35, 0.6, 0.9}) {
    SCOPED_TRACE(fracao);
    QFile::remove(banco_);
    QProcess p;
    p.start(filho, {ContextoDados().ConnectionFile});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(total * fracao));
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      ++interrompidas;
    }
    p.waitForFinished();
    TfxDAC::VerificaConexao();
    EsperaCompleta();
  }
  EXPECT_GE(interrompidas, 3);
}

}  // namespace
