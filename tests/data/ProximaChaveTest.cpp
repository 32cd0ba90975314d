// Rows numbered max+1 with the module's one retry rule, against a second
// connection that writes the same table.
#include "BaseDadosTeste.h"

#include <functional>
#include <optional>

namespace {

// Adds two tables over the base fixture. NUMERADO is keyed by ID, has a unique NOME and is seeded
// with row 1 'um'; ECO has no keys and records each attempted number. outro_ is a second TfxDAC on
// QUINTAREL.FDB in the fixture's directory and plays the concurrent writer.
class ProximaChaveTest : public BaseDadosTeste {
 protected:
  void SetUp() override {
    BaseDadosTeste::SetUp();
    // If the base setup failed fatally, no table is created.
    if (HasFatalFailure()) return;
    Ddl("create table NUMERADO (ID integer not null primary key, NOME varchar(20) not null unique)");
    Ddl("create table ECO (ID integer)");
    Executa("insert into NUMERADO (ID, NOME) values (1, 'um')");
    FbParametrosConexao p;
    p.Database = dir_.filePath("QUINTAREL.FDB");
    outro_ = std::make_unique<TfxDAC>(p);
  }

 public:
  // The other connection saves a row and commits.
  void OutroGrava(int AId, const QString& ANome) {
    FbUnidadeAtualizacao u(outro_->UpdateTransaction());
    outro_->Executa("insert into NUMERADO (ID, NOME) values (?, ?)", FbTipoTransacao::Atualizacao, {AId, ANome});
    // The commit makes the row visible to this test's next max(ID) read; the retry cases depend on
    // it.
    u.Confirma();
  }

  std::unique_ptr<TfxDAC> outro_;
};

TEST_F(ProximaChaveTest, ConcurrentWriterIsRetriedOtherErrorsReachTheCaller) {
  // In the first case max(ID) is 1, so the first attempt tries 2, collides with the other writer's
  // committed 2, and the retry takes 3; the second case ends at 4 the same way. A duplicate NOME
  // ('um') or a null NOME fails on the first attempt and is not retried.
  const struct {
    const char* caso;
    // Runs in the first attempt, before this connection inserts.
    std::function<void(ProximaChaveTest&)> antes;
    QString nome;
    std::optional<int> numero;  // nullopt: the error reaches the caller
    int tentativas;
  } casos[] = {
      {"a writer committed the number in between", [](ProximaChaveTest& t) { t.OutroGrava(2, "outro"); }, "meu", 3,
       2},
      {"two writers in between, one after the other",
       [](ProximaChaveTest& t) {
         t.OutroGrava(2, "outro");
         t.OutroGrava(3, "mais um");
       },
       "meu", 4, 2},
      {"another column's unique value", [](ProximaChaveTest&) {}, "um", std::nullopt, 1},
      {"not a unique violation", [](ProximaChaveTest&) {}, QString(), std::nullopt, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Executa("delete from NUMERADO where ID > 1");
    Executa("delete from ECO");
    int tentativas = 0;
    auto insere = [&](int ANumero) {
      // antes runs only in the first attempt, so a retry meets no new writer.
      if (tentativas++ == 0) c.antes(*this);
      // Written before the keyed row: a failed attempt must take it back.
      dac_->Executa("insert into ECO (ID) values (?)", FbTipoTransacao::Atualizacao, {ANumero});
      dac_->Executa("insert into NUMERADO (ID, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                    {ANumero, c.nome.isNull() ? QVariant() : QVariant(c.nome)});
    };
    // The whole insertion runs inside one update unit, which is confirmed only when a number was
    // obtained.
    FbUnidadeAtualizacao unidade(dac_->UpdateTransaction());
    if (c.numero) {
      // The value returned is the number the successful attempt inserted.
      EXPECT_EQ(*c.numero, dac_->InsereComProximaChave("select max(ID) from NUMERADO", {}, insere));
      unidade.Confirma();
      EXPECT_EQ(1, Conta("NUMERADO", "where ID = ? and NOME = 'meu'", {*c.numero}));
      EXPECT_EQ(1, Conta("ECO")) << "one row of the attempt that succeeded";
      EXPECT_EQ(1, Conta("ECO", "where ID = ?", {*c.numero}));
    } else {
      EXPECT_THROW(dac_->InsereComProximaChave("select max(ID) from NUMERADO", {}, insere), FbError);
    }
    // A primary-key collision gets exactly one retry; any other error gets none.
    EXPECT_EQ(c.tentativas, tentativas);
  }
}

TEST_F(ProximaChaveTest, NextKeyIsTheMaximumPlusOne) {
  EXPECT_EQ(2, dac_->ProximaChave("select max(ID) from NUMERADO", FbTipoTransacao::Leitura));
  // No row has ID above 5, so max is null and the next key is 1.
  EXPECT_EQ(1, dac_->ProximaChave("select max(ID) from NUMERADO where ID > ?", FbTipoTransacao::Leitura, {5}));
}

}  // namespace
