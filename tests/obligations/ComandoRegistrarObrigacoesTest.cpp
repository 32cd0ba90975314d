// The program's Registros menu offers "Registrar Obrigações" enabled and
// opens the register on the installation's database, once.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include "obligations/ui/TfRegistrarObrigacoes.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

TEST(ComandoRegistrarObrigacoes, AbreOCadastroUmaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  QAction* acao = m->Acao("acRegistrarObrigacoes");
  ASSERT_NE(nullptr, acao);
  EXPECT_EQ(acao->iconText(), QStringLiteral("Registrar Obrigações"));
  EXPECT_TRUE(acao->isEnabled());
  acao->trigger();
  // The second trigger must find the window already open, which is why the tab count below stays
  // at 1.
  acao->trigger();
  EXPECT_EQ(1, m->MainPageControl->count());
  QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
  ASSERT_NE(nullptr, sub);
  // qobject_cast yields null if the tab holds some other kind of window, and the next assertion
  // turns that into a failure.
  auto* janela = qobject_cast<TfRegistrarObrigacoes*>(sub->widget());
  ASSERT_NE(nullptr, janela);
  // The tab's widget must be the very instance held by the global pointer, so later triggers can
  // find and reuse it.
  EXPECT_EQ(janela, fRegistrarObrigacoes.data());
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Registrar Obrigações"));
  p.Finaliza();
}
