/*
 * Implements the grid model over an open TfxQuery, plus the display text of cell values. Rows
 * become visible in batches of prvLote as the view calls fetchMore. A cell is read from the query
 * unless setData has already written its row; then the cached copy in prvEditadas is used. setData
 * converts the typed value to the column's SQL type, checks it against the descriptor and runs a
 * keyed update at once in the update transaction. Every refusal goes through Recusa, which records
 * the text and emits ErroGravacao.
 */
#include "data/TabelaDataSet.h"

#include "data/TfxDAC.h"
#include "framework/Dinheiro.h"
#include "framework/ktFuncs.h"

#include <QDate>
#include <QDateTime>
#include <firebird/Interface.h>

// ---------------------------------------------------------------- descriptors

const TCampoDataSet* TDataSetDescritor::Campo(const QString& ANome) const {
  // Names match without regard to case after the searched name is trimmed, and the first matching
  // field wins.
  for (const TCampoDataSet& c : Campos)
    if (c.Nome.compare(ANome.trimmed(), Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

QStringList TDataSetDescritor::Chaves() const {
  QStringList out;
  for (const TCampoDataSet& c : Campos)
    if (c.Chave) out << c.Nome;
  return out;
}

// ---------------------------------------------------------------- display

QString TextoExibicao(const QVariant& AValor, const QString& AFormato) {
  if (!AValor.isValid() || AValor.isNull()) return QString();
  switch (AValor.typeId()) {
    case QMetaType::QDate:
      return DataParaTexto(AValor.toDate());
    case QMetaType::QDateTime:
      return DataParaTexto(AValor.toDateTime().date()) + u' ' + AValor.toDateTime().time().toString("HH:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float: {
      const double v = AValor.toDouble();
      // Only this exact amount pattern uses FormataValor. Any other double, such as 2.5, shows as
      // '2,5' with up to 15 significant digits.
      if (AFormato == QLatin1String("#,##0.00")) return FormataValor(v, 2);
      // No pattern: the plain number with the decimal comma.
      return QString::number(v, 'g', 15).replace(u'.', u',');
    }
    default:
      return AValor.toString();
  }
}

namespace {

// Firebird keeps NUMERIC and DECIMAL columns as scaled SMALLINT, INTEGER or BIGINT with a negative
// scale, so those count as reals; only scale 0 counts as an integer.
bool EhNumeroReal(unsigned ATipo, int AEscala) {
  return ATipo == SQL_DOUBLE || ATipo == SQL_FLOAT || ATipo == SQL_D_FLOAT ||
         ((ATipo == SQL_SHORT || ATipo == SQL_LONG || ATipo == SQL_INT64) && AEscala < 0);
}

bool EhInteiro(unsigned ATipo, int AEscala) {
  return (ATipo == SQL_SHORT || ATipo == SQL_LONG || ATipo == SQL_INT64) && AEscala == 0;
}

// A number typed for a column with decimals ("1.234,56", "2,5"), read by the
// program's one parser with up to eight decimals.
bool LeNumero(const QString& ATexto, double& AValor) {
  const std::optional<qint64> v = LeNumeroBrasileiro(ATexto, 8);
  if (!v) return false;
  // The parser's integer carries eight implied decimals, so dividing by 1e8 turns 250000000 (from
  // '2,5') into 2.5.
  AValor = static_cast<double>(*v) / 1e8;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- model

TTabelaDataSet::TTabelaDataSet(TfxDAC& ADac, std::unique_ptr<TfxQuery> AQuery, const TDataSetDescritor& ADescritor,
                               QObject* AParent)
    : QAbstractTableModel(AParent), prvDac(ADac), prvQuery(std::move(AQuery)), prvDescritor(ADescritor) {
  // prvCampos holds, for each query column, the descriptor field of that name or nullptr, so its
  // indices follow the query's column order.
  for (const FbColuna& c : prvQuery->Fields()) prvCampos << prvDescritor.Campo(c.Nome);
  prvVisiveis = prvQuery->Fetched();
}

TTabelaDataSet::~TTabelaDataSet() = default;

int TTabelaDataSet::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : prvVisiveis; }

int TTabelaDataSet::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : prvQuery->FieldCount();
}

bool TTabelaDataSet::canFetchMore(const QModelIndex& AParent) const {
  if (AParent.isValid()) return false;
  // Rows fetched beyond the ones shown also count as more to show.
  return prvQuery->CanFetchMore() || prvQuery->Fetched() > prvVisiveis;
}

void TTabelaDataSet::fetchMore(const QModelIndex& AParent) {
  if (AParent.isValid()) return;
  // With 256 rows visible, a batch of 256 and 300 rows fetched, this asks the query for 212 more,
  // so up to 512 rows become visible. When the fetch fails, the error is reported and the rows
  // fetched so far are still shown.
  if (prvQuery->Fetched() < prvVisiveis + prvLote) {
    try {
      prvQuery->FetchMore(prvVisiveis + prvLote - prvQuery->Fetched());
    } catch (const FbError& e) {
      Recusa(e.Mensagem());
    }
  }
  // When the query had nothing more, total stays at prvVisiveis and no rows are announced.
  const int total = std::min(prvQuery->Fetched(), prvVisiveis + prvLote);
  if (total <= prvVisiveis) return;
  beginInsertRows(QModelIndex(), prvVisiveis, total - 1);
  prvVisiveis = total;
  endInsertRows();
}

int TTabelaDataSet::Coluna(const QString& ANome) const { return prvQuery->FieldIndex(ANome.trimmed()); }

const TCampoDataSet* TTabelaDataSet::CampoColuna(int AColuna) const { return prvCampos.value(AColuna, nullptr); }

QChar TTabelaDataSet::AliasColuna(int AColuna) const {
  const TCampoDataSet* c = CampoColuna(AColuna);
  return c ? c->Alias : QChar();
}

QString TTabelaDataSet::OrigemCampo(int AColuna) const {
  if (AColuna < 0 || AColuna >= prvQuery->FieldCount()) return QString();
  return prvQuery->Fields()[AColuna].Campo.trimmed();
}

QString TTabelaDataSet::OrigemTabela(int AColuna) const {
  if (AColuna < 0 || AColuna >= prvQuery->FieldCount()) return QString();
  return prvQuery->Fields()[AColuna].Relacao.trimmed();
}

QString TTabelaDataSet::ColunaQualificada(int AColuna) const {
  // A column with no underlying field (an expression) falls back to its select name. Alias A with
  // field VALOR gives 'A.VALOR'; with no alias the result is just 'VALOR'.
  const QString campo = OrigemCampo(AColuna).isEmpty() && AColuna >= 0 && AColuna < prvQuery->FieldCount()
                            ? prvQuery->Fields()[AColuna].Nome
                            : OrigemCampo(AColuna);
  const QChar alias = AliasColuna(AColuna);
  return alias.isNull() ? campo : QString(alias) + u'.' + campo;
}

bool TTabelaDataSet::Editavel(int AColuna) const {
  // A column is editable only when the descriptor names an update table, the query reports the
  // column writable and the descriptor does not mark it NaoGravado. A column the descriptor does
  // not name passes that last test.
  if (prvDescritor.TabelaUpdate.isEmpty() || !prvQuery->Gravavel(AColuna)) return false;
  const TCampoDataSet* c = CampoColuna(AColuna);
  return !(c && c->NaoGravado);
}

QVector<QVariant> TTabelaDataSet::Linha(int ALinha) const {
  // A row already edited is served whole from prvEditadas. Later reads and key lookups then see
  // the values written, not the ones fetched.
  const auto it = prvEditadas.constFind(ALinha);
  if (it != prvEditadas.cend()) return *it;
  QVector<QVariant> l;
  l.reserve(prvQuery->FieldCount());
  for (int i = 0; i < prvQuery->FieldCount(); ++i) l << prvQuery->ValueAt(ALinha, i);
  return l;
}

QVariant TTabelaDataSet::Valor(int ALinha, int AColuna) const {
  const auto it = prvEditadas.constFind(ALinha);
  if (it != prvEditadas.cend()) return it->value(AColuna);
  return prvQuery->ValueAt(ALinha, AColuna);
}

QVariant TTabelaDataSet::data(const QModelIndex& AIndex, int ARole) const {
  // Rows fetched but not yet made visible by fetchMore are not served.
  if (!AIndex.isValid() || AIndex.row() >= prvVisiveis || AIndex.column() >= columnCount()) return QVariant();
  const QVariant v = Valor(AIndex.row(), AIndex.column());
  switch (ARole) {
    case Qt::DisplayRole: {
      const auto exibicao = prvExibicao.constFind(AIndex.column());
      // A formatter set by DefineFormatoExibicao takes precedence over the descriptor's format.
      if (exibicao != prvExibicao.cend()) return (*exibicao)(v);
      const TCampoDataSet* c = CampoColuna(AIndex.column());
      return TextoExibicao(v, c ? c->Formato : QString());
    }
    case Qt::EditRole:
      return v;
    case Qt::TextAlignmentRole: {
      const FbColuna& f = prvQuery->Fields()[AIndex.column()];
      // Numeric SQL types, scaled or not, are right-aligned; other types keep the view's default
      // alignment.
      if (EhNumeroReal(f.Tipo, f.Escala) || EhInteiro(f.Tipo, f.Escala))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return QVariant();
    }
    default:
      return QVariant();
  }
}

QVariant TTabelaDataSet::headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const {
  if (ARole != Qt::DisplayRole) return QVariant();
  if (AOrientacao == Qt::Vertical) return ASecao + 1;
  if (ASecao < 0 || ASecao >= columnCount()) return QVariant();
  const TCampoDataSet* c = CampoColuna(ASecao);
  return c && !c->Rotulo.isEmpty() ? c->Rotulo : prvQuery->Fields()[ASecao].Nome;
}

Qt::ItemFlags TTabelaDataSet::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (Editavel(AIndex.column())) f |= Qt::ItemIsEditable;
  return f;
}

// Returns false, so setData can return its result directly.
bool TTabelaDataSet::Recusa(const QString& AMensagem) {
  prvUltimoErro = AMensagem;
  emit ErroGravacao(AMensagem);
  return false;
}

QVariant TTabelaDataSet::Converte(int AColuna, const QVariant& AValor, bool* AOk) const {
  *AOk = true;
  if (!AValor.isValid() || AValor.isNull()) return QVariant();
  const FbColuna& f = prvQuery->Fields()[AColuna];
  const bool texto = AValor.typeId() == QMetaType::QString;
  // Blank text typed into a non-text column means null, and the conversion still counts as ok.
  if (texto && AValor.toString().trimmed().isEmpty() && f.Tipo != SQL_TEXT && f.Tipo != SQL_VARYING)
    return QVariant();
  if (f.Tipo == SQL_TYPE_DATE) {
    // Text is read by TextoParaData. An invalid date marks the value as not ok.
    const QDate d = texto ? TextoParaData(AValor.toString()) : AValor.toDate();
    *AOk = d.isValid();
    return d;
  }
  if (EhNumeroReal(f.Tipo, f.Escala)) {
    double v = 0;
    if (texto) *AOk = LeNumero(AValor.toString(), v);
    else v = AValor.toDouble(AOk);
    return v;
  }
  if (EhInteiro(f.Tipo, f.Escala)) {
    // Integer columns reject text with decimals, such as '12,5', because toLongLong fails.
    const qlonglong v = texto ? AValor.toString().trimmed().toLongLong(AOk) : AValor.toLongLong(AOk);
    return v;
  }
  return AValor;
}

bool TTabelaDataSet::setData(const QModelIndex& AIndex, const QVariant& AValor, int ARole) {
  if (ARole != Qt::EditRole || !AIndex.isValid() || AIndex.row() >= prvVisiveis) return false;
  const int col = AIndex.column();
  const QString nome = headerData(col, Qt::Horizontal).toString();
  if (!Editavel(col)) return Recusa(QStringLiteral("O campo '%1' não pode ser alterado.").arg(nome));
  bool ok = false;
  const QVariant convertido = Converte(col, AValor, &ok);
  // Money is written, and then shown, rounded to the cent.
  const QVariant valor = ok ? ValorGravacao(prvQuery->Fields()[col], convertido) : convertido;
  if (!ok) return Recusa(QStringLiteral("'%1' não é um valor válido para o campo '%2'.").arg(AValor.toString(), nome));
  const TCampoDataSet* campo = CampoColuna(col);
  // Empty means null or text of only whitespace. It is refused only for fields the descriptor
  // marks Obrigatorio.
  const bool vazio = !valor.isValid() || valor.isNull() ||
                     (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty());
  if (campo && campo->Obrigatorio && vazio)
    return Recusa(QStringLiteral("O campo '%1' deve ter um valor.").arg(nome));

  QVector<QVariant> linha = Linha(AIndex.row());
  // An unchanged value is accepted without a write. The null check makes a move between null and a
  // non-null value count as a change even where == holds.
  if (linha.value(col) == valor && linha.value(col).isNull() == valor.isNull()) return true;

  // The row is found by the key values it has now (edits included).
  QStringList condicao;
  // The new value is bound first, then one key value per key column in descriptor order, matching
  // 'set X = ? where K1 = ? and K2 = ?'.
  QVariantList params{valor};
  for (const QString& chave : prvDescritor.Chaves()) {
    const int i = Coluna(chave);
    if (i < 0) return Recusa(QStringLiteral("A coluna chave %1 não está na consulta.").arg(chave));
    condicao << OrigemCampo(i) + QStringLiteral(" = ?");
    params << linha.value(i);
  }
  if (condicao.isEmpty()) return Recusa(QStringLiteral("O conjunto de dados não pode ser alterado."));
  const QString sql = QStringLiteral("update %1 set %2 = ? where %3")
                          .arg(prvQuery->UpdateTable(), OrigemCampo(col), condicao.join(QStringLiteral(" and ")));
  try {
    // Zero rows affected means no row has those key values any more, and this is reported as a
    // change made by another user.
    if (prvDac.Executa(sql, FbTipoTransacao::Atualizacao, params) == 0)
      return Recusa(QStringLiteral("O registro foi excluído ou alterado por outro usuário."));
  } catch (const FbError& e) {
    return Recusa(e.Mensagem());
  }
  linha[col] = valor;
  // Caching the written row keeps the grid and later key lookups in step with the database without
  // a refetch.
  prvEditadas.insert(AIndex.row(), linha);
  emit dataChanged(AIndex, AIndex, {Qt::DisplayRole, Qt::EditRole});
  return true;
}
