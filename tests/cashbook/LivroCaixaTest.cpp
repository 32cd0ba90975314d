// The cash book on a real database with the shipped chart of accounts:
// postings with their monthly cash figure, alteration and deletion against
// what is stored, the month's cash-book totals, the cash statement, failures
// in the middle of a command and two connections writing at once.
#include "cashbook/LivroTeste.h"
#include "cashbook/VerificaIntegridade.h"
#include "cashbook/Tributos.h"
#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "tax/ServicoTributario.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// A second professional with no dependents, used to show that posting numbers, balances and
// statements are kept apart per professional.
constexpr int kOutroProf = 2;
// Dependents stored on kProf; the cash-book test expects QtDependentes to equal this and
// DeducaoDependentes to equal the per-dependent value times it, here 2.
constexpr int kDependentes = 2;


// Each test gets a fresh copy of one prepared database file, opened through dac. The helpers read
// it in their own read transactions, so they see only what the book has committed.
class LivroCaixaTest : public ::testing::Test {
 protected:
  // One database made by the program's own version steps, copied for each
  // test.
  static void SetUpTestSuite() {
    // The environment is prepared from the test executable's folder before the first connection is
    // opened.
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    // Heap-allocated so the model file outlives each test and is removed only when
    // TearDownTestSuite deletes the directory.
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    // The suite stops here unless the fresh file reports exactly the program's database version,
    // so every test starts from the current schema.
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    // Only kProf gets QT_DEPENDENTES; kOutroProf is inserted without it, and the cash-book test
    // expects 0 dependents for it.
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, QT_DEPENDENTES) values (?, ?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva"), kDependentes});
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kOutroProf, QStringLiteral("Maria Luísa")});
    // Committed before the scope ends, so the professionals are in the file that SetUp copies.
    dac.UpdateTransaction().Commit();
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Each test copies the model, so postings made by one test never reach another.
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), Arquivo()));
    // Gives the owner read and write access to the copy, whatever permissions it took from the
    // model.
    QFile::setPermissions(Arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    dac = Abre();
  }

  // Always the same path inside the test's directory, so every connection from Abre opens this
  // same database.
  QString Arquivo() const { return dir_.filePath("LIVRO.FDB"); }
  // A new connection of its own, used as "another user" in the concurrency tests, with
  // transactions separate from dac's.
  std::unique_ptr<TfDAC> Abre() const {
    FbParametrosConexao p;
    p.Database = Arquivo();
    return std::make_unique<TfDAC>(p);
  }

  // Returns the first column of the first row, or an invalid QVariant when the query yields no
  // row; Figura relies on that to tell a missing month.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  // Writes straight to the tables and commits at once, bypassing the book, to change accounts or
  // rubrics behind its back.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }
  // For DDL such as creating tables, exceptions and triggers, which are run unprepared and
  // committed so later transactions see them.
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  // The month's cash figure; nullopt when the month has no row.
  std::optional<Dinheiro> Figura(int AProf, int AAno, int AMes) {
    // The stored SALDO is read as a double and turned back into Dinheiro through DeReais.
    const QVariant v =
        Valor("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?", {AProf, AAno, AMes});
    if (!v.isValid()) return std::nullopt;
    return Dinheiro::DeReais(v.toDouble());
  }

  // Posts through the book with document "DOC" and person 1 and returns the number the book gave
  // the posting.
  int Inclui(const QDate& AData, int AGrupo, int AConta, const char* AValor, int AProf = kProf,
             const QString& AHistorico = QStringLiteral("Histórico")) {
    return Livro().IncluiTransacao({AProf, AData, AHistorico, QStringLiteral("DOC"), R(AValor), AGrupo, AConta, 1});
  }

  // A new TLivroCaixa on dac for each call, so no book state is carried between commands.
  TLivroCaixa Livro() { return TLivroCaixa(*dac); }

  // Builds the view a user would hold of a posting from what is stored now; alteration and
  // deletion are checked against such a view.
  TTransacaoVista Vista(int ANumero, int AProf = kProf) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(
        t,
        "select DATA, RUBRICA, HISTORICO, DOCUMENTO, VALOR from TRANSACAO "
        "where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?",
        {AProf, ANumero});
    TTransacaoVista v;
    v.IdProfissional = AProf;
    v.NuTransacao = ANumero;
    // A missing row gives a view with only the key set; the stale-view test uses number 99 to get
    // one.
    if (!rs.Next()) return v;
    v.Data = rs.Valor(0).toDate();
    v.Rubrica = rs.Valor(1).toString();
    v.Historico = rs.Valor(2).toString();
    v.Documento = rs.Valor(3).toString();
    v.Valor = Dinheiro::DeReais(rs.Valor(4).toDouble());
    return v;
  }

  // Every row of the cash-book tables, to tell that a command changed nothing.
  QStringList Retrato() {
    // Pipe-joined rows of the four tables in key order, all read in one transaction, so two
    // snapshots compare equal only when nothing changed.
    QStringList linhas;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    for (const char* sql : {"select * from TRANSACAO order by ID_PROFISSIONAL, NU_TRANSACAO",
                            "select * from CAIXA order by ID_PROFISSIONAL, ANO, MES",
                            "select * from RPA order by ID_PROFISSIONAL, NU_RPA",
                            "select * from OBRIGACAO order by ID_PROFISSIONAL, NU_OBRIGACAO"}) {
      FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(sql));
      while (rs.Next()) {
        QStringList campos;
        for (const QVariant& v : rs.Linha()) campos << v.toString();
        linhas << campos.join('|');
      }
    }
    return linhas;
  }

  // The findings of the book's integrity check (each one reported).
  qint64 Divergencias() {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(dac->Attachment(), t);
    for (const TAchadoIntegridade& a : achados)
      ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
    return static_cast<qint64>(achados.size());
  }

  // An RPA or obligation of the professional with two postings in two
  // months, posted as their windows do: in one unit with the figures.
  void LancaDocumento(const char* ATabela, int ANumero) {
    // Picks both the table the document row goes into and the link its postings carry.
    const bool rpa = QLatin1String(ATabela) == QLatin1String("RPA");
    // A service of 1.000,00 with 110,00 of income tax withheld.
    if (rpa)
      Executa("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, VR_SERVICO, VR_IRRF, ID_PESSOA) "
              "values (?, ?, ?, 2025, 3, 1000, 110, 1)",
              {kProf, ANumero, QDate(2025, 3, 31)});
    else
      Executa("insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, VALOR, DT_PAGAMENTO, VR_EFETIVO, "
              "SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values (?, ?, 2025, 3, 890, ?, 890, 'R', 1, 1, 1)",
              {kProf, ANumero, QDate(2025, 3, 31)});
    // Both postings and both figure moves run in one update unit and become visible together at
    // Confirma.
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    const TVinculoLancamento documento =
        rpa ? TVinculoLancamento::RPA(ANumero) : TVinculoLancamento::Obrigacao(ANumero);
    TLivroCaixa livro = Livro();
    // A credit of 1.000,00 in March under 1-001 and, at 749, a debit of 110,00 in April under
    // 4-019: March's figure rises by 1.000,00 and April's falls by 110,00.
    livro.LancaTransacao(u, {kProf, QDate(2025, 3, 31), "Serviço", "", R("1.000,00"), 1, 1, 1}, documento);
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 3, "1-001", R("1.000,00"), false);
    livro.LancaTransacao(u, {kProf, QDate(2025, 4, 2), "Retenção", "", R("110,00"), 4, 19, 1}, documento);
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 4, "4-019", R("110,00"), false);
    u.Confirma();
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  std::unique_ptr<TfDAC> dac;
};
QTemporaryDir* LivroCaixaTest::modelo_ = nullptr;

// Each step is its own committed unit on February 2025. Traced: 100,00 credit gives 100,00; a
// 100,00 debit brings it to 0,00 and the row goes; "4.002" makes -30,00; reversing 30,00 on 4-001
// gets back to zero; 0,10 and 0,20 on 5 and 2 add to 0,30; reversing 0,30 on 1-001 zeroes it
// again.
TEST_F(LivroCaixaTest, CashFigureMovesInCentsAndItsRowGoesAtZero) {
  struct Passo {
    const char* Rubrica;
    const char* Valor;
    bool Reversao;
    std::optional<const char*> Figura;  // nullopt: the month has no row
  };
  const Passo passos[] = {
      {"1-001", "100,00", false, "100,00"},  // a credit in an empty month creates its row
      {"3-001", "100,00", false, std::nullopt},  // a debit of the same amount deletes it
      {"4.002", "30,00", false, "-30,00"},   // only the first character counts: a debit
      {"4-001", "30,00", true, std::nullopt},  // reversing a debit adds
      {"5-001", "0,10", false, "0,10"},
      {"2-001", "0,20", false, "0,30"},
      {"1-001", "0,30", true, std::nullopt},  // reversing a credit subtracts; zero to the cent
      {"6-001", "0,00", false, std::nullopt},  // nothing to move
  };
  for (const Passo& p : passos) {
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    Livro().AtualizaSaldoCaixa(u, kProf, 2025, 2, p.Rubrica, R(p.Valor), p.Reversao);
    u.Confirma();
    const std::optional<Dinheiro> f = Figura(kProf, 2025, 2);
    SCOPED_TRACE(std::string(p.Rubrica) + " " + p.Valor);
    ASSERT_EQ(p.Figura.has_value(), f.has_value());
    if (f) EXPECT_EQ(R(*p.Figura), *f);
  }
  // A row created for February 2024 is expected to be dated the 29th, the last day of that
  // leap-year month.
  EXPECT_EQ(QDate(2024, 2, 29), [&] {
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    Livro().AtualizaSaldoCaixa(u, kProf, 2024, 2, "1-001", R("1,00"), false);
    u.Confirma();
    return Valor("select DATA from CAIXA where ID_PROFISSIONAL = ? and ANO = 2024 and MES = 2", {kProf}).toDate();
  }());
}

TEST_F(LivroCaixaTest, SavingPostsNumbersCopiesAndTheFigureTogether) {
  // Numbering traced: kProf gets 1, kOutroProf its own 1, then kProf 2 and 3; once 2 is deleted
  // the next is 4, so the gap is not reused.
  EXPECT_EQ(1, Inclui(QDate(2025, 1, 5), 1, 1, "1.000,00"));
  EXPECT_EQ(1, Inclui(QDate(2025, 1, 5), 1, 1, "10,00", kOutroProf));  // numbers are per professional
  EXPECT_EQ(2, Inclui(QDate(2025, 1, 6), 3, 1, "250,50"));
  EXPECT_EQ(3, Inclui(QDate(2025, 2, 1), 1, 1, "5,00"));
  Livro().ExcluiTransacao(Vista(2));
  EXPECT_EQ(4, Inclui(QDate(2025, 2, 1), 1, 1, "5,00"));  // the highest plus one

  // Freight from an individual: the bases at the account's percentages.
  Executa("update CONTA set PERCENTUAL_IR = 40, PERCENTUAL_INSS = 20 where ID_GRUPO = 1 and ID_CONTA = 5");
  // At 40% and 20%, a freight of 1.000,00 gets bases of 400,00 for IRRF and 200,00 each for INSS
  // and SS, which are checked below.
  const int frete = Inclui(QDate(2025, 1, 7), 1, 5, "1.000,00");
  const QVariantList linha = dac->ComandoSelectLista(
      "select ANO, MES, RUBRICA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, NU_RPA, "
      "NU_OBRIGACAO from TRANSACAO where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?",
      FbTipoTransacao::Leitura, {kProf, frete});
  ASSERT_EQ(10, linha.size());
  EXPECT_EQ(2025, linha[0].toInt());
  EXPECT_EQ(1, linha[1].toInt());
  EXPECT_EQ("1-005", linha[2].toString());
  // LIVRO_CAIXA and LIMITE are copied from the account into the posting; the alteration test shows
  // a later change of the account leaves them as stored.
  EXPECT_EQ("3", linha[3].toString());
  EXPECT_EQ("N", linha[4].toString());
  EXPECT_DOUBLE_EQ(400.0, linha[5].toDouble());
  EXPECT_DOUBLE_EQ(200.0, linha[6].toDouble());
  EXPECT_DOUBLE_EQ(200.0, linha[7].toDouble());
  // A posting made through IncluiTransacao is linked to no RPA and no obligation.
  EXPECT_TRUE(linha[8].isNull());
  EXPECT_TRUE(linha[9].isNull());

  EXPECT_EQ(R("2.000,00"), Figura(kProf, 2025, 1));  // 1.000,00 + 1.000,00 (the debit went with its row)
  EXPECT_EQ(R("10,00"), Figura(kProf, 2025, 2));
  EXPECT_EQ(0, Divergencias());
}

// Amounts that do not read as money never reach the book: the posting
// window refuses them (see the window's tests).
TEST_F(LivroCaixaTest, RefusedPostingsWriteNothing) {
  Inclui(QDate(2025, 1, 5), 1, 1, "100,00");
  // Every refused case below must leave the tables identical to this snapshot.
  const QStringList antes = Retrato();
  struct Caso {
    const char* Valor;
    int Grupo, Conta;
    QDate Data;
    const char* Mensagem;
  };
  const Caso casos[] = {
      {"0,00", 1, 1, QDate(2025, 1, 5), "maior que zero"},
      {"-5,00", 1, 1, QDate(2025, 1, 5), "maior que zero"},
      {"10,00", 1, 99, QDate(2025, 1, 5), "Conta \"99\" não registrada!"},
      {"10,00", 9, 1, QDate(2025, 1, 5), "não registrada"},
      {"10,00", 1, 1, QDate(), "data"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Valor);
    try {
      Inclui(c.Data, c.Grupo, c.Conta, c.Valor);
      ADD_FAILURE() << "accepted";
    } catch (const ErroLivroCaixa& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.Mensagem))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(antes, Retrato());
  }
  // A posting the database refuses (an unknown professional) leaves the
  // figure as it was too.
  EXPECT_THROW(Inclui(QDate(2025, 1, 5), 1, 1, "10,00", 77), FbError);
  EXPECT_EQ(antes, Retrato());
}

TEST_F(LivroCaixaTest, AlterationReversesWhatIsStoredAndKeepsThePostingsCopies) {
  Executa("update CONTA set PERCENTUAL_IR = 40, PERCENTUAL_INSS = 20 where ID_GRUPO = 1 and ID_CONTA = 5");
  // Freight of 100,00 and a debit of 30,00 in May leave 70,00.
  const int n = Inclui(QDate(2025, 5, 10), 1, 5, "100,00");
  Inclui(QDate(2025, 5, 11), 3, 1, "30,00");
  ASSERT_EQ(R("70,00"), Figura(kProf, 2025, 5));
  // The freight share of the account changes after the posting.
  Executa("update CONTA set PERCENTUAL_IR = 10, PERCENTUAL_INSS = 10, LIVRO_CAIXA = '1', LIMITE = 'S' "
          "where ID_GRUPO = 1 and ID_CONTA = 5");

  struct Caso {
    const char* Historico;
    const char* Valor;
    const char* Figura;
    double BaseIR, BaseINSS;
  };
  const Caso casos[] = {
      {"Frete alterado", "100,00", "70,00", 40.0, 20.0},  // only the history: the bases stay
      {"Frete alterado", "150,00", "120,00", 60.0, 30.0},  // 50,00 more, at the posting's shares
      {"Frete", "33,33", "3,33", 13.33, 6.67},
      {"Frete", "0,01", "-29,99", 0.0, 0.0},  // 0,004 rounds to 0,00
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Valor);
    // The view is reread before each alteration so it matches the stored row; a view that no
    // longer matches would be refused.
    Livro().AlteraTransacao(Vista(n), c.Historico, "D2", R(c.Valor), 0, false);
    EXPECT_EQ(R(c.Figura), Figura(kProf, 2025, 5));
    const QVariantList l = dac->ComandoSelectLista(
        "select HISTORICO, DOCUMENTO, VALOR, RUBRICA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS "
        "from TRANSACAO where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?",
        FbTipoTransacao::Leitura, {kProf, n});
    EXPECT_EQ(QString::fromUtf8(c.Historico), l[0].toString());
    EXPECT_EQ("D2", l[1].toString());
    EXPECT_EQ(R(c.Valor), Dinheiro::DeReais(l[2].toDouble()));
    // The rubric, LIVRO_CAIXA and LIMITE stay those of the posting even though the account now
    // says '1' and 'S'.
    EXPECT_EQ("1-005", l[3].toString());
    EXPECT_EQ("3", l[4].toString());
    EXPECT_EQ("N", l[5].toString());
    EXPECT_EQ(Dinheiro::DeReais(c.BaseIR), Dinheiro::DeReais(l[6].toDouble()));
    EXPECT_EQ(Dinheiro::DeReais(c.BaseINSS), Dinheiro::DeReais(l[7].toDouble()));
    // The SS base is expected to equal the INSS base after every alteration.
    EXPECT_EQ(Dinheiro::DeReais(c.BaseINSS), Dinheiro::DeReais(l[8].toDouble()));
  }
  EXPECT_EQ(0, Divergencias());
}

TEST_F(LivroCaixaTest, ChangesOfAPostingTheUserNoLongerSeesAreRefused) {
  const int n = Inclui(QDate(2025, 6, 1), 1, 1, "100,00");
  // The view every case starts from, taken right after the posting was saved.
  const TTransacaoVista visto = Vista(n);
  struct Caso {
    const char* Nome;
    TTransacaoVista Vista;
  };
  // Returns a copy of visto with one change, so each case differs from what is stored in exactly
  // one way.
  auto com = [&](auto AMuda) {
    TTransacaoVista v = visto;
    AMuda(v);
    return v;
  };
  const Caso casos[] = {
      {"amount", com([](TTransacaoVista& v) { v.Valor = R("90,00"); })},
      {"history", com([](TTransacaoVista& v) { v.Historico = "Outro"; })},
      {"date", com([](TTransacaoVista& v) { v.Data = v.Data.addDays(1); })},
      {"missing row", com([](TTransacaoVista& v) { v.NuTransacao = 99; })},
  };
  const QStringList antes = Retrato();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Alteration and deletion must both be refused for each stale or missing view, and the
    // snapshot below shows neither wrote anything.
    EXPECT_THROW(Livro().AlteraTransacao(c.Vista, "X", "Y", R("500,00"), 0, false), ErroLivroCaixa);
    EXPECT_THROW(Livro().ExcluiTransacao(c.Vista), ErroLivroCaixa);
    EXPECT_EQ(antes, Retrato());
  }
  // Even with an up-to-date view, a new amount of zero or below is refused.
  for (const char* valor : {"0,00", "-1,00"}) {
    EXPECT_THROW(Livro().AlteraTransacao(visto, "X", "Y", R(valor), 0, false), ErroLivroCaixa) << valor;
    EXPECT_EQ(antes, Retrato());
  }
  // Postings of an RPA or an obligation are altered through their own windows.
  LancaDocumento("RPA", 1);
  LancaDocumento("OBRIGACAO", 1);
  const QStringList comDocumentos = Retrato();
  for (const char* coluna : {"NU_RPA", "NU_OBRIGACAO"}) {
    // min picks the first posting of the document, the March credit.
    const int numero = Valor(QStringLiteral("select min(NU_TRANSACAO) from TRANSACAO where %1 = 1").arg(coluna))
                           .toInt();
    try {
      Livro().AlteraTransacao(Vista(numero), "X", "Y", R("5,00"), 0, false);
      ADD_FAILURE() << coluna;
    } catch (const ErroLivroCaixa& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8("Transação oriunda de "))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(comDocumentos, Retrato());
  }
  EXPECT_EQ(0, Divergencias());
}

TEST_F(LivroCaixaTest, DeletingAPostingOfADocumentRemovesTheDocumentAndRestoresTheFigures) {
  for (const char* tabela : {"RPA", "OBRIGACAO"}) {
    SCOPED_TRACE(tabela);
    // The tables are empty at the start of each pass, since the previous pass deleted every
    // posting.
    const int avulsa = Inclui(QDate(2025, 3, 15), 1, 1, "40,00");
    LancaDocumento(tabela, 7);
    // 40,00 of the loose posting plus the document's 1.000,00 credit; April holds only the 110,00
    // debit.
    EXPECT_EQ(R("1.040,00"), Figura(kProf, 2025, 3));
    EXPECT_EQ(R("-110,00"), Figura(kProf, 2025, 4));
    const QString coluna = QLatin1String(tabela) == QLatin1String("RPA") ? "NU_RPA" : "NU_OBRIGACAO";
    // max picks the April withholding; deleting it is expected to remove every posting of the
    // document and its row, and reverse both months.
    const int retencao =
        Valor(QStringLiteral("select max(NU_TRANSACAO) from TRANSACAO where %1 = 7").arg(coluna)).toInt();

    Livro().ExcluiTransacao(Vista(retencao));
    EXPECT_EQ(0, Valor(QStringLiteral("select count(*) from TRANSACAO where %1 = 7").arg(coluna)).toInt());
    EXPECT_EQ(0, Valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt());
    EXPECT_EQ(R("40,00"), Figura(kProf, 2025, 3));
    EXPECT_EQ(std::nullopt, Figura(kProf, 2025, 4));
    EXPECT_EQ(0, Divergencias());

    Livro().ExcluiTransacao(Vista(avulsa));
    EXPECT_EQ(std::nullopt, Figura(kProf, 2025, 3));
    EXPECT_EQ(0, Valor("select count(*) from TRANSACAO").toInt());
  }
}

// RecuperaSaldoCaixa sums every month strictly before the one asked. Traced: March 2022 gives
// 0,00; April 2022 gives 1.000,00; 2024 starts at 800,00 after the 200,00 debit; January 2025 adds
// 50,25 to reach 850,25; February adds 999,00 to reach 1.849,25; 2030 takes off the 10,00 debit to
// reach 1.839,25.
TEST_F(LivroCaixaTest, BalanceBroughtInSumsEveryEarlierMonth) {
  struct Lancamento {
    QDate Data;
    int Grupo, Conta;
    const char* Valor;
  };
  const Lancamento lancamentos[] = {
      {QDate(2022, 3, 1), 1, 1, "1.000,00"},  {QDate(2023, 12, 31), 3, 1, "200,00"},
      {QDate(2024, 12, 31), 2, 1, "50,25"},   {QDate(2025, 1, 1), 1, 1, "999,00"},
      {QDate(2025, 3, 1), 4, 2, "10,00"},
  };
  for (const Lancamento& l : lancamentos) Inclui(l.Data, l.Grupo, l.Conta, l.Valor);
  // kOutroProf's 5.000,00 is never counted in kProf's balances.
  Inclui(QDate(2020, 1, 1), 1, 1, "5.000,00", kOutroProf);
  struct Caso {
    int Ano, Mes;
    const char* Saldo;
  };
  const Caso casos[] = {{2022, 3, "0,00"},   {2022, 4, "1.000,00"}, {2024, 1, "800,00"},
                        {2025, 1, "850,25"}, {2025, 2, "1.849,25"}, {2030, 1, "1.839,25"}};
  for (const Caso& c : casos)
    EXPECT_EQ(R(c.Saldo), Livro().RecuperaSaldoCaixa(kProf, c.Ano, c.Mes)) << c.Ano << "/" << c.Mes;
  // Professional 0 has no postings and gets a zero amount.
  EXPECT_EQ(Dinheiro(), Livro().RecuperaSaldoCaixa(0, 2025, 1));
}

TEST_F(LivroCaixaTest, CashBookOfAMonthSumsTheBasesStoredWithEachPosting) {
  // Only account 1-5 gets 40%, so the freight of 1.000,00 in May counts 400,00 as other income
  // from individuals.
  Executa("update CONTA set PERCENTUAL_IR = 40 where ID_GRUPO = 1 and ID_CONTA = 5");
  struct Lancamento {
    int Grupo, Conta;
    const char* Valor;
  };
  struct Caso {
    const char* Nome;
    int Mes;
    std::vector<Lancamento> Lancamentos;
    // Member pointers let each case name just the totals it expects.
    std::vector<std::pair<Dinheiro TRegLivroCaixa::*, const char*>> Esperado;  // every other total is 0
  };
  using L = TRegLivroCaixa;
  const std::vector<Caso> casos = {
      {"excess over the limit", 3, {{1, 1, "3.000,00"}, {3, 1, "2.000,00"}, {3, 10, "1.500,00"}},
       {{&L::RendimentosPF, "3.000,00"}, {&L::LimiteMensal, "3.000,00"}, {&L::DespesasDedutiveis, "3.500,00"},
        {&L::Excesso, "500,00"}}},
      {"no excess in December", 12, {{1, 1, "3.000,00"}, {3, 1, "3.500,00"}},
       {{&L::RendimentosPF, "3.000,00"}, {&L::LimiteMensal, "3.000,00"}, {&L::DespesasDedutiveis, "3.500,00"}}},
      {"work income from a company", 4, {{2, 1, "1.000,00"}, {2, 4, "300,00"}, {2, 5, "100,00"}},
       {{&L::RendimentosPJ, "1.000,00"}, {&L::LimiteMensal, "1.000,00"}, {&L::RendimentosAlugueisPJ, "300,00"},
        {&L::RendimentosOutrosPJ, "10,00"}}},
      {"freight from an individual", 5, {{1, 5, "1.000,00"}, {1, 2, "10,00"}, {1, 4, "20,00"}},
       {{&L::RendimentosOutrosPF, "400,00"}, {&L::RendimentosExteriorPF, "10,00"}, {&L::LimiteMensal, "10,00"},
        {&L::RendimentosAlugueisPF, "20,00"}}},
      {"deductions", 6, {{3, 15, "500,00"}, {3, 16, "700,00"}, {3, 10, "80,00"}, {4, 7, "90,00"}},
       {{&L::DeducaoPrevidencia, "500,00"}, {&L::DeducaoPensao, "700,00"}, {&L::DespesasDedutiveis, "80,00"},
        {&L::DespesasNaoDedutiveis, "90,00"}, {&L::Excesso, "80,00"}}},
      {"movements count nowhere", 7, {{5, 1, "900,00"}, {6, 1, "800,00"}}, {}},
  };
  // The per-dependent value is read once for January 2025, and every month below is expected to
  // deduct that value times kDependentes.
  const std::optional<Dinheiro> porDependente = Tributos(*dac).RecuperaValorDependente(2025, 1);
  ASSERT_TRUE(porDependente.has_value());
  // Every posting is dated the 10th of its case's month, so each case's month holds only its own
  // postings.
  for (const Caso& c : casos)
    for (const Lancamento& l : c.Lancamentos) Inclui(QDate(2025, c.Mes, 10), l.Grupo, l.Conta, l.Valor);
  // A later change of the accounts, even of a code, rewrites no past month.
  Executa("update CONTA set PERCENTUAL_IR = 10, LIVRO_CAIXA = '4', LIMITE = 'N' where ID_GRUPO in (1, 2, 3)");
  Executa("update TRANSACAO set RUBRICA = '3-999' where ID_GRUPO = 3 and ID_CONTA = 1");

  // All fourteen totals are checked in every case, so any total a case does not name must come out
  // zero.
  const std::vector<Dinheiro L::*> campos = {
      &L::RendimentosPF,       &L::RendimentosExteriorPF, &L::RendimentosOutrosPF,  &L::RendimentosAlugueisPF,
      &L::RendimentosPJ,       &L::RendimentosExteriorPJ, &L::RendimentosOutrosPJ,  &L::RendimentosAlugueisPJ,
      &L::DespesasDedutiveis,  &L::DespesasNaoDedutiveis, &L::DeducaoPrevidencia,   &L::DeducaoPensao,
      &L::Excesso,             &L::LimiteMensal};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TRegLivroCaixa r = Livro().ApuraLivroCaixa(kProf, 2025, c.Mes);
    for (std::size_t i = 0; i < campos.size(); ++i) {
      Dinheiro esperado;
      // A total named in the case takes its expected value; any other keeps the
      // default-constructed zero.
      for (const auto& [campo, valor] : c.Esperado)
        if (campo == campos[i]) esperado = R(valor);
      EXPECT_EQ(esperado, r.*campos[i]) << "field " << i << ": " << (r.*campos[i]).Formata().toStdString();
    }
    EXPECT_EQ(kDependentes, r.QtDependentes);
    EXPECT_EQ(*porDependente * kDependentes, r.DeducaoDependentes);
  }
  // kOutroProf has no dependents and no postings in March 2025, so its totals and deduction are
  // zero.
  const TRegLivroCaixa vazio = Livro().ApuraLivroCaixa(kOutroProf, 2025, 3);
  EXPECT_EQ(0, vazio.QtDependentes);
  EXPECT_EQ(Dinheiro(), vazio.DeducaoDependentes);
  EXPECT_EQ(Dinheiro(), vazio.RendimentosPF);
}

TEST_F(LivroCaixaTest, MonthsIncomeForTheTaxesCountsThePostingsOwnBases) {
  Executa("update CONTA set PERCENTUAL_IR = 40, PERCENTUAL_INSS = 20 where ID_GRUPO = 1 and ID_CONTA = 5");
  // With IR at 40% and INSS at 20%, the freight's stored bases are 400,00 and 200,00.
  Inclui(QDate(2025, 11, 3), 1, 5, "1.000,00");
  Inclui(QDate(2025, 11, 4), 1, 1, "300,00");
  Inclui(QDate(2025, 11, 5), 2, 1, "50,00");
  // The account changes and a posting's rubric matches no account any more.
  Executa("update CONTA set PERCENTUAL_IR = 10, PERCENTUAL_INSS = 10 where ID_GRUPO = 1 and ID_CONTA = 5");
  Executa("update TRANSACAO set RUBRICA = '1-999' where ID_GRUPO = 1 and ID_CONTA = 1");
  struct Caso {
    int Grupo;
    const char* Redutor;
    const char* Esperado;
  };
  // Group 1, traced: no reducer gives 1.000,00 + 300,00 = 1.300,00; "IR" counts the freight's
  // base, 400,00 + 300,00 = 700,00; "INSS" gives 200,00 + 300,00 = 500,00. The later account
  // change and the rubric 1-999 alter none of these.
  const Caso casos[] = {{1, "", "1.300,00"}, {1, "IR", "700,00"}, {1, "INSS", "500,00"}, {2, "IR", "50,00"}};
  for (const Caso& c : casos)
    EXPECT_EQ(R(c.Esperado), Tributos(*dac).RecuperaRendimentos(kProf, c.Grupo, 2025, 11, c.Redutor))
        << c.Grupo << " " << c.Redutor;
}

TEST_F(LivroCaixaTest, StatementOpensWithEverythingBeforeItsStartAndFollowsTheDates) {
  // The 1.000,00 of December and the 1st and 9th of March, 100,00 - 30,00, make the opening
  // 1.070,00.
  Inclui(QDate(2024, 12, 20), 1, 1, "1.000,00");
  Inclui(QDate(2025, 3, 1), 1, 1, "100,00", kProf, "Dia 1");
  Inclui(QDate(2025, 3, 9), 3, 1, "30,00", kProf, "Dia 9");
  Inclui(QDate(2025, 3, 15), 3, 1, "40,00", kProf, "Dia 15");
  Inclui(QDate(2025, 3, 10), 1, 1, "200,00", kProf, "Dia 10");  // entered late with an earlier date
  Inclui(QDate(2025, 3, 20), 4, 2, "5,00", kProf, "Dia 20");
  Inclui(QDate(2025, 3, 21), 1, 1, "7,00", kProf, "Dia 21");
  // kOutroProf's posting falls inside the period but must not appear in kProf's statement.
  Inclui(QDate(2025, 3, 12), 1, 1, "9,00", kOutroProf, "Outro");

  const TExtratoCaixa e = Livro().ExtratoCaixa(kProf, QDate(2025, 3, 10), QDate(2025, 3, 20));
  EXPECT_EQ(R("1.070,00"), e.SaldoAnterior);
  struct Linha {
    const char* Historico;
    const char* Valor;
    const char* Saldo;
  };
  // Listed by date, not by entry order: Dia 10 adds 200,00 to reach 1.270,00, then Dia 15 and Dia
  // 20 take off 40,00 and 5,00. Dia 21 lies after the period's end.
  const Linha linhas[] = {
      {"Dia 10", "200,00", "1.270,00"}, {"Dia 15", "-40,00", "1.230,00"}, {"Dia 20", "-5,00", "1.225,00"}};
  ASSERT_EQ(std::size(linhas), static_cast<std::size_t>(e.Linhas.size()));
  for (int i = 0; i < e.Linhas.size(); ++i) {
    EXPECT_EQ(QString::fromUtf8(linhas[i].Historico), e.Linhas[i].Historico);
    EXPECT_EQ(R(linhas[i].Valor), e.Linhas[i].Valor);
    EXPECT_EQ(R(linhas[i].Saldo), e.Linhas[i].Saldo);
    EXPECT_EQ(QString::fromUtf8("Pessoa Física Não Identificada"), e.Linhas[i].NomePessoa);
  }
  EXPECT_EQ(R("1.225,00"), e.SaldoFinal());
  // The next period opens at 1.225,00 and adds Dia 21's 7,00.
  EXPECT_EQ(R("1.232,00"), Livro().ExtratoCaixa(kProf, QDate(2025, 3, 21), QDate(2025, 3, 31)).SaldoFinal());
  // A statement reads in the read transaction: the update one stays idle.
  EXPECT_FALSE(dac->UpdateTransaction().Active());
}

// Every row the commands write, counted in the writing transaction; the row
// whose turn FALHA_TESTE names fails.
class LivroCaixaFalhaTest : public LivroCaixaTest {
 protected:
  // Adds a FALHA_TESTE table with one number N and a trigger on each of the four tables. Each
  // trigger counts the writes in the context of the writing transaction, so each transaction
  // counts from 1, and raises E_FALHA_TESTE on the write whose count equals N. With N = 0 no write
  // ever fails.
  void SetUp() override {
    LivroCaixaTest::SetUp();
    Ddl("create table FALHA_TESTE (N integer)");
    Ddl("create exception E_FALHA_TESTE 'falha provocada'");
    Executa("insert into FALHA_TESTE values (0)");
    for (const char* tabela : {"TRANSACAO", "CAIXA", "RPA", "OBRIGACAO"})
      Ddl(QStringLiteral(
              "create trigger FALHA_%1 for %1 before insert or update or delete as declare n integer; declare d integer; begin "
              "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'FALHA') as integer), 0) + 1; "
              "d = rdb$set_context('USER_TRANSACTION', 'FALHA', n); "
              "if (n = (select N from FALHA_TESTE)) then exception E_FALHA_TESTE; end")
              .arg(tabela));
  }
  // Committed in its own transaction, so the command run next reads the new N.
  void FalhaNo(int AN) { Executa("update FALHA_TESTE set N = ?", {AN}); }

  // Runs AComando with its first, second, ... write failing: each failure
  // changes nothing; the run past its last write succeeds.
  template <typename F>
  void FalhaCadaPasso(const char* ANome, F AComando) {
    // The state the command is checked against after each failing run.
    const QStringList antes = Retrato();
    int passo = 1;
    // The loop stops when the command succeeds; each failure must leave the snapshot unchanged and
    // the integrity check clean.
    for (;; ++passo) {
      FalhaNo(passo);
      try {
        AComando();
        break;
      } catch (const FbError& e) {
        // Only the triggered failure is expected; any other FbError shows up as a message without
        // "falha provocada".
        EXPECT_TRUE(e.Mensagem().contains("falha provocada")) << ANome << " " << e.Mensagem().toStdString();
      }
      EXPECT_EQ(antes, Retrato()) << ANome << " step " << passo;
      EXPECT_EQ(0, Divergencias()) << ANome << " step " << passo;
      // Guards against a command that never succeeds.
      ASSERT_LT(passo, 50) << ANome;
    }
    // The failure is switched off before the checks, so the integrity check's reads and later
    // commands run untouched.
    FalhaNo(0);
    // Success at step 3 or later means at least the first two writes failed and were each rolled
    // back.
    EXPECT_GT(passo, 2) << ANome;  // it failed at least twice before it went through
    EXPECT_NE(antes, Retrato()) << ANome;
    EXPECT_EQ(0, Divergencias()) << ANome;
  }
};

TEST_F(LivroCaixaFalhaTest, AFailingWriteOfAnyCommandLeavesPostingsAndFiguresAsTheyWere) {
  Inclui(QDate(2025, 8, 1), 1, 1, "100,00");
  // August holds 160,00 after these two credits.
  const int n = Inclui(QDate(2025, 8, 2), 1, 1, "60,00");
  LancaDocumento("RPA", 3);
  LancaDocumento("OBRIGACAO", 4);
  // A debit that zeroes the month: insert, move and delete the figure.
  FalhaCadaPasso("save", [&] { Inclui(QDate(2025, 8, 3), 3, 1, "160,00"); });
  // 60,00 to 0,01 in a month whose figure is zero now: the posting twice,
  // the figure's row inserted and moved.
  FalhaCadaPasso("alteration", [&] { Livro().AlteraTransacao(Vista(n), "Alterada", "", R("0,01"), 0, false); });
  // max picks the RPA's withholding posting, and the min at 1165 picks the obligation's March
  // credit; either deletion removes the whole document.
  const int retencaoRpa = Valor("select max(NU_TRANSACAO) from TRANSACAO where NU_RPA = 3").toInt();
  FalhaCadaPasso("deletion of an RPA", [&] { Livro().ExcluiTransacao(Vista(retencaoRpa)); });
  const int retencaoObrigacao = Valor("select min(NU_TRANSACAO) from TRANSACAO where NU_OBRIGACAO = 4").toInt();
  FalhaCadaPasso("deletion of an obligation", [&] { Livro().ExcluiTransacao(Vista(retencaoObrigacao)); });
  // Runs last, once n's amount is 0,01.
  FalhaCadaPasso("deletion", [&] { Livro().ExcluiTransacao(Vista(n)); });
}

TEST_F(LivroCaixaTest, TwoUsersChangingOnePostingOneWinsTheOtherIsRefused) {
  std::unique_ptr<TfDAC> outro = Abre();
  struct Caso {
    const char* Nome;
    bool PrimeiroExclui, SegundoExclui;
    std::optional<const char*> Figura;  // the month's figure after both
  };
  // Each case uses its own month, so the figures of earlier cases do not mix. Traced: a first
  // alteration to 150,00 stays whatever the second tries; a first deletion leaves the month with
  // no row.
  const Caso casos[] = {
      {"alter, alter", false, false, "150,00"},
      {"alter, delete", false, true, "150,00"},
      {"delete, alter", true, false, std::nullopt},
      {"delete, delete", true, true, std::nullopt},
  };
  int mes = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const int n = Inclui(QDate(2025, mes, 1), 1, 1, "100,00");
    // Taken before either command, so the second user's view is stale once the first has changed
    // or deleted the row.
    const TTransacaoVista vista = Vista(n);  // both users see the same row
    if (c.PrimeiroExclui)
      Livro().ExcluiTransacao(vista);
    else
      Livro().AlteraTransacao(vista, "Primeiro", "", R("150,00"), 0, false);
    if (c.SegundoExclui)
      EXPECT_THROW(TLivroCaixa(*outro).ExcluiTransacao(vista), ErroLivroCaixa);
    else
      EXPECT_THROW(TLivroCaixa(*outro).AlteraTransacao(vista, "Segundo", "", R("999,00"), 0, false), ErroLivroCaixa);
    const std::optional<Dinheiro> f = Figura(kProf, 2025, mes);
    ASSERT_EQ(c.Figura.has_value(), f.has_value());
    if (f) EXPECT_EQ(R(*c.Figura), *f);
    // A refused command must leave the other connection's update transaction inactive.
    EXPECT_FALSE(outro->UpdateTransaction().Active());
    ++mes;
  }
  EXPECT_EQ(0, Divergencias());

  // The second user's command meets the row while the first one's change is
  // not committed yet: it waits, then is refused.
  const int n = Inclui(QDate(2025, 9, 1), 1, 1, "100,00");
  const TTransacaoVista vista = Vista(n);
  // The first user's unit stays open: the amount moves from 100,00 to 80,00 and the 20,00 credit
  // is reversed in September's figure, none of it committed yet.
  FbUnidadeAtualizacao primeiro(dac->UpdateTransaction());
  dac->Attachment().Executa(dac->UpdateTransaction(),
                            "update TRANSACAO set VALOR = 80 where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?",
                            {kProf, n});
  Livro().AtualizaSaldoCaixa(primeiro, kProf, 2025, 9, "1-001", R("20,00"), true);
  std::atomic<int> resultado{0};
  // The second user deletes with the view of 100,00 on its own connection; 1 means it went
  // through, 2 a refusal by the book, 3 any other error.
  std::thread segundo([&] {
    try {
      TLivroCaixa(*outro).ExcluiTransacao(vista);
      resultado = 1;
    } catch (const ErroLivroCaixa&) {
      resultado = 2;
    } catch (...) {
      resultado = 3;
    }
  });
  // Gives the second connection time to reach the row before the first commits, so its command
  // runs while the change is still uncommitted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  primeiro.Confirma();
  segundo.join();
  EXPECT_EQ(2, resultado.load());
  // The first user's change alone stands: 100,00 - 20,00.
  EXPECT_EQ(R("80,00"), Figura(kProf, 2025, 9));
  EXPECT_EQ(0, Divergencias());
}

TEST_F(LivroCaixaTest, TwoConnectionsPostingAtOnceLoseNothing) {
  constexpr int kPorConexao = 1000;
  std::atomic<int> falhas{0};
  // Each thread writes only its own slot, and the slots are read only after both joins.
  qint64 somas[2] = {0, 0};  // the signed cents each connection left in the month
  // Each connection posts credits and debits; the second one also alters
  // every third of its postings, which moves the month's figure without
  // taking a number.
  auto posta = [&](int AConexao, int ABase) {
    try {
      std::unique_ptr<TfDAC> d = Abre();
      for (int i = 0; i < kPorConexao; ++i) {
        // Amounts start at 101 and 5003 cents and rise by one per posting, so none is zero.
        const qint64 centavos = ABase + i;
        // Every third posting, i divisible by 3, is a debit under group 3; the others are credits.
        const bool credito = i % 3 != 0;
        const QDate data(2025, 10, 1 + i % 28);
        const int n = TLivroCaixa(*d).IncluiTransacao(
            {kProf, data, "Concorrente", "", Dinheiro::DeCentavos(centavos), credito ? 1 : 3, 1, 1});
        qint64 final = centavos;
        // Only i % 3 == 2 is altered, and those are always credits; 333 of the 1000 postings,
        // which matches kPorConexao / 3.
        if (AConexao == 1 && i % 3 == 2) {
          TTransacaoVista v;
          v.IdProfissional = kProf;
          v.NuTransacao = n;
          v.Data = data;
          v.Rubrica = credito ? "1-001" : "3-001";
          v.Historico = "Concorrente";
          v.Valor = Dinheiro::DeCentavos(centavos);
          // The alteration adds 7 cents, and the sum counts the amount left after it.
          final = centavos + 7;
          TLivroCaixa(*d).AlteraTransacao(v, "Alterada", "", Dinheiro::DeCentavos(final), 0, false);
        }
        somas[AConexao] += credito ? final : -final;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << MensagemDe(e).toStdString();
      ++falhas;
    }
  };
  std::thread a(posta, 0, 101);
  std::thread b(posta, 1, 5003);
  a.join();
  b.join();
  ASSERT_EQ(0, falhas.load());
  // 2000 rows with 2000 distinct numbers whose maximum is 2000: the numbers from 1 to 2000 were
  // each given exactly once across the two connections.
  EXPECT_EQ(2 * kPorConexao, Valor("select count(*) from TRANSACAO").toInt());
  EXPECT_EQ(2 * kPorConexao, Valor("select count(distinct NU_TRANSACAO) from TRANSACAO").toInt());
  EXPECT_EQ(2 * kPorConexao, Valor("select max(NU_TRANSACAO) from TRANSACAO").toInt());
  EXPECT_EQ(kPorConexao / 3, Valor("select count(*) from TRANSACAO where HISTORICO = 'Alterada'").toInt());
  // The month's figure must equal the signed cents both connections left, so no figure move was
  // lost between them.
  EXPECT_EQ(Dinheiro::DeCentavos(somas[0] + somas[1]), Figura(kProf, 2025, 10));
  EXPECT_EQ(0, Divergencias());
}

}  // namespace
