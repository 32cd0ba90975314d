// Sending against a real SMTP server on 127.0.0.1 (aiosmtpd): plain,
// STARTTLS and implicit TLS, certificates of a test CA, logins accepted and
// refused, and the message read back by Python's own e-mail parser.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "documents/EnvioEmail.h"
#include "documents/MensagemEmail.h"
#include "framework/QStringGTest.h"
#include "support/CertificadosTeste.h"
#include "support/ServidorMudo.h"
#include "support/ServidorSmtpTeste.h"

namespace {
// The login and password that the test servers expect. The password has non-ASCII letters, so it
// has to travel as UTF-8, and later tests look for it, raw and in Base64, in the recorded traffic.
const QString kUsuario = QStringLiteral("jose@exemplo.com.br");
const QString kSenha = QStringLiteral("s3nh@-Çerta");

// Holds the test CA and three certificates issued from it. A case chooses one through Cert, both
// for the server's side and for the CA file of the account.
struct Certificados {
  AutoridadeCertificadoraTeste Ca;
  AutoridadeCertificadoraTeste::Certificado Local;       // localhost and 127.0.0.1, signed by the CA
  AutoridadeCertificadoraTeste::Certificado OutroNome;   // signed by the CA for another host
  AutoridadeCertificadoraTeste::Certificado AutoAssinado;  // localhost, signs itself
  Certificados()
      : Local(Ca.Emite(QStringLiteral("local"), {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")})),
        OutroNome(Ca.Emite(QStringLiteral("outro"), {QStringLiteral("DNS:outro.exemplo")})),
        AutoAssinado(Ca.AutoAssinado(QStringLiteral("proprio"),
                                     {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")})) {}
};

class EnvioEmailTest : public ::testing::Test {
 protected:
  // The certificates are made once for the whole suite and freed in TearDownTestSuite. Certs()
  // dereferences the pointer, so it may only be called between these two calls.
  static void SetUpTestSuite() { certificados_ = new Certificados; }
  static void TearDownTestSuite() {
    delete certificados_;
    certificados_ = nullptr;
  }
  static Certificados& Certs() { return *certificados_; }

  // A minimal message with one recipient and no copies or attachments. Tests take a copy of it and
  // change only what they examine.
  static MensagemEmail Simples() {
    MensagemEmail m;
    m.Remetente = kUsuario;
    m.NomeRemetente = QStringLiteral("Escritório");
    m.Destinatarios = {QStringLiteral("cliente@exemplo.com")};
    m.Assunto = QStringLiteral("Teste");
    m.Corpo = QStringLiteral("Olá");
    return m;
  }

  // Sends and returns the kind of failure, nothing when it was sent.
  static std::optional<FalhaEnvio> Envia(const ConfiguracaoSmtp& AConfig, const MensagemEmail& AMensagem,
                                         const QString& ASenha = kSenha, QString* ATexto = nullptr) {
    // The envelope gets both the recipients and the copies, so a copy is delivered even though it
    // never appears in the To header. Only ErroEnvioEmail is caught; any other exception escapes
    // and fails the test.
    try {
      QStringList destinos = AMensagem.Destinatarios + AMensagem.Copias;
      EnviaEmail(AConfig, ASenha.toUtf8(), AMensagem.Remetente, destinos, MontaMensagemMime(AMensagem));
      return std::nullopt;
    } catch (const ErroEnvioEmail& e) {
      if (ATexto) *ATexto = e.Mensagem();
      return e.Falha();
    }
  }

  // The port is kept as text, so a test can store strings that are not valid ports. ArquivoCA is
  // left empty here and set by the caller only when needed.
  static ConfiguracaoSmtp Conta(int APorta, const QString& AModo, bool AAutentica, const QString& AServidor) {
    ConfiguracaoSmtp c;
    c.Servidor = AServidor;
    c.Porta = QString::number(APorta);
    c.ModoTLS = AModo;
    c.Autentica = AAutentica;
    c.Usuario = kUsuario;
    return c;
  }

 private:
  // Set by SetUpTestSuite and reset to null by TearDownTestSuite.
  static Certificados* certificados_;
};
Certificados* EnvioEmailTest::certificados_ = nullptr;

// Nenhum means no certificate at all: the server runs without one, or the account has no CA file.
enum class Cert { Nenhum, Local, OutroNome, AutoAssinado };

struct CasoEnvio {
  const char* Nome;
  // The mode the server runs in. With Cert::Nenhum the table only pairs it with "plain".
  const char* ModoServidor;  // plain, starttls, implicit
  Cert Certificado;
  bool ServidorPedeLogin;
  // Copied as text into ConfiguracaoSmtp::ModoTLS.
  const char* ModoConta;
  bool ContaFazLogin;
  Cert CaConfigurada;  // the CA file of the account: that of the CA, or the self-signed certificate
  const char* Servidor;
  QString Senha;
  // An empty value means the sending succeeds, and then exactly one message must reach the
  // mailbox.
  std::optional<FalhaEnvio> Esperado;
};

}  // namespace

// One message per case: what the server and the account ask for, and how the
// sending ends. Whenever it fails nothing reaches the server's mailbox.
TEST_F(EnvioEmailTest, ModosDeConexaoCertificadosELogin) {
  // Each row describes one case. For example, "certificado de outro nome" trusts the right CA and
  // still fails, because the certificate names outro.exemplo while the account connects to
  // localhost.
  const CasoEnvio casos[] = {
      {"sem TLS nem login", "plain", Cert::Nenhum, false, "NoTLS", false, Cert::Nenhum, "127.0.0.1", kSenha,
       std::nullopt},
      {"ExplicitTLS sem login num servidor sem STARTTLS", "plain", Cert::Nenhum, false, "ExplicitTLS", false,
       Cert::Nenhum, "127.0.0.1", kSenha, FalhaEnvio::TLSRecusado},
      {"STARTTLS com login e a CA configurada", "starttls", Cert::Local, true, "ExplicitTLS", true, Cert::Local,
       "localhost", kSenha, std::nullopt},
      {"RequireTLS com login, por endereço IP", "starttls", Cert::Local, true, "RequireTLS", true, Cert::Local,
       "127.0.0.1", kSenha, std::nullopt},
      {"TLS implícito com login", "implicit", Cert::Local, true, "ImplicitTLS", true, Cert::Local, "localhost",
       kSenha, std::nullopt},
      {"certificado próprio aceito quando ele mesmo é a CA configurada", "implicit", Cert::AutoAssinado, true,
       "ImplicitTLS", true, Cert::AutoAssinado, "localhost", kSenha, std::nullopt},
      {"senha errada", "starttls", Cert::Local, true, "ExplicitTLS", true, Cert::Local, "localhost",
       QStringLiteral("errada"), FalhaEnvio::LoginRecusado},
      {"CA de teste não configurada (STARTTLS)", "starttls", Cert::Local, true, "ExplicitTLS", true, Cert::Nenhum,
       "localhost", kSenha, FalhaEnvio::CertificadoNaoConfiavel},
      {"CA de teste não configurada (implícito)", "implicit", Cert::Local, true, "ImplicitTLS", true, Cert::Nenhum,
       "localhost", kSenha, FalhaEnvio::CertificadoNaoConfiavel},
      {"certificado autoassinado sem CA", "implicit", Cert::AutoAssinado, true, "ImplicitTLS", true, Cert::Nenhum,
       "localhost", kSenha, FalhaEnvio::CertificadoNaoConfiavel},
      {"certificado de outro nome", "starttls", Cert::OutroNome, true, "ExplicitTLS", true, Cert::Local,
       "localhost", kSenha, FalhaEnvio::CertificadoNaoConfiavel},
      {"RequireTLS num servidor sem STARTTLS", "plain", Cert::Nenhum, false, "RequireTLS", false, Cert::Nenhum,
       "127.0.0.1", kSenha, FalhaEnvio::TLSRecusado},
      {"TLS implícito contra servidor sem TLS", "plain", Cert::Nenhum, false, "ImplicitTLS", false, Cert::Nenhum,
       "127.0.0.1", kSenha, FalhaEnvio::TLSFalhou},
  };
  // Each case builds its own server, so the mailbox and the traffic checked belong to that case
  // alone.
  for (const CasoEnvio& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Maps a Cert value to the files of that certificate. Nenhum maps to null, which leaves the
    // server without TLS or the account without a CA.
    const auto arquivos = [&](Cert AQual) -> const AutoridadeCertificadoraTeste::Certificado* {
      switch (AQual) {
        case Cert::Local: return &Certs().Local;
        case Cert::OutroNome: return &Certs().OutroNome;
        case Cert::AutoAssinado: return &Certs().AutoAssinado;
        default: return nullptr;
      }
    };
    ServidorSmtpTeste::Opcoes o;
    o.Modo = QString::fromLatin1(c.ModoServidor);
    // The server gets a certificate and a key only when the case names one.
    if (const auto* a = arquivos(c.Certificado)) {
      o.Certificado = a->Arquivo;
      o.Chave = a->Chave;
    }
    // Only these cases make the server demand a login. In the other cases it accepts the message
    // without AUTH.
    if (c.ServidorPedeLogin) {
      o.Usuario = kUsuario;
      o.Senha = kSenha;
    }
    ServidorSmtpTeste servidor(o);
    ConfiguracaoSmtp conta =
        Conta(servidor.Porta(), QString::fromLatin1(c.ModoConta), c.ContaFazLogin, QString::fromLatin1(c.Servidor));
    // A self-signed certificate serves as its own CA, so its file is configured directly. Any
    // other certificate the account should trust is covered by the test CA's file.
    if (c.CaConfigurada == Cert::AutoAssinado) conta.ArquivoCA = Certs().AutoAssinado.Arquivo;
    else if (c.CaConfigurada != Cert::Nenhum) conta.ArquivoCA = Certs().Ca.ArquivoCA();
    QString texto;
    const auto falha = Envia(conta, Simples(), c.Senha, &texto);
    EXPECT_EQ(falha, c.Esperado) << texto.toStdString();
    // The mailbox must hold one message exactly when no failure is expected, so a case that fails
    // after sending DATA would also be caught.
    EXPECT_EQ(servidor.Mensagens().size(), c.Esperado ? 0 : 1);
  }
}

// An account that logs in and asks for STARTTLS never goes on in plain text
// when the server does not offer it: no AUTH, no password, no message.
TEST_F(EnvioEmailTest, StarttlsRecusadoNaoEnviaSenhaNemMensagem) {
  // The server asks for a login but, according to this test, does not offer STARTTLS. Both modes
  // in the loop are tried against it, so the traffic checks below cover both attempts.
  ServidorSmtpTeste::Opcoes o;
  o.Usuario = kUsuario;
  o.Senha = kSenha;
  ServidorSmtpTeste servidor(o);
  for (const char* modo : {"ExplicitTLS", "RequireTLS"}) {
    SCOPED_TRACE(modo);
    QString texto;
    EXPECT_EQ(Envia(Conta(servidor.Porta(), QString::fromLatin1(modo), true, QStringLiteral("127.0.0.1")),
                    Simples(), kSenha, &texto),
              FalhaEnvio::TLSRecusado);
    EXPECT_EQ(texto, QStringLiteral("O servidor 127.0.0.1:%1 não aceitou STARTTLS; nada foi enviado.")
                         .arg(servidor.Porta()));
  }
  // The password is looked for both raw and in Base64, since AUTH sends it encoded. Upper-casing
  // the traffic catches AUTH written in any letter case.
  const QByteArray trafego = servidor.Trafego();
  EXPECT_TRUE(trafego.contains("EHLO")) << "the client did talk to this server";
  EXPECT_FALSE(trafego.toUpper().contains("AUTH"));
  EXPECT_FALSE(trafego.contains("MAIL FROM"));
  EXPECT_FALSE(trafego.contains(kSenha.toUtf8()));
  EXPECT_FALSE(trafego.contains(kSenha.toUtf8().toBase64()));
  EXPECT_TRUE(servidor.Mensagens().isEmpty());
}

// Failures found before or without a conversation, each with its reason.
TEST_F(EnvioEmailTest, FalhasSemEntrega) {
  ServidorSmtpTeste::Opcoes o;
  o.DestinatariosRecusados = {QStringLiteral("ninguem@exemplo.com")};
  ServidorSmtpTeste servidor(o);
  // The mute server lives only inside this lambda. Its port is returned after the server is gone,
  // so a connection to it has nothing to reach.
  const int fechada = [] {
    ServidorMudo s;  // a port that was free a moment ago and is closed now
    return s.Porta();
  }();

  // One recipient is accepted and one refused. The whole sending fails, and the accepted recipient
  // gets nothing either.
  MensagemEmail recusado = Simples();
  recusado.Destinatarios = {QStringLiteral("cliente@exemplo.com"), QStringLiteral("ninguem@exemplo.com")};
  QString texto;
  EXPECT_EQ(Envia(Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), recusado,
                  kSenha, &texto),
            FalhaEnvio::DestinatarioRecusado);
  EXPECT_EQ(texto, QStringLiteral("Destinatário recusado pelo servidor."));

  EXPECT_EQ(Envia(Conta(fechada, QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), Simples(), kSenha,
                  &texto),
            FalhaEnvio::SemConexao);
  EXPECT_EQ(texto, QStringLiteral("Sem conexão com o servidor 127.0.0.1:%1.").arg(fechada));

  // A login over a connection without TLS would put the password on the wire:
  // refused before connecting.
  EXPECT_EQ(Envia(Conta(servidor.Porta(), QStringLiteral("NoTLS"), true, QStringLiteral("127.0.0.1")), Simples()),
            FalhaEnvio::DadosInvalidos);
  // These ports are empty, not a number, zero, and above 65535. Each is refused as invalid data
  // before any connection is made.
  for (const char* porta : {"", "25a", "0", "70000"}) {
    ConfiguracaoSmtp c = Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1"));
    c.Porta = QString::fromLatin1(porta);
    EXPECT_EQ(Envia(c, Simples()), FalhaEnvio::DadosInvalidos) << porta;
  }
  // These hosts are empty, carry a path, contain a space, or look like an address.
  for (const char* host : {"", "127.0.0.1/x", "host name", "a@b"}) {
    ConfiguracaoSmtp c = Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QString::fromLatin1(host));
    EXPECT_EQ(Envia(c, Simples()), FalhaEnvio::DadosInvalidos) << host;
  }
  // None of the cases above may leave a message behind, including the one with the refused
  // recipient.
  EXPECT_TRUE(servidor.Mensagens().isEmpty());
  EXPECT_FALSE(servidor.Trafego().contains("DATA")) << "the refused recipient stops the sending before DATA";
}

// What the recipient's mail reader sees: headers and names with accents as
// written, the body in UTF-8, attachments byte for byte (larger than one
// transfer buffer), the copy among the envelope recipients.
TEST_F(EnvioEmailTest, MensagemLidaDeVoltaPeloLeitorDeEmail) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  struct Arquivo {
    QString Nome;
    QByteArray Dados;
  };
  // 300 KiB of random bytes, so every byte value can appear, NUL and CR LF among them.
  QByteArray binario(300 * 1024, '\0');
  for (qsizetype i = 0; i < binario.size(); ++i) binario[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  // The long accented name forces the header to be folded and encoded. vazio.txt is an empty
  // attachment. The zip's bytes hold CR LF "." CR LF, which would end the DATA phase if written
  // unencoded. The length 10 counts the 9 written bytes plus the literal's trailing NUL.
  const QList<Arquivo> arquivos = {
      {QStringLiteral("Relatório de Março – José.pdf"), binario},
      {QStringLiteral("Declaração anual de rendimentos do exercício de 2026 – São João d'Aliança (cópia).txt"),
       QStringLiteral("ação\r\nlinha 2\n\x01\x02").toUtf8()},
      {QStringLiteral("vazio.txt"), QByteArray()},
      {QStringLiteral("notas.zip"), QByteArray("PK\x03\x04\r\n.\r\n", 10)},
  };
  MensagemEmail m = Simples();
  m.NomeRemetente = QStringLiteral("Escritório Contábil – Conceição");
  m.Destinatarios = {QStringLiteral("ana@exemplo.com"), QStringLiteral("beto@exemplo.com.br")};
  m.Copias = {QStringLiteral("copia@exemplo.org")};
  m.Assunto = QStringLiteral("Relatório de Março – José: remessa dos documentos do mês, com acentuação ç ã é ü 😀");
  // The line holding only a dot must come back unchanged after the SMTP transfer.
  m.Corpo = QStringLiteral("Prezado José,\n\nsegue o relatório.\n.\nlinha com ponto acima\nAté logo – €");
  m.Prioridade = PrioridadeEmail::Alta;
  for (const Arquivo& a : arquivos) {
    // The files on disk are named 0, 1, 2 and 3, so the names the reader sees can only come from
    // AnexoEmail.
    const QString caminho = pasta.filePath(QString::number(m.Anexos.size()));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(a.Dados);
    f.close();
    m.Anexos << AnexoEmail{a.Nome, caminho};
  }

  ServidorSmtpTeste servidor({});
  ASSERT_EQ(Envia(Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), m),
            std::nullopt);
  ASSERT_EQ(servidor.Mensagens().size(), 1);
  // The envelope lists the copy along with the recipients, while the headers below keep it apart,
  // under cc.
  EXPECT_EQ(servidor.Destinatarios(0),
            QStringList({"ana@exemplo.com", "beto@exemplo.com.br", "copia@exemplo.org"}));
  const QJsonObject lida = servidor.Analisa(0);
  EXPECT_TRUE(lida["defects"].toArray().isEmpty()) << QJsonDocument(lida["defects"].toArray()).toJson().toStdString();
  EXPECT_EQ(lida["subject"].toString(), m.Assunto);
  EXPECT_EQ(lida["from_name"].toString(), m.NomeRemetente);
  EXPECT_EQ(lida["from_addr"].toString(), kUsuario);
  EXPECT_EQ(lida["to"].toArray(), QJsonArray({"ana@exemplo.com", "beto@exemplo.com.br"}));
  EXPECT_EQ(lida["cc"].toArray(), QJsonArray({"copia@exemplo.org"}));
  // PrioridadeEmail::Alta is read back as priority "1".
  EXPECT_EQ(lida["priority"].toString(), QStringLiteral("1"));
  QString corpo = lida["body"].toString();
  // The body arrives with CRLF line ends, so they are turned back into LF before comparing.
  corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  EXPECT_EQ(corpo, m.Corpo);
  const QJsonArray anexos = lida["attachments"].toArray();
  ASSERT_EQ(anexos.size(), arquivos.size());
  for (int i = 0; i < arquivos.size(); ++i) {
    SCOPED_TRACE(arquivos[i].Nome.toStdString());
    const QJsonObject a = anexos[i].toObject();
    EXPECT_EQ(a["name"].toString(), arquivos[i].Nome);
    // The reader's JSON gives the decoded data in Base64, so it is decoded again to compare bytes.
    EXPECT_EQ(QByteArray::fromBase64(a["data"].toString().toLatin1()), arquivos[i].Dados);
  }
  // Only the first attachment's type is checked. It has to follow from the .pdf name, because the
  // file on disk is named "0".
  EXPECT_EQ(anexos[0].toObject()["type"].toString(), QStringLiteral("application/pdf"));

  // Header lines stay within the line limit and are plain ASCII.
  const QByteArray bruta = servidor.Mensagens().first();
  // The header ends at the first blank line. After split('\n') each line keeps its trailing \r, so
  // the 78 counted here includes it.
  const QByteArray cabecalho = bruta.left(bruta.indexOf("\r\n\r\n"));
  for (const QByteArray& linha : cabecalho.split('\n')) {
    EXPECT_LE(linha.size(), 78) << linha.toStdString();
    // Every byte must lie between 1 and 0x7F, which rules out both NUL and 8-bit bytes.
    for (const char ch : linha) EXPECT_GT(static_cast<unsigned char>(ch), 0) << linha.toStdString();
    for (const char ch : linha) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << linha.toStdString();
  }
}

// A sending on its own thread reports its steps, and Cancel ends a sending
// stuck on a server that never answers well before the time limit.
TEST_F(EnvioEmailTest, EnvioNumaThreadComSituacaoECancelamento) {
  QTemporaryDir pasta;
  QFile f(pasta.filePath(QStringLiteral("a.pdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4");
  f.close();
  MensagemEmail m = Simples();
  m.Anexos << AnexoEmail{QStringLiteral("Relatório.pdf"), f.fileName()};

  // Runs a TEnvioEmail on its own QThread. deleteLater on finished frees the object in that thread
  // after quit. The direct connection makes Cancela run on the worker thread while the
  // "Estabelecendo conexão..." step is being announced, before the connection attempt goes on.
  const auto executa = [&](const ConfiguracaoSmtp& AConta, bool ACancelar, QStringList* ASituacoes) {
    QThread thread;
    auto* envio = new TEnvioEmail(AConta, m, kSenha);
    envio->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, envio, &TEnvioEmail::Executa);
    QObject::connect(&thread, &QThread::finished, envio, &QObject::deleteLater);
    QSignalSpy situacoes(envio, &TEnvioEmail::Situacao);
    QSignalSpy concluido(envio, &TEnvioEmail::Concluido);
    QObject::connect(envio, &TEnvioEmail::Situacao, envio, [envio, ACancelar](const QString& s) {
      if (ACancelar && s == QStringLiteral("Estabelecendo conexão...")) envio->Cancela();
    }, Qt::DirectConnection);
    thread.start();
    // The wait is capped at 8 seconds. If Concluido never comes, the lambda returns (false, empty
    // text).
    EXPECT_TRUE(concluido.wait(8000));
    thread.quit();
    thread.wait();
    // Only the first argument of each recorded Situacao signal, the text of the step, is kept.
    for (const auto& s : situacoes) *ASituacoes << s.at(0).toString();
    return concluido.isEmpty() ? std::make_pair(false, QString())
                               : std::make_pair(concluido.first().at(0).toBool(), concluido.first().at(1).toString());
  };

  ServidorSmtpTeste servidor({});
  QStringList situacoes;
  EXPECT_EQ(executa(Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), false,
                    &situacoes),
            std::make_pair(true, QStringLiteral("Mensagem enviada!")));
  // The steps come in this order: attachments first, then the connection, then the sending.
  EXPECT_EQ(situacoes, QStringList({"Anexando documentos: Relatório.pdf", "Estabelecendo conexão...",
                                    "Iniciando o envio da mensagem..."}));
  EXPECT_EQ(servidor.Mensagens().size(), 1);

  // The mute server takes the connection and never answers. A cancelled sending must end in under
  // 5 seconds, well before the client's own time limit.
  ServidorMudo mudo;
  situacoes.clear();
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_EQ(executa(Conta(mudo.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), true,
                    &situacoes),
            std::make_pair(false, QStringLiteral("Envio cancelado.")));
  EXPECT_LT(relogio.elapsed(), 5000);
}

namespace {
// The resident memory of this process in KiB.
qint64 MemoriaResidenteKiB() {
  // Reads Linux's /proc. When the file cannot be read, 0 is returned and the memory check below
  // compares 0 with 0.
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith("VmRSS:")) return linha.mid(6).trimmed().split(' ').first().toLongLong();
  return 0;
}
}  // namespace

// A large attachment goes out of its file a block at a time: the message's
// size is known before the first byte, the attachment decodes to the file
// byte for byte, and the memory of the process does not grow with the file.
TEST_F(EnvioEmailTest, AnexoGrandeLidoDoArquivoSemOCarregarNaMemoria) {
  QTemporaryDir pasta;
  QFile f(pasta.filePath(QStringLiteral("grande.pdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 96 MiB is 100663296 bytes, and with 7 more the size is 100663303. That leaves one byte over a
  // multiple of 3, so the Base64 ends with "==" padding.
  constexpr qint64 kTamanho = 96LL * 1024 * 1024 + 7;
  f.write("%PDF-1.4 início");
  // Resizing fills the file with zeros up to three bytes before its end, and "FIM" takes those
  // last three bytes.
  ASSERT_TRUE(f.resize(kTamanho - 3));
  ASSERT_TRUE(f.seek(kTamanho - 3));
  f.write("FIM");
  f.close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QCryptographicHash original(QCryptographicHash::Sha256);
  // Hashes the file as read from the device, for comparison with what is decoded from the stream.
  ASSERT_TRUE(original.addData(&f));
  f.close();

  MensagemEmail m = Simples();
  m.Anexos << AnexoEmail{QStringLiteral("Relatório anual.pdf"), f.fileName()};
  const qint64 antes = MemoriaResidenteKiB();
  qint64 maior = antes;
  TFluxoMensagemMime fluxo(m);
  QCryptographicHash lido(QCryptographicHash::Sha256);
  qint64 total = 0, decodificados = 0;
  bool noAnexo = false, cabecalhoDoAnexo = false;
  QByteArray resto;
  // 64 KiB plus 13 bytes does not line up with the line length, so lines are cut across reads and
  // resto carries the unfinished part.
  std::vector<char> bloco(64 * 1024 + 13);
  for (qint64 n; (n = fluxo.Le(bloco.data(), static_cast<qint64>(bloco.size()))) > 0;) {
    total += n;
    resto.append(bloco.data(), n);
    qsizetype inicio = 0;
    // A line starting with "Content-Disposition: attachment" opens the part's header, the blank
    // line after it starts the Base64 body, and a line starting with "--", the boundary, ends it.
    for (qsizetype fim; (fim = resto.indexOf("\r\n", inicio)) >= 0; inicio = fim + 2) {
      const QByteArrayView linha = QByteArrayView(resto).sliced(inicio, fim - inicio);
      if (linha.startsWith("Content-Disposition: attachment")) {
        cabecalhoDoAnexo = true;
      } else if (cabecalhoDoAnexo && linha.isEmpty()) {
        cabecalhoDoAnexo = false;
        noAnexo = true;
      } else if (noAnexo && linha.startsWith("--")) {
        noAnexo = false;
      } else if (noAnexo) {
        // Base64 lines of the attachment may be at most 76 characters long.
        EXPECT_LE(linha.size(), 76);
        const QByteArray dados = QByteArray::fromBase64(linha.toByteArray());
        decodificados += dados.size();
        lido.addData(dados);
      }
    }
    // Drops the lines already handled and keeps any partial line for the next read.
    resto.remove(0, inicio);
    // This is true only when total has just passed a multiple of 8 MiB during this read. For
    // example, total 8388610 after n = 65549 gives 8388610 % 8388608 = 2, which is less than n, so
    // memory is sampled about every 8 MiB.
    if (total % (8 * 1024 * 1024) < n) maior = std::max(maior, MemoriaResidenteKiB());
  }
  // The stream has to end on CRLF, leaving no partial line behind.
  EXPECT_TRUE(resto.isEmpty());
  EXPECT_EQ(total, fluxo.Tamanho());
  EXPECT_EQ(decodificados, kTamanho);
  EXPECT_EQ(lido.result().toHex(), original.result().toHex());
#ifndef __SANITIZE_ADDRESS__  // its quarantine keeps freed blocks resident on purpose
  // The growth allowed, 48 MiB, is half the file's size, so a message built in memory would fail
  // the check.
  EXPECT_LT(maior - antes, 48 * 1024) << "KiB more than before the message";
#endif
}

// The attachments together may not pass the account's limit (then nothing is
// tried), and a file that changes while it is sent stops the sending: the
// server keeps no message, cut or whole.
TEST_F(EnvioEmailTest, LimiteDosAnexosEArquivoAlteradoDuranteOEnvio) {
  QTemporaryDir pasta;
  // Writes a file of ATamanho bytes 'a' and returns its path. It is called again later to restore
  // b.
  const auto arquivo = [&](const QString& ANome, qint64 ATamanho) {
    QFile f(pasta.filePath(ANome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(ATamanho, 'a'));
    return f.fileName();
  };
  MensagemEmail m = Simples();
  // 700 KiB plus 324 KiB makes exactly 1 MiB of attachments.
  m.Anexos << AnexoEmail{QStringLiteral("a.txt"), arquivo(QStringLiteral("a"), 700 * 1024)}
           << AnexoEmail{QStringLiteral("b.txt"), arquivo(QStringLiteral("b"), 324 * 1024)};
  // A limit of 0 means no limit, and exactly 1 MiB still passes. One byte less is refused, and its
  // text shows 0,9 MB, so the figure is cut to one decimal rather than rounded (1048575 bytes
  // would round to 1,0).
  const struct {
    qint64 Limite;
    const char* Falha;
  } limites[] = {
      {0, nullptr},
      {1024 * 1024, nullptr},
      {1024 * 1024 - 1, "Os anexos somam 1 MB, mais que o limite de 0,9 MB por mensagem. "
                        "Envie os documentos em mais de uma mensagem."},
      {512 * 1024, "Os anexos somam 1 MB, mais que o limite de 0,5 MB por mensagem. "
                   "Envie os documentos em mais de uma mensagem."},
  };
  for (const auto& c : limites) {
    SCOPED_TRACE(c.Limite);
    try {
      // The constructor throws Erro when the limit is passed. If it does not throw, the check on
      // the next line fails for the rows that expect an error.
      TFluxoMensagemMime fluxo(m, QDateTime::currentDateTime(), c.Limite);
      EXPECT_EQ(c.Falha, nullptr);
      // The size must exceed 4/3 of 1 MiB, because Base64 makes the attachments about a third
      // larger.
      EXPECT_GT(fluxo.Tamanho(), 1024 * 1024 * 4 / 3);
    } catch (const Erro& e) {
      // When no failure was expected, the message is compared with an empty string, so any
      // unexpected error text shows up in the report.
      EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.Falha ? c.Falha : ""));
    }
  }

  // The file is either cut to 100 bytes or made 4 bytes longer.
  const struct {
    const char* Nome;
    std::function<void(QFile&)> Altera;
  } alteracoes[] = {
      {"cortado", [](QFile& f) { f.resize(100); }},
      {"aumentado", [](QFile& f) {
         f.open(QIODevice::Append);
         f.write("mais");
       }},
  };
  for (const auto& c : alteracoes) {
    SCOPED_TRACE(c.Nome);
    ServidorSmtpTeste servidor({});
    // The stream is built before the file changes, so it is set up with b's old size of 324 KiB.
    TFluxoMensagemMime fluxo(m);
    // Index 1 is b.txt, the file whose name the error must report.
    QFile f(m.Anexos.at(1).Caminho);
    c.Altera(f);
    f.close();
    try {
      // The account does not log in, so an empty password is passed.
      EnviaEmail(Conta(servidor.Porta(), QStringLiteral("NoTLS"), false, QStringLiteral("127.0.0.1")), {},
                 m.Remetente, m.Destinatarios, fluxo);
      ADD_FAILURE() << "sent";
    } catch (const ErroEnvioEmail& e) {
      EXPECT_EQ(e.Falha(), FalhaEnvio::AnexoIlegivel);
      EXPECT_EQ(e.Mensagem(), QStringLiteral("O anexo \"b.txt\" foi alterado durante o envio; nada foi enviado."));
    }
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
    // Puts b back at 324 KiB, for the next alteration and for m.
    arquivo(QStringLiteral("b"), 324 * 1024);
  }
}

// The Date header parses back, as a mail reader reads it, to the instant the
// message was written, in its zone, east and west of Greenwich and on it.
TEST(MensagemEmailData, CabecalhoDateLidoDeVolta) {
  struct Caso {
    // The zone's offset from UTC, in seconds.
    int DesvioSegundos;
    const char* Esperado;
  };
  const Caso casos[] = {
      {-3 * 3600, "2026-12-07T09:05:03-03:00"},
      {0, "2026-12-07T09:05:03+00:00"},
      {5 * 3600 + 30 * 60, "2026-12-07T09:05:03+05:30"},
      {-9 * 3600 - 30 * 60, "2026-12-07T09:05:03-09:30"},
  };
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  MensagemEmail m;
  m.Remetente = kUsuario;
  m.Destinatarios = {QStringLiteral("cliente@exemplo.com")};
  m.Assunto = QStringLiteral("Data");
  m.Corpo = QStringLiteral("corpo");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Esperado);
    // The date is fixed so the header can be predicted. Its 430 milliseconds must not show up,
    // since the expected text has whole seconds.
    const QDateTime data(QDate(2026, 12, 7), QTime(9, 5, 3, 430), QTimeZone(c.DesvioSegundos));
    const QString arquivo = pasta.filePath(QStringLiteral("m.eml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(MontaMensagemMime(m, data));
    f.close();
    const QJsonObject lida = ServidorSmtpTeste::AnalisaArquivo(arquivo);
    // The instant read back must keep the offset of the zone it was written in.
    EXPECT_EQ(lida["date"].toString(), QString::fromLatin1(c.Esperado));
    EXPECT_TRUE(lida["date_defects"].toArray().isEmpty());
  }
}
