// Context help and the manual: every window that the command map opens
// names a manual page that the build produced, F1 opens that page and the
// manual commands open the built manual. The walk also photographs each
// window for the manual's pictures. And the per-user installation folder of
// a system-wide installation.
#include "InstalacaoTeste.h"
#include "framework/Preferencias.h"
#include "data/TfDAC.h"
#include "shell/InstalacaoUsuario.h"
#include "shell/MapaAjuda.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString kManual = QStringLiteral(QUINTAREL_MANUAL_DIR);
const QString kImagens = QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR);

// Receives what the program asks the desktop to open.
class Navegador : public QObject {
  Q_OBJECT
 public:
  Navegador() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Abre"); }
  ~Navegador() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> Abertos;
 public slots:
  void Abre(const QUrl& AUrl) { Abertos << AUrl; }
};

void Processa() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The built manual stands in for the installation's help folder.
void UsaManualConstruido() {
  G().HelpFile = kManual + QStringLiteral("/Quintar/index.html");
  G().ManualFile = kManual + QStringLiteral("/Quintar.pdf");
}

void Fotografa(QWidget* AJanela, const QString& ANome) {
  QDir().mkpath(kImagens);
  AJanela->grab().save(QDir(kImagens).filePath(ANome + QStringLiteral(".png")));
}

// The program's start registers its windows for the whole process; a test
// that starts it leaves the commands as a fresh process has them.
class EsqueceJanelas {
 public:
  explicit EsqueceJanelas(TfMain* AMain) {
    for (QAction* a : AMain->findChildren<QAction*>())
      if (a->objectName().startsWith(QLatin1String("ac"))) acoes_ << a->objectName();
  }
  ~EsqueceJanelas() {
    for (const QString& a : acoes_) TfMain::RegistraJanela(a, nullptr);
  }

 private:
  QStringList acoes_;
};

// Commands that open no window of their own.
bool AbreJanela(const QString& AAcao) {
  static const QStringList fora{QStringLiteral("acSair"), QStringLiteral("acManual"), QStringLiteral("acManualPDF")};
  return AAcao.startsWith(QLatin1String("ac")) && !fora.contains(AAcao) &&
         !AAcao.startsWith(QLatin1String("acArquivos")) && !AAcao.startsWith(QLatin1String("acArranjo"));
}

TEST(AjudaContexto, EveryWindowOfTheCommandMapOpensItsOwnExistingManualPage) {
  ASSERT_TRUE(QFileInfo::exists(kManual + "/Quintar/index.html")) << "the manual is built with the tests";
  InstalacaoTeste inst;
  GravaIni(Preferencias().Arquivo(), "Interface", "Welcome", "N");
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  EsqueceJanelas esquece(p.Principal());
  {
    // The professional of the manual's worked month, so that the pictures
    // show a filled list.
    TfDAC dac;
    ASSERT_TRUE(dac.ComandoExecute(
        "insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CPF, OCUPACAO, SITUACAO) "
        "select coalesce(max(ID_PROFISSIONAL), 0) + 1, ?, ?, ?, 'A' from PROFISSIONAL", FbTipoTransacao::Atualizacao,
        {QStringLiteral("Ana Ribeiro"), QStringLiteral("52998224725"), QStringLiteral("Psicóloga")}));
    ASSERT_TRUE(dac.ComandoExecute("insert into PESSOA (ID_PESSOA, CPF, NOME) select coalesce(max(ID_PESSOA), 0) + 1, ?, ? from PESSOA", FbTipoTransacao::Atualizacao,
                                   {QStringLiteral("11144477735"), QStringLiteral("Beatriz Campos")}));
    dac.UpdateTransaction().Commit();
  }
  TfMain* m = p.Principal();
  UsaManualConstruido();
  m->resize(1100, 760);
  m->show();
  Processa();
  Navegador navegador;

  // The main window alone: its topic is the manual's opening page.
  Fotografa(m, QStringLiteral("fMain"));
  QTest::keyClick(m, Qt::Key_F1);
  ASSERT_EQ(1, navegador.Abertos.size());
  EXPECT_EQ(QUrl::fromLocalFile(G().HelpFile), navegador.Abertos.last());

  struct Visto {
    QString Acao, Janela;
    int Topico;
  };
  QList<Visto> vistos;
  // A modal window is seen, photographed and asked for help while it is up.
  QTimer vigia;
  vigia.setInterval(20);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    vistos << Visto{QString(), modal->objectName(), G().HelpContext};
    Fotografa(modal, modal->objectName());
    QTest::keyClick(modal, Qt::Key_F1);
    modal->close();
  });

  QStringList acoes;
  for (QAction* a : m->findChildren<QAction*>())
    if (a->isEnabled() && AbreJanela(a->objectName())) acoes << a->objectName();
  ASSERT_GT(acoes.size(), 10);
  for (const QString& acao : acoes) {
    SCOPED_TRACE(acao.toStdString());
    G().HelpContext = 10;
    // A window manager gives the main window back its focus after a dialog;
    // the offscreen platform leaves that to the program.
    m->activateWindow();
    Processa();
    const int antes = vistos.size();
    const qsizetype abertosAntes = navegador.Abertos.size();
    vigia.start();
    m->Executa(acao);
    vigia.stop();
    Processa();
    if (vistos.size() > antes) {
      vistos[antes].Acao = acao;
    } else if (QMdiSubWindow* s = m->mdiArea->activeSubWindow()) {
      vistos << Visto{acao, s->widget()->objectName(), G().HelpContext};
      Fotografa(s, s->widget()->objectName());
      QTest::keyClick(s->widget(), Qt::Key_F1);
      s->close();
      Processa();
    } else {
      continue;  // a command whose program is not installed here
    }
    ASSERT_EQ(abertosAntes + 1, navegador.Abertos.size()) << inst.mensagens.join("|").toStdString();
    const QUrl aberto = navegador.Abertos.last();
    const Visto& v = vistos.last();
    EXPECT_TRUE(QFileInfo::exists(aberto.toLocalFile())) << aberto.toString().toStdString();
    EXPECT_EQ(QUrl::fromLocalFile(QFileInfo(G().HelpFile).dir().filePath(PaginaAjuda(v.Topico))), aberto);
    // A window with a topic of its own has a page of its own.
    EXPECT_TRUE(v.Topico == 10 || TopicoAjudaConhecido(v.Topico))
        << v.Janela.toStdString() << " topic " << v.Topico << " has no manual page";
  }
  // These open their own pages, not the manual's opening page.
  for (const Visto& v : vistos)
    if (v.Janela == "fCentralDocumentos" || v.Janela == "fVerificarIntegridade")
      EXPECT_NE(10, v.Topico) << v.Janela.toStdString();
  EXPECT_TRUE(inst.mensagens.isEmpty()) << inst.mensagens.join("|").toStdString();
  p.Finaliza();
}

TEST(AjudaContexto, EveryMappedPageExistsAndTheManualCommandsOpenTheBuiltManual) {
  for (int topico : TopicosAjuda())
    EXPECT_TRUE(QFileInfo::exists(ArquivoAjuda(kManual + "/", topico))) << topico;
  EXPECT_EQ(kPaginaInicialAjuda, PaginaAjuda(10));
  EXPECT_EQ(kPaginaInicialAjuda, PaginaAjuda(99999));

  InstalacaoTeste inst(false);
  TfMain main;
  Navegador navegador;
  UsaManualConstruido();
  main.Acao("acManualPDF")->trigger();
  main.Acao("acManual")->trigger();
  EXPECT_EQ((QList<QUrl>{QUrl::fromLocalFile(G().ManualFile), QUrl::fromLocalFile(G().HelpFile)}),
            navegador.Abertos);
  EXPECT_GT(QFileInfo(G().ManualFile).size(), 10000);
  EXPECT_TRUE(inst.mensagens.isEmpty());
}

// ---- per-user installation folder ---------------------------------------------

class InstalacaoUsuarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programa = IncluiBarra(raiz.filePath("programa"));
    usuario = IncluiBarra(raiz.filePath("usuario/Quintarel"));
    QDir().mkpath(programa + "Reports");
    QDir().mkpath(programa + "Help");
    QDir().mkpath(programa + "Workspace");
    QFile f(programa + "Workspace/irrf_aliquotas.txt");
    f.open(QIODevice::WriteOnly);
    f.write("tabela");
  }
  void EscreveConexao(const QString& AServer, const QString& ADatabase, bool APorUsuario = true) {
    const QString f = programa + "anydac.ini";
    GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(f, "Firebird", "ServerType", AServer.isEmpty() ? "Embedded" : "Server");
    if (APorUsuario) GravaIni(f, "Firebird", "UserFolders", "1");
    GravaIni(f, "Quintarel", "Database", ADatabase);
    GravaIni(f, "Quintarel", "Server", AServer);
  }
  QTemporaryDir raiz;
  QString programa, usuario;
};

TEST_F(InstalacaoUsuarioTest, TheUserGetsHisOwnSettingsOnceAndKeepsHisChanges) {
  const struct {
    const char* nome;
    QString server, database;
    QString esperado;  // database of the user's copy
  } casos[] = {
      {"embedded: the user's own database", "", "QUINTAREL.FDB", usuario + "Database/QUINTAREL.FDB"},
      {"embedded with a path: its file name", "", "/var/outra/LIVROS.FDB", usuario + "Database/LIVROS.FDB"},
      {"server: the path the server knows", "servidor", "/srv/firebird/QUINTAREL.FDB", "/srv/firebird/QUINTAREL.FDB"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QDir(usuario).removeRecursively();
    EscreveConexao(c.server, c.database);
    ASSERT_EQ(usuario, PreparaInstalacaoUsuario(programa, usuario));
    const QString copia = usuario + "anydac.ini";
    EXPECT_EQ(c.esperado, LeIni(copia, "Quintarel", "Database"));
    EXPECT_EQ(programa + "Reports", LeIni(copia, "Firebird", "Reports"));
    EXPECT_EQ(programa + "Help", LeIni(copia, "Firebird", "HelpDir"));
    EXPECT_EQ("", LeIni(copia, "Firebird", "UserFolders"));
    EXPECT_TRUE(QFileInfo::exists(usuario + "Workspace/irrf_aliquotas.txt"));
    // Settings may hold a server password: only the user reads them.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(copia) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther));
    // A second start keeps what the user changed and imports nothing again.
    GravaIni(copia, "Quintarel", "Database", "/minha/base.fdb");
    QFile::remove(usuario + "Workspace/irrf_aliquotas.txt");
    EXPECT_EQ(usuario, PreparaInstalacaoUsuario(programa, usuario));
    EXPECT_EQ("/minha/base.fdb", LeIni(copia, "Quintarel", "Database"));
    EXPECT_FALSE(QFileInfo::exists(usuario + "Workspace/irrf_aliquotas.txt"));
  }
}

TEST_F(InstalacaoUsuarioTest, AProgramInAWritableFolderRunsWhereItIs) {
  EscreveConexao("", "QUINTAREL.FDB", false);
  EXPECT_EQ("", PreparaInstalacaoUsuario(programa, usuario));
  EXPECT_FALSE(QFileInfo::exists(usuario));
}

TEST_F(InstalacaoUsuarioTest, TheFirstStartCreatesTheDatabaseInTheUsersFolder) {
  InstalacaoTeste inst(false);
  EscreveConexao("", "QUINTAREL.FDB");
  const QString pasta = PreparaInstalacaoUsuario(programa, usuario);
  ASSERT_EQ(usuario, pasta);
  TPrograma p;
  ASSERT_TRUE(p.Inicia(pasta, programa)) << inst.mensagens.join("|").toStdString();
  EsqueceJanelas esquece(p.Principal());
  EXPECT_EQ(usuario + "anydac.ini", G().ConnectionFile);
  EXPECT_TRUE(QFileInfo::exists(usuario + "Database/QUINTAREL.FDB"));
  EXPECT_TRUE(QFileInfo::exists(usuario + "uxPreferences.ini"));
  EXPECT_EQ(programa + "Reports/", G().ReportsFolder);
  EXPECT_EQ(programa + "Help/Quintar/index.html", G().HelpFile);
  p.Finaliza();
  EXPECT_EQ(QStringList{"anydac.ini"}, QDir(programa).entryList(QDir::Files));
}

// The package puts the programs in lib/quintarel and what they read in
// share/quintarel; settings written when both lay in lib/quintarel follow the
// move, and a folder the user chose stays his.
TEST(InstalacaoEmpacotada, TheUserFindsTheSharedDataAndOldSettingsFollowIt) {
  QTemporaryDir raiz;
  const QString programa = IncluiBarra(raiz.filePath("usr/lib/quintarel"));
  const QString dados = IncluiBarra(raiz.filePath("usr/share/quintarel"));
  for (const char* p : {"Reports", "Help", "Workspace"}) QDir().mkpath(dados + p);
  QDir().mkpath(programa);
  QFile tabela(dados + "Workspace/irrf_aliquotas.txt");
  ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
  tabela.write("tabela");
  tabela.close();
  GravaIni(programa + "anydac.ini", "Firebird", "ConnectionName", "Quintarel");
  GravaIni(programa + "anydac.ini", "Firebird", "UserFolders", "1");
  EXPECT_EQ(dados, PastaDadosInstalacao(programa));

  const QString escolhida = raiz.filePath("meus-modelos");
  QDir().mkpath(escolhida);
  const struct {
    const char* nome;
    QString reportsAntes;  // empty: a first start
    QString reportsDepois;
  } casos[] = {
      {"first start", "", dados + "Reports"},
      {"settings of the old layout", programa + "Reports", dados + "Reports"},
      {"a folder the user chose", escolhida, escolhida},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString usuario = IncluiBarra(raiz.filePath(QStringLiteral("home/%1/Quintarel").arg(c.nome)));
    if (!c.reportsAntes.isEmpty()) {
      QDir().mkpath(usuario);
      GravaIni(usuario + "anydac.ini", "Firebird", "ConnectionName", "Quintarel");
      GravaIni(usuario + "anydac.ini", "Firebird", "Reports", c.reportsAntes);
      GravaIni(usuario + "anydac.ini", "Firebird", "HelpDir", programa + "Help");
    }
    ASSERT_EQ(usuario, PreparaInstalacaoUsuario(programa, usuario));
    EXPECT_EQ(c.reportsDepois, LeIni(usuario + "anydac.ini", "Firebird", "Reports"));
    EXPECT_EQ(dados + "Help", LeIni(usuario + "anydac.ini", "Firebird", "HelpDir"));
    EXPECT_EQ(c.reportsAntes.isEmpty(), QFileInfo::exists(usuario + "Workspace/irrf_aliquotas.txt"));
  }
}

}  // namespace

#include "AjudaManualTest.moc"
