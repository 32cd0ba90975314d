// The program's start when the database cannot be reached: the reason in
// Portuguese, the closing text, no main window; and the event loop keeps
// running while the start waits for a server.
#include "InstalacaoTeste.h"
#include "data/ContextoDados.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "shell/Inicializacao.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/DiscoPequeno.h"
#include "support/ServidorFirebird.h"
#include "support/ServidorMudo.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Closing texts that a failed start shows as its second and last message: the first where the
// cases below break the manager's setup (no connection file, an empty one, a full disk), the
// second where the connection itself cannot be set up (a missing database folder, a server that
// never answers).
const QString kFimManager = "Não foi possível configurar FDManager.\r\nA aplicação será finalizada!";
const QString kFimConexao = "Não foi possível configurar ADConnection.\r\nA aplicação será finalizada!";

// Each case spoils the connection settings in one way, then expects Inicia to fail with no main
// window, the end requested and exactly two recorded messages: the reason, compared only by its
// start, and the closing text, compared in full.
TEST(InicioPrograma, UnusableConnectionSettingsSayWhatIsWrongAndEnd) {
  // A listening socket that never answers; the last case points the connection at its port, and
  // the test stops if that port is zero.
  ServidorMudo mudo;
  ASSERT_NE(0, mudo.Porta());
  struct Caso {
    const char* nome;
    std::function<void(InstalacaoTeste&)> prepara;
    QString motivo;  // start of the first message; $DIR is the installation
    QString fim;
  };
  const Caso casos[] = {
      {"no connection file", [](InstalacaoTeste&) { QFile::remove(G().ConnectionFile); },
       "Arquivo de configuração da conexão não encontrado:\r\n$DIR", kFimManager},
      {"empty connection file",
       [](InstalacaoTeste&) {
         // Opening for writing with Truncate leaves the file present but of zero length, so it
         // exists yet names no connection.
         QFile f(G().ConnectionFile);
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
       },
       "O arquivo de configuração da conexão não indica a conexão a usar", kFimManager},
      {"mistyped database folder",
       [](InstalacaoTeste& i) { i.EscreveConexao("Embedded", i.dir.filePath("Dados/Quintarel/QUINTAREL.FDB")); },
       "A pasta da base de dados não existe:\r\n$DIR/Dados/Quintarel", kFimConexao},
      {"server that never answers",
       [&mudo](InstalacaoTeste& i) {
         // ConnectTimeout 1 ends the wait after one second, the figure the expected reason quotes
         // as "1 segundos".
         i.EscreveConexao("Server", "/dados/QUINTAREL.FDB", "127.0.0.1");
         GravaIni(G().ConnectionFile, "Firebird", "Port", QString::number(mudo.Porta()));
         GravaIni(G().ConnectionFile, "Firebird", "ConnectTimeout", "1");
       },
       "O servidor de banco de dados 127.0.0.1 não respondeu em 1 segundos.", kFimConexao},
  };
  // A fresh InstalacaoTeste per case gives a new temporary folder and an empty message list, so no
  // case sees another's files or messages.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    InstalacaoTeste inst;
    c.prepara(inst);
    TPrograma p;
    EXPECT_FALSE(p.Inicia(inst.dir.path(), inst.dir.path()));
    EXPECT_EQ(nullptr, p.Principal());
    EXPECT_TRUE(G().TerminoSolicitado);
    ASSERT_EQ(2, inst.mensagens.size()) << inst.mensagens.join("|").toStdString();
    // The case's text is copied before replace, leaving the const table untouched; with an
    // installation at /tmp/x the third case expects "...não existe:\r\n/tmp/x/Dados/Quintarel".
    const QString motivo = QString(c.motivo).replace("$DIR", QDir::toNativeSeparators(inst.dir.path()));
    EXPECT_TRUE(inst.mensagens[0].startsWith(motivo)) << inst.mensagens[0].toStdString();
    EXPECT_EQ(c.fim, inst.mensagens[1]);
    // The configured folder is never made up.
    EXPECT_FALSE(QFileInfo::exists(inst.dir.filePath("Dados")));
    // TerminoSolicitado lives in the process-wide G(); clearing it keeps the next case, and later
    // tests, from starting with the end already requested.
    G().TerminoSolicitado = false;
  }
}

// The start on a full disk must fail with the manager's closing text before the database file
// exists, and its failed writes must leave the connection and preference files byte for byte as
// they were; after emptying, the very same folder starts.
TEST(InicioPrograma, AFullDiskIsNamedBeforeTheEngineStartsAndTheSettingsSurvive) {
  // A 32 MiB file system; mounting it needs root, so on an ordinary run the assertion below stops
  // the test.
  DiscoPequeno disco(32 * 1024 * 1024);
  ASSERT_TRUE(disco.Montado()) << "no small file system could be mounted here (needs root)";
  InstalacaoTeste inst;
  const QString pasta = disco.Caminho();
  // Every folder of the program is moved onto the small disk, so the connection file, the
  // preferences and the database all live where space runs out.
  G().ConfiguraPastas(pasta, pasta);
  G().CriaPastas();
  inst.EscreveConexao("Embedded", QDir(pasta).filePath("Database/QUINTAREL.FDB"));
  // The product version is written while there is room, giving the preference file contents whose
  // survival can be checked.
  ASSERT_TRUE(Preferencias().DefineVersaoProduto("23.0"));
  // Reads a whole file, or gives the marker "<ausente>" when it cannot be opened, so a file
  // removed by the start also differs from its earlier bytes.
  const auto bytes = [](const QString& AArquivo) {
    QFile f(AArquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
  };
  const QByteArray conexao = bytes(G().ConnectionFile), preferencias = bytes(Preferencias().Arquivo());
  // Filled only after the settings are written and their bytes taken, so those writes still
  // succeed.
  disco.Enche();

  TPrograma p;
  EXPECT_FALSE(p.Inicia(pasta, pasta));
  EXPECT_EQ(nullptr, p.Principal());
  ASSERT_EQ(2, inst.mensagens.size()) << inst.mensagens.join("|").toStdString();
  EXPECT_TRUE(inst.mensagens[0].startsWith("Não há espaço livre suficiente no disco para iniciar o programa.\r\n"
                                           "Pasta: " + QDir::toNativeSeparators(pasta)))
      << inst.mensagens[0].toStdString();
  EXPECT_EQ(kFimManager, inst.mensagens[1]);
  // The writes of the start failed and left the settings as they were.
  EXPECT_EQ(conexao, bytes(G().ConnectionFile));
  EXPECT_EQ(preferencias, bytes(Preferencias().Arquivo()));
  EXPECT_FALSE(QFileInfo::exists(QDir(pasta).filePath("Database/QUINTAREL.FDB")));
  G().TerminoSolicitado = false;

  // With room again the same installation starts.
  disco.Esvazia();
  // Cleared so that a failure of the second start reports only its own messages.
  inst.mensagens.clear();
  TPrograma q;
  ASSERT_TRUE(q.Inicia(pasta, pasta)) << inst.mensagens.join("|").toStdString();
  q.Finaliza();
  // The successful start registered the program's windows process-wide; an empty factory for each
  // command undoes that for the tests that follow.
  for (const char* acao : {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas",
                           "acCadastrarMunicipios", "acListaObrigacoes", "acListaTransacoes", "acListaContas"})
    TfMain::RegistraJanela(acao, {});
}

// Against a silent server with a two-second timeout, a 100 ms timer counts its ticks while Inicia
// blocks; at least 1.5 s must pass and at least 10 ticks must arrive, and a timer that is late
// fires once rather than once per missed interval, so ten ticks can only come from a loop that ran
// during the wait.
TEST(InicioPrograma, EventLoopRunsWhileTheStartWaitsForTheServer) {
  ServidorMudo mudo;
  InstalacaoTeste inst;
  inst.EscreveConexao("Server", "/dados/QUINTAREL.FDB", "127.0.0.1");
  GravaIni(G().ConnectionFile, "Firebird", "Port", QString::number(mudo.Porta()));
  GravaIni(G().ConnectionFile, "Firebird", "ConnectTimeout", "2");
  int batidas = 0;
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
  relogio.start(100);
  QElapsedTimer t;
  t.start();
  TPrograma p;
  EXPECT_FALSE(p.Inicia(inst.dir.path(), inst.dir.path()));
  EXPECT_GE(t.elapsed(), 1500);
  // Painting and signals are served during the wait, not after it.
  EXPECT_GE(batidas, 10);
  G().TerminoSolicitado = false;
}

// The start succeeds on a sound database; the connection file is then aimed at a missing folder,
// so only the window's own connection fails, giving one message naming that folder, no subwindow,
// and no request to end the program.
TEST(InicioPrograma, WindowWhoseConnectionFailsSaysWhyAndDoesNotOpen) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  inst.EscreveConexao("Embedded", inst.dir.filePath("Sumiu/QUINTAREL.FDB"));
  inst.mensagens.clear();
  p.Principal()->Executa("acCadastrarPessoas");
  EXPECT_EQ(QStringList{"A pasta da base de dados não existe:\r\n" +
                        QDir::toNativeSeparators(inst.dir.filePath("Sumiu"))},
            inst.mensagens);
  EXPECT_TRUE(p.Principal()->mdiArea->subWindowList().isEmpty());
  EXPECT_FALSE(G().TerminoSolicitado);
  p.Finaliza();
  // The start registered the program's windows for the whole process; the
  // main-window tests expect a command map without them.
  for (const char* acao : {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas",
                           "acCadastrarMunicipios", "acListaObrigacoes", "acListaTransacoes", "acListaContas"})
    TfMain::RegistraJanela(acao, {});
}

// The windows that a command keeps between its uses go with the program, and
// no connection of the program stays attached to the server after its end.
TEST(InicioPrograma, KeptWindowsAndEveryConnectionEndWithTheProgramOnAServer) {
  // A server process with its own password; if it cannot start, erro holds the reason and the test
  // stops.
  ServidorFirebird servidor(QStringLiteral("SenhaDeTeste1"));
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  InstalacaoTeste inst;
  const QString banco = servidor.Pasta() + QStringLiteral("/QUINTAREL.FDB");
  inst.EscreveConexao("Embedded", banco);
  { TfxDAC criacao; }  // a complete new database, then served
  inst.EscreveConexao("Server", banco, "127.0.0.1");
  GravaIni(G().ConnectionFile, "Firebird", "Port", QString::number(servidor.Porta()));
  GravaIni(G().ConnectionFile, "Firebird", "Password", servidor.Senha());
  FbParametrosConexao parametros;
  parametros.Server = QStringLiteral("127.0.0.1");
  parametros.Port = QString::number(servidor.Porta());
  parametros.Database = banco;
  parametros.Password = servidor.Senha();
  // Counts user attachments other than the counting one: MON$SYSTEM_FLAG = 0 leaves out the
  // engine's own, current_connection leaves out the query's own, and each call opens and closes
  // its own TfxDAC.
  const auto outrasConexoes = [&parametros] {
    TfxDAC monitor(parametros);
    return monitor.ComandoSelectInt(QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                   "where MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0"),
                                    FbTipoTransacao::Leitura);
  };

  // A QPointer turns null when its widget is deleted, which is how the check after the program's
  // end sees whether a kept window survived.
  QList<QPointer<QWidget>> mantidas;
  {
    TPrograma p;
    ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
    const int doPrograma = outrasConexoes();
    EXPECT_GT(doPrograma, 0);
    for (const char* acao : {"acListaObrigacoes", "acListaTransacoes", "acListaContas", "acEmitirReciboPadrao"}) {
      SCOPED_TRACE(acao);
      for (int vez = 0; vez < 2; ++vez) {  // the second time, the same window again
        QPointer<QWidget> aberta;
        // The zero-delay timer runs inside the modal loop that Executa enters, takes the active
        // modal window and closes it, so Executa can return.
        QTimer::singleShot(0, [&aberta] {
          aberta = QApplication::activeModalWidget();
          if (aberta) aberta->close();
        });
        p.Principal()->Executa(QString::fromLatin1(acao));
        // An earlier request to end the application makes the modal loop
        // return at once, the window still open.
        if (!aberta && (aberta = QApplication::activeModalWidget())) aberta->close();
        ASSERT_TRUE(aberta) << inst.mensagens.join("|").toStdString();
        EXPECT_FALSE(aberta->isVisible());
        // The first opening is stored; the second must give back the same object, showing the
        // window was kept and not rebuilt.
        if (vez == 0) mantidas << aberta;
        else EXPECT_EQ(mantidas.last(), aberta);
      }
    }
    // Reopening the kept windows added no attachment to the server.
    EXPECT_EQ(outrasConexoes(), doPrograma) << "the kept windows use the program's connections";
    p.Finaliza();
  }
  for (const QPointer<QWidget>& j : mantidas) EXPECT_TRUE(j.isNull()) << "a kept window outlived the program";
  // After Finaliza and the end of p's scope, the server sees no attachment of the program left.
  EXPECT_EQ(outrasConexoes(), 0);
  EXPECT_TRUE(inst.mensagens.isEmpty()) << inst.mensagens.join("|").toStdString();
  for (const char* acao : {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas",
                           "acCadastrarMunicipios", "acListaObrigacoes", "acListaTransacoes", "acListaContas"})
    TfMain::RegistraJanela(acao, {});
}

// With the data hooks installed and the database marked one version above the program's,
// VerificaVersao must leave its warning in PendingStartupMessage instead of a box; with the right
// version and a municipalities file in the workspace, the import's failure must come as one
// recorded box instead.
TEST(InicioPrograma, FirstShowHooksShowWhatTheDataLayerReports) {
  InstalacaoTeste inst;
  InstalaGanchosBanco();
  {
    TfxDAC dac;  // a complete new database
    dac.ComandoExecute("update CONTROLE_VERSAO set ID_VERSAO = ?", FbTipoTransacao::Atualizacao, {VersaoBancoPrograma + 1});
    dac.UpdateTransaction().Commit();
  }
  GanchosInicio().VerificaVersao();
  GanchosInicio().ImportaReferencias();
  EXPECT_TRUE(G().PendingStartupMessage.startsWith("A versão do banco é incompatível"));
  EXPECT_TRUE(inst.mensagens.isEmpty());
  {
    TfxDAC dac;
    dac.ComandoExecute("update CONTROLE_VERSAO set ID_VERSAO = ?", FbTipoTransacao::Atualizacao, {VersaoBancoPrograma});
    dac.UpdateTransaction().Commit();
  }
  // The import reads this file from the workspace folder; the test expects it to end in "Erro ao
  // importar municípios!".
  QFile f(G().WorkspaceFolder + "tab_municipios.txt");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("@@tab_municipios\r\ninsert into MUNICIPIO values (901, 'X', 'MA', '1', '2') returning ID_MUNICIPIO;\r\n");
  f.close();
  GanchosInicio().VerificaVersao();
  GanchosInicio().ImportaReferencias();
  EXPECT_TRUE(G().PendingStartupMessage.isEmpty());
  ASSERT_EQ(1, inst.mensagens.size());
  EXPECT_TRUE(inst.mensagens[0].startsWith("Erro ao importar municípios!")) << inst.mensagens[0].toStdString();
  // The hooks are cleared so that later starts in the process run without them.
  GanchosInicio() = {};
}

}  // namespace
