/*
 * Exercises TfDAC against a throwaway Firebird file that SetUp builds from kEsquema and fills from
 * kDados. The tests open each registered dataset by name, append conditions with bound values, and
 * read and edit rows through the table model. They also look single fields up by key, check the
 * transaction-counter guard, and read tax tables and monthly sums through a FonteTributaria
 * created over the same connection. Every message request is answered with its default and
 * collected in mensagens, and TearDown closes the connection before restoring the earlier handler.
 */
#include "cashbook/Tributos.h"
#include "tax/FonteTributaria.h"
#include "data/TfDAC.h"
#include "framework/Mensagens.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts to std::string so that gtest prints both sides of a failed comparison as text.
std::string S(const QString& ATexto) { return ATexto.toStdString(); }

// The tables the datasets read, as the schema declares them.
const char* const kEsquema[] = {
    "create table GRUPO (ID_GRUPO smallint not null primary key, DESCRICAO varchar(50))",
    "create table CONTA (ID_GRUPO smallint not null, ID_CONTA smallint not null, RUBRICA varchar(5), "
    "DESCRICAO varchar(80), LIVRO_CAIXA char(1), LIMITE char(1), PERCENTUAL_IR double precision, "
    "PERCENTUAL_INSS double precision, ORIGEM char(1), CODIGO_CARNE_LEAO varchar(30), ORIGEM_CARNE_LEAO char(2), "
    "primary key (ID_GRUPO, ID_CONTA))",
    "create table MAPEAMENTO (SIGLA varchar(10) not null primary key, ID_GRUPO smallint, ID_CONTA smallint, "
    "RUBRICA varchar(5), HISTORICO varchar(80))",
    "create table PESSOA (ID_PESSOA integer not null primary key, TIPO varchar(8), CPF varchar(11), "
    "CNPJ varchar(14), NOME varchar(60), FANTASIA varchar(60), LOGRADOURO varchar(80), BAIRRO varchar(40), "
    "CIDADE varchar(40), UF varchar(2), PAIS varchar(40), CEP char(8), EMAIL varchar(50), SITE varchar(50), "
    "TELEFONE_FIXO varchar(20), TELEFONE_CELULAR varchar(20))",
    "create table PROFISSIONAL (ID_PROFISSIONAL integer not null primary key, NOME varchar(60), "
    "NOME_PAI varchar(60), NOME_MAE varchar(60), DT_NASCIMENTO date, SEXO varchar(9), ESTADO_CIVIL varchar(13), "
    "LOGRADOURO varchar(80), BAIRRO varchar(40), CIDADE varchar(40), UF varchar(2), CEP char(8), "
    "TELEFONE_FIXO varchar(20), TELEFONE_CELULAR varchar(20), CPF varchar(11), NIT varchar(11), "
    "PIS_PASEP varchar(11), OCUPACAO varchar(50), ORGAO_CLASSE varchar(20), INSCRICAO varchar(20), "
    "DT_INSCRICAO date, QT_DEPENDENTES smallint, INSCRICAO_MUNICIPAL varchar(20), RG varchar(25), "
    "EMAIL varchar(50), SITE varchar(50), SITUACAO char(1), CO_OCUPACAO_CLW smallint, RECEITA_SAUDE char(1))",
    "create table PARAMETROS (ID_PROFISSIONAL integer not null primary key, APURACAO varchar(10), "
    "ALIQUOTA_ISS double precision, ID_MUNICIPIO integer)",
    "create table MUNICIPIO (ID_MUNICIPIO integer not null primary key, NOME varchar(40), UF char(2), "
    "CEP char(8), CO_IBGE char(8))",
    "create table FERIADO (ID_MUNICIPIO integer not null, ANO smallint not null, MES smallint not null, "
    "DIA smallint not null, TIPO char(5), NOME varchar(50), DATA date, primary key (ID_MUNICIPIO, ANO, MES, DIA))",
    "create table INSS (DATA date not null primary key, ANO smallint, MES smallint, VR_MINIMO double precision, "
    "VR_MAXIMO double precision, ALIQUOTA_GERAL double precision, ALIQUOTA_SIMPLIFICADO double precision)",
    "create table IR (DATA date not null, FAIXA integer not null, ANO integer, MES integer, "
    "VR_INICIAL double precision, VR_FINAL double precision, PERCENTUAL double precision, "
    "VR_DEDUCAO double precision, VR_DEPENDENTE double precision, primary key (DATA, FAIXA))",
    "create table SEST_SENAT (DATA date not null primary key, ANO smallint, MES smallint, "
    "ALIQUOTA_SEST double precision, ALIQUOTA_SENAT double precision)",
    "create table TRANSACAO (ID_PROFISSIONAL integer not null, NU_TRANSACAO integer not null, DATA date, "
    "ANO smallint, MES smallint, RUBRICA varchar(5), HISTORICO varchar(80), DOCUMENTO varchar(20), "
    "VALOR double precision, NU_OBRIGACAO integer, NU_RPA integer, LIVRO_CAIXA char(1), LIMITE char(1), "
    "VR_BASE_IRRF double precision, VR_BASE_INSS double precision, VR_BASE_SS double precision, "
    "ID_GRUPO smallint not null, ID_CONTA smallint not null, ID_PESSOA integer not null, "
    "ID_BENEFICIARIO integer, BENEFICIARIO_SEM_CPF char(1), primary key (ID_PROFISSIONAL, NU_TRANSACAO))",
    "create table OBRIGACAO (ID_PROFISSIONAL integer not null, NU_OBRIGACAO integer not null, ANO smallint, "
    "MES smallint, RUBRICA varchar(5), HISTORICO varchar(80), DOCUMENTO varchar(20), VALOR double precision, "
    "DT_VENCIMENTO date, DT_PAGAMENTO date, VR_EFETIVO double precision, SITUACAO char(1), "
    "ID_GRUPO smallint not null, ID_CONTA smallint not null, ID_PESSOA integer not null, "
    "primary key (ID_PROFISSIONAL, NU_OBRIGACAO))",
    "create table RPA (ID_PROFISSIONAL integer not null, NU_RPA integer not null, DATA date, ANO smallint, "
    "MES smallint, RUBRICA varchar(5), HISTORICO varchar(80), VR_SERVICO double precision, "
    "VR_INSS double precision, VR_IRRF double precision, VR_ISS double precision, VR_SEST_SENAT double precision, "
    "ORIGEM char(1), ALIQ_INSS double precision, ALIQ_ISS double precision, ALIQ_SS double precision, "
    "VR_BASE_INSS double precision, INSS_ACUMULADO double precision, ID_GRUPO smallint, ID_CONTA smallint, "
    "ID_PESSOA integer not null, primary key (ID_PROFISSIONAL, NU_RPA))",
    "create table H_GPS (ID_PROFISSIONAL integer not null, ANO_REF smallint not null, MES_REF smallint not null, "
    "ANO_REC smallint, MES_REC smallint, VR_REND_PJ double precision, VR_REND_PF double precision, "
    "VR_BASE_GPS double precision, VR_GPS double precision, VR_INSS_FONTE double precision, "
    "ALIQUOTA double precision, primary key (ID_PROFISSIONAL, ANO_REF, MES_REF))",
    "create table H_IR (ID_PROFISSIONAL integer not null, ANO_REF smallint not null, MES_REF smallint not null, "
    "VR_TRABALHO double precision, VR_ALUGUEIS double precision, VR_OUTROS double precision, "
    "VR_EXTERIOR double precision, VR_PREVIDENCIA double precision, VR_DEPENDENTES double precision, "
    "VR_PENSAO double precision, VR_LIVRO_CAIXA double precision, VR_IR double precision, "
    "primary key (ID_PROFISSIONAL, ANO_REF, MES_REF))",
    "create table H_SEST_SENAT (ID_PROFISSIONAL integer not null, ANO_REF smallint not null, "
    "MES_REF smallint not null, VR_REND_PF double precision, VR_BASE double precision, "
    "VR_SEST_SENAT double precision, ALIQUOTA_SEST double precision, ALIQUOTA_SENAT double precision, "
    "primary key (ID_PROFISSIONAL, ANO_REF, MES_REF))",
};

// A few rows of each table.
const char* const kDados[] = {
    "insert into GRUPO values (1, 'Rendimentos recebidos de pessoa física')",
    "insert into GRUPO values (4, 'Despesas não-dedutíveis')",
    "insert into CONTA values (1, 1, '1-001', 'Rendimentos trabalho', '1', 'S', 100, 100, 'S', 'R01.001.001', 'PF')",
    "insert into CONTA values (1, 5, '1-005', 'Transporte de cargas (PF)', '3', 'N', 40, null, 'S', null, null)",
    "insert into CONTA values (4, 2, '4.002', 'Aquisição de computador', '0', 'N', 100, 100, 'S', 'P11.01.00002', null)",
    "insert into MAPEAMENTO values ('IRRF', 4, 19, '4-019', 'Pagamento de Imposto de Renda na Fonte')",
    "insert into PESSOA (ID_PESSOA, TIPO, NOME) values (1, 'Física', 'Joana D''Ávila')",
    "insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, QT_DEPENDENTES, INSCRICAO_MUNICIPAL) "
    "values (1, 'Ana São Luís', 'Médica', 2, '123')",
    "insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (2, 'Sem parâmetros')",
    "insert into PARAMETROS values (1, 'Mensal', 2.5, 0)",
    "insert into MUNICIPIO values (0, 'Brasil', 'BR', '00000000', '0000000')",
    "insert into FERIADO values (0, 4000, 4, 21, 'Fixo', 'Tiradentes', '21.04.4000')",
    "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
    "ID_PESSOA) values (1, 1, '05.03.2024', 2024, 3, '1-001', 1234.56, 1, 1, 1)",
    "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
    "ID_PESSOA) values (1, 2, '20.03.2024', 2024, 3, '1-001', 100, 1, 1, 1)",
    "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
    "ID_PESSOA) values (1, 3, '21.03.2024', 2024, 3, '1-005', 500, 1, 5, 1)",
    "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
    "ID_PESSOA) values (1, 4, '01.04.2024', 2024, 4, '1-001', 999, 1, 1, 1)",
    "insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, VALOR, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) "
    "values (1, 1, 50, 'P', 4, 2, 1)",
    "insert into RPA (ID_PROFISSIONAL, NU_RPA, VR_SERVICO, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, 1, 10, 1, 1, 1)",
    "insert into RPA (ID_PROFISSIONAL, NU_RPA, VR_SERVICO, ID_PESSOA) values (1, 2, 20, 1)",
    "insert into H_GPS (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_GPS) values (1, 2024, 3, 150)",
    "insert into H_IR (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_IR) values (1, 2024, 3, 75)",
    "insert into H_SEST_SENAT (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_SEST_SENAT) values (1, 2024, 3, 5)",
    "insert into INSS values ('01.01.2023', 2023, 1, 1302, 7507.49, 20, 11)",
    "insert into INSS values ('01.01.2024', 2024, 1, 1412, 7786.02, 20, 11)",
    "insert into INSS values ('01.01.2025', 2025, 1, 1518, 8157.41, 20, 11)",
    "insert into SEST_SENAT values ('01.01.2020', 2020, 1, 1.5, 1)",
    "insert into IR values ('01.05.2023', 1, 2023, 5, 0, 2112, 0, 0, 189.59)",
    "insert into IR values ('01.05.2023', 2, 2023, 5, 2112.01, 2826.65, 7.5, 158.4, 189.59)",
    "insert into IR values ('01.02.2024', 1, 2024, 2, 0, 2259.20, 0, 0, 189.59)",
    "insert into IR values ('01.01.2026', 1, 2026, 1, 0, 2428.80, 0, 0, 189.59)",
};

class TfDACTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    // Answering each request with its default keeps any message from blocking, and the text lands
    // in mensagens for the counter test to inspect.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens << p.Texto;
      return p.Padrao;
    });
    FbParametrosConexao p;
    p.Database = dir.filePath("TFDAC.FDB");
    dac = std::make_unique<TfDAC>(p);
    // Without a connection the schema cannot be built, so the test stops here.
    ASSERT_TRUE(dac->Conectado());
    for (const char* s : kEsquema) dac->ComandoExecute(QString::fromUtf8(s), FbTipoTransacao::Atualizacao);
    // Tables and rows each end with a commit, so every test starts with nothing pending in the
    // update transaction.
    dac->UpdateTransaction().Commit();
    for (const char* s : kDados) dac->ComandoExecute(QString::fromUtf8(s), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
  void TearDown() override {
    // The connection is closed while this fixture's handler is still installed, so anything
    // reported on closing is still captured.
    dac.reset();
    DefineManipuladorMensagem(anterior_);
  }

  QTemporaryDir dir;
  QStringList mensagens;
  std::unique_ptr<TfDAC> dac;

 private:
  ManipuladorMensagem anterior_;
};

TEST_F(TfDACTest, EveryDatasetOpensWithItsRowsLabelsAndRegisteredText) {
  struct Caso {
    const char* Nome;
    int Linhas;
    const char* PrimeiroRotulo;
  };
  // Row counts follow kDados: DSConta has three CONTA rows, DSTransacao four entries, and DSRPA
  // two, including the RPA with no group or account.
  const Caso casos[] = {
      {"DSProfissional", 2, "ID Profissional"}, {"DSPessoa", 1, "ID Pessoa"},   {"DSGrupo", 2, "ID Grupo"},
      {"DSConta", 3, "ID Grupo"},               {"DSMunicipio", 1, "ID Município"},
      {"DSTransacao", 4, "ID Profissional"},    {"DSRPA", 2, "ID Profissional"},
      {"DSObrigacao", 1, "ID Profissional"},    {"DSHistGPS", 1, "ID Profissional"},
      {"DSHistIRRF", 1, "ID Profissional"},     {"DSHistSESTSENAT", 1, "ID Profissional"},
  };
  // Every registered dataset needs a case here; a dataset added to DataSetsAplicacao without one
  // breaks this count.
  ASSERT_EQ(std::size(casos), static_cast<size_t>(DataSetsAplicacao().size()));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TDataSetDescritor* d = DescritorDataSet(c.Nome);
    ASSERT_NE(nullptr, d);
    // GetSelectText is given the name in lower case and must still return the descriptor's SQL.
    EXPECT_EQ(S(d->SQL), S(dac->GetSelectText(QString(c.Nome).toLower())));
    EXPECT_FALSE(d->SQL.contains(u';'));
    // The model fetches lazily, so it is drained before its rows are counted.
    auto m = dac->ModeloDataSet(c.Nome);
    while (m->canFetchMore({})) m->fetchMore({});
    EXPECT_EQ(c.Linhas, m->rowCount());
    EXPECT_EQ(d->Campos.size(), m->columnCount());
    EXPECT_EQ(c.PrimeiroRotulo, S(m->headerData(0, Qt::Horizontal).toString()));
    // Each model column must map back to a field of the descriptor.
    for (int i = 0; i < m->columnCount(); ++i) EXPECT_NE(nullptr, m->CampoColuna(i)) << i;
  }
  // An unknown dataset name throws FbError.
  EXPECT_THROW(dac->AbreDataSet("DSNenhum"), FbError);
}

TEST_F(TfDACTest, RpaWithoutGroupOrAccountIsListed) {
  // RPA 2 has a null ID_GRUPO and ID_CONTA; it is still listed, with DE_CONTA null, while its
  // person's name is joined as usual.
  auto q = dac->AbreDataSet("DSRPA", "A.ID_PROFISSIONAL = ? and A.ID_GRUPO is null", {1}, "A.NU_RPA");
  ASSERT_FALSE(q->IsEmpty());
  EXPECT_EQ(2, q->FieldByName("NU_RPA").toInt());
  EXPECT_TRUE(q->FieldByName("DE_CONTA").isNull());
  EXPECT_EQ("Joana D'Ávila", S(q->FieldByName("NO_PESSOA").toString()));
}

TEST_F(TfDACTest, ConditionsAppendedByAWindowBindTheirValues) {
  auto q = dac->AbreDataSet("DSPessoa", "NOME = ?", {"Joana D'Ávila"});
  EXPECT_EQ(1, q->RecordCount());
  // A condition carrying a second statement throws FbError instead of being run.
  EXPECT_THROW(dac->AbreDataSet("DSPessoa", "1 = 1; delete from PESSOA"), FbError);
}

TEST_F(TfDACTest, ModelShowsRegionalFormatsHeadersAndOrigins) {
  auto m = dac->ModeloDataSet("DSTransacao", "A.NU_TRANSACAO = ?", {1});
  ASSERT_EQ(1, m->rowCount());
  const int valor = m->Coluna("VALOR"), data = m->Coluna("DATA"), grupo = m->Coluna("DE_GRUPO");
  // Display text uses dot thousands and a comma decimal, so 1234.56 shows as 1.234,56, while
  // EditRole returns the plain double.
  EXPECT_EQ("1.234,56", S(m->data(m->index(0, valor)).toString()));
  EXPECT_EQ(1234.56, m->data(m->index(0, valor), Qt::EditRole).toDouble());
  // Dates show as day/month/year.
  EXPECT_EQ("05/03/2024", S(m->data(m->index(0, data)).toString()));
  EXPECT_EQ("NU Transação", S(m->headerData(m->Coluna("NU_TRANSACAO"), Qt::Horizontal).toString()));
  EXPECT_EQ("B.DESCRICAO", S(dac->ModeloDataSet("DSConta")->ColunaQualificada(9)));
  // DE_GRUPO is read from GRUPO under alias C; as a joined column it is not editable, unlike VALOR
  // from the dataset's own table A.
  EXPECT_EQ("C.DESCRICAO", S(m->ColunaQualificada(grupo)));
  EXPECT_EQ("GRUPO", S(m->OrigemTabela(grupo)));
  EXPECT_EQ("A.VALOR", S(m->ColunaQualificada(valor)));
  EXPECT_TRUE(m->flags(m->index(0, valor)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(m->index(0, grupo)) & Qt::ItemIsEditable);
  // The UF column has no label: its name is its title.
  EXPECT_EQ("UF", S(dac->ModeloDataSet("DSPessoa")->headerData(9, Qt::Horizontal).toString()));
}

TEST_F(TfDACTest, ModelFetchesRowsAsTheViewAsks) {
  // Persons 2 to 1000 join the seeded person 1, giving 1000 rows.
  for (int i = 2; i <= 1000; ++i)
    dac->ComandoExecute("insert into PESSOA (ID_PESSOA, NOME) values (?, ?)", FbTipoTransacao::Atualizacao, {i, QString("P%1").arg(i)});
  dac->UpdateTransaction().Commit();
  auto m = dac->ModeloDataSet("DSPessoa", {}, {}, "ID_PESSOA");
  // With a batch of 100, the model holds at most one row before the first fetch, and each
  // fetchMore adds between 1 and 100 rows, so 1000 rows need at least 10 calls.
  m->DefineLote(100);
  EXPECT_LE(m->rowCount(), 1);
  int anterior = m->rowCount(), chamadas = 0;
  while (m->canFetchMore({})) {
    m->fetchMore({});
    EXPECT_GT(m->rowCount(), anterior);
    EXPECT_LE(m->rowCount(), anterior + 100);
    anterior = m->rowCount();
    ++chamadas;
  }
  EXPECT_EQ(1000, m->rowCount());
  EXPECT_GE(chamadas, 10);
  // Ordered by ID_PESSOA, row index 999 is person 1000.
  EXPECT_EQ("P1000", S(m->data(m->index(999, m->Coluna("NOME"))).toString()));
}

TEST_F(TfDACTest, SetDataWritesByKeyInTheUpdateTransaction) {
  auto m = dac->ModeloDataSet("DSTransacao", {}, {}, "A.NU_TRANSACAO");
  // One fetch is enough for all four entries.
  m->fetchMore({});
  ASSERT_EQ(4, m->rowCount());
  const int valor = m->Coluna("VALOR"), historico = m->Coluna("HISTORICO");
  // Under the ordering, row index 1 is NU_TRANSACAO 2; the text 2.500,75 is parsed in the regional
  // format and stored as 2500.75.
  EXPECT_TRUE(m->setData(m->index(1, valor), "2.500,75"));
  EXPECT_TRUE(m->setData(m->index(1, historico), "Consulta d'urgência"));
  EXPECT_EQ("2.500,75", S(m->data(m->index(1, valor)).toString()));
  EXPECT_EQ(2500.75, dac->ComandoSelectDbl("select VALOR from TRANSACAO where NU_TRANSACAO = 2", FbTipoTransacao::Atualizacao));
  // Nothing is committed: the read transaction still sees the old amount.
  EXPECT_EQ(100, dac->ComandoSelectDbl("select VALOR from TRANSACAO where NU_TRANSACAO = 2", FbTipoTransacao::Leitura));
  // Entry 1 keeps its amount, so the write reached only the row with the edited key.
  EXPECT_EQ(1234.56, dac->ComandoSelectDbl("select VALOR from TRANSACAO where NU_TRANSACAO = 1", FbTipoTransacao::Atualizacao));
  // After the commit, the read transaction sees the new HISTORICO with its quote intact.
  dac->UpdateTransaction().Commit();
  EXPECT_EQ("Consulta d'urgência",
            S(dac->ComandoSelect("select HISTORICO from TRANSACAO where NU_TRANSACAO = 2", FbTipoTransacao::Leitura)));
}

TEST_F(TfDACTest, SetDataRefusesWhatCannotBeWritten) {
  auto m = dac->ModeloDataSet("DSTransacao", "A.NU_TRANSACAO = ?", {1});
  auto h = dac->ModeloDataSet("DSHistGPS");
  QStringList erros;
  // Only m is connected, so the refusal on h sets h's UltimoErro but reaches no slot; that is why
  // five refused cases yield four signals.
  QObject::connect(m.get(), &TTabelaDataSet::ErroGravacao, [&](const QString& e) { erros << e; });
  struct Caso {
    TTabelaDataSet* Modelo;
    const char* Coluna;
    QVariant Valor;
  };
  const Caso casos[] = {
      {m.get(), "DE_CONTA", "Outra"},   // joined table
      {m.get(), "ID_PESSOA", QVariant()},  // required
      {m.get(), "VALOR", "abc"},        // not a number
      {m.get(), "DATA", "31/02/2024"},  // not a date
      {h.get(), "VR_GPS", 1.0},         // read-only dataset
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Coluna);
    EXPECT_FALSE(c.Modelo->setData(c.Modelo->index(0, c.Modelo->Coluna(c.Coluna)), c.Valor));
    EXPECT_FALSE(c.Modelo->UltimoErro().isEmpty());
  }
  EXPECT_EQ(4, erros.size());
  // None of the refusals changed the database or the value the model shows.
  EXPECT_EQ(1234.56, dac->ComandoSelectDbl("select VALOR from TRANSACAO where NU_TRANSACAO = 1", FbTipoTransacao::Atualizacao));
  EXPECT_EQ("1.234,56", S(m->data(m->index(0, m->Coluna("VALOR"))).toString()));
}

TEST_F(TfDACTest, LookupsBindTheirValues) {
  // The key may be given as a number or a string and read in either transaction; a missing key
  // gives an empty string.
  EXPECT_EQ("Joana D'Ávila", S(dac->RecuperaPessoa(1, "NOME")));
  EXPECT_EQ("Joana D'Ávila", S(dac->RecuperaPessoa("1", "NOME", FbTipoTransacao::Atualizacao)));
  EXPECT_EQ("", S(dac->RecuperaPessoa(7, "NOME")));
  EXPECT_EQ("Ana São Luís", S(dac->RecuperaProfissional(1, "NOME")));
  EXPECT_EQ("Despesas não-dedutíveis", S(dac->RecuperaGrupo(4, "DESCRICAO")));
  EXPECT_EQ("4.002", S(dac->RecuperaConta("4", "2", "RUBRICA")));
  EXPECT_EQ("4-019", S(dac->RecuperaMapeamento("IRRF", "RUBRICA")));
  // The quote is bound as part of the value, so it matches no sigla and yields an empty string.
  EXPECT_EQ("", S(dac->RecuperaMapeamento("IRRF' --", "RUBRICA")));
  EXPECT_EQ("Mensal", S(dac->RecuperaParametros(1, "APURACAO")));
  // A key that is not a plain number, a column that does not exist, or a column name carrying
  // extra SQL each throw FbError.
  EXPECT_THROW(dac->RecuperaPessoa("1 or 1=1", "NOME"), FbError);
  EXPECT_THROW(dac->RecuperaPessoa(1, "NAO_EXISTE"), FbError);
  EXPECT_THROW(dac->RecuperaPessoa(1, "NOME from PESSOA; --"), FbError);
}

TEST_F(TfDACTest, DiaUtilIsMondayToFriday) {
  for (int dia = 1; dia <= 7; ++dia) {
    const QDate d(2024, 4, dia);  // 01/04/2024 is a Monday
    // QDate::dayOfWeek numbers Saturday and Sunday as 6 and 7, so 6 and 7 April 2024 are the only
    // days expected to be false.
    EXPECT_EQ(d.dayOfWeek() <= 5, DiaUtil(d)) << dia;
  }
  // 21 April 2024 falls on a Sunday; the next day, a Monday, counts as a working day.
  EXPECT_TRUE(DiaUtil(QDate(2024, 4, 21).addDays(1)));
}

TEST_F(TfDACTest, TransactionCounterStopsOnlyA32BitFormat) {
  EXPECT_TRUE(mensagens.isEmpty());
  // The test database's ODS major is at least OdsTransacoes48Bits, and opening it sent no message.
  EXPECT_GE(dac->GetOdsMajor(), OdsTransacoes48Bits);
  struct Caso {
    qint64 Proxima;
    int Ods;
    bool Segue;
  };
  // By these cases, the limit applies only to ODS 10 and 11: 2,146,000,000 still passes on 11 and
  // one more fails, while 3,000,000,000 passes on 12 and 2^40 on 13. A count within the limit
  // returns true; beyond it, the check throws ErroLimiteTransacoes.
  const Caso casos[] = {
      {2146000000, 11, true}, {2146000001, 11, false}, {3000000000LL, 10, false},
      {3000000000LL, 12, true}, {(1LL << 40), 13, true}, {100, 11, true},
  };
  for (const Caso& c : casos) {
    if (c.Segue) {
      EXPECT_TRUE(TfDAC::VerificaContadorTransacoes(c.Proxima, c.Ods)) << c.Proxima << " " << c.Ods;
      continue;
    }
    try {
      TfDAC::VerificaContadorTransacoes(c.Proxima, c.Ods);
      ADD_FAILURE() << c.Proxima << " " << c.Ods;
    } catch (const ErroLimiteTransacoes& e) {
      EXPECT_EQ("O limite de transações superou 2.146.000.000.\r\nProvidencie um backup/restore da base de "
                "dados.\r\nPor segurança, a aplicação não será executada!",
                S(e.Mensagem()));
    }
  }
  // The failing cases raised exceptions without sending anything through the message handler.
  EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(TfDACTest, TaxSourceReadsRateVersionsAndMonthSums) {
  // The tax source is built over this TfDAC and read again after the IR table gains columns.
  const std::unique_ptr<FonteTributaria> fonte = CriaFonteTributaria(*dac);
  FonteTributaria& f = *fonte;
  // An older schema: no simplified discount nor reduction columns.
  QList<TLinhaIR> ir = f.LinhasIR(QDate(2024, 3, 1));
  // The rows dated up to the given day come back: the two bands of May 2023 and the band of
  // February 2024, with index 1 being band 2 of May 2023. The 2026 row is left out.
  ASSERT_EQ(3, ir.size());
  EXPECT_EQ(QDate(2023, 5, 1), ir[1].Data);
  EXPECT_EQ(2, ir[1].Faixa);
  EXPECT_EQ(7.5, ir[1].Percentual);
  EXPECT_EQ(158.4, ir[1].VrDeducao.Reais());
  // Without a VR_DEDUCAO_SIMPLES column, the simplified deduction reads as 0.
  EXPECT_EQ(0, ir[1].VrDeducaoSimples.Reais());

  for (const char* s : {"alter table IR add VR_DEDUCAO_SIMPLES double precision default 0",
                        "alter table IR add VR_REDUCAO_LIMITE double precision",
                        "alter table IR add VR_REDUCAO_MAXIMA double precision",
                        "alter table IR add VR_REDUCAO_TETO double precision",
                        "alter table IR add VR_REDUCAO_CONSTANTE double precision",
                        "alter table IR add FATOR_REDUCAO double precision"})
    dac->ComandoExecute(s, FbTipoTransacao::Atualizacao);
  dac->UpdateTransaction().Commit();
  dac->ComandoExecute("update IR set VR_DEDUCAO_SIMPLES = 607.20, VR_REDUCAO_LIMITE = 5000, VR_REDUCAO_MAXIMA = 312.89, "
                      "VR_REDUCAO_TETO = 7350, VR_REDUCAO_CONSTANTE = 978.62, FATOR_REDUCAO = 0.133145 "
                      "where DATA = ?",
                      FbTipoTransacao::Atualizacao, {QDate(2026, 1, 1)});
  dac->UpdateTransaction().Commit();
  // With the columns present, the 2026 row, the only one updated, comes fourth and carries every
  // reduction value; VR_REDUCAO_LIMITE maps to LimiteIntegral and VR_REDUCAO_TETO to
  // LimiteParcial.
  ir = f.LinhasIR(QDate(2026, 1, 1));
  ASSERT_EQ(4, ir.size());
  EXPECT_EQ(607.20, ir[3].VrDeducaoSimples.Reais());
  EXPECT_EQ(5000, ir[3].Reducao.LimiteIntegral.Reais());
  EXPECT_EQ(312.89, ir[3].Reducao.ReducaoMaxima.Reais());
  EXPECT_EQ(7350, ir[3].Reducao.LimiteParcial.Reais());
  EXPECT_EQ(978.62, ir[3].Reducao.Constante.Reais());
  EXPECT_EQ(0.133145, ir[3].Reducao.Fator);
  // The first row's reduction columns stay null, so its reduction is not in force.
  EXPECT_FALSE(ir[0].Reducao.Vigente());

  const QList<TLinhaINSS> inss = f.LinhasINSS(QDate(2024, 6, 1));
  // The 2025 INSS row starts after 1 June 2024 and is left out, leaving 2023 and 2024.
  ASSERT_EQ(2, inss.size());
  EXPECT_EQ(7786.02, inss[1].VrMaximo.Reais());
  EXPECT_EQ(11, inss[1].AliquotaSimplificado);
  ASSERT_EQ(1, f.LinhasSESTSENAT(QDate(2024, 6, 1)).size());
  EXPECT_EQ(1.5, f.LinhasSESTSENAT(QDate(2024, 6, 1)).first().AliquotaSest);
  // The only SEST/SENAT row starts in 2020, so nothing applies in December 2019.
  EXPECT_TRUE(f.LinhasSESTSENAT(QDate(2019, 12, 1)).isEmpty());

  EXPECT_EQ("4-019", S(f.RubricaMapeamento("IRRF")));
  // A sigla with no mapping row gives an empty rubric.
  EXPECT_EQ("", S(f.RubricaMapeamento("CARGA_PJ")));
  const auto conta = f.Conta(1, 5);
  ASSERT_TRUE(conta.has_value());
  EXPECT_EQ("1-005", S(conta->Rubrica));
  // Account 1-005 has a null PERCENTUAL_INSS, which becomes an empty optional rather than 0.
  EXPECT_EQ(40, conta->PercentualIR.value());
  EXPECT_FALSE(conta->PercentualINSS.has_value());
  EXPECT_FALSE(f.Conta(9, 9).has_value());

  const auto p1 = f.Profissional(1), p2 = f.Profissional(2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(2, p1->QtDependentes);
  EXPECT_EQ("123", S(p1->InscricaoMunicipal));
  EXPECT_EQ(2.5, p1->AliquotaISS.value());
  // Professional 2 has no PARAMETROS row and no QT_DEPENDENTES, so dependants read as 0 and the
  // ISS rate stays empty.
  EXPECT_EQ(0, p2->QtDependentes);
  EXPECT_FALSE(p2->AliquotaISS.has_value());
  EXPECT_FALSE(f.Profissional(3).has_value());

  // March 2024 sums entries 1 and 2 of rubric 1-001: 1234.56 + 100 = 1334.56, which is 133456
  // cents. The April entry of 999 is left out.
  EXPECT_EQ(133456, f.SomaTransacoesRubrica(1, 2024, 3, "1-001").Centavos());
  EXPECT_EQ(0, f.SomaTransacoesRubrica(2, 2024, 3, "1-001").Centavos());
  const QList<TSomaConta> somas = f.SomasPorConta(1, 1, 2024, 3);
  // With 1 as the second argument, March 2024 splits into two accounts: 1-001 with 133456 cents
  // and 1-005 with its single 500 entry, 50000 cents.
  ASSERT_EQ(2, somas.size());
  EXPECT_EQ("1-001", S(somas[0].Rubrica));
  EXPECT_EQ(133456, somas[0].Valor.Centavos());
  EXPECT_EQ(50000, somas[1].Valor.Centavos());
  EXPECT_FALSE(somas[1].PercentualINSS.has_value());
  // With 2 as the second argument, no entry matches.
  EXPECT_TRUE(f.SomasPorConta(1, 2, 2024, 3).isEmpty());

  // The holiday row is stored under year 4000, and the lookup matches that year only, so the same
  // day in 2024 is not found.
  EXPECT_TRUE(f.ExisteFeriado(0, QDate(4000, 4, 21)));
  EXPECT_FALSE(f.ExisteFeriado(0, QDate(2024, 4, 21)));
}

}  // namespace
