// HTTPS downloads through libcurl.
#include "framework/Transferencia.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <mutex>

namespace {

// curl_global_init must run once per process before any easy handle and must not race with another
// thread, so std::call_once guards it and a second download, from any thread, skips the call.
void IniciaCurl() {
  static std::once_flag feito;
  std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every failure in the download code goes through here, so callers see one exception type; being
// [[noreturn]] also lets the switch cases in Transfere end without break.
[[noreturn]] void Falha(FalhaTransferencia AFalha, const QString& AMotivo, const QString& ADetalhe = {}) {
  throw ErroTransferencia(AFalha, AMotivo, ADetalhe);
}

// Shared by the three curl callbacks through their user-data pointer; it lives on Transfere's
// stack for the whole of curl_easy_perform. The flags record why a callback stopped the transfer,
// because curl itself reports such a stop only as a generic write error.
struct Estado {
  const OpcoesTransferencia* opcoes = nullptr;
  std::function<bool(const char*, size_t)> escreve;
  qint64 recebido = 0;
  bool grandeDemais = false;
  bool falhaEscrita = false;
  bool cancelado = false;
  // Of the last response's headers (a redirect starts a new response).
  bool chunked = false;
};

// Notes whether the body of the response is sent in chunks, whose end the
// peer marks; with neither chunks nor a length, only the closing of the
// connection ends the body, and a body cut short looks complete.
size_t Cabecalho(char* ADados, size_t ATamanho, size_t AQuantos, void* AEstado) {
  auto* e = static_cast<Estado*>(AEstado);
  const size_t n = ATamanho * AQuantos;
  const QByteArray linha = QByteArray(ADados, static_cast<qsizetype>(n)).trimmed().toLower();
  // Each header line arrives on its own; a status line such as "HTTP/1.1 302" starts a new
  // response, so only the final response after redirects decides chunked. Returning n tells curl
  // the line was taken; a smaller value would abort.
  if (linha.startsWith("http/")) e->chunked = false;
  else if (linha.startsWith("transfer-encoding:") && linha.contains("chunked")) e->chunked = true;
  return n;
}

// A null Cancelar pointer means the transfer can never be cancelled.
bool PedidoCancelar(const Estado& AEstado) {
  return AEstado.opcoes->Cancelar && AEstado.opcoes->Cancelar->load();
}

// Returning fewer bytes than offered makes curl stop the transfer; the flag set first tells
// Transfere which reason to report.
size_t Recebe(char* ADados, size_t ATamanho, size_t AQuantos, void* AEstado) {
  auto* e = static_cast<Estado*>(AEstado);
  const size_t n = ATamanho * AQuantos;
  if (PedidoCancelar(*e)) {
    e->cancelado = true;
    return 0;
  }
  // Checked before writing, so the writer never gets more than TamanhoMaximo bytes. With the 32
  // MiB default (33,554,432), 33,554,000 already received plus a 16,384-byte block gives
  // 33,570,384, which is refused.
  if (e->recebido + static_cast<qint64>(n) > e->opcoes->TamanhoMaximo) {
    e->grandeDemais = true;
    return 0;
  }
  if (!e->escreve(ADados, n)) {
    e->falhaEscrita = true;
    return 0;
  }
  // Counted only after a successful write; Transfere later compares this count with the announced
  // length.
  e->recebido += static_cast<qint64>(n);
  return n;
}

// A non-zero return aborts with CURLE_ABORTED_BY_CALLBACK. curl calls this roughly once a second
// even while no data arrives, so a stalled connection can still be cancelled.
int Progresso(void* AEstado, curl_off_t ATotal, curl_off_t ARecebido, curl_off_t, curl_off_t) {
  auto* e = static_cast<Estado*>(AEstado);
  if (PedidoCancelar(*e)) {
    e->cancelado = true;
    return 1;
  }
  if (e->opcoes->Progresso) e->opcoes->Progresso(ARecebido, ATotal);
  return 0;
}

QString MegaBytes(qint64 ABytes) {
  // 33,554,432 bytes / 1,048,576 gives "32"; no decimals are shown.
  return QString::number(ABytes / (1024.0 * 1024.0), 'f', 0);
}

// The system's default CA bundle followed by the extra CA file: curl's CA
// option replaces the store, so "in addition" is one combined bundle.
QByteArray PacoteCA(CURL* ACurl, const QString& AExtra) {
  QFile extra(AExtra);
  // An unreadable extra file fails as a certificate problem before any connection is made. If the
  // system bundle cannot be read, only the extra file is trusted.
  if (!extra.open(QIODevice::ReadOnly))
    Falha(FalhaTransferencia::CertificadoInvalido,
          QStringLiteral("Não foi possível ler o arquivo de certificados \"%1\".").arg(AExtra));
  QByteArray pacote;
  char* padrao = nullptr;
  if (curl_easy_getinfo(ACurl, CURLINFO_CAINFO, &padrao) == CURLE_OK && padrao) {
    QFile sistema(QString::fromLocal8Bit(padrao));
    // The newline keeps a system bundle without a final line break from gluing its last line onto
    // the first line of the extra file.
    if (sistema.open(QIODevice::ReadOnly)) pacote = sistema.readAll() + '\n';
  }
  return pacote + extra.readAll();
}

// Validates the address, configures the handle, performs the transfer, then maps the outcome to a
// FalhaTransferencia. The callback flags are checked before the curl code, because an abort from
// Recebe shows up only as a write error that would otherwise fall into the default case.
void Transfere(const QString& AUrl, const OpcoesTransferencia& AOpcoes,
               std::function<bool(const char*, size_t)> AEscreve) {
  const QUrl url(AUrl, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
      url.host().isEmpty())
    Falha(FalhaTransferencia::EnderecoInvalido,
          QStringLiteral("Endereço de download inválido: só endereços https:// são aceitos."));

  IniciaCurl();
  // The deleter frees the handle on every exit, including each throw from Falha.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) Falha(FalhaTransferencia::Outra, QStringLiteral("Não foi possível iniciar o download."));
  CURL* c = curl.get();

  Estado estado;
  estado.opcoes = &AOpcoes;
  estado.escreve = std::move(AEscreve);
  // curl writes its own error text here during the transfer, so the buffer must stay alive until
  // curl_easy_perform returns. When it stays empty, curl_easy_strerror gives the text instead.
  char detalhe[CURL_ERROR_SIZE] = {};
  const QByteArray endereco = url.toEncoded();
  // Declared at function scope because CURL_BLOB_NOCOPY makes curl point at these bytes rather
  // than copy them; they must outlive curl_easy_perform.
  QByteArray pacoteCA;

  curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
  // Keeps curl from using signals for timeouts, which matters when downloads run on threads other
  // than the main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // Value 2 checks that the certificate names the host, not only that the certificate is present.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!AOpcoes.ArquivoCA.isEmpty()) {
    pacoteCA = PacoteCA(c, AOpcoes.ArquivoCA);
    curl_blob blob{pacoteCA.data(), static_cast<size_t>(pacoteCA.size()), CURL_BLOB_NOCOPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  // An HTTP status of 400 or more becomes CURLE_HTTP_RETURNED_ERROR, and that body is never handed
  // to Recebe.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Refuses up front a body whose announced length is over the limit; Recebe covers bodies sent
  // without a length.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(AOpcoes.TamanhoMaximo));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(AOpcoes.TempoConexaoSegundos));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(AOpcoes.VelocidadeMinima));
  // With the defaults, less than 1 byte/s for 30 s ends the transfer with
  // CURLE_OPERATION_TIMEDOUT.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(AOpcoes.TempoLentoSegundos));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Recebe);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &estado);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Cabecalho);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &estado);
  // Without this, curl never calls Progresso, and cancel would only be seen when data arrives.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &estado);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Quintarel");

  const CURLcode r = curl_easy_perform(c);
  const QString motivo = QString::fromUtf8(detalhe[0] ? detalhe : curl_easy_strerror(r));
  // Cancel is tested first, so a cancel that lands during a write is reported as a cancel.
  if (estado.cancelado || r == CURLE_ABORTED_BY_CALLBACK)
    Falha(FalhaTransferencia::Cancelado, QStringLiteral("Download cancelado."));
  if (estado.grandeDemais || r == CURLE_FILESIZE_EXCEEDED)
    Falha(FalhaTransferencia::GrandeDemais,
          QStringLiteral("Arquivo grande demais: o limite é de %1 MB.").arg(MegaBytes(AOpcoes.TamanhoMaximo)));
  if (estado.falhaEscrita)
    Falha(FalhaTransferencia::ArquivoLocal, QStringLiteral("Não foi possível gravar o arquivo baixado."));
  switch (r) {
    case CURLE_OK:
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The first address was https://, so this came from a redirect.
      Falha(FalhaTransferencia::RedirecionamentoHttp,
            QStringLiteral("Redirecionamento para HTTP recusado: o servidor tentou levar o download "
                           "para um endereço sem criptografia."));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      Falha(FalhaTransferencia::CertificadoInvalido,
            QStringLiteral("Certificado não confiável: a conexão segura com o servidor \"%1\" foi recusada.")
                .arg(url.host()),
            motivo);
    case CURLE_COULDNT_RESOLVE_HOST:
      Falha(FalhaTransferencia::SemConexao,
            QStringLiteral("Sem conexão com o servidor de download: o endereço \"%1\" não foi encontrado. "
                           "Verifique a conexão com a internet e o endereço configurado.")
                .arg(url.host()),
            motivo);
    case CURLE_COULDNT_RESOLVE_PROXY:
      Falha(FalhaTransferencia::SemConexao,
            QStringLiteral("Sem conexão com o servidor de download: o servidor proxy não foi encontrado."), motivo);
    case CURLE_COULDNT_CONNECT:
      Falha(FalhaTransferencia::SemConexao,
            QStringLiteral("Sem conexão com o servidor de download: o servidor \"%1\" não aceitou a conexão.")
                .arg(url.host()),
            motivo);
    case CURLE_SEND_ERROR:
      Falha(FalhaTransferencia::SemConexao,
            QStringLiteral("Sem conexão com o servidor de download: a conexão caiu."), motivo);
    case CURLE_OPERATION_TIMEDOUT:
      Falha(FalhaTransferencia::TempoEsgotado,
            QStringLiteral("Tempo esgotado: o servidor de download não respondeu."));
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      Falha(FalhaTransferencia::Incompleto,
            QStringLiteral("A conexão foi interrompida antes do fim: arquivo incompleto."));
    case CURLE_HTTP_RETURNED_ERROR: {
      long codigo = 0;
      // The code of the last response, after any redirects.
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
      Falha(FalhaTransferencia::RespostaServidor,
            QStringLiteral("O servidor de download respondeu com o código %1.").arg(codigo));
    }
    case CURLE_TOO_MANY_REDIRECTS:
      Falha(FalhaTransferencia::RespostaServidor,
            QStringLiteral("O servidor de download redirecionou vezes demais."));
    default:
      Falha(FalhaTransferencia::Outra, QStringLiteral("Falha no download (erro %1 da transferência).").arg(int(r)),
            motivo);
  }
  // A body shorter than announced is incomplete even if the peer ended cleanly.
  curl_off_t anunciado = -1;
  // curl reports -1 when no length was announced. For example, an announced 1000 bytes with 800
  // received is reported as incomplete.
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &anunciado) != CURLE_OK) anunciado = -1;
  if (anunciado >= 0 && anunciado != estado.recebido)
    Falha(FalhaTransferencia::Incompleto,
          QStringLiteral("A conexão foi interrompida antes do fim: arquivo incompleto."));
  // HTTP/2 and later frame every body; HTTP/1 needs a length or chunks
  // (curl refuses chunks that never reach their end).
  long versao = 0;
  curl_easy_getinfo(c, CURLINFO_HTTP_VERSION, &versao);
  // An HTTP/1.0 server that closes the connection without a Content-Length is refused, even when
  // its body happens to be whole.
  if (anunciado < 0 && !estado.chunked && versao < CURL_HTTP_VERSION_2_0)
    Falha(FalhaTransferencia::Incompleto,
          QStringLiteral("O servidor encerrou a conexão sem informar o tamanho do arquivo: não há como saber "
                         "se ele chegou inteiro (arquivo incompleto)."));
}

}  // namespace

void BaixaArquivo(const QString& AUrl, const QString& ADestino, const OpcoesTransferencia& AOpcoes) {
  // QSaveFile writes to a temporary file; if Transfere throws, the object is destroyed without
  // commit and the destination is left as it was.
  QSaveFile arquivo(ADestino);
  if (!arquivo.open(QIODevice::WriteOnly))
    Falha(FalhaTransferencia::ArquivoLocal,
          QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(QFileInfo(ADestino).fileName()));
  Transfere(AUrl, AOpcoes, [&arquivo](const char* ADados, size_t ATamanho) {
    // A short write returns false, which Recebe turns into falhaEscrita and Transfere reports as
    // ArquivoLocal.
    return arquivo.write(ADados, static_cast<qint64>(ATamanho)) == static_cast<qint64>(ATamanho);
  });
  if (!arquivo.commit())
    Falha(FalhaTransferencia::ArquivoLocal,
          QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QFileInfo(ADestino).fileName()));
}

// The whole body is kept in memory; its size is bounded only by TamanhoMaximo.
QByteArray BaixaDados(const QString& AUrl, const OpcoesTransferencia& AOpcoes) {
  QByteArray dados;
  Transfere(AUrl, AOpcoes, [&dados](const char* ADados, size_t ATamanho) {
    dados.append(ADados, static_cast<qsizetype>(ATamanho));
    return true;
  });
  return dados;
}
