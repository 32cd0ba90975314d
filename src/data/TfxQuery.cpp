/*
 * Implements the buffered dataset: Open runs SQL through the attachment into a cursor and reads
 * one row, and navigation pulls more rows into prvLinhas on demand, dropping the cursor once it
 * runs dry, which is what CanFetchMore reports. Insert and Edit stage values in prvEdicao until
 * Post or Cancel. Post, AtualizaLinha, GravaAlteracoes and Delete build statements from the table
 * and keys given to SetUpdateTable, binding every value as a parameter. Money columns pass through
 * ValorGravacao first, so the buffer keeps what was written.
 */
#include "data/TfxQuery.h"

#include "data/SqlNomes.h"
#include "framework/Dinheiro.h"

#include <firebird/Interface.h>
#include <cmath>

// Only floating-point columns qualify, and the base column name (Campo) wins over the result name,
// so a DOUBLE column TAXA aliased as VR_X is not money, while an alias of VALOR is.
bool ColunaMonetaria(const FbColuna& AColuna) {
  if (AColuna.Tipo != SQL_DOUBLE && AColuna.Tipo != SQL_FLOAT && AColuna.Tipo != SQL_D_FLOAT) return false;
  const QString nome = (AColuna.Campo.isEmpty() ? AColuna.Nome : AColuna.Campo).trimmed().toUpper();
  return nome.startsWith(QLatin1String("VR_")) || nome == QLatin1String("VALOR") || nome == QLatin1String("SALDO") ||
         nome == QLatin1String("INSS_ACUMULADO");
}

// Nulls, invalid values, non-numeric text, NaN, infinities and non-money columns come back
// unchanged; only a finite number bound for a money column is passed through Dinheiro.
QVariant ValorGravacao(const FbColuna& AColuna, const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull() || !ColunaMonetaria(AColuna)) return AValor;
  bool ok = false;
  const double v = AValor.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return AValor;
  return Dinheiro::DeReais(v).Reais();
}

TfxQuery::TfxQuery(FbAttachment& AAttachment, FbTransaction& ATrans) : prvAtt(AAttachment), prvTrans(ATrans) {}

TfxQuery::~TfxQuery() { Close(); }

void TfxQuery::Open() {
  // Closing first means a reopen drops the old rows, any pending edit and the old cursor before
  // the new statement runs.
  Close();
  prvCursor.emplace(prvAtt.Abre(prvTrans, SQL, Params));
  prvColunas = prvCursor->Colunas();
  prvEstado = Estado::Navegando;
  // Only one row is read here; RecNo becomes 0, or -1 when the statement returned nothing.
  FetchMore(1);
  prvAtual = prvLinhas.isEmpty() ? -1 : 0;
}

void TfxQuery::Close() {
  prvCursor.reset();
  prvLinhas.clear();
  prvEdicao.clear();
  prvAtual = -1;
  prvEstado = Estado::Inativo;
}


// Returns the rows actually read, which is fewer than asked when the cursor ends and 0 once it is
// gone; the cursor is reset at its end so later calls stop at once.
int TfxQuery::FetchMore(int AQuantidade) {
  int lidas = 0;
  while (prvCursor && lidas < AQuantidade) {
    if (!prvCursor->Next()) {
      prvCursor.reset();
      break;
    }
    prvLinhas << prvCursor->Linha();
    ++lidas;
  }
  return lidas;
}

void TfxQuery::FetchAll() {
  while (prvCursor) FetchMore(1024);
}

int TfxQuery::RecordCount() {
  FetchAll();
  return prvLinhas.size();
}

// Covers both the empty dataset (-1) and a Next that stepped one past the last row (index equal to
// the row count).
bool TfxQuery::Eof() const { return prvAtual < 0 || prvAtual >= prvLinhas.size(); }

bool TfxQuery::IsEmpty() const { return prvLinhas.isEmpty(); }

void TfxQuery::First() { prvAtual = prvLinhas.isEmpty() ? -1 : 0; }

// Does nothing on an empty dataset; at the last buffered row it fetches up to 64 more, and if none
// arrive the index lands on the row count, which Eof reports.
void TfxQuery::Next() {
  if (prvAtual < 0) return;
  if (prvAtual + 1 >= prvLinhas.size()) FetchMore(64);
  // Past the last row the dataset is at its end.
  prvAtual = std::min<int>(prvAtual + 1, prvLinhas.size());
}

void TfxQuery::Last() {
  FetchAll();
  // On an empty result this leaves -1, the same as no current row.
  prvAtual = prvLinhas.size() - 1;
}

bool TfxQuery::MoveTo(int ALinha) {
  while (ALinha >= prvLinhas.size() && prvCursor) FetchMore(256);
  if (ALinha < 0 || ALinha >= prvLinhas.size()) return false;
  prvAtual = ALinha;
  return true;
}

int TfxQuery::FieldIndex(const QString& ANome) const {
  for (int i = 0; i < prvColunas.size(); ++i)
    if (prvColunas[i].Nome.compare(ANome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TfxQuery::Value(int ACampo) const {
  // While editing or inserting, reads return the staged values, so callers see their unposted
  // changes.
  if (prvEstado == Estado::Editando || prvEstado == Estado::Inserindo) return prvEdicao.value(ACampo);
  if (Eof()) return QVariant();
  return prvLinhas[prvAtual].value(ACampo);
}

QVariant TfxQuery::FieldByName(const QString& ANome) const {
  const int i = FieldIndex(ANome);
  if (i < 0) throw FbError(QStringLiteral("Campo não encontrado: %1").arg(ANome));
  return Value(i);
}

QVariant TfxQuery::ValueAt(int ALinha, int ACampo) const {
  if (ALinha < 0 || ALinha >= prvLinhas.size()) return QVariant();
  return prvLinhas[ALinha].value(ACampo);
}

// ---------------------------------------------------------------- editing

void TfxQuery::SetUpdateTable(const QString& ATabela, const QStringList& AChaves) {
  // Both names are checked before storing because they are later pasted into SQL text, not bound.
  ExigeIdentificador(ATabela);
  for (const QString& k : AChaves) ExigeIdentificador(k);
  prvTabela = ATabela.trimmed().toUpper();
  prvChaves.clear();
  for (const QString& k : AChaves) prvChaves << k.trimmed().toUpper();
}

bool TfxQuery::Gravavel(int ACampo) const {
  if (ACampo < 0 || ACampo >= prvColunas.size()) return false;
  const FbColuna& c = prvColunas[ACampo];
  // Expressions and columns from joined tables fail here: they either have no base column name or
  // belong to another relation.
  return !prvTabela.isEmpty() && c.Relacao.compare(prvTabela, Qt::CaseInsensitive) == 0 && !c.Campo.isEmpty();
}

void TfxQuery::ExigeAtivo() const {
  if (prvEstado == Estado::Inativo) throw FbError(QStringLiteral("O conjunto de dados não está aberto."));
}

void TfxQuery::ExigeTabela() const {
  if (prvTabela.isEmpty() || prvChaves.isEmpty())
    throw FbError(QStringLiteral("O conjunto de dados não pode ser alterado."));
}

void TfxQuery::Insert() {
  ExigeAtivo();
  ExigeTabela();
  // An insert starts with every column null.
  prvEdicao = QVector<QVariant>(prvColunas.size());
  prvEstado = Estado::Inserindo;
}

void TfxQuery::Edit() {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) throw FbError(QStringLiteral("Não há registro para alterar."));
  prvEdicao = prvLinhas[prvAtual];
  prvEstado = Estado::Editando;
}

void TfxQuery::SetFieldValue(const QString& ANome, const QVariant& AValor) {
  const int i = FieldIndex(ANome);
  if (i < 0) throw FbError(QStringLiteral("Campo não encontrado: %1").arg(ANome));
  SetValue(i, AValor);
}

void TfxQuery::SetValue(int ACampo, const QVariant& AValor) {
  if (prvEstado != Estado::Editando && prvEstado != Estado::Inserindo)
    throw FbError(QStringLiteral("O conjunto de dados não está em edição."));
  // An out-of-range index is ignored silently once the state check has passed.
  if (ACampo < 0 || ACampo >= prvEdicao.size()) return;
  prvEdicao[ACampo] = AValor;
}

int TfxQuery::IndiceChave(const QString& AChave) const {
  for (int i = 0; i < prvColunas.size(); ++i)
    if (Gravavel(i) && prvColunas[i].Campo.compare(AChave, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariantList TfxQuery::ValoresChave(const QVector<QVariant>& ALinha) const {
  QVariantList out;
  for (const QString& k : prvChaves) {
    const int i = IndiceChave(k);
    // A key that is not a writable column of the query makes every keyed write throw before any
    // SQL runs.
    if (i < 0) throw FbError(QStringLiteral("A coluna chave %1 não está na consulta.").arg(k));
    out << ALinha.value(i);
  }
  return out;
}

QString TfxQuery::CondicaoChave() const {
  QStringList partes;
  for (const QString& k : prvChaves) partes << k + QStringLiteral(" = ?");
  return partes.join(QStringLiteral(" and "));
}

void TfxQuery::Post() {
  if (prvEstado == Estado::Inserindo) {
    QStringList cols, marcas;
    QVariantList valores;
    for (int i = 0; i < prvColunas.size(); ++i) {
      if (!Gravavel(i)) continue;
      cols << prvColunas[i].Campo;
      marcas << QStringLiteral("?");
      // The converted value is kept in prvEdicao, so the buffered row matches the stored one.
      prvEdicao[i] = ValorGravacao(prvColunas[i], prvEdicao[i]);
      valores << prvEdicao[i];
    }
    prvAtt.Executa(prvTrans,
                 QStringLiteral("insert into %1 (%2) values (%3)").arg(prvTabela, cols.join(u','), marcas.join(u',')),
                 valores);
    // The new row goes right after the current one, or at the end without one; with prvAtual 2 it
    // is inserted at 3 and becomes current.
    const int pos = prvAtual < 0 ? static_cast<int>(prvLinhas.size()) : prvAtual + 1;
    prvLinhas.insert(std::min<int>(pos, prvLinhas.size()), prvEdicao);
    prvAtual = std::min<int>(pos, prvLinhas.size() - 1);
  } else if (prvEstado == Estado::Editando) {
    AtualizaLinha(prvAtual, prvEdicao);
  } else {
    return;
  }
  prvEdicao.clear();
  prvEstado = Estado::Navegando;
}

void TfxQuery::AtualizaLinha(int ALinha, const QVector<QVariant>& AValores) {
  ExigeTabela();
  if (ALinha < 0 || ALinha >= prvLinhas.size()) return;
  QStringList sets;
  QVariantList valores;
  QVector<QVariant> gravada = AValores;
  for (int i = 0; i < prvColunas.size(); ++i) {
    if (!Gravavel(i)) continue;
    sets << prvColunas[i].Campo + QStringLiteral(" = ?");
    if (i < gravada.size()) gravada[i] = ValorGravacao(prvColunas[i], gravada[i]);
    valores << gravada.value(i);
  }
  valores << ValoresChave(prvLinhas[ALinha]);
  const qint64 n = prvAtt.Executa(
      prvTrans, QStringLiteral("update %1 set %2 where %3").arg(prvTabela, sets.join(u','), CondicaoChave()), valores);
  // No row matched the key read earlier, so the buffer is left as it was.
  if (n == 0) throw FbError(QStringLiteral("O registro foi excluído ou alterado por outro usuário."));
  prvLinhas[ALinha] = gravada;
}

bool TfxQuery::GravaAlteracoes(const QVector<QVariant>& AOriginal, const QHash<int, QVariant>& AAlteracoes) {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) return false;
  QStringList sets;
  QVariantList valores;
  QVector<QVariant> gravada = prvLinhas[prvAtual];
  for (auto it = AAlteracoes.cbegin(); it != AAlteracoes.cend(); ++it) {
    if (!Gravavel(it.key())) continue;
    const QVariant v = ValorGravacao(prvColunas[it.key()], it.value());
    sets << prvColunas[it.key()].Campo + QStringLiteral(" = ?");
    valores << v;
    gravada[it.key()] = v;
  }
  // The key as read, then every other stored column as read.
  QStringList condicao{CondicaoChave()};
  // The key is bound from AOriginal, not from the buffered row, so a key edited in the buffer
  // still finds the row as it was read.
  valores << ValoresChave(AOriginal);
  for (int i = 0; i < prvColunas.size(); ++i) {
    const FbColuna& c = prvColunas[i];
    if (!Gravavel(i) || prvChaves.contains(c.Campo.trimmed().toUpper())) continue;
    // Blobs, timestamps and arrays are left out of the comparison.
    if (c.Tipo == SQL_BLOB || c.Tipo == SQL_TIMESTAMP || c.Tipo == SQL_ARRAY) continue;
    condicao << c.Campo + QStringLiteral(" is not distinct from ?");
    valores << AOriginal.value(i);
  }
  if (sets.isEmpty()) {
    // Nothing to write: the row only has to be as it was.
    sets << prvChaves.first() + QStringLiteral(" = ") + prvChaves.first();
  }
  const qint64 n = prvAtt.Executa(
      prvTrans,
      QStringLiteral("update %1 set %2 where %3").arg(prvTabela, sets.join(u','), condicao.join(QStringLiteral(" and "))),
      valores);
  // On a mismatch the buffered row is left untouched for the caller to reload.
  if (n == 0) return false;
  prvLinhas[prvAtual] = gravada;
  return true;
}

void TfxQuery::Cancel() {
  // Only the staged values are dropped; the buffered row was never changed, so it reads as before.
  if (prvEstado == Estado::Editando || prvEstado == Estado::Inserindo) prvEstado = Estado::Navegando;
  prvEdicao.clear();
}

void TfxQuery::Delete() {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) return;
  prvAtt.Executa(prvTrans, QStringLiteral("delete from %1 where %2").arg(prvTabela, CondicaoChave()),
               ValoresChave(prvLinhas[prvAtual]));
  // The buffer row goes only after the delete statement has run without throwing.
  prvLinhas.removeAt(prvAtual);
  // With three rows, deleting index 2 leaves the current row at 1; deleting the only row leaves
  // -1.
  if (prvAtual >= prvLinhas.size()) prvAtual = prvLinhas.size() - 1;
}
