#pragma once
// An e-mail as the document centre sends it: UTF-8 text, headers with
// non-ASCII words encoded by RFC 2047, attachment names by RFC 2231, files in
// base64. Each sending builds and owns its own message.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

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

// The whole message in CRLF lines, ready for the SMTP DATA phase (without the
// dot-stuffing, which the transfer does). Throws Erro naming an attachment
// that cannot be read.
// AAoAnexar is told the name of each attachment as it is read.
QByteArray MontaMensagemMime(const MensagemEmail& AMensagem,
                             const QDateTime& AData = QDateTime::currentDateTime(),
                             const std::function<void(const QString&)>& AAoAnexar = {});
