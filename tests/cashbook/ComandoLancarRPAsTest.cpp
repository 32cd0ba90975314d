// The program's Lançamentos commands for RPAs open their windows on the
// installation's database, each once, and each lists only its own origin.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include "cashbook/ui/TfEmitirRPAs.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

// Each command is triggered twice, and the second trigger must not add a window, so the tab count
// grows by exactly one per command.
TEST(ComandoLancarRPAs, CadaComandoAbreSuaJanelaUmaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  const struct {
    const char* Comando;
    const char* Titulo;
    const char* Origem;
  } casos[] = {{"acLancarRPAsDeTerceiros", "Lançar RPAs (de terceiros)", "L"},
               {"acLancarRPAsParaTerceiros", "Lançar RPAs (para terceiros)", "E"}};
  // The number of windows expected open so far, across both commands.
  int abertas = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Comando);
    QAction* acao = m->Acao(c.Comando);
    ASSERT_NE(nullptr, acao);
    EXPECT_TRUE(acao->isEnabled());
    acao->trigger();
    acao->trigger();
    EXPECT_EQ(++abertas, m->MainPageControl->count());
    QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
    ASSERT_NE(nullptr, sub);
    // The active subwindow must hold a TfLancarRPAs whose title and Origem match the command.
    auto* janela = qobject_cast<TfLancarRPAs*>(sub->widget());
    ASSERT_NE(nullptr, janela);
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8(c.Titulo));
    EXPECT_EQ(janela->Origem, QString::fromLatin1(c.Origem));
  }
  // The program is finished explicitly at the end of the test.
  p.Finaliza();
}
