#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include "reports/ui/ReportPreview.h"

#include "ServicoRelatorioTeste.h"
#include "reports/ui/TfRptContas.h"
#include "reports/ui/TfRptObrigacoes.h"
#include "reports/ui/TfRptTransacoes.h"

namespace {

class ReportListWindows : public ServicoRelatorioTeste {
 protected:
  template <class T>
  T* Abre() {
    T* w;
    if constexpr (std::is_base_of_v<TfRptPeriodo, T>)
      w = new T(*reports_, nullptr, dac_.get());
    else
      w = new T(*reports_);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    janela_.reset(w);
    w->show();
    QApplication::processEvents();
    return w;
  }
  static void Periodo(TfRptPeriodo* AJanela, QDate AInicio, QDate AFim) {
    AJanela->edDtInicial->setDate(AInicio);
    AJanela->edDtFinal->setDate(AFim);
  }
  std::unique_ptr<QWidget> janela_;
};

TEST_F(ReportListWindows, OpensOnTheLastProfessionalAndTheCurrentMonth) {
  GravaConsulta("id_profissional", "1");
  auto* w = Abre<TfRptTransacoes>();
  EXPECT_EQ("TRANSAÇÕES", w->windowTitle());
  EXPECT_EQ("1", w->edIdProfissional->text());
  EXPECT_EQ("Maria Souza", w->edNoProfissional->text());
  EXPECT_EQ("Motorista", w->edOcupacao->text());
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), 1), w->edDtInicial->date());
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), w->edDtFinal->date());
  EXPECT_TRUE(mensagens_.isEmpty());
}

TEST_F(ReportListWindows, PdfOfAPeriodWithRowsIsWrittenAndOpened) {
  GravaConsulta("id_profissional", "1");
  auto* w = Abre<TfRptTransacoes>();
  Periodo(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->rbPdf->click();
  w->btnVisualizar->click();
  const QString esperado = G().WorkFolder + QStringLiteral("Lista_Transações_MariaSouza_01-03-2024_a_31-03-2024.pdf");
  EXPECT_EQ(QStringList{esperado}, abertos_);
  EXPECT_TRUE(QFile::exists(esperado));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  EXPECT_EQ("pdf", w->FFormato);
}

TEST_F(ReportListWindows, FailuresAreReportedAndNothingIsProduced) {
  const struct {
    const char* Id;
    QDate Inicio;
    const char* Mensagem;
  } casos[] = {
      {"", QDate(2024, 3, 1), "O campo \"Profissional\" deve conter valor!"},
      {"99", QDate(2024, 3, 1), "Profissional \"99\" não registrado!"},
      {"1", QDate(2020, 1, 1), "Não existem dados no período!"},
  };
  auto* w = Abre<TfRptObrigacoes>();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Id);
    mensagens_.clear();
    w->edIdProfissional->setText(c.Id);
    w->edIdProfissional->setFocus();
    Periodo(w, c.Inicio, c.Inicio.addDays(30));
    w->btnVisualizar->click();
    ASSERT_FALSE(mensagens_.isEmpty());
    EXPECT_EQ(QString::fromUtf8(c.Mensagem), mensagens_.first());
  }
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
}

TEST_F(ReportListWindows, DialogCheckBoxFollowsTheFormat) {
  auto* w = Abre<TfRptContas>();
  EXPECT_TRUE(w->rbFrx->isChecked());
  EXPECT_FALSE(w->rbXls->isVisible());
  EXPECT_FALSE(w->rbRtf->isVisible());
  EXPECT_EQ(1, w->edCopias->value());
  const struct {
    QRadioButton* Formato;
    bool Habilitado;
  } passos[] = {{w->rbPdf, true}, {w->rbHtml, true}, {w->rbFrx, false}, {w->rbPdf, true}};
  for (const auto& p : passos) {
    w->ckDialogo->setEnabled(true);
    w->ckDialogo->setChecked(true);
    p.Formato->click();
    EXPECT_FALSE(w->ckDialogo->isChecked()) << p.Formato->text().toStdString();
    EXPECT_EQ(p.Habilitado, w->ckDialogo->isEnabled()) << p.Formato->text().toStdString();
  }
  // A preview never asks for an export dialog.
  w->rbFrx->click();
  w->btnVisualizar->click();
  EXPECT_EQ(1, visualizados_.size());
  EXPECT_TRUE(dialogos_.isEmpty());
  EXPECT_TRUE(mensagens_.isEmpty());
}

TEST_F(ReportListWindows, PrintingByPaymentDateShowsNoMessage) {
  GravaConsulta("id_profissional", "1");
  auto* w = Abre<TfRptObrigacoes>();
  Periodo(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
  w->rbPagamento->setChecked(true);
  w->rbPdf->click();
  w->ckDialogo->setChecked(true);
  w->edCopias->setValue(2);
  w->btnImprimir->click();
  EXPECT_EQ("prn", w->FFormato);
  EXPECT_EQ(QStringList{"impressora"}, dialogos_);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  const QString impresso = pdfPages(Impresso()).join('\f');
  EXPECT_TRUE(impresso.contains("LISTA DE OBRIGAÇÕES - DATA PAGAMENTO"));
  EXPECT_FALSE(impresso.contains("Cartório"));
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
}

TEST_F(ReportListWindows, RealPreviewShowsTheListWithTheQuickPdfExport) {
  TJanelasRelatorio j = JanelasRelatorio();
  InstalaJanelasRelatorio();  // the real preview
  int paginas = 0;
  bool pdfRapido = false;
  // The preview opens once the list is laid out on its worker thread.
  QTimer espera;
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
  EXPECT_EQ("frx", reports_->ListaTransacoes("1", "Maria Souza", "01/03/2024", "31/03/2024", "02/04/2024",
                                             QString(), "frx", false, 1));
  EXPECT_GT(paginas, 2);
  EXPECT_TRUE(pdfRapido);
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
  DefineJanelasRelatorio(j);
}

}  // namespace
