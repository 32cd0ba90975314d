/*
 * Exercises the Firebird client layer on a scratch database that each fixture test creates in a
 * temporary folder, holding one PESSOA table. Tests share the fixture's attachment and open their
 * own transactions and result sets on it. They cover bound parameters, nulls and error codes,
 * rollback when a transaction is destroyed, and script splitting. They also cover the
 * prepared-statement cache, update units, write conflicts between two connections and the retry
 * helper. Writes are committed before a separate read transaction reads them, and several tests
 * need cursors to keep working while their transaction, other statements or the connection change
 * under them.
 */
#include "data/FbClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

class FbClientTest : public ::testing::Test {
 protected:
  // The database path must be in params_ before Cria, which takes those parameters. The table is
  // created in its own update transaction and committed, so every test starts from an empty PESSOA
  // that any later transaction can see. Its columns give one of each kind the round-trip test
  // reads back: integer key, varchar, double, date, text blob and binary blob.
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("cliente.fdb");
    att_ = FbAttachment::Cria(params_);
    FbTransaction ddl(*att_, FbTipoTransacao::Atualizacao);
    att_->ExecutaImediato(ddl, "create table PESSOA (ID integer not null primary key, NOME varchar(60), "
                               "VALOR double precision, NASC date, OBS blob sub_type 1, DADOS blob)");
    ddl.Commit();
  }
  // Declared before att_, so by C++ member order it is destroyed after it: the attachment is gone
  // before the folder holding the database file is removed.
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<FbAttachment> att_;
};

TEST_F(FbClientTest, BoundValuesRoundTripWithAccents) {
  FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
  // The last name is bound, not spliced into the SQL, so its quotes and "drop table" are stored as
  // plain text and later found by equality.
  const QStringList nomes{"Jurídica", "São Luís", "ção", "D'Ávila'; drop table PESSOA; --"};
  for (int i = 0; i < nomes.size(); ++i) {
    // Executa returns the affected row count, 1 per insert. OBS repeats the name 1000 times, so
    // "ção" becomes a 3000-character text blob, and VALOR differs per row, e.g. 1236.56 for i = 2.
    // The QByteArray gets an explicit length of 3 so its leading zero byte is kept rather than
    // ending the data.
    EXPECT_EQ(1, att_->Executa(tr, "insert into PESSOA (ID, NOME, VALOR, NASC, OBS, DADOS) values (?, ?, ?, ?, ?, ?)",
                               {i + 1, nomes[i], 1234.56 + i, QDate(2024, 2, 29), nomes[i].repeated(1000),
                                QByteArray("\x00\x01\xFF", 3)}));
  }
  // Committed before the read transaction starts, so its selects see the four rows.
  tr.Commit();
  FbTransaction rd(*att_, FbTipoTransacao::Leitura);
  for (int i = 0; i < nomes.size(); ++i) {
    FbResultSet rs = att_->Abre(rd, "select NOME, VALOR, NASC, OBS, DADOS from PESSOA where NOME = ?", {nomes[i]});
    ASSERT_TRUE(rs.Next()) << nomes[i].toStdString();
    EXPECT_EQ(nomes[i], rs.Valor(0).toString());
    EXPECT_DOUBLE_EQ(1234.56 + i, rs.Valor(1).toDouble());
    EXPECT_EQ(QDate(2024, 2, 29), rs.Valor(2).toDate());
    EXPECT_EQ(nomes[i].repeated(1000), rs.Valor(3).toString());
    EXPECT_EQ(QByteArray("\x00\x01\xFF", 3), rs.Valor(4).toByteArray());
    EXPECT_FALSE(rs.Next());
  }
}

TEST_F(FbClientTest, NullsAndErrorsCarryTheStatusVector) {
  FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
  // NOME is bound to a null QVariant and VALOR is left out of the column list, so both read back
  // as null.
  att_->Executa(tr, "insert into PESSOA (ID, NOME) values (?, ?)", {1, QVariant()});
  FbResultSet rs = att_->Abre(tr, "select NOME, VALOR from PESSOA where ID = ?", {1});
  ASSERT_TRUE(rs.Next());
  EXPECT_TRUE(rs.Valor(0).isNull());
  EXPECT_TRUE(rs.Valor(1).isNull());
  try {
    // ID 1 already exists in this same transaction, so the insert fails with codes that include
    // the unique violation; the message is printed only when the check fails.
    att_->Executa(tr, "insert into PESSOA (ID) values (?)", {1});
    FAIL() << "duplicate key accepted";
  } catch (const FbError& e) {
    EXPECT_TRUE(e.Contem(FbCodigo::ViolacaoUnica)) << e.Mensagem().toStdString();
  }
  try {
    att_->Abre(tr, "select * from NAO_EXISTE");
    FAIL() << "unknown table accepted";
  } catch (const FbError& e) {
    EXPECT_TRUE(e.Contem(FbCodigo::ObjetoInexistente)) << e.Mensagem().toStdString();
  }
}

// The inner scope ends without Commit and the count afterwards is 0, so destroying an active
// transaction undoes its insert of ID 7.
TEST_F(FbClientTest, TransactionDestroyedWhileActiveRollsBack) {
  {
    FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
    att_->Executa(tr, "insert into PESSOA (ID) values (?)", {7});
  }
  FbTransaction rd(*att_, FbTipoTransacao::Leitura);
  FbResultSet rs = att_->Abre(rd, "select count(*) from PESSOA");
  ASSERT_TRUE(rs.Next());
  EXPECT_EQ(0, rs.Valor(0).toLongLong());
}

TEST(FbDivideScriptTest, RespectsQuotesCommentsAndTerminators) {
  const QString script =
      "create table A (X varchar(10)); -- a comment; with a semicolon\n"
      "insert into A values ('a;b'); /* block; comment */ insert into A values ('it''s');\n"
      "SET TERM ^ ;\n"
      "create procedure P as begin exit; end^\n"
      "SET TERM ; ^\n"
      "select 1 from rdb$database";
  // Statements split at the current terminator outside quotes and comments, so the semicolons in
  // both comments and in 'a;b' do not split, and the comments are dropped. SET TERM switches the
  // terminator to ^ and back and yields no statement itself, so the procedure keeps its inner
  // "exit;". The final select has no terminator and is still returned, for 5 in all. An open
  // string or block comment throws FbError.
  const QStringList s = FbDivideScript(script);
  ASSERT_EQ(5, s.size());
  EXPECT_EQ("create table A (X varchar(10))", s[0]);
  EXPECT_EQ("insert into A values ('a;b')", s[1]);
  EXPECT_EQ("insert into A values ('it''s')", s[2]);
  EXPECT_EQ("create procedure P as begin exit; end", s[3]);
  EXPECT_EQ("select 1 from rdb$database", s[4]);
  EXPECT_THROW(FbDivideScript("insert into A values ('open"), FbError);
  EXPECT_THROW(FbDivideScript("select 1 /* open"), FbError);
}

}  // namespace

namespace {

TEST_F(FbClientTest, CursorOutlivingItsConnectionIsClosedByTheDisconnect) {
  FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
  for (int i = 1; i <= 3; ++i) att_->Executa(tr, "insert into PESSOA (ID) values (?)", {i});
  tr.Commit();
  // Kept on the heap so it can be destroyed while rs, opened in it, is still in scope.
  auto leitura = std::make_unique<FbTransaction>(*att_, FbTipoTransacao::Leitura);
  FbResultSet rs = att_->Abre(*leitura, "select ID from PESSOA order by ID");
  ASSERT_TRUE(rs.Next());
  // A window whose dataset is freed after its data module: the connection
  // goes first, and the cursor must not reach the released attachment.
  leitura.reset();
  att_->Desconecta();
  // With the transaction gone and the attachment disconnected, Next reports no row instead of
  // fetching the two left, and Close is still accepted afterwards.
  EXPECT_FALSE(rs.Next());
  rs.Close();
}

}  // namespace

namespace {

// More rows than a list reads in one batch, so cursors stay open between
// fetches.
constexpr int kLinhasGrandes = 2000;

// Adds IDs 1 to 2000 in one committed transaction on top of the base fixture.
class FbCacheComandosTest : public FbClientTest {
 protected:
  void SetUp() override {
    FbClientTest::SetUp();
    FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
    for (int i = 1; i <= kLinhasGrandes; ++i) att_->Executa(tr, "insert into PESSOA (ID) values (?)", {i});
    tr.Commit();
  }
  // Reads up to AQuantas rows and checks that they continue the sequence.
  static void Le(FbResultSet& ARs, int& AUltimo, int AQuantas) {
    // Stops after AQuantas rows or at the end of the cursor. The caller keeps AUltimo, so after
    // reading 700 from 0 it holds 700 and the next call expects ID 701. A failed ASSERT here
    // returns only from this helper.
    for (int i = 0; i < AQuantas && ARs.Next(); ++i) {
      ASSERT_EQ(AUltimo + 1, ARs.Valor(0).toLongLong());
      ++AUltimo;
    }
  }
  // Every cursor of these tests uses this one text, so the prepared-statement count before and
  // after reopening it shows whether a statement was reused.
  const QString sql_ = QStringLiteral("select ID from PESSOA order by ID");
};

TEST_F(FbCacheComandosTest, TwoCursorsOnTheSameTextReadToTheEnd) {
  // Run once with both cursors in the read transaction, and once with the second cursor in the
  // update transaction that has just written.
  for (const bool mesmaTransacao : {true, false}) {
    SCOPED_TRACE(mesmaTransacao ? "same transaction" : "read and update transactions");
    FbTransaction leitura(*att_, FbTipoTransacao::Leitura);
    FbTransaction escrita(*att_, FbTipoTransacao::Atualizacao);
    FbTransaction& segunda = mesmaTransacao ? leitura : escrita;
    FbResultSet a = att_->Abre(leitura, sql_);
    int ultimoA = 0, ultimoB = 0;
    Le(a, ultimoA, 700);
    // A save and refresh of the same list while the first cursor is open.
    att_->Executa(escrita, "update PESSOA set NOME = ? where ID = ?", {QStringLiteral("novo"), 5});
    FbResultSet b = att_->Abre(segunda, sql_);
    // From 700, cursor a needs six rounds of 250 (the last reads 50) and b seven of 300 (the last
    // reads 200), so the loop runs seven times. If neither cursor advances in a round, the assert
    // ends the test instead of looping forever.
    while (ultimoA < kLinhasGrandes || ultimoB < kLinhasGrandes) {
      const int antesA = ultimoA, antesB = ultimoB;
      Le(b, ultimoB, 300);
      Le(a, ultimoA, 250);
      ASSERT_TRUE(ultimoA > antesA || ultimoB > antesB) << "a cursor stopped early";
    }
    EXPECT_EQ(kLinhasGrandes, ultimoA);
    EXPECT_EQ(kLinhasGrandes, ultimoB);
    EXPECT_FALSE(a.Next());
    EXPECT_FALSE(b.Next());
    // Both statements are idle again and are reused rather than prepared anew.
    const int preparados = att_->ComandosPreparados();
    // c and d are open together, so one idle statement would not serve both; the count still stays
    // the same.
    FbResultSet c = att_->Abre(leitura, sql_);
    FbResultSet d = att_->Abre(leitura, sql_);
    EXPECT_EQ(preparados, att_->ComandosPreparados());
  }
}

TEST_F(FbCacheComandosTest, CursorSurvivesEvictionAndMetadataChange) {
  // A limit of 2 against the 40 distinct texts opened below forces statements out of the cache
  // while rs keeps reading.
  att_->DefineLimiteCache(2);
  FbTransaction leitura(*att_, FbTipoTransacao::Leitura);
  FbResultSet rs = att_->Abre(leitura, sql_);
  int ultimo = 0;
  Le(rs, ultimo, 100);
  // Far more distinct statements than the cache holds, each run once.
  for (int i = 0; i < 40; ++i) {
    // Each text differs by its added number: i = 3 gives "count(*) + 3" and the value 2003. rs
    // moves 10 rows per round, from 100 to 500 by the end of the loop.
    FbResultSet outro = att_->Abre(leitura, QStringLiteral("select count(*) + %1 from PESSOA").arg(i));
    ASSERT_TRUE(outro.Next());
    EXPECT_EQ(kLinhasGrandes + i, outro.Valor(0).toLongLong());
    EXPECT_LE(att_->ComandosPreparados(), 2);
    Le(rs, ultimo, 10);
  }
  // A structure change drops the cache, but not the statement under the cursor.
  FbTransaction ddl(*att_, FbTipoTransacao::Atualizacao);
  // DDL in a separate transaction on the same attachment, committed while rs is still open in the
  // read transaction.
  att_->ExecutaImediato(ddl, "create table OUTRA (X integer)");
  ddl.Commit();
  // Asks for 2000 rows, but Le stops at the end of the cursor, leaving ultimo at 2000.
  Le(rs, ultimo, kLinhasGrandes);
  EXPECT_EQ(kLinhasGrandes, ultimo);
  EXPECT_FALSE(rs.Next());
  EXPECT_LE(att_->ComandosPreparados(), 2);
}

// One user command: what it wrote stays only when it confirms; any other way
// out of the scope rolls it back.
TEST_F(FbClientTest, UpdateUnitCommitsOnlyWhenConfirmed) {
  enum class Saida { Confirma, Retorno, Excecao, FalhaNoMeio };
  const struct {
    Saida saida;
    qint64 esperadas;
  } casos[] = {{Saida::Confirma, 2}, {Saida::Retorno, 0}, {Saida::Excecao, 0}, {Saida::FalhaNoMeio, 0}};
  // One transaction serves all four cases. The check after each case that it is no longer active
  // shows the unit ended it, so the next unit starts it again. IDs go 10/11, 20/21, 30/31 and
  // 40/41.
  FbTransaction escrita(*att_, FbTipoTransacao::Atualizacao, 1);
  int id = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.saida));
    id += 10;
    auto comando = [&] {
      // The unit lives inside the lambda, so a return or a throw destroys it without Confirma.
      FbUnidadeAtualizacao unidade(escrita);
      EXPECT_TRUE(escrita.Active());
      att_->Executa(escrita, "insert into PESSOA (ID) values (?)", {id});
      // A second insert of the same id fails on the key. The case expects that database error to
      // be caught as Erro, and its count of 0 shows the first insert was undone too.
      if (c.saida == Saida::FalhaNoMeio) att_->Executa(escrita, "insert into PESSOA (ID) values (?)", {id});
      att_->Executa(escrita, "insert into PESSOA (ID) values (?)", {id + 1});
      if (c.saida == Saida::Retorno) return;
      if (c.saida == Saida::Excecao) throw Erro(QStringLiteral("falhou"));
      unidade.Confirma();
      EXPECT_TRUE(unidade.Confirmada());
    };
    if (c.saida == Saida::Excecao || c.saida == Saida::FalhaNoMeio)
      EXPECT_THROW(comando(), Erro);
    else
      comando();
    EXPECT_FALSE(escrita.Active());
    FbTransaction rd(*att_, FbTipoTransacao::Leitura);
    FbResultSet rs = att_->Abre(rd, "select count(*) from PESSOA where ID in (?, ?)", {id, id + 1});
    ASSERT_TRUE(rs.Next());
    EXPECT_EQ(c.esperadas, rs.Valor(0).toLongLong());
  }
}

// What a second writer makes the engine say to the first: the conflicts a
// command answers by starting again, and errors that are not conflicts.
TEST_F(FbClientTest, ConflictsWithAnotherWriterAreRecognised) {
  using Passo = std::function<void(FbAttachment&, FbTransaction&)>;
  const struct {
    const char* caso;
    Passo outro;     // the other writer, left uncommitted while the first one runs
    Passo primeiro;  // the first writer, in a thread of its own
    bool commitOutro;
    bool conflito;
  } casos[] = {
      {"update of a row the other changed and committed",
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "update PESSOA set NOME = 'outro' where ID = 1"); },
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "update PESSOA set NOME = 'primeiro' where ID = 1"); },
       true, true},
      {"positioned delete of a row the other erased and committed",
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "delete from PESSOA where ID = 1"); },
       [](FbAttachment& a, FbTransaction& t) {
         // A positioned delete through a PSQL cursor, aimed at the row the other writer erased.
         a.Executa(t, "execute block as begin for select ID from PESSOA where ID = 1 as cursor C do "
                      "delete from PESSOA where current of C; end");
       },
       true, true},
      {"a wait for a row the other holds that runs out",
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "update PESSOA set NOME = 'outro' where ID = 1"); },
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "update PESSOA set NOME = 'primeiro' where ID = 1"); },
       false, true},
      {"a key the other inserted and committed",
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "insert into PESSOA (ID) values (2)"); },
       [](FbAttachment& a, FbTransaction& t) { a.Executa(t, "insert into PESSOA (ID) values (2)"); }, true, false},
  };
  // Each case starts from one committed row with ID 1 and two fresh connections, so nothing
  // carries over from the previous case.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    {
      FbTransaction t(*att_, FbTipoTransacao::Atualizacao);
      att_->Executa(t, "delete from PESSOA");
      att_->Executa(t, "insert into PESSOA (ID, NOME) values (1, 'um')");
      t.Commit();
    }
    // Separate attachments, so the writers are distinct connections to the same file. The other
    // writer's step runs first and stays uncommitted.
    std::unique_ptr<FbAttachment> outro = FbAttachment::Conecta(params_);
    std::unique_ptr<FbAttachment> primeiro = FbAttachment::Conecta(params_);
    FbTransaction tOutro(*outro, FbTipoTransacao::Atualizacao);
    c.outro(*outro, tOutro);
    // Written only by the writer thread and read only after join, which orders the two.
    std::optional<FbError> erro;
    std::thread escritor([&] {
      FbTransaction t(*primeiro, FbTipoTransacao::Atualizacao, 1);
      try {
        c.primeiro(*primeiro, t);
      } catch (const FbError& e) {
        erro = e;
      }
    });
    // The 300 ms pause lets the writer thread reach the row the other still holds before that
    // commit. When commitOutro is false, the writer's wait has to end by itself before join
    // returns.
    if (c.commitOutro) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      tOutro.Commit();
    }
    escritor.join();
    // Undoes what the other writer still holds, which in the third case is its uncommitted update.
    tOutro.Rollback();
    ASSERT_TRUE(erro.has_value()) << "the first writer went through";
    // Every case must end in an error. FbConflito marks the first three as conflicts and the
    // duplicate key as not one.
    EXPECT_EQ(c.conflito, FbConflito(*erro)) << erro->Mensagem().toStdString();
  }
}

// A command that meets a conflict runs again whole; a persisting conflict
// ends in the program's own message, any other error at once.
TEST(FbRepeteComandoTest, ConflictsAreRetriedWholeWithinBounds) {
  const struct {
    const char* caso;
    int conflitos;                 // attempts that fail with a conflict first
    std::optional<FbError> outro;  // then this error, when set
    int tentativas;
    const char* resultado;  // "ok", "conflito" or "erro"
  } casos[] = {
      {"two conflicts, then it goes through", 2, std::nullopt, 3, "ok"},
      {"conflicts all along", 1000, std::nullopt, FbRepeticao::Tentativas, "conflito"},
      {"another error", 0, FbError(QStringLiteral("falha"), {FbCodigo::ViolacaoUnica}), 1, "erro"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    int tentativas = 0;
    const auto inicio = std::chrono::steady_clock::now();
    std::string resultado;
    try {
      // The lambda counts attempts. Case one throws a conflict on attempts 1 and 2 and returns 7
      // on the third. Case two keeps throwing conflicts until the count reaches
      // FbRepeticao::Tentativas. Case three throws the unique-key error on its first attempt, and
      // that error is not retried.
      const int r = FbRepeteComando([&] {
        if (++tentativas <= c.conflitos) throw FbError::Conflito(QStringLiteral("outro chegou antes"));
        if (c.outro) throw *c.outro;
        return 7;
      });
      EXPECT_EQ(7, r);
      resultado = "ok";
    } catch (const ErroConflito& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Outros usuários estão gravando"))) << e.Mensagem().toStdString();
      resultado = "conflito";
    } catch (const FbError& e) {
      EXPECT_EQ(QStringLiteral("falha"), e.Mensagem());
      resultado = "erro";
    }
    EXPECT_EQ(c.resultado, resultado);
    EXPECT_EQ(c.tentativas, tentativas);
    // Keeps the waiting between attempts under 15 seconds per case.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(15));
  }
}

}  // namespace
