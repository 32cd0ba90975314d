// The main window, the welcome window, the start-up and the base window on
// Qt's offscreen platform.
#include "InstalacaoTeste.h"
#include "framework/Preferencias.h"
#include "shell/Inicializacao.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfWelcome.h"
#include "shell/ui/TraducoesQt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Deferred deletions are sent explicitly before and after processEvents, since deleteLater only
// runs when DeferredDelete events are sent or an event loop reaches them; this makes windows
// closed with delete-on-close disappear before the checks.
void ProcessaTudo() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A small form whose 2x3 grid is named "DBGrid", giving the layout code a grid to save; EmEdicao
// reports editando, so a test can mimic an unsaved edit.
class JanelaTeste : public TfzForm {
 public:
  explicit JanelaTeste(const QString& ANome) {
    setObjectName(ANome);
    setWindowTitle("Pessoas");
    resize(400, 300);
    auto* l = new QVBoxLayout(this);
    grade = new QTableView(this);
    grade->setObjectName("DBGrid");
    auto* m = new QStandardItemModel(2, 3, grade);
    grade->setModel(m);
    l->addWidget(grade);
  }
  bool EmEdicao() const override { return editando; }
  QTableView* grade;
  bool editando = false;
};

class MainTest : public ::testing::Test {
 protected:
  // The welcome window is turned off so building TfMain shows none, the people command gets a test
  // window, and the contas and DARF commands get no factory, which leaves them disabled in the new
  // main window.
  void SetUp() override {
    G().PendingStartupMessage.clear();
    GravaIni(Preferencias().Arquivo(), "Interface", "Welcome", "N");
    TfMain::RegistraJanela("acCadastrarPessoas", [] { return new JanelaTeste("fCadastrarPessoa"); });
    // A start-up test may have left the program's own windows registered.
    TfMain::RegistraJanela("acCadastrarContas", nullptr);
    TfMain::RegistraJanela("acEmitirDARF", nullptr);
    main_ = std::make_unique<TfMain>();
  }
  void TearDown() override {
    // The main window goes first, then its registration, and the flush runs its deferred deletions
    // before the next test.
    main_.reset();
    TfMain::RegistraJanela("acCadastrarPessoas", nullptr);
    ProcessaTudo();
  }
  int Abas() const { return main_->MainPageControl->count(); }
  // Gives the first subwindow whose content carries that object name, or nullptr.
  QMdiSubWindow* JanelasComNome(const QString& ANome) const {
    for (QMdiSubWindow* s : main_->mdiArea->subWindowList())
      if (s->widget() && s->widget()->objectName() == ANome) return s;
    return nullptr;
  }
  // Only visible subwindows count, so one closed but not yet deleted is left out.
  int Janelas() const {
    int n = 0;
    for (QMdiSubWindow* s : main_->mdiArea->subWindowList())
      if (s->isVisible()) ++n;
    return n;
  }
  // No connection file: these tests never open a database.
  InstalacaoTeste inst_{false};
  std::unique_ptr<TfMain> main_;
};

}  // namespace

// Six side-bar groups, all open by default; a registered command is enabled, one without a factory
// is not, and the arrangement commands stay off while no child window exists.
TEST_F(MainTest, TitleStatusGroupsAndDisabledCommands) {
  EXPECT_EQ("Quintarel", main_->windowTitle());
  EXPECT_TRUE(main_->lblStatus->text().startsWith(" Quintarel -- Versão 23.0.0.0 -- (23.0) - "));
  ASSERT_EQ(6, main_->Grupos.size());
  for (TGrupoBarra* g : main_->Grupos) EXPECT_TRUE(g->Aberto());
  EXPECT_TRUE(main_->Acao("acCadastrarPessoas")->isEnabled());
  EXPECT_FALSE(main_->Acao("acCadastrarContas")->isEnabled());
  EXPECT_FALSE(main_->Acao("acEmitirDARF")->isEnabled());
  EXPECT_TRUE(main_->Acao("acWelcome")->isEnabled());
  EXPECT_TRUE(main_->Acao("acSair")->isEnabled());
  EXPECT_FALSE(main_->Acao("acArranjoCascata")->isEnabled());
}

// The second Executa reuses the open window; the tab stores the form's object name as data and its
// title as text.
TEST_F(MainTest, ATabCommandRunTwiceGivesOneWindowAndOneTab) {
  main_->show();
  main_->Executa("acCadastrarPessoas");
  main_->Executa("acCadastrarPessoas");
  ProcessaTudo();
  EXPECT_EQ(1, Abas());
  EXPECT_EQ(1, Janelas());
  EXPECT_EQ("fCadastrarPessoa", main_->MainPageControl->tabData(0).toString());
  EXPECT_EQ("Pessoas", main_->MainPageControl->tabText(0));
  EXPECT_TRUE(main_->Acao("acArranjoCascata")->isEnabled());
}

// Closing from the tab and closing the subwindow must each remove both the window and its tab.
TEST_F(MainTest, ClosingTheTabClosesTheWindowAndTheReverse) {
  main_->show();
  main_->Executa("acCadastrarPessoas");
  emit main_->MainPageControl->tabCloseRequested(0);
  ProcessaTudo();
  EXPECT_EQ(0, Abas());
  EXPECT_EQ(0, Janelas());

  main_->Executa("acCadastrarPessoas");
  ProcessaTudo();
  ASSERT_EQ(1, Abas());
  main_->mdiArea->subWindowList().first()->close();
  ProcessaTudo();
  EXPECT_EQ(0, Abas());
  EXPECT_EQ(0, Janelas());
}

// The second entry of the tab menu asks "Fechar todas as janelas?"; answering No keeps the tab.
// With editando set, closing the tab asks again, and only Yes lets it go.
TEST_F(MainTest, CloseAllAnsweredNoClosesNothingAndAnEditIsNotLostSilently) {
  main_->show();
  main_->Executa("acCadastrarPessoas");
  inst_.resposta = mbNao;
  main_->mnuAbas->actions().at(1)->trigger();
  ProcessaTudo();
  EXPECT_EQ("Fechar todas as janelas?", inst_.mensagens.value(0));
  EXPECT_EQ(1, Abas());

  auto* janela = static_cast<JanelaTeste*>(main_->mdiArea->subWindowList().first()->widget());
  janela->editando = true;
  emit main_->MainPageControl->tabCloseRequested(0);
  ProcessaTudo();
  EXPECT_EQ(1, Abas());  // the user answered No
  inst_.resposta = mbSim;
  emit main_->MainPageControl->tabCloseRequested(0);
  ProcessaTudo();
  EXPECT_EQ(0, Abas());
}

// Cases: empty or "S" shows the welcome window, "N" does not, and an open child window suppresses
// it even when the preference is empty.
TEST_F(MainTest, WelcomeOnlyWithoutChildrenAndUnlessRefused) {
  const struct {
    QString welcome;
    bool filhoAberto;
    bool esperado;
  } casos[] = {{"", false, true}, {"S", false, true}, {"N", false, false}, {"", true, false}};
  for (const auto& c : casos) {
    // The old window is destroyed and its deletions flushed before the preference is rewritten and
    // a new window built.
    main_.reset();
    ProcessaTudo();
    GravaIni(Preferencias().Arquivo(), "Interface", "Welcome", c.welcome);
    main_ = std::make_unique<TfMain>();
    if (c.filhoAberto) main_->Executa("acCadastrarPessoas");
    main_->Ativacao();
    EXPECT_EQ(c.esperado, !main_->fWelcome.isNull()) << c.welcome.toStdString() << c.filhoAberto;
  }
  // The check box writes the choice.
  main_->Executa("acWelcome");
  ASSERT_TRUE(main_->fWelcome);
  main_->fWelcome->chkExibir->click();
  // The stored value follows the check state: "S" when ticked, "N" otherwise.
  EXPECT_EQ(main_->fWelcome->chkExibir->isChecked() ? "S" : "N", LeIni(Preferencias().Arquivo(), "Interface", "Welcome"));
  EXPECT_EQ("Bem-vindo ao Quintarel", main_->fWelcome->windowTitle());
  EXPECT_EQ(1, Abas());  // the child's; the welcome window has none
}

// Two activations, one box: the pending message is shown on the first and not repeated.
TEST_F(MainTest, PendingStartupMessageIsShownOnce) {
  G().PendingStartupMessage = "Base de dados mais nova";
  main_->Ativacao();
  main_->Ativacao();
  EXPECT_EQ(1, inst_.mensagens.count("Base de dados mais nova"));
}

// Groups 1 and 4 are closed and saved, stored as "0" for closed and "1" for open; a new main
// window reopens them in that state.
TEST_F(MainTest, GroupBarStateIsKept) {
  main_->Grupos[1]->DefineAberto(false);
  main_->Grupos[4]->DefineAberto(false);
  main_->SalvaGrupos();
  EXPECT_EQ("0", LeIni(Preferencias().Arquivo(), "RzGroupBar", "grpRegistrosOpened"));
  EXPECT_EQ("1", LeIni(Preferencias().Arquivo(), "RzGroupBar", "grpCadastroOpened"));
  main_ = std::make_unique<TfMain>();
  EXPECT_TRUE(main_->Grupos[0]->Aberto());
  EXPECT_FALSE(main_->Grupos[1]->Aberto());
  EXPECT_FALSE(main_->Grupos[4]->Aberto());
}

// At first only "Sistema" is ticked, matched by tooltip, and the captions are compared with their
// & removed; triggering the fifth theme writes its skin name and restyles without closing the open
// window or its tab; an unknown saved name ticks no theme.
TEST_F(MainTest, ThemesTickTheSavedOneAndRestyleWithoutClosing) {
  auto marcados = [this] {
    QStringList r;
    for (QAction* a : main_->mnuTema->actions())
      if (a->isChecked()) r << a->toolTip();
    return r;
  };
  EXPECT_EQ(QStringList{"Sistema"}, marcados());
  QStringList captions;
  for (QAction* a : main_->mnuTema->actions()) captions << a->text().remove(u'&');
  EXPECT_EQ((QStringList{"Sistema", "Azul", "Azul Metrópolis", "Branco", "Café", "Cinza", "Escuro", "Prata",
                         "Safira", "Verde Metrópolis"}),
            captions);

  main_->show();
  main_->Executa("acCadastrarPessoas");
  main_->mnuTema->actions().at(4)->trigger();  // Café
  ProcessaTudo();
  EXPECT_EQ("Smokey Quartz Kamri", LeIni(Preferencias().Arquivo(), "Theme", "SkinName"));
  EXPECT_EQ(1, Abas());
  EXPECT_EQ(1, Janelas());
  // Back to the system theme so the tests that follow start with the desktop's look.
  main_->mnuTema->actions().at(0)->trigger();

  GravaIni(Preferencias().Arquivo(), "Theme", "SkinName", "Inexistente");
  main_ = std::make_unique<TfMain>();
  EXPECT_TRUE(marcados().isEmpty());
}

// A shell script that creates a marker file stands in for a tool; the registry entries are written
// where ToolsPath points, split on backslashes into organisation, application and group.
TEST_F(MainTest, ExternalToolsStartTheProgramOfTheirOwnSlot) {
  const QString marca = inst_.dir.filePath("executou");
  const QString programa = inst_.dir.filePath("ferramenta.sh");
  {
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\ntouch '" + marca + "'\n").toUtf8());
  }
  QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QStringList partes = main_->ToolsPath.split('\\', Qt::SkipEmptyParts);
  {
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, partes[1], partes[2]);
    reg.beginGroup(partes[3]);
    // Slot 1 is empty: the second title still starts slot 2's program.
    const QStringList titulos = {"Editor", "", "Calculadora", "A", "B", "C", "D"};
    // Seven slots, each with a title; only slot 2 has a real program, every other path is missing.
    for (int i = 0; i < titulos.size(); ++i) {
      reg.setValue(QString("Key%1").arg(i), titulos[i]);
      reg.setValue(QString("Path%1").arg(i), i == 2 ? programa : QString("/nao/existe"));
    }
  }
  main_->CarregaFerramentas();
  QStringList nomes;
  const QList<QAction*> itens = main_->mnuFerramentas->actions();
  const int pos = itens.indexOf(main_->mnuAddTools);
  ASSERT_GE(pos, 0);
  ASSERT_TRUE(itens.value(pos + 1) && itens[pos + 1]->isSeparator());
  for (int i = pos + 2; i < itens.size(); ++i) nomes << itens[i]->objectName();
  // Seven slots give six items, named Path0 to Path5 in menu order after the separator, and the
  // second of them carries slot 2's title.
  EXPECT_EQ((QStringList{"Path0", "Path1", "Path2", "Path3", "Path4", "Path5"}), nomes);
  EXPECT_EQ("Calculadora", itens[pos + 3]->text().remove(u'&'));  // with its mnemonic
  itens[pos + 3]->trigger();
  QElapsedTimer t;
  t.start();
  // The tool runs as its own process, so the marker is awaited for up to five seconds while events
  // are served.
  while (!QFileInfo::exists(marca) && t.elapsed() < 5000) { QCoreApplication::processEvents(); QThread::msleep(20); }
  EXPECT_TRUE(QFileInfo::exists(marca));
  // Rebuilding replaces the items instead of adding to them.
  main_->CarregaFerramentas();
  // A rebuild leaves the same number of menu items, not twice as many.
  EXPECT_EQ(itens.size(), main_->mnuFerramentas->actions().size());
}

// The temporary installation holds no manual nor help file, so both commands report the file as
// missing.
TEST_F(MainTest, MissingManualSaysSo) {
  main_->Acao("acManualPDF")->trigger();
  main_->MostraAjuda();
  EXPECT_EQ((QStringList{"Arquivo não encontrado!", "Arquivo não encontrado!"}), inst_.mensagens);
}

// NoPosition lets the saved placement decide; Right and Bottom are stored one past the edge, so
// 20, 30, 420, 330 give QRect(20, 30, 400, 300). A second window opens maximised to fill the
// viewport beside a maximised first, and on restore takes that saved rectangle.
TEST_F(MainTest, ASecondWindowOpensMaximisedBesideAMaximisedOne) {
  GravaIni(Preferencias().Arquivo(), "Interface", "Window Position", "NoPosition");
  const QRect propria(20, 30, 400, 300);
  GravaIni(G().LayoutFile, "fCadastrarContaFormState", "Left", "20");
  GravaIni(G().LayoutFile, "fCadastrarContaFormState", "Top", "30");
  GravaIni(G().LayoutFile, "fCadastrarContaFormState", "Right", "420");
  GravaIni(G().LayoutFile, "fCadastrarContaFormState", "Bottom", "330");
  TfMain::RegistraJanela("acCadastrarContas", [] { return new JanelaTeste("fCadastrarConta"); });
  main_->show();
  main_->Executa("acCadastrarPessoas");
  ProcessaTudo();
  QMdiSubWindow* primeira = main_->mdiArea->activeSubWindow();
  ASSERT_NE(nullptr, primeira);
  primeira->showMaximized();
  ProcessaTudo();
  main_->Executa("acCadastrarContas");
  ProcessaTudo();
  QMdiSubWindow* segunda = main_->mdiArea->activeSubWindow();
  ASSERT_NE(primeira, segunda);
  EXPECT_TRUE(segunda->isMaximized());
  EXPECT_EQ(main_->mdiArea->viewport()->rect(), segunda->geometry());
  // Restored, it takes its own placement.
  segunda->showNormal();
  ProcessaTudo();
  EXPECT_EQ(propria, segunda->geometry());
  TfMain::RegistraJanela("acCadastrarContas", nullptr);

  // The welcome window keeps its fixed size beside a maximised window and
  // after one.
  segunda->showMaximized();
  ProcessaTudo();
  // The maximised state is saved under the shared FormPadraoState section, the case the welcome
  // window must ignore.
  ASSERT_EQ("wsMaximized", LeIni(G().LayoutFile, "FormPadraoState", "WindowState"));
  main_->Executa("acWelcome");
  ProcessaTudo();
  ASSERT_TRUE(main_->fWelcome);
  EXPECT_FALSE(main_->fWelcome->Janela()->isMaximized());
  // The welcome window opens at its minimum size, not maximised.
  EXPECT_EQ(main_->fWelcome->Janela()->minimumSize(), main_->fWelcome->Janela()->size());
}

TEST_F(MainTest, ArrangementsLeaveEachWindowItsOwnPlacementAndAUserMoveIsKept) {
  GravaIni(Preferencias().Arquivo(), "Interface", "Window Position", "NoPosition");
  const struct {
    const char* Secao;
    QRect Propria;
  } janelas[] = {{"fCadastrarPessoaFormState", QRect(10, 20, 300, 200)},
                 {"fCadastrarContaFormState", QRect(150, 60, 320, 220)}};
  // Reads a saved placement back into a QRect, undoing the one-past-the-edge storage: a stored
  // Right of 310 gives right() 309.
  auto guardada = [](const char* ASecao) {
    const auto v = [&](const char* k) { return LeIni(G().LayoutFile, ASecao, k).toInt(); };
    return QRect(QPoint(v("Left"), v("Top")), QPoint(v("Right") - 1, v("Bottom") - 1));
  };
  for (const auto& j : janelas) {
    GravaIni(G().LayoutFile, j.Secao, "Left", QString::number(j.Propria.left()));
    GravaIni(G().LayoutFile, j.Secao, "Top", QString::number(j.Propria.top()));
    GravaIni(G().LayoutFile, j.Secao, "Right", QString::number(j.Propria.right() + 1));
    GravaIni(G().LayoutFile, j.Secao, "Bottom", QString::number(j.Propria.bottom() + 1));
  }
  TfMain::RegistraJanela("acCadastrarContas", [] { return new JanelaTeste("fCadastrarConta"); });
  main_->show();
  main_->Executa("acWelcome");
  main_->Executa("acCadastrarPessoas");
  main_->Executa("acCadastrarContas");
  ProcessaTudo();
  // Side by side; the welcome window, of fixed size, keeps out of the tiling.
  const QRect boasVindas = main_->fWelcome->Janela()->geometry();
  main_->Acao("acArranjoVertical")->trigger();
  ProcessaTudo();
  EXPECT_EQ(boasVindas, main_->fWelcome->Janela()->geometry());
  // Vertical tiling splits the viewport between the two ordinary windows, each half its width; the
  // fixed-size welcome window stays where it was.
  const int metade = main_->mdiArea->viewport()->width() / 2;
  EXPECT_EQ(metade, JanelasComNome("fCadastrarPessoa")->width());
  EXPECT_EQ(metade, JanelasComNome("fCadastrarConta")->width());
  main_->fWelcome->Janela()->close();
  for (const char* arranjo : {"acArranjoHorizontal", "acArranjoCascata"}) {
    main_->Acao(arranjo)->trigger();
    ProcessaTudo();
  }
  // The arrangements moved the people window, yet after every window is closed each saved
  // placement is still its own.
  EXPECT_NE(janelas[0].Propria, JanelasComNome("fCadastrarPessoa")->geometry());
  for (QMdiSubWindow* s : main_->mdiArea->subWindowList()) s->close();
  ProcessaTudo();
  for (const auto& j : janelas) EXPECT_EQ(j.Propria, guardada(j.Secao)) << j.Secao;

  // Dragged by its title bar, the window keeps where the user put it.
  main_->Executa("acCadastrarPessoas");
  ProcessaTudo();
  QMdiSubWindow* s = main_->mdiArea->activeSubWindow();
  ASSERT_EQ(janelas[0].Propria, s->geometry());
  // The pointer enters over the title bar before pressing, and the drag from (60, 8) to (100, 38)
  // moves the window by (40, 30).
  QTest::mouseMove(s, QPoint(60, 8));  // over the title bar first, as a real pointer comes
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(60, 8));
  QTest::mouseMove(s, QPoint(100, 38));
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(100, 38));
  ProcessaTudo();
  ASSERT_EQ(janelas[0].Propria.translated(40, 30), s->geometry());
  main_->Acao("acArranjoVertical")->trigger();
  s->close();
  ProcessaTudo();
  // The user's move survives a later vertical arrangement: the saved placement is the dragged one.
  EXPECT_EQ(janelas[0].Propria.translated(40, 30), guardada(janelas[0].Secao));
  TfMain::RegistraJanela("acCadastrarContas", nullptr);
}

TEST_F(MainTest, CommandsTabsAndWindowsShowTheirPictures) {
  // The program's own icon is drawn from its SVG.
  EXPECT_FALSE(QApplication::windowIcon().pixmap(32).isNull());
  int comFigura = 0;
  for (QAction* a : main_->findChildren<QAction*>()) {
    // Only actions with an imageIndex property are checked, and more than 40 of them must exist.
    if (!a->property("imageIndex").isValid()) continue;
    EXPECT_FALSE(a->icon().pixmap(16).isNull()) << a->objectName().toStdString();
    ++comFigura;
  }
  EXPECT_GT(comFigura, 40);
  main_->show();
  main_->Executa("acCadastrarPessoas");
  ProcessaTudo();
  const QImage figura = main_->Acao("acCadastrarPessoas")->icon().pixmap(16).toImage();
  // The tab and the subwindow show the same 16-pixel picture as the command that opened them.
  EXPECT_EQ(figura, main_->MainPageControl->tabIcon(0).pixmap(16).toImage());
  EXPECT_EQ(figura, main_->mdiArea->activeSubWindow()->windowIcon().pixmap(16).toImage());
}

TEST(Traducoes, FileDialogAndStandardButtonsSpeakPortugueseOnceLoaded) {
  // Builds a non-native file dialog each time, so its labels come from whatever translator is
  // installed at that moment.
  const auto rotulos = [] {
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    QStringList r;
    for (const char* nome : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      if (auto* l = dlg.findChild<QLabel*>(nome)) r << l->text();
    return r;
  };
  EXPECT_EQ("Look in:", rotulos().value(0));
  // Given a folder that does not exist, the loader must still find the toolkit's own translation,
  // or the test stops.
  QTranslator* t = InstalaTraducoesQt({"/nao/existe"});
  ASSERT_NE(nullptr, t) << "qtbase_pt_BR.qm of the toolkit not found";
  const QStringList traduzidos = rotulos();
  QDialogButtonBox botoes(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  const QStringList textos = {botoes.button(QDialogButtonBox::Open)->text(),
                              botoes.button(QDialogButtonBox::Cancel)->text()};
  // The texts are taken before removing the translator, since afterwards they revert to English;
  // it is deleted only once removed.
  QCoreApplication::removeTranslator(t);
  delete t;
  EXPECT_EQ((QStringList{"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:"}), traduzidos);
  EXPECT_EQ((QStringList{"Abrir", "Cancelar"}), textos);
}

// ---- start-up -------------------------------------------------------------------

TEST(Programa, UnreachableDatabaseShowsTheMessageAndBuildsNoMainWindow) {
  InstalacaoTeste inst(false);
  // A server address where no database can be reached.
  inst.EscreveConexao("Server", "/nao/existe.fdb", "127.0.0.1/1");
  TPrograma p;
  EXPECT_FALSE(p.Inicia(inst.dir.path(), inst.dir.path()));
  EXPECT_EQ(nullptr, p.Principal());
  EXPECT_EQ(nullptr, fMain);
  EXPECT_TRUE(G().TerminoSolicitado);
  EXPECT_TRUE(inst.mensagens.join("|").contains("A aplicação será finalizada!"));
  G().TerminoSolicitado = false;
}

TEST(Programa, StartsWithTheDatabaseAndRunsTheFirstShowWorkOnce) {
  InstalacaoTeste inst;
  int verificacoes = 0, importacoes = 0;
  // Counters on both hooks; the import checks that the version check ran first, and exactly once.
  GanchosInicio().VerificaVersao = [&] { ++verificacoes; };
  GanchosInicio().ImportaReferencias = [&] { EXPECT_EQ(1, verificacoes); ++importacoes; };
  // Left by an update that was interrupted.
  const QString sobra = inst.dir.filePath("Salvora.atualizacao-novo");
  {
    QFile f(sobra);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  ASSERT_NE(nullptr, p.Principal());
  EXPECT_FALSE(QFile::exists(sobra));
  {
    QFile log(inst.dir.filePath("Quintarel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The leftover update file is removed at start and its removal logged with its full path.
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Atualização interrompida: " + sobra + " removido."));
  }
  EXPECT_TRUE(QFile::exists(inst.dir.filePath("Database/QUINTAREL.FDB")));
  EXPECT_EQ(G().WorkFolder, LeIni(Preferencias().Arquivo(), "Interface", "Work Folder"));
  p.Principal()->show();
  p.Principal()->hide();
  p.Principal()->show();
  // Showing, hiding and showing again runs the first-show work only once.
  EXPECT_EQ(1, verificacoes);
  EXPECT_EQ(1, importacoes);
  // The hooks are cleared before closing, so no counter is touched after the test's locals end.
  GanchosInicio() = {};
  p.Principal()->close();
  // Closing the main window saves the side-bar groups, here still open.
  EXPECT_EQ("1", LeIni(Preferencias().Arquivo(), "RzGroupBar", "grpCadastroOpened"));
  p.Finaliza();
}

TEST(Programa, CommandsOfExistingWindowsAreEnabledAndOpenTheirTab) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  for (const char* acao : {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas",
                           "acCadastrarMunicipios", "acListaObrigacoes", "acListaTransacoes", "acListaContas",
                           "acEmitirDARF", "acHistoricoPrevidenciaSocial", "acHistoricoImpostoRenda",
                           "acHistoricoSESTSENAT"})
    EXPECT_TRUE(m->Acao(acao) && m->Acao(acao)->isEnabled()) << acao;
  // Triggering the same command twice gives one tab.
  m->Acao("acCadastrarPessoas")->trigger();
  m->Acao("acCadastrarPessoas")->trigger();
  EXPECT_EQ(1, m->MainPageControl->count());
  p.Finaliza();
}

// ---- base window -----------------------------------------------------------------

TEST(BaseJanela, ComponentNameWithoutInstanceSuffix) {
  // A trailing "_2" is stripped; "_0", an underscore inside the name, or no suffix leave the name
  // unchanged.
  const struct {
    const char* nome;
    const char* base;
  } casos[] = {{"fCadastrarPessoa_2", "fCadastrarPessoa"}, {"fCadastrarPessoa_0", "fCadastrarPessoa_0"},
               {"fCadastrar_Pessoa", "fCadastrar_Pessoa"}, {"fCadastrarPessoa", "fCadastrarPessoa"}};
  for (const auto& c : casos) EXPECT_EQ(c.base, TfzForm::NomeBase(c.nome));
}

// The tooltip carries caption, requirement and an optional kind, separated by semicolons; the
// table shows blanks counting as a value, a CPF check on "123", the object name quoted when the
// tooltip has no such fields and tag is -1, and a combo's text that must match an item exactly,
// case included, even when optional.
TEST(BaseJanela, ValidaCampoByTheFieldRule) {
  InstalacaoTeste inst(false);
  TfzForm janela;
  auto* edit = new QLineEdit(&janela);
  auto* combo = new QComboBox(&janela);
  combo->addItems({"Solteiro", "Casado"});
  combo->setEditable(true);
  const struct {
    QWidget* controle;
    const char* dica;
    int tag;
    const char* texto;
    const char* mensagem;  // empty: valid
  } casos[] = {
      {edit, "Data Pagamento;Obrigatório", 0, "", "O campo \"Data Pagamento\" deve conter valor!"},
      {edit, "Data Pagamento;Obrigatório", 0, "   ", ""},
      {edit, "Nome;Opcional", 0, "", ""},
      {edit, "CPF;Opcional;CPF", 0, "123", "O campo \"CPF\" não contém valor válido!"},
      {edit, "CPF;Opcional;CPF", 0, "abc", ""},
      {edit, "CNPJ;Obrigatório;CNPJ", 0, "11.222.333/0001-81", ""},
      {edit, "documento cpf", -1, "", "O campo \"edDoc\" deve conter valor!"},
      {combo, "Estado Civil;Opcional", 0, "", "O campo \"Estado Civil\" não contém valor válido!"},
      {combo, "Estado Civil;Obrigatório", 0, "", "O campo \"Estado Civil\" deve conter valor!"},
      {combo, "Estado Civil;Obrigatório", 0, "Casado", ""},
      {combo, "Estado Civil;Obrigatório", 0, "casado", "O campo \"Estado Civil\" não contém valor válido!"},
  };
  // Named before the loop, since the tag -1 case quotes "edDoc" in its message.
  edit->setObjectName("edDoc");
  for (const auto& c : casos) {
    inst.mensagens.clear();
    c.controle->setToolTip(QString::fromUtf8(c.dica));
    c.controle->setProperty("tag", c.tag);
    if (c.controle == edit) edit->setText(QString::fromUtf8(c.texto));
    else combo->setEditText(QString::fromUtf8(c.texto));
    const bool esperado = QString::fromUtf8(c.mensagem).isEmpty();
    EXPECT_EQ(esperado, janela.ValidaCampo(c.controle)) << c.dica << " / " << c.texto;
    EXPECT_EQ(QString::fromUtf8(c.mensagem), inst.mensagens.value(0)) << c.dica;
  }
}

TEST(BaseJanela, PlacementAndWidthsSurviveAndGarbageIsIgnored) {
  InstalacaoTeste inst(false);
  GravaIni(Preferencias().Arquivo(), "Interface", "Window Position", "NoPosition");
  {
    JanelaTeste j("fCadastrarPessoa_1");
    // The form lives on the stack, so delete-on-close is turned off to keep close from destroying
    // it.
    j.setAttribute(Qt::WA_DeleteOnClose, false);
    j.show();
    j.setGeometry(30, 40, 500, 350);
    j.grade->horizontalHeader()->resizeSection(0, 77);
    j.grade->horizontalHeader()->setSectionHidden(2, true);
    j.close();
  }
  // The placement is saved under the name without its "_1" suffix, while the grid file keeps the
  // full name.
  EXPECT_EQ("30", LeIni(G().LayoutFile, "fCadastrarPessoaFormState", "Left"));
  QFile f(G().ProfilesFolder + "fCadastrarPessoa_1DBGrid.txt");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Column widths are saved as a semicolon-separated line, the first being 77.
  EXPECT_TRUE(f.readAll().startsWith("77;"));
  f.close();
  {
    JanelaTeste j("fCadastrarPessoa_1");
    j.setAttribute(Qt::WA_DeleteOnClose, false);
    j.show();
    EXPECT_EQ(QRect(30, 40, 500, 350), j.geometry());
    EXPECT_EQ(77, j.grade->horizontalHeader()->sectionSize(0));
    EXPECT_TRUE(j.grade->horizontalHeader()->isSectionHidden(2));
  }
  // A short line gives 160 to the rest; garbage keeps the layout; a position
  // off every screen comes back to the corner.
  const struct {
    QByteArray linha;
    int largura1;
  } casos[] = {{"90", 160}, {"lixo;\x01\x02", -1}};
  for (const auto& c : casos) {
    QFile w(G().ProfilesFolder + "fXDBGrid.txt");
    ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w.write(c.linha);
    w.close();
    // Left far off every screen and a Top that is not a number must both bring the window back to
    // the corner.
    GravaIni(G().LayoutFile, "fXFormState", "Left", "-90000");
    GravaIni(G().LayoutFile, "fXFormState", "Top", "abc");
    JanelaTeste j("fX");
    j.setAttribute(Qt::WA_DeleteOnClose, false);
    const int antes = j.grade->horizontalHeader()->sectionSize(1);
    j.show();
    EXPECT_EQ(c.largura1 < 0 ? antes : c.largura1, j.grade->horizontalHeader()->sectionSize(1));
    // Back at the corner (the platform may keep a frame's width).
    EXPECT_NE(nullptr, QGuiApplication::screenAt(j.geometry().topLeft()));
    EXPECT_LT(j.geometry().left(), 20);
  }
}

TEST(BaseJanela, RequiredFieldsTakeThePreferenceLook) {
  InstalacaoTeste inst(false);
  GravaIni(Preferencias().Arquivo(), "Interface", "Edit Color", "255");  // red, stored blue-green-red
  TfzForm j;
  auto* obrigatorio = new QLineEdit(&j);
  obrigatorio->setToolTip("Nome;Obrigatório");
  auto* comum = new QLineEdit(&j);
  j.show();
  EXPECT_EQ(QColor(255, 0, 0), obrigatorio->palette().color(QPalette::Base));
  EXPECT_NE(QColor(255, 0, 0), comum->palette().color(QPalette::Base));
  // A field whose tooltip marks it Obrigatório takes the preference colour as its base and gets
  // the obrigatorio property; an unmarked field keeps the normal look.
  EXPECT_TRUE(obrigatorio->property("obrigatorio").toBool());
}

// Every menu and every item has a mnemonic of its own within its menu, and
// Alt with the menu's letter opens it; Ctrl+Q leaves the program.
TEST_F(MainTest, MenusHaveMnemonicsAndTheUsualShortcuts) {
  auto letra = [](const QString& ATexto) {
    // Gives the lower-cased character after the first &, or a null QChar when there is none or the
    // & ends the text.
    const qsizetype i = ATexto.indexOf(u'&');
    return i >= 0 && i + 1 < ATexto.size() ? ATexto.at(i + 1).toLower() : QChar();
  };
  QSet<QChar> doMenu;
  for (QAction* m : main_->menuBar()->actions()) {
    SCOPED_TRACE(m->text().toStdString());
    const QChar c = letra(m->text());
    EXPECT_FALSE(c.isNull());
    EXPECT_FALSE(doMenu.contains(c));
    doMenu.insert(c);
    QSet<QChar> itens;
    for (QAction* a : m->menu()->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(a->text().toStdString());
      const QChar i = letra(a->text());
      EXPECT_FALSE(i.isNull());
      EXPECT_FALSE(itens.contains(i));
      itens.insert(i);
    }
  }
  // The side bar and the window tabs keep the plain caption.
  EXPECT_EQ("Pessoas", main_->Acao("acCadastrarPessoas")->iconText());
  EXPECT_EQ("Pessoas", main_->Acao("acCadastrarPessoas")->toolTip());

  main_->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  QTest::keyClick(main_.get(), Qt::Key_C, Qt::AltModifier);
  Processa();
  QMenu* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(nullptr, aberto);
  EXPECT_EQ("&Cadastros", aberto->title());
  aberto->close();
  Processa();

  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q), main_->Acao("acSair")->shortcut());
  QTest::keyClick(main_.get(), Qt::Key_Q, Qt::ControlModifier);
  Processa();
  // Ctrl+Q triggers acSair, which leaves the main window hidden.
  EXPECT_FALSE(main_->isVisible());
}

// "Janelas > Arranjo Cascata": windows of one size, each one step lower and
// to the right of the one before.
TEST_F(MainTest, CascadeLaysWindowsAtRegularSteps) {
  TfMain::RegistraJanela("acCadastrarContas", [] { return new JanelaTeste("fCadastrarConta"); });
  TfMain::RegistraJanela("acCadastrarMunicipios", [] { return new JanelaTeste("fCadastrarMunicipio"); });
  // The main window is rebuilt so the two new registrations take effect, as commands without a
  // factory start disabled.
  main_ = std::make_unique<TfMain>();
  main_->resize(1200, 900);
  main_->show();
  for (const char* c : {"acCadastrarPessoas", "acCadastrarContas", "acCadastrarMunicipios"}) main_->Executa(c);
  Processa();
  // Moved about first, as a user leaves them.
  JanelasComNome("fCadastrarConta")->setGeometry(300, 40, 350, 200);
  main_->Acao("acArranjoCascata")->trigger();
  Processa();
  QList<QRect> g;
  for (QMdiSubWindow* s : main_->mdiArea->subWindowList()) g << s->geometry();
  ASSERT_EQ(3, g.size());
  // The step is taken from the first two tops; every window must then sit at i steps down and
  // right, share the first one's size, stay inside the viewport width and be wider than half of
  // it.
  const int passo = g[1].top() - g[0].top();
  EXPECT_GT(passo, 10);
  for (int i = 0; i < g.size(); ++i) {
    EXPECT_EQ(QPoint(i * passo, i * passo), g[i].topLeft()) << i;
    EXPECT_EQ(g[0].size(), g[i].size()) << i;
    EXPECT_LE(g[i].right(), main_->mdiArea->viewport()->width());
  }
  EXPECT_GT(g[0].width(), main_->mdiArea->viewport()->width() / 2);
  TfMain::RegistraJanela("acCadastrarContas", nullptr);
  TfMain::RegistraJanela("acCadastrarMunicipios", nullptr);
}

// The dark theme darkens every window; "Sistema" gives the desktop's own
// palette back, and the old name "Windows" in a settings file means it.
TEST_F(MainTest, DarkThemeAndTheSystemPalette) {
  // The desktop's window colour before any theme, compared after "Sistema" is picked again.
  const QColor sistema = QApplication::palette().color(QPalette::Window);
  QAction* escuro = nullptr;
  QAction* doSistema = nullptr;
  for (QAction* a : main_->mnuTema->actions()) {
    if (a->toolTip() == "Escuro") escuro = a;
    if (a->toolTip() == "Sistema") doSistema = a;
  }
  ASSERT_NE(nullptr, escuro);
  ASSERT_NE(nullptr, doSistema);
  escuro->trigger();
  Processa();
  const QPalette p = QApplication::palette();
  EXPECT_LT(p.color(QPalette::Window).lightness(), 100);
  EXPECT_LT(p.color(QPalette::Base).lightness(), 100);
  for (QPalette::ColorRole fundo : {QPalette::Base, QPalette::AlternateBase})
    EXPECT_GT(p.color(QPalette::Text).lightness() - p.color(fundo).lightness(), 120) << fundo;
  EXPECT_EQ("Escuro", LeIni(Preferencias().Arquivo(), "Theme", "SkinName"));
  // A picture for a person to look at, when QUINTAREL_CAPTURAS names a folder.
  if (const QString pasta = qEnvironmentVariable("QUINTAREL_CAPTURAS"); !pasta.isEmpty()) {
    main_->resize(1000, 650);
    main_->show();
    main_->Executa("acCadastrarPessoas");
    Processa();
    main_->grab().save(pasta + "/tema-escuro.png");
  }
  doSistema->trigger();
  Processa();
  EXPECT_EQ(sistema, QApplication::palette().color(QPalette::Window));

  // The old saved name "Windows" must tick "Sistema" in a newly built main window.
  GravaIni(Preferencias().Arquivo(), "Theme", "SkinName", "Windows");
  main_ = std::make_unique<TfMain>();
  QStringList marcados;
  for (QAction* a : main_->mnuTema->actions())
    if (a->isChecked()) marcados << a->toolTip();
  EXPECT_EQ(QStringList{"Sistema"}, marcados);
}
