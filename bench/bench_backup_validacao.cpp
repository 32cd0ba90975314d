// Validation of a Salvora log of 50,000 lines in its window: reading on the
// worker, marking the error lines and counting them, for a clean log and for
// one where every tenth line reports an error.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "backup-utility/ui/TfValidarLog.h"

namespace {

void BM_ValidarLog50000Linhas(benchmark::State& AEstado) {
  const int cadaErro = static_cast<int>(AEstado.range(0));
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("log.txt");
  {
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 50000; ++i) {
      if (cadaErro && i % cadaErro == 0)
        f.write("gbak: ERROR:I/O error during \"write\" operation for file\r\n");
      else
        f.write("gbak:    writing data for table TRANSACAO and its columns\r\n");
    }
  }
  TfValidarLog v(arquivo);
  v.show();
  for (auto _ : AEstado) {
    QEventLoop laco;
    QObject::connect(&v, &TfValidarLog::ValidacaoConcluida, &laco, &QEventLoop::quit);
    v.Validar();
    laco.exec();
    benchmark::DoNotOptimize(v.pnlErrorsLog->text());
  }
}
BENCHMARK(BM_ValidarLog50000Linhas)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
