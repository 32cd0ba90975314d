#include "data/TfxQuery.h"

#include "data/SqlNomes.h"
#include "framework/Dinheiro.h"

#include <firebird/Interface.h>
#include <cmath>

bool ColunaMonetaria(const FbColuna& AColuna) {
  if (AColuna.Tipo != SQL_DOUBLE && AColuna.Tipo != SQL_FLOAT && AColuna.Tipo != SQL_D_FLOAT) return false;
  const QString nome = (AColuna.Campo.isEmpty() ? AColuna.Nome : AColuna.Campo).trimmed().toUpper();
  return nome.startsWith(QLatin1String("VR_")) || nome == QLatin1String("VALOR") || nome == QLatin1String("SALDO") ||
         nome == QLatin1String("INSS_ACUMULADO");
}

QVariant ValorGravacao(const FbColuna& AColuna, const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull() || !ColunaMonetaria(AColuna)) return AValor;
  bool ok = false;
  const double v = AValor.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return AValor;
  return Dinheiro::DeReais(v).Reais();
}

TfxQuery::TfxQuery(FbAttachment& AAttachment, FbTransaction& ATrans) : att_(AAttachment), trans_(ATrans) {}

TfxQuery::~TfxQuery() { Close(); }

void TfxQuery::Open() {
  Close();
  cursor_.emplace(att_.Abre(trans_, SQL, Params));
  colunas_ = cursor_->Colunas();
  estado_ = Estado::Navegando;
  FetchMore(1);
  atual_ = linhas_.isEmpty() ? -1 : 0;
}

void TfxQuery::Close() {
  cursor_.reset();
  linhas_.clear();
  edicao_.clear();
  atual_ = -1;
  estado_ = Estado::Inativo;
}


int TfxQuery::FetchMore(int AQuantidade) {
  int lidas = 0;
  while (cursor_ && lidas < AQuantidade) {
    if (!cursor_->Next()) {
      cursor_.reset();
      break;
    }
    linhas_ << cursor_->Linha();
    ++lidas;
  }
  return lidas;
}

void TfxQuery::FetchAll() {
  while (cursor_) FetchMore(1024);
}

int TfxQuery::RecordCount() {
  FetchAll();
  return linhas_.size();
}

bool TfxQuery::Eof() const { return atual_ < 0 || atual_ >= linhas_.size(); }

bool TfxQuery::IsEmpty() const { return linhas_.isEmpty(); }

void TfxQuery::First() { atual_ = linhas_.isEmpty() ? -1 : 0; }

void TfxQuery::Next() {
  if (atual_ < 0) return;
  if (atual_ + 1 >= linhas_.size()) FetchMore(64);
  // Past the last row the dataset is at its end.
  atual_ = std::min<int>(atual_ + 1, linhas_.size());
}

void TfxQuery::Last() {
  FetchAll();
  atual_ = linhas_.size() - 1;
}

bool TfxQuery::MoveTo(int ALinha) {
  while (ALinha >= linhas_.size() && cursor_) FetchMore(256);
  if (ALinha < 0 || ALinha >= linhas_.size()) return false;
  atual_ = ALinha;
  return true;
}

int TfxQuery::FieldIndex(const QString& ANome) const {
  for (int i = 0; i < colunas_.size(); ++i)
    if (colunas_[i].Nome.compare(ANome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TfxQuery::Value(int ACampo) const {
  if (estado_ == Estado::Editando || estado_ == Estado::Inserindo) return edicao_.value(ACampo);
  if (Eof()) return QVariant();
  return linhas_[atual_].value(ACampo);
}

QVariant TfxQuery::FieldByName(const QString& ANome) const {
  const int i = FieldIndex(ANome);
  if (i < 0) throw FbError(QStringLiteral("Campo não encontrado: %1").arg(ANome));
  return Value(i);
}

QVariant TfxQuery::ValueAt(int ALinha, int ACampo) const {
  if (ALinha < 0 || ALinha >= linhas_.size()) return QVariant();
  return linhas_[ALinha].value(ACampo);
}

// ---------------------------------------------------------------- editing

void TfxQuery::SetUpdateTable(const QString& ATabela, const QStringList& AChaves) {
  ExigeIdentificador(ATabela);
  for (const QString& k : AChaves) ExigeIdentificador(k);
  tabela_ = ATabela.trimmed().toUpper();
  chaves_.clear();
  for (const QString& k : AChaves) chaves_ << k.trimmed().toUpper();
}

bool TfxQuery::Gravavel(int ACampo) const {
  if (ACampo < 0 || ACampo >= colunas_.size()) return false;
  const FbColuna& c = colunas_[ACampo];
  return !tabela_.isEmpty() && c.Relacao.compare(tabela_, Qt::CaseInsensitive) == 0 && !c.Campo.isEmpty();
}

void TfxQuery::ExigeAtivo() const {
  if (estado_ == Estado::Inativo) throw FbError(QStringLiteral("O conjunto de dados não está aberto."));
}

void TfxQuery::ExigeTabela() const {
  if (tabela_.isEmpty() || chaves_.isEmpty())
    throw FbError(QStringLiteral("O conjunto de dados não pode ser alterado."));
}

void TfxQuery::Insert() {
  ExigeAtivo();
  ExigeTabela();
  edicao_ = QVector<QVariant>(colunas_.size());
  estado_ = Estado::Inserindo;
}

void TfxQuery::Edit() {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) throw FbError(QStringLiteral("Não há registro para alterar."));
  edicao_ = linhas_[atual_];
  estado_ = Estado::Editando;
}

void TfxQuery::SetFieldValue(const QString& ANome, const QVariant& AValor) {
  const int i = FieldIndex(ANome);
  if (i < 0) throw FbError(QStringLiteral("Campo não encontrado: %1").arg(ANome));
  SetValue(i, AValor);
}

void TfxQuery::SetValue(int ACampo, const QVariant& AValor) {
  if (estado_ != Estado::Editando && estado_ != Estado::Inserindo)
    throw FbError(QStringLiteral("O conjunto de dados não está em edição."));
  if (ACampo < 0 || ACampo >= edicao_.size()) return;
  edicao_[ACampo] = AValor;
}

int TfxQuery::IndiceChave(const QString& AChave) const {
  for (int i = 0; i < colunas_.size(); ++i)
    if (Gravavel(i) && colunas_[i].Campo.compare(AChave, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariantList TfxQuery::ValoresChave(const QVector<QVariant>& ALinha) const {
  QVariantList out;
  for (const QString& k : chaves_) {
    const int i = IndiceChave(k);
    if (i < 0) throw FbError(QStringLiteral("A coluna chave %1 não está na consulta.").arg(k));
    out << ALinha.value(i);
  }
  return out;
}

QString TfxQuery::CondicaoChave() const {
  QStringList partes;
  for (const QString& k : chaves_) partes << k + QStringLiteral(" = ?");
  return partes.join(QStringLiteral(" and "));
}

void TfxQuery::Post() {
  if (estado_ == Estado::Inserindo) {
    QStringList cols, marcas;
    QVariantList valores;
    for (int i = 0; i < colunas_.size(); ++i) {
      if (!Gravavel(i)) continue;
      cols << colunas_[i].Campo;
      marcas << QStringLiteral("?");
      edicao_[i] = ValorGravacao(colunas_[i], edicao_[i]);
      valores << edicao_[i];
    }
    att_.Executa(trans_,
                 QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela_, cols.join(u','), marcas.join(u',')),
                 valores);
    const int pos = atual_ < 0 ? static_cast<int>(linhas_.size()) : atual_ + 1;
    linhas_.insert(std::min<int>(pos, linhas_.size()), edicao_);
    atual_ = std::min<int>(pos, linhas_.size() - 1);
  } else if (estado_ == Estado::Editando) {
    AtualizaLinha(atual_, edicao_);
  } else {
    return;
  }
  edicao_.clear();
  estado_ = Estado::Navegando;
}

void TfxQuery::AtualizaLinha(int ALinha, const QVector<QVariant>& AValores) {
  ExigeTabela();
  if (ALinha < 0 || ALinha >= linhas_.size()) return;
  QStringList sets;
  QVariantList valores;
  QVector<QVariant> gravada = AValores;
  for (int i = 0; i < colunas_.size(); ++i) {
    if (!Gravavel(i)) continue;
    sets << colunas_[i].Campo + QStringLiteral(" = ?");
    if (i < gravada.size()) gravada[i] = ValorGravacao(colunas_[i], gravada[i]);
    valores << gravada.value(i);
  }
  valores << ValoresChave(linhas_[ALinha]);
  const qint64 n = att_.Executa(
      trans_, QStringLiteral("update %1 set %2 where %3").arg(tabela_, sets.join(u','), CondicaoChave()), valores);
  if (n == 0) throw FbError(QStringLiteral("O registro foi excluído ou alterado por outro usuário."));
  linhas_[ALinha] = gravada;
}

bool TfxQuery::GravaAlteracoes(const QVector<QVariant>& AOriginal, const QHash<int, QVariant>& AAlteracoes) {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) return false;
  QStringList sets;
  QVariantList valores;
  QVector<QVariant> gravada = linhas_[atual_];
  for (auto it = AAlteracoes.cbegin(); it != AAlteracoes.cend(); ++it) {
    if (!Gravavel(it.key())) continue;
    const QVariant v = ValorGravacao(colunas_[it.key()], it.value());
    sets << colunas_[it.key()].Campo + QStringLiteral(" = ?");
    valores << v;
    gravada[it.key()] = v;
  }
  // The key as read, then every other stored column as read.
  QStringList condicao{CondicaoChave()};
  valores << ValoresChave(AOriginal);
  for (int i = 0; i < colunas_.size(); ++i) {
    const FbColuna& c = colunas_[i];
    if (!Gravavel(i) || chaves_.contains(c.Campo.trimmed().toUpper())) continue;
    if (c.Tipo == SQL_BLOB || c.Tipo == SQL_TIMESTAMP || c.Tipo == SQL_ARRAY) continue;
    condicao << c.Campo + QStringLiteral(" is not distinct from ?");
    valores << AOriginal.value(i);
  }
  if (sets.isEmpty()) {
    // Nothing to write: the row only has to be as it was.
    sets << chaves_.first() + QStringLiteral(" = ") + chaves_.first();
  }
  const qint64 n = att_.Executa(
      trans_,
      QStringLiteral("update %1 set %2 where %3").arg(tabela_, sets.join(u','), condicao.join(QStringLiteral(" and "))),
      valores);
  if (n == 0) return false;
  linhas_[atual_] = gravada;
  return true;
}

void TfxQuery::Cancel() {
  if (estado_ == Estado::Editando || estado_ == Estado::Inserindo) estado_ = Estado::Navegando;
  edicao_.clear();
}

void TfxQuery::Delete() {
  ExigeAtivo();
  ExigeTabela();
  if (Eof()) return;
  att_.Executa(trans_, QStringLiteral("delete from %1 where %2").arg(tabela_, CondicaoChave()),
               ValoresChave(linhas_[atual_]));
  linhas_.removeAt(atual_);
  if (atual_ >= linhas_.size()) atual_ = linhas_.size() - 1;
}
