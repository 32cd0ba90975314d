#pragma once
// A real SMTP server for the e-mail tests: servidor_smtp.py (beside this
// file) run by Debian's Python with aiosmtpd on 127.0.0.1, in plain, STARTTLS
// or implicit-TLS mode. The messages it accepted and every byte it received
// are read back from its output folder. The server ends with the object.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

class ServidorSmtpTeste {
 public:
  struct Opcoes {
    QString Modo = QStringLiteral("plain");  // plain, starttls, implicit
    QString Certificado;                     // PEM files for the TLS modes
    QString Chave;
    QString Usuario;  // with a user, AUTH is offered (over TLS only)
    QString Senha;
    QStringList DestinatariosRecusados;  // RCPT answered 550
  };

  explicit ServidorSmtpTeste(const Opcoes& AOpcoes) {
    if (!saida_.isValid()) throw std::runtime_error("pasta temporária do servidor SMTP");
    QStringList args{Script(), QStringLiteral("--modo"), AOpcoes.Modo, QStringLiteral("--saida"), saida_.path()};
    if (!AOpcoes.Certificado.isEmpty())
      args << QStringLiteral("--certificado") << AOpcoes.Certificado << QStringLiteral("--chave") << AOpcoes.Chave;
    if (!AOpcoes.Usuario.isEmpty())
      args << QStringLiteral("--usuario") << AOpcoes.Usuario << QStringLiteral("--senha") << AOpcoes.Senha;
    for (const QString& r : AOpcoes.DestinatariosRecusados) args << QStringLiteral("--recusar") << r;
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(QStringLiteral("/usr/bin/python3"), args);
    while (processo_.waitForReadyRead(20000) || processo_.canReadLine()) {
      if (!processo_.canReadLine()) continue;
      const QByteArray linha = processo_.readLine().trimmed();
      if (linha.startsWith("PORTA ")) {
        porta_ = linha.mid(6).toInt();
        return;
      }
    }
    throw std::runtime_error("o servidor SMTP de teste não iniciou");
  }

  ~ServidorSmtpTeste() {
    processo_.closeWriteChannel();
    if (!processo_.waitForFinished(5000)) {
      processo_.kill();
      processo_.waitForFinished(2000);
    }
  }
  ServidorSmtpTeste(const ServidorSmtpTeste&) = delete;
  ServidorSmtpTeste& operator=(const ServidorSmtpTeste&) = delete;

  int Porta() const { return porta_; }

  // The messages accepted, in order, as the bytes of the DATA phase.
  QList<QByteArray> Mensagens() const {
    QList<QByteArray> out;
    for (const QString& n : QDir(saida_.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
      out << Le(saida_.filePath(n));
    return out;
  }
  // The envelope recipients of the i-th message (from 0).
  QStringList Destinatarios(int AIndice) const {
    const QString n = saida_.filePath(QStringLiteral("%1.rcpt").arg(AIndice + 1, 3, 10, QLatin1Char('0')));
    return QString::fromUtf8(Le(n)).split(u'\n', Qt::SkipEmptyParts);
  }
  // The i-th message as Python's standard e-mail parser reads it: from,
  // from_name, from_addr, to, cc, subject, priority, date (ISO 8601),
  // body, defects and attachments (name, type, data in base64).
  QJsonObject Analisa(int AIndice) const {
    return AnalisaArquivo(saida_.filePath(QStringLiteral("%1.eml").arg(AIndice + 1, 3, 10, QLatin1Char('0'))));
  }
  // The same reading of a message file written anywhere.
  static QJsonObject AnalisaArquivo(const QString& n) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QUINTAREL_TESTES "/support") + QStringLiteral("/analisa_email.py"), n});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
      throw std::runtime_error("analisa_email.py: " + p.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  // Everything the server received from clients, TLS taken off.
  QByteArray Trafego() const { return Le(saida_.filePath(QStringLiteral("trafego.log"))); }

 private:
  static QString Script() {
    return QStringLiteral(QUINTAREL_TESTES "/support") + QStringLiteral("/servidor_smtp.py");
  }
  static QByteArray Le(const QString& AArquivo) {
    QFile f(AArquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir saida_;
  QProcess processo_;
  int porta_ = 0;
};
