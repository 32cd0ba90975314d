/*
 * Reads, deletes and writes single rows for record-edit windows through the TfxDAC. AbreRegistro
 * narrows a window's select by its key columns. ExcluiRegistro and GravaEmUnidade wrap their work
 * in one FbUnidadeAtualizacao on the update transaction, which commits only when its last step is
 * reached. Key numbering builds a checked max() select and leaves the increment to the DAC.
 */
#include "data/RegistroTabela.h"

#include "data/SqlNomes.h"
#include "data/TfxDAC.h"

namespace {

QString SelectMax(const QString& ATabela, const QString& ACampo) {
  ExigeIdentificador(ATabela);
  ExigeIdentificador(ACampo);
  return QStringLiteral(" select max(%1) from %2 ").arg(ACampo, ATabela);
}

}  // namespace

std::unique_ptr<TfxQuery> AbreRegistro(TfxDAC& ADac, const TRegistroTabela& ARegistro, const QStringList& AChaves,
                                       FbTipoTransacao ATrans) {
  // Each key adds ' and COL = ?', so Consulta must already carry a where clause. A key with no
  // value binds null, and '= null' matches no row.
  QString sql = ARegistro.Consulta;
  QVariantList params;
  for (int i = 0; i < ARegistro.ColunasChave.size(); ++i) {
    sql += QStringLiteral(" and %1 = ?").arg(ARegistro.ColunasChave[i]);
    params << (i < AChaves.size() ? QVariant(AChaves[i]) : QVariant());
  }
  return ADac.GetUpdateDataSet(sql, ARegistro.Tabela, ATrans, params);
}

void ExcluiRegistro(TfxDAC& ADac, const TRegistroTabela& ARegistro, const QStringList& AChaves) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  auto q = AbreRegistro(ADac, ARegistro, AChaves);
  if (!q->IsEmpty()) q->Delete();
  q.reset();  // its cursor closes before the commit
  unidade.Confirma();
}

void GravaEmUnidade(TfxDAC& ADac, const std::function<void()>& AGrava) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  AGrava();
  unidade.Confirma();
}

int ProximaChaveTabela(TfxDAC& ADac, const QString& ATabela, const QString& ACampo) {
  return ADac.ProximaChave(SelectMax(ATabela, ACampo), FbTipoTransacao::Atualizacao);
}

int GravaComProximaChave(TfxDAC& ADac, const QString& ATabela, const QString& ACampo,
                         const std::function<void(int)>& AGrava) {
  return ADac.InsereComProximaChave(SelectMax(ATabela, ACampo), {}, AGrava);
}
