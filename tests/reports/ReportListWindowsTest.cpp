/*
 * Drives the transaction, obligation and account report windows through their real widgets, on a
 * fixture built on ServicoRelatorioTeste that supplies reports_, dac_ and the recorded lists
 * mensagens_, abertos_, visualizados_ and dialogos_. Each test opens a window through Abre, fills
 * the period and format controls, clicks or types, and then checks the messages shown, the files
 * opened, the dialogs requested and what is left in the work folder. Ativa gives a window keyboard
 * focus for typed input. NaPesquisa handles the professional search: clicking its button blocks
 * until the search closes, so its action must be armed before the click.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "framework/Preferencias.h"
#include "reports/ui/ReportPreview.h"

#include "ServicoRelatorioTeste.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfPesquisar.h"
#include "reports/ui/TfRptContas.h"
#include "reports/ui/TfRptObrigacoes.h"
#include "reports/ui/TfRptTransacoes.h"

namespace {

class ReportListWindows : public ServicoRelatorioTeste {
 protected:
  // Period windows, those derived from TfRptPeriodo, also take a null parent and the data access
  // object; the others take only the report service.
  template <class T>
  T* Abre() {
    T* w;
    if constexpr (std::is_base_of_v<TfRptPeriodo, T>)
      w = new T(*reports_, nullptr, dac_.get());
    else
      w = new T(*reports_);
    // janela_ deletes the window itself, so delete-on-close must stay off or closing the window
    // would free it twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Replacing janela_ also destroys any window a previous call opened.
    janela_.reset(w);
    w->show();
    // Lets the show and its first layout finish before the test touches the widgets.
    QApplication::processEvents();
    return w;
  }
  static void Periodo(TfRptPeriodo* AJanela, QDate AInicio, QDate AFim) {
    AJanela->edDtInicial->DefineData(AInicio);
    AJanela->edDtFinal->DefineData(AFim);
  }
  // Shows the window as the active one, as the user has it.
  static void Ativa(QWidget* AJanela) {
    AJanela->show();
    AJanela->activateWindow();
    // An ASSERT inside a void helper only leaves the helper, so the calling test carries on after
    // a failure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(AJanela));
  }
  // Runs AAcao on the professional search as soon as it shows.
  static void NaPesquisa(std::function<void(TfPesquisarProfissional*)> AAcao) {
    // The search opens as a modal dialog and the click does not return until it closes. The timer
    // runs inside that modal loop and polls every 10 ms for a visible search window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, AAcao] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfPesquisarProfissional*>(w); d && d->isVisible()) {
          // Stopping and scheduling deletion before running the action makes it run exactly once,
          // even if the action opens further event loops.
          timer->stop();
          timer->deleteLater();
          AAcao(d);
          return;
        }
    });
    timer->start();
  }
  // Owns the window opened by Abre for the rest of the test.
  std::unique_ptr<QWidget> janela_;
};

TEST_F(ReportListWindows, OpensOnTheLastProfessionalAndTheCurrentMonth) {
  Preferencias().DefineProfissionalFiltro(1);
  auto* w = Abre<TfRptTransacoes>();
  EXPECT_EQ("TRANSAÇÕES", w->windowTitle());
  EXPECT_EQ("1", w->edIdProfissional->text());
  EXPECT_EQ("Maria Souza", w->edNoProfissional->text());
  EXPECT_EQ("Motorista", w->edOcupacao->text());
  const QDate hoje = QDate::currentDate();
  // The period defaults to the whole current month, from day 1 to the month's last day.
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), 1), w->edDtInicial->Data());
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), w->edDtFinal->Data());
  EXPECT_TRUE(mensagens_.isEmpty());
}

TEST_F(ReportListWindows, PdfOfAPeriodWithRowsIsWrittenAndOpened) {
  Preferencias().DefineProfissionalFiltro(1);
  auto* w = Abre<TfRptTransacoes>();
  Periodo(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->rbPdf->click();
  w->btnVisualizar->click();
  // The name joins the professional's name without its space and both dates with dashes instead of
  // slashes.
  const QString esperado = G().WorkFolder + QStringLiteral("Lista_Transações_MariaSouza_01-03-2024_a_31-03-2024.pdf");
  EXPECT_EQ(QStringList{esperado}, abertos_);
  EXPECT_TRUE(QFile::exists(esperado));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  EXPECT_EQ("pdf", w->prvFormato);
}

TEST_F(ReportListWindows, FailuresAreReportedAndNothingIsProduced) {
  const struct {
    const char* Id;
    QDate Inicio;
    // nullptr leaves the final date at Inicio + 30, "" clears it, and other text replaces it.
    const char* Final;  // the final date's text when not the initial + 30
    const char* Mensagem;
  } casos[] = {
      {"", QDate(2024, 3, 1), nullptr, "O campo \"Profissional\" deve conter valor!"},
      {"99", QDate(2024, 3, 1), nullptr, "Profissional \"99\" não registrado!"},
      {"1", QDate(2020, 1, 1), nullptr, "Não existem dados no período!"},
      {"1", QDate(2024, 3, 1), "", "O campo \"Data Final\" deve conter valor!"},
      {"1", QDate(2024, 3, 1), "31/02/2024", "O campo \"Data Final\" não contém valor válido!"},
  };
  auto* w = Abre<TfRptObrigacoes>();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Id);
    mensagens_.clear();
    w->edIdProfissional->setText(c.Id);
    w->edIdProfissional->setFocus();
    // Each case starts from a valid period, so only the field the row names is at fault.
    Periodo(w, c.Inicio, c.Inicio.addDays(30));
    if (c.Final) w->edDtFinal->setText(QString::fromUtf8(c.Final));
    w->btnVisualizar->click();
    ASSERT_FALSE(mensagens_.isEmpty());
    EXPECT_EQ(QString::fromUtf8(c.Mensagem), mensagens_.first());
  }
  // None of the failing cases may reach a preview or leave a file in the work folder.
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
}

TEST_F(ReportListWindows, DialogCheckBoxFollowsTheFormat) {
  auto* w = Abre<TfRptContas>();
  EXPECT_TRUE(w->rbTela->isChecked());
  // The accounts window offers neither spreadsheet nor RTF output.
  EXPECT_FALSE(w->rbXls->isVisible());
  EXPECT_FALSE(w->rbRtf->isVisible());
  EXPECT_EQ(1, w->edCopias->value());
  const struct {
    QRadioButton* Formato;
    bool Habilitado;
  } passos[] = {{w->rbPdf, true}, {w->rbHtml, true}, {w->rbTela, false}, {w->rbPdf, true}};
  for (const auto& p : passos) {
    // Re-enabling and checking the box before each click makes each format's effect visible: every
    // click unchecks it, and only the screen format also disables it.
    w->ckDialogo->setEnabled(true);
    w->ckDialogo->setChecked(true);
    p.Formato->click();
    EXPECT_FALSE(w->ckDialogo->isChecked()) << p.Formato->text().toStdString();
    EXPECT_EQ(p.Habilitado, w->ckDialogo->isEnabled()) << p.Formato->text().toStdString();
  }
  // A preview never asks for an export dialog.
  w->rbTela->click();
  w->btnVisualizar->click();
  EXPECT_EQ(1, visualizados_.size());
  EXPECT_TRUE(dialogos_.isEmpty());
  EXPECT_TRUE(mensagens_.isEmpty());
}

TEST_F(ReportListWindows, PrintingByPaymentDateShowsNoMessage) {
  Preferencias().DefineProfissionalFiltro(1);
  auto* w = Abre<TfRptObrigacoes>();
  Periodo(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->rbPagamento->setChecked(true);
  w->rbPdf->click();
  w->ckDialogo->setChecked(true);
  w->edCopias->setValue(2);
  w->btnImprimir->click();
  // Printing records "prn" as the format even with PDF selected, and asks for the printer dialog
  // once.
  EXPECT_EQ("prn", w->prvFormato);
  EXPECT_EQ(QStringList{"impressora"}, dialogos_);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  // Printed pages are joined with form feeds so that a single search covers all of them.
  const QString impresso = pdfPages(Impresso()).join('\f');
  EXPECT_TRUE(impresso.contains("LISTA DE OBRIGAÇÕES - DATA PAGAMENTO"));
  EXPECT_FALSE(impresso.contains("Cartório"));
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
}

TEST_F(ReportListWindows, RealPreviewShowsTheListWithTheQuickPdfExport) {
  // Keeps the current set of report windows so that it can be restored at the end.
  TJanelasRelatorio j = JanelasRelatorio();
  InstalaJanelasRelatorio();  // the real preview
  int paginas = 0;
  bool pdfRapido = false;
  // The preview opens once the list is laid out on its worker thread.
  QTimer espera;
  // The report call blocks while the modal preview runs, so this poll finds the preview, reads its
  // page count and whether the quick PDF action is visible, and closes it so that the call can
  // return.
  QObject::connect(&espera, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
    if (!preview) return;
    espera.stop();
    paginas = preview->pageCount();
    for (QAction* a : preview->findChild<QToolBar*>()->actions())
      if (a->toolTip() == QStringLiteral("Exportar para PDF")) pdfRapido = a->isVisible();
    preview->close();
  });
  espera.start(20);
  EXPECT_EQ("frx", reports_->ListaTransacoes(1, "Maria Souza", QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 4, 2),
                                             QString(), "frx", false, 1));
  EXPECT_GT(paginas, 2);
  EXPECT_TRUE(pdfRapido);
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
  // EXPECT failures do not abort the test, so this restore always runs and later tests see the
  // window set they had.
  DefineJanelasRelatorio(j);
}

}  // namespace

namespace {

TEST_F(ReportListWindows, TypedPeriodReachesTheReport) {
  // The keys a user types into the period fields, with and without slashes,
  // give the dates of the report's file name.
  Preferencias().DefineProfissionalFiltro(1);
  auto* w = Abre<TfRptTransacoes>();
  Ativa(w);
  ASSERT_NE(nullptr, qobject_cast<TCampoData*>(w->edDtInicial));
  const struct {
    TCampoData* Campo;
    const char* Teclas;
  } digitacao[] = {{w->edDtInicial, "01032024"}, {w->edDtFinal, "15/3/2024"}};
  // Tab focus and select-all make the keys replace the old date. The final Tab leaves the field,
  // which rewrites the text: "01032024" becomes "01/03/2024" and "15/3/2024" becomes "15/03/2024".
  for (const auto& d : digitacao) {
    d.Campo->setFocus(Qt::TabFocusReason);
    d.Campo->selectAll();
    QTest::keyClicks(d.Campo, d.Teclas);
    QTest::keyClick(d.Campo, Qt::Key_Tab);
  }
  EXPECT_EQ("01/03/2024", w->edDtInicial->text());
  EXPECT_EQ("15/03/2024", w->edDtFinal->text());
  w->rbPdf->click();
  w->btnVisualizar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  EXPECT_EQ(QStringList{G().WorkFolder + "Lista_Transações_MariaSouza_01-03-2024_a_15-03-2024.pdf"}, abertos_);

  // An impossible date is refused on leaving the field, naming it.
  w->edDtInicial->setFocus(Qt::TabFocusReason);
  w->edDtInicial->selectAll();
  QTest::keyClicks(w->edDtInicial, "30/02/2024");
  QTest::keyClick(w->edDtInicial, Qt::Key_Tab);
  EXPECT_EQ(QStringList{"O campo \"Data Inicial\" não contém valor válido!"}, mensagens_);
  // The refused field keeps the focus, so the user can correct it at once.
  EXPECT_EQ(w->edDtInicial, QApplication::focusWidget());
}

// Enter, as in a dialog: on a field or a format it runs "Visualizar", on a
// button that button.
TEST_F(ReportListWindows, EnterRunsVisualizarOrTheFocusedButton) {
  Preferencias().DefineProfissionalFiltro(1);
  auto* w = Abre<TfRptTransacoes>();
  Ativa(w);
  Periodo(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->rbPdf->click();
  const QString pdf = G().WorkFolder + QStringLiteral("Lista_Transações_MariaSouza_01-03-2024_a_31-03-2024.pdf");
  // A radio button, a date field, a spin box and the preview button must each produce the same
  // single PDF.
  for (QWidget* campo : std::initializer_list<QWidget*>{w->rbPdf, w->edDtFinal, w->edCopias, w->btnVisualizar}) {
    SCOPED_TRACE(campo->objectName().toStdString());
    abertos_.clear();
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QStringList{pdf}, abertos_);
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  }
  w->btnSair->setFocus(Qt::TabFocusReason);
  // Enter on the exit button hides the window; with delete-on-close off, w stays valid for the
  // check.
  QTest::keyClick(w->btnSair, Qt::Key_Enter);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(ReportListWindows, TheSearchButtonPicksTheProfessional) {
  auto* w = Abre<TfRptObrigacoes>();
  Ativa(w);
  // Cancelled: the field keeps what it had.
  w->edIdProfissional->setText("1");
  // Armed before the click, because the click blocks until the search closes.
  NaPesquisa([](TfPesquisarProfissional* d) { d->close(); });
  w->btnPesquisaProfissional->click();
  EXPECT_EQ("1", w->edIdProfissional->text());
  // A double click on the second professional's row.
  QString titulo;
  NaPesquisa([&titulo](TfPesquisarProfissional* d) {
    titulo = d->windowTitle();
    QTableView* grade = d->DBGrid;
    for (int r = 0; r < grade->model()->rowCount(); ++r)
      if (grade->model()->index(r, 0).data().toString() == "2") grade->setCurrentIndex(grade->model()->index(r, 1));
    d->DBGridDblClick();
  });
  w->btnPesquisaProfissional->click();
  EXPECT_EQ("Pesquisar Profissionais", titulo);
  EXPECT_EQ("2", w->edIdProfissional->text());
  EXPECT_EQ("José Ninguém", w->edNoProfissional->text());
  EXPECT_NE(w->edIdProfissional, w->focusWidget());  // the focus moved on
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
}

TEST_F(ReportListWindows, ClosingWithAnUnknownProfessionalTypedLooksNothingUp) {
  // The window goes away with the focus in the professional field holding an
  // id that is not registered: no lookup runs on the closing window.
  for (const bool apagar : {false, true}) {
    SCOPED_TRACE(apagar ? "deleted" : "closed");
    mensagens_.clear();
    // Built directly rather than through Abre, so janela_ does not own it and the window's own
    // close behaviour applies. QPointer turns null once it is destroyed.
    QPointer<TfRptTransacoes> w = new TfRptTransacoes(*reports_, nullptr, dac_.get());
    Ativa(w);
    w->edIdProfissional->setFocus(Qt::TabFocusReason);
    w->edIdProfissional->clear();
    QTest::keyClicks(w->edIdProfissional, "99");
    if (apagar)
      delete w.data();
    else
      w->close();
    // Flushes deferred deletions so the closed window is gone too before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  }
}

TEST_F(ReportListWindows, DialogOpensCentredOnTheMainWindowShowingItsWholeContent) {
  QWidget principal;
  principal.setGeometry(40, 30, 720, 540);  // within the 800 x 600 offscreen screen
  principal.show();
  // Points the dialog at this stack window as the main window to centre on.
  AmbienteForm().JanelaPrincipal = &principal;
  // A stored size smaller than the content is not kept.
  QTemporaryDir pasta;
  const QString layoutAnterior = AmbienteForm().LayoutFile;
  AmbienteForm().LayoutFile = pasta.filePath("rzPreferences.ini");
  // The stored rectangle, 5,5 to 125,65, is only 120 x 60, smaller than the dialog's content.
  GravaIni(AmbienteForm().LayoutFile, "fRptObrigacoesFormState", "Left", "5");
  GravaIni(AmbienteForm().LayoutFile, "fRptObrigacoesFormState", "Top", "5");
  GravaIni(AmbienteForm().LayoutFile, "fRptObrigacoesFormState", "Right", "125");
  GravaIni(AmbienteForm().LayoutFile, "fRptObrigacoesFormState", "Bottom", "65");
  auto* w = Abre<TfRptObrigacoes>();
  // Both settings are restored right after opening, so a failed check cannot leave the environment
  // pointing at the temporary file or this window.
  AmbienteForm().LayoutFile = layoutAnterior;
  AmbienteForm().JanelaPrincipal = nullptr;
  EXPECT_GE(w->width(), w->sizeHint().width());
  EXPECT_GE(w->height(), w->sizeHint().height());
  const QPoint centro = w->frameGeometry().center(), esperado = principal.frameGeometry().center();
  // A small tolerance allows for rounding when the frame is centred.
  EXPECT_LE((centro - esperado).manhattanLength(), 4) << centro.x() << "," << centro.y();
}

}  // namespace
