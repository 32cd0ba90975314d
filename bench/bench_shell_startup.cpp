// Start-up of the main program up to the main window shown, with an existing
// embedded database: folders and settings, the generic and the application
// data modules, the main window with its menus, group bar and themes, the
// preference objects and the first-show version check. The first run (which
// creates the database and its schema) is left out of the measure.
#include "data/FbClient.h"
#include "framework/Preferencias.h"
#include "shell/Inicializacao.h"
#include "framework/ktFuncs.h"
#include "shell/Globais.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* Instalacao() {
  static QTemporaryDir dir;
  return &dir;
}

void PreparaInstalacao() {
  const QString raiz = Instalacao()->path();
  G().ConfiguraPastas(raiz, raiz);
  const QString f = G().ConnectionFile;
  GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
  GravaIni(f, "Firebird", "ServerType", "Embedded");
  GravaIni(f, "Quintarel", "DriverID", "FB");
  GravaIni(f, "Quintarel", "Database", QDir(raiz).filePath("Database/QUINTAREL.FDB"));
  GravaIni(f, "FB", "BaseDriverID", "FB");
  GravaIni(Preferencias().Arquivo(), "Interface", "Welcome", "N");
  InstalaGanchosBanco();
  TPrograma primeiro;  // creates the database and its schema
  primeiro.Inicia(raiz, raiz);
  primeiro.Principal()->show();
  primeiro.Finaliza();
}

void BM_InicioAteJanelaPrincipal(benchmark::State& AState) {
  const QString raiz = Instalacao()->path();
  for (auto _ : AState) {
    TPrograma p;
    if (!p.Inicia(raiz, raiz)) {
      AState.SkipWithError("start-up failed");
      break;
    }
    p.Principal()->showMaximized();
    QCoreApplication::processEvents();
    AState.PauseTiming();
    p.Finaliza();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_InicioAteJanelaPrincipal)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  PreparaInstalacao();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
