// Callers choose a transaction by its kind; every operation that takes the
// choice works in exactly that transaction of the module.
#include "BaseDadosTeste.h"

namespace {

using EscolhaTransacaoTest = BaseDadosTeste;

TEST_F(EscolhaTransacaoTest, EachChoiceSelectsItsTransaction) {
  const struct {
    FbTipoTransacao tipo;
    bool atualizacao;
  } casos[] = {{FbTipoTransacao::Leitura, false}, {FbTipoTransacao::Atualizacao, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.atualizacao ? "atualizacao" : "leitura");
    FbTransaction& esperada = c.atualizacao ? dac_->UpdateTransaction() : dac_->DefaultTransaction();
    FbTransaction& outra = c.atualizacao ? dac_->DefaultTransaction() : dac_->UpdateTransaction();
    EXPECT_EQ(&esperada, &dac_->Transacao(c.tipo));
    EXPECT_EQ(c.tipo, dac_->Transacao(c.tipo).Tipo());
    auto ds = dac_->GetSelectDataSet("select 1 from rdb$database", c.tipo);
    EXPECT_EQ(&esperada, &ds->Transaction());
    ds.reset();
    auto q = dac_->InstanciaQuery(c.tipo, true);
    EXPECT_EQ(&esperada, &q->Transaction());
    q.reset();
    // A statement run with the choice starts that transaction and no other.
    esperada.Commit();
    outra.Commit();
    dac_->ComandoSelect("select 1 from rdb$database", c.tipo);
    EXPECT_TRUE(esperada.Active());
    EXPECT_FALSE(outra.Active());
    esperada.Commit();
  }
}

}  // namespace
