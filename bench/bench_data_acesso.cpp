// Cost of the data layer's two everyday paths on an embedded database: a
// prepared, parameterised insert and a select by primary key.
#include "BancoBench.h"
#include "data/FbClient.h"
#include "data/TfxDAC.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each benchmark builds its own Banco, so it gets a new database in its own temporary folder. The
// PESSOA table is created and committed there before any row is written.
struct Banco : BancoBench {
  Banco() {
    dac->ComandoExecute("create table PESSOA (ID_PESSOA integer not null primary key, NOME varchar(60), "
                        "VALOR double precision)",
                        FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

// Ids start at 1 and grow by one each iteration, so the primary key never repeats. The commit
// after the loop runs outside the timed part, so each timed step is one insert in the open update
// transaction.
void BM_InsertPreparado(benchmark::State& state) {
  Banco b;
  int id = 0;
  for (auto _ : state) {
    b.dac->ComandoExecute("insert into PESSOA (ID_PESSOA, NOME, VALOR) values (?, ?, ?)", FbTipoTransacao::Atualizacao,
                          {++id, QStringLiteral("Pessoa Jurídica %1").arg(id), id * 1.25});
  }
  b.dac->UpdateTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertPreparado)->Unit(benchmark::kMicrosecond);

void BM_SelectPorChave(benchmark::State& state) {
  Banco b;
  // The 100,000 rows are written and committed before the loop, so only the lookups are timed.
  const int n = 100000;
  for (int i = 1; i <= n; ++i)
    b.dac->ComandoExecute("insert into PESSOA (ID_PESSOA, NOME, VALOR) values (?, ?, ?)", FbTipoTransacao::Atualizacao,
                          {i, QStringLiteral("Pessoa %1").arg(i), i * 1.25});
  b.dac->UpdateTransaction().Commit();
  int i = 0;
  for (auto _ : state) {
    // With n = 100000, i runs 7919, 15838, … and wraps by modulo. The keys asked for (i % n + 1)
    // are 7920, 15839, …, always in 1..n, so the reads jump around the index instead of walking it
    // in order.
    i = i % n + 7919 % n;
    benchmark::DoNotOptimize(
        b.dac->ComandoSelect("select NOME from PESSOA where ID_PESSOA = ?", FbTipoTransacao::Leitura, {i % n + 1}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectPorChave)->Unit(benchmark::kMicrosecond);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
