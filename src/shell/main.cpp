// Quintarel: the main program.
#include "framework/ui/ktFuncsUi.h"
#include "shell/VersionInfoData.h"
#include "shell/Inicializacao.h"
#include "shell/InstalacaoUsuario.h"
#include "shell/TextosInterface.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfSplash.h"
#include "shell/ui/TraducoesQt.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <QPointer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char* const kUso =
    "Uso: quintarel [opção]\n"
    "Quintarel: livro caixa, RPAs, obrigações e guias (GPS, DARF do carnê-leão, SEST/SENAT)\n"
    "do profissional autônomo.\n"
    "Sem opção, abre a janela principal.\n"
    "\n"
    "Opções:\n"
    "  -h, --help       mostra esta ajuda e sai\n"
    "  -v, --version    mostra a versão e sai\n";

// The command-line options that answer without a window; -1 when the window
// is to open. Anything else (the toolkit's own -platform, -style...) reaches
// the application.
int OpcoesSemJanela(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUso, stdout);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0) {
      std::printf("Quintarel %s\n", QUINTAREL_PRODUCT_VERSION);
      return 0;
    }
  }
  return -1;
}

// The embedded engine takes over SIGTERM and SIGINT; a request to end from the
// session or the terminal must still close the program the normal way.
int sinalPar[2] = {-1, -1};
QPointer<QWidget> janelaPrincipal;

void AoSinal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(sinalPar[0], &c, 1);
}

void InstalaTratamentoSinais() {
  struct sigaction sa {};
  sa.sa_handler = AoSinal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// Once the main window exists a request to end closes it. Before that, while
// the start waits for the database, it ends the process at once: nothing has
// been written yet, and a database being created is only a temporary file.
void TrataSinaisDeTermino(QObject* AApp) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sinalPar) != 0) return;
  auto* aviso = new QSocketNotifier(sinalPar[1], QSocketNotifier::Read, AApp);
  QObject::connect(aviso, &QSocketNotifier::activated, AApp, [] {
    char c;
    [[maybe_unused]] const auto n = ::read(sinalPar[1], &c, 1);
    if (janelaPrincipal)
      janelaPrincipal->close();
    else
      std::_Exit(128 + SIGTERM);
  });
  InstalaTratamentoSinais();
}
}  // namespace

int main(int argc, char** argv) {
  if (const int rc = OpcoesSemJanela(argc, argv); rc >= 0) return rc;
  QApplication app(argc, argv);
  // The desktop matches the windows to the menu entry (its icon and name).
  QGuiApplication::setDesktopFileName(QStringLiteral("quintarel"));
  // Portuguese dialog texts before any window exists: the toolkit's own,
  // then ours, which are looked up first.
  InstalaTraducoesQt({QDir::current().filePath(QStringLiteral("translations"))});
  InstalaTextosPadrao();
  InstalaMensagensGraficas();

  TrataSinaisDeTermino(&app);
  auto splash = std::make_unique<TfSplash>();
  splash->show();
  splash->Acao(QStringLiteral("Recuperando informações do aplicativo. Aguarde..."));

  // The database work of the main window's first show.
  InstalaGanchosBanco();
  TPrograma programa;
  // A system-wide installation runs in the user's own folder.
  const QString pastaUsuario =
      PreparaInstalacaoUsuario(QCoreApplication::applicationDirPath(), PastaInstalacaoUsuario());
  if (!pastaUsuario.isEmpty()) QDir::setCurrent(pastaUsuario);
  if (!programa.Inicia(QDir::currentPath(), QCoreApplication::applicationDirPath(), splash.get())) return 1;
  janelaPrincipal = programa.Principal();
  // The engine installs its own handlers at its first use: ours come first again.
  InstalaTratamentoSinais();
  programa.Principal()->showMaximized();
  programa.Principal()->activateWindow();
  // Where no window manager reports the activation, the first one still
  // happens once the window is up.
  QTimer::singleShot(0, programa.Principal(), [janela = programa.Principal()] {
    if (!janela->isActiveWindow()) janela->Ativacao();
  });
  splash.reset();
  const int rc = app.exec();
  programa.Finaliza();
  return rc;
}
