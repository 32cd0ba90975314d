// The program's "Emitir Recibo Padrão" command opens the receipt window as a
// modal dialog with empty fields and today's date.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>

#include "cashbook/ui/TfEmitirReciboPadrao.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "shell/InstalacaoTeste.h"
#include "shell/ui/Programa.h"
#include "shell/ui/TfMain.h"

TEST(ComandoReciboPadrao, AbreOReciboVazioComoDialogo) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  TfMain* m = p.Principal();
  QAction* acao = m->Acao("acEmitirReciboPadrao");
  ASSERT_NE(nullptr, acao);
  EXPECT_EQ(acao->iconText(), QStringLiteral("Emitir Recibo Padrão"));
  EXPECT_TRUE(acao->isEnabled());

  struct Visto {
    bool Modal = false;
    QString Titulo, Nome, Para, Valor, Referente;
    QDate Data;
  } visto;
  QTimer::singleShot(0, [&visto] {
    TfEmitirReciboPadrao* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* r = qobject_cast<TfEmitirReciboPadrao*>(w); r && r->isVisible()) f = r;
    if (!f) return;
    visto = {f->isModal(), f->windowTitle(), f->edNome->text(), f->edPara->text(), f->edValor->text(),
             f->mmReferente->toPlainText(), f->edData->Data()};
    f->Janela()->close();
  });
  acao->trigger();
  EXPECT_TRUE(visto.Modal);
  EXPECT_EQ(QStringLiteral("Emitir Recibo Padrão"), visto.Titulo);
  EXPECT_EQ(QString(), visto.Nome + visto.Para + visto.Valor + visto.Referente);
  EXPECT_EQ(QDate::currentDate(), visto.Data);
  EXPECT_EQ(0, m->MainPageControl->count());
  p.Finaliza();
}
