// Internet and shell helpers that need no widgets.
#include "framework/ktFuncs.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace {
#ifndef Q_OS_WIN
// A non-blocking connect to host:port within the deadline.
bool Conecta(const QString& AHost, int APorta, const QDeadlineTimer& APrazo) {
  // A failed lookup of host and port counts as unreachable.
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* enderecos = nullptr;
  const QByteArray host = AHost.toUtf8();
  const QByteArray porta = QByteArray::number(APorta);
  if (getaddrinfo(host.constData(), porta.constData(), &dica, &enderecos) != 0) return false;
  bool conectou = false;
  // Each resolved address is tried until one connects or the shared deadline expires; every socket
  // is closed, even on success, as only reachability is reported.
  for (addrinfo* a = enderecos; a && !conectou && !APrazo.hasExpired(); a = a->ai_next) {
    const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) continue;
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
    int r = ::connect(s, a->ai_addr, a->ai_addrlen);
    if (r == 0) {
      conectou = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{s, POLLOUT, 0};
      do {
        // Waits at most the time left, never a negative value; an interrupted poll is retried.
        r = ::poll(&p, 1, static_cast<int>(qMax<qint64>(APrazo.remainingTime(), 0)));
      } while (r < 0 && errno == EINTR);
      if (r == 1) {
        int erro = 0;
        socklen_t tamanho = sizeof erro;
        // Being writable alone is not success: SO_ERROR tells whether the pending connect failed.
        conectou = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tamanho) == 0 && erro == 0;
      }
    }
    ::close(s);
  }
  freeaddrinfo(enderecos);
  return conectou;
}
#else
bool Conecta(const QString&, int, const QDeadlineTimer&) { return false; }
#endif
}  // namespace

bool VerificaConexao(const QString& AEndereco, int ATimeoutMs) {
  QString endereco = AEndereco.trimmed();
  const int http = endereco.indexOf(QStringLiteral("http://"), 0, Qt::CaseInsensitive);
  if (http >= 0) endereco.remove(http, 7);
  if (endereco.isEmpty()) return false;
  const bool seguro = endereco.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
  const QUrl url = QUrl::fromUserInput(seguro ? endereco : QStringLiteral("http://") + endereco);
  const QString host = url.host();
  if (!url.isValid() || host.isEmpty()) return false;
  QList<int> portas;
  // An explicit port is tried alone; otherwise https tries 443, and a plain address tries 80 and
  // then 443.
  if (url.port() > 0) portas << url.port();
  else if (seguro) portas << 443;
  else portas << 80 << 443;
  // One deadline covers every port, so the whole wait stays near ATimeoutMs; a timeout of zero or
  // less becomes 1 ms.
  const QDeadlineTimer prazo(qMax(ATimeoutMs, 1));
  for (int porta : portas)
    if (Conecta(host, porta, prazo)) return true;
  return false;
}

bool LimpaCacheInternet(const QString&) {
  // The downloads of the program go to files it names itself; it keeps no
  // cache of its own and the system's browser caches are not ours to clear.
  return true;
}

QUrl EnderecoParaAbrir(const QString& AArquivo) {
  const QString t = AArquivo.trimmed();
  if (t.isEmpty()) return QUrl();
  // An existing file becomes a file URL with its absolute path; other text is read by QUrl as an
  // address.
  if (QFileInfo::exists(t)) return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
  return QUrl::fromUserInput(t);
}
