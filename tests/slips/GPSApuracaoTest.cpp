// The professional's own GPS on a real database with the shipped rate
// tables: worked months of 2024, 2025 and 2026, the carry below the
// minimum slip, quarters and their refusal, due dates, the accounts that
// carry no social security, and the history row replaced atomically.
#include "slips/LancamentosTeste.h"
#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Erro.h"
#include "slips/GPS.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture giving each test a fresh database file in a temporary directory, brought to the
// program's schema by the version check and holding person 9001. Every posting in this file names
// that person as its counterpart.
class GPSApuracaoTest : public ::testing::Test {
 protected:
  // FbPreparaAmbiente runs before the connection is opened. The directory is asserted valid before
  // its path names the database. Asserting the returned version equals VersaoBancoPrograma stops
  // the test if the new database did not reach the current schema. Person 9001 must exist before
  // Lanca or Retido post against it.
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("GPS.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(*dac_).Versao);
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (9001, 'Física', 'Cliente')");
  }

  // Each command is committed at once, so later reads in their own read transactions see it, and a
  // failed statement leaves nothing pending for the next one.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    dac_->ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    dac_->UpdateTransaction().Commit();
  }
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    const QVariantList l = dac_->ComandoSelectLista(ASQL, FbTipoTransacao::Leitura, AParams);
    return l.value(0);
  }

  // The NIT is the same for every professional; tests keep their data apart only by the id they
  // pass.
  void Profissional(int AId) {
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, NIT) values (?, ?, 'Médica', '12345678901')",
            {AId, QStringLiteral("Profissional %1").arg(AId)});
  }
  // Postings through the cash book, so each carries the bases of its account.
  void Lanca(int AId, int AAno, int AMes, const std::vector<Lancamento>& ALancamentos) {
    // A fresh TLivroCaixa posts each entry through IncluiTransacao on the 10th of the month, with
    // amounts given in cents. An empty list posts nothing, which is how the cases for months
    // without income are built.
    for (const Lancamento& l : ALancamentos)
      TLivroCaixa(*dac_).IncluiTransacao(
          {AId, QDate(AAno, AMes, 10), QStringLiteral("Honorários"), QString(), R(l.Centavos), l.Grupo, l.Conta, 9001});
  }
  // What a company withheld, posted with its RPA.
  void Retido(int AId, int AAno, int AMes, qint64 ACentavos) {
    // The withheld amount goes through LancaTransacao inside an update unit, as group 3 account 15
    // tied to RPA 1. Confirma closes the unit once the posting is made.
    FbUnidadeAtualizacao u(dac_->UpdateTransaction());
    TLivroCaixa(*dac_).LancaTransacao(
        u, {AId, QDate(AAno, AMes, 10), QStringLiteral("INSS retido"), QString(), R(ACentavos), 3, 15, 9001},
        TVinculoLancamento::RPA(1));
    u.Confirma();
  }

  // By default the rate is 0 and the period monthly. In the cases a rate of 0 yields the 20 % slip
  // with code 1007, and a rate of 11 yields code 1163. Each call builds its own TApuradorGPS.
  TApuracaoGPS Apura(int AId, int AAno, int AMes, double AAliquota = 0,
                     TPeriodoGPS APeriodo = TPeriodoGPS::Mensal) {
    TEntradaGPS e;
    e.IdProfissional = AId;
    e.Ano = AAno;
    e.Mes = AMes;
    e.Aliquota = AAliquota;
    e.Periodo = APeriodo;
    return TApuradorGPS(*dac_).Apura(e);
  }

  // Members are destroyed in reverse order, so dac_ closes the database before dir_ removes the
  // directory that holds it.
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
};

// Amounts are in cents. Retido is both what gets posted as withheld (only when nonzero) and the
// INSSRetido expected back. Base and Gps are the expected base and slip, and Aviso says whether a
// warning is expected.
struct CasoMes {
  const char* Nome;
  int Ano, Mes;
  std::vector<Lancamento> Lancamentos;
  qint64 Retido;
  double Aliquota;
  qint64 Base, Gps;
  const char* Codigo;
  bool Aviso;
};

// 2024: minimum 1.412,00, ceiling 7.786,02; 2025: 1.518,00 / 8.157,41;
// 2026: 1.621,00 / 8.475,55. Accounts: 1-001 individuals, 1-004 rents,
// 2-001 companies, 2-002 companies abroad.
const std::vector<CasoMes> kCasos = {
    {"2024 empresas apenas", 2024, 8, {{2, 1, 500000}}, 55000, 0, 0, 0, "1007", false},
    {"2024 pessoas físicas apenas", 2024, 8, {{1, 1, 300000}}, 0, 0, 300000, 60000, "1007", false},
    {"2024 ambos", 2024, 8, {{2, 1, 100000}, {1, 1, 200000}}, 11000, 0, 200000, 40000, "1007", false},
    {"2024 acima do teto", 2024, 8, {{2, 1, 700000}, {1, 1, 300000}}, 77000, 0, 78602, 15720, "1007", false},
    {"2024 pessoa física acima do teto", 2024, 8, {{1, 1, 1000000}}, 0, 0, 778602, 155720, "1007", false},
    {"2024 abaixo do mínimo", 2024, 8, {{2, 1, 50000}, {1, 1, 30000}}, 5500, 0, 91200, 18240, "1007", false},
    {"2024 sem rendimento", 2024, 8, {}, 0, 0, 141200, 28240, "1007", false},
    {"2024 empresa do exterior", 2024, 8, {{2, 1, 200000}, {2, 2, 100000}}, 22000, 0, 100000, 20000, "1007", false},
    {"2024 aluguel não é base", 2024, 8, {{1, 4, 500000}}, 0, 0, 141200, 28240, "1007", false},
    {"2024 alíquota 20 digitada", 2024, 8, {{1, 1, 300000}}, 0, 20, 300000, 60000, "1007", false},
    {"2024 simplificado", 2024, 8, {{1, 1, 500000}}, 0, 11, 141200, 15532, "1163", false},
    {"2024 simplificado com empresa", 2024, 8, {{2, 1, 300000}}, 33000, 11, 141200, 15532, "1163", true},
    {"2025 pessoas físicas apenas", 2025, 3, {{1, 1, 300000}}, 0, 0, 300000, 60000, "1007", false},
    {"2025 sem rendimento", 2025, 3, {}, 0, 0, 151800, 30360, "1007", false},
    {"2025 acima do teto", 2025, 3, {{1, 1, 1000000}}, 0, 0, 815741, 163148, "1007", false},
    {"2025 empresas no teto", 2025, 3, {{2, 1, 815741}}, 89732, 0, 0, 0, "1007", false},
    {"2025 ambos", 2025, 3, {{2, 1, 500000}, {1, 1, 500000}}, 55000, 0, 315741, 63148, "1007", false},
    {"2025 abaixo do mínimo", 2025, 3, {{2, 1, 100000}, {1, 1, 10000}}, 11000, 0, 51800, 10360, "1007", false},
    {"2025 simplificado", 2025, 3, {{1, 1, 200000}}, 0, 11, 151800, 16698, "1163", false},
    {"2026 pessoas físicas apenas", 2026, 5, {{1, 1, 300000}}, 0, 0, 300000, 60000, "1007", false},
    {"2026 sem rendimento", 2026, 5, {}, 0, 0, 162100, 32420, "1007", false},
    {"2026 acima do teto", 2026, 5, {{1, 1, 1000000}}, 0, 0, 847555, 169511, "1007", false},
    {"2026 empresas acima do teto", 2026, 5, {{2, 1, 900000}}, 93231, 0, 0, 0, "1007", false},
    {"2026 ambos", 2026, 5, {{2, 1, 100000}, {1, 1, 200000}}, 11000, 0, 200000, 40000, "1007", false},
    {"2026 abaixo do mínimo", 2026, 5, {{2, 1, 60000}, {1, 1, 40000}}, 6600, 0, 102100, 20420, "1007", false},
    {"2026 simplificado com empresa", 2026, 5, {{2, 1, 100000}}, 11000, 11, 162100, 17831, "1163", true},
};

}  // namespace

// Each case gets its own professional, id i + 1, so several cases can share 08/2024 without their
// postings adding up. Example: above the ceiling in 2024, companies pay 7.000,00, so the base is
// 7.786,02 - 7.000,00 = 786,02, and 20 % of it is 157,204, kept as 157,20.
TEST_F(GPSApuracaoTest, WorkedMonthsOf2024To2026) {
  for (size_t i = 0; i < kCasos.size(); ++i) {
    const CasoMes& c = kCasos[i];
    SCOPED_TRACE(c.Nome);
    const int id = int(i) + 1;
    Profissional(id);
    Lanca(id, c.Ano, c.Mes, c.Lancamentos);
    // Only cases with a nonzero withholding post one, so INSSRetido is zero for all the others.
    if (c.Retido) Retido(id, c.Ano, c.Mes, c.Retido);
    const TApuracaoGPS a = Apura(id, c.Ano, c.Mes, c.Aliquota);
    // Formata gives the readable amount in the failure message.
    EXPECT_EQ(R(c.Base), a.BaseCalculo) << a.BaseCalculo.Formata().toStdString();
    EXPECT_EQ(R(c.Gps), a.ValorGPS) << a.ValorGPS.Formata().toStdString();
    // What companies withheld is shown, never subtracted.
    EXPECT_EQ(R(c.Retido), a.INSSRetido);
    // No case carries anything from an earlier month, so the amount to pay equals the month's own
    // slip.
    EXPECT_EQ(R(c.Gps), a.ValorPrincipal);
    EXPECT_EQ(QString::fromLatin1(c.Codigo), a.Codigo);
    EXPECT_EQ(c.Aviso, !a.Avisos.isEmpty()) << a.Avisos.join(u'\n').toStdString();
    // Only the simplified plan with company income expects a warning, and it must mention the
    // plan.
    if (c.Aviso) EXPECT_TRUE(a.Avisos.first().contains(QStringLiteral("plano simplificado")));
    EXPECT_FALSE(a.AbaixoMinimo);
  }
}

// In these cases 6,00 and 8,00 are carried while 10,00 is paid. The company income of 2.000,00 is
// above each year's minimum base, so only the individuals' amount becomes base.
TEST_F(GPSApuracaoTest, SlipBelowTheMinimumIsCarriedToTheNextMonth) {
  // Companies fill the minimum base; the small income from individuals
  // makes slips of a few reais.
  int id = 0;
  for (int ano : {2024, 2025, 2026}) {
    SCOPED_TRACE(ano);
    Profissional(++id);
    Lanca(id, ano, 7, {{2, 1, 200000}, {1, 1, 30000}});   // 60,00: paid
    Lanca(id, ano, 8, {{2, 1, 200000}, {1, 1, 3000}});    // 6,00: carried
    Lanca(id, ano, 9, {{2, 1, 200000}, {1, 1, 1000}});    // 2,00 + 6,00: still carried
    Lanca(id, ano, 10, {{2, 1, 200000}, {1, 1, 10000}});  // 20,00 + 8,00
    Lanca(id, ano, 11, {{2, 1, 200000}, {1, 1, 10000}});  // 20,00, nothing left to carry

    // ValorGPS keeps the month's own 6,00 while ValorPrincipal, the amount to pay, is zero.
    const TApuracaoGPS ago = Apura(id, ano, 8);
    EXPECT_EQ(R(600), ago.ValorGPS);
    EXPECT_TRUE(ago.AbaixoMinimo);
    EXPECT_EQ(R(0), ago.ValorPrincipal);
    ASSERT_FALSE(ago.Avisos.isEmpty());
    EXPECT_TRUE(ago.Avisos.last().contains(QStringLiteral("será somado à GPS do mês seguinte")));

    // ValorDevido is the month's 2,00 plus the 6,00 carried from August.
    const TApuracaoGPS set = Apura(id, ano, 9);
    EXPECT_EQ(R(600), set.ValorAnterior);
    EXPECT_EQ(R(800), set.ValorDevido);
    EXPECT_TRUE(set.AbaixoMinimo);

    // October's 20,00 plus the 8,00 carried is paid. The summary then lists the earlier months as
    // a separate line.
    const TApuracaoGPS out = Apura(id, ano, 10);
    EXPECT_EQ(R(2000), out.ValorGPS);
    EXPECT_EQ(R(800), out.ValorAnterior);
    EXPECT_EQ(R(2800), out.ValorPrincipal);
    EXPECT_FALSE(out.AbaixoMinimo);
    EXPECT_TRUE(TApuradorGPS::Resumo(out, id, "", "").join(u'\n').contains(QStringLiteral("- Meses anteriores:")));

    // October paid the carry off, so November starts from nothing.
    const TApuracaoGPS nov = Apura(id, ano, 11);
    EXPECT_EQ(R(0), nov.ValorAnterior);
    EXPECT_EQ(R(2000), nov.ValorPrincipal);
  }
  // Exactly the minimum is paid.
  Profissional(++id);
  // 50,00 at 20 % gives exactly 10,00, which is paid.
  Lanca(id, 2025, 8, {{2, 1, 200000}, {1, 1, 5000}});
  const TApuracaoGPS dez = Apura(id, 2025, 8);
  EXPECT_EQ(R(1000), dez.ValorPrincipal);
  EXPECT_FALSE(dez.AbaixoMinimo);
}

// The slip is three months on the minimum base. Example for 2024: 3 x 1.412,00 x 20 % = 847,20.
// For 2025 T2, May's 1.000,00 from a company leaves 518,00 of base that month, giving 103,60 + 2 x
// 303,60 = 710,80. For 2026 T3 on the simplified plan: 3 x 1.621,00 x 11 % = 534,93, even though
// August has 5.000,00 from individuals.
TEST_F(GPSApuracaoTest, QuartersOnTheMinimumAndTheirRefusal) {
  struct CasoTrimestre {
    const char* Nome;
    int Ano, Mes;
    std::vector<std::pair<int, Lancamento>> Lancamentos;  // month, posting
    double Aliquota;
    qint64 Gps;
    const char* Codigo;
    int AnoRec, MesRec;
    QDate Vencimento;
  };
  const std::vector<CasoTrimestre> casos = {
      {"2024 T1 sem rendimento", 2024, 3, {}, 0, 84720, "1104", 2024, 4, QDate(2024, 4, 15)},
      {"2024 T4 vence no ano seguinte", 2024, 12, {}, 0, 84720, "1104", 2025, 1, QDate(2025, 1, 15)},
      {"2025 T2 com empresa abaixo do mínimo", 2025, 6, {{5, {2, 1, 100000}}}, 0, 71080, "1104", 2025, 7,
       QDate(2025, 7, 15)},
      {"2026 T3 simplificado", 2026, 9, {{8, {1, 1, 500000}}}, 11, 53493, "1180", 2026, 10, QDate(2026, 10, 15)},
  };
  int id = 100;
  for (const CasoTrimestre& c : casos) {
    SCOPED_TRACE(c.Nome);
    Profissional(++id);
    // Each pair gives the month and the posting. The posting is wrapped in a one-element list for
    // Lanca.
    for (const auto& [mes, l] : c.Lancamentos) Lanca(id, c.Ano, mes, {l});
    const TApuracaoGPS a = Apura(id, c.Ano, c.Mes, c.Aliquota, TPeriodoGPS::Trimestral);
    // A quarter always reports its three months, even when none has a posting.
    EXPECT_EQ(3, a.Meses.size());
    EXPECT_EQ(R(c.Gps), a.ValorPrincipal) << a.ValorPrincipal.Formata().toStdString();
    EXPECT_EQ(QString::fromLatin1(c.Codigo), a.Codigo);
    EXPECT_EQ(c.AnoRec, a.AnoRecolhimento);
    EXPECT_EQ(c.MesRec, a.MesRecolhimento);
    EXPECT_EQ(c.Vencimento, a.Vencimento);
  }

  // A month above the minimum closes the quarter to him; a month that does
  // not end a quarter is refused before anything is read.
  Profissional(++id);
  // 2.000,00 in May is above the 2024 minimum, so the quarter ending in June is refused, and the
  // message names that month.
  Lanca(id, 2024, 5, {{1, 1, 200000}});
  try {
    Apura(id, 2024, 6, 0, TPeriodoGPS::Trimestral);
    ADD_FAILURE() << "quarter accepted";
  } catch (const Erro& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("recolhimento trimestral"))) << e.what();
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("05/2024"))) << e.what();
  }
  try {
    Apura(id, 2024, 5, 0, TPeriodoGPS::Trimestral);
    ADD_FAILURE() << "month 5 accepted";
  } catch (const Erro& e) {
    // The message is compared whole, so a change to its wording breaks this test.
    EXPECT_EQ(QStringLiteral("Preencha o campo \"Mês\" corretamente (3, 6, 9 ou 12)!"), e.Mensagem());
  }
  // Month by month the same income is fine.
  EXPECT_EQ(R(40000), Apura(id, 2024, 5).ValorPrincipal);
}

// Professional 2 is tied to town 9900 through PARAMETROS, so only he gets its holiday on
// 16/09/2024. Professional 1 has no PARAMETROS row and keeps 16/09 as his due date.
TEST_F(GPSApuracaoTest, DueDateIsThe15thOfTheNextMonthMovedToAWorkingDay) {
  Executa("insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF) values (9900, 'Vila Teste', 'MA')");
  Executa("insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) values "
          "(9900, 2024, 9, 16, 'Móvel', 'Padroeira', '2024-09-16')");
  Profissional(1);
  Profissional(2);
  Executa("insert into PARAMETROS (ID_PROFISSIONAL, ID_MUNICIPIO) values (2, 9900)");
  struct Caso {
    int Id, Ano, Mes;
    QDate Vencimento;
    int AnoRec, MesRec;
  };
  // Each case also checks the year and month of payment, including December moving into January of
  // the next year.
  for (const Caso& c : {Caso{1, 2024, 12, QDate(2025, 1, 15), 2025, 1},
                        Caso{1, 2024, 8, QDate(2024, 9, 16), 2024, 9},    // 15/09 is a Sunday
                        Caso{1, 2024, 10, QDate(2024, 11, 18), 2024, 11},  // 15/11 a Friday holiday
                        Caso{2, 2024, 8, QDate(2024, 9, 17), 2024, 9}}) {  // and 16/09 the town's
    SCOPED_TRACE(c.Mes);
    const TApuracaoGPS a = Apura(c.Id, c.Ano, c.Mes);
    EXPECT_EQ(c.Vencimento, a.Vencimento) << a.Vencimento.toString().toStdString();
    EXPECT_EQ(c.AnoRec, a.AnoRecolhimento);
    EXPECT_EQ(c.MesRec, a.MesRecolhimento);
  }
}

// The new chart must carry 0 % social security on rents, pensions and other income, while 1-001
// stays at 100 %.
TEST_F(GPSApuracaoTest, RentsPensionsAndOtherIncomeCarryNoSocialSecurity) {
  // Shipped chart of a new database.
  for (const char* r : {"1-003", "1-004", "1-007", "2-003", "2-004", "2-007"})
    EXPECT_EQ(0.0, Valor("select PERCENTUAL_INSS from CONTA where RUBRICA = ?", {QString::fromLatin1(r)}).toDouble())
        << r;
  EXPECT_EQ(100.0, Valor("select PERCENTUAL_INSS from CONTA where RUBRICA = '1-001'").toDouble());

  // A database of an earlier release gets them once; a percentage the user
  // chose stays, and a later start does not undo his choice.
  Executa("update CONTA set PERCENTUAL_INSS = 100 where RUBRICA in ('1-003', '1-004', '1-007', '2-003', '2-007')");
  Executa("update CONTA set PERCENTUAL_INSS = 50 where RUBRICA = '2-004'");
  // Setting the release back to 23 makes the next version check upgrade the database. The upgrade
  // resets the five accounts set to 100 but keeps the 50 chosen for 2-004.
  Executa("update CONTROLE_VERSAO set ID_RELEASE = 23 where ID = 1");
  EXPECT_EQ(TResultadoVersao::Situacao::Atualizada, VerificaVersaoBanco(*dac_).Estado);
  EXPECT_EQ(5, Valor("select count(*) from CONTA where PERCENTUAL_INSS = 0 and RUBRICA in "
                     "('1-003', '1-004', '1-007', '2-003', '2-007')")
                   .toInt());
  EXPECT_EQ(50.0, Valor("select PERCENTUAL_INSS from CONTA where RUBRICA = '2-004'").toDouble());
  Executa("update CONTA set PERCENTUAL_INSS = 100 where RUBRICA = '1-004'");
  // A second check on the upgraded database must not reset 1-004 again.
  VerificaVersaoBanco(*dac_);
  EXPECT_EQ(100.0, Valor("select PERCENTUAL_INSS from CONTA where RUBRICA = '1-004'").toDouble());

  // The base is the one stored with each posting: rents posted while the
  // account said 100 % still count, a change of the account rewrites no
  // past month.
  Profissional(1);
  // The base is stored on the posting while 1-004 is at 100 %. Setting the account to 0 afterwards
  // still leaves 20 % of 3.000,00 = 600,00.
  Lanca(1, 2024, 8, {{1, 4, 300000}});
  Executa("update CONTA set PERCENTUAL_INSS = 0 where RUBRICA = '1-004'");
  EXPECT_EQ(R(60000), Apura(1, 2024, 8).ValorGPS);
}

TEST_F(GPSApuracaoTest, HistoryRowIsReplacedAtomically) {
  Profissional(1);
  Lanca(1, 2024, 12, {{1, 1, 300000}});
  // Eleven reais withheld, which the history row shows as VR_INSS_FONTE 11.
  Retido(1, 2024, 12, 1100);
  TApuradorGPS apurador(*dac_);
  apurador.GravaHistorico(Apura(1, 2024, 12));
  const QString linha =
      "select ANO_REC, MES_REC, VR_REND_PJ, VR_REND_PF, VR_BASE_GPS, VR_GPS, VR_INSS_FONTE, ALIQUOTA "
      "from H_GPS where ID_PROFISSIONAL = 1 and ANO_REF = 2024 and MES_REF = 12";
  // Expected columns: payment in 01/2025, no company income, 3.000,00 from individuals and as
  // base, a slip of 600,00, 11,00 withheld and the 20 % rate.
  const QVariantList esperada{2025, 1, 0.0, 3000.0, 3000.0, 600.0, 11.0, 20.0};
  // Checks every column of the row and also that the whole table holds exactly one row.
  auto confere = [&] {
    const QVariantList l = dac_->ComandoSelectLista(linha, FbTipoTransacao::Leitura);
    ASSERT_EQ(esperada.size(), l.size());
    for (int i = 0; i < l.size(); ++i) EXPECT_DOUBLE_EQ(esperada[i].toDouble(), l[i].toDouble()) << i;
    EXPECT_EQ(1, Valor("select count(*) from H_GPS").toInt());
  };
  confere();
  // Computing again replaces the row, never adds one.
  apurador.GravaHistorico(Apura(1, 2024, 12));
  confere();

  // A write that fails, at either step, leaves the old row and says so.
  Lanca(1, 2024, 12, {{1, 1, 100000}});
  const TApuracaoGPS nova = Apura(1, 2024, 12);
  EXPECT_EQ(R(80000), nova.ValorGPS);
  // The exception is created and committed once; the triggers that raise it are created and
  // dropped inside the loop.
  dac_->ComandoExecute("create exception E_HISTORICO 'gravação recusada'", FbTipoTransacao::Atualizacao);
  dac_->UpdateTransaction().Commit();
  // A before-insert trigger makes the write fail, and a before-delete trigger makes the removal of
  // the old row fail. Each failure has its own message.
  for (const auto& [evento, mensagem] : {std::pair{"insert", "Erro ao gravar dados históricos!"},
                                         std::pair{"delete", "Erro ao eliminar dados históricos!"}}) {
    SCOPED_TRACE(evento);
    dac_->ComandoExecute(QStringLiteral("create trigger T_H_GPS_FALHA for H_GPS before %1 as begin exception "
                                        "E_HISTORICO; end")
                             .arg(evento),
                         FbTipoTransacao::Atualizacao);
    dac_->UpdateTransaction().Commit();
    try {
      apurador.GravaHistorico(nova);
      ADD_FAILURE() << "history written";
    } catch (const Erro& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(mensagem))) << e.what();
    }
    // After either failure the old 600,00 row is still the only one.
    confere();
    dac_->ComandoExecute("drop trigger T_H_GPS_FALHA", FbTipoTransacao::Atualizacao);
    dac_->UpdateTransaction().Commit();
  }
  // With the triggers dropped, the same result now replaces the row.
  apurador.GravaHistorico(nova);
  EXPECT_DOUBLE_EQ(800.0, Valor("select VR_GPS from H_GPS").toDouble());
}

TEST_F(GPSApuracaoTest, MonthOfThousandsOfPostingsAddsUpToTheCent) {
  // More rows than one fetch batch, each of an amount doubles cannot hold
  // exactly: the base is the sum of the cents.
  Profissional(1);
  Lanca(1, 2025, 6, {{2, 1, 200000}});
  // Inserts 3000 rows of 0,10 straight into TRANSACAO, with transaction numbers 1000 to 3999, all
  // dated 06/2025 on account 1-001.
  Executa("execute block as declare n integer = 0; begin "
          "while (n < 3000) do begin "
          "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
          "LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) values "
          "(1, 1000 + :n, '2025-06-20', 2025, 6, '1-001', 'Consulta', 0.1, '1', 'S', 0.1, 0.1, 0.1, 1, 1, 9001); "
          "n = n + 1; end end");
  const TApuracaoGPS a = Apura(1, 2025, 6);
  // 3000 x 0,10 = 300,00 exactly. Company income of 2.000,00 is above the 2025 minimum, so the
  // base is only that 300,00, and the slip is 20 % of it, 60,00.
  EXPECT_EQ(R(30000), a.Meses.first().Bases.BasePF);
  EXPECT_EQ(R(230000), a.RendimentosPJ + a.RendimentosPF);
  EXPECT_EQ(R(6000), a.ValorPrincipal);
}
