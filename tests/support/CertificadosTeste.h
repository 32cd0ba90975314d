#pragma once
// A certificate authority for tests that speak TLS on 127.0.0.1: a CA made
// with the openssl command in a temporary folder, and server certificates it
// signs (or that sign themselves) for the names asked for.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

class AutoridadeCertificadoraTeste {
 public:
  struct Certificado {
    QString Arquivo;  // PEM certificate
    QString Chave;    // PEM private key, unencrypted
  };

  AutoridadeCertificadoraTeste() {
    if (!pasta_.isValid()) throw std::runtime_error("pasta temporária dos certificados");
    Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
             "-subj", "/CN=Quintarel CA de Teste", "-keyout", Caminho("ca.key"), "-out", Caminho("ca.pem")});
  }

  // The CA's certificate, the file a client adds to trust the servers.
  QString ArquivoCA() const { return Caminho("ca.pem"); }

  // A server certificate signed by the CA for the DNS names and IP addresses
  // given (as subjectAltName entries "DNS:localhost", "IP:127.0.0.1").
  Certificado Emite(const QString& ANome, const QStringList& ANomesAlternativos) {
    const Certificado c{Caminho(ANome + ".pem"), Caminho(ANome + ".key")};
    const QString pedido = Caminho(ANome + ".csr");
    const QString extensoes = Caminho(ANome + ".ext");
    Grava(extensoes, QStringLiteral("basicConstraints=critical,CA:FALSE\n"
                                    "keyUsage=critical,digitalSignature\n"
                                    "extendedKeyUsage=serverAuth\n"
                                    "subjectAltName=%1\n")
                         .arg(ANomesAlternativos.join(u',')));
    Openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
             "/CN=" + ANome, "-keyout", c.Chave, "-out", pedido});
    Openssl({"x509", "-req", "-in", pedido, "-CA", ArquivoCA(), "-CAkey", Caminho("ca.key"), "-CAcreateserial",
             "-days", "2", "-extfile", extensoes, "-out", c.Arquivo});
    return c;
  }

  // A certificate that signs itself (no CA) for the same kind of names.
  Certificado AutoAssinado(const QString& ANome, const QStringList& ANomesAlternativos) {
    const Certificado c{Caminho(ANome + ".pem"), Caminho(ANome + ".key")};
    Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
             "-subj", "/CN=" + ANome, "-addext", "subjectAltName=" + ANomesAlternativos.join(u','), "-keyout",
             c.Chave, "-out", c.Arquivo});
    return c;
  }

 private:
  QString Caminho(const QString& ANome) const { return pasta_.filePath(ANome); }

  static void Grava(const QString& AArquivo, const QString& ATexto) {
    QFile f(AArquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(ATexto.toUtf8()) < 0)
      throw std::runtime_error("arquivo de extensões do certificado");
  }

  static void Openssl(const QStringList& AArgumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), AArgumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      throw std::runtime_error("openssl " + AArgumentos.join(u' ').toStdString() + ": " +
                               p.readAll().toStdString());
  }

  QTemporaryDir pasta_;
};
