#include "data/FbClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FbClientTest : public ::testing::Test {
 protected:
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
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<FbAttachment> att_;
};

TEST_F(FbClientTest, BoundValuesRoundTripWithAccents) {
  FbTransaction tr(*att_, FbTipoTransacao::Atualizacao);
  const QStringList nomes{"Jurídica", "São Luís", "ção", "D'Ávila'; drop table PESSOA; --"};
  for (int i = 0; i < nomes.size(); ++i) {
    EXPECT_EQ(1, att_->Executa(tr, "insert into PESSOA (ID, NOME, VALOR, NASC, OBS, DADOS) values (?, ?, ?, ?, ?, ?)",
                               {i + 1, nomes[i], 1234.56 + i, QDate(2024, 2, 29), nomes[i].repeated(1000),
                                QByteArray("\x00\x01\xFF", 3)}));
  }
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
  att_->Executa(tr, "insert into PESSOA (ID, NOME) values (?, ?)", {1, QVariant()});
  FbResultSet rs = att_->Abre(tr, "select NOME, VALOR from PESSOA where ID = ?", {1});
  ASSERT_TRUE(rs.Next());
  EXPECT_TRUE(rs.Valor(0).isNull());
  EXPECT_TRUE(rs.Valor(1).isNull());
  try {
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
  auto leitura = std::make_unique<FbTransaction>(*att_, FbTipoTransacao::Leitura);
  FbResultSet rs = att_->Abre(*leitura, "select ID from PESSOA order by ID");
  ASSERT_TRUE(rs.Next());
  // A window whose dataset is freed after its data module: the connection
  // goes first, and the cursor must not reach the released attachment.
  leitura.reset();
  att_->Desconecta();
  EXPECT_FALSE(rs.Next());
  rs.Close();
}

}  // namespace
