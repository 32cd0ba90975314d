// The cash book's integrity check over a whole book: 20 professionals, ten
// years, 1,000,000 postings, with an RPA and two realised obligations in
// every month, all consistent, so the check reads everything and finds
// nothing.
#include <QDate>

#include "BancoBench.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/VersaoBanco.h"

namespace {

constexpr int Profissionais = 20;
constexpr int AnoInicial = 2015;
constexpr int Anos = 10;
// The exact row count the fixture must write into TRANSACAO; the benchmark counts the table
// against it before timing anything.
constexpr qint64 Lancamentos = 1000000;

struct LivroGrande : BancoBench {
  // Builds the whole book at construction, with one update transaction started and committed
  // around each professional's rows.
  LivroGrande() {
    // A failed schema check aborts construction, so no benchmark runs on a database without the
    // expected tables.
    if (VerificaVersaoBanco(*dac).Estado == TResultadoVersao::Situacao::Falhou) throw Erro("schema");
    // 20 × 10 × 12 = 2,400 months; 1,000,000 / 2,400 leaves 1,600 over, and the block gives 417
    // postings to the months whose global index k is below 1,600 and 416 to the rest: 1,600 × 417
    // + 800 × 416 = 1,000,000.
    const int meses = Profissionais * Anos * 12;
    const qint64 porMes = Lancamentos / meses;       // 416
    const qint64 sobra = Lancamentos % meses;        // months that take one more
    // One block per professional: each month gets its RPA (service, INSS,
    // IRRF), a receivable received with INSS withheld, a payable paid with a
    // fine, ordinary postings cycling through the six groups, and the
    // month's figure as the signed sum in cents.
    for (int p = 1; p <= Profissionais; ++p) {
      // Each professional's 50,000 or so postings go in one unit; the commit below closes it
      // before the next professional starts.
      dac->UpdateTransaction().Start();
      // The professional's row goes in first, in the same transaction as its postings.
      dac->ComandoExecute(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)"),
                          FbTipoTransacao::Atualizacao, {p, QStringLiteral("Profissional %1").arg(p)});
      // Parameters bind in order P, A0, ANOS, POR_MES, SOBRA. Each month has seven fixed postings
      // (three tied to RPA number x = a × 12 + m, two to each obligation) plus q − 7 ordinary
      // ones, so exactly q in all. Each obligation's VR_EFETIVO equals its postings' signed sum
      // (500 − 55 = 445, −200 − 10 = −210), and the RPA nets 1000 − 110 − 15 = 875, so s in cents
      // is the month's signed total. Ordinary dates are the 10th shifted by mod(i, 28) − 9 days,
      // landing on day 1 to 28, so they stay in the month; CAIXA is dated on the month's last day.
      dac->ComandoExecute(
          QStringLiteral(
              "execute block (P integer = ?, A0 integer = ?, ANOS integer = ?, POR_MES integer = ?, SOBRA integer = ?) "
              "as declare a integer; declare m integer; declare i integer; declare k integer; declare q integer; "
              "declare n integer = 0; declare x integer; declare g integer; declare s bigint; declare c bigint; "
              "declare d date; declare o integer = 0; begin "
              "a = 0; while (a < ANOS) do begin m = 1; while (m <= 12) do begin "
              "  d = dateadd((m - 1) month to dateadd(a year to cast(A0 || '-01-10' as date))); "
              "  q = POR_MES; k = ((P - 1) * ANOS + a) * 12 + m - 1; if (k < SOBRA) then q = q + 1; "
              "  s = 0; x = a * 12 + m; "
              "  insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, RUBRICA, VR_SERVICO, VR_INSS, VR_IRRF, "
              "    VR_ISS, VR_SEST_SENAT, ORIGEM, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :x, :d, extract(year from :d), :m, '2-001', 1000, 110, 15, 0, 0, 'L', 2, 1, 2); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '2-001', 1000, 0, :x, 2, 1, 2); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '3-015', 110, 0, :x, 3, 15, 2); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '4-019', 15, 0, :x, 4, 19, 2); "
              "  s = s + 87500; "
              "  o = o + 1; insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, VALOR, "
              "    DT_VENCIMENTO, DT_PAGAMENTO, VR_EFETIVO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :o, extract(year from :d), :m, '1-001', 500, :d, :d, 445, 'R', 1, 1, 1); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '1-001', 500, :o, 0, 1, 1, 1); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '3-015', 55, :o, 0, 3, 15, 1); "
              "  s = s + 44500; "
              "  o = o + 1; insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, VALOR, "
              "    DT_VENCIMENTO, DT_PAGAMENTO, VR_EFETIVO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :o, extract(year from :d), :m, '3-001', 200, :d, :d, 210, 'R', 3, 1, 1); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '3-001', 200, :o, 0, 3, 1, 1); "
              "  n = n + 1; insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "    NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
              "    values (:P, :n, :d, extract(year from :d), :m, '4-021', 10, :o, 0, 4, 21, 1); "
              "  s = s - 21000; "
              "  i = 7; while (i < q) do begin "
              "    g = mod(i, 6) + 1; c = mod(i * 7919, 99991) + 1; n = n + 1; "
              "    insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
              "      NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) values (:P, :n, "
              "      dateadd(mod(:i, 28) - 9 day to :d), extract(year from :d), :m, :g || '-001', :c / 100.00, 0, 0, :g, 1, 1); "
              "    if (g in (1, 2, 5)) then s = s + c; else s = s - c; "
              "    i = i + 1; end "
              "  if (s <> 0) then insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (:P, "
              "    extract(year from :d), :m, dateadd(-1 day to dateadd(1 month to dateadd(-9 day to :d))), :s / 100.00); "
              "  m = m + 1; end a = a + 1; end end"),
          FbTipoTransacao::Atualizacao, {p, AnoInicial, Anos, porMes, sobra});
      // Committing here makes this professional's rows visible to later read transactions before
      // the next block is written.
      dac->UpdateTransaction().Commit();
    }
  }
};

// The function-local static builds the book once, on first use, and every later call reuses it.
LivroGrande& Livro() {
  static LivroGrande livro;
  return livro;
}

void BM_VerificaIntegridadeLivroInteiro(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  FbAttachment& att = l.dac->Attachment();
  {
    // Scoped in braces so this read transaction ends before the timed loop starts.
    FbTransaction t(att, FbTipoTransacao::Leitura);
    FbResultSet rs = att.Abre(t, QStringLiteral("select count(*) from TRANSACAO"));
    rs.Next();
    // A wrong size means the fixture did not build as planned; the run is reported as an error
    // instead of timing a different book.
    if (rs.Valor(0).toLongLong() != Lancamentos) AEstado.SkipWithError("book of the wrong size");
  }
  size_t achados = 0;
  for (auto _ : AEstado) {
    // A new read transaction for each iteration, released when t leaves scope at the end of the
    // pass.
    FbTransaction t(att, FbTipoTransacao::Leitura);
    const auto r = VerificaIntegridade(att, t);
    // Only the last iteration's count survives for the check after the loop.
    achados = r.size();
    benchmark::DoNotOptimize(achados);
  }
  // The book is built consistent, so any finding means the check and the fixture disagree.
  if (achados != 0) AEstado.SkipWithError("a consistent book gave findings");
  AEstado.counters["lancamentos"] = static_cast<double>(Lancamentos);
}
// Three iterations only, since each pass reads the whole 1,000,000-posting book.
BENCHMARK(BM_VerificaIntegridadeLivroInteiro)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
