// The next transaction number (the professional's highest NU_TRANSACAO + 1,
// read in the update transaction) on a database whose TRANSACAO table is
// empty and on one holding 1,000,000 transactions: with the descending
// index the version check creates, both read one end of an index.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "BancoBench.h"
#include "data/FbClient.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"

namespace {

constexpr int Profissionais = 10;

struct Banco : BancoBench {
  explicit Banco(int ATransacoes) {
    const TResultadoVersao r = VerificaVersaoBanco(*dac);
    if (r.Versao != VersaoBancoPrograma || !r.Avisos.isEmpty()) throw std::runtime_error("schema");
    for (int i = 1; i <= Profissionais; ++i)
      dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                          {i, QStringLiteral("Profissional %1").arg(i)});
    dac->UpdateTransaction().Commit();
    // Rows spread over the professionals, written by the engine itself.
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
            "ID_GRUPO, ID_CONTA, ID_PESSOA) values (mod(:i, %2) + 1, :i / %2 + 1, "
            "dateadd(mod(:i, 3650) day to date '2016-01-01'), 2020, 1, '1-001', 100, 1, 1, 1); "
            "i = i + 1; end end")
            .arg(ATransacoes)
            .arg(Profissionais));
    dac->UpdateTransaction().Commit();
    dac->ComandoExecute("set statistics index IDX_TRANSACAO_MAX", FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

void BM_ProximaTransacao(benchmark::State& state) {
  Banco b(int(state.range(0)));
  const int esperado = int(state.range(0)) / Profissionais + 1;
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    const int n = b.dac->ProximaChave("select max(NU_TRANSACAO) from TRANSACAO where ID_PROFISSIONAL = ?",
                                       FbTipoTransacao::Atualizacao, {prof});
    if (n != esperado) state.SkipWithError("unexpected key");
  }
  b.dac->UpdateTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProximaTransacao)->Arg(0)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
