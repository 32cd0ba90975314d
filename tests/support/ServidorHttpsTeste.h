#pragma once
// TLS peers for the tests, all on 127.0.0.1.
//
// CertificadosTeste makes, with the openssl command in a temporary folder, a
// test CA, a server certificate it signs for 127.0.0.1 and localhost, and a
// self-signed certificate for the same names that no CA vouches for. Any TLS
// test (HTTPS, SMTP) can serve with these and trust CaminhoCA().
//
// ServidorHttpsTeste serves a folder over HTTPS with Python's standard
// library (http.server + ssl) on a free port, in one of a few behaviours,
// and stops the server when it goes away.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <memory>
#include <stdexcept>
#include <string>

class CertificadosTeste {
 public:
  CertificadosTeste() {
    if (!dir_.isValid()) throw std::runtime_error("sem pasta temporária para os certificados");
    const QString ext = Caminho("ext.cnf");
    Escreve(ext,
            "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
            "basicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n");
    // The CA.
    OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "30",
             "-subj", "/CN=Quintarel Test CA", "-keyout", Caminho("ca.key"), "-out", CaminhoCA(),
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    // The server's key and certificate signed by the CA.
    OpenSsl({"req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj", "/CN=127.0.0.1",
             "-keyout", CaminhoChave(), "-out", Caminho("servidor.csr")});
    OpenSsl({"x509", "-req", "-in", Caminho("servidor.csr"), "-CA", CaminhoCA(), "-CAkey",
             Caminho("ca.key"), "-CAcreateserial", "-days", "30", "-sha256", "-extfile", ext,
             "-out", CaminhoCertificado()});
    // A certificate for the same names signed by itself.
    OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "30",
             "-subj", "/CN=127.0.0.1", "-keyout", CaminhoChaveAutoassinada(), "-out",
             CaminhoCertificadoAutoassinado(), "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
  }

  QString Pasta() const { return dir_.path(); }
  QString CaminhoCA() const { return Caminho("ca.pem"); }
  QString CaminhoCertificado() const { return Caminho("servidor.pem"); }
  QString CaminhoChave() const { return Caminho("servidor.key"); }
  QString CaminhoCertificadoAutoassinado() const { return Caminho("autoassinado.pem"); }
  QString CaminhoChaveAutoassinada() const { return Caminho("autoassinado.key"); }

 private:
  QString Caminho(const char* ANome) const { return dir_.filePath(QString::fromLatin1(ANome)); }

  static void Escreve(const QString& ACaminho, const QByteArray& ATexto) {
    QFile f(ACaminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(ATexto) != ATexto.size())
      throw std::runtime_error("não gravou " + ACaminho.toStdString());
  }

  void OpenSsl(const QStringList& AArgs) const {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), AArgs);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      throw std::runtime_error("openssl " + AArgs.join(' ').toStdString() + ": " +
                               p.readAll().toStdString());
  }

  QTemporaryDir dir_;
};

class ServidorHttpsTeste {
 public:
  enum class Modo {
    Normal,         // serves the folder
    Travado,        // accepts the request and never answers
    RedirecionaHttp,// answers every GET with a 302 to http:// on the same port
    Truncado,       // announces 1000 bytes more than the file and closes
    Enorme,         // announces a 40 MB body and streams zeros
    EnormeSemTamanho,// streams zeros without a Content-Length, until the peer leaves
    Autoassinado,   // serves the folder with the self-signed certificate
    SemTamanho,     // the first half of the file without a Content-Length, then closes
    Chunks,         // the whole file in chunks, the last (empty) one included
    ChunksSemFim,   // the first half of the file in chunks, then closes without the last one
  };

  ServidorHttpsTeste(const CertificadosTeste& ACerts, const QString& APasta, Modo AModo = Modo::Normal)
      : processo_(std::make_unique<QProcess>()) {
    if (!script_.open()) throw std::runtime_error("sem arquivo para o servidor");
    script_.write(Script());
    script_.flush();
    const bool auto_ = AModo == Modo::Autoassinado;
    processo_->setProcessChannelMode(QProcess::SeparateChannels);
    processo_->start(QStringLiteral("python3"),
                     {QStringLiteral("-u"), script_.fileName(), APasta, NomeModo(AModo),
                      auto_ ? ACerts.CaminhoCertificadoAutoassinado() : ACerts.CaminhoCertificado(),
                      auto_ ? ACerts.CaminhoChaveAutoassinada() : ACerts.CaminhoChave()});
    if (!processo_->waitForStarted(10000)) throw std::runtime_error("python3 não iniciou");
    // The script prints the port it bound once it listens.
    QByteArray linha;
    while (!linha.contains('\n')) {
      if (!processo_->waitForReadyRead(15000))
        throw std::runtime_error("o servidor HTTPS não iniciou: " +
                                 processo_->readAllStandardError().toStdString());
      linha += processo_->readAllStandardOutput();
    }
    porta_ = linha.trimmed().toInt();
    if (porta_ <= 0) throw std::runtime_error("porta inválida do servidor HTTPS: " + linha.toStdString());
  }

  ~ServidorHttpsTeste() {
    if (processo_->state() != QProcess::NotRunning) {
      processo_->kill();
      processo_->waitForFinished(5000);
    }
  }

  ServidorHttpsTeste(const ServidorHttpsTeste&) = delete;
  ServidorHttpsTeste& operator=(const ServidorHttpsTeste&) = delete;

  int Porta() const { return porta_; }
  // https://127.0.0.1:<port>/<path>
  QString Url(const QString& ACaminho = QString()) const {
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(porta_).arg(ACaminho);
  }

 private:
  static QString NomeModo(Modo AModo) {
    switch (AModo) {
      case Modo::Normal: return QStringLiteral("normal");
      case Modo::Travado: return QStringLiteral("travado");
      case Modo::RedirecionaHttp: return QStringLiteral("redireciona");
      case Modo::Truncado: return QStringLiteral("truncado");
      case Modo::Enorme: return QStringLiteral("enorme");
      case Modo::EnormeSemTamanho: return QStringLiteral("enorme-sem-tamanho");
      case Modo::Autoassinado: return QStringLiteral("normal");
      case Modo::SemTamanho: return QStringLiteral("sem-tamanho");
      case Modo::Chunks: return QStringLiteral("chunks");
      case Modo::ChunksSemFim: return QStringLiteral("chunks-sem-fim");
    }
    return QStringLiteral("normal");
  }

  static QByteArray Script() {
    return R"PY(
import http.server, os, socket, ssl, sys, time

pasta, modo, cert, chave = sys.argv[1:5]

class Tratador(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *a, **k):
        super().__init__(*a, directory=pasta, **k)

    def log_message(self, *a):
        pass

    def do_GET(self):
        if modo == "travado":
            time.sleep(3600)
            return
        if modo == "redireciona":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d%s" % (self.server.server_port, self.path))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if modo in ("enorme", "enorme-sem-tamanho"):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if modo == "enorme":
                self.send_header("Content-Length", str(40 * 1024 * 1024))
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            bloco = b"\0" * 65536
            try:
                for _ in range(2048):
                    self.wfile.write(bloco)
            except OSError:
                pass
            return
        if modo in ("sem-tamanho", "chunks", "chunks-sem-fim"):
            with open(self.translate_path(self.path), "rb") as f:
                dados = f.read()
            if modo != "chunks":
                dados = dados[: len(dados) // 2]
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if modo == "sem-tamanho":
                self.send_header("Connection", "close")
            else:
                self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.close_connection = True
            if modo == "sem-tamanho":
                self.wfile.write(dados)
            else:
                for i in range(0, len(dados), 100):
                    parte = dados[i : i + 100]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(parte), parte))
                if modo == "chunks":
                    self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
            # A clean TLS close: the peer sees an orderly end, not an error.
            try:
                self.connection.unwrap()
            except (OSError, ValueError):
                pass
            return
        if modo == "truncado":
            caminho = self.translate_path(self.path)
            with open(caminho, "rb") as f:
                dados = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(dados) + 1000))
            self.end_headers()
            self.wfile.write(dados)
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()

class Servidor(http.server.ThreadingHTTPServer):
    daemon_threads = True

ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, chave)
srv = Servidor(("127.0.0.1", 0), Tratador)
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_port, flush=True)
srv.serve_forever()
)PY";
  }

  QTemporaryFile script_{QDir::tempPath() + QStringLiteral("/servidor_https_XXXXXX.py")};
  std::unique_ptr<QProcess> processo_;
  int porta_ = 0;
};
