/*
 * Drives the application's first start against an empty embedded Firebird database in a temporary
 * directory. SetUp points the shared data context and a connection INI at that directory and sends
 * every message request into a list. PrimeiraExibicao runs the version check and then, only when
 * it reports ready, imports the reference files dropped in the workspace. The tests check the
 * built version, the imported rows, and whether each dropped file is removed or kept.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/ContextoDados.h"
#include "data/CriacaoBanco.h"
#include "data/InicioBanco.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"

namespace {

class InicioBancoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    QDir(dir_.path()).mkpath("Database");
    QDir(dir_.path()).mkpath("Workspace");
    TContextoDados& c = ContextoDados();
    // The data context is shared across the program, so it is reset before the paths are filled
    // in.
    c = {};
    c.AppFolder = c.ExeFolder = dir_.path() + "/";
    c.ConnectionFile = dir_.filePath("anydac.ini");
    c.WorkspaceFolder = dir_.filePath("Workspace") + "/";
    const QString f = c.ConnectionFile;
    // The INI names the connection and picks the embedded server type; the database path lies in
    // the Database folder, which starts empty.
    GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(f, "Firebird", "ServerType", "Embedded");
    GravaIni(f, "Quintarel", "DriverID", "FB");
    GravaIni(f, "Quintarel", "Database", QDir(dir_.path()).filePath("Database/QUINTAREL.FDB"));
    // The data layer reports; it never shows a box itself.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      caixas_ << p.Texto;
      // Answering with the default lets any request go on as if the user had agreed, while its
      // text is still recorded.
      return p.Padrao;
    });
  }
  void TearDown() override {
    // The earlier handler is restored before the check, so a failed expectation does not leave
    // this fixture's lambda, which captures this, installed.
    DefineManipuladorMensagem(anterior_);
    EXPECT_TRUE(caixas_.isEmpty()) << caixas_.join("|").toStdString();
  }
  void Grava(const QString& ANome, const QString& ATexto) {
    QFile f(QDir(ContextoDados().WorkspaceFolder).filePath(ANome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ATexto.toUtf8());
  }
  // What the main window's first show does with the two operations.
  void PrimeiraExibicao() {
    pendente_.clear();
    const TResultadoVerificacaoInicial r = VerificaVersaoInicial();
    pendente_ = r.Pendente;
    if (!r.Erro.isEmpty()) mensagens_ << r.Erro;
    // When the check does not report ready, as with a database newer than the program, the import
    // is skipped; errors from both steps go to mensagens_, not to a box.
    if (!r.Pronto) return;
    const QString erro = ImportaReferenciasIniciais();
    if (!erro.isEmpty()) mensagens_ << erro;
  }
  QString Consulta(const QString& ASQL) {
    TfxDAC dac;
    // A fresh connection reads in the read transaction; the third test expects an empty string
    // when no row matches.
    return dac.ComandoSelect(ASQL, FbTipoTransacao::Leitura);
  }

  QTemporaryDir dir_;
  QStringList mensagens_, caixas_;
  QString pendente_;
  ManipuladorMensagem anterior_;
};

TEST_F(InicioBancoTest, FirstShowBuildsTheDatabaseThenImportsTheDroppedFiles) {
  Grava("tab_municipios.txt",
        "@@tab_municipios\r\ninsert into MUNICIPIO values (900, 'Açailândia', 'MA', '65930000', "
        "'2100055');\r\n");
  PrimeiraExibicao();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join("|").toStdString();
  // Building the database from nothing leaves the program's version, with release 24, in
  // CONTROLE_VERSAO.
  EXPECT_EQ(QStringLiteral("%1;24").arg(VersaoBancoPrograma), Consulta("select ID_VERSAO || ';' || ID_RELEASE from CONTROLE_VERSAO"));
  EXPECT_EQ("Açailândia", Consulta("select NOME from MUNICIPIO where ID_MUNICIPIO = 900"));
  // A file that imported cleanly is deleted from the workspace.
  EXPECT_FALSE(QFile::exists(QDir(ContextoDados().WorkspaceFolder).filePath("tab_municipios.txt")));
}

TEST_F(InicioBancoTest, FailedMunicipalityFileIsShownAndKept) {
  Grava("tab_municipios.txt",
        "@@tab_municipios\r\ninsert into MUNICIPIO values (900, 'X', 'MA', '1', '2') "
        "returning ID_MUNICIPIO;\r\n");
  PrimeiraExibicao();
  ASSERT_EQ(1, mensagens_.size());
  // The failing insert follows the @@ header, so it is reported as the file's second line.
  EXPECT_TRUE(mensagens_[0].startsWith("Erro ao importar municípios!\r\nLinha 2:"))
      << mensagens_[0].toStdString();
  EXPECT_TRUE(QFile::exists(QDir(ContextoDados().WorkspaceFolder).filePath("tab_municipios.txt")));
}

TEST_F(InicioBancoTest, NewerDatabaseLeavesThePendingMessageAndImportsNothing) {
  // The first show builds the database so that its version can then be raised one past the
  // program's.
  PrimeiraExibicao();
  {
    TfxDAC dac;
    dac.ComandoExecute("update CONTROLE_VERSAO set ID_VERSAO = ?", FbTipoTransacao::Atualizacao, {VersaoBancoPrograma + 1});
    dac.UpdateTransaction().Commit();
  }
  Grava("tab_municipios.txt",
        "@@tab_municipios\r\ninsert into MUNICIPIO values (900, 'X', 'MA', '65930000', '2100055');\r\n");
  PrimeiraExibicao();
  // The second show only fills the pending message, so the file stays in place and its row is
  // never inserted.
  EXPECT_TRUE(pendente_.startsWith("A versão do banco é incompatível"));
  EXPECT_TRUE(QFile::exists(QDir(ContextoDados().WorkspaceFolder).filePath("tab_municipios.txt")));
  EXPECT_EQ("", Consulta("select NOME from MUNICIPIO where ID_MUNICIPIO = 900"));
}

}  // namespace
