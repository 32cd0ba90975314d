#pragma once
// Downloads over HTTPS only: the peer's certificate and host name are checked
// against the system's CA store (plus an optional CA file), TLS 1.2 or newer,
// redirects may only lead to https://, a size limit, connect and low-speed
// timeouts, progress and cancel. A file download lands in a temporary file
// that replaces the destination only once complete, so a failure leaves the
// old file as it was. Failures are thrown as Erro with a Portuguese reason;
// the library's own text travels only as the error's detail.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

#include "framework/Erro.h"

// Why a transfer failed, for callers that act on the kind (tests, retries).
enum class FalhaTransferencia {
  EnderecoInvalido,     // not an https:// address
  SemConexao,           // host not found, connection refused or dropped
  CertificadoInvalido,  // peer not trusted, wrong host name, TLS too old
  RedirecionamentoHttp, // a redirect to plain http:// (or another scheme)
  GrandeDemais,         // over the size limit
  Incompleto,           // closed before the announced size or the last chunk, or without a size
  TempoEsgotado,        // connect or low-speed timeout
  Cancelado,            // the cancel flag was raised
  RespostaServidor,     // an HTTP error status
  ArquivoLocal,         // the destination could not be written
  Outra,
};

class ErroTransferencia : public Erro {
 public:
  // AMensagem is Portuguese; ADetalhe the transfer library's own words.
  ErroTransferencia(FalhaTransferencia AFalha, const QString& AMensagem, const QString& ADetalhe = {})
      : Erro(AMensagem, ADetalhe), prvFalha(AFalha) {}
  FalhaTransferencia Falha() const { return prvFalha; }

 private:
  FalhaTransferencia prvFalha;
};

struct OpcoesTransferencia {
  // A PEM file of CA certificates trusted in addition to the system's store
  // (a setting); empty for the system's store alone.
  QString ArquivoCA;
  // Refuse a body larger than this many bytes.
  qint64 TamanhoMaximo = 32LL * 1024 * 1024;
  int TempoConexaoSegundos = 20;
  // Give up when fewer than VelocidadeMinima bytes/s arrive for this long.
  int TempoLentoSegundos = 30;
  int VelocidadeMinima = 1;
  // Called from the transferring thread with bytes received and the total
  // announced (0 when unknown).
  std::function<void(qint64 ARecebido, qint64 ATotal)> Progresso;
  // Raised by another thread to stop the transfer; checked about every
  // second and on every block received.
  const std::atomic<bool>* Cancelar = nullptr;
};

// Downloads AUrl into ADestino (replaced only when the whole body arrived).
void BaixaArquivo(const QString& AUrl, const QString& ADestino,
                  const OpcoesTransferencia& AOpcoes = {});

// Downloads AUrl into memory.
QByteArray BaixaDados(const QString& AUrl, const OpcoesTransferencia& AOpcoes = {});
