#pragma once
// Sending an e-mail over SMTP with libcurl. The server's certificate and host
// name are checked against the system's CA store (plus an optional CA file),
// TLS 1.2 or newer. STARTTLS, when the account asks for it (ExplicitTLS; the
// old RequireTLS reads the same), is required: a server that does not offer
// it gets nothing.
// Logging in over a connection without TLS is refused. The password is only handed to the transfer, never written
// anywhere. Failures are thrown as ErroEnvioEmail with a Portuguese reason.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "documents/MensagemEmail.h"
#include "framework/Erro.h"

enum class FalhaEnvio {
  DadosInvalidos,          // account or addresses not usable; nothing was tried
  SemConexao,              // host not found, connection refused or dropped
  CertificadoNaoConfiavel, // certificate not trusted or issued for another host
  TLSRecusado,             // STARTTLS required and not offered or refused
  TLSFalhou,               // handshake failed (no TLS 1.2 or newer in common)
  LoginRecusado,
  RemetenteRecusado,
  DestinatarioRecusado,
  TempoEsgotado,
  Cancelado,
  AnexoIlegivel,
  Outra,
};

class ErroEnvioEmail : public Erro {
 public:
  // AMensagem is Portuguese; ADetalhe the mail library's own words.
  ErroEnvioEmail(FalhaEnvio AFalha, const QString& AMensagem, const QString& ADetalhe = {})
      : Erro(AMensagem, ADetalhe), prvFalha(AFalha) {}
  FalhaEnvio Falha() const { return prvFalha; }

 private:
  FalhaEnvio prvFalha;
};

struct ConfiguracaoSmtp {
  QString Servidor;
  QString Porta;  // decimal text as the account holds it
  QString ModoTLS = QStringLiteral("ExplicitTLS");
  bool Autentica = true;
  QString Usuario;
  // A PEM file of CA certificates trusted besides the system's store.
  QString ArquivoCA;
  int TempoLimiteMs = 10000;
  // The provider's limit on the attachments of one message, in bytes
  // (0: none); a larger message is refused before connecting.
  qint64 LimiteAnexos = 0;
};

struct AcompanhamentoEnvio {
  // Called from the sending thread.
  std::function<void(const QString& ASituacao)> Situacao;
  std::function<void(qint64 AEnviado, qint64 ATotal)> Progresso;
  // Raised by another thread to stop the sending; checked about every second.
  const std::atomic<bool>* Cancelar = nullptr;
};

// The port of the account; throws ErroEnvioEmail (DadosInvalidos) when the
// text is not a port number.
int PortaSmtp(const QString& APorta);

// Sends the message (in MIME form, read as the transfer goes) from
// ARemetente to every address of ADestinatarios. Throws ErroEnvioEmail on any
// failure; an attachment that cannot be read to its end is AnexoIlegivel.
void EnviaEmail(const ConfiguracaoSmtp& AConfig, const QByteArray& ASenha, const QString& ARemetente,
                const QStringList& ADestinatarios, TFluxoMensagemMime& AMensagemMime,
                const AcompanhamentoEnvio& AAcompanhamento = {});
// The same for a message already built in memory.
void EnviaEmail(const ConfiguracaoSmtp& AConfig, const QByteArray& ASenha, const QString& ARemetente,
                const QStringList& ADestinatarios, const QByteArray& AMensagemMime,
                const AcompanhamentoEnvio& AAcompanhamento = {});

// One sending, run on a thread of its own: it owns its message, its settings
// and its copy of the password (wiped when the sending ends). Executa opens
// the attachments (refusing them above the account's limit), sends the
// message as it encodes them and ends with Concluido.
class TEnvioEmail : public QObject {
  Q_OBJECT
 public:
  TEnvioEmail(ConfiguracaoSmtp AConfig, MensagemEmail AMensagem, const QString& ASenha);
  ~TEnvioEmail() override;

  // Thread-safe: asks the sending to stop.
  void Cancela() { prvCancelar = true; }

 public slots:
  void Executa();

 signals:
  void Situacao(const QString& ATexto);
  void Progresso(qint64 AEnviado, qint64 ATotal);
  // AMensagem: "Mensagem enviada!" or the reason of the failure.
  void Concluido(bool AEnviado, const QString& AMensagem);

 private:
  ConfiguracaoSmtp prvConfig;
  MensagemEmail prvMensagem;
  QByteArray prvSenha;
  std::atomic<bool> prvCancelar{false};
};
