// The program's Ferramentas menu offers "Verificar Integridade" and opens the
// check's window on the installation's database, once.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include "cashbook/ui/TfVerificarIntegridade.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

// Starts the program on a test installation and finds the action named acVerificarIntegridade,
// checking its text, that it is enabled and that it sits in the Ferramentas menu. Triggering it
// twice must still leave a single tab in the main page control. The active MDI subwindow must hold
// a TfVerificarIntegridade titled Verificar Integridade, and Finaliza then shuts the program down.
TEST(ComandoVerificarIntegridade, FerramentasAbreAJanelaUmaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  QAction* acao = m->Acao("acVerificarIntegridade");
  ASSERT_NE(nullptr, acao);
  EXPECT_EQ(acao->iconText(), QStringLiteral("Verificar Integridade"));
  EXPECT_TRUE(acao->isEnabled());
  EXPECT_TRUE(m->mnuFerramentas->actions().contains(acao));
  acao->trigger();
  acao->trigger();
  EXPECT_EQ(1, m->MainPageControl->count());
  QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
  ASSERT_NE(nullptr, sub);
  auto* janela = qobject_cast<TfVerificarIntegridade*>(sub->widget());
  ASSERT_NE(nullptr, janela);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Verificar Integridade"));
  p.Finaliza();
}
