// Callers name transactions by text; the module resolves the name once, at
// its public operations.
#include "BaseDadosTeste.h"

namespace {

using NomeTransacaoTest = BaseDadosTeste;

TEST_F(NomeTransacaoTest, NamesSelectTheirTransaction) {
  const struct {
    const char* nome;
    bool atualizacao;    // the operations of statements and transactions
    bool dataSetLeitura; // datasets read the other way round: "default" is the read one
  } casos[] = {
      {"Update", true, false}, {"update", true, false}, {"UPDATE", true, false}, {"Default", false, true},
      {"default", false, true}, {"", false, false},     {"Leitura", false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString nome = QString::fromLatin1(c.nome);
    EXPECT_EQ(c.atualizacao ? &dac_->UpdateTransaction() : &dac_->DefaultTransaction(), &dac_->Transacao(nome));
    EXPECT_EQ(c.atualizacao ? FbTipoTransacao::Atualizacao : FbTipoTransacao::Leitura,
              TfxDAC::TipoTransacao(nome));
    auto ds = dac_->GetSelectDataSet("select 1 from rdb$database", nome);
    EXPECT_EQ(c.dataSetLeitura ? &dac_->DefaultTransaction() : &dac_->UpdateTransaction(), &ds->Transaction());
    ds.reset();
    // Commit and roll back by name end exactly the transaction named.
    dac_->StartDefaultTransaction();
    dac_->StartUpdateTransaction();
    if (c.atualizacao)
      dac_->RollbackTrans(nome);
    else
      dac_->CommitTrans(nome);
    EXPECT_EQ(!c.atualizacao, dac_->UpdateTransaction().Active());
    EXPECT_EQ(c.atualizacao, dac_->DefaultTransaction().Active());
    dac_->CommitDefaultTransaction();
    dac_->RollbackUpdateTransaction();
    EXPECT_FALSE(dac_->UpdateTransaction().Active());
    EXPECT_FALSE(dac_->DefaultTransaction().Active());
  }
}

}  // namespace
