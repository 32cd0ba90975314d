// The program's toolbar and Documentos menu open the document centre once;
// closed, it is freed, and the next command makes a new one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "documents/ui/TfCentralDocumentos.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

// The program is started on a temporary installation. The action must be enabled and must sit on
// at least one of the main window's toolbars.
TEST(ComandoCentralDocumentos, BarraAbreUmaJanelaQueNaoSobreviveAoFechamento) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  QAction* acao = m->Acao("acCentralDocumentos");
  ASSERT_NE(nullptr, acao);
  EXPECT_TRUE(acao->isEnabled());
  bool naBarra = false;
  for (const QToolBar* b : m->findChildren<QToolBar*>()) naBarra = naBarra || b->actions().contains(acao);
  EXPECT_TRUE(naBarra);

  // Two triggers in a row must still leave one page in the page control, so a second command shows
  // the centre already open instead of adding another.
  acao->trigger();
  acao->trigger();
  EXPECT_EQ(1, m->MainPageControl->count());
  QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
  ASSERT_NE(nullptr, sub);
  QPointer<TfCentralDocumentos> janela = qobject_cast<TfCentralDocumentos*>(sub->widget());
  ASSERT_FALSE(janela.isNull());
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Central de Documentos"));
  EXPECT_EQ(janela->btnLocal->text(), G().WorkFolder);
  // A typed password is left in the old window, so an empty field in the window opened later shows
  // a new instance rather than the old one shown again.
  janela->edSenha->setText(QStringLiteral("digitada"));

  // Closing the subwindow only schedules deletion. Delivering the deferred deletes lets the
  // QPointer turn null once the window has really been freed.
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(janela.isNull());
  acao->trigger();
  sub = m->mdiArea->activeSubWindow();
  ASSERT_NE(nullptr, sub);
  auto* nova = qobject_cast<TfCentralDocumentos*>(sub->widget());
  ASSERT_NE(nullptr, nova);
  EXPECT_TRUE(nova->edSenha->text().isEmpty());
  p.Finaliza();
}
