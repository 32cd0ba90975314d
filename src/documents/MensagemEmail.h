#pragma once
// An e-mail as the document centre sends it: UTF-8 text, headers with
// non-ASCII words encoded by RFC 2047, attachment names by RFC 2231, files in
// base64. Each sending builds and owns its own message, and reads the
// attachments from their files piece by piece as the transfer goes, so the
// memory it takes does not grow with their size.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFile;

enum class PrioridadeEmail { Alta, Normal, Baixa };

struct AnexoEmail {
  QString Nome;     // the name the recipient sees
  QString Caminho;  // the file read when the message is built
};

struct MensagemEmail {
  QString Remetente;      // sender address
  QString NomeRemetente;  // display name
  QStringList Destinatarios;
  QStringList Copias;
  QString Assunto;
  QString Corpo;  // plain text
  PrioridadeEmail Prioridade = PrioridadeEmail::Normal;
  QList<AnexoEmail> Anexos;
};

// A header value as RFC 2047 encoded words (UTF-8, base64) when it holds
// anything but printable ASCII; each word at most 75 characters, never
// splitting a character, words separated by a folding CRLF and blank.
QByteArray CodificaCabecalho(const QString& ATexto);
// The parameter APar with the value by RFC 2231 (charset UTF-8, percent
// encoded, split into numbered continuations when long), each piece preceded
// by ";" CRLF and a blank. A plain ASCII value is quoted as usual.
QByteArray ParametroMime(const QByteArray& APar, const QString& AValor);

// The message in CRLF lines, ready for the SMTP DATA phase (without the
// dot-stuffing, which the transfer does), produced as it is read: headers
// and body are built at once, each attachment is encoded from its file a
// block at a time.
class TFluxoMensagemMime {
 public:
  // Opens every attachment and takes its size. Throws Erro naming an
  // attachment that cannot be read, or saying that the attachments together
  // are larger than ALimiteAnexos bytes (0: no limit); then nothing is sent.
  // AAoAnexar is told the name of each attachment as it is opened.
  TFluxoMensagemMime(const MensagemEmail& AMensagem, const QDateTime& AData = QDateTime::currentDateTime(),
                     qint64 ALimiteAnexos = 0, const std::function<void(const QString&)>& AAoAnexar = {});
  // A message already built.
  explicit TFluxoMensagemMime(QByteArray AMensagem);
  ~TFluxoMensagemMime();
  TFluxoMensagemMime(const TFluxoMensagemMime&) = delete;
  TFluxoMensagemMime& operator=(const TFluxoMensagemMime&) = delete;

  // The size of the whole message in bytes, known before it is read.
  qint64 Tamanho() const { return prvTamanho; }
  // Copies the next bytes, at most AMaximo, into ADestino; 0 at the end.
  // Throws Erro when an attachment cannot be read or no longer has the size
  // it had when the message began (a file changed during the sending is not
  // sent in part).
  qint64 Le(char* ADestino, qint64 AMaximo);
  // The rest of the message at once.
  QByteArray LeTudo();

 private:
  struct Parte;
  bool ProximoBloco();

  std::vector<Parte> prvPartes;
  size_t prvParte = 0;
  qint64 prvLidoDaParte = 0;  // bytes of the current attachment's file read
  QByteArray prvBloco;
  qsizetype prvPosicao = 0;
  qint64 prvTamanho = 0;
};

// The whole message in memory (for small messages). Throws Erro naming an
// attachment that cannot be read. AAoAnexar is told the name of each
// attachment as it is read.
QByteArray MontaMensagemMime(const MensagemEmail& AMensagem,
                             const QDateTime& AData = QDateTime::currentDateTime(),
                             const std::function<void(const QString&)>& AAoAnexar = {});
