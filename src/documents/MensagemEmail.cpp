/*
 * Builds an e-mail in MIME form as a sequence of parts read out on demand. The constructor writes
 * the headers, the body and each attachment's part headers as text parts. It also opens every
 * attachment and adds a file part whose base64 size is computed in advance, so Tamanho is exact
 * before anything is read. Le and LeTudo pull bytes through ProximoBloco, which hands over each
 * text part once and encodes files a block at a time. The helpers encode header words, addresses,
 * dates and RFC 2231 parameters.
 */
#include "documents/MensagemEmail.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cstring>
#include <utility>

#include "framework/Erro.h"

namespace {
// True for an empty text; a tab, any other control character, or anything beyond '~' makes it
// false.
bool SoAsciiImprimivel(const QString& ATexto) {
  for (const QChar ch : ATexto)
    if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) return false;
  return true;
}

// RFC 5322 date with an English day and month, whatever the locale.
QByteArray DataRfc5322(const QDateTime& AData) {
  const QLocale c(QLocale::C);
  const int desvio = AData.offsetFromUtc();
  // An offset of -10800 s gives 180 minutes and the zone "-0300"; +19800 s gives "+0530".
  const int minutos = std::abs(desvio) / 60;
  // The sign goes in as text: arg() would take a bare char as a number.
  const QString zona = QString(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                       QStringLiteral("%1%2")
                           .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                           .arg(minutos % 60, 2, 10, QLatin1Char('0'));
  return (c.toString(AData, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zona).toLatin1();
}

// 100 bytes give 136 characters, written as lines of 76 and 60 with CRLF each, 140 bytes in all.
QByteArray Base64Linhas(const QByteArray& ADados) {
  const QByteArray b = ADados.toBase64();
  QByteArray out;
  out.reserve(b.size() + b.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76) {
    out += b.mid(i, 76);
    out += "\r\n";
  }
  return out;
}

// '_' is not a base64 character and every part is base64, so the boundary cannot appear inside a
// part. Four random 32-bit values in hex follow the prefix.
QByteArray Fronteira() {
  QByteArray f("=_quintarel_");
  for (int i = 0; i < 4; ++i) f += QByteArray::number(QRandomGenerator::global()->generate(), 16);
  return f;
}

// An empty display name gives the bare address. A plain ASCII name without quotes or backslashes
// is quoted, any other is encoded by CodificaCabecalho, and the address follows on a folded line.
QByteArray Endereco(const QString& ANome, const QString& AEndereco) {
  if (ANome.trimmed().isEmpty()) return AEndereco.toLatin1();
  QByteArray nome;
  if (SoAsciiImprimivel(ANome) && !ANome.contains(u'"') && !ANome.contains(u'\\'))
    nome = '"' + ANome.toLatin1() + '"';
  else
    nome = CodificaCabecalho(ANome);
  return nome + "\r\n <" + AEndereco.toLatin1() + '>';
}

// Addresses are joined by a comma and a folding CRLF and blank, one per line.
QByteArray ListaEnderecos(const QStringList& AEnderecos) {
  QByteArray out;
  for (const QString& e : AEnderecos) {
    if (!out.isEmpty()) out += ",\r\n ";
    out += e.toLatin1();
  }
  return out;
}

bool CaractereAtributo(char ch) {
  // RFC 2231 attribute-char: ASCII printable except specials, '*', ''' and '%'.
  if (ch <= 0x20 || ch >= 0x7F) return false;
  // ParametroMime percent-encodes every byte outside this set.
  return !QByteArray("*'%()<>@,;:\\\"/[]?=").contains(ch);
}
}  // namespace

QByteArray CodificaCabecalho(const QString& ATexto) {
  if (SoAsciiImprimivel(ATexto)) return ATexto.toLatin1();
  // "=?UTF-8?B?" + base64 + "?=" in 64 characters (at most 39 bytes of text),
  // so that a header name and the first word still fit in one line.
  constexpr int kMaximo = 39;
  QByteArray out;
  QByteArray pedaco;
  const auto fecha = [&] {
    if (pedaco.isEmpty()) return;
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
    pedaco.clear();
  };
  // Each character's UTF-8 bytes go whole into one word: 50 two-byte letters give words of 19, 19
  // and 12 letters, since a 20th letter would make 40 bytes.
  for (qsizetype i = 0; i < ATexto.size(); ++i) {
    // A surrogate pair is taken as one character; a lone high surrogate at the end is taken alone.
    qsizetype n = ATexto.at(i).isHighSurrogate() && i + 1 < ATexto.size() ? 2 : 1;
    const QByteArray ch = ATexto.mid(i, n).toUtf8();
    i += n - 1;
    if (pedaco.size() + ch.size() > kMaximo) fecha();
    pedaco += ch;
  }
  fecha();
  return out;
}

// A value that needs no encoding is quoted. Any other is percent-encoded after "UTF-8''" (charset,
// empty language) and cut into pieces of at most 60 characters, unless one character's encoding
// alone is longer.
QByteArray ParametroMime(const QByteArray& APar, const QString& AValor) {
  if (SoAsciiImprimivel(AValor) && !AValor.contains(u'"') && !AValor.contains(u'\\'))
    return ";\r\n " + APar + "=\"" + AValor.toLatin1() + '"';
  QList<QByteArray> pedacos;
  QByteArray atual = "UTF-8''";
  const QByteArray utf8 = AValor.toUtf8();
  for (qsizetype i = 0; i < utf8.size();) {
    // Keep the bytes of one character together in one piece.
    qsizetype n = 1;
    const auto b = static_cast<unsigned char>(utf8.at(i));
    // The lead byte gives the length of the UTF-8 sequence, so "ã" (C3 A3) becomes "%C3%A3" within
    // a single piece.
    if (b >= 0xF0) n = 4;
    else if (b >= 0xE0) n = 3;
    else if (b >= 0xC0) n = 2;
    QByteArray cod;
    for (qsizetype k = i; k < i + n && k < utf8.size(); ++k) {
      const char c = utf8.at(k);
      if (CaractereAtributo(c)) cod += c;
      else cod += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, '0');
    }
    if (atual.size() + cod.size() > 60) {
      pedacos << atual;
      atual.clear();
    }
    atual += cod;
    i += n;
  }
  pedacos << atual;
  // One piece is written as name*=; several become name*0*=, name*1*= and so on, each marked as
  // encoded.
  if (pedacos.size() == 1) return ";\r\n " + APar + "*=" + pedacos.first();
  QByteArray out;
  for (int i = 0; i < pedacos.size(); ++i)
    out += ";\r\n " + APar + '*' + QByteArray::number(i) + "*=" + pedacos.at(i);
  return out;
}

// One piece of the message: text already built, or an attachment's file
// sent in base64 lines.
struct TFluxoMensagemMime::Parte {
  // Moved out by ProximoBloco, so each text part is handed over once.
  QByteArray Texto;
  // Null for a text part, which is how ProximoBloco tells the two kinds apart; reset once all its
  // bytes are read.
  std::unique_ptr<QFile> Arquivo;
  // The size taken when the message was built; ProximoBloco requires exactly this many bytes.
  qint64 TamanhoArquivo = 0;
  // Used only in error messages.
  QString Nome;
};

namespace {
// Bytes of a file read at a time: whole base64 lines of 57 bytes each.
constexpr qint64 kBlocoArquivo = 57 * 1024;

// Size of ABytes in base64 lines of 76 characters, each ended by CRLF.
qint64 TamanhoBase64Linhas(qint64 ABytes) {
  // 100 bytes give 136 characters in two lines, 140 bytes, as Base64Linhas writes them. Blocks of
  // 57 * 1024 bytes encode to exactly 1024 full lines, so block-by-block encoding matches this
  // size.
  const qint64 caracteres = (ABytes + 2) / 3 * 4;
  return caracteres + (caracteres + 75) / 76 * 2;
}

// Megabytes with one decimal, a sum rounded up and a limit down, so that a sum
// just above the limit never reads as equal to it.
QString Megabytes(qint64 ABytes, bool AParaCima) {
  constexpr qint64 kMB = 1024 * 1024;
  // With a 10 MB limit and attachments one byte over it, the sum reads "10,1" and the limit "10",
  // with its ",0" dropped.
  const qint64 decimos = (ABytes * 10 + (AParaCima ? kMB - 1 : 0)) / kMB;
  QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<double>(decimos) / 10.0, 'f', 1);
  if (texto.endsWith(QLatin1String(",0"))) texto.chop(2);
  return texto;
}
}  // namespace

TFluxoMensagemMime::TFluxoMensagemMime(const MensagemEmail& AMensagem, const QDateTime& AData,
                                       qint64 ALimiteAnexos, const std::function<void(const QString&)>& AAoAnexar) {
  QByteArray m;
  m += "From: " + Endereco(AMensagem.NomeRemetente, AMensagem.Remetente) + "\r\n";
  m += "To: " + ListaEnderecos(AMensagem.Destinatarios) + "\r\n";
  if (!AMensagem.Copias.isEmpty()) m += "Cc: " + ListaEnderecos(AMensagem.Copias) + "\r\n";
  m += "Subject: " + CodificaCabecalho(AMensagem.Assunto) + "\r\n";
  m += "Date: " + DataRfc5322(AData) + "\r\n";
  // The Message-ID takes the sender's domain, or localhost when the address has no '@'.
  const QString dominio = AMensagem.Remetente.section(u'@', 1);
  m += "Message-ID: <" + QByteArray::number(AData.toMSecsSinceEpoch()) + '.' +
       QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '@' +
       (dominio.isEmpty() ? QByteArray("localhost") : dominio.toLatin1()) + ">\r\n";
  switch (AMensagem.Prioridade) {
    case PrioridadeEmail::Alta:
      m += "X-Priority: 1\r\nImportance: high\r\n";
      break;
    case PrioridadeEmail::Baixa:
      m += "X-Priority: 5\r\nImportance: low\r\n";
      break;
    case PrioridadeEmail::Normal:
      m += "X-Priority: 3\r\nImportance: normal\r\n";
      break;
  }
  m += "MIME-Version: 1.0\r\n";
  const QByteArray fronteira = Fronteira();
  // The blank line ends the message headers.
  m += "Content-Type: multipart/mixed;\r\n boundary=\"" + fronteira + "\"\r\n\r\n";

  QString corpo = AMensagem.Corpo;
  // CRLF is first reduced to LF and then every LF becomes CRLF, so mixed line ends all end as
  // CRLF.
  corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  corpo.replace(u'\n', QLatin1String("\r\n"));
  m += "--" + fronteira + "\r\n";
  m += "Content-Type: text/plain; charset=UTF-8\r\n";
  m += "Content-Transfer-Encoding: base64\r\n\r\n";
  m += Base64Linhas(corpo.toUtf8());

  qint64 anexos = 0;
  const QMimeDatabase tipos;
  for (const AnexoEmail& anexo : AMensagem.Anexos) {
    if (AAoAnexar) AAoAnexar(anexo.Nome);
    auto arquivo = std::make_unique<QFile>(anexo.Caminho);
    // A directory is refused as well as a file that cannot be opened, named as the recipient would
    // see it.
    if (QFileInfo(anexo.Caminho).isDir() || !arquivo->open(QIODevice::ReadOnly))
      throw Erro(QStringLiteral("Não foi possível ler o anexo \"%1\".").arg(anexo.Nome));
    // The type comes from the extension of the shown name, not from the file's content.
    const QString tipo = tipos.mimeTypeForFile(anexo.Nome, QMimeDatabase::MatchExtension).name();
    m += "--" + fronteira + "\r\n";
    m += "Content-Type: " + (tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo.toLatin1()) +
         ParametroMime("name", anexo.Nome) + "\r\n";
    m += "Content-Disposition: attachment" + ParametroMime("filename", anexo.Nome) + "\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Everything built so far becomes a text part, and exchange leaves m empty for the next
    // attachment's headers.
    prvTamanho += m.size();
    prvPartes.push_back(Parte{std::exchange(m, QByteArray()), nullptr, 0, {}});
    const qint64 tamanho = arquivo->size();
    anexos += tamanho;
    prvTamanho += TamanhoBase64Linhas(tamanho);
    prvPartes.push_back(Parte{{}, std::move(arquivo), tamanho, anexo.Nome});
  }
  // The limit is compared with the files' own sizes, not their base64 size. Throwing here destroys
  // the parts built so far, closing their files.
  if (ALimiteAnexos > 0 && anexos > ALimiteAnexos)
    throw Erro(QStringLiteral("Os anexos somam %1 MB, mais que o limite de %2 MB por mensagem. "
                              "Envie os documentos em mais de uma mensagem.")
                   .arg(Megabytes(anexos, true), Megabytes(ALimiteAnexos, false)));
  // The closing boundary; without attachments, this part also holds all headers and the body.
  m += "--" + fronteira + "--\r\n";
  prvTamanho += m.size();
  prvPartes.push_back(Parte{std::move(m), nullptr, 0, {}});
}

TFluxoMensagemMime::TFluxoMensagemMime(QByteArray AMensagem) {
  prvTamanho = AMensagem.size();
  prvPartes.push_back(Parte{std::move(AMensagem), nullptr, 0, {}});
}

TFluxoMensagemMime::~TFluxoMensagemMime() = default;

// Loads the next non-empty block into prvBloco and rewinds prvPosicao; returns false once every
// part is used.
bool TFluxoMensagemMime::ProximoBloco() {
  prvBloco.clear();
  prvPosicao = 0;
  while (prvParte < prvPartes.size()) {
    Parte& p = prvPartes[prvParte];
    if (!p.Arquivo) {
      prvBloco = std::exchange(p.Texto, QByteArray());
      ++prvParte;
      if (!prvBloco.isEmpty()) return true;
      continue;
    }
    const qint64 falta = p.TamanhoArquivo - prvLidoDaParte;
    const auto alterado = [&p] {
      return Erro(QStringLiteral("O anexo \"%1\" foi alterado durante o envio; nada foi enviado.").arg(p.Nome));
    };
    // Once all expected bytes are read, one more byte means the file grew. Otherwise the file is
    // closed and the next part starts.
    if (falta == 0) {
      // A file that grew since the message began is not sent cut short.
      char extra;
      if (p.Arquivo->read(&extra, 1) != 0) throw alterado();
      p.Arquivo.reset();
      prvLidoDaParte = 0;
      ++prvParte;
      continue;
    }
    // The block is read until full, so a read returning nothing before that means the file shrank.
    QByteArray dados(static_cast<qsizetype>(std::min(falta, kBlocoArquivo)), Qt::Uninitialized);
    qint64 lidos = 0;
    while (lidos < dados.size()) {
      const qint64 n = p.Arquivo->read(dados.data() + lidos, dados.size() - lidos);
      if (n < 0) throw Erro(QStringLiteral("Não foi possível ler o anexo \"%1\".").arg(p.Nome));
      if (n == 0) throw alterado();
      lidos += n;
    }
    prvLidoDaParte += lidos;
    prvBloco = Base64Linhas(dados);
    return true;
  }
  return false;
}

// Returns less than AMaximo only at the end of the message. An Erro from ProximoBloco passes to
// the caller, and on it LeMensagem stops the transfer.
qint64 TFluxoMensagemMime::Le(char* ADestino, qint64 AMaximo) {
  qint64 copiados = 0;
  while (copiados < AMaximo) {
    if (prvPosicao >= prvBloco.size() && !ProximoBloco()) break;
    const qint64 n = std::min<qint64>(AMaximo - copiados, prvBloco.size() - prvPosicao);
    std::memcpy(ADestino + copiados, prvBloco.constData() + prvPosicao, static_cast<size_t>(n));
    prvPosicao += n;
    copiados += n;
  }
  return copiados;
}

// Starts from the current position, after whatever Le has already taken.
QByteArray TFluxoMensagemMime::LeTudo() {
  QByteArray m;
  while (prvPosicao < prvBloco.size() || ProximoBloco()) {
    m += QByteArrayView(prvBloco).sliced(prvPosicao);
    prvPosicao = prvBloco.size();
  }
  return m;
}

QByteArray MontaMensagemMime(const MensagemEmail& AMensagem, const QDateTime& AData,
                             const std::function<void(const QString&)>& AAoAnexar) {
  // No attachment limit applies when the whole message is built in memory.
  return TFluxoMensagemMime(AMensagem, AData, 0, AAoAnexar).LeTudo();
}
