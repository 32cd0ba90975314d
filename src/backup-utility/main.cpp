// Salvora: backs up and restores the database of Quintarel.
#include "backup-utility/ServicoFirebird.h"
#include "backup-utility/ui/TfSalvoraMain.h"
#include "data/FbClient.h"
#include "framework/ui/TraducoesToolkit.h"
#include "framework/ui/ktFuncsUi.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {
const char* const kUso =
    "Uso: salvora [opção]\n"
    "Salvora: cópia de segurança (backup) e restauração da base de dados do Quintarel pelo Firebird.\n"
    "Sem opção, abre a janela do Salvora.\n"
    "\n"
    "Opções:\n"
    "  -h, --help       mostra esta ajuda e sai\n"
    "  -v, --version    mostra a versão e sai\n";

// The command-line options that answer without a window; -1 when the window
// is to open.
int OpcoesSemJanela(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUso, stdout);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0) {
      std::printf("Salvora %s\n", SALVORA_VERSAO);
      return 0;
    }
  }
  // Anything else (the toolkit's own -platform, -style...) reaches the
  // application.
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (const int rc = OpcoesSemJanela(argc, argv); rc >= 0) return rc;
  // The embedded engine must never wait on a terminal.
  AfastaTerminalDoMotor();
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Salvora"));
  app.setApplicationVersion(QStringLiteral(SALVORA_VERSAO));
  QGuiApplication::setDesktopFileName(QStringLiteral("quintarel-salvora"));
  InstalaTraducoesToolkit({QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))});
  // The same private Firebird root and lock folder as the main program, so
  // that a backup runs while the main program holds the database open.
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  InstalaMensagensGraficas();
  TfSalvoraMain janela(QCoreApplication::applicationDirPath(), QDir::currentPath());
  janela.show();
  return app.exec();
}
