// Salvora's backup and restore of a book of 1,000,000 postings, each against
// gbak running the same operation through the service manager (-se) with
// verbose output, in the same run on the same database. The restore is
// measured whole (with Salvora's check of the restored database) and as the
// service call alone.
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdio>

#include "BancoBench.h"
#include "backup-utility/OperacaoSalvora.h"
#include "backup-utility/ServicoFirebird.h"
#include "data/VersaoBanco.h"

namespace {

// BENCH_LANCAMENTOS makes a smaller book for a quick trial of the program.
const qint64 Lancamentos =
    qEnvironmentVariableIsSet("BENCH_LANCAMENTOS") ? qEnvironmentVariableIntValue("BENCH_LANCAMENTOS") : 1000000;

struct LivroGrande : BancoBench {
  QString fbk;
  LivroGrande() {
    if (VerificaVersaoBanco(*dac).Estado == TResultadoVersao::Situacao::Falhou) throw Erro("schema");
    dac->UpdateTransaction().Start();
    dac->ComandoExecute(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'Profissional')"),
                        FbTipoTransacao::Atualizacao);
    dac->ComandoExecute(
        QStringLiteral("execute block (N integer = ?) as declare i integer = 1; declare d date; begin "
                       "while (i <= N) do begin d = dateadd(mod(i, 3650) day to date '2015-01-01'); "
                       "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
                       "NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, :i, :d, extract(year from :d), "
                       "extract(month from :d), (mod(:i, 6) + 1) || '-001', (mod(:i * 7919, 99991) + 1) / 100.00, "
                       "0, 0, mod(:i, 6) + 1, 1, 1); i = i + 1; end end"),
        FbTipoTransacao::Atualizacao, {Lancamentos});
    dac->UpdateTransaction().Commit();
    dac.reset();  // the benchmarks run with the book closed, as gbak finds it
    fbk = dir.filePath("livro.fbk");
    TOperacaoSalvora op;
    if (!op.Backup(Pedido(fbk)).Ok) throw Erro("backup");
  }
  TPedidoSalvora Pedido(const QString& AArquivo, const QString& ABase = {}) const {
    TPedidoSalvora p;
    p.Base = ABase.isEmpty() ? dir.filePath("bench.fdb") : ABase;
    p.Arquivo = AArquivo;
    p.Log = AArquivo + QStringLiteral(".txt");
    return p;
  }
  QString Base() const { return dir.filePath("bench.fdb"); }
};

LivroGrande& Livro() {
  static LivroGrande livro;
  return livro;
}

// Runs gbak; true when it printed its closing line (AFim). gbak of this
// Firebird may crash on its way out after finishing the work while another
// process holds the engine's shared memory; such exits are counted in
// ACaidas, not failed.
bool Gbak(const QStringList& AArgumentos, const QByteArray& AFim, int& ACaidas) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("gbak"), AArgumentos);
  if (!p.waitForFinished(-1)) {
    fprintf(stderr, "gbak: %s\n", qPrintable(p.errorString()));
    return false;
  }
  const QByteArray saida = p.readAll();
  if (p.exitStatus() != QProcess::NormalExit) ++ACaidas;
  const bool ok = saida.contains(AFim) && (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 0);
  if (!ok) fprintf(stderr, "gbak (%d, %d): %s\n", int(p.exitStatus()), p.exitCode(), saida.right(300).constData());
  return ok;
}

void BM_BackupSalvora(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  const QString fbk = l.dir.filePath("salvora.fbk");
  for (auto _ : AEstado) {
    TOperacaoSalvora op;
    if (!op.Backup(l.Pedido(fbk)).Ok) {
      AEstado.SkipWithError("backup failed");
      break;
    }
  }
  AEstado.counters["lancamentos"] = static_cast<double>(Lancamentos);
}

void BM_BackupGbakSe(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  const QString fbk = l.dir.filePath("gbak.fbk");
  int caidas = 0;
  for (auto _ : AEstado) {
    if (!Gbak({"-b", "-v", "-se", "service_mgr", "-user", "SYSDBA", l.Base(), fbk},
              "closing file, committing, and finishing", caidas)) {
      AEstado.SkipWithError("gbak failed");
      break;
    }
    AEstado.PauseTiming();
    QFile::remove(fbk);
    AEstado.ResumeTiming();
  }
  AEstado.counters["lancamentos"] = static_cast<double>(Lancamentos);
  AEstado.counters["gbak_caiu_ao_sair"] = caidas;
}

void BM_RestoreSalvora(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  const QString base = l.dir.filePath("restaurada_salvora.fdb");
  for (auto _ : AEstado) {
    TOperacaoSalvora op;
    if (!op.Restore(l.Pedido(l.fbk, base)).Ok) {
      AEstado.SkipWithError("restore failed");
      break;
    }
    AEstado.PauseTiming();
    QFile::remove(base);
    AEstado.ResumeTiming();
  }
}

void BM_RestoreServicoSemConferencia(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  const QString base = l.dir.filePath("restaurada_servico.fdb");
  for (auto _ : AEstado) {
    RestoreServico(TConexaoServico{}, l.fbk, base, 8192, nullptr);
    AEstado.PauseTiming();
    QFile::remove(base);
    AEstado.ResumeTiming();
  }
}

void BM_RestoreGbakSe(benchmark::State& AEstado) {
  LivroGrande& l = Livro();
  const QString base = l.dir.filePath("restaurada_gbak.fdb");
  int caidas = 0;
  for (auto _ : AEstado) {
    if (!Gbak({"-c", "-v", "-se", "service_mgr", "-user", "SYSDBA", l.fbk, base}, "finishing, closing, and going home",
              caidas)) {
      AEstado.SkipWithError("gbak failed");
      break;
    }
    AEstado.PauseTiming();
    QFile::remove(base);
    AEstado.ResumeTiming();
  }
  AEstado.counters["gbak_caiu_ao_sair"] = caidas;
}

// In each pair gbak runs first. The order counts on a busy machine: with the
// program first, the pair's first runs also pay for writing back the pages
// the book's making left behind.
BENCHMARK(BM_BackupGbakSe)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BackupSalvora)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestoreGbakSe)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreSalvora)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreServicoSemConferencia)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
