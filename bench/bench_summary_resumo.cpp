// The summary of a year on a book of 1,000,000 postings (20 professionals
// over ten years, the same book as the carnê-leão bench) with the official
// rate tables: TApuraResumoAno::Apura (the carnê-leão year in one pass, the
// year's sums in set-based selects, the companies, the GPS bases and the
// checks), against the twelve carnê-leão months one by one and the same
// year in one pass; and the dashboard of that year drawn (four charts on a
// picture each).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "BancoBench.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "slips/DARF.h"
#include "summary/ResumoAno.h"
#include "summary/ui/TfPainelAno.h"

namespace {

constexpr int Profissionais = 20;
constexpr int Postagens = 1000000;

struct LivroAnual {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;

  // QUINTAREL_BENCH_LIVRO names a database file kept between runs: built
  // the first time, reused after (building the book takes minutes).
  LivroAnual() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    const QString guardado = qEnvironmentVariable("QUINTAREL_BENCH_LIVRO");
    p.Database = guardado.isEmpty() ? dir.filePath("resumo.fdb") : guardado;
    const bool existe = !guardado.isEmpty() && QFile::exists(guardado);
    dac = std::make_unique<TfDAC>(p);
    if (VerificaVersaoBanco(*dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    if (existe) return;
    const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES)).absoluteFilePath(QStringLiteral("tax/data")));
    QTemporaryDir copia;
    for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt"})
      QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome)));
    if (!ImportaAliquotasIRRF(*dac, copia.path()) || !ImportaAliquotasINSS(*dac, copia.path()))
      throw std::runtime_error("tables");
    for (int i = 1; i <= Profissionais; ++i)
      dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, QT_DEPENDENTES) values (?, ?, 1)",
                          FbTipoTransacao::Atualizacao, {i, QStringLiteral("Profissional %1").arg(i)});
    dac->UpdateTransaction().Commit();
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; declare d date; declare k integer; "
            "declare v double precision; begin "
            "while (i < %1) do begin "
            "d = dateadd(mod(:i / %2, 3652) day to date '2015-01-01'); k = mod(:i / %2, 5); "
            "v = 10 + mod(:i, 997) + mod(:i, 100) / 100e0; "
            "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
            "LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) values ("
            "mod(:i, %2) + 1, :i / %2 + 1, :d, extract(year from :d), extract(month from :d), "
            "decode(:k, 0, '1-001', 1, '2-001', 2, '1-005', 3, '3-001', '4-007'), 'Consulta', :v, "
            "decode(:k, 0, '1', 1, '1', 2, '3', '0'), decode(:k, 0, 'S', 1, 'S', 'N'), "
            "decode(:k, 2, round(:v * 0.1, 2), :v), :v, :v, decode(:k, 0, 1, 1, 2, 2, 1, 3, 3, 4), "
            "decode(:k, 2, 5, 3, 1, 4, 7, 1), 1); "
            "i = i + 1; end end")
            .arg(Postagens)
            .arg(Profissionais));
    dac->UpdateTransaction().Commit();
    for (const char* i : {"IDX_TRANSACAO_MAX", "IDX_TRANSACAO_PERIODO", "IDX_TRANSACAO_DATA", "IDX_TRANSACAO_RPA",
                          "IDX_TRANSACAO_OBRIGACAO", "PK_TRANSACAO"})
      dac->ComandoExecute(QStringLiteral("set statistics index %1").arg(i), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

LivroAnual& Livro() {
  static LivroAnual l;
  return l;
}

void BM_ResumoAno(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  TApuraResumoAno resumo(dac, Dinheiro::DeCentavos(1000));
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    const TResumoAno r = resumo.Apura(prof, 2019);
    if (!r.Series.Receitas[5].Positivo()) state.SkipWithError("no income");
    benchmark::DoNotOptimize(r);
  }
  dac.DefaultTransaction().Commit();
}
BENCHMARK(BM_ResumoAno)->Unit(benchmark::kMillisecond);

// For comparison: the twelve carnê-leão months alone.
void BM_DozeMesesDARF(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  TApuraDARF darf(dac, Dinheiro::DeCentavos(1000));
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    for (int m = 1; m <= 12; ++m) benchmark::DoNotOptimize(darf.Apura(prof, 2019, m));
  }
  dac.DefaultTransaction().Commit();
}
BENCHMARK(BM_DozeMesesDARF)->Unit(benchmark::kMillisecond);

// The same twelve months in one pass.
void BM_AnoDARF(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  TApuraDARF darf(dac, Dinheiro::DeCentavos(1000));
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    benchmark::DoNotOptimize(darf.ApuraAno(prof, 2019));
  }
  dac.DefaultTransaction().Commit();
}
BENCHMARK(BM_AnoDARF)->Unit(benchmark::kMillisecond);

// The dashboard drawn: the four charts built from the summary and painted.
void BM_PainelDesenhado(benchmark::State& state) {
  const TResumoAno r = TApuraResumoAno(*Livro().dac, Dinheiro::DeCentavos(1000)).Apura(1, 2019);
  TfPainelAno painel;
  painel.resize(1000, 700);
  for (auto _ : state) {
    painel.Mostra(r);
    for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(painel.Imagem(i, 550, 370));
  }
}
BENCHMARK(BM_PainelDesenhado)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
