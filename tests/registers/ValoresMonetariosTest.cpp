// Amounts typed in a record window or edited in a grid reach their DOUBLE
// PRECISION columns rounded to the cent; rates keep their decimals.
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "data/TabelaDataSet.h"
#include "framework/ui/TfzRegistro.h"

namespace {

// A record window over the posting table with an amount and a text field.
class JanelaLancamento : public TfzRegistro {
 public:
  // Builds a minimal record window over TRANSACAO: the key columns are read from the database,
  // DSTransacao supplies the data set, rows are ordered by NU_TRANSACAO, and two line edits in the
  // upper panel are bound to VALOR and HISTORICO.
  explicit JanelaLancamento(std::unique_ptr<TfDAC> ADac) : dac_(std::move(ADac)) {
    setObjectName(QStringLiteral("fTesteLancamento"));
    setWindowTitle(QStringLiteral("Lançamentos"));
    KeyNames = dac_->GetKeyNames(QStringLiteral("TRANSACAO"), FbTipoTransacao::Leitura);
    DefineDataSet(dac_.get(), QStringLiteral("DSTransacao"));
    OrderText = QStringLiteral(" order by A.NU_TRANSACAO ");
    edValor = new QLineEdit(pnlRegistroSuperior);
    edHistorico = new QLineEdit(pnlRegistroSuperior);
    pnlRegistroSuperior->layout()->addWidget(edValor);
    pnlRegistroSuperior->layout()->addWidget(edHistorico);
    VinculaCampo(edValor, QStringLiteral("VALOR"));
    VinculaCampo(edHistorico, QStringLiteral("HISTORICO"));
  }
  QLineEdit* edValor = nullptr;
  QLineEdit* edHistorico = nullptr;

 private:
  // Owns the data module given to the constructor for the window's lifetime.
  std::unique_ptr<TfDAC> dac_;
};

// Every TRANSACAO row in these tests refers to ID_PROFISSIONAL 1, inserted here before any window
// opens.
class ValoresMonetariosTest : public JanelaCadastroTeste<JanelaLancamento> {
 protected:
  void SetUp() override {
    JanelaCadastroTeste::SetUp();
    Executa(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'Profissional')"));
  }
  // Reads one column of the row with professional 1 and transaction 1 through a fresh connection,
  // as a double.
  double Gravado(const QString& AColuna) {
    return Valor(QStringLiteral("select %1 from TRANSACAO where ID_PROFISSIONAL = 1 and NU_TRANSACAO = 1").arg(AColuna))
        .toDouble();
  }
};

TEST_F(ValoresMonetariosTest, RecordSavesRoundAmountsToTheCent) {
  Abre();
  janela_->btnIncluir->click();
  // Key and reference fields are set directly, not typed: professional, transaction and person 1,
  // group 3 and account 16.
  for (const char* campo : {"ID_PROFISSIONAL", "NU_TRANSACAO", "ID_PESSOA"}) janela_->DefineValorCampo(campo, 1);
  janela_->DefineValorCampo(QStringLiteral("ID_GRUPO"), 3);
  janela_->DefineValorCampo(QStringLiteral("ID_CONTA"), 16);
  // Comma is the decimal separator; 135,795 is rounded to the cent and stored as 135.8.
  janela_->edValor->setText(QStringLiteral("135,795"));
  janela_->btnSalvar->click();
  ASSERT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Gravado(QStringLiteral("VALOR")), 135.8) << "an insert";

  struct Caso {
    QString Texto;
    double Gravado;
  };
  // Half a cent rounds up (0,125 gives 0.13), 10,004 drops to 10.0, dots group thousands
  // (1.234,565 gives 1234.57), and a whole number stays whole.
  const Caso casos[] = {
      {QStringLiteral("0,125"), 0.13},
      {QStringLiteral("10,004"), 10.0},
      {QStringLiteral("1.234,565"), 1234.57},
      {QStringLiteral("7"), 7.0},
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_TRANSACAO")},
                                          {QStringLiteral("1"), QStringLiteral("1")}));
    janela_->btnAlterar->click();
    janela_->edValor->setText(c.Texto);
    janela_->btnSalvar->click();
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
    // An exact double comparison: the rounded value must be the same double as the literal.
    EXPECT_EQ(Gravado(QStringLiteral("VALOR")), c.Gravado) << c.Texto.toStdString();
  }
}

// Through a grid model, 0.1 + 0.2 (0.30000000000000004) is stored as 0.3 and the text 2.500,005 as
// 2500.01. The rate PERCENTUAL_IR keeps its third decimal, 2.125.
TEST_F(ValoresMonetariosTest, GridEditsRoundAmountsButNotRates) {
  Executa(QStringLiteral("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, VALOR, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                         "values (1, 1, 0, 3, 16, 1)"));
  TfDAC dac(params_);
  struct Caso {
    QString DataSet, Condicao, Coluna;
    QVariant Digitado;
    double Gravado;
    QString Leitura;
  };
  const Caso casos[] = {
      {QStringLiteral("DSTransacao"), QStringLiteral("A.NU_TRANSACAO = 1"), QStringLiteral("VALOR"), 0.1 + 0.2, 0.3,
       QStringLiteral("select VALOR from TRANSACAO where NU_TRANSACAO = 1")},
      {QStringLiteral("DSTransacao"), QStringLiteral("A.NU_TRANSACAO = 1"), QStringLiteral("VR_BASE_IRRF"),
       QStringLiteral("2.500,005"), 2500.01, QStringLiteral("select VR_BASE_IRRF from TRANSACAO where NU_TRANSACAO = 1")},
      {QStringLiteral("DSConta"), QStringLiteral("A.ID_GRUPO = 3 and A.ID_CONTA = 16"), QStringLiteral("PERCENTUAL_IR"),
       2.125, 2.125, QStringLiteral("select PERCENTUAL_IR from CONTA where ID_GRUPO = 3 and ID_CONTA = 16")},
  };
  for (const Caso& c : casos) {
    // The condition narrows each model to the single row being edited.
    auto modelo = dac.ModeloDataSet(c.DataSet, c.Condicao);
    ASSERT_EQ(modelo->rowCount(), 1) << c.Coluna.toStdString();
    const QModelIndex i = modelo->index(0, modelo->Coluna(c.Coluna));
    ASSERT_TRUE(modelo->setData(i, c.Digitado)) << modelo->UltimoErro().toStdString();
    EXPECT_EQ(modelo->data(i, Qt::EditRole).toDouble(), c.Gravado) << c.Coluna.toStdString();
    // Read back in the Atualizacao transaction of the same data module, which sees what setData
    // wrote before any commit.
    EXPECT_EQ(dac.ComandoSelectLista(c.Leitura, FbTipoTransacao::Atualizacao).value(0).toDouble(), c.Gravado)
        << c.Coluna.toStdString();
  }
  // Nothing written by the grid edits is committed.
  dac.UpdateTransaction().Rollback();
}

}  // namespace
