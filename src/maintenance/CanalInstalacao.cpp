/*
 * Lets copies of the program that run from the same installation folder ask each other to close,
 * over local sockets. Each copy listens on a socket named after its identity (the pid by default)
 * in a per-user folder whose name comes from a hash of the installation path. PedeFechamento sends
 * a close request to every other socket in that folder and counts the copies still running. The
 * callback given at construction decides whether a copy agrees. IniciaCanalPrograma creates one
 * channel per process, owned by the application object.
 */
#include "maintenance/CanalInstalacao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace {
// Each message is one line, and only an exact match of the whole line counts.
const QByteArray kPedido = "FECHAR\n";
const QByteArray kAceito = "OK\n";
const QByteArray kRecusado = "RECUSADO\n";
}  // namespace

CanalInstalacao::CanalInstalacao(const QString& APastaInstalacao, std::function<bool()> AAoPedirFechamento,
                                 QString AIdentidade, QObject* AParent)
    : QObject(AParent),
      prvPasta(PastaCanais(APastaInstalacao)),
      prvIdentidade(AIdentidade.isEmpty() ? QString::number(QCoreApplication::applicationPid()) : AIdentidade),
      prvAoPedir(std::move(AAoPedirFechamento)) {}

CanalInstalacao::~CanalInstalacao() {
  if (prvServidor) prvServidor->close();
}

QString CanalInstalacao::PastaCanais(const QString& APastaInstalacao) {
  // The canonical path makes links and different spellings of one folder reach the same channel
  // folder; it is empty for a missing path, hence the fallback.
  QString canonica = QFileInfo(APastaInstalacao).canonicalFilePath();
  if (canonica.isEmpty()) canonica = QDir::cleanPath(QFileInfo(APastaInstalacao).absoluteFilePath());
  const QByteArray chave =
      QCryptographicHash::hash(canonica.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
  // The user id keeps users apart, and 20 hex digits of the hash tell installations apart.
  return QDir::tempPath() + QStringLiteral("/quintarel-%1-%2").arg(QString::number(getuid()), QString::fromLatin1(chave));
}

bool CanalInstalacao::Inicia() {
  // A second call creates no second server.
  if (prvServidor) return prvServidor->isListening();
  QDir().mkpath(prvPasta);
  // Only this user may reach the sockets.
  QFile::setPermissions(prvPasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // mkpath does not change the owner of an existing folder, so a folder owned by another user
  // stops the channel here.
  if (QFileInfo(prvPasta).ownerId() != getuid()) return false;
  const QString nome = QDir(prvPasta).filePath(prvIdentidade);
  // Removes a socket file left by an earlier copy with this identity; otherwise listen would fail.
  QLocalServer::removeServer(nome);
  prvServidor = new QLocalServer(this);
  prvServidor->setSocketOptions(QLocalServer::UserAccessOption);
  connect(prvServidor, &QLocalServer::newConnection, this, &CanalInstalacao::Atende);
  return prvServidor->listen(nome);
}

void CanalInstalacao::Atende() {
  while (QLocalSocket* s = prvServidor->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // A partial line waits for the next readyRead.
      if (!s->canReadLine()) return;
      if (s->readLine() != kPedido) {
        s->disconnectFromServer();
        return;
      }
      // The socket deletes itself once disconnected, and that can happen during the callback, so
      // it is checked before answering.
      QPointer<QLocalSocket> guarda(s);
      const bool fecha = prvAoPedir && prvAoPedir();
      if (!guarda) return;
      s->write(fecha ? kAceito : kRecusado);
      s->flush();
      s->waitForBytesWritten(1000);
    });
  }
}

int CanalInstalacao::PedeFechamento(const QString& APastaInstalacao, const QString& AExceto, int AEsperaMs) {
  const QString pasta = PastaCanais(APastaInstalacao);
  // Another user's folder is not contacted, and the result is 0.
  if (QFileInfo(pasta).ownerId() != getuid()) return 0;
  int abertas = 0;
  // The System filter is needed because sockets are not regular files.
  for (const QString& nome : QDir(pasta).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (nome == AExceto) continue;
    const QString caminho = QDir(pasta).filePath(nome);
    QLocalSocket s;
    s.connectToServer(caminho);
    if (!s.waitForConnected(2000)) {
      // Nobody listens: a copy that ended without removing its socket.
      if (s.error() == QLocalSocket::ConnectionRefusedError || s.error() == QLocalSocket::ServerNotFoundError)
        QLocalServer::removeServer(caminho);
      continue;
    }
    s.write(kPedido);
    s.waitForBytesWritten(2000);
    // One deadline per copy covers both the answer and the disconnect. With 5000 ms and an answer
    // after 1200 ms, 3800 ms remain for the copy to end.
    QDeadlineTimer prazo(AEsperaMs);
    QByteArray resposta;
    while (!s.canReadLine() && s.state() == QLocalSocket::ConnectedState && !prazo.hasExpired())
      s.waitForReadyRead(int(std::min<qint64>(prazo.remainingTime(), 500)));
    if (s.canReadLine()) resposta = s.readLine();
    // A refusal, silence or any other line counts as a copy still open.
    if (resposta != kAceito) {
      ++abertas;
      continue;
    }
    // The copy accepted: wait for it to end (its socket goes away).
    while (s.state() == QLocalSocket::ConnectedState && !prazo.hasExpired())
      s.waitForDisconnected(int(std::min<qint64>(prazo.remainingTime(), 500)));
    if (s.state() == QLocalSocket::ConnectedState) ++abertas;
  }
  return abertas;
}

namespace {
CanalInstalacao* gCanal = nullptr;
}

void IniciaCanalPrograma(const QString& APastaInstalacao, std::function<bool()> AAoPedirFechamento) {
  // Later calls are ignored, along with their callbacks.
  if (gCanal) return;
  gCanal = new CanalInstalacao(APastaInstalacao, std::move(AAoPedirFechamento), QString(),
                               QCoreApplication::instance());
  gCanal->Inicia();
}

QString IdentidadePrograma() {
  // Before the channel starts, this is the pid, the same default the channel uses.
  return gCanal ? gCanal->Identidade() : QString::number(QCoreApplication::applicationPid());
}
