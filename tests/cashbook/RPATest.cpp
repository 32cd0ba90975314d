// RPAs on a real database with the shipped chart of accounts and the
// official rate tables: saving, altering and deleting with their postings
// and cash figure, refusals, the withholdings of issued RPAs by year, and
// failures in the middle of each command.
#include "cashbook/LivroCaixa.h"
#include "cashbook/RPA.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Fixture ids. kInscrito and kPagadora share the number 2 but name different things: a row of
// PROFISSIONAL, and the person set as IdPessoa of every RPA built below.
constexpr int kProf = 1;        // no dependants, ISS at the default rate
constexpr int kInscrito = 2;    // registered with his municipality: no ISS
constexpr int kPagadora = 2;    // the shipped company

// Parses money text in the "1.000,00" form through Dinheiro::Le and dereferences the result
// unchecked, so every literal passed here must be one that Le accepts.
Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

// The official rate tables imported from a copy: an import consumes its
// files.
void ImportaTabelas(TfDAC& ADac) {
  // Resolves the tax data folder from the QUINTAREL_TESTES path as "<tests>/cashbook/../tax/data".
  const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES "/cashbook")).absoluteFilePath(QStringLiteral("../tax/data")));
  // The copies live in a temporary folder that is removed when this function returns. The imports
  // consume the copies, so the shipped files stay for the next suite.
  QTemporaryDir copia;
  ASSERT_TRUE(copia.isValid());
  // A failed ASSERT here returns only from ImportaTabelas, not from the caller; gtest still
  // records the failure.
  for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
    ASSERT_TRUE(QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome))));
  ASSERT_TRUE(ImportaAliquotasIRRF(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasINSS(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasSESTSENAT(ADac, copia.path()));
  // Proves that the import read the copies and left the shipped file in place.
  ASSERT_TRUE(QFile::exists(origem.filePath(QStringLiteral("irrf_aliquotas.txt"))));
}

// Builds a template database once per suite. Each test then works on its own copy, so no test sees
// another's RPAs, postings or cash rows.
class RPATest : public ::testing::Test {
 protected:
  // The version is checked before anything is written. The professionals and the extra account are
  // committed before the rate tables are imported into the same template.
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva")});
    // The professional with a municipal registration, used where the issued RPA must withhold no
    // ISS.
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, INSCRICAO_MUNICIPAL) values (?, ?, ?)",
                       FbTipoTransacao::Atualizacao, {kInscrito, QStringLiteral("Maria Luísa"), QStringLiteral("12345")});
    // An income account of group 2 whose rubric belongs to another group.
    dac.ComandoExecute("insert into CONTA (ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO) values (2, 90, '5-090', 'Outra')",
                       FbTipoTransacao::Atualizacao);
    // Commits the inserts so they are stored in the template file before the import and before any
    // copy is taken.
    dac.UpdateTransaction().Commit();
    ImportaTabelas(dac);
  }
  // Deleting the QTemporaryDir removes the template file with its folder.
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  // A fresh copy for each test. The permissions are set so the copy is writable whatever the
  // template file's own permissions were.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), Arquivo()));
    QFile::setPermissions(Arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    FbParametrosConexao p;
    p.Database = Arquivo();
    // Every helper below reads and writes through this one connection to the copy.
    dac = std::make_unique<TfDAC>(p);
  }
  QString Arquivo() const { return dir_.filePath("RPA.FDB"); }

  // Returns the first column of the first row, or an invalid QVariant when the query returns no
  // row. Figura relies on that invalid value.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  // Runs one parameterised statement in its own update transaction and commits it, so the change
  // is visible to later reads.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }
  // DDL goes through ExecutaImediato without parameters, in a transaction committed at once.
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  // The month's cash figure; 0 when the month has no row.
  Dinheiro Figura(int AAno, int AMes, int AProf = kProf) {
    // SALDO is read as a double and turned back into money with DeReais.
    const QVariant v =
        Valor("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?", {AProf, AAno, AMes});
    return v.isValid() ? Dinheiro::DeReais(v.toDouble()) : Dinheiro();
  }

  // The RPA's postings as "document|rubric|amount", in posting order.
  QStringList Lancamentos(int ANuRPA, int AProf = kProf) {
    // Formata gives the same "1.000,00" text form that R parses, so the expected lists can be
    // written as literals.
    QStringList l;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(
        t,
        "select DOCUMENTO, RUBRICA, VALOR from TRANSACAO where ID_PROFISSIONAL = ? and NU_RPA = ? "
        "order by NU_TRANSACAO",
        {AProf, ANuRPA});
    while (rs.Next())
      l << rs.Valor(0).toString() + "|" + rs.Valor(1).toString() + "|" +
               Dinheiro::DeReais(rs.Valor(2).toDouble()).Formata();
    return l;
  }

  // Dumps every row of TRANSACAO, CAIXA and RPA in a fixed order. Two snapshots compare equal only
  // when those rows print the same, which is how the tests prove that a refused or failed command
  // wrote nothing.
  QStringList Retrato() {
    QStringList linhas;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    for (const char* sql : {"select * from TRANSACAO order by ID_PROFISSIONAL, NU_TRANSACAO",
                            "select * from CAIXA order by ID_PROFISSIONAL, ANO, MES",
                            "select * from RPA order by ID_PROFISSIONAL, NU_RPA"}) {
      FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(sql));
      while (rs.Next()) {
        QStringList campos;
        for (const QVariant& v : rs.Linha()) campos << v.toString();
        linhas << campos.join('|');
      }
    }
    return linhas;
  }

  // Each integrity finding is reported as a test failure with its type and description. The count
  // is returned so a test can expect 0.
  qint64 Divergencias() {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(dac->Attachment(), t);
    for (const TAchadoIntegridade& a : achados)
      ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
    return static_cast<qint64>(achados.size());
  }

  // A received RPA with the given service and withholdings. It leaves Origem, group and account at
  // TRPA's defaults, and the save at 616 yields rubric 2-001 for these.
  static TRPA Recebido(const QDate& AData, const char* AServico, const char* AINSS, const char* AIRRF = "0",
                       int AProf = kProf) {
    TRPA r;
    r.IdProfissional = AProf;
    r.Data = AData;
    r.Historico = QStringLiteral("Consultoria");
    r.VrServico = R(AServico);
    r.VrINSS = R(AINSS);
    r.VrIRRF = R(AIRRF);
    r.IdPessoa = kPagadora;
    return r;
  }
  // An issued RPA starts with zero withholdings; the save computes them from the rate tables.
  static TRPA Emitido(const QDate& AData, const char* AServico, int AConta = 1, int AProf = kProf) {
    TRPA r = Recebido(AData, AServico, "0", "0", AProf);
    r.Origem = QStringLiteral("E");
    r.IdConta = AConta;
    return r;
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  std::unique_ptr<TfDAC> dac;
};
QTemporaryDir* RPATest::modelo_ = nullptr;

TEST_F(RPATest, ReceivedRPAPostsAltersAndDeletesWithItsCashFigure) {
  const std::optional<TRPA> salvo = SalvaRPA(*dac, Recebido(QDate(2025, 3, 10), "1.000,00", "110,00"));
  ASSERT_TRUE(salvo);
  EXPECT_EQ(1, salvo->NuRPA);
  EXPECT_EQ("2-001", salvo->Rubrica.toStdString());
  // One posting carries the service in 2-001, the other the INSS in 3-015. The figure is 1.000,00
  // − 110,00 = 890,00.
  EXPECT_EQ(QStringList({"RPA 1|2-001|1.000,00", "RPA|3-015|110,00"}), Lancamentos(1));
  EXPECT_EQ(R("890,00"), Figura(2025, 3));
  EXPECT_EQ(0, Divergencias());

  // The alteration is read back from the database: the net value of the
  // screen plays no part.
  const TRPA lido = *RecuperaRPA(*dac, kProf, 1);
  TRPA alterado = lido;
  // The net value is derived from the record: 1.000,00 − 110,00 = 890,00.
  EXPECT_EQ(R("890,00"), alterado.VrLiquido());
  alterado.VrINSS = R("100,00");
  // Passing the stored copy as the last argument makes this an alteration of RPA 1, checked
  // against that copy.
  ASSERT_TRUE(SalvaRPA(*dac, alterado, {}, lido));
  EXPECT_EQ(QStringList({"RPA 1|2-001|1.000,00", "RPA|3-015|100,00"}), Lancamentos(1));
  EXPECT_EQ(R("900,00"), Figura(2025, 3));
  EXPECT_EQ(1, Valor("select count(*) from RPA").toInt());
  EXPECT_EQ(0, Divergencias());

  // "L" and "E" share one sequence.
  const std::optional<TRPA> emitido = SalvaRPA(*dac, Emitido(QDate(2025, 3, 20), "100,00"));
  ASSERT_TRUE(emitido);
  EXPECT_EQ(2, emitido->NuRPA);

  // After both deletions the month's CAIXA row is gone, not left at zero.
  ExcluiRPA(*dac, kProf, 1);
  ExcluiRPA(*dac, kProf, 2);
  EXPECT_TRUE(Lancamentos(1).isEmpty());
  EXPECT_EQ(0, Valor("select count(*) from CAIXA").toInt());
  EXPECT_EQ(0, Valor("select count(*) from RPA").toInt());
  EXPECT_EQ(0, Divergencias());
}

// Builds by hand an RPA whose INSS of 150,00 exceeds its service of 100,00. Its postings and
// figure are written directly through TLivroCaixa, bypassing SalvaRPA's checks.
TEST_F(RPATest, AStoredRPAWithANegativeNetValueIsTakenBackExactly) {
  // An RPA written before amounts were checked: its postings moved the figure
  // by what they are (-50,00), and taking them back moves it by the same.
  Executa("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, VR_SERVICO, VR_INSS, ID_PESSOA, ORIGEM, "
          "ID_GRUPO, ID_CONTA) values (1, 7, '2025-05-02', 2025, 5, 100, 150, 2, 'L', 2, 1)");
  {
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    TLivroCaixa livro(*dac);
    const TVinculoLancamento rpa = TVinculoLancamento::RPA(7);
    livro.LancaTransacao(u, {kProf, QDate(2025, 5, 2), "S", "RPA 7", R("100,00"), 2, 1, kPagadora}, rpa);
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 5, "2-001", R("100,00"), false);
    livro.LancaTransacao(u, {kProf, QDate(2025, 5, 2), "I", "RPA", R("150,00"), 3, 15, kPagadora}, rpa);
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 5, "3-015", R("150,00"), false);
    u.Confirma();
  }
  // Adds 200,00 to the month: −50,00 + 200,00 = 150,00.
  SalvaRPA(*dac, Recebido(QDate(2025, 5, 3), "200,00", "0"));
  EXPECT_EQ(R("150,00"), Figura(2025, 5));

  TRPA r = *RecuperaRPA(*dac, kProf, 7);
  const TRPA lido = r;
  r.VrINSS = R("10,00");
  ASSERT_TRUE(SalvaRPA(*dac, r, {}, lido));
  // The alteration takes back −50,00 and adds 100,00 − 10,00 = 90,00, so 150,00 + 50,00 + 90,00 =
  // 290,00.
  EXPECT_EQ(R("290,00"), Figura(2025, 5));
  ExcluiRPA(*dac, kProf, 7);
  // The deletion takes back the 90,00: 290,00 − 90,00 = 200,00, which is the other RPA alone.
  EXPECT_EQ(R("200,00"), Figura(2025, 5));
  EXPECT_EQ(0, Divergencias());
}

TEST_F(RPATest, RefusedRPAsWriteNothing) {
  ASSERT_TRUE(SalvaRPA(*dac, Recebido(QDate(2025, 3, 10), "1.000,00", "110,00")));
  const QStringList antes = Retrato();
  struct Caso {
    const char* Nome;
    TRPA Rpa;
    const char* Mensagem;
  };
  // Copies the base RPA, lets the lambda change one field and returns the copy, so each case
  // differs from a valid RPA in a single way.
  const auto com = [](TRPA r, auto f) {
    f(r);
    return r;
  };
  const Caso casos[] = {
      {"negative withholding", Recebido(QDate(2025, 3, 11), "1.000,00", "-10,00"), "negativos"},
      {"negative service", Recebido(QDate(2025, 3, 11), "-1,00", "0"), "negativos"},
      {"withholdings above the service", Recebido(QDate(2025, 3, 11), "100,00", "60,00", "40,01"),
       "maiores que o valor do serviço"},
      {"another group", com(Recebido(QDate(2025, 3, 11), "100,00", "0"), [](TRPA& r) { r.IdGrupo = 3; }),
       "com valor \"2\""},
      {"rubric of another group", com(Recebido(QDate(2025, 3, 11), "100,00", "0"), [](TRPA& r) { r.IdConta = 90; }),
       "incompatível com \"ID Grupo\""},
      {"unknown account", com(Recebido(QDate(2025, 3, 11), "100,00", "0"), [](TRPA& r) { r.IdConta = 99; }),
       "não registrada"},
      {"alteration of an RPA that is gone",
       com(Recebido(QDate(2025, 3, 11), "100,00", "0"), [](TRPA& r) { r.NuRPA = 5; }), "outro usuário"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    try {
      // A case with a number is sent as an alteration whose stored copy is itself. RPA 5 does not
      // exist, so this takes the path of an RPA gone under another user.
      SalvaRPA(*dac, c.Rpa, {}, c.Rpa.NuRPA > 0 ? std::optional<TRPA>(c.Rpa) : std::nullopt);
      ADD_FAILURE() << "saved";
    } catch (const ErroRPA& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.Mensagem))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(antes, Retrato());
  }
  // Deleting an RPA number that does not exist throws instead of doing nothing.
  EXPECT_THROW(ExcluiRPA(*dac, kProf, 5), ErroRPA);
  EXPECT_EQ(antes, Retrato());
}

TEST_F(RPATest, IssuedRPAsWithholdByTheLawOfTheirMonth) {
  // What another payer withheld this month counts towards the ceiling; the
  // social security the professional paid himself does not.
  ASSERT_TRUE(SalvaRPA(*dac, Recebido(QDate(2024, 4, 2), "6.000,00", "600,00")));
  TLivroCaixa(*dac).IncluiTransacao({kProf, QDate(2024, 4, 5), "GPS de março", "", R("700,00"), 3, 15, 1});
  struct Caso {
    const char* Nome;
    TRPA Rpa;
    const char *Acumulado, *Base, *INSS, *ISS, *SestSenat, *IRRF;
  };
  const Caso casos[] = {
      {"2024: first RPA of the month", Emitido(QDate(2024, 3, 10), "5.000,00"), "0", "5.000,00", "550,00",
       "250,00", "0", "335,15"},
      {"2024: ceiling reached part-way", Emitido(QDate(2024, 4, 10), "5.000,00"), "600,00", "5.000,00", "256,46",
       "250,00", "0", "335,15"},
      {"2024: freight at 10 % taxable", Emitido(QDate(2024, 3, 12), "10.000,00", 5), "550,00", "2.000,00",
       "220,00", "100,00", "50,00", "0"},
      {"2025: registered, income tax below the minimum", Emitido(QDate(2025, 6, 10), "3.000,00", 1, kInscrito), "0",
       "3.000,00", "330,00", "0", "0", "0"},
      {"2026: passengers with the reduction", Emitido(QDate(2026, 2, 10), "10.000,00", 6), "0", "2.000,00",
       "220,00", "100,00", "50,00", "394,54"},
  };
  // The cases are saved in order and kept. The freight case of March therefore sees the 550,00
  // withheld by the first March case as its accumulated INSS.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const std::optional<TRPA> r = SalvaRPA(*dac, c.Rpa);
    ASSERT_TRUE(r);
    const TRPA gravado = *RecuperaRPA(*dac, r->IdProfissional, r->NuRPA);
    EXPECT_EQ(R(c.Acumulado), gravado.INSSAcumulado);
    EXPECT_EQ(R(c.Base), gravado.VrBaseINSS);
    EXPECT_EQ(R(c.INSS), gravado.VrINSS);
    EXPECT_EQ(R(c.ISS), gravado.VrISS);
    EXPECT_EQ(R(c.SestSenat), gravado.VrSestSenat);
    EXPECT_EQ(R(c.IRRF), gravado.VrIRRF);
    // Every case ends with the 11 % rate. Each INSS with no ceiling in play is 11 % of its base,
    // as in 5.000,00 → 550,00 and 2.000,00 → 220,00.
    EXPECT_EQ(11.0, gravado.AliqINSS);
  }
  EXPECT_EQ(0, Divergencias());
}

TEST_F(RPATest, IssuedRPAIsRecomputedAtSavingAndTheChangeIsShownFirst) {
  TRPA tela = Emitido(QDate(2024, 3, 10), "5.000,00");
  tela.VrINSS = R("1,00");  // a stale figure of the screen
  tela.AliqINSS = 12;       // a rate typed by the user
  const QStringList antes = Retrato();
  int perguntas = 0;
  // The callback gets the shown and the recomputed RPA. Returning false makes SalvaRPA return no
  // value and write nothing, as the snapshot check below shows.
  EXPECT_FALSE(SalvaRPA(*dac, tela, [&](const TRPA& AMostrado, const TRPA& ARecalculado) {
    ++perguntas;
    EXPECT_EQ(R("1,00"), AMostrado.VrINSS);
    EXPECT_EQ(R("550,00"), ARecalculado.VrINSS);
    EXPECT_EQ(11.0, ARecalculado.AliqINSS);
    return false;
  }));
  EXPECT_EQ(1, perguntas);
  EXPECT_EQ(antes, Retrato());

  const std::optional<TRPA> r = SalvaRPA(*dac, tela, [](const TRPA&, const TRPA&) { return true; });
  ASSERT_TRUE(r);
  EXPECT_EQ(R("550,00"), RecuperaRPA(*dac, kProf, r->NuRPA)->VrINSS);
  // Its own INSS is out of the month while it is altered: the same again.
  perguntas = 0;
  TRPA alterado = *RecuperaRPA(*dac, kProf, r->NuRPA);
  // Re-saving the stored RPA unchanged recomputes the same figures, so the callback is never
  // asked.
  EXPECT_TRUE(SalvaRPA(*dac, alterado, [&](const TRPA&, const TRPA&) { return ++perguntas, true; }, alterado));
  EXPECT_EQ(0, perguntas);
  EXPECT_EQ(R("550,00"), RecuperaRPA(*dac, kProf, r->NuRPA)->VrINSS);
  EXPECT_EQ(0, Divergencias());
}

TEST_F(RPATest, WhatIfOfAStoredIssuedRPAReadsOnly) {
  // The first March RPA withholds 11 % of 2.000,00 = 220,00, which becomes the second one's
  // accumulated INSS.
  ASSERT_TRUE(SalvaRPA(*dac, Emitido(QDate(2024, 3, 10), "2.000,00"), [](const TRPA&, const TRPA&) { return true; }));
  const std::optional<TRPA> segundo =
      SalvaRPA(*dac, Emitido(QDate(2024, 3, 20), "3.000,00"), [](const TRPA&, const TRPA&) { return true; });
  ASSERT_TRUE(segundo);
  EXPECT_EQ(R("220,00"), segundo->INSSAcumulado);
  // Closes the update transaction the saves used, so the check after the computation can tell
  // whether it started one.
  dac->UpdateTransaction().Commit();
  const QStringList antes = Retrato();

  // The second one with a new service: its own INSS stays out of the month.
  TRPA tela = *segundo;
  tela.VrServico = R("4.000,00");
  const TRPA calculado = CalculaRPAEmitido(*dac, tela);
  EXPECT_EQ(R("220,00"), calculado.INSSAcumulado);
  // The accumulated total stays 220,00 rather than adding the RPA's own stored INSS. The new INSS
  // is 11 % of 4.000,00 = 440,00.
  EXPECT_EQ(R("440,00"), calculado.VrINSS);
  EXPECT_FALSE(dac->UpdateTransaction().Active()) << "a computation starts no update transaction";
  EXPECT_EQ(antes, Retrato());

  // The save computes the same.
  const std::optional<TRPA> salvo =
      SalvaRPA(*dac, tela, [](const TRPA&, const TRPA&) { return true; }, RecuperaRPA(*dac, kProf, segundo->NuRPA));
  ASSERT_TRUE(salvo);
  EXPECT_EQ(calculado.VrINSS, salvo->VrINSS);
  EXPECT_EQ(calculado.INSSAcumulado, salvo->INSSAcumulado);
  EXPECT_EQ(0, Divergencias());
}

// Two users load the same RPA; the first raises the service, the second
// changes only the description from his older copy: his save is refused and
// the first one's service stays.
TEST_F(RPATest, AlterationFromAStaleCopyIsRefused) {
  ASSERT_TRUE(SalvaRPA(*dac, Recebido(QDate(2025, 3, 10), "1.000,00", "0")));
  const TRPA lido = *RecuperaRPA(*dac, kProf, 1);
  TRPA primeiro = lido;
  primeiro.VrServico = R("2.000,00");
  // The first user's alteration succeeds because its stored copy matches the row.
  ASSERT_TRUE(SalvaRPA(*dac, primeiro, {}, lido));
  const QStringList antes = Retrato();
  TRPA segundo = lido;
  segundo.Historico = QStringLiteral("Consultoria de março");
  try {
    // The second user's copy still holds the old 1.000,00 service, so the save is refused though
    // only the description changed.
    SalvaRPA(*dac, segundo, {}, lido);
    ADD_FAILURE() << "saved";
  } catch (const ErroRPA& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("outro usuário"))) << e.Mensagem().toStdString();
  }
  EXPECT_EQ(antes, Retrato());
  EXPECT_EQ(R("2.000,00"), RecuperaRPA(*dac, kProf, 1)->VrServico);
  // With no withholdings the month's figure equals the service, 2.000,00.
  EXPECT_EQ(R("2.000,00"), Figura(2025, 3));
  EXPECT_EQ(0, Divergencias());
}

// Adds triggers that count every insert, update and delete on the three tables in a
// per-transaction context variable. When the count reaches the N stored in FALHA_TESTE, the
// trigger raises E_FALHA_TESTE. The count starts at 1, so N = 0 never fails.
class RPAFalhaTest : public RPATest {
 protected:
  void SetUp() override {
    RPATest::SetUp();
    Ddl("create table FALHA_TESTE (N integer)");
    Ddl("create exception E_FALHA_TESTE 'falha provocada'");
    // Starts with N = 0, so writes run normally until a test picks a step.
    Executa("insert into FALHA_TESTE values (0)");
    for (const char* tabela : {"TRANSACAO", "CAIXA", "RPA"})
      Ddl(QStringLiteral("create trigger FALHA_%1 for %1 before insert or update or delete as declare n integer; "
                         "declare d integer; begin "
                         "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'FALHA') as integer), 0) + 1; "
                         "d = rdb$set_context('USER_TRANSACTION', 'FALHA', n); "
                         "if (n = (select N from FALHA_TESTE)) then exception E_FALHA_TESTE; end")
              .arg(tabela));
  }
  // FALHA_TESTE has no trigger, so setting the step counts as no write.
  void FalhaNo(int AN) { Executa("update FALHA_TESTE set N = ?", {AN}); }

  // Makes write 1, then 2, and so on fail until the command completes. After each failure the book
  // must match the snapshot and pass the integrity check. The limit of 50 stops a command that
  // never completes.
  template <typename F>
  void FalhaCadaPasso(const char* ANome, F AComando) {
    const QStringList antes = Retrato();
    int passo = 1;
    for (;; ++passo) {
      FalhaNo(passo);
      try {
        AComando();
        break;
      } catch (const FbError& e) {
        EXPECT_TRUE(e.Mensagem().contains("falha provocada")) << ANome << " " << e.Mensagem().toStdString();
      }
      EXPECT_EQ(antes, Retrato()) << ANome << " step " << passo;
      EXPECT_EQ(0, Divergencias()) << ANome << " step " << passo;
      ASSERT_LT(passo, 50) << ANome;
    }
    // Resets N so the following commands and checks are not failed.
    FalhaNo(0);
    // Requires the command to have needed more than three writes, so at least three failure points
    // were exercised, and requires the completed command to have changed the book.
    EXPECT_GT(passo, 3) << ANome;
    EXPECT_NE(antes, Retrato()) << ANome;
    EXPECT_EQ(0, Divergencias()) << ANome;
  }
};

// The commands share one database and run in order. The alteration and the deletion act on RPA 1,
// written by the first command's successful step.
TEST_F(RPAFalhaTest, AFailingWriteOfAnyRPACommandLeavesTheBookAsItWas) {
  // The service is posted with both withholdings, so the save writes several postings and cash
  // updates that each get a failure point.
  FalhaCadaPasso("save", [&] { SalvaRPA(*dac, Recebido(QDate(2025, 3, 10), "1.000,00", "110,00", "15,00")); });
  FalhaCadaPasso("alteration", [&] {
    TRPA r = *RecuperaRPA(*dac, kProf, 1);
    const TRPA lido = r;
    r.VrINSS = R("100,00");
    r.VrIRRF = Dinheiro();
    SalvaRPA(*dac, r, {}, lido);
  });
  FalhaCadaPasso("issued", [&] { SalvaRPA(*dac, Emitido(QDate(2024, 3, 10), "5.000,00")); });
  FalhaCadaPasso("deletion", [&] { ExcluiRPA(*dac, kProf, 1); });
}

}  // namespace
