#include "support/ServidorFirebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const char* kSegurancaSistema = "/var/lib/firebird/3.0/system/security3.fdb";
const char* kServidor = "/usr/sbin/firebird";
// The server of the tests runs from a root of its own laid out from the system's.
const char* kRaizSistema = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

// Checks whether something already listens on the loopback port: a successful connect means the
// port is taken.
bool PortaAberta(int APorta) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APorta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}
}  // namespace

ServidorFirebird::ServidorFirebird(QString ASenha) : senha_(std::move(ASenha)) {}

// Asks the server to end, kills it if it has not exited after 5 s, then waits briefly for the
// process to finish.
ServidorFirebird::~ServidorFirebird() {
  if (processo_) {
    processo_->terminate();
    if (!processo_->waitForFinished(5000)) processo_->kill();
    processo_->waitForFinished(2000);
  }
}

bool ServidorFirebird::Inicia(QString* AErro) {
  const QString raiz = dir_.path();
  const QString origem = QString::fromLatin1(kRaizSistema);
  if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-rL"), origem + QStringLiteral("/plugins"),
                                               origem + QStringLiteral("/intl"), origem + QStringLiteral("/plugins.conf"),
                                               origem + QStringLiteral("/firebird.msg"), raiz}) != 0 ||
      !QFile::copy(QString::fromLatin1(kSegurancaSistema), raiz + QStringLiteral("/security3.fdb"))) {
    *AErro = QStringLiteral("não foi possível preparar a pasta do servidor");
    return false;
  }
  // The copy may carry the system file's read-only mode, and isql-fb below must write the new
  // password into it.
  QFile::setPermissions(raiz + QStringLiteral("/security3.fdb"), QFile::ReadOwner | QFile::WriteOwner);
  QDir().mkpath(raiz + QStringLiteral("/lock"));
  // The search starts at an offset taken from the process id, so test programs running side by
  // side begin at different ports. For example, pid 123456 gives 30000 + 3456 = 33456, and the
  // loop counts up past any port that answers.
  for (porta_ = 30000 + static_cast<int>(QCoreApplication::applicationPid() % 20000); PortaAberta(porta_); ++porta_) {
  }
  QFile conf(raiz + QStringLiteral("/firebird.conf"));
  if (!conf.open(QIODevice::WriteOnly)) return false;
  conf.write(QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                            "SecurityDatabase = %2/security3.fdb\n")
                 .arg(porta_)
                 .arg(raiz)
                 .toUtf8());
  conf.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both isql-fb and the server read this root, with its firebird.conf and plugins, and keep their
  // lock files in its own lock folder.
  env.insert(QStringLiteral("FIREBIRD"), raiz);
  env.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));

  QProcess isql;
  isql.setProcessEnvironment(env);
  isql.start(QStringLiteral("isql-fb"),
             {QStringLiteral("-user"), QStringLiteral("SYSDBA"), raiz + QStringLiteral("/security3.fdb")});
  // The password is set directly in the copied security database before the server runs, so the
  // server starts with it.
  isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp; commit;\n")
                 .arg(senha_)
                 .toUtf8());
  isql.closeWriteChannel();
  if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
    *AErro = QStringLiteral("isql-fb falhou: ") + QString::fromLocal8Bit(isql.readAllStandardError());
    return false;
  }

  processo_ = std::make_unique<QProcess>();
  processo_->setProcessEnvironment(env);
  processo_->setProcessChannelMode(QProcess::MergedChannels);
  processo_->start(QString::fromLatin1(kServidor), {});
  if (!processo_->waitForStarted(10000)) {
    *AErro = QStringLiteral("o servidor não iniciou");
    return false;
  }
  // Polls up to 100 times at 100 ms, about 10 s, for the server to open its port.
  for (int i = 0; i < 100; ++i) {
    if (PortaAberta(porta_)) return true;
    QThread::msleep(100);
  }
  *AErro = QStringLiteral("o servidor não abriu a porta %1: %2")
               .arg(porta_)
               .arg(QString::fromLocal8Bit(processo_->readAll()));
  return false;
}
