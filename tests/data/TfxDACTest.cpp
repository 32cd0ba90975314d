/*
 * Tests the TfxDAC data-access module against real Firebird databases: an embedded database in a
 * temporary folder, a Firebird server started for the test, and a server that accepts connections
 * but never answers. Every test first builds an Instalacao, which resets the shared data context
 * to a temporary installation and captures each message request, so a test can check that failures
 * arrive as thrown ErroConexao or FbError and never as a message box. The TfxDACTest fixture opens
 * the module from a connection file written by EscreveConexao and creates the FERIADO table before
 * each test. The server tests add their own timeout keys to that file after it is written.
 */
#include "data/ContextoDados.h"
#include "data/TfxDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "support/ServidorFirebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "support/ServidorMudo.h"

#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Points the data context at a temporary installation and records any
// message box, which the data layer must never show.
class Instalacao {
 public:
  // The context is process-wide, so it must be set up before any TfxDAC or TfxDACManager call
  // reads it; the lock-files test checks that FbPreparaAmbiente left FIREBIRD and FIREBIRD_LOCK
  // under the program's own folder.
  Instalacao() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    QDir(dir.path()).mkpath("Database");
    QDir(dir.path()).mkpath("Workspace");
    QDir(dir.path()).mkpath("Temp");
    TContextoDados& c = ContextoDados();
    // Clearing the whole context first keeps a folder or file name set by an earlier test from
    // leaking into this one.
    c = {};
    c.AppFolder = c.ExeFolder = dir.path() + "/";
    c.ConnectionFile = dir.filePath("anydac.ini");
    c.WorkspaceFolder = dir.filePath("Workspace") + "/";
    c.TempFolder = dir.filePath("Temp") + "/";
    // The handler answers every request with its default choice, so code that asks does not block,
    // and the text is kept for the isEmpty checks.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens << p.Texto;
      return p.Padrao;
    });
  }
  // Restores the handler that was in place before, so a later Instalacao starts from the same
  // state.
  ~Instalacao() { DefineManipuladorMensagem(anterior_); }

  // Rewrites the connection file from scratch, so a key written by an earlier call, such as
  // Password, does not survive a call that omits it.
  void EscreveConexao(const QString& AServerType, const QString& ADatabase, const QString& AServer = {},
                      const QString& APort = {}, const QString& APassword = {}) {
    const QString f = ContextoDados().ConnectionFile;
    // Without the remove, GravaIni would merge into the old file and keep stale keys.
    QFile::remove(f);
    GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(f, "Firebird", "ServerType", AServerType);
    GravaIni(f, "Firebird", "Port", APort);
    // A one-second lock wait keeps LockConflictsReachTheCaller short; the conflicting update gives
    // up after about a second instead of waiting indefinitely.
    GravaIni(f, "Firebird", "LockTimeout", "1");
    if (!APassword.isEmpty()) GravaIni(f, "Firebird", "Password", APassword);
    GravaIni(f, "Quintarel", "DriverID", "FB");
    GravaIni(f, "Quintarel", "Database", ADatabase);
    GravaIni(f, "Quintarel", "Server", AServer);
    // Written as IB on purpose: ConnectsInWin1252AndFixesTheDriver expects the module to have
    // rewritten this key to FB by the time it has connected.
    GravaIni(f, "FB", "BaseDriverID", "IB");
  }

  QTemporaryDir dir;
  QStringList mensagens;

 private:
  // Set in the constructor and restored in the destructor; holding it here ties the capture to
  // this object's lifetime.
  ManipuladorMensagem anterior_;
};

class TfxDACTest : public ::testing::Test {
 protected:
  // TfxDAC(p) is opened directly on the path and closed before the connection file exists, so the
  // embedded connection written next finds the database file in place.
  void SetUp() override {
    // An empty database, so that the tests build the tables they need.
    FbParametrosConexao p;
    p.Database = inst_.dir.filePath("Database/QUINTAREL.FDB");
    TfxDAC(p).Desconecta();
    inst_.EscreveConexao("Embedded", p.Database);
    dac_ = std::make_unique<TfxDAC>();
    // On failure the captured messages are printed, since the data layer must not show them
    // itself.
    ASSERT_TRUE(dac_->Conectado()) << inst_.mensagens.join("|").toStdString();
    dac_->ComandoExecute("create table FERIADO (ID_MUNICIPIO integer not null, ANO smallint not null, "
                         "MES smallint not null, DIA smallint not null, DESCRICAO varchar(60), "
                         "constraint PK_FERIADO primary key (ID_MUNICIPIO, ANO, MES, DIA))",
                         FbTipoTransacao::Atualizacao);
    // FERIADO is committed here, so every test starts with the table present and empty.
    dac_->UpdateTransaction().Commit();
  }
  // Declared before dac_, so it is destroyed after it: the module closes while the context and
  // temporary folder still exist.
  Instalacao inst_;
  std::unique_ptr<TfxDAC> dac_;
};

TEST_F(TfxDACTest, ConnectsInWin1252AndFixesTheDriver) {
  // The connection's character set must be WIN1252, which is what keeps the accented text in the
  // next test intact.
  EXPECT_EQ("WIN1252", dac_->ComandoSelect("select trim(rdb$character_set_name) from rdb$database", FbTipoTransacao::Leitura));
  EXPECT_EQ("FB", LeIni(ContextoDados().ConnectionFile, "FB", "BaseDriverID"));
  EXPECT_TRUE(inst_.mensagens.isEmpty());
  // A positive transaction number shows the engine answered a real request.
  EXPECT_GT(dac_->GetNextTransaction(), 0);
}

TEST_F(TfxDACTest, SelectFamilyBindsValuesAndKeepsAccents) {
  const QString nome = "São Luís D'Ávila; ção";
  // Five positional values fill the five columns in table order; the name mixes accents, an
  // apostrophe and a ";" to test binding, not quoting.
  dac_->ComandoExecute("insert into FERIADO values (?, ?, ?, ?, ?)", FbTipoTransacao::Atualizacao, {0, 4000, 11, 20, nome});
  dac_->UpdateTransaction().Commit();
  EXPECT_EQ(nome, dac_->ComandoSelect("select DESCRICAO from FERIADO where DESCRICAO = ?", FbTipoTransacao::Leitura, {nome}));
  EXPECT_EQ(20, dac_->ComandoSelectInt("select DIA from FERIADO where ANO = ?", FbTipoTransacao::Leitura, {4000}));
  // A query with no row returns an empty string, 0 or 0.0 rather than throwing.
  EXPECT_EQ("", dac_->ComandoSelect("select DESCRICAO from FERIADO where ANO = ?", FbTipoTransacao::Leitura, {1}));
  EXPECT_EQ(0, dac_->ComandoSelectInt("select DIA from FERIADO where ANO = ?", FbTipoTransacao::Leitura, {1}));
  EXPECT_EQ(0.0, dac_->ComandoSelectDbl("select DIA from FERIADO where ANO = ?", FbTipoTransacao::Leitura, {1}));
  // ComandoSelectExt joins the columns of the first row with ";": MES 11 and DIA 20 give "11;20".
  EXPECT_EQ("11;20", dac_->ComandoSelectExt("select MES, DIA from FERIADO", FbTipoTransacao::Leitura));
  // The list form keeps a value holding ";" whole.
  const QVariantList l = dac_->GetTableValueLista("FERIADO", "ID_MUNICIPIO;ANO;MES;DIA", {0, 4000, 11, 20},
                                                  "DESCRICAO;DIA", FbTipoTransacao::Leitura);
  // One entry per requested field, in the order asked: DESCRICAO first, DIA second.
  ASSERT_EQ(2, l.size());
  EXPECT_EQ(nome, l[0].toString());
  // The primary key columns come back in key order, joined with ";".
  EXPECT_EQ("ID_MUNICIPIO;ANO;MES;DIA", dac_->GetKeyNames("FERIADO", FbTipoTransacao::Leitura));
  EXPECT_EQ(nome, dac_->GetTableValueEx("FERIADO", {0, 4000, 11, 20}, "DESCRICAO", FbTipoTransacao::Leitura));
  // A key with no matching row gives an empty string, as the plain selects do.
  EXPECT_EQ("", dac_->GetTableValueEx("FERIADO", {0, 4000, 12, 25}, "DESCRICAO", FbTipoTransacao::Leitura));
  // Names are identifiers from code: anything else is refused before SQL.
  EXPECT_THROW(dac_->GetTableValue("FERIADO; drop table X", "ANO", {1}, "DIA", FbTipoTransacao::Leitura), FbError);
  EXPECT_THROW(dac_->GetTableValue("FERIADO", "ANO", {1}, "DIA from RDB$DATABASE --", FbTipoTransacao::Leitura), FbError);
}

TEST_F(TfxDACTest, NextKeyIsMaxPlusOne) {
  // On an empty match max() is null and the next key is 1; after a row with DIA 7 it is 8.
  EXPECT_EQ(1, dac_->ProximaChave("select max(DIA) from FERIADO where ANO = ?", FbTipoTransacao::Atualizacao, {4000}));
  dac_->ComandoExecute("insert into FERIADO values (0, 4000, 1, 7, null)", FbTipoTransacao::Atualizacao);
  EXPECT_EQ(8, dac_->ProximaChave("select max(DIA) from FERIADO where ANO = ?", FbTipoTransacao::Atualizacao, {4000}));
  // An unknown column in the query reaches the caller as FbError rather than a zero key.
  EXPECT_THROW(dac_->ProximaChave("select max(NADA) from FERIADO", FbTipoTransacao::Atualizacao), FbError);
  // Undoes the insert that ProximaChave's query saw inside the open update transaction.
  dac_->UpdateTransaction().Rollback();
}

TEST_F(TfxDACTest, TableAndFieldChecksLeaveTheCallersTransactionOpen) {
  dac_->ComandoExecute("insert into FERIADO values (0, 4000, 1, 1, 'Confraternização')", FbTipoTransacao::Atualizacao);
  // The checks run on the update transaction that holds the uncommitted insert.
  EXPECT_TRUE(dac_->TableCheck("FERIADO", FbTipoTransacao::Atualizacao));
  EXPECT_FALSE(dac_->TableCheck("NAO_EXISTE", FbTipoTransacao::Atualizacao));
  // A lowercase name still finds the table, so the lookup does not depend on case.
  EXPECT_TRUE(dac_->TableCheckA("feriado", FbTipoTransacao::Atualizacao, true));
  EXPECT_FALSE(dac_->TableCheckA("NAO_EXISTE", FbTipoTransacao::Atualizacao, true));
  EXPECT_TRUE(dac_->FieldCheck("FERIADO", "descricao", FbTipoTransacao::Atualizacao));
  EXPECT_FALSE(dac_->FieldCheck("FERIADO", "NADA", FbTipoTransacao::Atualizacao));
  // With an empty table name the check still finds a system column.
  EXPECT_TRUE(dac_->FieldCheck("", "RDB$RELATION_NAME", FbTipoTransacao::Leitura));
  // Nothing above committed the insert: rolling back removes it.
  dac_->UpdateTransaction().Rollback();
  EXPECT_EQ(0, dac_->ComandoSelectInt("select count(*) from FERIADO", FbTipoTransacao::Leitura));
}

TEST_F(TfxDACTest, DestroyingAModuleWithAnOpenUpdateRollsBack) {
  dac_->ComandoExecute("insert into FERIADO values (0, 4000, 1, 1, null)", FbTipoTransacao::Atualizacao);
  // The module is destroyed with the insert still uncommitted; a fresh module sees no row, so
  // destruction rolled it back rather than committing.
  dac_.reset();
  TfxDAC outro;
  EXPECT_EQ(0, outro.ComandoSelectInt("select count(*) from FERIADO", FbTipoTransacao::Leitura));
}

TEST_F(TfxDACTest, LockConflictsReachTheCaller) {
  dac_->ComandoExecute("insert into FERIADO values (0, 4000, 1, 1, null)", FbTipoTransacao::Atualizacao);
  // Committed, so the row is visible to the second module's transaction.
  dac_->UpdateTransaction().Commit();
  TfxDAC outro;
  // dac_ now holds an uncommitted update of every row.
  dac_->ComandoExecute("update FERIADO set DESCRICAO = 'a'", FbTipoTransacao::Atualizacao);
  // The other window waits its lock timeout, then gets the engine's error.
  EXPECT_THROW(outro.ComandoExecute("update FERIADO set DESCRICAO = 'b'", FbTipoTransacao::Atualizacao), FbError);
  // Both rollbacks release the transactions before the fixture tears down the module.
  outro.UpdateTransaction().Rollback();
  dac_->UpdateTransaction().Rollback();
}

TEST_F(TfxDACTest, MultiStatementCommandSplitsAtSemicolons) {
  // A query object whose SQL holds several statements; ComandoExecute runs them in turn.
  auto cmd = dac_->InstanciaQuery(FbTipoTransacao::Atualizacao, true);
  // The split happens only at semicolons outside quotes: 'a;b' stays one value and the statement
  // spanning two lines runs whole.
  cmd->SQL = "insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, DESCRICAO) values (0, 4000, 1, 1, 'a;b');\n"
             "insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA)\n"
             "values (0, 4000, 4, 21);";
  EXPECT_TRUE(dac_->ComandoExecute(*cmd));
  dac_->UpdateTransaction().Commit();
  EXPECT_EQ(2, dac_->ComandoSelectInt("select count(*) from FERIADO", FbTipoTransacao::Leitura));
  // The text stored for MES 1 is "a;b", proving the quoted semicolon was not a split point.
  EXPECT_EQ("a;b", dac_->ComandoSelect("select DESCRICAO from FERIADO where MES = 1", FbTipoTransacao::Leitura));
}

TEST_F(TfxDACTest, ScriptRunsDdlThenData) {
  auto script = dac_->InstanciaScript(FbTipoTransacao::Atualizacao, true);
  // The table is created and filled in one script; a semicolon inside a string or a comment does
  // not end a statement, so exactly two rows go in.
  script->Texto = "create table GRUPO (ID_GRUPO smallint not null primary key, DESCRICAO varchar(50));\n"
                  "insert into GRUPO values (1, 'Receitas; de serviços');\n"
                  "/* comment; */ insert into GRUPO values (2, 'Despesas');";
  EXPECT_TRUE(dac_->ScriptExecute(*script));
  dac_->UpdateTransaction().Commit();
  EXPECT_EQ(2, dac_->ComandoSelectInt("select count(*) from GRUPO", FbTipoTransacao::Leitura));
}

TEST_F(TfxDACTest, UpdateDataSetWritesByKey) {
  dac_->ComandoExecute("insert into FERIADO values (0, 4000, 1, 1, 'Ano Novo')", FbTipoTransacao::Atualizacao);
  // EXTRA is a computed column in the select, not a FERIADO column, so it cannot be written back;
  // rows are ordered by MES.
  auto ds = dac_->GetUpdateDataSet("select F.*, 'x' as EXTRA from FERIADO F order by MES", "FERIADO", FbTipoTransacao::Atualizacao);
  EXPECT_FALSE(ds->Gravavel(ds->FieldIndex("EXTRA")));
  // Insert fills all key columns before Post, since the row is written by key.
  ds->Insert();
  ds->SetFieldValue("ID_MUNICIPIO", 0);
  ds->SetFieldValue("ANO", 4000);
  ds->SetFieldValue("MES", 4);
  ds->SetFieldValue("DIA", 21);
  ds->SetFieldValue("DESCRICAO", "Tiradentes");
  ds->Post();
  // Ordered by MES, the first row is the January one inserted before the data set was opened.
  ds->First();
  ds->Edit();
  ds->SetFieldValue("DESCRICAO", "Confraternização Universal");
  ds->Post();
  // A single commit makes both posted changes visible to the read transaction below.
  dac_->UpdateTransaction().Commit();
  EXPECT_EQ("Confraternização Universal",
            dac_->ComandoSelect("select DESCRICAO from FERIADO where MES = 1", FbTipoTransacao::Leitura));
  EXPECT_EQ("Tiradentes", dac_->ComandoSelect("select DESCRICAO from FERIADO where MES = 4", FbTipoTransacao::Leitura));
  auto ds2 = dac_->GetUpdateDataSet("select * from FERIADO order by MES", "FERIADO", FbTipoTransacao::Atualizacao);
  // Locates by two fields with their values joined by ";", leaving the data set on the MES 4, DIA
  // 21 row.
  EXPECT_TRUE(dac_->ExecutaLocate(*ds2, "MES;DIA", "4;21"));
  EXPECT_EQ("4;21", dac_->PreparaLocate(*ds2, "DIA;MES"));
  // Delete acts on the located row, so only the January row remains.
  ds2->Delete();
  dac_->UpdateTransaction().Commit();
  EXPECT_EQ(1, dac_->ComandoSelectInt("select count(*) from FERIADO", FbTipoTransacao::Leitura));
}

// One invalid configuration: the connection file values and the exact message expected; "$DIR" in
// a path or message stands for the temporary folder.
struct CasoConfiguracao {
  const char* serverType;
  const char* database;
  const char* server;
  const char* mensagem;
};

class ConfiguracaoInvalidaTest : public ::testing::TestWithParam<CasoConfiguracao> {};

// The data layer reports a connection it cannot open through its error; the
// window or the shell that asked shows it.
TEST_P(ConfiguracaoInvalidaTest, ThrowsItsMessageWithoutShowingAnything) {
  Instalacao inst;
  const CasoConfiguracao c = GetParam();
  // The placeholder is replaced before the file is written, so the path in the message can match
  // exactly.
  inst.EscreveConexao(c.serverType, QString::fromUtf8(c.database).replace("$DIR", inst.dir.path()), c.server);
  try {
    // The constructor itself throws when the connection cannot be opened; reaching the next line
    // is a failure.
    TfxDAC dac;
    ADD_FAILURE() << "connected";
  } catch (const ErroConexao& e) {
    EXPECT_EQ(QString::fromUtf8(c.mensagem).replace("$DIR", inst.dir.path()), e.Mensagem());
  }
  EXPECT_TRUE(inst.mensagens.isEmpty()) << inst.mensagens.join("|").toStdString();
  // A mistyped folder is never created.
  EXPECT_FALSE(QFileInfo::exists(inst.dir.filePath("Databse")));
}

// The four cases: no server type, no database path, a server on port 1 of the local host, and an
// embedded database whose folder does not exist; the last message names the folder after a CRLF.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConfiguracaoInvalidaTest,
    ::testing::Values(CasoConfiguracao{"", "/tmp/x.fdb", "", "Servidor não informado!"},
                      CasoConfiguracao{"Embedded", "", "", "Base de dados não informada!"},
                      CasoConfiguracao{"server", "/tmp/x.fdb", "127.0.0.1:1", "Falha ao estabelecer conexão!"},
                      CasoConfiguracao{"Embedded", "$DIR/Databse/QUINTAREL.FDB", "",
                                       "A pasta da base de dados não existe:\r\n$DIR/Databse"}));

// A connection file the program cannot use is named in the message, whether
// it is missing, empty, unreadable or lacks the connection's name.
TEST(ArquivoConexaoTest, MissingEmptyOrUnreadableFileIsAnError) {
  // prepara puts the connection file into one broken state; inicio is the start every message must
  // have.
  struct Caso {
    const char* nome;
    std::function<void(const QString&)> prepara;
    const char* inicio;
  };
  const Caso casos[] = {
      {"missing", [](const QString&) {}, "Arquivo de configuração da conexão não encontrado:\r\n"},
      {"empty", [](const QString& f) { QFile(f).open(QIODevice::WriteOnly); },
       "O arquivo de configuração da conexão não indica a conexão a usar"},
      {"other keys only",
       [](const QString& f) { GravaIni(f, "Quintarel", "Database", "/tmp/x.fdb"); },
       "O arquivo de configuração da conexão não indica a conexão a usar"},
      {"a folder", [](const QString& f) { QDir().mkpath(f); },
       "Não foi possível ler o arquivo de configuração da conexão:\r\n"},
      {"no read permission",
       [](const QString& f) {
         GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
         QFile::setPermissions(f, QFileDevice::WriteOwner);
       },
       "Não foi possível ler o arquivo de configuração da conexão:\r\n"},
  };
  // Each case gets its own Instalacao, so the file and context are fresh.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Instalacao inst;
    const QString f = ContextoDados().ConnectionFile;
    c.prepara(f);
    if (QString(c.nome) == "no read permission" && QFile(f).open(QIODevice::ReadOnly)) continue;  // root reads all
    // Both entry points, the manager's IniciaConexao and the module's constructor, must throw the
    // same kind of message.
    for (int modo = 0; modo < 2; ++modo) {
      try {
        if (modo == 0) {
          TfxDACManager::Instancia().IniciaConexao();
        } else {
          TfxDAC dac;
        }
        ADD_FAILURE() << "accepted";
      } catch (const ErroConexao& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(c.inicio))) << e.Mensagem().toStdString();
        // The message ends with the file's path in the platform's native separators, telling the
        // user which file is at fault.
        EXPECT_TRUE(e.Mensagem().endsWith(QDir::toNativeSeparators(f))) << e.Mensagem().toStdString();
      }
    }
    EXPECT_TRUE(inst.mensagens.isEmpty());
  }
  // A connection name written empty on purpose still means "no database".
  Instalacao inst;
  // Unlike the case where the key is absent, an empty ConnectionName is accepted: neither call
  // throws and the module is just not connected.
  GravaIni(ContextoDados().ConnectionFile, "Firebird", "ConnectionName", "");
  TfxDACManager::Instancia().IniciaConexao();
  TfxDAC dac;
  EXPECT_FALSE(dac.Conectado());
}

// The engine's lock files go to the private Firebird root beside the
// program, not to the machine-wide /tmp/firebird.
TEST_F(TfxDACTest, LockFilesStayInThePrivateFirebirdRoot) {
  // The program's own Firebird root is the "firebird" folder beside the test executable.
  const QString raiz = QDir(QCoreApplication::applicationDirPath()).filePath("firebird");
  const QString locks = QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK"));
  EXPECT_EQ(QDir(raiz).filePath("lock"), locks);
  EXPECT_EQ(raiz, QString::fromLocal8Bit(qgetenv("FIREBIRD")));
  // The engine names a database's lock file after the file's device and
  // inode, each as 8 little-endian bytes in hexadecimal.
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(inst_.dir.filePath("Database/QUINTAREL.FDB")).constData(), &st));
  // Writes each of the 8 bytes from lowest to highest as two hex digits: 0x1234 gives
  // "3412000000000000".
  auto hex = [](quint64 v) {
    QString t;
    for (int i = 0; i < 8; ++i) t += QString("%1").arg((v >> (8 * i)) & 0xff, 2, 16, QChar('0'));
    return t;
  };
  // The name is the prefix followed by 32 hex digits, 16 for the device and 16 for the inode.
  const QString nome = "fb_lock_" + hex(st.st_dev) + hex(st.st_ino);
  EXPECT_TRUE(QFileInfo::exists(QDir(locks).filePath(nome)))
      << nome.toStdString() << " in " << QDir(locks).entryList(QDir::Files).join(" ").toStdString();
  // The same name must not appear in the shared folder, proving the engine used the private root.
  EXPECT_FALSE(QFileInfo::exists("/tmp/firebird/" + nome));
}

// A server that accepts the connection and never answers: the wait ends
// after the configured time with a message that says so.
TEST(ServidorMudoTest, ConnectionGivesUpAfterTheConfiguredTime) {
  // A zero port would mean the silent server could not listen.
  ServidorMudo mudo;
  ASSERT_NE(0, mudo.Porta());
  Instalacao inst;
  inst.EscreveConexao("Server", "/dados/QUINTAREL.FDB", "127.0.0.1", QString::number(mudo.Porta()));
  // Added after EscreveConexao, which would otherwise remove it; the 2 appears in the expected
  // message.
  GravaIni(ContextoDados().ConnectionFile, "Firebird", "ConnectTimeout", "2");
  QElapsedTimer relogio;
  relogio.start();
  try {
    // The static check tries the configured server without building a module.
    TfxDAC::VerificaConexao();
    ADD_FAILURE() << "connected";
  } catch (const ErroConexao& e) {
    EXPECT_EQ("O servidor de banco de dados 127.0.0.1 não respondeu em 2 segundos.", e.Mensagem());
  }
  // Bounds of 1.5 to 8 seconds show the two-second limit was used, with slack for a loaded
  // machine.
  EXPECT_GE(relogio.elapsed(), 1500);
  EXPECT_LT(relogio.elapsed(), 8000);
}

// A server that stops answering in the middle of the session: each call
// gives up after the configured time with the program's words, the lost
// connection refuses further calls at once, and nothing hangs, not even
// closing it.
TEST(ServidorTest, ACallToAServerThatStopsAnsweringGivesUp) {
  // A real server protected by the given password, so the wrong-password test can compare
  // messages.
  ServidorFirebird servidor("SenhaDeTeste1");
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  Instalacao inst;
  const QString banco = servidor.Pasta() + "/MUDO.FDB";
  FbParametrosConexao p;
  p.Server = "127.0.0.1";
  p.Port = QString::number(servidor.Porta());
  p.Database = banco;
  p.Password = servidor.Senha();
  // Opened and closed through a direct attachment before the connection file is written, so the
  // database exists when the module connects.
  FbAttachment::Cria(p)->Desconecta();
  inst.EscreveConexao("Server", banco, "127.0.0.1", QString::number(servidor.Porta()), servidor.Senha());
  // Written after EscreveConexao so that the rewrite does not remove it.
  GravaIni(ContextoDados().ConnectionFile, "Firebird", "ResponseTimeout", "2");

  auto dac = std::make_unique<TfxDAC>();
  ASSERT_TRUE(dac->Conectado()) << inst.mensagens.join("|").toStdString();
  EXPECT_EQ("1", dac->ComandoSelect("select 1 from RDB$DATABASE", FbTipoTransacao::Leitura));
  // The read transaction is ended while the server still answers.
  dac->Transacao(FbTipoTransacao::Leitura).Commit();

  // SIGSTOP freezes the server process: its socket stays open but nothing is answered, which is
  // the case the timeout must handle.
  ASSERT_EQ(0, ::kill(static_cast<pid_t>(servidor.Pid()), SIGSTOP));
  // Declared after servidor, so it is destroyed first: the server resumes on every exit, including
  // a failed ASSERT, before its own teardown runs.
  struct Retoma {
    qint64 pid;
    ~Retoma() { ::kill(static_cast<pid_t>(pid), SIGCONT); }
  } retoma{servidor.Pid()};
  const QString esperado =
      "O servidor de banco de dados 127.0.0.1 não respondeu em 2 segundos e a conexão com ele foi encerrada";
  // The first call must wait out the limit; the second must fail at once because the connection is
  // already closed.
  for (int vez = 0; vez < 2; ++vez) {
    QElapsedTimer relogio;
    relogio.start();
    try {
      dac->ComandoSelect("select count(*) from RDB$RELATIONS", FbTipoTransacao::Leitura);
      ADD_FAILURE() << "answered";
    } catch (const Erro& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(esperado)) << e.Mensagem().toStdString();
    }
    // The first call waits for the limit; the lost connection answers at once.
    EXPECT_LT(relogio.elapsed(), vez == 0 ? 8000 : 1000) << vez;
    if (vez == 0) EXPECT_GE(relogio.elapsed(), 1500);
  }
  QElapsedTimer relogio;
  relogio.start();
  // The module is destroyed while the server is still stopped; closing must give up within five
  // seconds rather than wait for it.
  dac.reset();
  EXPECT_LT(relogio.elapsed(), 5000);
}

TEST(TConfiguracaoConexaoTest, ServerAddressCarriesThePort) {
  TConfiguracaoConexao c;
  c.ServerType = "";
  c.Server = "dbhost";
  c.Port = "3051";
  c.Database = "/dados/q.fdb";
  EXPECT_EQ("inet://dbhost:3051//dados/q.fdb", c.Parametros().Endereco());
  c.ServerType = "embedded";
  // Embedded uses the bare path, and a lowercase "embedded" is recognized.
  EXPECT_EQ("/dados/q.fdb", c.Parametros().Endereco());
}

// A Firebird server on 127.0.0.1, started for this test.
TEST(ServidorTest, ConnectsWithTheSettingsPasswordAndReportsAWrongOne) {
  ServidorFirebird servidor("SenhaDeTeste1");
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  Instalacao inst;
  const QString banco = servidor.Pasta() + "/SERVIDOR.FDB";
  FbParametrosConexao p;
  p.Server = "127.0.0.1";
  p.Port = QString::number(servidor.Porta());
  p.Database = banco;
  p.Password = servidor.Senha();
  FbAttachment::Cria(p)->Desconecta();

  inst.EscreveConexao("Server", banco, "127.0.0.1", QString::number(servidor.Porta()), servidor.Senha());
  {
    // The block closes this module before the connection file is rewritten with the wrong
    // password.
    TfxDAC dac;
    ASSERT_TRUE(dac.Conectado()) << inst.mensagens.join("|").toStdString();
    dac.ComandoExecute("create table T (NOME varchar(20))", FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
    // Bound accented text must come back unchanged through the server too.
    dac.ComandoExecute("insert into T values (?)", FbTipoTransacao::Atualizacao, {"Jurídica"});
    dac.UpdateTransaction().Commit();
    EXPECT_EQ("Jurídica", dac.ComandoSelect("select NOME from T", FbTipoTransacao::Leitura));
  }
  // Same server and database, only the password differs, so the failure can come only from
  // authentication.
  inst.EscreveConexao("Server", banco, "127.0.0.1", QString::number(servidor.Porta()), "errada");
  try {
    TfxDAC dac;
    ADD_FAILURE() << "connected";
  } catch (const ErroConexao& e) {
    EXPECT_EQ("Usuário ou senha inválidos!", e.Mensagem());
  }
  // The bad password is reported only through the thrown error, never as a message.
  EXPECT_TRUE(inst.mensagens.isEmpty());
}

}  // namespace
