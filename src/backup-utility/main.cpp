// Salvora: backs up and restores the database of Quintarel.
#include "backup-utility/ServicoFirebird.h"
#include "backup-utility/ui/TfSalvoraMain.h"
#include "data/FbClient.h"
#include "framework/ui/TraducoesToolkit.h"
#include "framework/LinhaComando.h"
#include "framework/ui/ktFuncsUi.h"

#include <QApplication>
#include <QDir>

namespace {
const char* const kUso =
    "Uso: salvora [opção]\n"
    "Salvora: cópia de segurança (backup) e restauração da base de dados do Quintarel pelo Firebird.\n"
    "Sem opção, abre a janela do Salvora.\n"
    "\n"
    "Opções:\n"
    "  -h, --help       mostra esta ajuda e sai\n"
    "  -v, --version    mostra a versão e sai\n";
}  // namespace

int main(int argc, char** argv) {
  if (const int rc = OpcoesSemJanela(argc, argv, kUso, "Salvora", SALVORA_VERSAO); rc >= 0) return rc;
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
