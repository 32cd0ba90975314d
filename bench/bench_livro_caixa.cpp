// The cash book at the size of a busy office: 20 professionals, 10 years and
// 1,000,000 postings with their monthly cash figures. Measures the save of
// one posting with its cash figure (one committed update unit), the
// cash-book totals of one month, and the cash statement of one professional's
// whole year.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "BancoBench.h"
#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"

namespace {

constexpr int Profissionais = 20;
constexpr int Postagens = 1000000;

// Built once per run and shared by every benchmark.
struct LivroGrande {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;

  LivroGrande() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("livro.fdb");
    dac = std::make_unique<TfDAC>(p);
    const TResultadoVersao r = VerificaVersaoBanco(*dac);
    if (r.Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    for (int i = 1; i <= Profissionais; ++i)
      dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, QT_DEPENDENTES) values (?, ?, 1)",
                          FbTipoTransacao::Atualizacao, {i, QStringLiteral("Profissional %1").arg(i)});
    dac->UpdateTransaction().Commit();
    // Postings written by the engine itself: each professional gets one
    // posting after the other, dated over ten years, on five accounts of the
    // chart (income from individuals and companies with the limit flag,
    // freight at 40 %, a deductible and a non-deductible expense).
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; declare d date; declare k integer; "
            "declare v double precision; begin "
            "while (i < %1) do begin "
            "d = dateadd(mod(:i / %2, 3652) day to date '2015-01-01'); k = mod(:i, 5); "
            "v = 10 + mod(:i, 997) + mod(:i, 100) / 100e0; "
            "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
            "LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) values ("
            "mod(:i, %2) + 1, :i / %2 + 1, :d, extract(year from :d), extract(month from :d), "
            "decode(:k, 0, '1-001', 1, '2-001', 2, '1-005', 3, '3-001', '4-007'), 'Consulta', :v, "
            "decode(:k, 0, '1', 1, '1', 2, '3', '0'), decode(:k, 0, 'S', 1, 'S', 'N'), "
            "decode(:k, 2, round(:v * 0.4, 2), :v), :v, :v, decode(:k, 0, 1, 1, 2, 2, 1, 3, 3, 4), "
            "decode(:k, 2, 5, 3, 1, 4, 7, 1), 1); "
            "i = i + 1; end end")
            .arg(Postagens)
            .arg(Profissionais));
    dac->UpdateTransaction().Commit();
    // The monthly figures of those postings.
    dac->ComandoExecute(
        "insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) "
        "select ID_PROFISSIONAL, ANO, MES, max(DATA), "
        "round(sum(case when ID_GRUPO in (1, 2, 5) then VALOR else -VALOR end), 2) from TRANSACAO "
        "group by ID_PROFISSIONAL, ANO, MES",
        FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
    for (const char* i : {"IDX_TRANSACAO_MAX", "IDX_TRANSACAO_PERIODO", "IDX_TRANSACAO_DATA", "PK_TRANSACAO",
                          "PK_CAIXA"})
      dac->ComandoExecute(QStringLiteral("set statistics index %1").arg(i), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

LivroGrande& Livro() {
  static LivroGrande l;
  return l;
}

// One posting with its cash figure, saved as the posting window saves it.
void BM_IncluiTransacao(benchmark::State& state) {
  TLivroCaixa livro(*Livro().dac);
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    livro.IncluiTransacao(
        {prof, QDate(2020, 6, 15), QStringLiteral("Consulta"), QString(), Dinheiro::DeCentavos(15000), 1, 1, 1});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IncluiTransacao)->Unit(benchmark::kMillisecond)->UseRealTime();  // the commit waits for the disk

// The cash-book totals of one professional's month (about 420 postings).
void BM_ApuraLivroCaixa(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  int mes = 0;
  for (auto _ : state) {
    mes = mes % 12 + 1;
    const TRegLivroCaixa r = TLivroCaixa(dac).ApuraLivroCaixa(7, 2019, mes);
    if (r.LimiteMensal.Zero()) state.SkipWithError("empty month");
    benchmark::DoNotOptimize(r);
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApuraLivroCaixa)->Unit(benchmark::kMillisecond);

// The cash statement of one professional's whole year (about 5,000 lines).
void BM_ExtratoCaixaAno(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  for (auto _ : state) {
    const TExtratoCaixa e = TLivroCaixa(dac).ExtratoCaixa(3, QDate(2019, 1, 1), QDate(2019, 12, 31));
    if (e.Linhas.size() < 4000) state.SkipWithError("short statement");
    benchmark::DoNotOptimize(e);
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtratoCaixaAno)->Unit(benchmark::kMillisecond);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
