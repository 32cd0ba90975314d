// The obligations' flow and inspection on a real database, offscreen: the
// flow's figures by due date and by payment date, its text previewed and
// printed through the report service and read back from the PDF, and the
// inspection's postings following the current row over more rows than one
// fetch, on one prepared statement, with the report buttons hidden.
#include "BaseObrigacoes.h"
#include "framework/Preferencias.h"

#include "data/ContextoDados.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfzForm.h"
#include "obligations/FluxoObrigacoes.h"
#include "obligations/ui/TfApurarFluxoObrigacoes.h"
#include "obligations/ui/TfFiscalizarObrigacoes.h"
#include "reports/TfReports.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "support/PalavrasPDF.h"

namespace {

// The text of a PDF, blanks and line breaks reduced to single blanks.
QString TextoPDF(const QString& AArquivo) {
  // Runs pdftotext in layout mode, writing to standard output ("-"), and waits up to 60 seconds.
  // If the tool cannot run, the output is empty and every containment check on it fails.
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AArquivo, QStringLiteral("-")});
  p.waitForFinished(60000);
  // simplified() collapses runs of blanks and line breaks, so the checks match phrases regardless
  // of column spacing, e.g. "2-001 15/03/2025 Honorários 200,00 890,00".
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class FluxoFiscalizacaoTest : public ObrigacoesBase {
 protected:
  void SetUp() override {
    ObrigacoesBase::SetUp();
    AmbienteForm().LayoutFile = dir2_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir2_.path() + u'/';
    Preferencias().DefineArquivo(dir2_.filePath(QStringLiteral("uxPreferences.ini")));
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return int(mbOK);
    });
  }
  void TearDown() override {
    // The fixture owns the two windows and deletes them here, and deleting a null pointer does
    // nothing. reports_ is not deleted here because the test that creates it owns it.
    delete fluxo_;
    delete fiscalizar_;
    DefineManipuladorMensagem(anterior_);
  }

  // A: a receivable due 1 March, received 20 March net of INSS (890,00);
  // B: a payable due 14 March, pending; C: a receivable due 15 March,
  // pending; D: a payable due 20 March, paid 2 April with a fine (60,00);
  // E: a receivable due 10 April, pending; F: a receivable due 10 February,
  // received late on 1 April; and another professional's obligation.
  void Livro() {
    // The obligations are numbered 1 to 6 in creation order, and the flow cases below use these
    // numbers: A is 1, B 2, C 3, D 4, E 5 and F 6.
    const int a = Obrigacao(1, 1, "1.000,00", QDate(2025, 3, 1));
    TRealizacaoObrigacao r = Realizacao(a, QDate(2025, 3, 20));
    // The INSS withheld makes A's realised amount 1.000,00 - 110,00 = 890,00, the figure the flow
    // counts for it.
    r.Inss = R("110,00");
    ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
    Obrigacao(3, 1, "300,00", QDate(2025, 3, 14));
    Obrigacao(2, 1, "200,00", QDate(2025, 3, 15));
    const int d = Obrigacao(4, 19, "50,00", QDate(2025, 3, 20));
    r = Realizacao(d, QDate(2025, 4, 2));
    // The fine makes D's paid amount 50,00 + 10,00 = 60,00, which the flow shows as -60,00.
    r.Multa = R("10,00");
    ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
    Obrigacao(1, 1, "400,00", QDate(2025, 4, 10));
    const int f = Obrigacao(1, 1, "100,00", QDate(2025, 2, 10));
    ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, Realizacao(f, QDate(2025, 4, 1))));
    // It falls due inside every March period tested, so any figure or row that included it would
    // show that the kProf filter let it in.
    Obrigacao(1, 1, "5.000,00", QDate(2025, 3, 5), kOutroProf);
  }

  template <typename J>
  J* Mostra(J* AJanela, const QDate& AInicio, const QDate& AFim, bool APorPagamento = false) {
    // Shows the window, filters by kProf, sets the period and the date choice, and refreshes last
    // so the list reflects all of them. The window is returned so the caller can keep it in a
    // fixture member.
    AJanela->show();
    AJanela->edFiltroProfissional->setText(QString::number(kProf));
    AJanela->VerificaFiltroProfissional();
    AJanela->edDtInicial->DefineData(AInicio);
    AJanela->edDtFinal->DefineData(AFim);
    (APorPagamento ? AJanela->rbPagamento : AJanela->rbVencimento)->setChecked(true);
    AJanela->btnRefreshClick();
    return AJanela;
  }

  // The list's report and sheet buttons, once the toolbar is laid out.
  static bool BotoesRelatorioOcultos(TfzPesquisa* AJanela) {
    // Processing pending events lets the toolbar finish its layout first. The refresh button must
    // be visible, so the hidden report and sheet buttons do not just come from a toolbar that is
    // not shown.
    QCoreApplication::processEvents();
    return !AJanela->btnReport->isVisibleTo(AJanela) && !AJanela->btnSheet->isVisibleTo(AJanela) &&
           AJanela->btnRefresh->isVisibleTo(AJanela);
  }

  // The name of person 1 is read from the database, so the expectations follow whatever the base
  // data holds.
  QString NomePessoa() { return Valor("select NOME from PESSOA where ID_PESSOA = 1").toString(); }

  QStringList mensagens_;
  TfReports* reports_ = nullptr;
  TfApurarFluxoObrigacoes* fluxo_ = nullptr;
  TfFiscalizarObrigacoes* fiscalizar_ = nullptr;
  QTemporaryDir dir2_;

 private:
  ManipuladorMensagem anterior_;
};

TEST_F(FluxoFiscalizacaoTest, FlowCountsEverythingBeforeThePeriodAndRunsItsBalanceThroughThePeriod) {
  Livro();
  struct Caso {
    const char* Nome;
    QDate Inicio, Fim;
    bool PorPagamento;
    const char* Anterior;
    QStringList Linhas;  // number: amount = balance, by due date
  };
  // Tracing the first case: before 15 March there are F received at 100,00, A received net at
  // 890,00 and B pending at -300,00, so 100,00 + 890,00 - 300,00 = 690,00. Then C adds 200,00 for
  // 890,00 and D takes 60,00 for 830,00, while E, due in April, is left out.
  const Caso casos[] = {
      {"from the 15th: the 1st to the 14th are in the opening balance, realised ones net",
       QDate(2025, 3, 15), QDate(2025, 3, 31), false, "690,00", {"3: 200,00 = 890,00", "4: -60,00 = 830,00"}},
      {"two months by due date", QDate(2025, 3, 1), QDate(2025, 4, 30), false, "100,00",
       {"1: 890,00 = 990,00", "2: -300,00 = 690,00", "3: 200,00 = 890,00", "4: -60,00 = 830,00",
        "5: 400,00 = 1.230,00"}},
      {"the month after: its opening balance is the last balance", QDate(2025, 5, 1), QDate(2025, 5, 31), false,
       "1.230,00", {}},
      {"by payment: pending ones drop out", QDate(2025, 3, 1), QDate(2025, 3, 31), true, "0,00",
       {"1: 890,00 = 890,00"}},
      {"by payment: what was paid before opens", QDate(2025, 4, 1), QDate(2025, 4, 30), true, "890,00",
       {"6: 100,00 = 990,00", "4: -60,00 = 930,00"}},
      {"by payment, still in due-date order", QDate(2025, 3, 1), QDate(2025, 4, 30), true, "0,00",
       {"6: 100,00 = 100,00", "1: 890,00 = 990,00", "4: -60,00 = 930,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Only kProf's obligations are asked for, so the other professional's 5.000,00 shows up in no
    // case.
    const TFluxoObrigacoes f = ApuraFluxoObrigacoes(*dac, kProf, c.Inicio, c.Fim, c.PorPagamento);
    EXPECT_EQ(R(c.Anterior), f.SaldoAnterior);
    // Each row becomes "number: amount = balance", e.g. "4: -60,00 = 830,00", so a whole case is
    // compared as one list.
    QStringList linhas;
    for (const TLinhaFluxoObrigacoes& l : f.Linhas)
      linhas << QStringLiteral("%1: %2 = %3").arg(l.NuObrigacao).arg(l.Valor.Formata(), l.Saldo.Formata());
    EXPECT_EQ(c.Linhas, linhas);
  }
}

TEST_F(FluxoFiscalizacaoTest, FlowWindowWritesTheFlowThenPreviewsAndPrintsIt) {
  Livro();
  // The report service is built on the test connection's parameters and owned by dono, so it is
  // released even when an assertion returns early. The fixture only keeps its address.
  reports_ = new TfReports(dac->Attachment().Parametros(), nullptr);
  std::unique_ptr<TfReports> dono(reports_);
  // Lists 15 to 31 March by due date, the period traced in the first flow case.
  fluxo_ = Mostra(new TfApurarFluxoObrigacoes(*reports_, Abre()), QDate(2025, 3, 15), QDate(2025, 3, 31));
  EXPECT_EQ(QStringLiteral("Apurar Fluxo de Obrigações"), fluxo_->windowTitle());
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  // Neither window has the list's report and sheet buttons.
  EXPECT_TRUE(BotoesRelatorioOcultos(fluxo_));
  // Preview and print stay disabled until a flow has been written.
  EXPECT_FALSE(fluxo_->btnVisualizar->isEnabled());
  EXPECT_FALSE(fluxo_->btnImprimir->isEnabled());

  // The double-click moves to the calculation page for the current professional, whose name that
  // page shows.
  fluxo_->DBGridDblClick();
  EXPECT_EQ(fluxo_->tabApuracao, fluxo_->RzPageControl->currentWidget());
  EXPECT_EQ(QStringLiteral("José da Silva"), fluxo_->lbNome->text());
  fluxo_->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  ASSERT_TRUE(fluxo_->btnVisualizar->isEnabled());
  EXPECT_TRUE(fluxo_->btnImprimir->isEnabled());

  const QStringList linhas = fluxo_->mmApuracao->toPlainText().split(u'\n');
  // The text has two heading lines, then the opening balance at index 3 and the two postings at 5
  // and 7. Each posting is followed by a line with its payment date and person; indexes 2 and 4
  // are not checked.
  ASSERT_EQ(9, linhas.size());
  EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Conta     Vencimento     Histórico")));
  EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("      Lançamento                Saldo")));
  // Trimming and then prepending 10 blanks compares only the second heading's words and the
  // spacing between them, not its leading indent.
  EXPECT_EQ(QStringLiteral("          Pagamento      Pessoa"), linhas[1].trimmed().prepend(QString(10, u' ')));
  // The opening balance has no account and no date.
  EXPECT_TRUE(linhas[3].startsWith(QString(25, u' ') + QStringLiteral("Saldo anterior")));
  // A posting ends with 6 blanks, a 15-wide amount, 6 blanks and a 15-wide balance. The opening
  // balance ends with 6 + 15 + 6 = 27 blanks and its balance, so its amount column is empty.
  EXPECT_TRUE(linhas[3].endsWith(QString(27, u' ') + QStringLiteral("         690,00"))) << linhas[3].toStdString();
  struct Linha {
    const char* Inicio;
    const char* Lancamento;
    const char* Saldo;
    const char* Pagamento;
  };
  const Linha esperadas[] = {
      {"2-001     15/03/2025     Honorários", "200,00", "890,00", "          "},
      {"4-019     20/03/2025     Honorários", "-60,00", "830,00", "02/04/2025"},
  };
  for (int i = 0; i < 2; ++i) {
    const QString l = linhas[5 + 2 * i];
    SCOPED_TRACE(l.toStdString());
    EXPECT_TRUE(l.startsWith(QString::fromUtf8(esperadas[i].Inicio)));
    EXPECT_TRUE(l.endsWith(QStringLiteral("      ") + QString::fromUtf8(esperadas[i].Lancamento).rightJustified(15) +
                           QStringLiteral("      ") + QString::fromUtf8(esperadas[i].Saldo).rightJustified(15)));
    // Every posting line is as wide as the heading, so the columns line up.
    EXPECT_EQ(linhas[0].size(), l.size());
    // The second line holds 10 blanks under the account, then the 10-character payment date (or 10
    // blanks for a pending one), 5 blanks and the person. Its first 10 + 10 + 5 = 25 characters
    // plus the name are compared.
    EXPECT_EQ(QString(10, u' ') + QString::fromUtf8(esperadas[i].Pagamento) + QStringLiteral("     ") + NomePessoa(),
              linhas[6 + 2 * i].left(25 + NomePessoa().size()));
  }

  // The global data context is saved here and restored afterwards. The reports folder points at
  // the report resources two levels above the tests' obligations folder, and work files go to the
  // temporary folder.
  const TContextoDados contexto = ContextoDados();
  ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/obligations")).filePath("../../resources/reports/");
  ContextoDados().WorkFolder = dir2_.path() + u'/';
  QStringList visualizados;
  TJanelasRelatorio j;
  // Preview is replaced by a recorder of the file name, title, subtitle and PDF flag, so no window
  // opens.
  j.Visualiza = [&](Report& ARel, const QString&, const QString& AArquivo, bool ALiberaPDF) {
    visualizados << AArquivo + u'|' + ARel.variable("titulo").toString() + u'|' +
                        ARel.variable("subtitulo").toString() + u'|' + QString::number(ALiberaPDF);
  };
  const QString impresso = dir2_.filePath("impresso.pdf");
  // Printing is sent to a PDF file, which pdftotext and PalavrasPDF then read.
  j.ConfiguraImpressora = [&](QPrinter& AImpressora) {
    AImpressora.setOutputFormat(QPrinter::PdfFormat);
    AImpressora.setOutputFileName(impresso);
  };
  // The previous report windows and data context are put back right after both clicks, before any
  // expectation runs.
  const TJanelasRelatorio anteriores = DefineJanelasRelatorio(j);
  fluxo_->btnVisualizarClick();
  fluxo_->btnImprimirClick();
  DefineJanelasRelatorio(anteriores);
  ContextoDados() = contexto;
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  // Both buttons were clicked but there is a single entry, so printing did not go through the
  // preview. The file name joins the title, the dashed dates and the name with underscores.
  EXPECT_EQ(QStringList{QStringLiteral("Fluxo_Obrigações_15-03-2025_a_31-03-2025_José_da_Silva|FLUXO DE OBRIGAÇÕES|"
                                       "José da Silva - 15/03/2025 a 31/03/2025|1")},
            visualizados);
  const QString pdf = TextoPDF(impresso);
  for (const char* trecho : {"FLUXO DE OBRIGAÇÕES", "José da Silva - 15/03/2025 a 31/03/2025", "Saldo anterior",
                             "690,00", "2-001 15/03/2025 Honorários 200,00 890,00",
                             "4-019 20/03/2025 02/04/2025 Honorários -60,00 830,00"})
    EXPECT_TRUE(pdf.contains(QString::fromUtf8(trecho))) << trecho << "\n" << pdf.toStdString();
  // The pending obligation's empty payment date must not be printed as a zero date.
  EXPECT_FALSE(pdf.contains(QStringLiteral("00/00/0000")));
  // In columns: dates under their headings, amounts and balances ending
  // where their headings end, the person under the history.
  const QList<PalavraPDF> palavras = PalavrasPDF(impresso);
  const QList<PalavraPDF> cabecalho = LinhaPDF(palavras, QStringLiteral("Lançamento"));
  ASSERT_EQ(6, cabecalho.size());  // Conta Vencimento Pagamento Histórico Lançamento Saldo
  const QList<PalavraPDF> pendente = LinhaPDF(palavras, QStringLiteral("2-001"));
  const QList<PalavraPDF> paga = LinhaPDF(palavras, QStringLiteral("4-019"));
  // The pending row has five words because it has no payment date, and the paid row has six. After
  // the due date, the pending row's words therefore sit one index lower.
  ASSERT_EQ(5, pendente.size());
  ASSERT_EQ(6, paga.size());
  // To within 0.3, the paid row's account, due date, payment date and history start where their
  // headings start.
  for (int c : {0, 1, 2, 3}) EXPECT_NEAR(cabecalho[c].X0, paga[c].X0, 0.3) << c;
  for (int c : {0, 1}) EXPECT_NEAR(cabecalho[c].X0, pendente[c].X0, 0.3) << c;
  EXPECT_NEAR(cabecalho[3].X0, pendente[2].X0, 0.3);  // no payment date: the history in its column
  // c = 1 compares the balance's right edge with Saldo's (heading 5), and c = 2 compares the
  // amount's with Lançamento's (heading 4). Both count from the end of each row, so the pending
  // row's missing date does not shift them.
  for (const QList<PalavraPDF>* l : {&pendente, &paga})
    for (int c : {1, 2}) EXPECT_NEAR(cabecalho[6 - c].X1, (*l)[l->size() - c].X1, 0.3) << c;
  // The opening balance's figure, the last word on its row, also ends under Saldo.
  EXPECT_NEAR(cabecalho[5].X1, LinhaPDF(palavras, QStringLiteral("anterior")).last().X1, 0.3);
  const QList<PalavraPDF> pessoa = LinhaPDF(palavras, NomePessoa().split(u' ').first(), 1);
  ASSERT_FALSE(pessoa.isEmpty());
  EXPECT_NEAR(cabecalho[3].X0, pessoa[0].X0, 0.3);
  // The person's words are shorter in height than the paid row's history.
  EXPECT_LT(pessoa[0].Altura(), paga[3].Altura());
  // Printing leaves the report service's default data set empty.
  EXPECT_EQ(0, reports_->cdsPadrao().rowCount());

  // A refresh empties the text; a period without obligations has no flow.
  fluxo_->edDtInicial->DefineData(QDate(2024, 1, 1));
  fluxo_->edDtFinal->DefineData(QDate(2024, 12, 31));
  fluxo_->btnRefreshClick();
  EXPECT_TRUE(fluxo_->mmApuracao->toPlainText().isEmpty());
  EXPECT_FALSE(fluxo_->btnVisualizar->isEnabled());
  fluxo_->btnApurarClick();
  EXPECT_EQ(QStringList{QStringLiteral("Não existem registros de obrigações no período!")}, mensagens_);
  EXPECT_TRUE(fluxo_->mmApuracao->toPlainText().isEmpty());
}

TEST_F(FluxoFiscalizacaoTest, PeriodFieldsAndTheDateChoiceSelectTheListedObligations) {
  Livro();
  fiscalizar_ = Mostra(new TfFiscalizarObrigacoes(Abre()), QDate(2025, 3, 1), QDate(2025, 3, 31));
  auto numeros = [this] {
    QStringList n;
    for (int i = 0; i < fiscalizar_->Modelo()->rowCount(); ++i)
      n << fiscalizar_->ValorCampo(QStringLiteral("NU_OBRIGACAO"), i).toString();
    return n;
  };
  // By due date in March: 1, 2, 3 and 4 fall due then, while 5 is due in April and 6 in February,
  // and the other professional's obligation is filtered out.
  EXPECT_EQ((QStringList{"1", "2", "3", "4"}), numeros());
  // By payment date in March, only A remains: number 1, paid on the 20th.
  fiscalizar_->rbPagamento->setChecked(true);  // choosing refreshes
  EXPECT_EQ(QStringList{"1"}, numeros());
  // Empty fields: the start's month, here the current one.
  fiscalizar_->edDtInicial->clear();
  fiscalizar_->edDtFinal->clear();
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), 1), fiscalizar_->Inicio());
  EXPECT_EQ(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), fiscalizar_->Fim());
  fiscalizar_->edDtInicial->DefineData(QDate(2025, 4, 1));
  // With the final field empty, Fim is the last day of the start's month, so 1 April gives 30
  // April.
  EXPECT_EQ(QDate(2025, 4, 30), fiscalizar_->Fim());
  fiscalizar_->btnRefreshClick();
  // Paid in April by payment date: 4 on the 2nd and 6 on the 1st.
  EXPECT_EQ((QStringList{"4", "6"}), numeros());
  // The professional is remembered for the next window.
  EXPECT_EQ(QString::number(kProf),
            LeIni(Preferencias().Arquivo(), QStringLiteral("Queries"), QStringLiteral("id_profissional"),
                  QString()));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
}

TEST_F(FluxoFiscalizacaoTest, InspectionListsTheCurrentObligationsPostingsOnOnePreparedStatement) {
  // More obligations than one fetch of the list: 300 in 2025, odd numbers
  // receivables and even ones payables; the 1st received net of two
  // withholdings, the 298th paid with a fine, the others pending.
  Executa(QStringLiteral(
      "execute block as declare i integer = 1; declare d date; begin while (i <= 300) do begin "
      "d = dateadd(mod(:i, 365) day to date '2025-01-01'); "
      "insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, VALOR, "
      "DT_VENCIMENTO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, :i, extract(year from :d), "
      "extract(month from :d), iif(mod(:i, 2) = 1, '1-001', '3-001'), 'Obrigação ' || :i, 'DOC ' || :i, "
      "1000 + :i, :d, 'P', iif(mod(:i, 2) = 1, 1, 3), 1, 1); i = i + 1; end end"));
  // The block's dates are 1 January plus (i mod 365) days, which runs from 2 January to 28 October
  // for i = 1 to 300, all in 2025. Obligation 1 is worth 1000 + 1 = 1.001,00, so its postings
  // below are 1.001,00 plus the withholdings 110,00 and 50,00.
  TRealizacaoObrigacao r = Realizacao(1, QDate(2025, 3, 10));
  r.Inss = R("110,00");
  r.Irrf = R("50,00");
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
  // Obligation 298 is worth 1.298,00, and the fine makes its effective amount 1.308,00, which the
  // detail page checks below.
  r = Realizacao(298, QDate(2025, 11, 5));
  r.Multa = R("10,00");
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));

  // The connection is taken before the module moves into the window, so its prepared-statement
  // count can still be read. The reference stays usable until TearDown deletes the window.
  std::unique_ptr<TfDAC> moduloJanela = Abre();
  FbAttachment& conexao = moduloJanela->Attachment();
  fiscalizar_ = Mostra(new TfFiscalizarObrigacoes(std::move(moduloJanela)), QDate(2025, 1, 1), QDate(2025, 12, 31));
  EXPECT_EQ(QStringLiteral("Fiscalizar Obrigações"), fiscalizar_->windowTitle());
  EXPECT_EQ(QStringLiteral("Transações associadas"), fiscalizar_->lbTransacoes->text());
  EXPECT_TRUE(BotoesRelatorioOcultos(fiscalizar_));
  // Triggering the report and sheet actions directly must still raise no message.
  for (QAction* a : fiscalizar_->actions())
    if (a->objectName() == u"mnuReport" || a->objectName() == u"mnuSheet") a->trigger();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();

  // The lower grid as "date|rubric|history|document|amount|obligation|RPA".
  auto postagens = [this] {
    QStringList l;
    QStandardItemModel* m = fiscalizar_->Transacoes;
    for (int i = 0; i < m->rowCount(); ++i) {
      QStringList c;
      // Column 0 is skipped, and the remaining cells of each row are joined with bars.
      for (int k = 1; k < m->columnCount(); ++k) c << m->item(i, k)->text();
      l << c.join(u'|');
    }
    return l;
  };
  const QStringList recebida{"10/03/2025|1-001|Recebido|REC 1|1.001,00|1|0",
                             "10/03/2025|3-015|Contribuição para a Previdência Social|REC 1|110,00|1|0",
                             "10/03/2025|4-019|Pagamento de Imposto de Renda na Fonte|REC 1|50,00|1|0"};
  const QStringList paga{"05/11/2025|3-001|Recebido|REC 1|1.298,00|298|0",
                         "05/11/2025|4-021|Pagamento de Multas|REC 1|10,00|298|0"};
  // The moves visit the received obligation 1, the pending 2 with no postings, the paid 298, the
  // pending 300 and then 1 again, so returning to a row is covered as well.
  const std::pair<int, QStringList> movimentos[] = {{1, recebida}, {2, {}}, {298, paga}, {300, {}}, {1, recebida}};
  int preparados = -1;
  for (const auto& [numero, esperadas] : movimentos) {
    SCOPED_TRACE(numero);
    ASSERT_TRUE(fiscalizar_->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_OBRIGACAO")},
                                              {QString::number(kProf), QString::number(numero)}));
    EXPECT_EQ(esperadas, postagens());
    EXPECT_EQ(QString::number(numero), fiscalizar_->edNuObrigacao->text());
    // Every move runs the statement the first one prepared.
    if (preparados < 0) preparados = conexao.ComandosPreparados();
    EXPECT_EQ(preparados, conexao.ComandosPreparados());
  }
  EXPECT_GT(fiscalizar_->Modelo()->rowCount(), 256);
  // The query runs on the test's own connection, which current_connection excludes. Exactly one
  // statement on another connection must carry the postings query's text.
  EXPECT_EQ(1, Valor(QStringLiteral("select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID <> current_connection "
                                    "and MON$SQL_TEXT = ?"),
                     {TTransacoesObrigacao::Sql()})
                   .toInt());

  // The detail page shows the current obligation, for reading.
  ASSERT_TRUE(fiscalizar_->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_OBRIGACAO")},
                                            {QString::number(kProf), QStringLiteral("298")}));
  fiscalizar_->DBGridDblClick();
  EXPECT_EQ(fiscalizar_->tabRegistro, fiscalizar_->RzPageControl->currentWidget());
  EXPECT_EQ(QStringLiteral("05/11/2025"), fiscalizar_->edDtPagamento->text());
  // The effective amount is 1.298,00 + 10,00 = 1.308,00, while the obligation's own value stays
  // 1.298,00.
  EXPECT_EQ(QStringLiteral("1.308,00"), fiscalizar_->edVrEfetivo->text());
  EXPECT_EQ(QStringLiteral("1.298,00"), fiscalizar_->edValor->text());
  EXPECT_EQ(NomePessoa(), fiscalizar_->edNoPessoa->text());
  EXPECT_TRUE(fiscalizar_->edHistorico->isReadOnly());
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
}

}  // namespace
