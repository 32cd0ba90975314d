// Emitir DARF offscreen on a real database: Apurar fills both texts, the
// amounts and the history; a tax below the minimum says it is carried and
// makes no slip; the slip and the printed computation read back from their
// PDFs.
#include "DARFBaseTeste.h"
#include "framework/Preferencias.h"

#include "data/ContextoDados.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"
#include "reports/TfReports.h"
#include "shell/Globais.h"
#include "slips/DARF.h"
#include "slips/ui/TfEmitirDARF.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "support/PalavrasPDF.h"
#include "support/TecladoTeste.h"

namespace darf_teste {
namespace {

// Pictures embedded in a PDF.
int ImagensPDF(const QString& AArquivo) {
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), AArquivo});
  p.waitForFinished(60000);
  // Two header lines, then one line per picture.
  return int(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

// The text of a PDF, blanks and line breaks reduced to single blanks.
QString TextoPDF(const QString& AArquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AArquivo, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class DARFJanelaTest : public DARFBaseTeste {
 protected:
  void SetUp() override {
    DARFBaseTeste::SetUp();
    contexto_ = ContextoDados();
    ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/slips")).filePath("../../resources/reports/");
    trabalho_ = dir_.filePath("trabalho/");
    ASSERT_TRUE(QDir().mkpath(trabalho_));
    ContextoDados().WorkFolder = trabalho_;
    Preferencias().DefineArquivo(dir_.filePath(QStringLiteral("uxPreferences.ini")));
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    TJanelasRelatorio j;
    j.Visualiza = [this](Report&, const QString&, const QString& AArquivo, bool) { visualizados_ << AArquivo; };
    j.ConfiguraImpressora = [this](QPrinter& AImpressora) {
      AImpressora.setOutputFormat(QPrinter::PdfFormat);
      AImpressora.setOutputFileName(dir_.filePath("impresso.pdf"));
    };
    janelas_ = DefineJanelasRelatorio(j);
    mensagem_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
    reports_ = std::make_unique<TfReports>(params_);
  }
  void TearDown() override {
    delete janela_;
    reports_.reset();
    DefineManipuladorMensagem(mensagem_);
    DefineJanelasRelatorio(janelas_);
    ContextoDados() = contexto_;
  }

  // The window on the professional's row, month and year set as the user
  // would, computed.
  TfEmitirDARF* Apura(int AProf, int AAno, int AMes) {
    if (!janela_) {
      janela_ = new TfEmitirDARF(*reports_, std::make_unique<TfDAC>(params_));
      janela_->show();
    }
    EXPECT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL")}, {QString::number(AProf)}));
    janela_->DBGridDblClick();
    janela_->edAno->setValue(AAno);
    janela_->edMes->setValue(AMes);
    janela_->btnApurarClick();
    return janela_;
  }

  TfEmitirDARF* janela_ = nullptr;
  std::unique_ptr<TfReports> reports_;
  QString trabalho_;
  TContextoDados contexto_;
  TJanelasRelatorio janelas_;
  ManipuladorMensagem mensagem_;
  QStringList mensagens_, visualizados_;
};

TEST_F(DARFJanelaTest, ComputesShowsAndPrintsTheSlipAndTheComputation) {
  Lanca(2024, 9, 1, 1, "2.000,00");
  Lanca(2024, 9, 3, 1, "2.500,00");  // 500,00 carried into October
  Lanca(2024, 10, 1, 1, "7.000,00");
  Lanca(2024, 10, 3, 1, "300,00");
  Lanca(2024, 10, 3, 15, "600,00");  // his own GPS
  Lanca(2024, 10, 4, 7, "90,00");    // not deductible
  TfEmitirDARF* j = Apura(kProf, 2024, 10);
  EXPECT_FALSE(j->btnReport->isEnabled() && !j->Apuracao());
  ASSERT_TRUE(j->Apuracao());
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
  // His GPS of 600,00 beats the simplified discount of 564,80; cash book min(7.000,00, 500,00 + 300,00) = 800,00; base
  // 7.000,00 - 600,00 - 800,00 = 5.600,00; 27,5 % - 896,00 = 644,00.
  EXPECT_EQ(QStringLiteral("644,00"), j->edPrincipal->text());
  EXPECT_EQ(QStringLiteral("644,00"), j->edTotal->text());
  j->edMulta->setText(QStringLiteral("12,88"));
  j->edJuros->setText(QStringLiteral("1,00"));
  EXPECT_EQ(QStringLiteral("657,88"), j->edTotal->text());
  EXPECT_TRUE(j->btnReport->isEnabled());

  const QString carne = j->mmCarneLeao->toPlainText().simplified();
  for (const char* e : {"PROFISSIONAL: 1 - JOSÉ DA SILVA", "Referência: 10/2024", "- Rendimentos Trabalho:",
                        "7.000,00", "- Previdência Oficial: 600,00",
                        "- Livro Caixa: 800,00", "Dedução utilizada: Deduções Legais",
                        "- Imposto a Pagar: 644,00"})
    EXPECT_TRUE(carne.contains(QString::fromUtf8(e))) << e << "\n" << carne.toStdString();
  const QString livro = j->mmLivroCaixa->toPlainText().simplified();
  for (const char* e : {"1-001 Rendimentos trabalho", "3-001 Aluguel do estabelecimento",
                        "Excesso de meses anteriores: 500,00",
                        "Dedução do Livro Caixa no mês: 800,00",
                        "Excesso para o mês seguinte: 0,00", "Despesas não-dedutíveis: 90,00"})
    EXPECT_TRUE(livro.contains(QString::fromUtf8(e))) << e << "\n" << livro.toStdString();
  EXPECT_DOUBLE_EQ(644.0, Valor("select VR_IR from H_IR where ID_PROFISSIONAL = 1 and ANO_REF = 2024 "
                                "and MES_REF = 10").toDouble());

  // The slip: professional, competence, code, amounts and due date.
  const QString darf = j->EmiteDARF(TSaidaDocumento::PDF);
  ASSERT_FALSE(darf.isEmpty());
  const QString t = TextoPDF(darf);
  for (const char* e : {"DARF", "José da Silva", "31/10/2024", "0190", "29/11/2024", "644,00", "12,88", "1,00",
                        "657,88", "529.982.247-25"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
  // Text headers alone: no picture is needed.
  EXPECT_EQ(0, ImagensPDF(darf));
  j->btnVisualizarClick();
  EXPECT_EQ(QStringList{QStringLiteral("DARF-2024-10-JoseSilva")}, visualizados_);

  // The computation: both texts under the title.
  visualizados_.clear();
  j->btnReportClick();
  EXPECT_EQ(QStringList{QStringLiteral("Apuracao-Livro-Caixa-2024-10-JoseSilva")}, visualizados_);
  const QString arquivoRel = j->EmiteApuracao(TSaidaDocumento::PDF);
  const QString rel = TextoPDF(arquivoRel);
  for (const char* e : {"APURAÇÃO LIVRO CAIXA", "Profissional: José da Silva - Ocupação: Médico - Referência: 10/2024",
                        "DEDUÇÃO LIVRO CAIXA", "Dedução do Livro Caixa no mês: 800,00", "CARNÊ-LEÃO",
                        "- Imposto a Pagar: 644,00"})
    EXPECT_TRUE(rel.contains(QString::fromUtf8(e))) << e << "\n" << rel.toStdString();
  EXPECT_FALSE(rel.contains(QStringLiteral("PROFISSIONAL: 1")));
  // In columns: the accounts, then every amount ending where "Valor (R$)" ends.
  const QList<PalavraPDF> palavras = PalavrasPDF(arquivoRel);
  const QList<PalavraPDF> titulo = LinhaPDF(palavras, QStringLiteral("(R$)"));
  ASSERT_FALSE(titulo.isEmpty());
  const double direita = titulo.last().X1;
  struct Linha {
    const char* Primeira;  // a word of the line
    int Ocorrencia;
    const char* Texto;     // the whole line
  };
  const Linha linhas[] = {
      {"3-001", 0, "3-001 Aluguel do estabelecimento (escritório, consultório) 300,00"},
      {"Dedução", 0, "Dedução do Livro Caixa no mês: 800,00"},
      {"Trabalho:", 0, "- Rendimentos Trabalho: 7.000,00"},
      {"Oficial:", 0, "- Previdência Oficial: 600,00"},
      {"Pagar:", 0, "- Imposto a Pagar: 644,00"},
  };
  for (const Linha& l : linhas) {
    SCOPED_TRACE(l.Primeira);
    const QList<PalavraPDF> p = LinhaPDF(palavras, QString::fromUtf8(l.Primeira), l.Ocorrencia);
    ASSERT_FALSE(p.isEmpty());
    QStringList t;
    for (const PalavraPDF& w : p) t << w.Texto;
    EXPECT_EQ(l.Texto, t.join(u' ').toStdString());
    EXPECT_NEAR(direita, p.last().X1, 0.3);
  }
}

// A tax below the minimum: no slip, the window says it is carried, the
// history keeps 0 and the next month pays both.
TEST_F(DARFJanelaTest, TaxBelowTheMinimumIsCarriedNotIssued) {
  Lanca(2024, 4, 1, 1, "2.937,33");
  Lanca(2024, 5, 1, 1, "2.937,33");
  TfEmitirDARF* j = Apura(kProf, 2024, 4);
  EXPECT_EQ(QStringLiteral("0,00"), j->edPrincipal->text());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("R$ 8,50"))) << mensagens_[0].toStdString();
  EXPECT_TRUE(j->mmCarneLeao->toPlainText().contains(QStringLiteral("somado ao imposto do mês seguinte")));
  EXPECT_TRUE(j->EmiteDARF(TSaidaDocumento::PDF).isEmpty());
  j->btnVisualizarClick();
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_DOUBLE_EQ(0.0, Valor("select VR_IR from H_IR where ID_PROFISSIONAL = 1 and MES_REF = 4").toDouble());

  mensagens_.clear();
  j->edMulta->setText(QStringLiteral("5,00"));
  Apura(kProf, 2024, 5);
  EXPECT_TRUE(mensagens_.isEmpty());
  EXPECT_EQ(QStringLiteral("17,00"), j->edPrincipal->text());
  // Apurar puts the fine back to zero.
  EXPECT_EQ(QStringLiteral("0,00"), j->edMulta->text());
  EXPECT_EQ(QStringLiteral("17,00"), j->edTotal->text());
  EXPECT_TRUE(j->mmCarneLeao->toPlainText().simplified().contains(QStringLiteral("- Meses Anteriores (< mínimo): 8,50")))
      << j->mmCarneLeao->toPlainText().toStdString();
  EXPECT_TRUE(TextoPDF(j->EmiteDARF(TSaidaDocumento::PDF)).contains(QStringLiteral("17,00")));
}

// "Visualizar" and "Imprimir" pressed from the keyboard on a month with
// nothing to pay say so instead of doing nothing, and leave the keyboard in
// the window.
TEST_F(DARFJanelaTest, NothingToPayIsSaidFromTheKeyboard) {
  Lanca(2024, 4, 1, 1, "2.937,33");  // tax of 8,50: below the minimum
  Apura(kProf, 2024, 4);
  ASSERT_EQ(1, mensagens_.size());  // the carried tax
  TfEmitirDARF* j = janela_;
  ASSERT_TRUE(teclado::Ativa(j));
  j->RzPageControl->setCurrentWidget(j->tabRegistro);
  QPushButton* const botoes[] = {j->btnVisualizar, j->btnImprimir};
  for (QPushButton* b : botoes) {
    SCOPED_TRACE(b->objectName().toStdString());
    mensagens_.clear();
    b->setFocus();
    ASSERT_EQ(b, QApplication::focusWidget());
    teclado::Tecla(Qt::Key_Space);
    EXPECT_EQ(QStringList{QStringLiteral("Não há valor a ser recolhido!")}, mensagens_);
    EXPECT_TRUE(visualizados_.isEmpty());
    EXPECT_FALSE(QFile::exists(dir_.filePath("impresso.pdf")));
    EXPECT_TRUE(teclado::FocoDentro(j));
  }
}

// A logo the user puts in the Reports folder is drawn on the slip, which
// keeps its text headers.
TEST_F(DARFJanelaTest, LogoInTheReportsFolderIsUsed) {
  const QString pasta = dir_.filePath(QStringLiteral("Reports/"));
  ASSERT_TRUE(QDir().mkpath(pasta));
  ASSERT_TRUE(QFile::copy(ContextoDados().ReportsFolder + QStringLiteral("DARF.xml"), pasta + QStringLiteral("DARF.xml")));
  QImage logo(120, 100, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  ASSERT_TRUE(logo.save(pasta + QStringLiteral("logo_darf_preto.jpg"), "JPG"));
  ContextoDados().ReportsFolder = pasta;
  Lanca(2024, 3, 1, 1, "5.000,00");
  const QString darf = Apura(kProf, 2024, 3)->EmiteDARF(TSaidaDocumento::PDF);
  EXPECT_EQ(1, ImagensPDF(darf));
  const QString t = TextoPDF(darf);
  for (const char* e : {"MINISTÉRIO DA FAZENDA", "DARF", "31/03/2024", "0190", "30/04/2024", "335,15"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

// A failing history write says so and keeps the old row.
TEST_F(DARFJanelaTest, HistoryFailureIsShown) {
  Lanca(2024, 3, 1, 1, "5.000,00");
  TApuraDARF darf(*dac, R("10,00"));
  darf.GravaHistorico(darf.Apura(kProf, 2024, 3));
  Ddl(QStringLiteral("create exception E_HIST 'falha simulada'"));
  Ddl(QStringLiteral("create trigger T_FALHA for H_IR active before insert position 0 as begin exception E_HIST; end"));
  Lanca(2024, 3, 1, 1, "1.000,00");
  Apura(kProf, 2024, 3);
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Erro ao gravar dados históricos!"))) << mensagens_[0].toStdString();
  EXPECT_DOUBLE_EQ(335.15, Valor("select VR_IR from H_IR where ID_PROFISSIONAL = 1").toDouble());
}

TEST_F(DARFJanelaTest, TableOlderThanTheMonthIsNamedOncePerWindow) {
  // The shipped IR table ends in 2026: January 2027 is computed on it.
  Lanca(2027, 1, 1, 1, "7.000,00");
  TfEmitirDARF* j = Apura(kProf, 2027, 1);
  ASSERT_TRUE(j->Apuracao());
  ASSERT_EQ(1, mensagens_.size()) << mensagens_.join(u'\n').toStdString();
  for (const char* e : {"IRRF (última versão de 01/01/2026)", "01/2027",
                        "\"Sistema → Importar Alíquotas e Valores\""})
    EXPECT_TRUE(mensagens_[0].contains(QString::fromUtf8(e))) << e << "\n" << mensagens_[0].toStdString();
  EXPECT_TRUE(j->Apuracao()->ImpostoPagar.Positivo());

  mensagens_.clear();
  Apura(kProf, 2027, 2);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
}

}  // namespace
}  // namespace darf_teste
