// The program's "Emitir Recibo Padrão" command opens the receipt window as a
// modal dialog with empty fields and today's date.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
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

namespace {
// The receipt windows that exist, shown or not.
QList<TfEmitirReciboPadrao*> JanelasRecibo() {
  QList<TfEmitirReciboPadrao*> r;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = qobject_cast<TfEmitirReciboPadrao*>(w)) r << f;
  return r;
}

// Runs the menu's command; a dialog it shows is noted and closed.
QPointer<QWidget> ExecutaComando(QAction* AAcao) {
  QPointer<QWidget> modal;
  QTimer::singleShot(0, [&modal] {
    modal = QApplication::activeModalWidget();
    if (modal) modal->close();
  });
  AAcao->trigger();
  QCoreApplication::processEvents();
  return modal;
}
}  // namespace

// One receipt window at a time: the command brings the one a posting opened
// to the front as it is, and a posting reuses the one the command mantida.
TEST(ComandoReciboPadrao, UmaJanelaDeCadaVez) {
  InstalacaoTeste inst;
  TPrograma p;
  ASSERT_TRUE(p.Inicia(inst.dir.path(), inst.dir.path())) << inst.mensagens.join("|").toStdString();
  QAction* acao = p.Principal()->Acao("acEmitirReciboPadrao");
  ASSERT_NE(nullptr, acao);

  TfEmitirReciboPadrao* daTransacao =
      AbreReciboTransacao(1, QStringLiteral("Maria"), Dinheiro::DeCentavos(15000), QStringLiteral("Consulta"),
                          QDate(2024, 10, 3));
  inst.mensagens.clear();  // professional 1 is not registered here
  ASSERT_TRUE(daTransacao->isVisible());
  EXPECT_FALSE(daTransacao->isModal());

  EXPECT_FALSE(ExecutaComando(acao)) << "the command opened a dialog";
  EXPECT_EQ(QList<TfEmitirReciboPadrao*>{daTransacao}, JanelasRecibo());
  EXPECT_TRUE(daTransacao->isVisible());
  EXPECT_EQ(QStringLiteral("Maria"), daTransacao->edPara->text());
  EXPECT_EQ(QDate(2024, 10, 3), daTransacao->edData->Data());

  // Closed, the command shows it again as its dialog; a posting then opens
  // that same window, without blocking the posting.
  daTransacao->Janela()->close();
  QCoreApplication::processEvents();
  const QPointer<QWidget> dialogo = ExecutaComando(acao);
  ASSERT_TRUE(dialogo);
  ASSERT_EQ(1, JanelasRecibo().size());
  TfEmitirReciboPadrao* mantida = JanelasRecibo().first();
  EXPECT_EQ(dialogo.data(), mantida->Janela());
  EXPECT_EQ(mantida, AbreReciboTransacao(1, QStringLiteral("João"), Dinheiro::DeCentavos(20000), QString(),
                                      QDate(2024, 11, 4)));
  EXPECT_TRUE(mantida->isVisible());
  EXPECT_FALSE(mantida->isModal());
  EXPECT_EQ(1, JanelasRecibo().size());
  p.Finaliza();
}
