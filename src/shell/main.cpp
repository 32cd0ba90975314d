// Quintarel: the main program.
#include "framework/ui/ktFuncsUi.h"
#include "shell/TextosInterface.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfSplash.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Portuguese dialog texts before any window exists.
  InstalaTextosPadrao();
  InstalaMensagensGraficas();

  auto splash = std::make_unique<TfSplash>();
  splash->show();
  splash->Acao(QStringLiteral("Recuperando informações do aplicativo. Aguarde..."));

  TPrograma programa;
  if (!programa.Inicia(QDir::currentPath(), QCoreApplication::applicationDirPath(), splash.get())) return 1;
  programa.Principal()->showMaximized();
  splash.reset();
  const int rc = app.exec();
  programa.Finaliza();
  return rc;
}
