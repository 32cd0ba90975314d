/*
 * Sends one message over SMTP through libcurl and turns every failure into an ErroEnvioEmail.
 * EnviaEmail checks the account before any network step. It then sets up an easy handle whose
 * read, progress, pre-request and TLS-context callbacks share two stack objects, Leitura and
 * Estado, which live until the transfer ends. Executa drives that handle through a multi handle so
 * the cancel flag is also seen between callbacks, and FalhaCurl maps the resulting curl code to a
 * FalhaEnvio. TEnvioEmail runs the same path for one stored message, passing its signals in as
 * callbacks and ending with Concluido.
 */
#include "documents/EnvioEmail.h"

#include "documents/ContaEmail.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFileInfo>
#include <QUrl>
#include <cstring>
#include <memory>
#include <mutex>

namespace {
// The read callback reads through Mensagem and leaves the reason of a read error in Falha, which
// EnviaEmail turns into AnexoIlegivel after the transfer.
struct Leitura {
  TFluxoMensagemMime* Mensagem = nullptr;
  QString Falha;  // why the message could not be read to its end
};

// curl's read callback asks the stream for up to ATamanho * AQuantos bytes, and the 0 returned at
// the end completes the message. An exception cannot cross curl's C code, so its text is kept and
// CURL_READFUNC_ABORT stops the transfer.
size_t LeMensagem(char* ADestino, size_t ATamanho, size_t AQuantos, void* AUsuario) {
  auto* l = static_cast<Leitura*>(AUsuario);
  try {
    return static_cast<size_t>(l->Mensagem->Le(ADestino, static_cast<qint64>(ATamanho * AQuantos)));
  } catch (const std::exception& e) {
    l->Falha = MensagemDe(e);
    return CURL_READFUNC_ABORT;
  }
}

// State shared by the progress, pre-request and TLS-context callbacks; it lives on EnviaEmail's
// stack for the whole transfer.
struct Estado {
  const AcompanhamentoEnvio* Acompanhamento = nullptr;
  // Absolute path in the local 8-bit encoding, as OpenSSL takes it; empty when no CA file is
  // configured.
  QByteArray ArquivoCA;
  // False until Preparado runs, so bytes counted during connection and login are not reported as
  // progress.
  bool Conectado = false;
};

// A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which FalhaCurl reports as
// Cancelado.
int Andamento(void* AUsuario, curl_off_t, curl_off_t, curl_off_t ATotalEnvio, curl_off_t AEnviado) {
  auto* e = static_cast<Estado*>(AUsuario);
  const AcompanhamentoEnvio& a = *e->Acompanhamento;
  if (a.Cancelar && a.Cancelar->load()) return 1;
  if (a.Progresso && e->Conectado) a.Progresso(AEnviado, ATotalEnvio);
  return 0;
}

// Called once the connection is made and the session is ready (after TLS and
// the login), just before the message goes out.
int Preparado(void* AUsuario, char*, char*, int, int) {
  auto* e = static_cast<Estado*>(AUsuario);
  e->Conectado = true;
  if (e->Acompanhamento->Situacao) e->Acompanhamento->Situacao(QStringLiteral("Iniciando o envio da mensagem..."));
  return CURL_PREREQFUNC_OK;
}

// Adds the configured CA file to the store curl filled from the system's.
CURLcode AcrescentaCA(CURL*, void* AContexto, void* AUsuario) {
  auto* e = static_cast<Estado*>(AUsuario);
  // With no CA file configured, only the store curl already loaded is used.
  if (e->ArquivoCA.isEmpty()) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(AContexto));
  // A file OpenSSL cannot load yields CURLE_SSL_CACERT_BADFILE, which FalhaCurl reports as
  // CertificadoNaoConfiavel.
  return store && X509_STORE_load_file(store, e->ArquivoCA.constData()) == 1 ? CURLE_OK
                                                                               : CURLE_SSL_CACERT_BADFILE;
}

// Deleters that free the easy handle and the recipient list on every exit of EnviaEmail, thrown
// failures included.
struct LiberaCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Never returns, so the cases of FalhaCurl need no break.
[[noreturn]] void Falha(FalhaEnvio AFalha, const QString& ATexto, const QString& ADetalhe = {}) {
  throw ErroEnvioEmail(AFalha, ATexto, ADetalhe);
}

[[noreturn]] void FalhaCurl(CURLcode ACodigo, const char* ABuffer, const ConfiguracaoSmtp& AConfig) {
  // The error buffer holds curl's specific reason; when it is empty, the generic text for the code
  // is used instead.
  const QString detalhe = QString::fromUtf8(ABuffer && *ABuffer ? ABuffer : curl_easy_strerror(ACodigo));
  const QString servidor = QStringLiteral("%1:%2").arg(AConfig.Servidor.trimmed(), AConfig.Porta.trimmed());
  switch (ACodigo) {
    case CURLE_LOGIN_DENIED:
      Falha(FalhaEnvio::LoginRecusado, QStringLiteral("Login recusado pelo servidor: confira a conta e a senha."));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      Falha(FalhaEnvio::CertificadoNaoConfiavel,
            QStringLiteral("Certificado do servidor %1 não confiável.").arg(servidor), detalhe);
    case CURLE_USE_SSL_FAILED:
      Falha(FalhaEnvio::TLSRecusado,
            QStringLiteral("O servidor %1 não aceitou STARTTLS; nada foi enviado.").arg(servidor));
    case CURLE_SSL_CONNECT_ERROR:
      Falha(FalhaEnvio::TLSFalhou,
            QStringLiteral("Não foi possível estabelecer conexão segura (TLS 1.2 ou superior) com %1.")
                .arg(servidor));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
      Falha(FalhaEnvio::SemConexao, QStringLiteral("Sem conexão com o servidor %1.").arg(servidor));
    case CURLE_OPERATION_TIMEDOUT:
      Falha(FalhaEnvio::TempoEsgotado, QStringLiteral("O servidor %1 não respondeu a tempo.").arg(servidor));
    case CURLE_ABORTED_BY_CALLBACK:
      Falha(FalhaEnvio::Cancelado, QStringLiteral("Envio cancelado."));
    case CURLE_SEND_ERROR:
      // curl reports a refused MAIL FROM or RCPT TO as a send error, and only the start of its
      // message tells them apart from a dropped connection.
      if (detalhe.startsWith(QLatin1String("RCPT failed")))
        Falha(FalhaEnvio::DestinatarioRecusado, QStringLiteral("Destinatário recusado pelo servidor."));
      if (detalhe.startsWith(QLatin1String("MAIL failed")))
        Falha(FalhaEnvio::RemetenteRecusado, QStringLiteral("Remetente recusado pelo servidor."));
      Falha(FalhaEnvio::SemConexao, QStringLiteral("A conexão com o servidor %1 caiu.").arg(servidor));
    default:
      Falha(FalhaEnvio::Outra, QStringLiteral("Falha no envio (erro %1 da transferência).").arg(int(ACodigo)),
            detalhe);
  }
}

// Runs the transfer, looking at the cancel flag at least every 100 ms, also
// while the server keeps silent.
CURLcode Executa(CURL* AHandle, const std::atomic<bool>* ACancelar) {
  // A multi handle lets the loop regain control between waits, which curl_easy_perform would not.
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, AHandle);
  CURLcode resultado = CURLE_OK;
  for (;;) {
    int ativos = 0;
    if (curl_multi_perform(multi, &ativos) != CURLM_OK) {
      resultado = CURLE_OUT_OF_MEMORY;
      break;
    }
    // With no transfer left running, the result is taken from this handle's done message, and
    // CURLE_GOT_NOTHING is kept when none is found.
    if (ativos == 0) {
      int restam = 0;
      resultado = CURLE_GOT_NOTHING;
      while (CURLMsg* m = curl_multi_info_read(multi, &restam))
        if (m->msg == CURLMSG_DONE && m->easy_handle == AHandle) resultado = m->data.result;
      break;
    }
    if (ACancelar && ACancelar->load()) {
      resultado = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early on socket activity, otherwise after 100 ms.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  curl_multi_remove_handle(multi, AHandle);
  curl_multi_cleanup(multi);
  return resultado;
}

// curl_global_init is not thread-safe, so it runs once per process however many sendings start.
void IniciaCurl() {
  static std::once_flag uma;
  std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// Reads the trimmed text as decimal: " 587 " gives 587, while "0", "70000" or "smtp" throw
// DadosInvalidos.
int PortaSmtp(const QString& APorta) {
  bool ok = false;
  const int porta = APorta.trimmed().toInt(&ok, 10);
  if (!ok || porta < 1 || porta > 65535)
    Falha(FalhaEnvio::DadosInvalidos, QStringLiteral("\"%1\" não é uma porta válida.").arg(APorta.trimmed()));
  return porta;
}

// Wraps the bytes in a single-part stream that lives on this frame until the sending ends.
void EnviaEmail(const ConfiguracaoSmtp& AConfig, const QByteArray& ASenha, const QString& ARemetente,
                const QStringList& ADestinatarios, const QByteArray& AMensagemMime,
                const AcompanhamentoEnvio& AAcompanhamento) {
  TFluxoMensagemMime mensagem(AMensagemMime);
  EnviaEmail(AConfig, ASenha, ARemetente, ADestinatarios, mensagem, AAcompanhamento);
}

// Every check throws before curl starts, so a refused account never opens a connection. After the
// transfer, a read failure of the message takes precedence over curl's code.
void EnviaEmail(const ConfiguracaoSmtp& AConfig, const QByteArray& ASenha, const QString& ARemetente,
                const QStringList& ADestinatarios, TFluxoMensagemMime& AMensagemMime,
                const AcompanhamentoEnvio& AAcompanhamento) {
  const int porta = PortaSmtp(AConfig.Porta);
  const QString modo = ModoTLSNormalizado(AConfig.ModoTLS);
  // Any other normalized mode means no TLS at all, which the next check allows only without login.
  const bool implicito = modo == QLatin1String("ImplicitTLS");
  const bool explicito = modo == QLatin1String("ExplicitTLS");
  if (AConfig.Autentica && !implicito && !explicito)
    Falha(FalhaEnvio::DadosInvalidos,
          QStringLiteral("A conta faz login sem criptografia: a senha iria pela rede sem proteção. "
                         "Escolha \"STARTTLS obrigatório\" ou \"TLS direto\"."));
  // The host reaches curl as one URL component; anything that is not a plain
  // host name or address is refused.
  QUrl url;
  url.setScheme(implicito ? QStringLiteral("smtps") : QStringLiteral("smtp"));
  url.setHost(AConfig.Servidor.trimmed(), QUrl::StrictMode);
  url.setPort(porta);
  if (AConfig.Servidor.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
    Falha(FalhaEnvio::DadosInvalidos,
          QStringLiteral("Servidor SMTP inválido: \"%1\".").arg(AConfig.Servidor.trimmed()));
  if (ADestinatarios.isEmpty())
    Falha(FalhaEnvio::DadosInvalidos, QStringLiteral("E-mail do destinatário não indicado!"));
  if (!AConfig.ArquivoCA.isEmpty() && !QFileInfo(AConfig.ArquivoCA).isFile())
    Falha(FalhaEnvio::CertificadoNaoConfiavel,
          QStringLiteral("O arquivo de certificados \"%1\" não existe.").arg(AConfig.ArquivoCA));

  IniciaCurl();
  std::unique_ptr<CURL, LiberaCurl> c(curl_easy_init());
  if (!c) Falha(FalhaEnvio::Outra, QStringLiteral("Não foi possível iniciar o envio."));
  CURL* h = c.get();
  // Zero-filled, so a buffer curl never wrote reads as empty in FalhaCurl.
  char erro[CURL_ERROR_SIZE] = {};
  Estado estado;
  estado.Acompanhamento = &AAcompanhamento;
  // Kept empty when no file is configured, whatever the path conversion of an empty name yields,
  // so AcrescentaCA loads nothing.
  estado.ArquivoCA = QFileInfo(AConfig.ArquivoCA).absoluteFilePath().toLocal8Bit();
  if (AConfig.ArquivoCA.isEmpty()) estado.ArquivoCA.clear();
  Leitura leitura{&AMensagemMime, {}};

  const QByteArray endereco = url.toString(QUrl::FullyEncoded).toUtf8();
  const QByteArray remetente = '<' + ARemetente.toUtf8() + '>';
  std::unique_ptr<curl_slist, LiberaLista> destinos;
  for (const QString& d : ADestinatarios) {
    // curl_slist_append returns the head of the grown list. Ownership is released before reset so
    // unique_ptr does not free the list it is handed. If the append fails, the list built so far
    // is still owned and freed by the throw.
    curl_slist* l = curl_slist_append(destinos.get(), ('<' + d.toUtf8() + '>').constData());
    if (!l) Falha(FalhaEnvio::Outra, QStringLiteral("Memória insuficiente."));
    destinos.release();
    destinos.reset(l);
  }

  // The error buffer, recipient list, Leitura and Estado are read by curl during the transfer and
  // are locals that outlive it.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(h, CURLOPT_URL, endereco.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Keeps curl from using signals, since it runs off the main thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes curl check that the certificate names the server's host.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // AcrescentaCA gets OpenSSL's context after curl has loaded the default CA store, so the
  // account's file adds to that store.
  curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, AcrescentaCA);
  curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &estado);
  // An account that asks for STARTTLS gets it or sends nothing: going on in
  // plain text when the server does not offer it would let anyone on the way
  // strip the offer and read the documents (and the password).
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(explicito ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  const QByteArray usuario = AConfig.Usuario.toUtf8();
  if (AConfig.Autentica) {
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, ASenha.constData());
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(AConfig.TempoLimiteMs));
  // The per-reply timeout is in whole seconds, rounded up: 10000 ms gives 10 s and 1500 ms gives 2
  // s.
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((AConfig.TempoLimiteMs + 999) / 1000));
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, remetente.constData());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinos.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, LeMensagem);
  curl_easy_setopt(h, CURLOPT_READDATA, &leitura);
  // The stream knows its full length before any file is read, so curl is told the size up front.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(AMensagemMime.Tamanho()));
  // Enables the transfer-info callback, through which both progress and cancel are seen.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Andamento);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &estado);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, Preparado);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &estado);

  if (AAcompanhamento.Situacao) AAcompanhamento.Situacao(QStringLiteral("Estabelecendo conexão..."));
  const CURLcode r = Executa(h, AAcompanhamento.Cancelar);
  // curl keeps its own copy of the password until the handle is freed.
  curl_easy_setopt(h, CURLOPT_PASSWORD, "");
  // Checked before the curl code because a read abort also ends as an aborted transfer, which
  // would otherwise be reported as a user cancel.
  if (!leitura.Falha.isEmpty()) Falha(FalhaEnvio::AnexoIlegivel, leitura.Falha);
  if (r != CURLE_OK) FalhaCurl(r, erro, AConfig);
}

TEnvioEmail::TEnvioEmail(ConfiguracaoSmtp AConfig, MensagemEmail AMensagem, const QString& ASenha)
    : prvConfig(std::move(AConfig)), prvMensagem(std::move(AMensagem)), prvSenha(ASenha.toUtf8()) {}

// Zeroes the password bytes, also when Executa never ran.
TEnvioEmail::~TEnvioEmail() { prvSenha.fill('\0'); }

// Runs on the sending thread. The callbacks emit this object's signals from there, Cancela reaches
// the transfer through prvCancelar, and any exception, from building or from sending, becomes the
// text of Concluido.
void TEnvioEmail::Executa() {
  AcompanhamentoEnvio a;
  a.Situacao = [this](const QString& s) { emit Situacao(s); };
  a.Progresso = [this](qint64 e, qint64 t) { emit Progresso(e, t); };
  a.Cancelar = &prvCancelar;
  bool ok = false;
  QString texto;
  try {
    TFluxoMensagemMime mime(prvMensagem, QDateTime::currentDateTime(), prvConfig.LimiteAnexos,
                            [this](const QString& n) { emit Situacao(QStringLiteral("Anexando documentos: ") + n); });
    // Every To and Cc address gets an RCPT, while the headers naming them come from the message
    // itself.
    QStringList destinos = prvMensagem.Destinatarios;
    destinos += prvMensagem.Copias;
    EnviaEmail(prvConfig, prvSenha, prvMensagem.Remetente, destinos, mime, a);
    ok = true;
    texto = QStringLiteral("Mensagem enviada!");
  } catch (const std::exception& e) {
    texto = MensagemDe(e);
  }
  // Wiped before Concluido, whether the sending succeeded or not.
  prvSenha.fill('\0');
  emit Concluido(ok, texto);
}
