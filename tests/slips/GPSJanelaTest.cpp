// The Emitir GPS window on a real database, offscreen: the summary, the
// history row, the refusals and the slip printed to a PDF and read back.
#include "cashbook/LivroCaixa.h"
#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfzForm.h"
#include "reports/TfReports.h"
#include "slips/ui/TfEmitirGPS.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of a PDF, blanks and line breaks reduced to single blanks.
QString TextoPDF(const QString& AArquivo) {
  // Runs pdftotext with -layout and writes to stdout ("-"), so the text keeps the slip's field
  // labels next to their values, as in "VALOR DO INSS 600,00".
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AArquivo, QStringLiteral("-")});
  p.waitForFinished(60000);
  // simplified() collapses the layout's runs of blanks and line breaks, so the tests match field
  // and value separated by a single blank.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class GPSJanelaTest : public ::testing::Test {
 protected:
  // Each test gets a fresh database in a temporary folder, with one professional and one client.
  // The global data context, report windows and message handler are replaced, and TearDown
  // restores them.
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("GPSJANELA.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    // The database must be at the program's version before any rows are inserted.
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(*dac_).Versao);
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, NIT) "
            "values (1, 'Maria Souza', 'Médica', 'Rua A, 10', 'Centro', 'São Luís', 'MA', '65000000', "
            "'12345678901')");
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (9001, 'Física', 'Cliente')");

    // The current context is kept whole so TearDown can put it back after the folders below are
    // changed.
    contexto_ = ContextoDados();
    // Points at the shipped report definitions, resolved from the test source folder. It ends in a
    // slash because file names are appended directly, as the logo test does with "GPS.xml".
    ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/slips")).filePath("../../resources/reports/");
    ContextoDados().WorkFolder = dir_.path() + u'/';
    Preferencias().DefineArquivo(dir_.filePath("preferencias.ini"));
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';

    // Previewing only records the file name, so a test can count previews without opening a
    // window. Printing is redirected to a PDF at Impresso(), which the tests then read back.
    TJanelasRelatorio j;
    j.Visualiza = [this](Report&, const QString&, const QString& AArquivo, bool) { visualizados_ << AArquivo; };
    j.ConfiguraImpressora = [this](QPrinter& AImpressora) {
      AImpressora.setOutputFormat(QPrinter::PdfFormat);
      AImpressora.setOutputFileName(Impresso());
    };
    // The previous hooks are kept so TearDown can reinstate them.
    janelas_ = DefineJanelasRelatorio(j);
    // Records each message and answers with the request's default, so no dialog waits for a user
    // and every refusal can be compared as text.
    mensagem_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
    reports_ = std::make_unique<TfReports>(params_);
  }

  void TearDown() override {
    // The window goes first because it was built on *reports_. Deleting a null pointer, when a
    // test never opened a window, does nothing.
    delete janela_;
    reports_.reset();
    dac_.reset();
    DefineManipuladorMensagem(mensagem_);
    DefineJanelasRelatorio(janelas_);
    ContextoDados() = contexto_;
  }

  // Commits each statement at once, so that later connections see the rows, such as the one Abre
  // gives the window.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    dac_->ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    dac_->UpdateTransaction().Commit();
  }
  // The query yields a single count; value(0) reads it, and an empty list gives 0.
  int Historicos() { return dac_->ComandoSelectLista("select count(*) from H_GPS", FbTipoTransacao::Leitura).value(0).toInt(); }
  // Books an entry for professional 1 with client 9001. The value is parsed from Brazilian
  // notation ("3.000,00") and dereferenced without a check, so it must be well formed.
  void Lanca(const QDate& AData, int AGrupo, int AConta, const QString& AValor) {
    TLivroCaixa(*dac_).IncluiTransacao(
        {1, AData, QStringLiteral("Honorários"), QString(), *Dinheiro::Le(AValor), AGrupo, AConta, 9001});
  }
  QString Impresso() const { return dir_.filePath("impresso.pdf"); }

  // The window gets its own connection. It must start on a row, the professional from SetUp, which
  // the double-click selects before the year and month are set.
  TfEmitirGPS* Abre(int AAno, int AMes) {
    janela_ = new TfEmitirGPS(*reports_, std::make_unique<TfDAC>(params_));
    janela_->show();
    EXPECT_GE(janela_->LinhaAtual(), 0);
    janela_->DBGridDblClick();
    janela_->spAno->setValue(AAno);
    janela_->spMes->setValue(AMes);
    return janela_;
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
  std::unique_ptr<TfReports> reports_;
  // Owned raw and deleted in TearDown.
  TfEmitirGPS* janela_ = nullptr;
  TContextoDados contexto_;
  TJanelasRelatorio janelas_;
  ManipuladorMensagem mensagem_;
  QStringList mensagens_, visualizados_;
};

}  // namespace

TEST_F(GPSJanelaTest, MonthIsComputedKeptAndPrintedOnTheSlip) {
  // Only the group 1 amount forms the base: 3.000,00 at 20,00 % gives 600,00. The 1.000,00 in
  // group 2 appears in the summary only as PJ income.
  Lanca(QDate(2024, 8, 5), 1, 1, QStringLiteral("3.000,00"));
  Lanca(QDate(2024, 8, 6), 2, 1, QStringLiteral("1.000,00"));
  TfEmitirGPS* w = Abre(2024, 8);
  w->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
  EXPECT_EQ(QStringLiteral("20,00"), w->edAliquota->text());
  EXPECT_EQ(QStringLiteral("600,00"), w->edValorPrincipal->text());
  EXPECT_EQ(QStringLiteral("600,00"), w->edValorTotal->text());
  const QString resumo = w->mmResumo->toPlainText();
  for (const char* e : {"PROFISSIONAL:   1 - Maria Souza", "Ocupação:       Médica", "Referência:     08/2024",
                        "- Base de Cálculo:                3.000,00", "- Valor da GPS:                     600,00",
                        "- Vencimento:                   16/09/2024", "- Rendimentos PJ:                 1.000,00",
                        "- Rendimentos PF:                 3.000,00"})
    EXPECT_TRUE(resumo.contains(QString::fromUtf8(e))) << e << "\n" << resumo.toStdString();
  // Computing the month also writes its history row.
  EXPECT_EQ(1, Historicos());

  // The fine is added on the slip; the window's total stays.
  w->edMultaJuros->DefineValor(12.34);
  // The slip adds the 12,34 fine to 600,00 for a total of 612,34. The window's own total is left
  // at 600,00.
  w->btnImprimirClick();
  EXPECT_EQ(QStringLiteral("600,00"), w->edValorTotal->text());
  ASSERT_TRUE(QFileInfo::exists(Impresso()));
  const QString t = TextoPDF(Impresso());
  for (const char* e : {"GUIA DA PREVIDÊNCIA SOCIAL - GPS", "Maria Souza", "Rua A, 10", "65000-000 São Luís/MA",
                        "CÓDIGO DE PAGAMENTO 1007", "COMPETÊNCIA 08/2024", "IDENTIFICADOR 12345678901",
                        "VALOR DO INSS 600,00", "MULTA E JUROS 12,34", "TOTAL 612,34", "Venc.: 16/09/2024"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();

  // The preview hook records one file name and shows nothing.
  w->btnVisualizarClick();
  EXPECT_EQ(1, visualizados_.size());
}

TEST_F(GPSJanelaTest, QuarterlySlipAndItsRefusals) {
  TfEmitirGPS* w = Abre(2024, 5);
  // The quarterly period accepts only a quarter's last month, so May is refused with a message and
  // no history row.
  w->rbTrimestral->setChecked(true);
  w->btnApurarClick();
  EXPECT_EQ(QStringList{QStringLiteral("Preencha o campo \"Mês\" corretamente (3, 6, 9 ou 12)!")}, mensagens_);
  EXPECT_EQ(0, Historicos());

  // A month above the minimum closes the quarter.
  mensagens_.clear();
  // With only May's 2.000,00 in the second quarter, month 6 is answered with a quarterly notice.
  // The total stays at 0,00 and no row is written.
  Lanca(QDate(2024, 5, 5), 1, 1, QStringLiteral("2.000,00"));
  w->spMes->setValue(6);
  w->btnApurarClick();
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("recolhimento trimestral"))) << mensagens_[0].toStdString();
  EXPECT_EQ(0, Historicos());
  EXPECT_EQ(QStringLiteral("0,00"), w->edValorTotal->text());

  // The last quarter of the year: paid in January, code 1104.
  mensagens_.clear();
  // The fourth quarter has no entries, yet it comes to 847,20. Its history row is for collection
  // in January 2025, and the slip uses code 1104 with a due date of 15/01/2025.
  w->spMes->setValue(12);
  w->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
  EXPECT_EQ(QStringLiteral("847,20"), w->edValorTotal->text());
  EXPECT_EQ(QVariantList({2025, 1}),
            dac_->ComandoSelectLista("select ANO_REC, MES_REC from H_GPS where ANO_REF = 2024 and MES_REF = 12",
                                     FbTipoTransacao::Leitura));
  w->btnImprimirClick();
  const QString t = TextoPDF(Impresso());
  for (const char* e : {"CÓDIGO DE PAGAMENTO 1104", "COMPETÊNCIA 12/2024", "VALOR DO INSS 847,20",
                        "Venc.: 15/01/2025"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_F(GPSJanelaTest, NothingToPayIsSaidAndNoSlipIsMade) {
  // Companies only: they answer for the contribution.
  Lanca(QDate(2025, 3, 5), 2, 1, QStringLiteral("5.000,00"));
  // Below the minimum slip: carried.
  Lanca(QDate(2025, 4, 5), 2, 1, QStringLiteral("5.000,00"));
  // April's 30,00 in group 1 gives 6,00 at 20 %, which is below the R$ 10,00 minimum. The amount
  // is carried to the next month, the total shows 0,00, and neither a preview nor a PDF is made.
  Lanca(QDate(2025, 4, 6), 1, 1, QStringLiteral("30,00"));
  TfEmitirGPS* w = Abre(2025, 3);
  w->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty());
  w->btnVisualizarClick();
  w->btnImprimirClick();
  EXPECT_EQ(QStringList(2, QStringLiteral("Não há valor a ser recolhido!")), mensagens_);

  mensagens_.clear();
  w->spMes->setValue(4);
  w->btnApurarClick();
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("inferior ao mínimo de R$ 10,00"))) << mensagens_[0].toStdString();
  EXPECT_EQ(QStringLiteral("0,00"), w->edValorTotal->text());
  EXPECT_TRUE(w->mmResumo->toPlainText().contains(QStringLiteral("será somado à GPS do mês seguinte")));
  w->btnVisualizarClick();
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Impresso()));
  // Both March and April are written to history even though neither produced a slip.
  EXPECT_EQ(2, Historicos());
}

TEST_F(GPSJanelaTest, SlipReadsCompleteWithoutALogoAndUsesOneWhenPresent) {
  Lanca(QDate(2026, 2, 5), 1, 1, QStringLiteral("2.000,00"));
  // Calls the report directly for 400,00 (40000 cents), with no window involved.
  const QString pdf = reports_->GPS(1, 2026, 2, "1007", "GPS-2026-02", Dinheiro::DeCentavos(40000), Dinheiro(), true, false, false,
                                    false, 1);
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  // With only the shipped folder in use, no logo is found, and the slip must still carry every
  // field.
  EXPECT_FALSE(reports_->TemLogo());
  const QString t = TextoPDF(pdf);
  for (const char* e : {"MINISTÉRIO DA PREVIDÊNCIA SOCIAL", "GUIA DA PREVIDÊNCIA SOCIAL - GPS",
                        "COMPETÊNCIA 02/2026", "VALOR DO INSS 400,00", "Venc.: 16/03/2026"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();

  // The user's picture in the Reports folder.
  const QString relatorios = dir_.filePath("Reports/");
  // A copy of the GPS definition plus a JPG named logo_gps_preto.jpg in a new reports folder is
  // enough for TemLogo to turn true.
  ASSERT_TRUE(QDir().mkpath(relatorios));
  ASSERT_TRUE(QFile::copy(ContextoDados().ReportsFolder + "GPS.xml", relatorios + "GPS.xml"));
  QImage logo(40, 30, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(relatorios + "logo_gps_preto.jpg", "JPG"));
  ContextoDados().ReportsFolder = relatorios;
  const QString comLogo = reports_->GPS(1, 2026, 2, "1007", "GPS-2026-02-logo", Dinheiro::DeCentavos(40000), Dinheiro(), true, false,
                                        false, false, 1);
  EXPECT_TRUE(reports_->TemLogo());
  EXPECT_TRUE(TextoPDF(comLogo).contains(QStringLiteral("VALOR DO INSS 400,00")));
}

TEST_F(GPSJanelaTest, FreightMonthPrintsSESTSENATInField9AndTheTotal) {
  // 10.000,00 of freight from individuals: base 2.000,00, social security
  // 400,00 and SEST/SENAT 2,5 % = 50,00.
  Lanca(QDate(2025, 3, 5), 1, 5, QStringLiteral("10.000,00"));
  TfEmitirGPS* w = Abre(2025, 3);
  w->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
  EXPECT_EQ(QStringLiteral("400,00"), w->edValorPrincipal->text());
  EXPECT_EQ(QStringLiteral("50,00"), w->edOutrasEntidades->text());
  EXPECT_EQ(QStringLiteral("450,00"), w->edValorTotal->text());
  const QString resumo = w->mmResumo->toPlainText();
  for (const char* e : {"- SEST-SENAT (campo 9):              50,00  (base R$ 2.000,00; SEST 1,50% + SENAT 1,00%)",
                        "- Valor a recolher:                 450,00"})
    EXPECT_TRUE(resumo.contains(QString::fromUtf8(e))) << e << "\n" << resumo.toStdString();
  // The SEST/SENAT amount is also written to its own history table for the month.
  EXPECT_DOUBLE_EQ(50.0, dac_->ComandoSelectLista("select VR_SEST_SENAT from H_SEST_SENAT where ANO_REF = 2025 "
                                                  "and MES_REF = 3",
                                                  FbTipoTransacao::Leitura)
                             .value(0)
                             .toDouble());

  // On the slip the 1,25 fine is added to 450,00, for 451,25.
  w->edMultaJuros->DefineValor(1.25);
  w->btnImprimirClick();
  ASSERT_TRUE(QFileInfo::exists(Impresso()));
  const QString t = TextoPDF(Impresso());
  for (const char* e : {"CÓDIGO DE PAGAMENTO 1007", "COMPETÊNCIA 03/2025", "VALOR DO INSS 400,00",
                        "9 - VALOR DE OUTRAS", "ENTIDADES 50,00", "MULTA E JUROS 1,25",
                        "TOTAL 451,25"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_F(GPSJanelaTest, TableOlderThanTheMonthIsNamedOncePerWindow) {
  // The shipped INSS table ends in 2026: January 2027 is computed on it,
  // with a word, and never refused.
  Lanca(QDate(2027, 1, 5), 1, 1, QStringLiteral("3.000,00"));
  TfEmitirGPS* w = Abre(2027, 1);
  w->btnApurarClick();
  ASSERT_EQ(1, mensagens_.size());
  for (const char* e : {"INSS (última versão de 01/01/2026)", "anterior a 2027", "01/2027",
                        "\"Sistema → Importar Alíquotas e Valores\""})
    EXPECT_TRUE(mensagens_[0].contains(QString::fromUtf8(e))) << e << "\n" << mensagens_[0].toStdString();
  EXPECT_EQ(QStringLiteral("600,00"), w->edValorTotal->text());
  EXPECT_EQ(1, Historicos());

  mensagens_.clear();
  // Neither repeating January nor moving to February raises the notice again in the same window.
  // Only February adds a history row, giving 2.
  w->btnApurarClick();
  w->spMes->setValue(2);
  w->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'\n').toStdString();
  EXPECT_EQ(2, Historicos());
}
