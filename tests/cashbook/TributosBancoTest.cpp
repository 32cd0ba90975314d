// The tax arithmetic on a new database: the rate tables, accounts, mappings
// and holidays that the program ships give the published figures.
#include "data/ContextoDados.h"
#include "cashbook/Tributos.h"
#include "framework/Preferencias.h"
#include "data/TfDAC.h"
#include "framework/ktFuncs.h"
#include "data/VersaoBanco.h"
#include "tax/ServicoTributario.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TributosBancoTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every test below shares one database file in one temporary
  // folder, and anything a test writes there is seen by the tests after it.
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    dir_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = dir_->filePath("QUINTAREL.FDB");
    dac_ = new TfDAC(p);
    ASSERT_TRUE(dac_->Conectado());
    // The version check runs on the file this connection has just opened; on a mismatch its
    // message is printed with the failure.
    const TResultadoVersao r = VerificaVersaoBanco(*dac_);
    ASSERT_EQ(VersaoBancoPrograma, r.Versao) << r.Mensagem.toStdString();
  }
  // The connection is deleted before the folder, because deleting the QTemporaryDir removes the
  // database file under it.
  static void TearDownTestSuite() {
    delete dac_;
    delete dir_;
  }
  static QTemporaryDir* dir_;
  static TfDAC* dac_;
};
QTemporaryDir* TributosBancoTest::dir_ = nullptr;
TfDAC* TributosBancoTest::dac_ = nullptr;

TEST_F(TributosBancoTest, ShippedTablesGiveThePublishedIncomeTax) {
  // In every row the base is 607,20 below the income, and the tax is the table tax less the
  // reduction: 574,29 − 179,75 = 394,54 in January, 312,89 − 312,89 = 0,00 in March, where the
  // reduction takes it all, and no reduction in December.
  struct Caso {
    int ano, mes;
    double rendimento, base, impostoTabela, reducao, imposto;
  } casos[] = {
      {2026, 1, 6000.00, 5392.80, 574.29, 179.75, 394.54},
      {2026, 3, 5000.00, 4392.80, 312.89, 312.89, 0.00},
      {2026, 12, 8000.00, 7392.80, 1124.29, 0.00, 1124.29},
  };
  for (const Caso& c : casos) {
    const TApuracaoIR ir =
        Tributos(*dac_).ApuraImpostoRenda(Dinheiro::DeReais(c.rendimento), {}, c.ano, c.mes);
    SCOPED_TRACE(c.rendimento);
    EXPECT_EQ(Dinheiro::DeReais(c.base), ir.Base);
    EXPECT_EQ(Dinheiro::DeReais(c.impostoTabela), ir.ImpostoTabela);
    EXPECT_EQ(Dinheiro::DeReais(c.reducao), ir.Reducao);
    EXPECT_EQ(Dinheiro::DeReais(c.imposto), ir.Imposto);
  }
  // CalculaImpostoRenda returns the tax alone; on 5350,40 with a zero second argument it must give
  // 562,63 to the cent.
  EXPECT_EQ(Dinheiro::DeCentavos(56263),
            Tributos(*dac_).CalculaImpostoRenda(Dinheiro::DeReais(5350.40), 0, 2026, 1));
}

TEST_F(TributosBancoTest, ReferenceRowsOfAccountsMappingsAndHolidays) {
  EXPECT_EQ("4-019", dac_->RecuperaMapeamento("IRRF", "RUBRICA"));
  // An unknown code gives an empty string rather than an error.
  EXPECT_EQ("", dac_->RecuperaMapeamento("NADA", "RUBRICA"));
  EXPECT_EQ("4.002", dac_->RecuperaConta(4, 2, "RUBRICA"));
  for (const char* sigla : {"CARGA_PJ", "PASSAG_PJ", "CARGA_PF", "PASSAG_PF"})
    EXPECT_FALSE(dac_->RecuperaMapeamento(sigla, "RUBRICA").isEmpty()) << sigla;
  // Freight's taxable share is 10 %.
  const QString carga = dac_->RecuperaMapeamento("CARGA_PJ", "RUBRICA");
  // The rubric is bound as a parameter, not pasted into the SQL.
  EXPECT_EQ(10, dac_->ComandoSelectInt("select PERCENTUAL_IR from CONTA where RUBRICA = ?", FbTipoTransacao::Leitura, {carga}));
  // 20 November 2026 is a Friday and a national holiday: a due date moving
  // forward lands on Monday the 23rd.
  EXPECT_TRUE(Tributos(*dac_).VerificaFeriado("0", QDate(2026, 11, 20)));
  // CalculaPrazos returns the date as text, day/month/year.
  EXPECT_EQ("23/11/2026", Tributos(*dac_).CalculaPrazos("0", QDate(2026, 11, 20), "+", true));
}

TEST_F(TributosBancoTest, MinimumIncomeTaxComesFromThePreferenceAtEachUse) {
  // The preference file is pointed into the temporary folder for this test, and the file in use
  // before it is put back at the end.
  const QString salvo = Preferencias().Arquivo();
  const QString arquivo = dir_->filePath("uxPreferences.ini");
  Preferencias().DefineArquivo(arquivo);
  EXPECT_EQ(1000, Tributos(*dac_).ValorMinimoIR().Centavos());  // no file yet: the default
  const struct {
    const char* texto;
    qint64 centavos;
  } casos[] = {{"20,00", 2000}, {"1.250,00", 125000}, {"0,00", 0}, {"7,5", 750}, {"abc", 1000}, {"", 1000}};
  for (const auto& c : casos) {
    ASSERT_TRUE(GravaIni(arquivo, "Operacional", "Valor Mínimo IR", QString::fromUtf8(c.texto)));
    // A new Tributos is built after each write, and each one reads whatever the file holds at that
    // moment.
    EXPECT_EQ(c.centavos, Tributos(*dac_).ValorMinimoIR().Centavos()) << c.texto;
  }
  Preferencias().DefineArquivo(salvo);
}

}  // namespace
