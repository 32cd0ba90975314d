// The program's Registros menu offers the obligations' flow and inspection
// enabled, and each opens its window on the installation's database, once.
#include <gtest/gtest.h>

#include <QAction>
#include <functional>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include "obligations/ui/TfApurarFluxoObrigacoes.h"
#include "obligations/ui/TfFiscalizarObrigacoes.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

// Each action is triggered twice, and the tab count must rise by exactly one per action, so a
// second trigger brings the open window forward instead of opening another. abertas carries over
// between cases because the first window stays open, giving 1 after the first case and 2 after the
// second.
TEST(ComandoFluxoFiscalizacao, AbreCadaJanelaUmaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  struct Caso {
    const char* Acao;
    const char16_t* Texto;
    const char16_t* Titulo;
    // The global pointer is read only when called, after the trigger has created the window, so
    // the comparison is with the instance the command opened.
    std::function<QWidget*()> Aberta;
  };
  const Caso casos[] = {
      {"acApurarFluxoObrigacoes", u"Apurar Fluxo Obrigações", u"Apurar Fluxo de Obrigações",
       [] { return fApurarFluxoObrigacoes.data(); }},
      {"acFiscalizarObrigacoes", u"Fiscalizar Obrigações", u"Fiscalizar Obrigações",
       [] { return fFiscalizarObrigacoes.data(); }},
  };
  int abertas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Acao);
    QAction* acao = m->Acao(QString::fromLatin1(c.Acao));
    ASSERT_NE(nullptr, acao);
    EXPECT_EQ(QString::fromUtf16(c.Texto), acao->iconText());
    EXPECT_TRUE(acao->isEnabled());
    acao->trigger();
    acao->trigger();
    EXPECT_EQ(++abertas, m->MainPageControl->count());
    QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(c.Aberta(), sub->widget());
    EXPECT_EQ(QString::fromUtf16(c.Titulo), sub->widget()->windowTitle());
  }
  EXPECT_TRUE(inst.mensagens.isEmpty()) << inst.mensagens.join("|").toStdString();
  p.Finaliza();
}
