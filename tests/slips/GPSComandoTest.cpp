// The program's "Guias e Recibos" commands Emitir GPS and Apurar SEST-SENAT
// are enabled and open their windows on the installation's database, once.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"
#include "slips/ui/TfApurarSESTSENAT.h"
#include "slips/ui/TfEmitirGPS.h"

// Starts the program on a test installation and checks two Guias e Recibos actions in turn. Each
// action must exist and be enabled. Triggering it twice must still add only one tab, and the
// active MDI subwindow must show the expected title. At the end both window pointers must be set
// and the installation must have logged no messages.
TEST(GPSComando, GuiasAbremSuasJanelasUmaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  // The installation's messages are joined only to explain a failed start.
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  struct Caso {
    const char* Acao;
    const char* Titulo;
  };
  int abertas = 0;
  for (const Caso& c : {Caso{"acEmitirGPS", "Emitir GPS"}, Caso{"acApurarSESTSENAT", "Apurar SEST-SENAT"}}) {
    SCOPED_TRACE(c.Acao);
    QAction* acao = m->Acao(QString::fromLatin1(c.Acao));
    ASSERT_NE(nullptr, acao);
    EXPECT_TRUE(acao->isEnabled());
    acao->trigger();
    // The second trigger is what the tab count below checks: a duplicate window would push the
    // count past abertas.
    acao->trigger();
    // The counter grows once per case, so the expected tab count is 1 after Emitir GPS and 2 after
    // Apurar SEST-SENAT.
    EXPECT_EQ(++abertas, m->MainPageControl->count());
    QMdiSubWindow* sub = m->mdiArea->activeSubWindow();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(QString::fromUtf8(c.Titulo), sub->widget()->windowTitle());
  }
  EXPECT_NE(nullptr, fEmitirGPS.data());
  EXPECT_NE(nullptr, fApurarSESTSENAT.data());
  // Opening either window must not raise any message through the installation.
  EXPECT_TRUE(inst.mensagens.isEmpty()) << inst.mensagens.join("|").toStdString();
  p.Finaliza();
}
