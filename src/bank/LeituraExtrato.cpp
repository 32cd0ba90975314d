/*
 * Reads a bank statement from an OFX file (1.x SGML or 2.x XML) or a CSV file into a TExtrato
 * whose lines carry date, signed amount, description, document and an identity meant to stay the
 * same across exports; every problem throws ErroExtrato, most of them with a "Linha N: " prefix.
 * Both readers start from LeArquivo's size-capped bytes, check the declared or chosen encoding
 * against those bytes and only then decode. For OFX, a scan of the text gives each transaction's
 * line, FITID, exact amount and date, while libofx, under a process-wide mutex, reads the same
 * file and reports account, names, memos and documents through callbacks; the two lists are paired
 * by position and must agree. For CSV, a TLayoutCsv (checked, and saved to or read from a
 * key=value text) says which columns hold what, and each line's identity is a hash of its day,
 * amount, description and position within that day.
 */
#include "bank/LeituraExtrato.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libofx/libofx.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// The prefix of located error messages, with the 1-based line of the file.
QString Linha(int ALinha) { return QStringLiteral("Linha %1: ").arg(ALinha); }

// The file's bytes, refused when too large or unreadable.
QByteArray LeArquivo(const QString& AArquivo) {
  // The size is checked on the file system before reading, so a huge file is refused without being
  // loaded, and again after readAll, since the file can grow in between; the megabytes are shown
  // with one decimal and a comma, so 15728640 bytes read "15,0".
  const QFileInfo info(AArquivo);
  if (!info.isFile()) throw ErroExtrato(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(AArquivo));
  if (info.size() > TamanhoMaximoExtrato)
    throw ErroExtrato(QStringLiteral("O arquivo tem %1 MB; extratos acima de %2 MB não são aceitos.\n"
                                     "Exporte do banco um período menor.")
                          .arg(QString::number(double(info.size()) / (1024 * 1024), 'f', 1).replace(u'.', u','))
                          .arg(TamanhoMaximoExtrato / (1024 * 1024)));
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ErroExtrato(QStringLiteral("O arquivo \"%1\" não pôde ser aberto: %2").arg(AArquivo, f.errorString()));
  QByteArray b = f.readAll();
  if (b.size() > TamanhoMaximoExtrato)
    throw ErroExtrato(QStringLiteral("O arquivo é maior que %1 MB.").arg(TamanhoMaximoExtrato / (1024 * 1024)));
  return b;
}

int LinhaDoByte(const QByteArray& ABytes, qsizetype APos) {
  return int(std::count(ABytes.cbegin(), ABytes.cbegin() + APos, '\n')) + 1;
}

// The line of the first byte sequence that is not UTF-8; 0 when all is.
int LinhaUtf8Invalido(const QByteArray& B) {
  const auto* p = reinterpret_cast<const unsigned char*>(B.constData());
  const qsizetype n = B.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = p[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || (extra == 1 && c < 0xC2) || i + extra >= n + (extra == 0 ? 1 : 0)) return LinhaDoByte(B, i);
    for (int k = 1; k <= extra; ++k)
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return LinhaDoByte(B, i);
    i += extra + 1;
  }
  return 0;
}

// True when any byte lies outside ASCII, the only case in which reading as UTF-8 or as
// Windows-1252 can differ.
bool TemByteAlto(const QByteArray& B) {
  for (char c : B)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Any declaration that is not UTF-8 (1252, NONE, ISO-8859-1) is decoded here as Windows-1252,
// since the header checks only report UTF-8 or not.
QString Decodifica(const QByteArray& B, bool AUtf8) {
  if (AUtf8) return QString::fromUtf8(B);
  QStringDecoder d("windows-1252");
  return d.decode(B);
}

// ---- amounts and dates ----------------------------------------------------

// Digits, optional thousands groups, optional decimals, read exactly.
std::optional<Dinheiro> LeValor(const QString& ATexto, QChar ADecimal, QChar AMilhar) {
  QString t = ATexto.trimmed();
  bool negativo = false;
  // One leading sign, with spaces allowed between it and the digits.
  if (t.startsWith(u'-')) {
    negativo = true;
    t = t.mid(1).trimmed();
  } else if (t.startsWith(u'+')) {
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return std::nullopt;
  const qsizetype d = t.indexOf(ADecimal);
  const QString inteira = d < 0 ? t : t.left(d);
  const QString decimais = d < 0 ? QString() : t.mid(d + 1);
  // An integer part is required and at most two decimals: with '.' as decimal, "0.5" gives 50
  // cents, while ".5", "5." and "1.234" are refused.
  if (inteira.isEmpty() || decimais.size() > 2 || (d >= 0 && decimais.isEmpty())) return std::nullopt;
  QString digitos;
  // With a thousands separator present, the first group has one to three digits and each later
  // group exactly three: "1,234,567" passes, "12,34" and "1,,234" fail.
  if (!AMilhar.isNull() && inteira.contains(AMilhar)) {
    const QStringList grupos = inteira.split(AMilhar);
    for (int i = 0; i < grupos.size(); ++i) {
      const QString& g = grupos[i];
      if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3)) return std::nullopt;
      digitos += g;
    }
  } else {
    digitos = inteira;
  }
  // isDigit also accepts digits of other scripts; the test against '9' keeps ASCII digits only.
  for (QChar c : digitos + decimais)
    if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
  // Fifteen integer digits at most keep the cents, times 100 plus decimals, inside qint64.
  if (digitos.size() > 15) return std::nullopt;
  // Example with '.' and ',': "-1,234.5" gives digits "1234" and decimals "5" padded to "50", so
  // 123400 + 50 = 123450 cents, then negated.
  const qint64 centavos = digitos.toLongLong() * 100 + (decimais.isEmpty() ? 0 : decimais.leftJustified(2, u'0').toLongLong());
  return Dinheiro::DeCentavos(negativo ? -centavos : centavos);
}

// The date of an OFX date-time ("20240305", "20240305120000[-3:BRT]").
QDate DataOfx(const QString& ATexto) {
  const QString t = ATexto.trimmed();
  // Only the first eight characters must be digits; time and zone after them are ignored, and an
  // impossible day such as month 02 day 30 yields an invalid QDate that the caller refuses.
  if (t.size() < 8) return {};
  for (int i = 0; i < 8; ++i)
    if (!t.at(i).isDigit()) return {};
  return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

QString DecodificaEntidades(QString ATexto) {
  // Only these named entities are replaced, and "&amp;" last, so "&amp;lt;" becomes the text
  // "&lt;" and not "<"; numeric references stay as they are.
  if (!ATexto.contains(u'&')) return ATexto;
  ATexto.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
      .replace(QLatin1String("&amp;"), QLatin1String("&"));
  return ATexto;
}

// ---- OFX ------------------------------------------------------------------

// A transaction as found in the text: where it starts and its exact amount
// and date, to be set beside what libofx reports for it.
struct TransacaoTexto {
  // The line of the <STMTTRN> start tag, used in every message about this transaction.
  int Linha = 0;
  QString Fitid;
  // The TRNAMT text as written, read exactly into cents instead of trusting libofx's double.
  QString Valor;
  QString Data;
};

// The value of the element ATag inside [AInicio, AFim) of AText: the text
// after the start tag up to the next tag.
QString Elemento(const QString& ATexto, qsizetype AInicio, qsizetype AFim, QLatin1String ATag) {
  const QString abre = QLatin1Char('<') + ATag + QLatin1Char('>');
  // The tag is matched without regard to case; one found at or past AFim belongs to a later
  // transaction and counts as absent.
  const qsizetype i = ATexto.indexOf(abre, AInicio, Qt::CaseInsensitive);
  if (i < 0 || i >= AFim) return {};
  const qsizetype v = i + abre.size();
  // The value ends at the next '<' or at AFim, whichever comes first, which serves both SGML
  // elements without end tags and XML elements with them.
  qsizetype f = ATexto.indexOf(u'<', v);
  if (f < 0 || f > AFim) f = AFim;
  return DecodificaEntidades(ATexto.mid(v, f - v).trimmed());
}

// One transaction as libofx reports it; Valor serves only to check the amount read from the text.
struct TransacaoOfx {
  QString Fitid;
  double Valor = 0;
  bool TemValor = false;
  QString Nome;
  QString Memo;
  QString Documento;
};

// The accumulator both callbacks receive through their void* argument; transactions stay in
// libofx's delivery order, which is what pairs them with the text scan.
struct ColetaOfx {
  std::vector<TransacaoOfx> Transacoes;
  QString Banco, Conta;
};

// Only fields libofx marks valid are taken; a later account report overwrites an earlier one.
int AoReceberConta(const OfxAccountData AConta, void* AColeta) {
  auto* c = static_cast<ColetaOfx*>(AColeta);
  if (AConta.bank_id_valid) c->Banco = QString::fromUtf8(AConta.bank_id).trimmed();
  if (AConta.account_number_valid) c->Conta = QString::fromUtf8(AConta.account_number).trimmed();
  return 0;
}

// Names and memos are simplified to single spaces; the check number is preferred as document, the
// reference number taken only without one.
int AoReceberTransacao(const OfxTransactionData AT, void* AColeta) {
  TransacaoOfx t;
  if (AT.fi_id_valid) t.Fitid = QString::fromUtf8(AT.fi_id).trimmed();
  t.TemValor = AT.amount_valid;
  t.Valor = AT.amount;
  if (AT.name_valid) t.Nome = QString::fromUtf8(AT.name).simplified();
  if (AT.memo_valid) t.Memo = QString::fromUtf8(AT.memo).simplified();
  if (AT.check_number_valid) t.Documento = QString::fromUtf8(AT.check_number).trimmed();
  else if (AT.reference_number_valid) t.Documento = QString::fromUtf8(AT.reference_number).trimmed();
  static_cast<ColetaOfx*>(AColeta)->Transacoes.push_back(std::move(t));
  return 0;
}

// libofx keeps process-wide state while it parses: one file at a time.
std::mutex& TravaLibofx() {
  // A function-local static, so the mutex is built on first use and shared by every call.
  static std::mutex m;
  return m;
}

// The header of an OFX 1.x file: its text encoding, checked against the
// bytes; throws for an unknown or wrong declaration.
bool CabecalhoOfx1Utf8(const QByteArray& B) {
  QString encoding, charset;
  int linhaCharset = 0;
  int linha = 0;
  // Header lines KEY:VALUE are read within the first 4096 bytes up to the first tag; the CHARSET
  // line is kept for the error message.
  for (const QByteArray& l : B.left(4096).split('\n')) {
    ++linha;
    const QString s = QString::fromLatin1(l).trimmed();
    if (s.startsWith(u'<')) break;
    const qsizetype dp = s.indexOf(u':');
    if (dp < 0) continue;
    const QString chave = s.left(dp).trimmed().toUpper(), valor = s.mid(dp + 1).trimmed().toUpper();
    if (chave == QLatin1String("ENCODING")) encoding = valor;
    if (chave == QLatin1String("CHARSET")) {
      charset = valor;
      linhaCharset = linha;
    }
  }
  // UTF-8 when either ENCODING or CHARSET says so; otherwise only a missing CHARSET, 1252, NONE,
  // ISO-8859-1 or 8859-1 is accepted, all read as Windows-1252.
  const bool utf8 = encoding == QLatin1String("UTF-8") || charset == QLatin1String("UTF-8");
  if (!utf8 && !charset.isEmpty() && charset != QLatin1String("1252") && charset != QLatin1String("NONE") &&
      charset != QLatin1String("ISO-8859-1") && charset != QLatin1String("8859-1"))
    throw ErroExtrato(Linha(linhaCharset) + QStringLiteral("o cabeçalho declara o conjunto de caracteres \"%1\", "
                                                           "que o programa não lê (use 1252 ou UTF-8).")
                                                .arg(charset));
  if (utf8) {
    // A UTF-8 declaration fails at the first line holding an invalid sequence.
    if (const int l = LinhaUtf8Invalido(B))
      throw ErroExtrato(Linha(l) + QStringLiteral("o cabeçalho declara UTF-8, mas o texto não está em UTF-8."));
  } else if (TemByteAlto(B) && LinhaUtf8Invalido(B) == 0) {
    // Text that is valid UTF-8 with accented letters read as Windows-1252
    // would turn every accent into two wrong characters.
    const qsizetype i = std::find_if(B.cbegin(), B.cend(), [](char c) { return (unsigned char)c >= 0x80; }) - B.cbegin();
    // The message points to the line of the first non-ASCII byte; pure ASCII passes whatever is
    // declared.
    throw ErroExtrato(Linha(LinhaDoByte(B, i)) +
                      QStringLiteral("o cabeçalho declara Windows-1252, mas o texto está em UTF-8."));
  }
  return utf8;
}

// Takes the encoding of the XML declaration up to the first "?>", defaulting to utf-8 as XML does;
// us-ascii counts as UTF-8, windows-1252 and iso-8859-1 are read as Windows-1252, anything else
// throws, and the bytes are then checked as for OFX 1.x.
bool CabecalhoOfx2Utf8(const QByteArray& B) {
  const qsizetype fim = B.indexOf("?>");
  // Without "?>" the declaration is empty and the utf-8 default applies.
  const QString decl = QString::fromLatin1(B.left(fim < 0 ? 0 : fim)).toLower();
  QString enc = QStringLiteral("utf-8");
  const qsizetype e = decl.indexOf(QLatin1String("encoding"));
  if (e >= 0) {
    const qsizetype a = decl.indexOf(QRegularExpression(QStringLiteral("[\"']")), e);
    // The value runs from the opening quote to the same quote character: encoding='ISO-8859-1'
    // gives "iso-8859-1" after lowercasing.
    if (a >= 0) enc = decl.mid(a + 1, decl.indexOf(decl.at(a), a + 1) - a - 1).trimmed();
  }
  const bool utf8 = enc == QLatin1String("utf-8") || enc == QLatin1String("us-ascii");
  if (!utf8 && enc != QLatin1String("windows-1252") && enc != QLatin1String("iso-8859-1"))
    throw ErroExtrato(Linha(1) + QStringLiteral("a declaração XML indica a codificação \"%1\", que o programa não lê.")
                                     .arg(enc));
  if (utf8) {
    if (const int l = LinhaUtf8Invalido(B))
      throw ErroExtrato(Linha(l) + QStringLiteral("a declaração XML indica UTF-8, mas o texto não está em UTF-8."));
  } else if (TemByteAlto(B) && LinhaUtf8Invalido(B) == 0) {
    const qsizetype i = std::find_if(B.cbegin(), B.cend(), [](char c) { return (unsigned char)c >= 0x80; }) - B.cbegin();
    throw ErroExtrato(Linha(LinhaDoByte(B, i)) +
                      QStringLiteral("a declaração XML indica %1, mas o texto está em UTF-8.").arg(enc));
  }
  return utf8;
}

// Drops a leading UTF-8 byte order mark so that the header tests see the first real character.
QByteArray SemBom(const QByteArray& B) { return B.startsWith("\xEF\xBB\xBF") ? B.mid(3) : B; }

}  // namespace

std::optional<Dinheiro> LeValorPonto(const QString& ATexto, bool AMilhares) {
  // With AMilhares the comma groups thousands, so "1,234.56" gives 123456 cents; without it the
  // same text is refused.
  return LeValor(ATexto, QLatin1Char('.'), AMilhares ? QLatin1Char(',') : QChar());
}

bool PareceOfx(const QString& AArquivo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Only the first 512 bytes are looked at; upper-casing makes the tests ignore case, and an
  // unreadable file simply does not look like OFX.
  const QByteArray inicio = SemBom(f.read(512)).trimmed().toUpper();
  return inicio.startsWith("OFXHEADER") || (inicio.startsWith("<?XML") && inicio.contains("OFXHEADER"));
}

TExtrato LeExtratoOfx(const QString& AArquivo) {
  const QByteArray bytes = SemBom(LeArquivo(AArquivo));
  const QByteArray inicio = bytes.left(512).trimmed().toUpper();
  TExtrato e;
  if (inicio.startsWith("OFXHEADER"))
    e.Tipo = TExtrato::Formato::OFX1;
  else if (inicio.startsWith("<?XML") && inicio.contains("OFXHEADER"))
    e.Tipo = TExtrato::Formato::OFX2;
  else
    throw ErroExtrato(QStringLiteral("Linha 1: o arquivo não começa com um cabeçalho OFX."));
  // The encoding is checked before decoding, so a wrong declaration is reported instead of turning
  // accents into wrong characters.
  const bool utf8 = e.Tipo == TExtrato::Formato::OFX1 ? CabecalhoOfx1Utf8(bytes) : CabecalhoOfx2Utf8(bytes);
  const QString texto = Decodifica(bytes, utf8);
  // Only for the message that points to the file's last line.
  const int totalLinhas = int(texto.count(u'\n')) + 1;

  // A file cut short is refused whatever libofx makes of it.
  const qsizetype fimOfx = texto.lastIndexOf(QLatin1String("</OFX>"), -1, Qt::CaseInsensitive);
  if (fimOfx < 0)
    throw ErroExtrato(Linha(totalLinhas) +
                      QStringLiteral("o arquivo OFX termina sem o fechamento </OFX>: está incompleto. "
                                     "Baixe o extrato de novo."));

  // The transactions in the text, with their lines.
  std::vector<TransacaoTexto> noTexto;
  {
    const QLatin1String abre("<STMTTRN>");
    int linha = 1;
    qsizetype contado = 0;
    // Lines are counted only over the text since the previous start tag, so the scan stays linear;
    // each block must close before the next one opens.
    for (qsizetype i = texto.indexOf(abre, 0, Qt::CaseInsensitive); i >= 0;) {
      linha += int(QStringView(texto).mid(contado, i - contado).count(u'\n'));
      contado = i;
      qsizetype fim = texto.indexOf(QLatin1String("</STMTTRN>"), i, Qt::CaseInsensitive);
      const qsizetype proxima = texto.indexOf(abre, i + abre.size(), Qt::CaseInsensitive);
      if (fim < 0 || (proxima >= 0 && proxima < fim))
        throw ErroExtrato(Linha(linha) + QStringLiteral("a transação não tem o fechamento </STMTTRN>."));
      TransacaoTexto t;
      t.Linha = linha;
      // Elements are searched only inside their own block, so a transaction missing FITID never
      // takes the next one's.
      t.Fitid = Elemento(texto, i, fim, QLatin1String("FITID"));
      t.Valor = Elemento(texto, i, fim, QLatin1String("TRNAMT"));
      t.Data = Elemento(texto, i, fim, QLatin1String("DTPOSTED"));
      noTexto.push_back(t);
      i = proxima;
    }
  }

  ColetaOfx coleta;
  {
    // libofx gets the path, not the decoded text, and reads the file on its own; the context is
    // created, used and freed inside the lock.
    std::lock_guard<std::mutex> trava(TravaLibofx());
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_account_cb(ctx, AoReceberConta, &coleta);
    ofx_set_transaction_cb(ctx, AoReceberTransacao, &coleta);
    const QByteArray caminho = QFile::encodeName(AArquivo);
    libofx_proc_file(ctx, caminho.constData(), OFX);
    libofx_free_context(ctx);
  }
  // libofx reports departures from the DTD that banks commonly make (a
  // missing sign-on block, say) and still delivers every transaction: the
  // file is taken when it delivered exactly the transactions of the text,
  // each checked against it below.
  if (coleta.Transacoes.size() != noTexto.size())
    throw ErroExtrato(QStringLiteral("O arquivo não é um extrato OFX válido: a leitura encontrou %1 de %2 "
                                     "transações. Baixe o extrato de novo.")
                          .arg(coleta.Transacoes.size())
                          .arg(noTexto.size()));
  // The account ids as libofx reported them, empty when it did not.
  e.Banco = coleta.Banco;
  e.Conta = coleta.Conta;

  QHash<QString, int> vistos;
  for (size_t n = 0; n < noTexto.size(); ++n) {
    const TransacaoTexto& t = noTexto[n];
    const TransacaoOfx& o = coleta.Transacoes[n];
    // A FITID that differs from libofx's at the same position means the lists do not pair up, and
    // is refused like an absent one.
    if (t.Fitid.isEmpty() || o.Fitid != t.Fitid)
      throw ErroExtrato(Linha(t.Linha) + QStringLiteral("a transação não tem identificação (FITID)."));
    // OFX writes amounts without thousands separators, with a decimal point
    // or comma.
    std::optional<Dinheiro> valor = LeValor(t.Valor, QLatin1Char('.'), QChar());
    // Point first: "-150.75" reads at once, "-150,75" only with comma; "1,234" fails both ways,
    // its three decimals being too many.
    if (!valor) valor = LeValor(t.Valor, QLatin1Char(','), QChar());
    // libofx's double must agree within half a cent, so a TRNAMT that libofx read otherwise is
    // refused.
    if (!valor || !o.TemValor || std::fabs(o.Valor - valor->Reais()) > 0.005)
      throw ErroExtrato(Linha(t.Linha) + QStringLiteral("valor \"%1\" inválido.").arg(t.Valor));
    const QDate data = DataOfx(t.Data);
    if (!data.isValid()) throw ErroExtrato(Linha(t.Linha) + QStringLiteral("data \"%1\" inválida.").arg(t.Data));
    TLinhaExtrato l;
    l.Linha = t.Linha;
    // A bank that repeats a FITID inside one file: the repetitions are told
    // apart by their order, which stays the same in the next export.
    const int repeticao = ++vistos[t.Fitid];
    // The first "ABC" keeps its FITID; the third in the same file becomes "ABC#3".
    l.Identidade = repeticao == 1 ? t.Fitid : QStringLiteral("%1#%2").arg(t.Fitid).arg(repeticao);
    l.Data = data;
    l.Valor = *valor;
    // Memo alone when the name is empty or inside the memo, name alone when the memo is empty or
    // inside the name, else both: name "PIX" and memo "PIX RECEBIDO" give "PIX RECEBIDO".
    if (o.Nome.isEmpty() || o.Memo.contains(o.Nome, Qt::CaseInsensitive))
      l.Descricao = o.Memo;
    else if (o.Memo.isEmpty() || o.Nome.contains(o.Memo, Qt::CaseInsensitive))
      l.Descricao = o.Nome;
    else
      l.Descricao = o.Nome + QLatin1Char(' ') + o.Memo;
    l.Documento = o.Documento;
    e.Linhas.append(l);
  }
  return e;
}

// ---- CSV ------------------------------------------------------------------

std::optional<QString> TLayoutCsv::Invalido() const {
  // Returns the first problem as a message, nullopt when the layout can be used; comma separators
  // with comma decimals would split every amount not quoted.
  if (Separador != QLatin1Char(';') && Separador != QLatin1Char(','))
    return QStringLiteral("O separador de colunas deve ser \";\" ou \",\".");
  if (Separador == QLatin1Char(',') && VirgulaDecimal)
    return QStringLiteral("Com colunas separadas por vírgula, os valores não podem usar vírgula decimal.");
  if (LinhasCabecalho < 0) return QStringLiteral("O número de linhas de cabeçalho não pode ser negativo.");
  if (ColunaData <= 0) return QStringLiteral("Informe a coluna da data.");
  if (ColunaDescricao <= 0) return QStringLiteral("Informe a coluna da descrição.");
  // Either one signed amount column, or both a credit and a debit column.
  if (ColunaValor <= 0 && (ColunaCredito <= 0 || ColunaDebito <= 0))
    return QStringLiteral("Informe a coluna do valor, ou as colunas de crédito e de débito.");
  return std::nullopt;
}

QString TLayoutCsv::Texto() const {
  // The first three values fill %1 to %3 in one call and each later arg fills the lowest number
  // left; a semicolon layout with comma decimals might give
  // "sep=pv;dec=virgula;data=dma;cab=1;cod=1252;cData=1;cDesc=2;cValor=3;cCred=0;cDeb=0;cDoc=0".
  return QStringLiteral("sep=%1;dec=%2;data=%3;cab=%4;cod=%5;cData=%6;cDesc=%7;cValor=%8;cCred=%9;cDeb=%10;cDoc=%11")
      .arg(Separador == QLatin1Char(';') ? QStringLiteral("pv") : QStringLiteral("v"),
           VirgulaDecimal ? QStringLiteral("virgula") : QStringLiteral("ponto"),
           DataIso ? QStringLiteral("iso") : QStringLiteral("dma"))
      .arg(LinhasCabecalho)
      .arg(Utf8 ? QStringLiteral("utf8") : QStringLiteral("1252"))
      .arg(ColunaData)
      .arg(ColunaDescricao)
      .arg(ColunaValor)
      .arg(ColunaCredito)
      .arg(ColunaDebito)
      .arg(ColunaDocumento);
}

std::optional<TLayoutCsv> TLayoutCsv::DeTexto(const QString& ATexto) {
  QHash<QString, QString> v;
  // A pair with no '=' or an empty key rejects the whole text.
  for (const QString& par : ATexto.split(u';', Qt::SkipEmptyParts)) {
    const qsizetype i = par.indexOf(u'=');
    if (i <= 0) return std::nullopt;
    v.insert(par.left(i), par.mid(i + 1));
  }
  static const char* const chaves[] = {"sep", "dec", "data", "cab", "cod", "cData", "cDesc", "cValor", "cCred", "cDeb", "cDoc"};
  // All eleven keys must be present; their values are not checked here, so a "dec" other than
  // "ponto" means comma decimals, a "cod" other than "1252" means UTF-8 and a column that is not a
  // number becomes 0.
  for (const char* c : chaves)
    if (!v.contains(QLatin1String(c))) return std::nullopt;
  TLayoutCsv l;
  l.Separador = v[QStringLiteral("sep")] == QLatin1String("v") ? QLatin1Char(',') : QLatin1Char(';');
  l.VirgulaDecimal = v[QStringLiteral("dec")] != QLatin1String("ponto");
  l.DataIso = v[QStringLiteral("data")] == QLatin1String("iso");
  l.LinhasCabecalho = v[QStringLiteral("cab")].toInt();
  l.Utf8 = v[QStringLiteral("cod")] != QLatin1String("1252");
  l.ColunaData = v[QStringLiteral("cData")].toInt();
  l.ColunaDescricao = v[QStringLiteral("cDesc")].toInt();
  l.ColunaValor = v[QStringLiteral("cValor")].toInt();
  l.ColunaCredito = v[QStringLiteral("cCred")].toInt();
  l.ColunaDebito = v[QStringLiteral("cDeb")].toInt();
  l.ColunaDocumento = v[QStringLiteral("cDoc")].toInt();
  // The parsed layout must pass the same checks as one entered by the user.
  if (l.Invalido()) return std::nullopt;
  return l;
}

namespace {

// The fields of one CSV line; nullopt for a quote left open.
std::optional<QStringList> Campos(const QString& ALinha, QChar ASeparador) {
  QStringList campos;
  QString atual;
  bool aspas = false;
  // A quote opens a quoted run anywhere in a field, where a doubled quote is a literal quote and
  // the separator is plain text; fields are trimmed, so with ';' the line "1,5";"A ""B""" gives
  // 1,5 and A "B".
  for (qsizetype i = 0; i < ALinha.size(); ++i) {
    const QChar c = ALinha.at(i);
    if (aspas) {
      if (c == u'"') {
        if (i + 1 < ALinha.size() && ALinha.at(i + 1) == u'"') {
          atual += u'"';
          ++i;
        } else {
          aspas = false;
        }
      } else {
        atual += c;
      }
    } else if (c == u'"') {
      aspas = true;
    } else if (c == ASeparador) {
      campos << atual.trimmed();
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (aspas) return std::nullopt;
  campos << atual.trimmed();
  return campos;
}

QDate DataCsv(const QString& ATexto, bool AIso) {
  const QString t = ATexto.trimmed();
  return AIso ? QDate::fromString(t, QStringLiteral("yyyy-MM-dd")) : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

std::optional<Dinheiro> ValorCsv(QString ATexto, bool AVirgula) {
  // "R$" and every space are removed first, so "R$ 1.234,56" reads as "1.234,56".
  ATexto.remove(QLatin1String("R$")).remove(u' ');
  if (AVirgula) {
    const std::optional<qint64> c = LeNumeroBrasileiro(ATexto, 2);
    if (!c) return std::nullopt;
    return Dinheiro::DeCentavos(*c);
  }
  // Point decimals accept commas as thousands groups.
  return LeValorPonto(ATexto, true);
}

}  // namespace

TExtrato LeExtratoCsv(const QString& AArquivo, const TLayoutCsv& L) {
  // A layout that Invalido refuses throws its own message before the file is touched.
  if (const auto motivo = L.Invalido()) throw ErroExtrato(*motivo);
  QByteArray bytes = LeArquivo(AArquivo);
  if (L.Utf8) {
    // The byte order mark is dropped only for UTF-8; a Windows-1252 file is decoded as it is.
    bytes = SemBom(bytes);
    if (const int l = LinhaUtf8Invalido(bytes))
      throw ErroExtrato(Linha(l) + QStringLiteral("o texto não está em UTF-8 (escolha Windows-1252 no formato)."));
  }
  const QString texto = Decodifica(bytes, L.Utf8);
  const QStringList linhas = texto.split(u'\n');
  TExtrato e;
  e.Tipo = TExtrato::Formato::CSV;
  int colunas = 0, linhaColunas = 0;
  QHash<QDate, int> noDia;
  const QString formatoValor = L.VirgulaDecimal ? QStringLiteral("vírgula decimal, como 1.234,56")
                                                : QStringLiteral("ponto decimal, como 1,234.56");
  for (int i = L.LinhasCabecalho; i < linhas.size(); ++i) {
    QString s = linhas[i];
    // Lines split on '\n' lose a trailing '\r', so files with CRLF ends read the same.
    if (s.endsWith(u'\r')) s.chop(1);
    if (s.trimmed().isEmpty()) continue;
    // n counts header lines too, so it matches the line the user sees in an editor.
    const int n = i + 1;
    const std::optional<QStringList> campos = Campos(s, L.Separador);
    if (!campos) throw ErroExtrato(Linha(n) + QStringLiteral("aspas abertas e não fechadas."));
    // The first data line fixes the column count; any later line with another count is refused.
    if (colunas == 0) {
      colunas = int(campos->size());
      linhaColunas = n;
    } else if (campos->size() != colunas) {
      throw ErroExtrato(Linha(n) + QStringLiteral("a linha tem %1 colunas, mas a linha %2 tem %3: o arquivo muda de "
                                                  "formato no meio.")
                                       .arg(campos->size())
                                       .arg(linhaColunas)
                                       .arg(colunas));
    }
    // Column 0 means unused and yields empty text; a column past the line's fields throws.
    auto campo = [&](int AColuna) -> QString {
      if (AColuna <= 0) return {};
      if (AColuna > campos->size())
        throw ErroExtrato(Linha(n) + QStringLiteral("a linha tem %1 colunas; o formato lê a coluna %2.")
                                         .arg(campos->size())
                                         .arg(AColuna));
      return campos->at(AColuna - 1);
    };
    TLinhaExtrato l;
    l.Linha = n;
    l.Data = DataCsv(campo(L.ColunaData), L.DataIso);
    if (!l.Data.isValid())
      throw ErroExtrato(Linha(n) + QStringLiteral("data \"%1\" inválida (esperado %2).")
                                       .arg(campo(L.ColunaData),
                                            L.DataIso ? QStringLiteral("aaaa-mm-dd") : QStringLiteral("dd/mm/aaaa")));
    l.Descricao = campo(L.ColunaDescricao).simplified();
    l.Documento = campo(L.ColunaDocumento);
    auto valor = [&](const QString& ATexto) {
      const std::optional<Dinheiro> v = ValorCsv(ATexto, L.VirgulaDecimal);
      if (!v)
        throw ErroExtrato(Linha(n) + QStringLiteral("valor \"%1\" fora do formato escolhido (%2).").arg(ATexto, formatoValor));
      return *v;
    };
    if (L.ColunaValor > 0) {
      l.Valor = valor(campo(L.ColunaValor));
    } else {
      const QString c = campo(L.ColunaCredito), d = campo(L.ColunaDebito);
      // With separate columns exactly one must hold a non-zero amount: credit "100,00" and an
      // empty debit gives 100,00, while both filled, or both empty or zero, throws.
      const bool temC = !c.isEmpty() && !valor(c).Zero(), temD = !d.isEmpty() && !valor(d).Zero();
      if (temC == temD)
        throw ErroExtrato(Linha(n) + QStringLiteral("informe um valor no crédito ou no débito, não em ambos."));
      l.Valor = temC ? valor(c) : valor(d);
      // A debit is made negative whether the bank writes it with a minus or not: "-50,00" and
      // "50,00" both give -50,00.
      if (temD && l.Valor.Positivo()) l.Valor = -l.Valor;
    }
    if (l.Valor.Zero()) throw ErroExtrato(Linha(n) + QStringLiteral("valor zero."));
    // Identity: the same line of the same day gives the same hash in the
    // next export of the period.
    const int posicao = ++noDia[l.Data];
    const QByteArray chave = (l.Data.toString(Qt::ISODate) + u'|' + QString::number(l.Valor.Centavos()) + u'|' +
                              l.Descricao + u'|' + QString::number(posicao))
                                 .toUtf8();
    // "CSV:" plus the first 40 hex digits of the SHA-256 of ISO date, cents, description and
    // position, joined by '|'.
    l.Identidade = QStringLiteral("CSV:") +
                   QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(40));
    e.Linhas.append(l);
  }
  // A file holding only header or blank lines is refused.
  if (e.Linhas.isEmpty()) throw ErroExtrato(QStringLiteral("O arquivo não tem linhas de lançamentos."));
  return e;
}
