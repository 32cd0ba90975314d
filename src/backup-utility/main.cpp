// Salvora: backs up and restores the database of Quintarel.
#include "backup-utility/ui/TfSalvoraMain.h"
#include "data/FbClient.h"
#include "framework/ui/ktFuncsUi.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Salvora"));
  // The same private Firebird root and lock folder as the main program, so
  // that a backup runs while the main program holds the database open.
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  InstalaMensagensGraficas();
  TfSalvoraMain janela(QCoreApplication::applicationDirPath(), QDir::currentPath());
  janela.show();
  return app.exec();
}
