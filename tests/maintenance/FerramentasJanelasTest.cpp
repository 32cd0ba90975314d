// The external-tools window on the user's settings, and the about,
// information and version-history windows opened on the offscreen platform.
#include "maintenance/FerramentasExternas.h"
#include "maintenance/InformacoesPrograma.h"
#include "maintenance/ui/TfAddTools.h"
#include "maintenance/ui/TfDocumentos.h"
#include "maintenance/ui/TfSobre.h"
#include "shell/InstalacaoTeste.h"
#include "shell/Inicializacao.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfWelcome.h"

#include "PacoteTeste.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>

#include <curl/curl.h>
#include <zip.h>

namespace {

// Fixture that starts each test from the tools file under the test installation, holding three
// tools whose first and third share a title, so a test can tell two equal titles apart only by
// their paths. SetUp runs after every member is constructed, inst_ included, so the path is
// computed with the installation already in place.
class Ferramentas : public ::testing::Test {
 protected:
  void SetUp() override {
    caminho_ = CalculaToolsPath(G().AppFolder);
    // The tools go in through a separate object on the same path; every window built later, and
    // Gravadas, reads them back from the file.
    FerramentasExternas f(caminho_);
    // Two tools with the same title and a third.
    f.Adiciona("Calculadora", "/usr/bin/calc-a");
    f.Adiciona("Planilha", "/usr/bin/planilha");
    // The second "Calculadora" is kept as its own entry, so the file starts as slots 0, 1 and 2 in
    // this order.
    f.Adiciona("Calculadora", "/usr/bin/calc-b");
  }
  // Builds a fresh object on each call and reads the file, so it shows only what was written, as
  // "slot:title=path", e.g. "0:Calculadora=/usr/bin/calc-a".
  QStringList Gravadas() const {
    QStringList r;
    for (const Ferramenta& f : FerramentasExternas(caminho_).Le())
      r << QStringLiteral("%1:%2=%3").arg(f.Slot).arg(f.Titulo, f.Caminho);
    return r;
  }
  // Sets both the current row and the item's selection, as a user's click on the row would.
  void Seleciona(TfAddTools& AJanela, int ALinha) {
    AJanela.listPrograms->setCurrentRow(ALinha);
    AJanela.listPrograms->item(ALinha)->setSelected(true);
  }

  InstalacaoTeste inst_{false};
  QString caminho_;
};

// Moving the third row up twice brings calc-b to the top; after btnExit the file holds slots 0 to
// 2 in the new list order, and each title still carries its own path.
TEST_F(Ferramentas, ReorderingKeepsEachTitleWithItsOwnPath) {
  TfAddTools w(caminho_);
  // Closing the window must not delete an object the stack will destroy again.
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  w.show();
  ASSERT_EQ(3, w.listPrograms->count());
  Seleciona(w, 2);
  QTest::mouseClick(w.btnUp, Qt::LeftButton);
  QTest::mouseClick(w.btnUp, Qt::LeftButton);
  QTest::mouseClick(w.btnExit, Qt::LeftButton);
  EXPECT_EQ(QStringList({"0:Calculadora=/usr/bin/calc-b", "1:Calculadora=/usr/bin/calc-a", "2:Planilha=/usr/bin/planilha"}),
            Gravadas());
}

TEST_F(Ferramentas, EditAndDeleteTouchOnlyTheSelectedToolOfEqualTitles) {
  {
    // The inner scope destroys this window before the file is read back.
    TfAddTools w(caminho_);
    w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
    w.show();
    Seleciona(w, 2);
    QTest::mouseClick(w.btnEdit, Qt::LeftButton);
    // While an existing tool is edited, only its program can change.
    EXPECT_FALSE(w.edTitle->isEnabled());
    w.edProgram->setText("/opt/calc/bin/calc");
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  }
  // Only slot 2, the selected "Calculadora", gets the new path; the equal title in slot 0 is
  // untouched.
  EXPECT_EQ(QStringList({"0:Calculadora=/usr/bin/calc-a", "1:Planilha=/usr/bin/planilha", "2:Calculadora=/opt/calc/bin/calc"}),
            Gravadas());
  TfAddTools w(caminho_);
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  w.show();
  Seleciona(w, 0);
  // Delete asks for confirmation, which lands in inst_.mensagens, and then the window closes.
  QTest::mouseClick(w.btnDelete, Qt::LeftButton);
  EXPECT_EQ(QStringList{"Excluir o item selecionado?"}, inst_.mensagens);
  EXPECT_FALSE(w.isVisible());
  // Slot 0 is gone and the others keep their numbers 1 and 2: deleting does not renumber, unlike
  // reordering.
  EXPECT_EQ(QStringList({"1:Planilha=/usr/bin/planilha", "2:Calculadora=/opt/calc/bin/calc"}), Gravadas());
}

// Freeing slot 1 first shows that a new tool takes the lowest free slot while its row is still
// appended at the end of the list.
TEST_F(Ferramentas, NewToolTakesTheProgramNameAndTheFirstFreeSlotUpToTen) {
  FerramentasExternas(caminho_).Exclui(1);
  TfAddTools w(caminho_);
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  w.show();
  QTest::mouseClick(w.btnNew, Qt::LeftButton);
  w.edProgram->setText("/usr/local/bin/editor.bin");
  // The title is derived from the program's file name without its suffix:
  // "/usr/local/bin/editor.bin" gives "editor".
  EXPECT_EQ("editor", w.edTitle->text());
  w.edTitle->setText("Meu Editor");
  QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  EXPECT_EQ("Meu Editor", w.listPrograms->item(2)->text());
  EXPECT_TRUE(Gravadas().contains("1:Meu Editor=/usr/local/bin/editor.bin"));
  // Slots 0 to 2 are taken, so seven more fill 3 to 9, ten tools in all; the next New is refused.
  for (int i = 0; i < 7; ++i) FerramentasExternas(caminho_).Adiciona(QStringLiteral("T%1").arg(i), "/bin/true");
  TfAddTools cheia(caminho_);
  cheia.setAttribute(Qt::WA_DeleteOnClose, false);
  cheia.show();
  QTest::mouseClick(cheia.btnNew, Qt::LeftButton);
  // value(0) yields an empty string when no message was shown, so the check fails instead of
  // reading past the list.
  EXPECT_EQ("Limite esgotado", inst_.mensagens.value(0));
  EXPECT_FALSE(cheia.edProgram->isEnabled());
}

// The script's name contains "; touch rodou": a shell would also create the mark file, while a
// direct start only runs the script, which writes "executou" beside itself.
TEST_F(Ferramentas, ToolStartsItsProgramWithoutAShell) {
  const QString marca = inst_.dir.filePath("rodou");
  // Through a shell this name would also run "touch rodou" in the tool's folder.
  const QString script = inst_.dir.filePath("ferramenta; touch rodou");
  GravaArquivo(script, "#!/bin/sh\necho ok > \"$(dirname \"$0\")/executou\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(IniciaFerramenta(script));
  // The program can finish after IniciaFerramenta returns, so this polls, processing events, for
  // up to 10000 ms.
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst_.dir.filePath("executou")), 10000);
  // Checked only after the script has run, so a shell-run "touch" would already have left its
  // file.
  EXPECT_FALSE(QFileInfo::exists(marca));
  // A program that does not exist makes the start report failure.
  EXPECT_FALSE(IniciaFerramenta(inst_.dir.filePath("não existe")));
}

// The about window shows a version line built from VersionInfo and a library list that must hold
// the versions reported at run time.
TEST(JanelasManutencao, AboutAndInformationShowTheRunningVersionsAndTheShippedTexts) {
  InstalacaoTeste inst(false);
  TfSobre sobre;
  sobre.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  sobre.show();
  EXPECT_EQ(QStringLiteral("Versão %1 - Referência %2 - %3")
                .arg(VersionInfo().FileVersion, VersionInfo().ProductVersion, VersionInfo().ReleaseDate),
            sobre.lbFileVersion->text());
  const QString libs = sobre.txtBibliotecas->toPlainText();
  // Qt, curl and libzip are asked for their own version strings, so the text must match the
  // libraries actually linked.
  for (const QString& v : {QString::fromLatin1(qVersion()), QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version),
                           QString::fromLatin1(zip_libzip_version()), QStringLiteral("Firebird (cliente)"),
                           QStringLiteral("libxlsxwriter")})
    EXPECT_TRUE(libs.contains(v)) << v.toStdString() << "\n" << libs.toStdString();
  // Escape closes the dialog; with delete-on-close off the object stays valid for the visibility
  // check.
  QTest::keyClick(&sobre, Qt::Key_Escape);
  EXPECT_FALSE(sobre.isVisible());

  std::unique_ptr<TfDocumentos> info(CriaInformacoes());
  info->show();
  // Three text tabs are expected; the first two are checked against the shipped texts.
  ASSERT_EQ(3, info->Textos.size());
  EXPECT_TRUE(info->Textos[0]->toPlainText().contains("Livro caixa"));
  EXPECT_TRUE(info->Textos[1]->toPlainText().contains("Termo de Licenciamento"));
  info->pgcDocumentos->setCurrentIndex(1);
  // The print title is the tab's title, " - " and the installation folder's name up to its first
  // dot: a folder "caixa.x1" would give "Termos de Licenciamento - caixa".
  EXPECT_EQ("Termos de Licenciamento - " + QFileInfo(inst.dir.path()).fileName().section(u'.', 0, 0), info->TituloImpressao());

  // A copy in the installation folder is the one shown.
  GravaArquivo(G().AppFolder + "historico_versoes.html", "<p>Histórico desta instalação</p>");
  std::unique_ptr<TfDocumentos> hist(CriaHistoricoVersoes());
  hist->show();
  // The file written into the installation folder replaces the shipped history in the first tab.
  EXPECT_EQ("Histórico desta instalação", hist->Textos[0]->toPlainText());
  // The second tab still shows the shipped release notes.
  EXPECT_TRUE(hist->Textos[1]->toPlainText().contains("Notas de Versão"));
}

// Starts the whole program, triggers each menu command that opens a modal window and the welcome
// page's update button, then checks that information and history open as tabs of the main window
// instead.
TEST(JanelasManutencao, MainWindowCommandsAndTheWelcomeButtonOpenTheWindows) {
  InstalacaoTeste inst;
  TPrograma p;
  // A failed start prints the messages the program showed.
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  m->show();
  // Each modal window is noted and closed as soon as it is up.
  QStringList modais;
  // Each modal window runs its own event loop inside trigger(); this timer fires within that loop
  // and closes the window, without which the test would stay blocked in the first one.
  QTimer vigia;
  vigia.setInterval(20);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // A window not yet shown, or already closing, is skipped, so each modal is recorded once.
    if (!modal || !modal->isVisible()) return;
    modais << modal->objectName();
    modal->close();
  });
  vigia.start();
  for (const char* acao : {"acPreferences", "acAddTools", "acAtualizarVersao", "acSobre"}) {
    ASSERT_TRUE(m->Acao(acao)->isEnabled()) << acao;
    m->Acao(acao)->trigger();
  }
  m->Executa("acWelcome");
  // The welcome page must exist before its update button can be called.
  ASSERT_TRUE(m->fWelcome);
  m->fWelcome->AtualizaVersao();
  vigia.stop();
  // fAtualizarVersao appears twice: once from its menu action and once from the welcome page.
  EXPECT_EQ(QStringList({"fPreferences", "fAddTools", "fAtualizarVersao", "fSobre", "fAtualizarVersao"}), modais);
  for (const char* acao : {"acInformacoes", "acHistoricoVersoes"}) {
    ASSERT_TRUE(m->Acao(acao)->isEnabled()) << acao;
    m->Acao(acao)->trigger();
  }
  QStringList abas;
  // The tab titles are collected so a failure prints them all.
  for (int i = 0; i < m->MainPageControl->count(); ++i) abas << m->MainPageControl->tabText(i);
  EXPECT_TRUE(abas.contains("Informações Gerais")) << abas.join('|').toStdString();
  EXPECT_TRUE(abas.contains("Histórico de Versões")) << abas.join('|').toStdString();
  // The closed modal windows go before the program they belong to.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  p.Finaliza();
}

}  // namespace
