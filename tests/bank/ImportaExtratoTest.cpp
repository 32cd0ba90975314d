// Bank statements on a real database: OFX files of both versions and CSV
// files of three layouts read to the same lines, bad files refused naming
// their line, the proposal of every line (person by CPF/CNPJ, by name, by
// rule, by an earlier confirmation; account; state), the posting of the
// ticked lines with their cash figures, duplicates on a second import, a
// failure at each write leaving the book as it was, and the rules' order,
// learning and editing.
#include "bank/ImportaExtrato.h"
#include "bank/LeituraExtrato.h"
#include "cashbook/LivroCaixa.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// kProf is the professional inserted in SetUpTestSuite; the other ids are the PESSOA rows inserted
// there.
constexpr int kProf = 1;
constexpr int kMaria = 10, kClinica = 11, kPapelaria = 12, kJoana = 13, kJoao = 14;

QString Dados(const char* ANome) { return QStringLiteral(QUINTAREL_TESTES "/bank/dados/") + QLatin1String(ANome); }
// The optional is dereferenced without a check, so R is only for literals that are known to parse,
// in the comma-decimal form with point thousands such as "1.200,00".
Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

TLayoutCsv LayoutA() { return {}; }
// Layout B is comma-separated with a decimal point, ISO dates, two header lines and no UTF-8; it
// reads credit and debit from columns 3 and 4, with ColunaValor set to 0.
TLayoutCsv LayoutB() {
  TLayoutCsv l;
  l.Separador = QLatin1Char(',');
  l.VirgulaDecimal = false;
  l.DataIso = true;
  l.LinhasCabecalho = 2;
  l.Utf8 = false;
  l.ColunaData = 1;
  l.ColunaDescricao = 2;
  l.ColunaValor = 0;
  l.ColunaCredito = 3;
  l.ColunaDebito = 4;
  return l;
}
// Layout C has no header line and is not UTF-8; its column 1 is read into Documento, which is
// checked below as "901" on the second line.
TLayoutCsv LayoutC() {
  TLayoutCsv l;
  l.LinhasCabecalho = 0;
  l.Utf8 = false;
  l.ColunaDocumento = 1;
  l.ColunaData = 2;
  l.ColunaValor = 3;
  l.ColunaDescricao = 4;
  return l;
}

struct Fonte {
  const char* Arquivo;
  std::optional<TLayoutCsv> Layout;  // nullopt: OFX
};
// Five files, two OFX versions and three CSV layouts, each expected to hold exactly the kLinhas
// statement.
const Fonte kFontes[] = {{"extrato_v1.ofx", {}}, {"extrato_v2.ofx", {}}, {"extrato_a.csv", LayoutA()},
                         {"extrato_b.csv", LayoutB()}, {"extrato_c.csv", LayoutC()}};

TExtrato Le(const Fonte& F) { return F.Layout ? LeExtratoCsv(Dados(F.Arquivo), *F.Layout) : LeExtratoOfx(Dados(F.Arquivo)); }

// The statement every file holds.
struct LinhaEsperada {
  QDate Data;
  const char* Valor;
  const char* Descricao;
};
// The indices are used by later tests: 2 is the card purchase, 3 the fee, 5 the transfer between
// own accounts.
const LinhaEsperada kLinhas[] = {
    {QDate(2025, 3, 3), "350,00", "PIX RECEBIDO MARIA SOUZA 529.982.247-25"},
    {QDate(2025, 3, 5), "1.200,00", "PIX RECEBIDO CLINICA BOA SAUDE LTDA 11.222.333/0001-81"},
    {QDate(2025, 3, 7), "-89,90", "COMPRA CARTAO PAPELARIA CENTRAL"},
    {QDate(2025, 3, 10), "-25,50", "TARIFA PACOTE SERVICOS"},
    {QDate(2025, 3, 12), "500,00", "TED RECEBIDA JOANA PRADO"},
    {QDate(2025, 3, 15), "-1.000,00", "TRANSF ENTRE CONTAS 111.444.777-35"},
    {QDate(2025, 3, 20), "150,00", "PIX RECEBIDO JOÃO DA SILVA"},
};

TEST(LeituraExtrato, CadaFormatoLeAsMesmasLinhas) {
  for (const Fonte& f : kFontes) {
    SCOPED_TRACE(f.Arquivo);
    const TExtrato e = Le(f);
    ASSERT_EQ(std::size(kLinhas), size_t(e.Linhas.size()));
    QSet<QString> identidades;
    for (int i = 0; i < e.Linhas.size(); ++i) {
      EXPECT_EQ(kLinhas[i].Data, e.Linhas[i].Data) << i;
      EXPECT_EQ(R(kLinhas[i].Valor), e.Linhas[i].Valor) << i;
      EXPECT_EQ(QString::fromUtf8(kLinhas[i].Descricao), e.Linhas[i].Descricao) << i;
      identidades.insert(e.Linhas[i].Identidade);
    }
    // Identities must be unique within a file: the set loses nothing, so its size equals the line
    // count.
    EXPECT_EQ(e.Linhas.size(), identidades.size());
    // The same file read again gives the same identities.
    const TExtrato outra = Le(f);
    for (int i = 0; i < e.Linhas.size(); ++i) EXPECT_EQ(e.Linhas[i].Identidade, outra.Linhas[i].Identidade);
    // Only OFX carries the identity, bank and account fixed here; for the CSV files only
    // uniqueness and repeatability are checked.
    if (!f.Layout) {
      EXPECT_EQ(QStringLiteral("202503030001"), e.Linhas[0].Identidade);
      EXPECT_EQ(QStringLiteral("0341"), e.Banco);
      EXPECT_EQ(QStringLiteral("12345-6"), e.Conta);
    }
  }
  EXPECT_EQ(QStringLiteral("901"), LeExtratoCsv(Dados("extrato_c.csv"), LayoutC()).Linhas[1].Documento);
}

TEST(LeituraExtrato, LayoutLembradoComoTexto) {
  // Texto and DeTexto must round-trip each layout; a malformed text such as "sep=pv" yields an
  // empty result.
  for (const TLayoutCsv& l : {LayoutA(), LayoutB(), LayoutC()}) EXPECT_EQ(l, TLayoutCsv::DeTexto(l.Texto()));
  EXPECT_FALSE(TLayoutCsv::DeTexto(QStringLiteral("sep=pv")));
}

// With Milhares, a comma may group thousands in threes: "1,234.56" gives 123456 cents, but without
// Milhares it is refused. "12,34.00" (group of two), "1.234", "1.234,56" and "" are refused;
// "-0.5" gives -50.
TEST(LeituraExtrato, ValorNaConvencaoDoPonto) {
  const struct {
    const char* Texto;
    bool Milhares;
    std::optional<qint64> Centavos;
  } casos[] = {{"1234.56", false, 123456}, {"-0.5", false, -50},      {"1,234.56", true, 123456},
               {"1,234.56", false, {}},    {"1.234,56", true, {}},     {"12,34.00", true, {}},
               {"1.234", true, {}},        {"0.10", true, 10},         {"", true, {}}};
  for (const auto& c : casos) {
    const std::optional<Dinheiro> v = LeValorPonto(QString::fromLatin1(c.Texto), c.Milhares);
    // The cases must agree on whether a value was read; cents are compared only when both sides
    // have one.
    EXPECT_EQ(c.Centavos.has_value(), v.has_value()) << c.Texto;
    if (c.Centavos && v) EXPECT_EQ(*c.Centavos, v->Centavos()) << c.Texto;
  }
}

// ---- bad files ------------------------------------------------------------

QByteArray Bytes(const char* ANome) {
  QFile f(Dados(ANome));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Each case writes a damaged variant of a fixture into the temp dir and expects ErroExtrato whose
// message contains the given text, in most cases naming the line.
TEST(LeituraExtrato, ArquivosRuinsRecusadosComALinha) {
  QTemporaryDir dir;
  const QByteArray v1 = Bytes("extrato_v1.ofx"), v2 = Bytes("extrato_v2.ofx"), a = Bytes("extrato_a.csv");
  const struct {
    const char* Nome;
    std::function<void(QFile&)> Escreve;
    std::optional<TLayoutCsv> Layout;
    const char* Mensagem;
  } casos[] = {
      {"cortado.ofx", [&](QFile& f) { f.write(v1.left(v1.indexOf("TARIFA"))); }, {}, "sem o fechamento </OFX>"},
      {"cortado2.ofx", [&](QFile& f) { f.write(v2.left(v2.size() - 20)); }, {}, "Linha 31: o arquivo OFX termina"},
      {"utf8.ofx",
       [&](QFile& f) { f.write(QByteArray(v1).replace("JO\xC3" "O", "JO\xC3\x83O")); }, {},
       "Linha 87: o cabeçalho declara Windows-1252, mas o texto está em UTF-8"},
      {"charset.ofx", [&](QFile& f) { f.write(QByteArray(v1).replace("CHARSET:1252", "CHARSET:KOI8")); }, {},
       "Linha 6: o cabeçalho declara o conjunto de caracteres \"KOI8\""},
      {"latin.ofx", [&](QFile& f) { f.write(QByteArray(v2).replace("JOÃO", "JO\xC3O")); }, {},
       "a declaração XML indica UTF-8, mas o texto não está em UTF-8"},
      {"grande.ofx",
       [&](QFile& f) {
         f.write(v1);
         // resize pads the file up to 50 MB, and the message reports that size as "50,0 MB".
         f.resize(50 * 1024 * 1024);
       },
       {}, "O arquivo tem 50,0 MB"},
      {"colunas.csv", [&](QFile& f) { f.write(QByteArray(a).replace("12/03/2025;", "12/03/2025;;")); }, LayoutA(),
       "Linha 6: a linha tem 4 colunas, mas a linha 2 tem 3"},
      {"milhar.csv", [&](QFile& f) { f.write(QByteArray(a).replace("1.200,00", "1,200.00")); }, LayoutA(),
       "Linha 3: valor \"1,200.00\" fora do formato escolhido"},
      {"milharb.csv", [&](QFile& f) { f.write(Bytes("extrato_b.csv").replace("1,200.00", "1.200,00")); }, LayoutB(),
       "Linha 4: valor \"1.200,00\" fora do formato escolhido"},
      {"data.csv", [&](QFile& f) { f.write(QByteArray(a).replace("07/03/2025", "2025-03-07")); }, LayoutA(),
       "Linha 4: data \"2025-03-07\" inválida"},
      {"cod.csv", [&](QFile& f) { f.write(Bytes("extrato_c.csv")); }, LayoutC().Utf8 ? LayoutC() : [] {
         TLayoutCsv l = LayoutC();
         l.Utf8 = true;
         return l;
       }(), "Linha 7: o texto não está em UTF-8"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    QFile f(dir.filePath(QLatin1String(c.Nome)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    c.Escreve(f);
    f.close();
    try {
      if (c.Layout)
        LeExtratoCsv(f.fileName(), *c.Layout);
      else
        LeExtratoOfx(f.fileName());
      // Reaching this line means the damaged file was read without an error.
      ADD_FAILURE() << "aceito";
    } catch (const ErroExtrato& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.Mensagem))) << e.Mensagem().toStdString();
    }
  }
}

TEST(LeituraExtrato, SemBlocoDeIdentificacaoLeTodasAsLinhas) {
  // libofx complains of the missing sign-on block that some banks leave out,
  // yet every transaction is there.
  QTemporaryDir dir;
  QByteArray v1 = Bytes("extrato_v1.ofx");
  // Removes everything from <SIGNONMSGSRSV1> up to, but not including, <BANKMSGSRSV1>.
  v1.remove(v1.indexOf("<SIGNONMSGSRSV1>"), v1.indexOf("<BANKMSGSRSV1>") - v1.indexOf("<SIGNONMSGSRSV1>"));
  QFile f(dir.filePath(QStringLiteral("semsignon.ofx")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(v1);
  f.close();
  const TExtrato e = LeExtratoOfx(f.fileName());
  ASSERT_EQ(std::size(kLinhas), size_t(e.Linhas.size()));
  // The last line is still there, so reading did not stop early.
  EXPECT_EQ(R("150,00"), e.Linhas.last().Valor);
}

TEST(LeituraExtrato, DocumentosComDigitosVerificadores) {
  // Only numbers whose check digits hold are returned, stripped of punctuation: "529.982.247-26"
  // and "123" are dropped.
  EXPECT_EQ(QStringList({"52998224725", "11222333000181"}),
            DocumentosNoTexto(QStringLiteral("PIX 529.982.247-25 E 11222333000181 E 529.982.247-26 E 123")));
  // Example: "Pix recebido: João 12/03" becomes "PIX RECEBIDO JOAO", upper case with no accent,
  // colon or date.
  EXPECT_EQ(QStringLiteral("PIX RECEBIDO JOAO"), ChaveDescricao(QStringLiteral("Pix recebido: João 12/03")));
}

// ---- the book -----------------------------------------------------------------

class ImportaExtratoTest : public ::testing::Test {
 protected:
  // One model database serves every test in the suite: it must be at VersaoBancoPrograma, then
  // gets the professional and five persons, committed once.
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CPF) values (?, ?, ?)",
                       FbTipoTransacao::Atualizacao, {kProf, QStringLiteral("José da Silva"), QStringLiteral("11144477735")});
    const struct {
      int Id;
      const char* Tipo;
      const char* Nome;
      const char* Cpf;
      const char* Cnpj;
    } pessoas[] = {{kMaria, "Física", "Maria Souza", "52998224725", ""},
                   {kClinica, "Jurídica", "Clínica Boa Saúde Ltda", "", "11222333000181"},
                   {kPapelaria, "Jurídica", "Papelaria Central Ltda", "", ""},
                   {kJoana, "Física", "Joana Prado", "", ""},
                   {kJoao, "Física", "João da Silva", "12345678909", ""}};
    for (const auto& x : pessoas)
      dac.ComandoExecute("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF, CNPJ) values (?, ?, ?, ?, ?)",
                         FbTipoTransacao::Atualizacao,
                         {x.Id, QString::fromUtf8(x.Tipo), QString::fromUtf8(x.Nome), QString::fromLatin1(x.Cpf),
                          QString::fromLatin1(x.Cnpj)});
    dac.UpdateTransaction().Commit();
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  // Each test works on its own copy of the model in dir_, so postings and rules never reach
  // another test; SetUp also registers one bank account and keeps its id in conta.
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), dir_.filePath("LIVRO.FDB")));
    QFile::setPermissions(dir_.filePath("LIVRO.FDB"), QFile::ReadOwner | QFile::WriteOwner);
    FbParametrosConexao p;
    p.Database = dir_.filePath("LIVRO.FDB");
    dac = std::make_unique<TfDAC>(p);
    TContaBancaria c;
    c.IdProfissional = kProf;
    c.Nome = QStringLiteral("Conta Itaú");
    c.Banco = QStringLiteral("341");
    c.Numero = QStringLiteral("123456");
    conta = Importa().GravaContaBancaria(c);
  }

  TImportaExtrato Importa() { return TImportaExtrato(*dac); }

  // Returns the first column of the first row, or a null QVariant when the query yields no rows.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  // Runs the statement in its own update transaction and commits it right away, so later
  // transactions see the DDL.
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }
  // Every row of the four tables an import writes, as text in a fixed order; two equal results
  // mean the book did not change.
  QStringList Retrato() {
    QStringList linhas;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    for (const char* sql : {"select * from TRANSACAO order by NU_TRANSACAO", "select * from CAIXA order by ANO, MES",
                            "select * from LINHA_EXTRATO order by IDENTIDADE", "select * from PESSOA_EXTRATO order by 1"}) {
      FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(sql));
      while (rs.Next()) {
        QStringList c;
        for (const QVariant& v : rs.Linha()) c << v.toString();
        linhas << c.join(u'|');
      }
    }
    return linhas;
  }
  void IntegridadeLimpa() {
    const auto achados = VerificaIntegridade(*dac);
    // Only the first finding is printed, to keep the failure message short.
    EXPECT_TRUE(achados.empty()) << (achados.empty() ? "" : achados.front().Descricao.toStdString());
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  std::unique_ptr<TfDAC> dac;
  int conta = 0;
};
QTemporaryDir* ImportaExtratoTest::modelo_ = nullptr;

// Expected per line: 2 and 3 lack a person and stay Incompleta, 5 is Ignorada under these options,
// only Nova lines are ticked, and no warning appears since every date is in 2025.
TEST_F(ImportaExtratoTest, PropostaIgualParaTodosOsFormatos) {
  const struct {
    int Pessoa;
    TOrigemPessoa Origem;
    int Grupo, Conta;
    TSituacaoLinha Situacao;
  } esperado[] = {
      {kMaria, TOrigemPessoa::Documento, 1, 1, TSituacaoLinha::Nova},
      {kClinica, TOrigemPessoa::Documento, 2, 1, TSituacaoLinha::Nova},
      {0, TOrigemPessoa::Nenhuma, 0, 0, TSituacaoLinha::Incompleta},
      {0, TOrigemPessoa::Nenhuma, 0, 0, TSituacaoLinha::Incompleta},
      {kJoana, TOrigemPessoa::Nome, 1, 1, TSituacaoLinha::Nova},
      {0, TOrigemPessoa::Nenhuma, 0, 0, TSituacaoLinha::Ignorada},
      {kJoao, TOrigemPessoa::Nome, 1, 1, TSituacaoLinha::Nova},
  };
  for (const Fonte& f : kFontes) {
    SCOPED_TRACE(f.Arquivo);
    const QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(f), {false, 2025});
    ASSERT_EQ(std::size(esperado), size_t(p.size()));
    for (int i = 0; i < p.size(); ++i) {
      EXPECT_EQ(esperado[i].Pessoa, p[i].IdPessoa) << i;
      EXPECT_EQ(esperado[i].Origem, p[i].OrigemPessoa) << i;
      EXPECT_EQ(esperado[i].Grupo, p[i].IdGrupo) << i;
      EXPECT_EQ(esperado[i].Conta, p[i].IdConta) << i;
      EXPECT_EQ(esperado[i].Situacao, p[i].Situacao) << i;
      EXPECT_EQ(esperado[i].Situacao == TSituacaoLinha::Nova, p[i].Marcada) << i;
      EXPECT_TRUE(p[i].Avisos.isEmpty());
    }
  }
  // Transfers between own accounts may go to groups 5 and 6; lines of
  // another year are flagged.
  const QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(kFontes[0]), {true, 2024});
  EXPECT_EQ(6, p[5].IdGrupo);
  EXPECT_TRUE(p[5].Marcada);
  EXPECT_EQ(QStringList{QStringLiteral("Data fora do ano de trabalho (2024).")}, p[0].Avisos);
}

TEST_F(ImportaExtratoTest, ImportaLancaComFigurasESegundaVezNadaAcrescenta) {
  QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(kFontes[0]));
  // The user completes the card purchase.
  p[2].IdPessoa = kPapelaria;
  p[2].IdGrupo = 3;
  p[2].IdConta = 12;
  p[2].Historico = QStringLiteral("Material de escritório");
  p[2].Marcada = true;
  // Five posted: four Nova lines plus the completed purchase; two ignored: the fee and the
  // transfer. Month balance: 350 + 1200 - 89.90 + 500 + 150 = 2110.10, and the final balance is
  // the same because the new book has no earlier month.
  const TResultadoImportacaoExtrato r = Importa().Importa(kProf, conta, p);
  EXPECT_EQ(5, r.Lancadas);
  EXPECT_EQ(0, r.Duplicadas);
  EXPECT_EQ(2, r.Ignoradas);
  ASSERT_EQ(1, r.Meses.size());
  EXPECT_EQ(2025, r.Meses[0].Ano);
  EXPECT_EQ(3, r.Meses[0].Mes);
  EXPECT_EQ(R("2.110,10"), r.Meses[0].SaldoMes);
  EXPECT_EQ(R("2.110,10"), r.Meses[0].SaldoFinal);
  EXPECT_EQ(5, Valor("select count(*) from TRANSACAO").toInt());
  // Group 3 and account 12 give rubric "3-012"; the purchase is stored as 89.9 although the
  // statement shows -89,90.
  EXPECT_EQ(QStringLiteral("3-012|89.9|Material de escritório|12"),
            QStringLiteral("%1|%2|%3|%4")
                .arg(Valor("select RUBRICA from TRANSACAO where VALOR = 89.9").toString(),
                     Valor("select VALOR from TRANSACAO where VALOR = 89.9").toString(),
                     Valor("select HISTORICO from TRANSACAO where VALOR = 89.9").toString(),
                     Valor("select ID_PESSOA from TRANSACAO where VALOR = 89.9").toString()));
  IntegridadeLimpa();

  // The same statement again, in either version: every posted line is
  // already in the book and nothing is added.
  for (int i : {0, 1}) {
    const QList<TPropostaLinha> deNovo = Importa().Propoe(kProf, conta, Le(kFontes[i]));
    for (int k : {0, 1, 2, 4, 6}) {
      EXPECT_EQ(TSituacaoLinha::JaLancada, deNovo[k].Situacao) << k;
      EXPECT_TRUE(deNovo[k].MesmaIdentidade);
      EXPECT_FALSE(deNovo[k].Marcada);
    }
    // The fee: the papelaria was confirmed for its description, not the fee.
    EXPECT_EQ(TSituacaoLinha::Incompleta, deNovo[3].Situacao);
    // Every line marked JaLancada is counted as a duplicate, so nothing is posted.
    const TResultadoImportacaoExtrato r2 = Importa().Importa(kProf, conta, deNovo);
    EXPECT_EQ(0, r2.Lancadas);
    EXPECT_EQ(5, r2.Duplicadas);
  }
  EXPECT_EQ(5, Valor("select count(*) from TRANSACAO").toInt());

  // A CSV of the same period: the postings match by date, amount and person.
  const QList<TPropostaLinha> csv = Importa().Propoe(kProf, conta, Le(kFontes[2]));
  for (int k : {0, 1, 2, 4, 6}) {
    EXPECT_EQ(TSituacaoLinha::JaLancada, csv[k].Situacao) << k;
    EXPECT_FALSE(csv[k].MesmaIdentidade);
    EXPECT_GT(csv[k].NuTransacaoExistente, 0);
  }
  // The person confirmed for the papelaria's description is proposed.
  EXPECT_EQ(kPapelaria, csv[2].IdPessoa);
  EXPECT_EQ(TOrigemPessoa::Confirmada, csv[2].OrigemPessoa);
  IntegridadeLimpa();
}

TEST_F(ImportaExtratoTest, LancamentoExistenteEmDoisDiasEhDuplicado) {
  // Three postings made before the import: Maria two days before her line, Joana three days before
  // hers, and the clinic's amount on its day but with Maria as the person.
  TLivroCaixa(*dac).IncluiTransacao({kProf, QDate(2025, 3, 1), QStringLiteral("Consulta"), {}, R("350,00"), 1, 1, kMaria});
  TLivroCaixa(*dac).IncluiTransacao({kProf, QDate(2025, 3, 9), QStringLiteral("Consulta"), {}, R("500,00"), 1, 1, kJoana});
  TLivroCaixa(*dac).IncluiTransacao({kProf, QDate(2025, 3, 5), QStringLiteral("Outro"), {}, R("1.200,00"), 1, 1, kMaria});
  const QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(kFontes[0]));
  EXPECT_EQ(TSituacaoLinha::JaLancada, p[0].Situacao);  // 2 days before, same person
  EXPECT_EQ(QDate(2025, 3, 1), p[0].DataExistente);
  EXPECT_EQ(QStringLiteral("Consulta"), p[0].HistoricoExistente);
  EXPECT_EQ(TSituacaoLinha::Nova, p[1].Situacao);  // same day and amount, another person
  EXPECT_EQ(TSituacaoLinha::Nova, p[4].Situacao);  // 3 days away

  // The user insists on the duplicate: it is posted.
  QList<TPropostaLinha> insiste = p;
  for (TPropostaLinha& l : insiste) l.Marcada = false;
  insiste[0].Marcada = true;
  EXPECT_EQ(1, Importa().Importa(kProf, conta, insiste).Lancadas);
  EXPECT_EQ(4, Valor("select count(*) from TRANSACAO").toInt());
  IntegridadeLimpa();
}

TEST_F(ImportaExtratoTest, FalhaEmCadaEscritaDeixaOLivroComoEstava) {
  Ddl(QStringLiteral("create exception E_FALHA_TESTE 'falha injetada'"));
  const struct {
    const char* Tabela;
    const char* Eventos;
    int Escrita;
  } casos[] = {{"TRANSACAO", "insert", 1}, {"TRANSACAO", "insert", 3}, {"CAIXA", "insert or update", 1},
               {"CAIXA", "insert or update", 4}, {"LINHA_EXTRATO", "insert", 1}, {"LINHA_EXTRATO", "insert", 4},
               {"PESSOA_EXTRATO", "insert or update", 2}};
  const QStringList antes = Retrato();
  const QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(kFontes[0]));
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Tabela) + " " + std::to_string(c.Escrita));
    // The trigger counts the rows written to one table in the current transaction through a
    // context variable and raises E_FALHA_TESTE at write number %3, so each case fails at a chosen
    // point of the import.
    Ddl(QStringLiteral("create or alter trigger T_FALHA_TESTE for %1 active after %2 position 0 as "
                       "declare n integer; begin "
                       "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'N_FALHA') as integer), 0) + 1; "
                       "rdb$set_context('USER_TRANSACTION', 'N_FALHA', n); "
                       "if (n >= %3) then exception E_FALHA_TESTE; end")
            .arg(QLatin1String(c.Tabela), QLatin1String(c.Eventos))
            .arg(c.Escrita));
    try {
      Importa().Importa(kProf, conta, p);
      ADD_FAILURE() << "importou";
    } catch (const ErroExtrato& e) {
      // The error must name a statement line, and the snapshot check below shows that every
      // earlier write of the same import was undone.
      EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Linha "))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(antes, Retrato());
    Ddl(QStringLiteral("drop trigger T_FALHA_TESTE"));
  }
  // p is unchanged, so only its four Nova lines are ticked; the card purchase was never completed
  // here.
  EXPECT_EQ(4, Importa().Importa(kProf, conta, p).Lancadas);
  IntegridadeLimpa();
}

TEST_F(ImportaExtratoTest, PessoaExcluidaNoMeioNomeiaALinha) {
  const QList<TPropostaLinha> p = Importa().Propoe(kProf, conta, Le(kFontes[0]));
  // Joana is deleted after the proposal was built, so the import finds her missing only while
  // writing.
  dac->ComandoExecute("delete from PESSOA where ID_PESSOA = ?", FbTipoTransacao::Atualizacao, {kJoana});
  dac->UpdateTransaction().Commit();
  const QStringList antes = Retrato();
  try {
    Importa().Importa(kProf, conta, p);
    ADD_FAILURE();
  } catch (const ErroExtrato& e) {
    EXPECT_EQ(QStringLiteral("Linha 68: a pessoa \"Joana Prado\" não está mais cadastrada."), e.Mensagem());
  }
  EXPECT_EQ(antes, Retrato());
}

TEST_F(ImportaExtratoTest, ExtratoDeOutraContaAvisa) {
  const TContaBancaria c = Importa().ContasBancarias(kProf).value(0);
  // The file's bank "0341" and account "12345-6" are accepted for the account registered as 341 /
  // 123456 in SetUp.
  EXPECT_EQ(QString(), TImportaExtrato::AvisoOutraConta(c, Le(kFontes[0])));
  TExtrato outra = Le(kFontes[0]);
  outra.Conta = QStringLiteral("99999-0");
  EXPECT_TRUE(TImportaExtrato::AvisoOutraConta(c, outra).startsWith(QStringLiteral("O extrato é da conta 99999-0")));
}

TEST_F(ImportaExtratoTest, RegrasEmOrdemAprendidasEEditadas) {
  TImportaExtrato im = Importa();
  TRegraExtrato geral;
  // In the debit direction this text matches "COMPRA CARTAO PAPELARIA CENTRAL" despite the accent
  // and case, as the next checks show.
  geral.Texto = QStringLiteral("compra cartão");
  geral.Direcao = TRegraExtrato::Sentido::Debito;
  geral.IdPessoa = 2;
  geral.IdGrupo = 4;
  geral.IdConta = 1;
  const int idGeral = im.GravaRegra(geral);
  TRegraExtrato papelaria;
  papelaria.Texto = QStringLiteral("PAPELARIA");
  papelaria.IdPessoa = kPapelaria;
  papelaria.IdGrupo = 3;
  papelaria.IdConta = 12;
  papelaria.Historico = QStringLiteral("Material de escritório");
  const int idPapelaria = im.GravaRegra(papelaria);

  auto linha = [&](int AIndice) { return im.Propoe(kProf, conta, Le(kFontes[0]))[AIndice]; };
  // The first rule that fits wins.
  EXPECT_EQ(idGeral, linha(2).IdRegra);
  EXPECT_EQ(4, linha(2).IdGrupo);
  im.MoveRegra(idPapelaria, -1);
  TPropostaLinha l = linha(2);
  EXPECT_EQ(idPapelaria, l.IdRegra);
  EXPECT_EQ(kPapelaria, l.IdPessoa);
  EXPECT_EQ(TOrigemPessoa::Regra, l.OrigemPessoa);
  EXPECT_EQ(3, l.IdGrupo);
  EXPECT_EQ(12, l.IdConta);
  EXPECT_EQ(QStringLiteral("Material de escritório"), l.Historico);
  EXPECT_EQ(TSituacaoLinha::Nova, l.Situacao);

  // Editing: an amount range that leaves the line out.
  TRegraExtrato editada = im.Regras()[0];
  editada.Maximo = R("50,00");
  im.GravaRegra(editada);
  EXPECT_EQ(idGeral, linha(2).IdRegra);
  EXPECT_EQ(idPapelaria, im.Regras()[0].Id);

  // Learning with one click from the fee as the user completed it.
  TPropostaLinha tarifa = linha(3);
  EXPECT_EQ(TSituacaoLinha::Incompleta, tarifa.Situacao);
  tarifa.IdPessoa = 2;
  tarifa.IdGrupo = 4;
  tarifa.IdConta = 1;
  // The rule is learnt from the fee's description and its negative amount (debit) and added last;
  // the next proposal applies it and the line becomes Nova.
  const int aprendida = im.AprendeRegra(tarifa);
  const TRegraExtrato r = im.Regras().last();
  EXPECT_EQ(aprendida, r.Id);
  EXPECT_EQ(QStringLiteral("TARIFA PACOTE SERVICOS"), r.Texto);
  EXPECT_EQ(TRegraExtrato::Sentido::Debito, r.Direcao);
  const TPropostaLinha proxima = linha(3);
  EXPECT_EQ(aprendida, proxima.IdRegra);
  EXPECT_EQ(TSituacaoLinha::Nova, proxima.Situacao);

  im.ExcluiRegra(aprendida);
  // Once the rule is deleted, no rule fits the fee and IdRegra returns to 0.
  EXPECT_EQ(0, linha(3).IdRegra);

  // Refusals.
  TRegraExtrato errada = geral;
  // Id is reset to 0 so each attempt saves a new rule: geral with group 1 is refused, and so is a
  // text of only a space and a hyphen.
  errada.Id = 0;
  errada.IdGrupo = 1;
  EXPECT_THROW(im.GravaRegra(errada), ErroExtrato);
  errada = geral;
  errada.Id = 0;
  errada.Texto = QStringLiteral(" - ");
  EXPECT_THROW(im.GravaRegra(errada), ErroExtrato);
}

}  // namespace
