/*
 * Reads the reference files (the IR, INSS and SEST/SENAT rate tables, municipalities and fixed
 * holidays) and writes their records into the database. LeArquivoReferencia decodes the bytes,
 * splits them into lines and checks the start marker; rate files also need a header line and an
 * end marker. Rate lines are semicolon-separated fields read through LeitorCampos. Municipality
 * and holiday lines are single INSERT statements, split by Tokeniza and parsed by
 * AnalisadorInsert. The resulting TConteudoReferencia goes to GravaConteudoReferencia, which
 * writes it inside one update unit. ImportaArquivoReferencia joins reading and writing for one
 * file, and ImportaArquivosReferencia runs every table in a fixed order.
 */
#include "data/ImportaReferencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/TabelasAliquotas.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"

namespace {

// Larger files are not reference data.
constexpr qint64 TamanhoMaximoArquivo = 32 * 1024 * 1024;

// One entry per table, built once on first call as a function-local static. Each entry holds the
// file name looked for in a folder, the marker of the first line, the marker that ends a rate
// file, and the description used in error texts.
const QVector<TDefinicaoArquivoReferencia>& Definicoes() {
  static const QVector<TDefinicaoArquivoReferencia> defs{
      {TTabelaReferencia::IRRF, QStringLiteral("irrf_aliquotas.txt"), QStringLiteral("@@irrf_aliquotas"),
       QStringLiteral("##irrf_aliquotas"), QStringLiteral("IR"), QStringLiteral("IRRF")},
      {TTabelaReferencia::INSS, QStringLiteral("inss_quintar_aliquotas.txt"),
       QStringLiteral("@@inss_quintar_aliquotas"), QStringLiteral("##inss_quintar_aliquotas"),
       QStringLiteral("INSS"), QStringLiteral("INSS")},
      {TTabelaReferencia::SESTSENAT, QStringLiteral("sest_senat_aliquotas.txt"),
       QStringLiteral("@@sest_senat_aliquotas"), QStringLiteral("##sest_senat_aliquotas"),
       QStringLiteral("SEST_SENAT"), QStringLiteral("SEST-SENAT")},
      {TTabelaReferencia::Municipios, QStringLiteral("tab_municipios.txt"),
       QStringLiteral("@@tab_municipios"), QStringLiteral("##tab_municipios"), QStringLiteral("MUNICIPIO"),
       QStringLiteral("Municípios")},
      {TTabelaReferencia::FeriadosFixos, QStringLiteral("tab_feriados_fixos.txt"),
       QStringLiteral("@@tab_feriados_fixos"), QStringLiteral("##tab_feriados_fixos"),
       QStringLiteral("FERIADO"), QStringLiteral("Feriados")},
  };
  return defs;
}

// Column order of a municipality INSERT. AnalisaInsertReferencia returns values in this order, and
// MontaMunicipio reads them by position, so the two must stay in step.
const QStringList& ColunasMunicipio() {
  static const QStringList c{"ID_MUNICIPIO", "NOME", "UF", "CEP", "CO_IBGE"};
  return c;
}

// Column order of a holiday INSERT. MontaFeriado reads AValores[0..6] in exactly this order.
const QStringList& ColunasFeriado() {
  static const QStringList c{"ID_MUNICIPIO", "ANO", "MES", "DIA", "TIPO", "NOME", "DATA"};
  return c;
}

// Trims spaces and control characters at both ends.
QString Apara(const QString& ATexto) {
  // Unlike QString::trimmed, every code unit at or below 0x20 counts as blank, so NUL and the
  // other C0 controls are stripped too. A text that is all blanks gives an empty string.
  qsizetype ini = 0, fim = ATexto.size();
  while (ini < fim && ATexto.at(ini).unicode() <= 0x20) ++ini;
  while (fim > ini && ATexto.at(fim - 1).unicode() <= 0x20) --fim;
  return ATexto.mid(ini, fim - ini);
}

// LF, CR and CRLF each count as one break. "a\r\nb\n" gives ["a","b"], because a trailing break
// adds no empty line, while "a\n\nb" gives ["a","","b"]. An empty text gives an empty list, which
// LeArquivoReferencia reports as an unrecognised identification.
QStringList DivideLinhas(const QString& ATexto) {
  QStringList linhas;
  qsizetype ini = 0;
  for (qsizetype i = 0; i < ATexto.size(); ++i) {
    const QChar c = ATexto.at(i);
    if (c == u'\n' || c == u'\r') {
      linhas << ATexto.mid(ini, i - ini);
      if (c == u'\r' && i + 1 < ATexto.size() && ATexto.at(i + 1) == u'\n') ++i;
      ini = i + 1;
    }
  }
  if (ini < ATexto.size()) linhas << ATexto.mid(ini);
  return linhas;
}

// Line numbers are 1-based file lines. Every record error of this file ends here, so callers may
// dereference results right after a failed check.
[[noreturn]] void ErroRegistro(int ALinha, const QString& AMotivo) {
  throw ErroArquivoReferencia(ErroArquivoReferencia::Tipo::Registro, ALinha,
                              QStringLiteral("Linha %1: %2").arg(ALinha).arg(AMotivo));
}

// Only ASCII digits are accepted, with no sign or spaces, so "-1", " 5" and full-width digits
// fail. toInt still fails on overflow, for example "99999999999".
bool LeInteiro(const QString& ATexto, int& AValor) {
  if (ATexto.isEmpty()) return false;
  for (QChar c : ATexto)
    if (!c.isDigit() || c.unicode() > 127) return false;
  bool ok = false;
  AValor = ATexto.toInt(&ok);
  return ok;
}

// An out-of-range date such as "31/02/2024" gives an invalid QDate, which callers must check.
// "5/3/2024" reads as 5 March 2024.
QDate LeData(const QString& ATexto) {
  // dd/mm/yyyy, day and month with one or two digits, four-digit year.
  const QStringList p = ATexto.split(u'/');
  if (p.size() != 3 || p[0].size() > 2 || p[1].size() > 2 || p[2].size() != 4) return {};
  int d = 0, m = 0, a = 0;
  if (!LeInteiro(p[0], d) || !LeInteiro(p[1], m) || !LeInteiro(p[2], a)) return {};
  return QDate(a, m, d);
}

// Fields of a rate line: AMinimo at least (a line cut short is refused),
// AMaximo at most, extra fields only when empty. AQtLidos receives the
// number of fields the line had.
QStringList CamposTaxa(const QString& ALinha, int AMinimo, int AMaximo, int ANumero, int* AQtLidos = nullptr) {
  // For IR (minimum 10, maximum 15), a 12-field line is padded with empty fields up to 15. A
  // 17-field line whose last two fields are empty (trailing ";;") is cut back to 15, but a
  // non-empty 16th or 17th field is an error. The count is taken before cutting or padding, so IR
  // can still tell a line that stopped inside the reduction fields.
  QStringList campos = ALinha.split(u';');
  for (QString& c : campos) c = Apara(c);
  if (campos.size() < AMinimo)
    ErroRegistro(ANumero, QStringLiteral("linha incompleta: %1 campos, esperados %2").arg(campos.size()).arg(AMinimo));
  if (AQtLidos) *AQtLidos = int(campos.size());
  while (campos.size() > AMaximo) {
    if (!campos.last().isEmpty()) ErroRegistro(ANumero, QStringLiteral("campos demais"));
    campos.removeLast();
  }
  while (campos.size() < AMaximo) campos << QString();
  return campos;
}

// Holds a reference to the field list, so that list must outlive the reader; in
// LeArquivoReferencia both are locals of the same case block. The titles run parallel to the
// fields and name the column in error messages.
struct LeitorCampos {
  const QStringList& campos;
  int linha;
  QStringList titulos;

  QDate Data(int i) const {
    const QDate d = LeData(campos[i]);
    if (!d.isValid()) ErroRegistro(linha, QStringLiteral("data inválida \"%1\"").arg(campos[i]));
    return d;
  }
  // Example: Inteiro(3, 1, 12) on "13" throws "MES inválido \"13\"" with the line number.
  int Inteiro(int i, int AMin, int AMax) const {
    int v = 0;
    if (!LeInteiro(campos[i], v) || v < AMin || v > AMax)
      ErroRegistro(linha, QStringLiteral("%1 inválido \"%2\"").arg(titulos[i], campos[i]));
    return v;
  }
  // An amount: at most two decimals, as every amount of the program.
  Dinheiro Valor(int i) const {
    // When the text fails as an amount but still reads as a rate (up to eight decimals), the
    // message blames the decimals. Otherwise it calls the value invalid.
    const auto v = LeValorReferencia(campos[i]);
    if (!v) {
      const auto taxa = LeTaxaReferencia(campos[i]);
      ErroRegistro(linha, taxa ? QStringLiteral("%1 com mais de duas casas decimais \"%2\"").arg(titulos[i], campos[i])
                               : QStringLiteral("%1 inválido \"%2\"").arg(titulos[i], campos[i]));
    }
    return *v;
  }
  // An empty field reads as 0.0, because LeTaxaReferencia maps empty to zero.
  double Taxa(int i) const {
    const auto v = LeTaxaReferencia(campos[i]);
    if (!v) ErroRegistro(linha, QStringLiteral("%1 inválido \"%2\"").arg(titulos[i], campos[i]));
    return *v;
  }
};

// ---- tokeniser of the INSERT lines ---------------------------------------

struct Token {
  enum Tipo { Identificador, Texto, Numero, Simbolo } tipo;
  QString valor;
  bool sinalNegativo = false;
};

// Unquoted identifiers start with an ASCII letter or underscore and may continue with ASCII
// letters, digits, '_' or '$'. They are upper-cased, so keywords and table names match in any
// case. Numbers are unsigned digit runs; the sign is a separate symbol that Literal joins. Any
// other character throws std::invalid_argument, which LeArquivoReferencia turns into a record
// error carrying the line number.
QVector<Token> Tokeniza(const QString& ALinha) {
  QVector<Token> tokens;
  tokens.reserve(48);
  const qsizetype n = ALinha.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = ALinha.at(i);
    if (c.isSpace()) {
      ++i;
    } else if ((c.isLetter() && c.unicode() < 128) || c == u'_') {
      qsizetype j = i;
      while (j < n && ((ALinha.at(j).isLetterOrNumber() && ALinha.at(j).unicode() < 128) ||
                       ALinha.at(j) == u'_' || ALinha.at(j) == u'$'))
        ++j;
      // Upper-casing here is what makes "insert into municipio" equal to the expected "MUNICIPIO".
      tokens.push_back({Token::Identificador, ALinha.mid(i, j - i).toUpper()});
      i = j;
    } else if (c == u'"') {
      const qsizetype fim = ALinha.indexOf(u'"', i + 1);
      if (fim < 0) throw std::invalid_argument("nome entre aspas sem fechamento");
      // A double-quoted name keeps its case exactly and has no escape for an inner quote.
      tokens.push_back({Token::Identificador, ALinha.mid(i + 1, fim - i - 1)});
      i = fim + 1;
    } else if (c == u'\'') {
      // A quoted text; '' stands for one apostrophe.
      QString texto;
      // Example: 'D''Oeste' gives D'Oeste. The first pass copies "D", sees the doubled quote, adds
      // one apostrophe and resumes after it. The second pass copies "Oeste" and stops at the
      // closing quote.
      qsizetype j = i + 1;
      for (;;) {
        const qsizetype fim = ALinha.indexOf(u'\'', j);
        if (fim < 0) throw std::invalid_argument("texto entre apóstrofos sem fechamento");
        // A name or code never holds a control character (a NUL would cut
        // the text short in other programs that read the table).
        for (qsizetype k = j; k < fim; ++k)
          if (ALinha.at(k).category() == QChar::Other_Control)
            throw std::invalid_argument(
                QStringLiteral("caractere de controle (código %1) no texto").arg(ALinha.at(k).unicode()).toStdString());
        texto += QStringView(ALinha).mid(j, fim - j);
        if (fim + 1 < n && ALinha.at(fim + 1) == u'\'') {
          texto += u'\'';
          j = fim + 2;
          continue;
        }
        i = fim + 1;
        break;
      }
      tokens.push_back({Token::Texto, texto});
    } else if (c.isDigit() && c.unicode() < 128) {
      qsizetype j = i;
      while (j < n && ALinha.at(j).isDigit() && ALinha.at(j).unicode() < 128) ++j;
      // A digit run followed by a letter, '.' or '_' is refused, so "1.5" or "12abc" never reach
      // Literal; only whole numbers exist in these files.
      if (j < n && (ALinha.at(j).isLetter() || ALinha.at(j) == u'.' || ALinha.at(j) == u'_'))
        throw std::invalid_argument("número inválido");
      tokens.push_back({Token::Numero, ALinha.mid(i, j - i)});
      i = j;
    } else if (c == u'(' || c == u')' || c == u',' || c == u';' || c == u'-' || c == u'+') {
      // A '-' or '+' directly followed by '-' is refused, which catches an SQL line comment after
      // a statement. Lines that begin with "--" are skipped earlier by LeArquivoReferencia.
      if ((c == u'-' || c == u'+') && i + 1 < n && (ALinha.at(i + 1) == u'-'))
        throw std::invalid_argument("comentário não é aceito");
      tokens.push_back({Token::Simbolo, QString(c)});
      ++i;
    } else {
      throw std::invalid_argument(QStringLiteral("caractere inesperado '%1'").arg(c).toStdString());
    }
  }
  return tokens;
}

// A cursor over the tokens for one INSERT statement. The consuming methods either match the token
// at prvPos and advance, or throw std::invalid_argument without advancing. ESimbolo only peeks.
class AnalisadorInsert {
 public:
  explicit AnalisadorInsert(QVector<Token> ATokens) : t_(std::move(ATokens)) {}

  bool Fim() const { return prvPos >= t_.size(); }
  // The token is compared with the uppercase keyword. Unquoted words were upper-cased by Tokeniza,
  // so "insert" matches, and so does a quoted "INSERT".
  void Palavra(const char* APalavra) {
    if (Fim() || t_[prvPos].tipo != Token::Identificador || t_[prvPos].valor != QLatin1String(APalavra))
      throw std::invalid_argument(QStringLiteral("esperado %1").arg(QLatin1String(APalavra)).toStdString());
    ++prvPos;
  }
  bool ESimbolo(QChar ASimbolo) const {
    return !Fim() && t_[prvPos].tipo == Token::Simbolo && t_[prvPos].valor == QString(ASimbolo);
  }
  void Simbolo(QChar ASimbolo) {
    if (!ESimbolo(ASimbolo))
      throw std::invalid_argument(QStringLiteral("esperado '%1'").arg(ASimbolo).toStdString());
    ++prvPos;
  }
  QString Identificador() {
    if (Fim() || t_[prvPos].tipo != Token::Identificador) throw std::invalid_argument("esperado um nome");
    return t_[prvPos++].valor;
  }
  // A sign must be followed by a Numero token, so -'x' or -NULL is refused. Numbers become
  // qlonglong QVariants and quoted texts become QString. The bare word NULL gives an invalid
  // QVariant, which TextoColuna lets through and InteiroColuna and DataColuna refuse. Anything
  // else throws.
  QVariant Literal() {
    bool negativo = false;
    if (ESimbolo(u'-') || ESimbolo(u'+')) {
      negativo = t_[prvPos].valor == QLatin1String("-");
      ++prvPos;
      if (Fim() || t_[prvPos].tipo != Token::Numero) throw std::invalid_argument("esperado um número");
    }
    if (Fim()) throw std::invalid_argument("esperado um valor");
    const Token& tk = t_[prvPos++];
    switch (tk.tipo) {
      case Token::Numero: {
        bool ok = false;
        const qlonglong v = tk.valor.toLongLong(&ok);
        if (!ok) throw std::invalid_argument("número fora do intervalo");
        return QVariant(negativo ? -v : v);
      }
      case Token::Texto:
        return QVariant(tk.valor);
      case Token::Identificador:
        if (tk.valor == QLatin1String("NULL")) return QVariant();
        break;
      default:
        break;
    }
    throw std::invalid_argument("valor não literal");
  }

 private:
  // t_ is the token list of one line. prvPos is the index of the next unread token, and Fim() is
  // true once it passes the end.
  QVector<Token> t_;
  qsizetype prvPos = 0;
};

// The loop stops at the first character outside ASCII and 0xA0–0xFF. It then encodes the whole
// text once and returns the encoder's verdict, so the encoder runs at most once per call. "São
// Paulo" returns true without the encoder.
bool CabeEmWin1252(const QString& ATexto) {
  // ASCII and the Latin-1 letters are the common case; the encoder decides
  // only for the other characters.
  for (QChar c : ATexto) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
    QStringEncoder enc("windows-1252");
    const QByteArray b = enc.encode(ATexto);
    Q_UNUSED(b);
    return !enc.hasError();
  }
  return true;
}

// The limit counts UTF-16 code units. A null value passes unchanged, so the record keeps null
// apart from an empty text. A number literal such as 35 for a text column is refused, as is any
// character the encoding cannot hold.
QVariant TextoColuna(const QVariant& AValor, const QString& AColuna, int ATamanho) {
  if (!AValor.isValid()) return AValor;
  if (AValor.typeId() != QMetaType::QString)
    throw std::invalid_argument(QStringLiteral("%1 deve ser um texto").arg(AColuna).toStdString());
  const QString s = AValor.toString();
  if (s.size() > ATamanho)
    throw std::invalid_argument(
        QStringLiteral("%1 com mais de %2 caracteres").arg(AColuna).arg(ATamanho).toStdString());
  if (!CabeEmWin1252(s))
    throw std::invalid_argument(QStringLiteral("%1 com caractere não suportado").arg(AColuna).toStdString());
  return AValor;
}

// Only the qlonglong values Literal produces are accepted, so the text '12' or NULL is refused.
// The range is checked before narrowing, and the callers' bounds fit in int, so the cast never
// truncates.
int InteiroColuna(const QVariant& AValor, const QString& AColuna, qlonglong AMin, qlonglong AMax) {
  if (!AValor.isValid() || AValor.typeId() != QMetaType::LongLong)
    throw std::invalid_argument(QStringLiteral("%1 deve ser um número inteiro").arg(AColuna).toStdString());
  const qlonglong v = AValor.toLongLong();
  if (v < AMin || v > AMax)
    throw std::invalid_argument(QStringLiteral("%1 fora do intervalo").arg(AColuna).toStdString());
  return int(v);
}

// 'dd.mm.yyyy' (the form of the supplied files) or 'yyyy-mm-dd'.
QDate DataColuna(const QVariant& AValor, const QString& AColuna) {
  // Both '05.03.2024' and '2024-03-05' give 5 March 2024. A dotted text with the wrong part widths
  // falls through to the dash branch and fails there, with the same message.
  if (!AValor.isValid() || AValor.typeId() != QMetaType::QString)
    throw std::invalid_argument(QStringLiteral("%1 deve ser uma data").arg(AColuna).toStdString());
  const QString s = AValor.toString().trimmed();
  QDate d;
  QStringList p = s.split(u'.');
  if (p.size() == 3 && p[0].size() <= 2 && p[1].size() <= 2 && p[2].size() == 4) {
    int dd = 0, mm = 0, aa = 0;
    if (LeInteiro(p[0], dd) && LeInteiro(p[1], mm) && LeInteiro(p[2], aa)) d = QDate(aa, mm, dd);
  } else {
    p = s.split(u'-');
    int dd = 0, mm = 0, aa = 0;
    if (p.size() == 3 && p[0].size() == 4 && p[1].size() <= 2 && p[2].size() <= 2 && LeInteiro(p[0], aa) &&
        LeInteiro(p[1], mm) && LeInteiro(p[2], dd))
      d = QDate(aa, mm, dd);
  }
  if (!d.isValid()) throw std::invalid_argument(QStringLiteral("%1 inválida").arg(AColuna).toStdString());
  return d;
}

// AValores has five entries in ColunasMunicipio order, which AnalisaInsertReferencia guarantees.
// The id must lie between 0 and the int32 maximum, and the text columns may be null.
TRegistroMunicipio MontaMunicipio(const QVariantList& AValores, int ALinha) {
  TRegistroMunicipio r;
  r.Linha = ALinha;
  r.IdMunicipio = InteiroColuna(AValores[0], "ID_MUNICIPIO", 0, std::numeric_limits<qint32>::max());
  r.Nome = TextoColuna(AValores[1], "NOME", 40);
  r.UF = TextoColuna(AValores[2], "UF", 2);
  r.CEP = TextoColuna(AValores[3], "CEP", 8);
  r.CoIbge = TextoColuna(AValores[4], "CO_IBGE", 8);
  return r;
}

// Each part is range-checked on its own, and then DATA must name the same day. ANO 2024, MES 12,
// DIA 25 with DATA '2024-12-25' passes. With '2024-12-24' it throws.
TRegistroFeriado MontaFeriado(const QVariantList& AValores, int ALinha) {
  TRegistroFeriado r;
  r.Linha = ALinha;
  r.IdMunicipio = InteiroColuna(AValores[0], "ID_MUNICIPIO", 0, std::numeric_limits<qint32>::max());
  r.Ano = InteiroColuna(AValores[1], "ANO", 1, 9999);
  r.Mes = InteiroColuna(AValores[2], "MES", 1, 12);
  r.Dia = InteiroColuna(AValores[3], "DIA", 1, 31);
  r.Tipo = TextoColuna(AValores[4], "TIPO", 5);
  r.Nome = TextoColuna(AValores[5], "NOME", 50);
  r.Data = DataColuna(AValores[6], "DATA");
  if (r.Data != QDate(r.Ano, r.Mes, r.Dia)) throw std::invalid_argument("DATA diferente de ANO, MES e DIA");
  return r;
}

// This becomes the first line of the user's error text. ImportaArquivoReferencia appends the
// specific message after a CRLF.
QString TextoErroImportacao(TTabelaReferencia ATabela) {
  switch (ATabela) {
    case TTabelaReferencia::Municipios:
      return QStringLiteral("Erro ao importar municípios!");
    case TTabelaReferencia::FeriadosFixos:
      return QStringLiteral("Erro ao importar feriados!");
    default:
      return QStringLiteral("Erro na importação de alíquotas %1!")
          .arg(DefinicaoArquivoReferencia(ATabela).Descricao);
  }
}

// ---- writing -------------------------------------------------------------


// The records of a rate file as the rate-table module writes them: the IR
// bands grouped by version, in the order of the file.
QList<TVersaoAliquotasIR> VersoesIR(const QVector<TRegistroIR>& ARegistros) {
  // Records are grouped only while consecutive dates are equal: dates A, A, B, A give three
  // versions, not two. Reduction fields are copied only when the record has them, otherwise the
  // band keeps TFaixaAliquotaIR's own defaults.
  QList<TVersaoAliquotasIR> versoes;
  for (const TRegistroIR& r : ARegistros) {
    if (versoes.isEmpty() || versoes.last().Data != r.Data) versoes.append({r.Data, {}});
    TFaixaAliquotaIR f;
    f.Faixa = r.Faixa;
    f.VrInicial = r.VrInicial;
    f.VrFinal = r.VrFinal;
    f.Percentual = r.Percentual;
    f.VrDeducao = r.VrDeducao;
    f.VrDependente = r.VrDependente;
    f.VrDeducaoSimples = r.VrDeducaoSimples;
    if (r.TemReducao) {
      f.ReducaoLimite = r.ReducaoLimite;
      f.ReducaoMaxima = r.ReducaoMaxima;
      f.ReducaoTeto = r.ReducaoTeto;
      f.ReducaoConstante = r.ReducaoConstante;
      f.FatorReducao = r.FatorReducao;
    }
    versoes.last().Faixas << f;
  }
  return versoes;
}

// One line per record, with no grouping and no removal of repeated dates.
QList<TLinhaINSS> VersoesINSS(const QVector<TRegistroINSS>& ARegistros) {
  QList<TLinhaINSS> versoes;
  for (const TRegistroINSS& r : ARegistros)
    versoes << TLinhaINSS{r.Data, r.VrMinimo, r.VrMaximo, r.AliquotaGeral,
                          r.AliquotaSimplificado};
  return versoes;
}

QList<TLinhaSESTSENAT> VersoesSESTSENAT(const QVector<TRegistroSESTSENAT>& ARegistros) {
  QList<TLinhaSESTSENAT> versoes;
  for (const TRegistroSESTSENAT& r : ARegistros) versoes << TLinhaSESTSENAT{r.Data, r.AliquotaSest, r.AliquotaSenat};
  return versoes;
}

// The versions of a rate file as the import writes them (the first record
// of each date, and band for IR), each through the checks of the rate
// registers; the refusal of the earliest line is thrown, naming the line.
void ValidaVersoes(const TConteudoReferencia& AC) {
  int linhaErro = 0;
  QString erro;
  auto recusa = [&](int ALinha, const QList<TRecusaAliquotas>& ARecusas, const std::function<int(int)>& ALinhaDaFaixa) {
    for (const TRecusaAliquotas& r : ARecusas) {
      const int linha = ALinhaDaFaixa ? ALinhaDaFaixa(r.Faixa) : ALinha;
      if (linhaErro == 0 || linha < linhaErro) {
        linhaErro = linha;
        erro = TextoRecusaAliquotas(r, ColunaAliquotas(r.Campo));
      }
    }
  };
  switch (AC.Tabela) {
    case TTabelaReferencia::IRRF: {
      // Grouped by Julian day and then by band. Only the first record of each band per date is
      // kept, and QMap yields bands in ascending order, so the version checked is sorted by band
      // even when the file is not.
      QMap<qint64, QMap<int, TRegistroIR>> porData;
      for (const TRegistroIR& r : AC.IR) {
        QMap<int, TRegistroIR>& faixas = porData[r.Data.toJulianDay()];
        if (!faixas.contains(r.Faixa)) faixas.insert(r.Faixa, r);
      }
      for (const QMap<int, TRegistroIR>& faixas : std::as_const(porData)) {
        // All these records share one date, so VersoesIR yields exactly one version, and faixas is
        // never empty, so first() has an element.
        const QVector<TRegistroIR> registros(faixas.cbegin(), faixas.cend());
        const TVersaoAliquotasIR versao = VersoesIR(registros).first();
        // Maps a refused band back to the file line of its record. A band missing from the map
        // falls back to the line of the lowest band of that date.
        recusa(0, ValidaVersaoIR(versao), [&](int AFaixa) {
          return faixas.contains(AFaixa) ? faixas[AFaixa].Linha : registros.first().Linha;
        });
      }
      break;
    }
    case TTabelaReferencia::INSS: {
      QSet<qint64> vistas;
      for (const TRegistroINSS& r : AC.INSS) {
        // Only the first record of each date is validated; later records with the same date are
        // skipped here.
        if (vistas.contains(r.Data.toJulianDay())) continue;
        vistas.insert(r.Data.toJulianDay());
        recusa(r.Linha, ValidaVersaoINSS(VersoesINSS({r}).first()), {});
      }
      break;
    }
    case TTabelaReferencia::SESTSENAT: {
      QSet<qint64> vistas;
      for (const TRegistroSESTSENAT& r : AC.SESTSENAT) {
        if (vistas.contains(r.Data.toJulianDay())) continue;
        vistas.insert(r.Data.toJulianDay());
        recusa(r.Linha, ValidaVersaoSESTSENAT(VersoesSESTSENAT({r}).first()), {});
      }
      break;
    }
    default:
      break;
  }
  if (linhaErro > 0) ErroRegistro(linhaErro, erro);
}

// The ids of every municipality already stored, used to skip existing records and holidays of
// unknown municipalities.
QSet<qint64> ChavesMunicipio(FbAttachment& AAtt, FbTransaction& ATr) {
  QSet<qint64> chaves;
  FbResultSet rs = AAtt.Abre(ATr, QStringLiteral("select ID_MUNICIPIO from MUNICIPIO"));
  while (rs.Next()) chaves.insert(rs.Valor(0).toLongLong());
  return chaves;
}

// Packs the holiday key into one integer. Municipality 5 on 25 December 2024 gives
// ((5·10000+2024)·100+12)·100+25 = 520241225. The result is unique because MontaFeriado limits the
// year to 9999 and the month and day to under 100, and it fits in qint64 for any id up to the
// int32 maximum.
qint64 ChaveFeriado(qint64 AMun, int AAno, int AMes, int ADia) {
  return ((AMun * 10000 + AAno) * 100 + AMes) * 100 + ADia;
}

}  // namespace

// ---- public --------------------------------------------------------------

ErroArquivoReferencia::ErroArquivoReferencia(Tipo ATipo, int ALinha, const QString& AMensagem)
    : Erro(AMensagem), prvTipo(ATipo), prvLinha(ALinha) {}

// A linear search over the few definitions.
const TDefinicaoArquivoReferencia& DefinicaoArquivoReferencia(TTabelaReferencia ATabela) {
  for (const auto& d : Definicoes())
    if (d.Tabela == ATabela) return d;
  // An unknown table value gets the first definition (IRRF) rather than an error.
  return Definicoes().first();
}

// Municipalities come before holidays, so holidays of municipalities inserted in the same run are
// found by GravaConteudoReferencia. ImportaArquivosReferencia also reads the municipality result
// before it reaches the holidays.
const QVector<TTabelaReferencia>& OrdemImportacaoReferencia() {
  static const QVector<TTabelaReferencia> ordem{TTabelaReferencia::IRRF, TTabelaReferencia::INSS,
                                                TTabelaReferencia::SESTSENAT, TTabelaReferencia::Municipios,
                                                TTabelaReferencia::FeriadosFixos};
  return ordem;
}

QString DecodificaArquivoReferencia(const QByteArray& ABytes) {
  using Tipo = ErroArquivoReferencia::Tipo;
  // A UTF-16 byte-order mark is refused outright rather than decoded.
  if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    throw ErroArquivoReferencia(Tipo::Leitura, 0,
                                QStringLiteral("Codificação do arquivo não suportada (UTF-16)."));
  // With a UTF-8 mark the body must be valid UTF-8. Without one, invalid UTF-8 falls back to
  // windows-1252, which decodes any byte sequence, so only a marked file can fail here.
  const bool bom = ABytes.startsWith("\xEF\xBB\xBF");
  const QByteArray corpo = bom ? ABytes.mid(3) : ABytes;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = utf8.decode(corpo);
  if (!utf8.hasError()) return texto;
  if (bom)
    throw ErroArquivoReferencia(Tipo::Leitura, 0, QStringLiteral("Arquivo UTF-8 com caracteres inválidos."));
  QStringDecoder win("windows-1252");
  return win.decode(corpo);
}

namespace {

// The file's way of writing a number ("2,112.00", "5-") in the program's
// form ("2112,00", "-5"): the sign in front, the last separator as the
// decimal comma, the others dropped. Empty stays empty; nullopt when the
// text holds anything but digits, separators and one sign.
std::optional<QString> FormaBrasileira(const QString& ATexto) {
  // Examples: "1.234" becomes "1,234", read with three decimals and not as a thousand; "-5-" loses
  // the leading sign, then finds '-' among the digits and gives nullopt. Only one sign, at either
  // end, is taken.
  QString s = ATexto.trimmed();
  if (s.isEmpty()) return s;
  bool negativo = false;
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negativo = s.at(0) == u'-';
    s.remove(0, 1);
  } else if (s.endsWith(u'-') || s.endsWith(u'+')) {
    negativo = s.back() == u'-';
    s.chop(1);
  }
  s = s.trimmed();
  // Position of the last ',' or '.'; -1 when there is none, in which case the number has no
  // decimal part.
  qsizetype decimal = -1;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u',' || c == u'.') decimal = i;
    else if (!c.isDigit() || c.unicode() >= 128) return std::nullopt;
  }
  // Separators other than the last one are dropped: "2,112.00" keeps "2112", then puts ',' where
  // the '.' was.
  QString normal = negativo ? QStringLiteral("-") : QString();
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (i == decimal) normal += u',';
    else if (c != u',' && c != u'.') normal += c;
  }
  return normal;
}

}  // namespace

// An empty field gives a default-constructed Dinheiro instead of an error, so optional amounts may
// be left blank.
std::optional<Dinheiro> LeValorReferencia(const QString& ATexto) {
  const auto t = FormaBrasileira(ATexto);
  if (!t) return std::nullopt;
  if (t->isEmpty()) return Dinheiro();
  return Dinheiro::Le(*t);
}

// The text goes to LeNumeroBrasileiro with eight decimals, and its result is scaled down by 1e8
// into the double. Empty text reads as 0.0, and more than eight decimals give nullopt.
std::optional<double> LeTaxaReferencia(const QString& ATexto) {
  constexpr int kDecimais = 8;
  const auto t = FormaBrasileira(ATexto);
  if (!t) return std::nullopt;
  if (t->isEmpty()) return 0.0;
  const auto v = LeNumeroBrasileiro(*t, kDecimais);
  if (!v) return std::nullopt;
  return static_cast<double>(*v) / 1e8;
}

// Accepts INSERT INTO table [(columns)] VALUES (literals) [;] and nothing after it. A column list
// is optional; when given, every column must be known, unrepeated and present, in any order. The
// values are returned in AColunas order, so "insert into MUNICIPIO (UF, ID_MUNICIPIO, NOME, CEP,
// CO_IBGE) values ('SP', 7, …)" yields 7 first and 'SP' third.
QVariantList AnalisaInsertReferencia(const QString& ALinha, const QString& ATabela,
                                     const QStringList& AColunas) {
  AnalisadorInsert a(Tokeniza(ALinha));
  a.Palavra("INSERT");
  a.Palavra("INTO");
  // The table name was upper-cased unless it was double-quoted, so ATabela must be given in
  // uppercase.
  if (a.Identificador() != ATabela) throw std::invalid_argument("tabela inesperada");
  QStringList colunas = AColunas;
  // Without a column list, the values are taken in AColunas order as they stand.
  if (a.ESimbolo(u'(')) {
    a.Simbolo(u'(');
    colunas.clear();
    for (;;) {
      const QString c = a.Identificador();
      if (!AColunas.contains(c))
        throw std::invalid_argument(QStringLiteral("coluna inesperada %1").arg(c).toStdString());
      if (colunas.contains(c))
        throw std::invalid_argument(QStringLiteral("coluna repetida %1").arg(c).toStdString());
      colunas << c;
      if (a.ESimbolo(u')')) break;
      a.Simbolo(u',');
    }
    a.Simbolo(u')');
    // Unknown and repeated columns were refused above, so a list of the same size holds every
    // expected column.
    if (colunas.size() != AColunas.size()) throw std::invalid_argument("faltam colunas");
  }
  a.Palavra("VALUES");
  a.Simbolo(u'(');
  QVariantList valores;
  for (;;) {
    valores << a.Literal();
    if (a.ESimbolo(u')')) break;
    a.Simbolo(u',');
  }
  a.Simbolo(u')');
  // One optional ';' ends the statement. A second statement on the line is left over and refused
  // by the next check.
  if (a.ESimbolo(u';')) a.Simbolo(u';');
  if (!a.Fim()) throw std::invalid_argument("texto após o comando");
  if (valores.size() != colunas.size())
    throw std::invalid_argument("número de valores diferente do de colunas");
  // Reorders the parsed values into the expected column order. The counts were checked equal, so
  // indexOf always finds the column.
  QVariantList ordenados;
  for (const QString& c : AColunas) ordenados << valores[colunas.indexOf(c)];
  return ordenados;
}

TConteudoReferencia LeArquivoReferencia(TTabelaReferencia ATabela, const QByteArray& ABytes) {
  using Tipo = ErroArquivoReferencia::Tipo;
  const TDefinicaoArquivoReferencia& def = DefinicaoArquivoReferencia(ATabela);
  const QStringList linhas = DivideLinhas(DecodificaArquivoReferencia(ABytes));
  TConteudoReferencia c;
  c.Tabela = ATabela;
  if (linhas.isEmpty() || Apara(linhas[0]) != def.Inicio)
    throw ErroArquivoReferencia(Tipo::Identificacao, 1,
                                QStringLiteral("Identificação do arquivo não reconhecida!"));
  const bool taxa = ATabela == TTabelaReferencia::IRRF || ATabela == TTabelaReferencia::INSS ||
                    ATabela == TTabelaReferencia::SESTSENAT;
  int i = 1;
  if (taxa) {
    // The line is trimmed, then its first field, so " Data ;..." is accepted.
    if (linhas.size() < 2 || Apara(Apara(linhas[1]).section(u';', 0, 0)) != QLatin1String("Data"))
      throw ErroArquivoReferencia(Tipo::Cabecalho, 2, QStringLiteral("Arquivo inconsistente!"));
    i = 2;
  }
  bool fim = false;
  for (; i < linhas.size(); ++i) {
    const QString linha = Apara(linhas[i]);
    const int numero = i + 1;
    if (linha == def.Fim) {
      fim = true;
      break;
    }
    if (linha.isEmpty()) continue;  // blank lines carry no record
    // The INSERT files may carry notes (their source, a licence) as SQL
    // comment lines.
    if (!taxa && linha.startsWith(QLatin1String("--"))) continue;
    // Counts each non-blank, non-comment line before the end marker. A line that fails to parse
    // throws, so the count is only reported for files read in full.
    ++c.LinhasLidas;
    switch (ATabela) {
      case TTabelaReferencia::IRRF: {
        int lidos = 0;
        // IR has ten fixed fields; fields 10–14 are the optional reduction.
        const QStringList f = CamposTaxa(linha, 10, 15, numero, &lidos);
        const LeitorCampos l{
            f,
            numero,
            {"DATA", "FAIXA", "ANO", "MES", "VR_INICIAL", "VR_FINAL", "PERCENTUAL", "VR_DEDUCAO",
             "VR_DEPENDENTE", "VR_DEDUCAO_SIMPLES", "VR_REDUCAO_LIMITE", "VR_REDUCAO_MAXIMA",
             "VR_REDUCAO_TETO", "VR_REDUCAO_CONSTANTE", "FATOR_REDUCAO"}};
        TRegistroIR r;
        r.Linha = numero;
        r.Data = l.Data(0);
        r.Faixa = l.Inteiro(1, 1, 99);
        r.Ano = l.Inteiro(2, 1900, 9999);
        r.Mes = l.Inteiro(3, 1, 12);
        r.VrInicial = l.Valor(4);
        r.VrFinal = l.Valor(5);
        r.Percentual = l.Taxa(6);
        r.VrDeducao = l.Valor(7);
        r.VrDependente = l.Valor(8);
        r.VrDeducaoSimples = l.Valor(9);
        // Any non-empty reduction field means all five are required. A 13-field line reports
        // "incomplete" from the field count before the per-field check can name an empty column.
        for (int k = 10; k < 15; ++k) r.TemReducao = r.TemReducao || !f[k].isEmpty();
        if (r.TemReducao) {
          // The reduction is whole or absent: a line cut inside it is short.
          if (lidos < 15)
            ErroRegistro(numero, QStringLiteral("linha incompleta: %1 campos, esperados 15").arg(lidos));
          for (int k = 10; k < 15; ++k)
            if (f[k].isEmpty())
              ErroRegistro(numero,
                           QStringLiteral("%1 deve ser informado com os demais campos da redução").arg(l.titulos[k]));
          r.ReducaoLimite = l.Valor(10);
          r.ReducaoMaxima = l.Valor(11);
          r.ReducaoTeto = l.Valor(12);
          r.ReducaoConstante = l.Valor(13);
          r.FatorReducao = l.Taxa(14);
        }
        // Keeps the date text exactly as written on the last record read, not the parsed QDate.
        c.UltimaData = f[0];
        c.IR << r;
        break;
      }
      case TTabelaReferencia::INSS: {
        const QStringList f = CamposTaxa(linha, 7, 7, numero);
        const LeitorCampos l{
            f,
            numero,
            {"DATA", "ANO", "MES", "VR_MINIMO", "VR_MAXIMO", "ALIQUOTA_GERAL", "ALIQUOTA_SIMPLIFICADO"}};
        TRegistroINSS r;
        r.Linha = numero;
        r.Data = l.Data(0);
        r.Ano = l.Inteiro(1, 1900, 9999);
        r.Mes = l.Inteiro(2, 1, 12);
        r.VrMinimo = l.Valor(3);
        r.VrMaximo = l.Valor(4);
        r.AliquotaGeral = l.Taxa(5);
        r.AliquotaSimplificado = l.Taxa(6);
        c.UltimaData = f[0];
        c.INSS << r;
        break;
      }
      case TTabelaReferencia::SESTSENAT: {
        const QStringList f = CamposTaxa(linha, 5, 5, numero);
        const LeitorCampos l{f, numero, {"DATA", "ANO", "MES", "ALIQUOTA_SEST", "ALIQUOTA_SENAT"}};
        TRegistroSESTSENAT r;
        r.Linha = numero;
        r.Data = l.Data(0);
        r.Ano = l.Inteiro(1, 1900, 9999);
        r.Mes = l.Inteiro(2, 1, 12);
        r.AliquotaSest = l.Taxa(3);
        r.AliquotaSenat = l.Taxa(4);
        c.UltimaData = f[0];
        c.SESTSENAT << r;
        break;
      }
      // The parser and the builders throw std::invalid_argument, which is turned here into a
      // record error naming the line. Errors of other types propagate unchanged.
      case TTabelaReferencia::Municipios:
        try {
          c.Municipios << MontaMunicipio(AnalisaInsertReferencia(linha, "MUNICIPIO", ColunasMunicipio()),
                                         numero);
        } catch (const std::invalid_argument& e) {
          ErroRegistro(numero, QString::fromStdString(e.what()));
        }
        break;
      case TTabelaReferencia::FeriadosFixos:
        try {
          c.Feriados << MontaFeriado(AnalisaInsertReferencia(linha, "FERIADO", ColunasFeriado()), numero);
        } catch (const std::invalid_argument& e) {
          ErroRegistro(numero, QString::fromStdString(e.what()));
        }
        break;
    }
  }
  if (taxa) {
    // A rate file cut short (a download closed early, a copy interrupted)
    // would give wrong taxes: only a file that reaches its end is taken.
    if (!fim)
      throw ErroArquivoReferencia(Tipo::Incompleto, int(linhas.size()),
                                  QStringLiteral("Arquivo incompleto: falta a linha final \"%1\".").arg(def.Fim));
    // Runs only after the whole file is read, so the earliest refused line is reported even when a
    // later version is checked first.
    ValidaVersoes(c);
  }
  return c;
}

// Returns the number of records written. Records already present are skipped and never updated.
int GravaConteudoReferencia(TfxDAC& ADac, const TConteudoReferencia& AC, const TOpcoesImportacao& AOp) {
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.UpdateTransaction();
  int gravados = 0;
  {
    // Every write of the table happens inside this unit. Confirma is reached only after every
    // write has run; an exception from a write leaves the block before it.
    FbUnidadeAtualizacao unidade(tr);
    const TModoImportacaoAliquotas modo{AOp.SubstituiTudo, AOp.InsereNovos};
    switch (AC.Tabela) {
      case TTabelaReferencia::IRRF:
        gravados = ImportaVersoesIR(ADac, tr, VersoesIR(AC.IR), modo);
        break;
      case TTabelaReferencia::INSS:
        gravados = ImportaVersoesINSS(ADac, tr, VersoesINSS(AC.INSS), modo);
        break;
      case TTabelaReferencia::SESTSENAT:
        gravados = ImportaVersoesSESTSENAT(ADac, tr, VersoesSESTSENAT(AC.SESTSENAT), modo);
        break;
      case TTabelaReferencia::Municipios: {
        // Municipalities and holidays only insert new records, so without InsereNovos nothing is
        // written and 0 is returned.
        if (!AOp.InsereNovos) break;
        QSet<qint64> existentes = ChavesMunicipio(att, tr);
        for (const TRegistroMunicipio& r : AC.Municipios) {
          // Adding each written id to existentes means a municipality repeated in the file is
          // inserted only once.
          if (existentes.contains(r.IdMunicipio)) continue;
          att.Executa(tr,
                      "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values (?, ?, ?, ?, ?)",
                      {r.IdMunicipio, r.Nome, r.UF, r.CEP, r.CoIbge});
          existentes.insert(r.IdMunicipio);
          ++gravados;
        }
        break;
      }
      case TTabelaReferencia::FeriadosFixos: {
        if (!AOp.InsereNovos) break;
        // Holidays of municipalities not in the table are skipped and not counted.
        const QSet<qint64> municipios = ChavesMunicipio(att, tr);
        QSet<qint64> existentes;
        {
          FbResultSet rs = att.Abre(tr, "select ID_MUNICIPIO, ANO, MES, DIA from FERIADO");
          while (rs.Next())
            existentes.insert(ChaveFeriado(rs.Valor(0).toLongLong(), int(rs.Valor(1).toLongLong()),
                                           int(rs.Valor(2).toLongLong()), int(rs.Valor(3).toLongLong())));
        }
        for (const TRegistroFeriado& r : AC.Feriados) {
          if (!municipios.contains(r.IdMunicipio)) continue;
          const qint64 chave = ChaveFeriado(r.IdMunicipio, r.Ano, r.Mes, r.Dia);
          if (existentes.contains(chave)) continue;
          att.Executa(tr,
                      "insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
                      "values (?, ?, ?, ?, ?, ?, ?)",
                      {r.IdMunicipio, r.Ano, r.Mes, r.Dia, r.Tipo, r.Nome, r.Data});
          existentes.insert(chave);
          ++gravados;
        }
        break;
      }
    }
    unidade.Confirma();
  }
  return gravados;
}

// A missing path returns a result with Encontrado false and nothing else set. Read and parse
// errors fill Erro and LinhaErro, and a database error leaves ArquivoValido true with Importado
// false. The file is deleted only after a successful write, and ArquivoExcluido records whether
// the removal worked.
TResultadoImportacao ImportaArquivoReferencia(TfxDAC& ADac, TTabelaReferencia ATabela,
                                              const QString& ACaminho, const TOpcoesImportacao& AOpcoes) {
  TResultadoImportacao r;
  r.Tabela = ATabela;
  QFile arq(ACaminho);
  if (!QFileInfo(ACaminho).isFile()) return r;
  r.Encontrado = true;
  TConteudoReferencia conteudo;
  try {
    // The size check comes before reading, so a file over 32 MiB is never loaded into memory.
    if (arq.size() > TamanhoMaximoArquivo)
      throw ErroArquivoReferencia(ErroArquivoReferencia::Tipo::Leitura, 0,
                                  QStringLiteral("Arquivo grande demais."));
    if (!arq.open(QIODevice::ReadOnly))
      throw ErroArquivoReferencia(ErroArquivoReferencia::Tipo::Leitura, 0,
                                  QStringLiteral("Não foi possível ler o arquivo."));
    const QByteArray bytes = arq.readAll();
    arq.close();
    conteudo = LeArquivoReferencia(ATabela, bytes);
  } catch (const ErroArquivoReferencia& e) {
    r.LinhaErro = e.Linha();
    // Identification and header failures are flagged apart, so callers can treat a file of another
    // kind differently from a damaged one.
    r.ErroIdentificacao = e.Motivo() == ErroArquivoReferencia::Tipo::Identificacao ||
                          e.Motivo() == ErroArquivoReferencia::Tipo::Cabecalho;
    r.Erro = TextoErroImportacao(ATabela) + QStringLiteral("\r\n") + e.Mensagem();
    return r;
  }
  r.ArquivoValido = true;
  r.LinhasLidas = conteudo.LinhasLidas;
  r.UltimaData = conteudo.UltimaData;
  try {
    r.RegistrosGravados = GravaConteudoReferencia(ADac, conteudo, AOpcoes);
  } catch (const FbError& e) {
    r.Erro = TextoErroImportacao(ATabela) + QStringLiteral("\r\n") + e.Mensagem();
    return r;
  }
  r.Importado = true;
  // Deleting the imported file keeps the next run from importing it again. A failed removal does
  // not change Importado.
  r.ArquivoExcluido = QFile::remove(ACaminho);
  return r;
}

namespace {
// Builds the path from the folder and the table's file name, and reduces the result to whether it
// was imported.
bool ImportaDaPasta(TfxDAC& ADac, TTabelaReferencia ATabela, const QString& APasta) {
  const QString caminho = QDir(APasta).filePath(DefinicaoArquivoReferencia(ATabela).Arquivo);
  return ImportaArquivoReferencia(ADac, ATabela, caminho).Importado;
}
}  // namespace

bool ImportaAliquotasIRRF(TfxDAC& ADac, const QString& APasta) {
  return ImportaDaPasta(ADac, TTabelaReferencia::IRRF, APasta);
}
bool ImportaAliquotasINSS(TfxDAC& ADac, const QString& APasta) {
  return ImportaDaPasta(ADac, TTabelaReferencia::INSS, APasta);
}
bool ImportaAliquotasSESTSENAT(TfxDAC& ADac, const QString& APasta) {
  return ImportaDaPasta(ADac, TTabelaReferencia::SESTSENAT, APasta);
}

// Runs the tables in OrdemImportacaoReferencia order. Absent files are skipped and produce no
// result entry. AProgresso, when set, is called before each present file and again with either the
// counts or the error text.
QVector<TResultadoImportacao> ImportaArquivosReferencia(
    TfxDAC& ADac, const QString& APasta, const std::function<void(const QString&)>& AProgresso) {
  QVector<TResultadoImportacao> resultados;
  for (TTabelaReferencia t : OrdemImportacaoReferencia()) {
    const TDefinicaoArquivoReferencia& def = DefinicaoArquivoReferencia(t);
    // Holidays are last in the order, so break here only skips them. That happens when a
    // municipality file was found and failed for a reason other than identification or header. An
    // absent or unrecognised municipality file still lets holidays run.
    if (t == TTabelaReferencia::FeriadosFixos) {
      bool municipiosFalharam = false;
      for (const auto& r : resultados)
        municipiosFalharam |=
            r.Tabela == TTabelaReferencia::Municipios && r.Encontrado && !r.Importado && !r.ErroIdentificacao;
      if (municipiosFalharam) break;
    }
    const QString caminho = QDir(APasta).filePath(def.Arquivo);
    if (!QFileInfo(caminho).isFile()) continue;
    if (AProgresso) AProgresso(QStringLiteral("Importando %1...").arg(def.Arquivo));
    TResultadoImportacao r = ImportaArquivoReferencia(ADac, t, caminho);
    if (AProgresso) {
      if (r.Importado)
        AProgresso(QStringLiteral("%1: %2 registros lidos, %3 gravados.")
                       .arg(def.Arquivo)
                       .arg(r.LinhasLidas)
                       .arg(r.RegistrosGravados));
      else
        AProgresso(r.Erro);
    }
    resultados << r;
  }
  return resultados;
}

QString MensagemImportacaoInicial(const QVector<TResultadoImportacao>& AResultados) {
  QStringList msgs;
  for (const auto& r : AResultados) {
    // Only files that were found but not imported produce a message, so an empty string means
    // nothing needs telling.
    if (!r.Encontrado || r.Importado) continue;
    const bool cadastro =
        r.Tabela == TTabelaReferencia::Municipios || r.Tabela == TTabelaReferencia::FeriadosFixos;
    // A municipality or holiday file with a bad identification or header is left out of the
    // message.
    if (cadastro) {
      if (!r.ErroIdentificacao) msgs << r.Erro;
      continue;
    }
    // A refused rate file changes nothing; the user is told that the rates
    // in use are the ones from before and where the file waits.
    msgs << r.Erro + QStringLiteral("\r\nAs alíquotas já gravadas foram mantidas; o arquivo \"%1\" continua na "
                                    "pasta de trabalho.")
                         .arg(DefinicaoArquivoReferencia(r.Tabela).Arquivo);
  }
  return msgs.join(QStringLiteral("\r\n\r\n"));
}

// Matches municipalities by trimmed CO_IBGE code rather than by id. Records with an empty code or
// a code already stored are skipped, and a code repeated in the content is inserted once. Records
// whose id is taken are inserted last, numbered from the highest id upward, in content order.
// Everything runs in one update unit and is confirmed at the end.
int CompletaMunicipios(TfxDAC& ADac, const TConteudoReferencia& AConteudo) {
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.UpdateTransaction();
  FbUnidadeAtualizacao unidade(tr);
  QSet<qint64> ids;
  QSet<QString> codigos;
  qint64 maior = 0;
  {
    // maior starts at 0, so with an empty table any displaced record would be numbered from 1.
    FbResultSet rs = att.Abre(tr, QStringLiteral("select ID_MUNICIPIO, CO_IBGE from MUNICIPIO"));
    while (rs.Next()) {
      const qint64 id = rs.Valor(0).toLongLong();
      ids.insert(id);
      maior = std::max(maior, id);
      const QString codigo = rs.Valor(1).toString().trimmed();
      if (!codigo.isEmpty()) codigos.insert(codigo);
    }
  }
  int gravados = 0;
  const auto insere = [&](const TRegistroMunicipio& r, qint64 AId) {
    att.Executa(tr, "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values (?, ?, ?, ?, ?)",
                {AId, r.Nome, r.UF, r.CEP, r.CoIbge});
    ++gravados;
  };
  // Records whose number the user already gave to a municipality of their
  // own go after all the others, past the highest number in use.
  QVector<const TRegistroMunicipio*> deslocados;
  for (const TRegistroMunicipio& r : AConteudo.Municipios) {
    const QString codigo = r.CoIbge.toString().trimmed();
    // Adding the code at once keeps a later record with the same code from being inserted, even
    // when this record is displaced.
    if (codigo.isEmpty() || codigos.contains(codigo)) continue;
    codigos.insert(codigo);
    // Example: the table holds ids 1–10 and the content has id 3 with a new code, then id 12. Id
    // 12 is inserted and maior becomes 12, then the displaced record is inserted with id 13.
    if (ids.contains(r.IdMunicipio)) {
      deslocados << &r;
      continue;
    }
    insere(r, r.IdMunicipio);
    ids.insert(r.IdMunicipio);
    maior = std::max<qint64>(maior, r.IdMunicipio);
  }
  // Displaced records are inserted only after all the others, so their new ids start past every id
  // inserted with its own number.
  for (const TRegistroMunicipio* r : deslocados) insere(*r, ++maior);
  unidade.Confirma();
  return gravados;
}

QByteArray ArquivoReferenciaEmbutido(TTabelaReferencia ATabela) {
  RegistraRecursosEsquema();
  QFile f(QStringLiteral(":/reference-data/") + DefinicaoArquivoReferencia(ATabela).Arquivo);
  // A resource that cannot be opened gives an empty array. LeArquivoReferencia then sees no lines
  // and reports an unrecognised identification.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}
