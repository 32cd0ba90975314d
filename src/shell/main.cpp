// Quintarel: the main program.
#include "framework/ktFuncs.h"
#include "framework/LinhaComando.h"
#include "framework/ui/ktFuncsUi.h"
#include "shell/Globais.h"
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
#include <pthread.h>
#include <thread>
#include <cstdlib>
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

// A request to end from the session or the terminal (SIGTERM, SIGINT) must
// close the program the normal way. Both signals are blocked in every thread
// before the first one starts (threads inherit the mask) and taken by one
// thread of ours with sigwait: delivered as a signal, even to a handler that
// only writes a byte, they left the embedded engine spinning in the detach
// of the closing program, holding the database.
int sinalPar[2] = {-1, -1};
QPointer<QWidget> janelaPrincipal;

sigset_t SinaisDeTermino() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGINT);
  return s;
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
  std::thread([] {
    const sigset_t s = SinaisDeTermino();
    for (int sinal = 0; sigwait(&s, &sinal) == 0;) {
      const char c = 1;
      [[maybe_unused]] const auto n = ::write(sinalPar[0], &c, 1);
    }
  }).detach();
}
}  // namespace

int main(int argc, char** argv) {
  if (const int rc = OpcoesSemJanela(argc, argv, kUso, "Quintarel", QUINTAREL_PRODUCT_VERSION); rc >= 0) return rc;
  const sigset_t termino = SinaisDeTermino();
  pthread_sigmask(SIG_BLOCK, &termino, nullptr);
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
  programa.Principal()->showMaximized();
  programa.Principal()->activateWindow();
  // Where no window manager reports the activation, the first one still
  // happens once the window is up.
  QTimer::singleShot(0, programa.Principal(), [janela = programa.Principal()] {
    if (!janela->isActiveWindow()) janela->Ativacao();
  });
  splash.reset();
  // The program's log records each run: a start that reached the main
  // window, and its end once every connection is closed.
  QTimer::singleShot(0, &app, [] { RegistraLog(G().LogFile, {QStringLiteral("Quintarel iniciado.")}); });
  const int rc = app.exec();
  programa.Finaliza();
  RegistraLog(G().LogFile, {QStringLiteral("Quintarel encerrado.")});
  return rc;
}
