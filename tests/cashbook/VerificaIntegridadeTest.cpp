// The cash book's integrity check on a real database: a consistent book gives
// no finding, and each kind of damage, made by SQL, gives exactly its own.
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "cashbook/VerificaIntegridade.h"
#include "data/BaseDadosTeste.h"
#include "data/VersaoBanco.h"

namespace {

class VerificaIntegridadeTest : public BaseDadosTeste {
 protected:
  // The database must pass the version check before MontaLivro builds the book on it, so every
  // test starts from the same consistent book.
  void SetUp() override {
    BaseDadosTeste::SetUp();
    ASSERT_NE(VerificaVersaoBanco(*dac_).Estado, TResultadoVersao::Situacao::Falhou);
    MontaLivro();
  }

  // Posts one entry whose ANO and MES are taken from its date, so period and date agree, and whose
  // value is copied into the three tax bases. The arguments take ANuRpa before ANuObrigacao, but
  // the values list follows the column order, obligation first.
  void Lanca(int AProf, int ANumero, const QDate& AData, int AGrupo, int AConta, const QString& ARubrica,
             double AValor, int ANuRpa = 0, int ANuObrigacao = 0) {
    Executa(QStringLiteral("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, "
                           "VALOR, NU_OBRIGACAO, NU_RPA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, "
                           "ID_GRUPO, ID_CONTA, ID_PESSOA) values (?, ?, ?, ?, ?, ?, 'teste', ?, ?, ?, '0', 'N', ?, ?, ?, "
                           "?, ?, 1)"),
            {AProf, ANumero, AData, AData.year(), AData.month(), ARubrica, AValor, ANuObrigacao, ANuRpa, AValor,
             AValor, AValor, AGrupo, AConta});
  }
  // Records a month's cash figure dated on the month's last day; for February 2024, 1 February
  // plus one month is 1 March, and one day less is 29 February.
  void Saldo(int AProf, int AAno, int AMes, double ASaldo) {
    const QDate ultimo = QDate(AAno, AMes, 1).addMonths(1).addDays(-1);
    Executa(QStringLiteral("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (?, ?, ?, ?, ?)"),
            {AProf, AAno, AMes, ultimo, ASaldo});
  }

  // Two professionals whose postings, monthly figures, RPA and realised
  // obligations all agree.
  void MontaLivro() {
    for (int p : {1, 2})
      Executa(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)"),
              {p, QStringLiteral("Profissional %1").arg(p)});
    // January: income, an office expense and the point-coded debit "4.002".
    Lanca(1, 1, QDate(2024, 1, 5), 1, 1, QStringLiteral("1-001"), 1000.00);
    Lanca(1, 2, QDate(2024, 1, 8), 3, 1, QStringLiteral("3-001"), 250.00);
    Lanca(1, 3, QDate(2024, 1, 31), 4, 2, QStringLiteral("4.002"), 100.00);
    // Each CAIXA row holds that month's net alone, not a running total; groups 1 and 2 add and
    // groups 3 and 4 subtract, so January is 1000,00 − 250,00 − 100,00 = 650,00.
    Saldo(1, 2024, 1, 650.00);
    // February: RPA 1, service 1000,00 less INSS 110,00 and IRRF 15,00; ISS
    // and SEST/SENAT are zero and not posted.
    Executa(QStringLiteral("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, RUBRICA, VR_SERVICO, VR_INSS, "
                           "VR_IRRF, VR_ISS, VR_SEST_SENAT, ORIGEM, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                           "values (1, 1, '2024-02-10', 2024, 2, '2-001', 1000, 110, 15, 0, 0, 'L', 2, 1, 2)"));
    // Postings 4 to 6 carry RPA 1: the service is the group 2 credit, and the INSS and IRRF
    // retentions are debits.
    Lanca(1, 4, QDate(2024, 2, 10), 2, 1, QStringLiteral("2-001"), 1000.00, 1);
    Lanca(1, 5, QDate(2024, 2, 10), 3, 15, QStringLiteral("3-015"), 110.00, 1);
    Lanca(1, 6, QDate(2024, 2, 10), 4, 19, QStringLiteral("4-019"), 15.00, 1);
    // February on its own: 1000,00 − 110,00 − 15,00 = 875,00, the RPA's service less its two
    // retentions.
    Saldo(1, 2024, 2, 875.00);
    // March: a receivable of 500,00 received with INSS 55,00 (effective
    // 445,00) and a payable of 200,00 paid with a fine of 10,00 (210,00).
    Executa(QStringLiteral("insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, VALOR, "
                           "DT_VENCIMENTO, DT_PAGAMENTO, VR_EFETIVO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values "
                           "(1, 1, 2024, 3, '1-001', 500, '2024-03-05', '2024-03-06', 445, 'R', 1, 1, 1)"));
    Executa(QStringLiteral("insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, VALOR, "
                           "DT_VENCIMENTO, DT_PAGAMENTO, VR_EFETIVO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values "
                           "(1, 2, 2024, 3, '3-001', 200, '2024-03-10', '2024-03-12', 210, 'R', 3, 1, 1)"));
    // A pending obligation has no postings and is no finding.
    Executa(QStringLiteral("insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, VALOR, "
                           "DT_VENCIMENTO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values "
                           "(1, 3, 2024, 4, '3-002', 80, '2024-04-10', 'P', 3, 2, 1)"));
    // Postings 7 and 8 carry obligation 1 and net 445,00, its effective value; postings 9 and 10
    // carry obligation 2 and net −210,00.
    Lanca(1, 7, QDate(2024, 3, 6), 1, 1, QStringLiteral("1-001"), 500.00, 0, 1);
    Lanca(1, 8, QDate(2024, 3, 6), 3, 15, QStringLiteral("3-015"), 55.00, 0, 1);
    Lanca(1, 9, QDate(2024, 3, 12), 3, 1, QStringLiteral("3-001"), 200.00, 0, 2);
    Lanca(1, 10, QDate(2024, 3, 12), 4, 21, QStringLiteral("4-021"), 10.00, 0, 2);
    // March: 445,00 − 210,00 = 235,00.
    Saldo(1, 2024, 3, 235.00);
    // April: movements that cancel out leave the month without a figure.
    Lanca(1, 11, QDate(2024, 4, 2), 5, 1, QStringLiteral("5-001"), 300.00);
    Lanca(1, 12, QDate(2024, 4, 3), 6, 1, QStringLiteral("6-001"), 300.00);
    // The second professional: the same month numbers, a thousand postings of
    // ten cents (more than one fetch batch) that must add up to 100,00.
    Executa(QStringLiteral("execute block as declare i integer = 1; begin "
                           "while (i <= 1000) do begin "
                           "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
                           "NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                           "values (2, :i, '2024-01-15', 2024, 1, '1-001', 0.1, 0, 0, 1, 1, 1); i = i + 1; end end"));
    Saldo(2, 2024, 1, 100.00);
  }

  // Runs the check inside the caller's transaction, so it reads damage made there that was never
  // committed.
  std::vector<TAchadoIntegridade> Verifica(FbTransaction& ATrans) {
    return VerificaIntegridade(dac_->Attachment(), ATrans);
  }
};

TEST_F(VerificaIntegridadeTest, LivroConsistenteNaoTemAchados) {
  const auto achados = VerificaIntegridade(*dac_);
  // Each unexpected finding is reported by kind and description, so a failure shows what the check
  // saw.
  for (const auto& a : achados) ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
  EXPECT_TRUE(achados.empty());
}

// One damage and the single finding it must produce; Numero is 0 where the finding concerns a
// month's figure rather than a posting, RPA or obligation.
struct CasoDano {
  const char* Nome;
  const char* Sql;  // the damage, made in the transaction the check reads
  TipoAchado Tipo;
  int Prof, Ano, Mes;
  qint64 Numero;
  qint64 Esperado, Encontrado;  // cents
};

// Each damage changes one thing, so exactly one finding names it.
const CasoDano kCasos[] = {
    {"saldo um centavo abaixo", "update CAIXA set SALDO = 649.99 where ID_PROFISSIONAL = 1 and ANO = 2024 and MES = 1",
     TipoAchado::SaldoDivergente, 1, 2024, 1, 0, 65000, 64999},
    {"saldo de outro profissional", "update CAIXA set SALDO = 100.01 where ID_PROFISSIONAL = 2",
     TipoAchado::SaldoDivergente, 2, 2024, 1, 0, 10000, 10001},
    {"mes com lancamentos sem saldo", "delete from CAIXA where ID_PROFISSIONAL = 1 and MES = 2",
     TipoAchado::LancamentosSemSaldo, 1, 2024, 2, 0, 87500, 0},
    {"saldo sem lancamentos",
     "insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (1, 2024, 5, '2024-05-31', 10)",
     TipoAchado::SaldoSemLancamentos, 1, 2024, 5, 0, 0, 1000},
    {"mes do lancamento diverge da data", "update TRANSACAO set DATA = '2024-02-01' where NU_TRANSACAO = 2 and ID_PROFISSIONAL = 1",
     TipoAchado::PeriodoDivergente, 1, 2024, 1, 2, 0, 0},
    {"ano do lancamento diverge da data", "update TRANSACAO set DATA = '2023-01-08' where NU_TRANSACAO = 2 and ID_PROFISSIONAL = 1",
     TipoAchado::PeriodoDivergente, 1, 2024, 1, 2, 0, 0},
    {"data do saldo nao e o fim do mes", "update CAIXA set DATA = '2024-01-15' where ID_PROFISSIONAL = 1 and MES = 1",
     TipoAchado::PeriodoDivergente, 1, 2024, 1, 0, 0, 65000},
    {"rubrica de outro grupo", "update TRANSACAO set RUBRICA = '2-001' where NU_TRANSACAO = 1 and ID_PROFISSIONAL = 1",
     TipoAchado::RubricaForaDoGrupo, 1, 2024, 1, 1, 0, 0},
    {"valor zero",
     "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
     "ID_PESSOA) values (1, 13, '2024-01-20', 2024, 1, '3-001', 0, 3, 1, 1)",
     TipoAchado::ValorInvalido, 1, 2024, 1, 13, 0, 0},
    {"valor abaixo de meio centavo",
     "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, ID_GRUPO, ID_CONTA, "
     "ID_PESSOA) values (1, 13, '2024-01-20', 2024, 1, '3-001', 0.004, 3, 1, 1)",
     TipoAchado::ValorInvalido, 1, 2024, 1, 13, 0, 0},
    // The figure follows the damaged posting, so only the RPA disagrees.
    {"retencao do RPA lancada a menor",
     "execute block as begin "
     "update TRANSACAO set VALOR = 100 where ID_PROFISSIONAL = 1 and NU_TRANSACAO = 5; "
     "update CAIXA set SALDO = 885 where ID_PROFISSIONAL = 1 and MES = 2; end",
     TipoAchado::RpaDivergente, 1, 2024, 2, 1, 87500, 88500},
    {"servico do RPA alterado no RPA", "update RPA set VR_SERVICO = 1200 where NU_RPA = 1",
     TipoAchado::RpaDivergente, 1, 2024, 2, 1, 107500, 87500},
    {"lancamentos de RPA excluido", "delete from RPA where NU_RPA = 1", TipoAchado::RpaInexistente, 1, 2024, 2, 1, 0,
     87500},
    {"multa da obrigacao lancada a maior",
     "execute block as begin "
     "update TRANSACAO set VALOR = 20 where ID_PROFISSIONAL = 1 and NU_TRANSACAO = 10; "
     "update CAIXA set SALDO = 225 where ID_PROFISSIONAL = 1 and MES = 3; end",
     TipoAchado::ObrigacaoDivergente, 1, 2024, 3, 2, -21000, -22000},
    {"valor efetivo recebido alterado", "update OBRIGACAO set VR_EFETIVO = 450 where NU_OBRIGACAO = 1",
     TipoAchado::ObrigacaoDivergente, 1, 2024, 3, 1, 45000, 44500},
    {"obrigacao com lancamentos voltou a pendente", "update OBRIGACAO set SITUACAO = 'P' where NU_OBRIGACAO = 2",
     TipoAchado::ObrigacaoPendente, 1, 2024, 3, 2, 0, -21000},
    {"lancamentos de obrigacao excluida", "delete from OBRIGACAO where NU_OBRIGACAO = 1",
     TipoAchado::ObrigacaoInexistente, 1, 2024, 3, 1, 0, 44500},
};

TEST_F(VerificaIntegridadeTest, CadaDanoDaSeuAchado) {
  for (const CasoDano& c : kCasos) {
    SCOPED_TRACE(c.Nome);
    // The damage stays in this transaction and is rolled back with it.
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    // Damages that touch two rows, a posting and its month's figure, come as one execute block, so
    // a single call makes them both.
    dac_->Attachment().Executa(t, QString::fromUtf8(c.Sql));
    const auto achados = Verifica(t);
    // ASSERT ends the test at the first case that gives any other count, and the cases after it
    // are not run.
    ASSERT_EQ(achados.size(), 1u);
    const TAchadoIntegridade& a = achados.front();
    // Kinds are compared by name so a mismatch prints readable text, along with the description of
    // the finding that did come.
    EXPECT_EQ(NomeTipoAchado(a.Tipo).toStdString(), NomeTipoAchado(c.Tipo).toStdString()) << a.Descricao.toStdString();
    EXPECT_EQ(a.IdProfissional, c.Prof);
    EXPECT_EQ(a.Ano, c.Ano);
    EXPECT_EQ(a.Mes, c.Mes);
    EXPECT_EQ(a.Numero, c.Numero);
    // Traced from the book: with the service set to 1200,00, the RPA expects 1200,00 − 110,00 −
    // 15,00 = 1075,00 against the 875,00 posted; with the fine raised to 20,00, the obligation
    // expects −210,00 and finds −220,00.
    EXPECT_EQ(a.Esperado.Centavos(), c.Esperado);
    EXPECT_EQ(a.Encontrado.Centavos(), c.Encontrado);
    EXPECT_FALSE(a.Descricao.isEmpty());
    // The rollback returns the book to its consistent state before the next case.
    t.Rollback();
  }
  // After every rollback, a check through the data module still finds nothing, so no damage
  // outlived its transaction.
  EXPECT_TRUE(VerificaIntegridade(*dac_).empty());
}

TEST_F(VerificaIntegridadeTest, VariosDanosSaemOrdenadosPorProfissionalEPeriodo) {
  FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
  auto& att = dac_->Attachment();
  // Adding 1,00 to every CAIXA row damages four figures: January to March of professional 1 and
  // January of professional 2; April has no row and stays out.
  att.Executa(t, QStringLiteral("update CAIXA set SALDO = SALDO + 1"));
  // A credit posted as a debit: wrong group and wrong figure in one posting.
  att.Executa(t, QStringLiteral("update TRANSACAO set RUBRICA = '3-001' where ID_PROFISSIONAL = 1 and NU_TRANSACAO = 1"));
  // Findings are ordered by professional, year, month and then number, so January's figure (number
  // 0) comes before posting 1's group finding.
  const auto achados = Verifica(t);
  std::vector<std::tuple<int, int, int, qint64, TipoAchado>> obtidos;
  for (const auto& a : achados) obtidos.emplace_back(a.IdProfissional, a.Ano, a.Mes, a.Numero, a.Tipo);
  const std::vector<std::tuple<int, int, int, qint64, TipoAchado>> esperados = {
      {1, 2024, 1, 0, TipoAchado::SaldoDivergente},    {1, 2024, 1, 1, TipoAchado::RubricaForaDoGrupo},
      {1, 2024, 2, 0, TipoAchado::SaldoDivergente},    {1, 2024, 3, 0, TipoAchado::SaldoDivergente},
      {2, 2024, 1, 0, TipoAchado::SaldoDivergente},
  };
  EXPECT_EQ(obtidos, esperados);
  // The credit of 1000,00 read as a debit: 2000,00 below what was posted.
  EXPECT_EQ(achados.front().Esperado.Centavos(), -135000);
  EXPECT_EQ(achados.front().Encontrado.Centavos(), 65100);
}

}  // namespace
