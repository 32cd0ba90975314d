/*
 * Turns a professional's cash-book postings of one year into the text lines of the Carnê-Leão Web
 * import files, and keeps track of what has been exported. The reference tables of occupations and
 * codes are read from embedded files and checked. Previa reads the professional, every account,
 * every person, the year's export marks and the accounts mapped to IRRF, fines and interest, then
 * sorts each posting of the chosen months into ready, refused or not exported, with its line text
 * and per-month totals. Exporta takes such a preview, numbers a batch, writes its files under
 * temporary names, locks and rewrites the year's marks, then renames the files and commits. Lotes
 * lists a year's batches and DesfazLote undoes one by dropping its marks. Exporta relies on the
 * LoteAnterior values and the LotesAnteriores list of the preview it is given.
 */
#include "exports/CarneLeaoWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <climits>
#include <map>
#include <utility>

#include "cashbook/LivroCaixa.h"
#include "data/FbClient.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/ktFuncs.h"

namespace {

// ---- reference files ----------------------------------------------------------

QByteArray LeRecurso(const QString& ANome) {
  // Runs before every open; a resource that cannot be opened raises an Erro naming the path
  // instead of giving empty bytes.
  RegistraRecursosEsquema();
  QFile f(ANome);
  if (!f.open(QIODevice::ReadOnly)) throw Erro(QStringLiteral("Tabela do Carnê-Leão ausente: %1").arg(ANome));
  return f.readAll();
}

// The records of a reference file: the marker, the title line, then
// "a;b;c;d" lines up to the end marker; each record split in AColunas fields.
QList<QStringList> Registros(const QByteArray& ABytes, const QString& ANome, int AColunas) {
  const QString texto = DecodificaArquivoReferencia(ABytes);
  const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // The marker is compared trimmed and without regard to case, so " @@CARNE_LEAO_CODIGOS" is
  // accepted for the name carne_leao_codigos.
  if (linhas.isEmpty() || linhas[0].trimmed().compare(QStringLiteral("@@") + ANome, Qt::CaseInsensitive) != 0)
    throw Erro(QStringLiteral("Arquivo %1: a primeira linha deve ser \"@@%1\".").arg(ANome));
  QList<QStringList> out;
  // Starts at index 2: index 0 is the marker checked above and index 1 is the title line, which is
  // never read.
  for (int i = 2; i < linhas.size(); ++i) {
    const QString l = linhas[i].trimmed();
    if (l.isEmpty()) continue;
    // A line starting with "##" ends the records; anything after it is ignored, and a file without
    // it is read to its end.
    if (l.startsWith(QLatin1String("##"))) break;
    // The untrimmed line is split, so fields keep their spaces and each caller trims them; the
    // error reports i + 1, the line number counted from one.
    const QStringList campos = linhas[i].split(u';');
    if (campos.size() != AColunas)
      throw Erro(QStringLiteral("Arquivo %1, linha %2: %3 campos em vez de %4.")
                     .arg(ANome)
                     .arg(i + 1)
                     .arg(campos.size())
                     .arg(AColunas));
    out << campos;
  }
  return out;
}

// A blank field gives 0 instead of an error; any other text must be a whole number from 1900 to
// 9999, else the Erro names the file, the record's code and the text.
int Ano(const QString& ATexto, const QString& ANome, const QString& ACodigo) {
  if (ATexto.trimmed().isEmpty()) return 0;
  bool ok = false;
  const int a = ATexto.trimmed().toInt(&ok);
  if (!ok || a < 1900 || a > 9999)
    throw Erro(QStringLiteral("Arquivo %1, código %2: ano inválido \"%3\".").arg(ANome, ACodigo, ATexto));
  return a;
}

const QRegularExpression& PadraoCodigoPadrao() {
  // Table codes: an R with 2, 3 and 3 digits between dots, such as R01.001.001, or a P with 2, 2
  // and 5 digits, such as P10.01.00001.
  static const QRegularExpression r(QStringLiteral("^(R\\d{2}\\.\\d{3}\\.\\d{3}|P\\d{2}\\.\\d{2}\\.\\d{5})$"));
  return r;
}
const QRegularExpression& PadraoCodigoProprio() {
  // Own codes: P10. or P11. followed by 1 to 20 characters, the first a letter or digit, the rest
  // letters, digits, dots or hyphens; capture 1 is that suffix.
  static const QRegularExpression r(QStringLiteral("^P1[01]\\.([0-9A-Za-z][0-9A-Za-z.\\-]{0,19})$"));
  return r;
}
const QRegularExpression& PadraoPlanoPadrao() {
  // Applied to the suffix of an own code: P10.01.00001 has the suffix 01.00001, which matches
  // here, so CodigoConhecido refuses it unless the table holds it.
  static const QRegularExpression r(QStringLiteral("^01\\.\\d{5}$"));
  return r;
}

// An empty string gives true, as the loop never runs; the callers check the length first.
bool DigitosRepetidos(const QString& ADigitos) {
  for (QChar c : ADigitos)
    if (c != ADigitos[0]) return false;
  return true;
}

// 5 gives "05" and 12 gives "12"; values above 99 keep all their digits.
QString Dois(int AValor) { return QString::number(AValor).rightJustified(2, u'0'); }

// Characters the chosen encoding cannot carry become "?" in the line, so the
// preview shows what the file holds.
QString ParaCodificacao(const QString& ATexto, TCodificacaoCLW ACodificacao) {
  if (ACodificacao == TCodificacaoCLW::Utf8) return ATexto;
  QString s = ATexto;
  for (QChar& c : s)
    if (c.unicode() > 0xFF) c = u'?';
  return s;
}

QByteArray Bytes(const QString& ATexto, TCodificacaoCLW ACodificacao) {
  // Latin-1 is used for every option other than UTF-8; histories went through ParaCodificacao
  // first, so their lost characters already read "?".
  return ACodificacao == TCodificacaoCLW::Utf8 ? ATexto.toUtf8() : ATexto.toLatin1();
}

// "03/2025" or "3/2025" in a history: the competência it names.
QDate CompetenciaDoHistorico(const QString& AHistorico) {
  // The digit look-arounds keep a month or year from being cut out of a longer number: "13/2025"
  // gives nothing, not March, and "12345/2025" gives nothing either. The first match in the text
  // wins.
  static const QRegularExpression r(QStringLiteral("(?<!\\d)(0?[1-9]|1[0-2])/(\\d{4})(?!\\d)"));
  const QRegularExpressionMatch m = r.match(AHistorico);
  if (!m.hasMatch()) return {};
  // "ref 3/2025" gives the first of March of that year; the day is always 1.
  return QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1);
}

// One row of PESSOA, with every field trimmed; the CPF and CNPJ keep whatever punctuation the row
// holds.
struct Pessoa {
  QString Nome;
  QString Cpf;
  QString Cnpj;
};

// One row of CONTA, trimmed; a blank Codigo means the account has no Carnê-Leão code, and Origem
// is read later by LeOrigemCLW.
struct Conta {
  QString Rubrica;
  QString Descricao;
  QString Codigo;
  QString Origem;
};

using ChaveConta = std::pair<int, int>;

// The line a batch wrote for a posting, kept as a stable 64-bit FNV-1a
// hash of its UTF-8 text: enough to tell a posting altered since.
struct Marca {
  // The batch number that exported the posting, always positive once read by LeMarcas.
  int Lote = 0;
  // The signed form of the line's hash, as LeMarcas and GravaMarcas store it.
  qint64 Hash = 0;
};

// Works over the UTF-8 bytes, so any difference in the line's characters changes the value; the
// result is cast to signed so it fits a qint64 and is written with a minus sign when the top bit
// is set.
qint64 HashLinha(const QString& ALinha) {
  quint64 h = 14695981039346656037ULL;
  for (const char c : ALinha.toUtf8()) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return static_cast<qint64>(h);
}

// The mapped account of the automatic postings of that acronym.
std::optional<ChaveConta> ContaMapeada(TfDAC& ADac, const QString& ASigla) {
  // Read on the default transaction; no MAPEAMENTO row, or a null group, gives nullopt, and the
  // callers then treat no account as IRRF, fine or interest.
  FbResultSet rs = ADac.Attachment().Abre(ADac.DefaultTransaction(),
                                          "select ID_GRUPO, ID_CONTA from MAPEAMENTO where SIGLA = ?", {ASigla});
  if (!rs.Next() || rs.Valor(0).isNull()) return std::nullopt;
  return ChaveConta{rs.Valor(0).toInt(), rs.Valor(1).toInt()};
}

// The column order must match kSelectLote; ARQUIVOS holds one name per line, as ListaArquivos
// writes it. Lancamentos is left for the caller to fill from the marks.
TLoteCLW LeLote(FbResultSet& ARs) {
  TLoteCLW l;
  l.IdProfissional = ARs.Valor(0).toInt();
  l.Numero = ARs.Valor(1).toInt();
  l.Ano = ARs.Valor(2).toInt();
  l.MesInicial = ARs.Valor(3).toInt();
  l.MesFinal = ARs.Valor(4).toInt();
  l.Momento = ARs.Valor(5).toDateTime();
  l.Arquivos = ARs.Valor(6).toString().split(u'\n', Qt::SkipEmptyParts);
  l.LinhasRendimentos = ARs.Valor(7).toInt();
  l.LinhasPagamentos = ARs.Valor(8).toInt();
  return l;
}

// Ends with a space so that a "where" clause can be appended directly.
constexpr const char* kSelectLote =
    "select L.ID_PROFISSIONAL, L.NU_EXPORTACAO, L.ANO, L.MES_INICIAL, L.MES_FINAL, L.DT_EXPORTACAO, L.ARQUIVOS, "
    "L.LINHAS_RENDIMENTOS, L.LINHAS_PAGAMENTOS from EXPORTACAO_CLW L ";

// ---- the marks of a year ------------------------------------------------------
//
// Every exported posting of a professional's calendar year, with the batch
// that wrote it and the hash of its line, kept in one row per year as text
// lines "posting batch hash" in posting order. One row per export keeps the
// marking of a whole year one write, and the row is what two users who
// export the same professional at once contend for.

using MarcasAno = QHash<int, Marca>;

// Parses the text GravaMarcas writes; empty data gives an empty map, and any malformed byte throws
// the one Erro built by erro.
MarcasAno LeMarcas(const QByteArray& ADados) {
  MarcasAno m;
  const auto erro = [] {
    return Erro(QStringLiteral("As marcas de exportação do Carnê-Leão estão danificadas. Verifique a base de dados."));
  };
  const char* p = ADados.constData();
  const char* const fim = p + ADados.size();
  // Reads an optional minus and at most 20 digits; a missing number throws.
  auto numero = [&](qint64& AValor) {
    bool negativo = false;
    if (p < fim && *p == '-') {
      negativo = true;
      ++p;
    }
    const char* inicio = p;
    quint64 v = 0;
    while (p < fim && *p >= '0' && *p <= '9' && p - inicio < 20) v = v * 10 + quint64(*p++ - '0');
    if (p == inicio) throw erro();
    // A negative value is formed as 0 - v in unsigned arithmetic and cast back, which restores the
    // signed hash GravaMarcas wrote.
    AValor = negativo ? qint64(0 - v) : qint64(v);
  };
  while (p < fim) {
    qint64 n = 0, l = 0, h = 0;
    numero(n);
    if (p >= fim || *p++ != ' ') throw erro();
    numero(l);
    if (p >= fim || *p++ != ' ') throw erro();
    numero(h);
    // The last line may end without a newline; a line "12 3 -456" marks posting 12 as exported by
    // batch 3 with hash -456.
    if (p < fim && *p++ != '\n') throw erro();
    // Posting and batch numbers must be positive and fit an int; the hash may be any value. A
    // repeated posting number keeps the later line.
    if (n <= 0 || l <= 0 || n > INT_MAX || l > INT_MAX) throw erro();
    m.insert(int(n), Marca{int(l), h});
  }
  return m;
}

// The keys are sorted, so equal marks always give the same bytes; lines are joined by single
// newlines, with none at the end, and the reserve is only an estimate of 32 bytes per line.
QByteArray GravaMarcas(const MarcasAno& AMarcas) {
  QList<int> numeros = AMarcas.keys();
  std::sort(numeros.begin(), numeros.end());
  QByteArray out;
  out.reserve(numeros.size() * 32);
  for (int n : numeros) {
    const Marca& m = AMarcas[n];
    if (!out.isEmpty()) out += '\n';
    out += QByteArray::number(n) + ' ' + QByteArray::number(m.Lote) + ' ' + QByteArray::number(m.Hash);
  }
  return out;
}

// The posting numbers of the year deleted since its marks were written.
QList<int> ExcluidosDoAno(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional, int AAno) {
  QList<int> out;
  FbResultSet rs = AAtt.Abre(ATrans,
                             "select NU_TRANSACAO from EXPORTACAO_CLW_EXCLUIDA where ID_PROFISSIONAL = ? and ANO = ?",
                             {AIdProfissional, AAno});
  while (rs.Next()) out << rs.Valor(0).toInt();
  return out;
}

// The year's marks as ATrans sees them, without those of deleted postings;
// AParaGravar takes the row's lock first, so that a second exporter of the
// same professional and year waits and is then refused.
MarcasAno MarcasDoAno(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional, int AAno,
                      bool AParaGravar = false, bool* AExiste = nullptr) {
  // The inner block closes the marks result set before ExcluidosDoAno opens its own on the same
  // transaction.
  MarcasAno m;
  {
    FbResultSet rs = AAtt.Abre(ATrans,
                               AParaGravar ? QStringLiteral("select MARCAS from EXPORTACAO_CLW_MARCAS where "
                                                            "ID_PROFISSIONAL = ? and ANO = ? with lock")
                                           : QStringLiteral("select MARCAS from EXPORTACAO_CLW_MARCAS where "
                                                            "ID_PROFISSIONAL = ? and ANO = ?"),
                               {AIdProfissional, AAno});
    // AExiste tells the caller whether to update the row or insert a new one; with no row the
    // deleted postings are not read at all.
    const bool existe = rs.Next();
    if (AExiste) *AExiste = existe;
    if (!existe) return m;
    m = LeMarcas(rs.Valor(0).toByteArray());
  }
  // Postings deleted since the row was written drop out here; the row itself still holds them
  // until an export rewrites it.
  for (int n : ExcluidosDoAno(AAtt, ATrans, AIdProfissional, AAno)) m.remove(n);
  return m;
}

// AExiste must come from MarcasDoAno on the same transaction; an insert racing another exporter's
// insert fails with a unique violation, which Conflito counts as a conflict.
void GravaMarcasDoAno(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional, int AAno, bool AExiste,
                      const MarcasAno& AMarcas) {
  const QByteArray dados = GravaMarcas(AMarcas);
  if (AExiste)
    AAtt.Executa(ATrans, "update EXPORTACAO_CLW_MARCAS set MARCAS = ? where ID_PROFISSIONAL = ? and ANO = ?",
                 {dados, AIdProfissional, AAno});
  else
    AAtt.Executa(ATrans, "insert into EXPORTACAO_CLW_MARCAS (ID_PROFISSIONAL, ANO, MARCAS) values (?, ?, ?)",
                 {AIdProfissional, AAno, dados});
}

// Postings still marked, per batch.
QHash<int, int> MarcadosPorLote(const MarcasAno& AMarcas) {
  // Marks {5: batch 2, 7: batch 2, 9: batch 3} give {2: 2, 3: 1}; a batch with no marks left is
  // absent and reads as 0 through value().
  QHash<int, int> n;
  for (const Marca& m : AMarcas) ++n[m.Lote];
  return n;
}

// The Firebird failures Exporta reports as another user having exported first: a duplicate key, an
// update conflict, a deadlock or a lock conflict.
bool Conflito(const FbError& AErro) {
  return AErro.Contem(FbCodigo::ViolacaoUnica) || AErro.Contem(FbCodigo::UpdateConflict) ||
         AErro.Contem(FbCodigo::Deadlock) || AErro.Contem(FbCodigo::ConflitoBloqueio);
}

}  // namespace

// ---- tables ------------------------------------------------------------------------

const TTabelasCarneLeao& TTabelasCarneLeao::Embutidas() {
  // Read once per process as a function-local static; if Le throws, the static stays unset and the
  // next call reads the files again.
  static const TTabelasCarneLeao t =
      Le(LeRecurso(QStringLiteral(":/reference-data/carne_leao_ocupacoes.txt")),
         LeRecurso(QStringLiteral(":/reference-data/carne_leao_codigos.txt")));
  return t;
}

// Each record must have exactly four fields; an occupation code must be a non-negative integer and
// a code must match PadraoCodigoPadrao. Occupations end sorted by code, codes stay in file order.
TTabelasCarneLeao TTabelasCarneLeao::Le(const QByteArray& AOcupacoes, const QByteArray& ACodigos) {
  TTabelasCarneLeao t;
  const QString ocupacoes = QStringLiteral("carne_leao_ocupacoes"), codigos = QStringLiteral("carne_leao_codigos");
  for (const QStringList& r : Registros(AOcupacoes, ocupacoes, 4)) {
    bool ok = false;
    TOcupacaoCLW o;
    o.Codigo = r[0].trimmed().toInt(&ok);
    if (!ok || o.Codigo < 0) throw Erro(QStringLiteral("Arquivo %1: código inválido \"%2\".").arg(ocupacoes, r[0]));
    o.Nome = r[1].trimmed();
    o.Desde = Ano(r[2], ocupacoes, r[0]);
    o.Ate = Ano(r[3], ocupacoes, r[0]);
    t.prvOcupacoes << o;
  }
  for (const QStringList& r : Registros(ACodigos, codigos, 4)) {
    TCodigoCLW c;
    c.Codigo = r[0].trimmed();
    if (!PadraoCodigoPadrao().match(c.Codigo).hasMatch())
      throw Erro(QStringLiteral("Arquivo %1: código inválido \"%2\".").arg(codigos, r[0]));
    c.Descricao = r[1].trimmed();
    c.Desde = Ano(r[2], codigos, r[0]);
    c.Ate = Ano(r[3], codigos, r[0]);
    t.prvCodigos << c;
  }
  std::sort(t.prvOcupacoes.begin(), t.prvOcupacoes.end(),
            [](const TOcupacaoCLW& a, const TOcupacaoCLW& b) { return a.Codigo < b.Codigo; });
  return t;
}

// A linear search that returns the first occupation with that code, or nullopt.
std::optional<TOcupacaoCLW> TTabelasCarneLeao::Ocupacao(int ACodigo) const {
  for (const TOcupacaoCLW& o : prvOcupacoes)
    if (o.Codigo == ACodigo) return o;
  return std::nullopt;
}

QList<TOcupacaoCLW> TTabelasCarneLeao::OcupacoesDoAno(int AAno) const {
  QList<TOcupacaoCLW> out;
  for (const TOcupacaoCLW& o : prvOcupacoes)
    if (o.ValidaEm(AAno)) out << o;
  return out;
}

std::optional<TCodigoCLW> TTabelasCarneLeao::Codigo(const QString& ACodigo) const {
  for (const TCodigoCLW& c : prvCodigos)
    if (c.Codigo == ACodigo) return c;
  return std::nullopt;
}

// True for a table code, or for an own P10./P11. code whose suffix is not shaped like a plan code.
bool TTabelasCarneLeao::CodigoConhecido(const QString& ACodigo) const {
  if (Codigo(ACodigo)) return true;
  const QRegularExpressionMatch m = PadraoCodigoProprio().match(ACodigo);
  return m.hasMatch() && !PadraoPlanoPadrao().match(m.captured(1)).hasMatch();
}

// Table codes are checked against the year; own codes carry no years and are valid in any year.
TValidadeCodigoCLW TTabelasCarneLeao::ValidaCodigo(const QString& ACodigo, int AAno) const {
  if (const auto c = Codigo(ACodigo))
    return c->ValidoEm(AAno) ? TValidadeCodigoCLW::Valido : TValidadeCodigoCLW::ForaDoAno;
  return CodigoConhecido(ACodigo) ? TValidadeCodigoCLW::Valido : TValidadeCodigoCLW::Invalido;
}

// Only the first letter decides, so an empty code is neither income nor payment.
bool CodigoRendimentoCLW(const QString& ACodigo) { return ACodigo.startsWith(u'R'); }
bool CodigoPagamentoCLW(const QString& ACodigo) { return ACodigo.startsWith(u'P'); }

// Each of the three origins has its text; any other value gives an empty string.
QString TextoOrigemCLW(TOrigemCLW AOrigem) {
  switch (AOrigem) {
    case TOrigemCLW::PF: return QStringLiteral("PF");
    case TOrigemCLW::PJ: return QStringLiteral("PJ");
    case TOrigemCLW::EX: return QStringLiteral("EX");
  }
  return {};
}

// Trimmed and made upper case first, so " pj " reads as PJ; anything else is nullopt.
std::optional<TOrigemCLW> LeOrigemCLW(const QString& ATexto) {
  const QString t = ATexto.trimmed().toUpper();
  if (t == u"PF") return TOrigemCLW::PF;
  if (t == u"PJ") return TOrigemCLW::PJ;
  if (t == u"EX") return TOrigemCLW::EX;
  return std::nullopt;
}

// An empty result means the account may be saved; a blank code is always accepted. Groups 1 and 2
// are income, 3 and 4 expenses, so group 3 with R01.001.001 gets the payment message, and only
// income accounts must name PF, PJ or EX.
QString MotivoCodigoContaInvalido(const TTabelasCarneLeao& ATabelas, int AIdGrupo, const QString& ACodigo,
                                  const QString& AOrigem) {
  const QString c = ACodigo.trimmed();
  if (c.isEmpty()) return {};
  if (AIdGrupo < 1 || AIdGrupo > 4)
    return QStringLiteral("Contas de movimentos de entrada e saída não têm código do Carnê-Leão.");
  if (!ATabelas.CodigoConhecido(c))
    return QStringLiteral("O código do Carnê-Leão \"%1\" não existe: use um código da tabela da Receita "
                          "(R01..., P10.01..., P11.01..., P20.01...) ou P10./P11. seguido do código próprio.")
        .arg(c);
  const bool rendimento = AIdGrupo <= 2;
  if (rendimento != CodigoRendimentoCLW(c))
    return rendimento ? QStringLiteral("Contas de rendimentos levam um código de rendimento (R01...).")
                      : QStringLiteral("Contas de despesas levam um código de pagamento (P10, P11 ou P20).");
  if (rendimento && !LeOrigemCLW(AOrigem))
    return QStringLiteral("Informe de quem vem o rendimento: PF, PJ ou EX (exterior).");
  return {};
}

// Only digits count, so "123.456.789-09" is checked as 11 digits; a number of one repeated digit
// is refused before ValidaCPF is asked.
bool CpfValidoCLW(const QString& ATexto) {
  const QString d = SoDigitos(ATexto);
  return d.size() == 11 && !DigitosRepetidos(d) && ValidaCPF(d);
}

// As for the CPF, with 14 digits and ValidaCNPJ.
bool CnpjValidoCLW(const QString& ATexto) {
  const QString d = SoDigitos(ATexto);
  return d.size() == 14 && !DigitosRepetidos(d) && ValidaCNPJ(d);
}

// ---- lines ----------------------------------------------------------------------------

QString HistoricoCLW(const QString& ATexto) {
  // CRLF becomes one space first so it does not turn into two; ";" becomes "," because it
  // separates the fields of a line. The text is trimmed, cut to MaximoHistoricoCLW and trimmed
  // again so the cut leaves no trailing space.
  QString s = ATexto;
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (QChar& c : s) {
    if (c == u';')
      c = u',';
    else if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = u' ';
  }
  return s.trimmed().left(MaximoHistoricoCLW).trimmed();
}

QString ValorCLW(Dinheiro AValor) {
  // Works in cents: -1234 gives "-12,34" and 5 gives "0,05"; the comma is the decimal mark and no
  // thousands separator is written.
  const qint64 c = AValor.Centavos();
  const qint64 a = c < 0 ? -c : c;
  return QStringLiteral("%1%2,%3").arg(c < 0 ? "-" : "").arg(a / 100).arg(Dois(int(a % 100)));
}

// Always 13 fields in fixed order. The CPF fields and the "S" for a beneficiary without CPF are
// filled only for PF, the CNPJ and the S/N IRRF flag only for PJ, and the IRRF amount only when
// the flag is S.
QString TextoLinhaCLW(const TLinhaRendimentoCLW& L) {
  const bool pf = L.Origem == TOrigemCLW::PF, pj = L.Origem == TOrigemCLW::PJ;
  QStringList f;
  f << L.Data.toString(QStringLiteral("dd/MM/yyyy")) << L.Codigo
    << (L.Ocupacao ? QString::number(*L.Ocupacao) : QString()) << ValorCLW(L.Valor)
    << (L.Deducao ? ValorCLW(*L.Deducao) : QString()) << HistoricoCLW(L.Historico) << TextoOrigemCLW(L.Origem)
    << (pf ? SoDigitos(L.CpfTitular) : QString())
    << (pf && !L.BeneficiarioSemCpf ? SoDigitos(L.CpfBeneficiario) : QString())
    << (pf && L.BeneficiarioSemCpf ? QStringLiteral("S") : QString()) << (pj ? SoDigitos(L.Cnpj) : QString())
    << (pj ? QString::fromLatin1(L.HouveIRRF ? "S" : "N") : QString())
    << (pj && L.HouveIRRF ? ValorCLW(L.IRRF) : QString());
  return f.join(u';');
}

// Seven fields; fine, interest and competência stay blank when absent, the competência written as
// MM/yyyy.
QString TextoLinhaCLW(const TLinhaPagamentoCLW& L) {
  QStringList f;
  f << L.Data.toString(QStringLiteral("dd/MM/yyyy")) << L.Codigo << ValorCLW(L.Valor) << HistoricoCLW(L.Historico)
    << (L.Multa ? ValorCLW(*L.Multa) : QString()) << (L.Juros ? ValorCLW(*L.Juros) : QString())
    << (L.Competencia.isValid() ? L.Competencia.toString(QStringLiteral("MM/yyyy")) : QString());
  return f.join(u';');
}

// ---- preview --------------------------------------------------------------------------

QString TLoteCLW::Descricao() const {
  // The batch number and the moment of export as dd/MM/yyyy HH:mm.
  return QStringLiteral("lote %1 de %2").arg(Numero).arg(Momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

// Each match adds 1, as the bool comparison converts to 0 or 1.
int TPreviaCLW::Quantas(TSituacaoLinhaCLW ASituacao) const {
  int n = 0;
  for (const TLinhaExportacaoCLW& l : Linhas) n += l.Situacao == ASituacao;
  return n;
}

// Only ready lines of the given file count, which is how many lines that file will get.
int TPreviaCLW::ProntasDoArquivo(TArquivoCLW AArquivo) const {
  int n = 0;
  for (const TLinhaExportacaoCLW& l : Linhas) n += l.Situacao == TSituacaoLinhaCLW::Pronta && l.Arquivo == AArquivo;
  return n;
}

// EmiteReciboSaude is false on every line that is not ready, so this counts ready lines only.
int TPreviaCLW::RecibosSaude() const {
  int n = 0;
  for (const TLinhaExportacaoCLW& l : Linhas) n += l.EmiteReciboSaude;
  return n;
}

// Keeps references only, so the data access object and the tables must outlive this object.
TExportacaoCarneLeao::TExportacaoCarneLeao(TfDAC& ADac, const TTabelasCarneLeao& ATabelas)
    : prvDac(ADac), prvTabelas(ATabelas) {}

// Reads on the default transaction and writes nothing; the result is what Exporta expects.
TPreviaCLW TExportacaoCarneLeao::Previa(const TOpcoesExportacaoCLW& O) {
  // Months must satisfy 1 <= initial <= final <= 12; initial 3 with final 2 is refused.
  if (O.MesInicial < 1 || O.MesFinal > 12 || O.MesInicial > O.MesFinal)
    throw Erro(QStringLiteral("Informe os meses de 1 a 12, o inicial antes do final."));
  TPreviaCLW p;
  p.Opcoes = O;
  FbAttachment& att = prvDac.Attachment();
  FbTransaction& tr = prvDac.DefaultTransaction();
  {
    // A null occupation leaves p.Ocupacao empty; RECEITA_SAUDE counts as set only when its trimmed
    // text is "S".
    FbResultSet rs = att.Abre(
        tr, "select NOME, CO_OCUPACAO_CLW, RECEITA_SAUDE from PROFISSIONAL where ID_PROFISSIONAL = ?",
        {O.IdProfissional});
    if (!rs.Next()) throw Erro(QStringLiteral("Profissional não cadastrado!"));
    p.NomeProfissional = rs.Valor(0).toString().trimmed();
    if (!rs.Valor(1).isNull()) p.Ocupacao = rs.Valor(1).toInt();
    p.ReceitaSaude = rs.Valor(2).toString().trimmed() == QLatin1String("S");
  }
  // Every account and every person are loaded once, so the loops below look them up in memory.
  std::map<ChaveConta, Conta> contas;
  {
    FbResultSet rs = att.Abre(tr,
                              "select ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, CODIGO_CARNE_LEAO, ORIGEM_CARNE_LEAO "
                              "from CONTA");
    while (rs.Next())
      contas[{rs.Valor(0).toInt(), rs.Valor(1).toInt()}] =
          Conta{rs.Valor(2).toString().trimmed(), rs.Valor(3).toString().trimmed(), rs.Valor(4).toString().trimmed(),
                rs.Valor(5).toString().trimmed()};
  }
  QHash<int, Pessoa> pessoas;
  {
    FbResultSet rs = att.Abre(tr, "select ID_PESSOA, NOME, CPF, CNPJ from PESSOA");
    while (rs.Next())
      pessoas.insert(rs.Valor(0).toInt(),
                     Pessoa{rs.Valor(1).toString().trimmed(), rs.Valor(2).toString().trimmed(),
                            rs.Valor(3).toString().trimmed()});
  }
  // The marks are read without a lock here; Exporta reads them again under lock and compares.
  const MarcasAno marcas = MarcasDoAno(att, tr, O.IdProfissional, O.Ano);
  const std::optional<ChaveConta> contaIRRF = ContaMapeada(prvDac, QStringLiteral("IRRF"));
  const std::optional<ChaveConta> contaMulta = ContaMapeada(prvDac, QStringLiteral("MULTAS"));
  const std::optional<ChaveConta> contaJuros = ContaMapeada(prvDac, QStringLiteral("JUROS"));

  TLivroCaixa livro(prvDac);
  const QList<TLancamentoExportacao> lancamentos =
      livro.LancamentosExportacao(O.IdProfissional, O.Ano, O.MesInicial, O.MesFinal);

  // What a document (RPA or obligation) posted besides its main amount:
  // withheld IRRF, fine and interest, each summed; and the first income or
  // payment of the document, which carries them.
  struct Documento {
    // IRRF, Multa and Juros sum the postings on the mapped accounts; Portador is the NuTransacao
    // of the line that carries them, 0 while none is found.
    Dinheiro IRRF, Multa, Juros;
    int Portador = 0;
  };
  std::map<std::pair<int, int>, Documento> documentos;  // (kind 0 RPA / 1 obligation, number)
  // A posting with both an RPA and an obligation number counts as part of the RPA; one with
  // neither belongs to no document.
  auto chaveDocumento = [](const TLancamentoExportacao& L) -> std::optional<std::pair<int, int>> {
    if (L.NuRPA > 0) return std::pair{0, L.NuRPA};
    if (L.NuObrigacao > 0) return std::pair{1, L.NuObrigacao};
    return std::nullopt;
  };
  auto codigoDe = [&](const TLancamentoExportacao& L) {
    const auto c = contas.find({L.IdGrupo, L.IdConta});
    return c == contas.end() ? QString() : c->second.Codigo;
  };
  // First pass over the postings: a posting on a mapped account is summed into its document even
  // if that account has a code; otherwise the first posting in list order whose account has a code
  // becomes the carrier.
  for (const TLancamentoExportacao& L : lancamentos) {
    const auto chave = chaveDocumento(L);
    if (!chave) continue;
    Documento& d = documentos[*chave];
    const ChaveConta conta{L.IdGrupo, L.IdConta};
    if (contaIRRF && conta == *contaIRRF)
      d.IRRF += L.Valor;
    else if (contaMulta && conta == *contaMulta)
      d.Multa += L.Valor;
    else if (contaJuros && conta == *contaJuros)
      d.Juros += L.Valor;
    else if (d.Portador == 0 && !codigoDe(L).isEmpty())
      d.Portador = L.NuTransacao;
  }

  // Sums per month and code of the lines left out as already exported.
  std::map<std::pair<int, QString>, Dinheiro> jaExportado;
  // The amounts of ready lines per (month, code), which become part of each total's file side.
  std::map<std::pair<int, QString>, Dinheiro> noArquivo;
  // The batches that marked a line kept in the preview; only these are listed as earlier batches.
  QSet<int> lotesVistos;
  const QString ano = QString::number(O.Ano);

  // Second pass: one preview line per posting, unless the options leave it out or it is skipped as
  // already exported.
  for (const TLancamentoExportacao& L : lancamentos) {
    TLinhaExportacaoCLW x;
    x.NuTransacao = L.NuTransacao;
    x.Data = L.Data;
    x.Historico = L.Historico;
    x.Valor = L.Valor;
    // value() gives an empty Pessoa for an unknown id, so the name is blank rather than an error.
    x.NomePessoa = pessoas.value(L.IdPessoa).Nome;
    const auto itConta = contas.find({L.IdGrupo, L.IdConta});
    const Conta conta = itConta == contas.end() ? Conta{} : itConta->second;
    // An account missing from CONTA leaves the code blank and keeps the posting's own rubric.
    x.Rubrica = itConta == contas.end() ? L.Rubrica : conta.Rubrica;
    x.Codigo = conta.Codigo;
    const auto chave = chaveDocumento(L);
    // Every key met here was inserted by the first pass, so the lookup finds that document.
    const Documento* doc = chave ? &documentos[*chave] : nullptr;
    const bool portador = doc && doc->Portador == L.NuTransacao;
    // naoExportada always overwrites the situation, while recusa acts only while the line is still
    // ready, so the first refusal reason is the one shown.
    auto naoExportada = [&](const QString& AMotivo) {
      x.Situacao = TSituacaoLinhaCLW::NaoExportada;
      x.Motivo = AMotivo;
    };
    auto recusa = [&](const QString& AMotivo) {
      if (x.Situacao == TSituacaoLinhaCLW::Pronta) {
        x.Situacao = TSituacaoLinhaCLW::Recusada;
        x.Motivo = AMotivo;
      }
    };

    // A line without a code is never exported and goes to the preview with its reason. IRRF, fines
    // and interest are named as folded in only when their document has a carrier; otherwise they
    // read as an account without a code.
    if (x.Codigo.isEmpty()) {
      const ChaveConta c{L.IdGrupo, L.IdConta};
      const bool carregada = doc && doc->Portador != 0;
      if (L.IdGrupo >= 5)
        naoExportada(QStringLiteral("Movimento de caixa: não faz parte da escrituração"));
      else if (carregada && contaIRRF && c == *contaIRRF)
        naoExportada(QStringLiteral("IRRF retido: informado na linha do rendimento"));
      else if (carregada && ((contaMulta && c == *contaMulta) || (contaJuros && c == *contaJuros)))
        naoExportada(QStringLiteral("Multa ou juros: informados na linha do pagamento"));
      else
        naoExportada(QStringLiteral("Conta sem código do Carnê-Leão"));
      // The file is chosen by group, as the account has no code to choose it.
      x.Arquivo = L.IdGrupo <= 2 ? TArquivoCLW::Rendimentos : TArquivoCLW::Pagamentos;
      p.Linhas << x;
      continue;
    }

    const bool rendimento = CodigoRendimentoCLW(x.Codigo);
    x.Arquivo = rendimento ? TArquivoCLW::Rendimentos : TArquivoCLW::Pagamentos;
    const std::optional<TOrigemCLW> origem = LeOrigemCLW(conta.Origem);
    // What the options leave out is not part of the preview.
    if (rendimento) {
      if (origem == TOrigemCLW::PF && !O.RendimentosPF) continue;
      if (origem == TOrigemCLW::PJ && !O.RendimentosPJ) continue;
      if (origem == TOrigemCLW::EX && !O.RendimentosExterior) continue;
    } else if (!O.Pagamentos) {
      continue;
    }

    // A refusal on the code does not stop the rest of the checks; the text is still built, so the
    // user can see the line.
    const TValidadeCodigoCLW validade = prvTabelas.ValidaCodigo(x.Codigo, O.Ano);
    if (validade == TValidadeCodigoCLW::Invalido)
      recusa(QStringLiteral("Código do Carnê-Leão \"%1\" inválido na conta %2").arg(x.Codigo, x.Rubrica));
    else if (validade == TValidadeCodigoCLW::ForaDoAno && x.Codigo == CodigoImpostoPagoCLW)
      naoExportada(QStringLiteral("A partir de %1 o Carnê-Leão Web registra o DARF pago sozinho")
                       .arg(prvTabelas.Codigo(x.Codigo)->Ate + 1));
    else if (validade == TValidadeCodigoCLW::ForaDoAno)
      recusa(QStringLiteral("Código do Carnê-Leão \"%1\" não vale em %2").arg(x.Codigo, ano));
    if (x.Situacao == TSituacaoLinhaCLW::NaoExportada) {
      p.Linhas << x;
      continue;
    }
    // Positivo refuses zero and negative amounts alike.
    if (!L.Valor.Positivo()) recusa(QStringLiteral("Valor zero"));

    if (rendimento) {
      TLinhaRendimentoCLW r;
      r.Data = L.Data;
      r.Codigo = x.Codigo;
      r.Valor = L.Valor;
      r.Historico = ParaCodificacao(L.Historico, O.Codificacao);
      // A line without an origin is built as PF so its text exists; the refusal keeps it out of
      // the file.
      r.Origem = origem.value_or(TOrigemCLW::PF);
      if (!origem) recusa(QStringLiteral("A conta %1 não diz se o rendimento vem de PF, PJ ou do exterior").arg(x.Rubrica));
      // Only codes under R01.001. are work income; they alone take the occupation and the
      // beneficiary CPF.
      const bool trabalho = x.Codigo.startsWith(QLatin1String("R01.001."));
      if (trabalho) {
        r.Ocupacao = p.Ocupacao;
        if (!p.Ocupacao)
          recusa(QStringLiteral("Profissional sem código de ocupação"));
        else if (const auto oc = prvTabelas.Ocupacao(*p.Ocupacao); !oc)
          recusa(QStringLiteral("Código de ocupação %1 inexistente").arg(*p.Ocupacao));
        else if (!oc->ValidaEm(O.Ano))
          recusa(QStringLiteral("Código de ocupação %1 não vale em %2").arg(*p.Ocupacao).arg(ano));
      }
      const Pessoa pagador = pessoas.value(L.IdPessoa);
      if (r.Origem == TOrigemCLW::PF) {
        r.CpfTitular = SoDigitos(pagador.Cpf);
        if (r.CpfTitular.isEmpty())
          recusa(QStringLiteral("Pagador sem CPF"));
        else if (!CpfValidoCLW(r.CpfTitular))
          recusa(QStringLiteral("CPF do pagador inválido"));
        // The beneficiary is empty when the posting is marked without CPF, the chosen person's CPF
        // when one is set, else the payer, as the titular is then the beneficiary.
        if (trabalho) {
          if (L.BeneficiarioSemCpf) {
            r.BeneficiarioSemCpf = true;
          } else if (L.IdBeneficiario > 0) {
            r.CpfBeneficiario = SoDigitos(pessoas.value(L.IdBeneficiario).Cpf);
            if (r.CpfBeneficiario.isEmpty())
              recusa(QStringLiteral("Beneficiário sem CPF: marque \"beneficiário sem CPF\" no lançamento"));
            else if (!CpfValidoCLW(r.CpfBeneficiario))
              recusa(QStringLiteral("CPF do beneficiário inválido"));
          } else {
            r.CpfBeneficiario = r.CpfTitular;
          }
        }
      } else if (r.Origem == TOrigemCLW::PJ) {
        r.Cnpj = SoDigitos(pagador.Cnpj);
        if (r.Cnpj.isEmpty())
          recusa(QStringLiteral("Empresa pagadora sem CNPJ"));
        else if (!CnpjValidoCLW(r.Cnpj))
          recusa(QStringLiteral("CNPJ da empresa pagadora inválido"));
        // Withheld IRRF goes only on the carrier line of PJ income, and only when the sum is
        // positive.
        if (portador && doc->IRRF.Positivo()) {
          r.HouveIRRF = true;
          r.IRRF = doc->IRRF;
        }
      }
      x.Texto = TextoLinhaCLW(r);
      // A health receipt is wanted only for work income from a PF, and only when the professional
      // has RECEITA_SAUDE set.
      x.EmiteReciboSaude = p.ReceitaSaude && trabalho && r.Origem == TOrigemCLW::PF;
    } else {
      TLinhaPagamentoCLW g;
      g.Data = L.Data;
      g.Codigo = x.Codigo;
      g.Valor = L.Valor;
      g.Historico = ParaCodificacao(L.Historico, O.Codificacao);
      const bool previdencia = x.Codigo == CodigoPrevidenciaCLW, imposto = x.Codigo == CodigoImpostoPagoCLW;
      // Fine is filled for the social-security and tax-paid codes, interest only for tax paid; a
      // zero amount is reset so its field stays blank.
      if (previdencia || imposto) {
        g.Multa = portador ? doc->Multa : Dinheiro();
        if (g.Multa->Zero()) g.Multa.reset();
        if (imposto) {
          g.Juros = portador ? doc->Juros : Dinheiro();
          if (g.Juros->Zero()) g.Juros.reset();
        }
        // What an RPA withheld is for the RPA's own month; a slip is for the
        // month its history names, else the month before the payment (both
        // slips fall due in the following month).
        const QDate mes(L.Data.year(), L.Data.month(), 1);
        // A slip paid on the 10th of April whose history says "ref 03/2025" gets 03/2025; without
        // that text it gets March of the payment's year; a withholding from an RPA paid in April
        // gets April.
        g.Competencia = L.NuRPA > 0 ? mes : CompetenciaDoHistorico(L.Historico);
        if (!g.Competencia.isValid()) g.Competencia = mes.addMonths(-1);
      }
      x.Texto = TextoLinhaCLW(g);
    }
    // True whenever cleaning changed the history beyond trimming, such as a ";" turned into ",",
    // not only when it was cut.
    x.HistoricoCortado = HistoricoCLW(L.Historico) != L.Historico.trimmed();
    if (x.Situacao != TSituacaoLinhaCLW::Pronta) x.EmiteReciboSaude = false;

    // The stored hash is compared with the text just built, so a change to any exported field, or
    // another encoding option, counts as an alteration.
    if (const auto m = marcas.constFind(L.NuTransacao); m != marcas.constEnd()) {
      x.LoteAnterior = m->Lote;
      x.AlteradaDepoisExportada = m->Hash != HashLinha(x.Texto);
      // With the option set, unchanged exported lines leave the preview and only add to the
      // already-exported sums; altered ones are refused. Without it they stay ready, and Exporta
      // moves them into the new batch.
      if (O.SomenteNaoExportados) {
        if (!x.AlteradaDepoisExportada) {
          jaExportado[{L.Data.month(), x.Codigo}] += L.Valor;
          continue;
        }
        x.Situacao = TSituacaoLinhaCLW::Recusada;
        x.Motivo = QStringLiteral("Alterado depois de exportado no lote %1: desfaça o lote e exporte de novo")
                       .arg(m->Lote);
        x.EmiteReciboSaude = false;
      }
      // Only lines kept in the preview record their batch, so a batch all of whose lines were
      // skipped is not listed.
      lotesVistos.insert(m->Lote);
    }
    if (x.Situacao == TSituacaoLinhaCLW::Pronta) noArquivo[{L.Data.month(), x.Codigo}] += L.Valor;
    p.Linhas << x;
  }

  // Totals: every code the preview shows, against the cash book: every
  // posting of the months on the accounts that carry the code, whatever
  // became of its line.
  std::map<std::pair<int, QString>, TTotalCodigoMesCLW> totais;
  // Codes of lines not exported never start a total; codes only seen on skipped exported lines do.
  QSet<QString> codigosVistos;
  for (const TLinhaExportacaoCLW& l : p.Linhas)
    if (!l.Codigo.isEmpty() && l.Situacao != TSituacaoLinhaCLW::NaoExportada) codigosVistos.insert(l.Codigo);
  for (const auto& [chave, v] : jaExportado) codigosVistos.insert(chave.second);
  // The book side sums every posting on an account with a seen code, whatever the options or the
  // line's situation. March R01.001.001 with 300 in the book, 200 ready and 100 already exported
  // gives book 300 and file 300.
  for (const TLancamentoExportacao& L : lancamentos) {
    const auto c = contas.find({L.IdGrupo, L.IdConta});
    if (c == contas.end() || !codigosVistos.contains(c->second.Codigo)) continue;
    TTotalCodigoMesCLW& t = totais[{L.Data.month(), c->second.Codigo}];
    t.Mes = L.Data.month();
    t.Codigo = c->second.Codigo;
    t.Livro += L.Valor;
  }
  // operator[] gives zero for a key absent from either map, so a code with nothing ready gives a
  // file side of zero.
  for (auto& [chave, t] : totais) {
    t.Arquivo = noArquivo[chave] + jaExportado[chave];
    p.Totais << t;
  }

  // Every batch of the year is read, undone ones included, and kept when a preview line points to
  // it; its Lancamentos counts the postings it still marks.
  if (!lotesVistos.isEmpty()) {
    FbResultSet rs = att.Abre(tr, QLatin1String(kSelectLote) +
                                      QStringLiteral("where L.ID_PROFISSIONAL = ? and L.ANO = ? order by L.NU_EXPORTACAO"),
                              {O.IdProfissional, O.Ano});
    const QHash<int, int> marcados = MarcadosPorLote(marcas);
    while (rs.Next()) {
      TLoteCLW l = LeLote(rs);
      l.Lancamentos = marcados.value(l.Numero);
      if (lotesVistos.contains(l.Numero)) p.LotesAnteriores << l;
    }
  }
  return p;
}

// ---- files and batches ---------------------------------------------------------------

QString TExportacaoCarneLeao::NomeArquivo(const QString& ANomeProfissional, int AAno, int AMesInicial, int AMesFinal,
                                          int ALote, TArquivoCLW AArquivo, int AParte, int AQtPartes) {
  // A name part N, year 2025, months 1 to 3, batch 4, first of two income parts gives
  // CarneLeao-N-2025-01a03-Lote4-Rendimentos-Parte1.txt; a blank name becomes "Profissional".
  QString nome = NomeParaArquivo(ANomeProfissional);
  if (nome.isEmpty()) nome = QStringLiteral("Profissional");
  QString meses = Dois(AMesInicial);
  if (AMesFinal != AMesInicial) meses += u'a' + Dois(AMesFinal);
  QString n = QStringLiteral("CarneLeao-%1-%2-%3-Lote%4-%5")
                  .arg(nome)
                  .arg(AAno)
                  .arg(meses)
                  .arg(ALote)
                  .arg(AArquivo == TArquivoCLW::Rendimentos ? QStringLiteral("Rendimentos") : QStringLiteral("Pagamentos"));
  // A file of one part carries no -Parte suffix.
  if (AQtPartes > 1) n += QStringLiteral("-Parte%1").arg(AParte);
  return n + QStringLiteral(".txt");
}

namespace {

// A part written under its temporary name, renamed when everything is ready.
struct Parte {
  // The name written first, always the final name plus ".parcial".
  QString Temporario;
  QString Final;
  // Set once the rename succeeded, which tells the cleanup which name to remove.
  bool Renomeada = false;
};

// Removes what an unfinished export left: temporary parts, and final ones
// when the batch could not be committed.
class LimpezaPartes {
 public:
  // Holds a reference, so parts added after construction are covered as well.
  explicit LimpezaPartes(QList<Parte>& APartes) : prvPartes(APartes) {}
  // Runs on every exit from Exporta before Conclui, exceptions included, and removes each part
  // under the name it has at that moment.
  ~LimpezaPartes() {
    if (prvConcluida) return;
    for (const Parte& p : prvPartes) QFile::remove(p.Renomeada ? p.Final : p.Temporario);
  }
  // Called only after the transaction is confirmed; from then on the files stay.
  void Conclui() { prvConcluida = true; }

 private:
  QList<Parte>& prvPartes;
  bool prvConcluida = false;
};

// The names as the batch keeps them, one a line; a list longer than its
// column keeps its first names and ends with "...".
QString ListaArquivos(const QStringList& ANomes) {
  // Keeps the text within 32000 characters: it cuts at the last newline at or before position
  // 31996, so the "\n..." added keeps the whole within the limit.
  constexpr int kLimite = 32000;
  QString s = ANomes.join(u'\n');
  if (s.size() <= kLimite) return s;
  s.truncate(s.lastIndexOf(u'\n', kLimite - 4));
  return s + QStringLiteral("\n...");
}

// The whole content is built first, each line ending in CRLF in the chosen encoding, and written
// in one call.
void GravaParte(const QString& ACaminho, const QStringList& ALinhas, TCodificacaoCLW ACodificacao) {
  QFile f(ACaminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Erro(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(QDir::toNativeSeparators(ACaminho), f.errorString()));
  QByteArray dados;
  for (const QString& l : ALinhas) dados += Bytes(l, ACodificacao) + "\r\n";
  // A short write or a failed flush counts as failure; the error string is taken before closing
  // and goes into the message.
  const bool ok = f.write(dados) == dados.size() && f.flush();
  const QString erro = f.errorString();
  f.close();
  if (!ok || f.error() != QFileDevice::NoError)
    throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(ACaminho), erro));
}

}  // namespace

// Writes nothing, neither files nor rows, unless the whole export succeeds; APrevia must stay
// alive, as the lists hold pointers into its lines.
TResultadoExportacaoCLW TExportacaoCarneLeao::Exporta(const TPreviaCLW& APrevia, const QString& APasta) {
  const TOpcoesExportacaoCLW& O = APrevia.Opcoes;
  // Index 0 holds income lines and index 1 payment lines, in preview order.
  QList<const TLinhaExportacaoCLW*> prontas[2];
  for (const TLinhaExportacaoCLW& l : APrevia.Linhas)
    if (l.Situacao == TSituacaoLinhaCLW::Pronta) prontas[l.Arquivo == TArquivoCLW::Rendimentos ? 0 : 1] << &l;
  if (prontas[0].isEmpty() && prontas[1].isEmpty())
    throw Erro(QStringLiteral("Nenhuma linha pronta para exportar."));
  QSet<int> lotesAceitos;
  for (const TLoteCLW& l : APrevia.LotesAnteriores) lotesAceitos.insert(l.Numero);
  // A ready line exported before may go into this batch only if its earlier batch is one the
  // preview listed.
  for (const auto& lista : prontas)
    for (const TLinhaExportacaoCLW* l : lista)
      if (l->LoteAnterior != 0 && !lotesAceitos.contains(l->LoteAnterior))
        throw Erro(QStringLiteral("O lançamento %1 já foi exportado no lote %2.").arg(l->NuTransacao).arg(l->LoteAnterior));

  const QDir pasta(APasta);
  if (!pasta.exists() && !QDir().mkpath(APasta))
    throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(APasta)));

  TResultadoExportacaoCLW r;
  QList<Parte> partes;
  // Declared before the update unit, so it is destroyed after it when Exporta leaves.
  LimpezaPartes limpeza(partes);
  FbAttachment& att = prvDac.Attachment();
  FbUnidadeAtualizacao unidade(prvDac.UpdateTransaction());
  FbTransaction& tr = unidade.Transacao();
  // One moment serves the batch row and the returned batch.
  const QDateTime momento = QDateTime::currentDateTime();
  try {
    // The batch: numbered, then its files named after the number.
    QStringList nomes;
    // The callback gets the batch number to use and rebuilds the file names from it, clearing the
    // list first so each call starts over; its insert stores names and line counts.
    const int lote = prvDac.InsereComProximaChave(
        QStringLiteral("select max(NU_EXPORTACAO) from EXPORTACAO_CLW where ID_PROFISSIONAL = ?"), {O.IdProfissional},
        [&](int ANumero) {
          nomes.clear();
          for (int k = 0; k < 2; ++k) {
            // A ceiling division: no lines give no part and no name, exactly
            // MaximoLinhasArquivoCLW lines give one part, one more line gives two.
            const int qt = int((prontas[k].size() + MaximoLinhasArquivoCLW - 1) / MaximoLinhasArquivoCLW);
            for (int parte = 1; parte <= qt; ++parte)
              nomes << NomeArquivo(APrevia.NomeProfissional, O.Ano, O.MesInicial, O.MesFinal, ANumero,
                                   k == 0 ? TArquivoCLW::Rendimentos : TArquivoCLW::Pagamentos, parte, qt);
          }
          att.Executa(tr,
                      "insert into EXPORTACAO_CLW (ID_PROFISSIONAL, NU_EXPORTACAO, ANO, MES_INICIAL, MES_FINAL, "
                      "DT_EXPORTACAO, ARQUIVOS, LINHAS_RENDIMENTOS, LINHAS_PAGAMENTOS) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {O.IdProfissional, ANumero, O.Ano, O.MesInicial, O.MesFinal, momento, ListaArquivos(nomes),
                       int(prontas[0].size()), int(prontas[1].size())});
        });

    // The parts, under temporary names.
    int n = 0;
    // Parts are built in the order the names were made, income first, so n walks nomes in step.
    for (int k = 0; k < 2; ++k) {
      for (qsizetype i = 0; i < prontas[k].size(); i += MaximoLinhasArquivoCLW) {
        Parte parte;
        parte.Final = pasta.filePath(nomes[n++]);
        parte.Temporario = parte.Final + QStringLiteral(".parcial");
        // A name that would leave the folder is refused, as is one whose final file already
        // exists, so no file is overwritten.
        if (QFileInfo(parte.Final).absolutePath() != pasta.absolutePath())
          throw Erro(QStringLiteral("Nome de arquivo inválido."));
        if (QFileInfo::exists(parte.Final))
          throw Erro(QStringLiteral("O arquivo %1 já existe.").arg(QDir::toNativeSeparators(parte.Final)));
        partes << parte;
        QStringList linhas;
        for (qsizetype j = i; j < std::min<qsizetype>(i + MaximoLinhasArquivoCLW, prontas[k].size()); ++j)
          linhas << prontas[k][j]->Texto;
        // Written under the temporary name; the final name appears only after the marks are
        // written.
        GravaParte(parte.Temporario, linhas, O.Codificacao);
      }
    }

    // The marks: a posting belongs to one batch. The year's row is locked
    // first; a posting marked meanwhile by a batch the user did not agree to
    // replace, or deleted meanwhile, makes the whole export fail. The marks
    // of deleted postings go for good.
    bool existe = false;
    // The locked read makes a second exporter of the same professional and year wait; deleted
    // postings are already left out of marks, and their rows are removed next.
    MarcasAno marcas = MarcasDoAno(att, tr, O.IdProfissional, O.Ano, true, &existe);
    for (int n : ExcluidosDoAno(att, tr, O.IdProfissional, O.Ano))
      att.Executa(tr, "delete from EXPORTACAO_CLW_EXCLUIDA where ID_PROFISSIONAL = ? and ANO = ? and NU_TRANSACAO = ?",
                  {O.IdProfissional, O.Ano, n});
    // The postings of the year as this transaction sees them now.
    QSet<int> noLivro;
    {
      FbResultSet rs = att.Abre(tr, "select NU_TRANSACAO from TRANSACAO where ID_PROFISSIONAL = ? and ANO = ?",
                                {O.IdProfissional, O.Ano});
      while (rs.Next()) noLivro.insert(rs.Valor(0).toInt());
    }
    for (const auto& lista : prontas) {
      for (const TLinhaExportacaoCLW* l : lista) {
        // A posting deleted since the preview fails the whole export.
        if (!noLivro.contains(l->NuTransacao))
          throw ErroExportacaoConcorrente(QStringLiteral(
              "Um lançamento da prévia foi excluído por outro usuário. Nada foi gravado: atualize a prévia."));
        const auto m = marcas.constFind(l->NuTransacao);
        const int loteAtual = m == marcas.constEnd() ? 0 : m->Lote;
        // A new line must still be unmarked (0) and an earlier one must still belong to its
        // earlier batch; any other batch means another user exported or undid it meanwhile.
        if (loteAtual != l->LoteAnterior)
          throw ErroExportacaoConcorrente(
              QStringLiteral("O lançamento %1 foi exportado ou desfeito por outro usuário enquanto esta exportação "
                             "era preparada. Nada foi gravado: atualize a prévia.")
                  .arg(l->NuTransacao));
        // The posting now belongs to this batch, with the hash of the exact line written.
        marcas.insert(l->NuTransacao, Marca{lote, HashLinha(l->Texto)});
      }
    }
    GravaMarcasDoAno(att, tr, O.IdProfissional, O.Ano, existe, marcas);

    // Files are renamed after the marks are written and before the commit; if the commit throws,
    // the cleanup removes the final names.
    for (Parte& p : partes) {
      if (!QFile::rename(p.Temporario, p.Final))
        throw Erro(QStringLiteral("Não foi possível renomear o arquivo %1.").arg(QDir::toNativeSeparators(p.Temporario)));
      p.Renomeada = true;
    }
    unidade.Confirma();
    limpeza.Conclui();

    r.Lote.IdProfissional = O.IdProfissional;
    r.Lote.Numero = lote;
    r.Lote.Ano = O.Ano;
    r.Lote.MesInicial = O.MesInicial;
    r.Lote.MesFinal = O.MesFinal;
    r.Lote.Momento = momento;
    r.Lote.Arquivos = nomes;
    r.Lote.LinhasRendimentos = int(prontas[0].size());
    r.Lote.LinhasPagamentos = int(prontas[1].size());
    // Counts every line written, income and payments together.
    r.Lote.Lancamentos = int(prontas[0].size() + prontas[1].size());
    for (const Parte& p : partes) r.Arquivos << p.Final;
    return r;
  } catch (const FbError& e) {
    if (Conflito(e))
      throw ErroExportacaoConcorrente(
          QStringLiteral("Outro usuário exportou lançamentos destes meses ao mesmo tempo, e a exportação dele foi "
                         "gravada primeiro. Nada foi gravado nem marcado: atualize a prévia."));
    if (e.Contem(FbCodigo::ViolacaoChaveEstrangeira))
      throw ErroExportacaoConcorrente(
          QStringLiteral("Um lançamento da prévia foi excluído por outro usuário. Nada foi gravado: atualize a prévia."));
    throw;
  }
}

// Only batches not undone, newest first, each with the count of postings it still marks.
QList<TLoteCLW> TExportacaoCarneLeao::Lotes(int AIdProfissional, int AAno) {
  QList<TLoteCLW> out;
  FbAttachment& att = prvDac.Attachment();
  FbTransaction& tr = prvDac.DefaultTransaction();
  const QHash<int, int> marcados = MarcadosPorLote(MarcasDoAno(att, tr, AIdProfissional, AAno));
  FbResultSet rs = att.Abre(tr,
                            QLatin1String(kSelectLote) +
                                QStringLiteral("where L.ID_PROFISSIONAL = ? and L.ANO = ? and L.DT_DESFEITA is null "
                                               "order by L.NU_EXPORTACAO desc"),
                            {AIdProfissional, AAno});
  while (rs.Next()) {
    TLoteCLW l = LeLote(rs);
    l.Lancamentos = marcados.value(l.Numero);
    out << l;
  }
  return out;
}

// The update matches only a batch not yet undone, so undoing twice or a missing number raises the
// Erro.
void TExportacaoCarneLeao::DesfazLote(int AIdProfissional, int ANumero) {
  FbUnidadeAtualizacao unidade(prvDac.UpdateTransaction());
  FbAttachment& att = prvDac.Attachment();
  // The batch row stays (undone), so its number and file names are never
  // given again.
  const qint64 n = att.Executa(unidade.Transacao(),
                               "update EXPORTACAO_CLW set DT_DESFEITA = ? where ID_PROFISSIONAL = ? and "
                               "NU_EXPORTACAO = ? and DT_DESFEITA is null",
                               {QDateTime::currentDateTime(), AIdProfissional, ANumero});
  if (n != 1) throw Erro(QStringLiteral("O lote %1 não existe ou já foi desfeito.").arg(ANumero));
  // The year is read on the same transaction, after the update, to reach that year's marks row.
  int ano = 0;
  {
    FbResultSet rs = att.Abre(unidade.Transacao(),
                              "select ANO from EXPORTACAO_CLW where ID_PROFISSIONAL = ? and NU_EXPORTACAO = ?",
                              {AIdProfissional, ANumero});
    if (rs.Next()) ano = rs.Valor(0).toInt();
  }
  bool existe = false;
  // Locked like an export, so an export of the same year waits for this one to finish.
  MarcasAno marcas = MarcasDoAno(att, unidade.Transacao(), AIdProfissional, ano, true, &existe);
  // Drops each mark of this batch; marks of deleted postings are already gone, so they are also
  // left out of the row written back.
  for (auto it = marcas.begin(); it != marcas.end();) it = it->Lote == ANumero ? marcas.erase(it) : std::next(it);
  // With no row there is nothing to rewrite; the batch's files are not touched.
  if (existe) GravaMarcasDoAno(att, unidade.Transacao(), AIdProfissional, ano, true, marcas);
  unidade.Confirma();
}
