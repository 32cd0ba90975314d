/*
 * Drives the report service through a fixture whose lists of opened files, previews, save dialogs
 * and messages the tests inspect after each call. Each test calls one service entry point with a
 * professional id, a period or amounts, an output name and a format. It then checks the returned
 * path, which of those lists changed, and the words printed in the result. PDFs are read back page
 * by page with pdfPages, and the spreadsheet is read with the unzip tool. Empty periods, missing
 * templates, export names that try to leave the work folder, and cent-exact amounts are covered
 * next to the normal documents.
 */
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "ServicoRelatorioTeste.h"
#include "framework/ktFuncs.h"

namespace {

using ReportService = ServicoRelatorioTeste;

// Joins the pages with a form feed so that one contains() call searches the whole document at
// once.
QString Texto(const QStringList& APaginas) { return APaginas.join(u'\f'); }

TEST_F(ReportService, TransactionListHasHeaderAndPageNumbersOnEveryPageAndTotalsAtTheEnd) {
  double creditos = 0, debitos = 0;
  // Expected totals assume every third row (i = 0, 3, 6, …) is a debit of 25,50 and the others are
  // credits of 100 + i, so i = 1 adds 101 and i = 2 adds 102.
  for (int i = 0; i < kTransacoes; ++i) (i % 3 != 0 ? creditos += 100.0 + i : debitos += 25.5);

  const QString arquivo = reports_->ListaTransacoes(1, "Maria Souza", QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 4, 2),
                                                    QString(), "pdf", false, 1);
  // With an empty output name the file is named after the report and the professional, and spaces
  // become underscores, so "Maria Souza" gives "Lista_Transações_Maria_Souza.pdf".
  EXPECT_EQ(G().WorkFolder + QStringLiteral("Lista_Transações_Maria_Souza.pdf"), arquivo);
  EXPECT_EQ(QStringList{arquivo}, abertos_);  // opened when no dialog was asked for
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();

  const QStringList paginas = pdfPages(arquivo);
  ASSERT_GT(paginas.size(), 2);
  for (int p = 0; p < paginas.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(paginas[p].contains("LISTA DE TRANSAÇÕES"));
    EXPECT_TRUE(paginas[p].contains("Histórico"));
    EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas.size())));
    // The totals block must appear on the last page and on no other, hence the comparison of two
    // booleans.
    EXPECT_EQ(p == paginas.size() - 1, paginas[p].contains("Total de créditos:"));
  }
  EXPECT_TRUE(paginas[0].contains("Profissional: Maria Souza - Período: 01/03/2024 a 31/03/2024"));
  const QString fim = paginas.last();
  EXPECT_TRUE(fim.contains(FormataValor(creditos))) << fim.toStdString();
  EXPECT_TRUE(fim.contains(QStringLiteral("Lançamentos: %1").arg(kTransacoes)));
  EXPECT_TRUE(fim.contains(FormataValor(debitos)));
  EXPECT_TRUE(fim.contains(FormataValor(creditos - debitos)));
  // The trailing space keeps "Serviço 1" from matching inside "Serviço 10" or "Serviço 100".
  for (int i : {1, 100, kTransacoes}) EXPECT_TRUE(Texto(paginas).contains(QStringLiteral("Serviço %1 ").arg(i))) << i;
}

TEST_F(ReportService, EachFormatWritesItsFileInTheWorkFolder) {
  // Each format maps to an extension: "xls" writes .xlsx, and upper-case "PDF" is accepted like
  // "pdf". All cases share the name "Lista", so the last case overwrites the first case's file.
  const struct {
    const char* Formato;
    const char* Extensao;
  } casos[] = {{"pdf", ".pdf"}, {"html", ".html"}, {"xls", ".xlsx"}, {"rtf", ".rtf"}, {"PDF", ".pdf"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Formato);
    const QString arquivo = reports_->ListaTransacoes(1, "Maria Souza", QDate(2024, 3, 1), QDate(2024, 3, 31),
                                                      QDate(2024, 4, 2), "Lista", c.Formato, false, 1);
    EXPECT_EQ(G().WorkFolder + "Lista" + c.Extensao, arquivo);
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
  }
  // The HTML and the spreadsheet hold the same rows.
  const QString html = QString::fromUtf8([] {
    QFile f(G().WorkFolder + "Lista.html");
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }());
  // unzip -p prints one archive member to standard output; sharedStrings.xml holds the
  // spreadsheet's cell texts.
  const QString planilha =
      QString::fromUtf8(runTool("unzip", {"-p", G().WorkFolder + "Lista.xlsx", "xl/sharedStrings.xml"}));
  for (int i = 1; i <= kTransacoes; ++i) {
    // The surrounding angle brackets require the whole cell or element text, so ">Serviço 1<" does
    // not match "Serviço 10".
    const QString h = QStringLiteral(">Serviço %1<").arg(i);
    ASSERT_TRUE(html.contains(h)) << i;
    ASSERT_TRUE(planilha.contains(h)) << i;
  }
  // The brackets are escaped because unzip reads [ ] in a member name as a wildcard class.
  EXPECT_EQ(runTool("unzip", {"-p", G().WorkFolder + "Lista.xlsx", "\\[Content_Types\\].xml"}).contains("spreadsheetml"),
            true);
}

TEST_F(ReportService, EmptyPeriodWritesNothing) {
  // The four cases are another professional, a period with no entries, an end date before the
  // start, and a null start date. Each one must write nothing, in every format.
  const struct {
    int Id;
    QDate Inicio;
    QDate Fim;
  } casos[] = {{2, QDate(2024, 3, 1), QDate(2024, 3, 31)}, {1, QDate(2020, 1, 1), QDate(2020, 1, 31)},
               {1, QDate(2024, 3, 31), QDate(2024, 3, 1)}, {1, QDate(), QDate(2024, 3, 31)}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Inicio.toString().toStdString());
    for (const char* formato : {"pdf", "frx", "prn"}) {
      // PDF export, preview ("frx") and printing ("prn") all return an empty string and set
      // SemDados when there is nothing to show.
      EXPECT_EQ(QString(), reports_->ListaObrigacoes(c.Id, "Alguém", c.Inicio, c.Fim, QDate(2024, 4, 2), QString(),
                                                     formato, false, 1));
      EXPECT_TRUE(reports_->SemDados());
    }
  }
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_FALSE(QFile::exists(Impresso()));
  EXPECT_TRUE(mensagens_.isEmpty());  // the windows say it
}

TEST_F(ReportService, ObligationsByPaymentDateLeavePendingOnesOut) {
  // The due-date list must leave out obligations due outside March. The payment-date list must
  // leave out the ones with no payment in March.
  const QString vencimento = reports_->ListaObrigacoes(1, "Maria Souza", QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 4, 2),
                                                       "venc", "pdf", false, 1);
  const QString v = Texto(pdfPages(vencimento));
  EXPECT_TRUE(v.contains("LISTA DE OBRIGAÇÕES - DATA VENCIMENTO"));
  EXPECT_TRUE(v.contains("Cartório"));
  EXPECT_FALSE(v.contains("Honorários de abril"));
  EXPECT_TRUE(v.contains("Padaria D'Ávila [Centro]"));  // printed as it is, never read as a reference
  EXPECT_TRUE(v.contains("749,50"));                    // 1.000,00 - 250,50

  const QString pagamento = reports_->ListaObrigacoes2(1, "Maria Souza", QDate(2024, 3, 1), QDate(2024, 3, 31),
                                                       QDate(2024, 4, 2), "pag", "pdf", false, 1);
  const QString p = Texto(pdfPages(pagamento));
  EXPECT_TRUE(p.contains("LISTA DE OBRIGAÇÕES - DATA PAGAMENTO"));
  EXPECT_TRUE(p.contains("Honorários de março"));
  EXPECT_FALSE(p.contains("Cartório"));
  EXPECT_FALSE(p.contains("250,50"));
}

TEST_F(ReportService, PreviewDialogAndPrinting) {
  // "frx": the preview with the quick PDF export, nothing written.
  EXPECT_EQ("frx", reports_->ListaContas(QDate(2024, 4, 2), QString(), "frx", false, 1));
  ASSERT_EQ(1, visualizados_.size());
  EXPECT_TRUE(visualizados_[0].startsWith(G().WorkFolder + "|ListaDeContas|pdf|")) << visualizados_[0].toStdString();
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());

  // With the dialog the export proposes the work folder and is not opened.
  const QString arquivo = reports_->ListaContas(QDate(2024, 4, 2), QString(), "html", true, 1);
  EXPECT_EQ(QStringList{G().WorkFolder + "ListaDeContas.html"}, dialogos_);
  EXPECT_EQ(G().WorkFolder + "ListaDeContas.html", arquivo);
  EXPECT_TRUE(abertos_.isEmpty());

  // Printing gives an empty result; the printer received the chart.
  EXPECT_EQ(QString(), reports_->ListaContas(QDate(2024, 4, 2), QString(), "prn", false, 2));
  EXPECT_FALSE(reports_->SemDados());
  const QString impresso = Texto(pdfPages(Impresso()));
  EXPECT_TRUE(impresso.contains("LISTA DE CONTAS"));
  EXPECT_TRUE(impresso.contains("Pensão Alimentícia"));
  EXPECT_EQ(1, dialogos_.size());  // no print dialog without Dialogar
}

// With all three flags set the call only prints: no file, no preview. Clearing the last flag shows
// the preview and returns the PDF path.
TEST_F(ReportService, PrintPreviewWithPrintAndPdfOnlyPrints) {
  reports_->cdsPadrao().addRow({QStringLiteral("Linha do livro caixa")});
  EXPECT_EQ(QString(), reports_->Padrao("Portrait", "LIVRO CAIXA", "Março", QDate(2024, 4, 2), "Livro", true, true, true, 1));
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
  EXPECT_TRUE(visualizados_.isEmpty());
  EXPECT_TRUE(Texto(pdfPages(Impresso())).contains("Linha do livro caixa"));

  // Preview then the PDF.
  EXPECT_EQ(G().WorkFolder + "Livro.pdf",
            reports_->Padrao("Landscape", "LIVRO CAIXA", "Março", QDate(2024, 4, 2), "Livro", true, true, false, 1));
  EXPECT_EQ(1, visualizados_.size());
}

// A document in columns takes its rows from the caller: none, no document.
TEST_F(ReportService, ColumnsDocumentPrintsTheRowsItIsGiven) {
  // Colunas reads its rows from this caller-built source. While it has no rows the call returns
  // empty and sets SemDados.
  auto linhas = std::make_shared<MemoryDataSource>(
      QStringList{"Conta", "Data", "Historico", "Pessoa", "Valor", "Saldo"});
  EXPECT_EQ(QString(), reports_->Colunas("ExtratoCaixa", "APURAÇÃO DO LIVRO CAIXA", "Março", QDate(2024, 4, 2),
                                         linhas, "Livro", true, false, false, 1));
  EXPECT_TRUE(reports_->SemDados());
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());

  linhas->addRow({"1-001", "05/03/2024", "Consulta", "Ana Paula Rocha", "150,00", "1.150,00"});
  const QString pdf = reports_->Colunas("ExtratoCaixa", "APURAÇÃO DO LIVRO CAIXA", "Março", QDate(2024, 4, 2),
                                        linhas, "Livro", true, false, false, 1);
  EXPECT_FALSE(reports_->SemDados());
  EXPECT_EQ(G().WorkFolder + "Livro.pdf", pdf);
  const QString t = Texto(pdfPages(pdf)).simplified();
  // simplified() collapses the column spacing to single spaces. The person is printed under the
  // history, not between the history and the amounts, so it is checked on its own.
  for (const char* e : {"APURAÇÃO DO LIVRO CAIXA", "Emissão: 02/04/2024",
                        "1-001 05/03/2024 Consulta 150,00 1.150,00", "Ana Paula Rocha"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

TEST_F(ReportService, ExportNamesStayInsideTheWorkFolder) {
  // Parent-directory paths, an absolute path, separators, a colon and quotes, "..", and a blank
  // name must each still produce a file directly in the work folder.
  for (const char* nome : {"../../fora", "/tmp/absoluto", "Ana\\Maria: \"x\"", "..", "  "}) {
    SCOPED_TRACE(nome);
    const QString arquivo = reports_->ListaContas(QDate(2024, 4, 2), QString::fromUtf8(nome), "pdf", false, 1);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(QDir(G().WorkFolder).absolutePath(), QFileInfo(arquivo).absolutePath());
    EXPECT_TRUE(QFile::exists(arquivo));
  }
}

// The service reports through its error; the window that asked shows it.
TEST_F(ReportService, MissingTemplateIsReportedToTheCallerAndWritesNothing) {
  // Removing the template makes the next call throw Erro with the template's file name, before any
  // message or file is produced.
  QFile::remove(G().ReportsFolder + "ListaContas.xml");
  try {
    reports_->ListaContas(QDate(2024, 4, 2), QString(), "pdf", false, 1);
    ADD_FAILURE() << "no error";
  } catch (const Erro& e) {
    EXPECT_EQ(QStringLiteral("Modelo de relatório \"ListaContas.xml\" não encontrado."), e.Mensagem());
  }
  EXPECT_TRUE(mensagens_.isEmpty());
  EXPECT_TRUE(ArquivosTrabalho().isEmpty());
}

TEST_F(ReportService, GpsDueDateCompetenceAndAmounts) {
  const struct {
    // Amounts go in as whole cents through Dinheiro::DeCentavos. For example 123456 cents prints
    // 1.234,56, and with 1000 cents of fine the total is 1.244,56.
    qint64 Valor, Multa;  // cents
    QStringList Esperados, Ausentes;
  } casos[] = {
      {123456, 1000, {"1.234,56", "10,00", "1.244,56"}, {}},
      // An amount where adding reais as doubles prints ...234,60.
      {1234567890123456, 1, {"12.345.678.901.234,56", "0,01", "12.345.678.901.234,57"}, {"234,60"}},
      {0, 0, {}, {"0,00"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Valor);
    const QString arquivo = reports_->GPS(1, 2024, 12, "1007", QString(), Dinheiro::DeCentavos(c.Valor),
                                          Dinheiro::DeCentavos(c.Multa), true, false, false, false, 1);
    // The slip is named by competence year, month and the professional's name with its space
    // removed.
    EXPECT_EQ(G().WorkFolder + "GPS-2024-12-MariaSouza.pdf", arquivo);
    const QString t = Texto(pdfPages(arquivo));
    // Competence 12/2024 falls due on 15 January of the next year.
    EXPECT_TRUE(t.contains("Venc.: 15/01/2025")) << t.toStdString();
    EXPECT_TRUE(t.contains("12/2024"));
    EXPECT_TRUE(t.contains("65010-000 São Luís/MA"));
    for (const QString& e : c.Esperados) EXPECT_TRUE(t.contains(e)) << e.toStdString();
    for (const QString& a : c.Ausentes) EXPECT_FALSE(t.contains(a)) << a.toStdString();
  }
  // 15 June 2024 is a Saturday: the slip is due on Monday.
  EXPECT_EQ(QDate(2024, 6, 17), reports_->VencimentoGPS(QString(), 2024, 5));
}

TEST_F(ReportService, LogoIsLoadedPerDocumentAndNeverCarriesOver) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::black);
  // The black logo is saved three times: as the GPS logo file in the reports folder, as a BMP in
  // the application folder, and as logo.png in the reports folder.
  ASSERT_TRUE(logo.save(G().ReportsFolder + "logo_gps_preto.jpg", "JPG"));
  ASSERT_TRUE(logo.save(G().AppFolder + "outro.bmp", "BMP"));
  ASSERT_TRUE(logo.save(G().ReportsFolder + "logo.png", "PNG"));

  // Passing "gps" loads a logo for the slip. The next document, a list, must report no logo even
  // though the same service object is reused.
  reports_->GPS(1, 2024, 5, "1007", "gps", Dinheiro::DeCentavos(10000), Dinheiro(), true, false, false, false, 1);
  EXPECT_TRUE(reports_->TemLogo());
  reports_->ListaContas(QDate(2024, 4, 2), QString(), "pdf", false, 1);
  EXPECT_FALSE(reports_->TemLogo());

  ASSERT_TRUE(reports_->CarregaModelo("DARF"));
  // Per the test, logo.png is not accepted even though it exists in the reports folder, and a
  // missing file is rejected. A failed lookup leaves TemLogo false.
  EXPECT_FALSE(reports_->GetLogo("logo.png"));
  EXPECT_FALSE(reports_->GetLogo("nenhum.jpg"));
  EXPECT_FALSE(reports_->TemLogo());
  EXPECT_TRUE(reports_->GetLogo("outro.bmp"));  // found in the application folder
  EXPECT_TRUE(reports_->TemLogo());
}

TEST_F(ReportService, RpaDarfAndReceiptFillTheirVariables) {
  // Service 1000 less INSS 110, IRRF 0, ISS 50 and SEST/SENAT 0 gives a net value of 840, which is
  // printed in words.
  Executa("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, VR_ISS, "
          "VR_SEST_SENAT, ID_GRUPO, ID_CONTA, ID_PESSOA, RUBRICA) values (1, 7, '2024-03-15', 'Frete', 1000, 110, "
          "0, 50, 0, 2, 1, 11, '2-001')");
  const QString rpa = reports_->RPA(1, 7, QString(), true, false, false, false, 1);
  EXPECT_EQ(G().WorkFolder + "RPA_7.pdf", rpa);
  const QString r = Texto(pdfPages(rpa));
  // The payer's CNPJ wins over its CPF; the professional's CPF and NIT
  // (before the PIS-PASEP) with their masks.
  EXPECT_TRUE(r.contains("11.222.333/0001-81"));
  // The professional's CPF must appear exactly once, in its "CPF:" label, and not also as a
  // substitute for another field.
  EXPECT_EQ(1, r.count("529.982.247-25")) << r.toStdString();
  EXPECT_TRUE(r.contains("CPF: 529.982.247-25")) << r.toStdString();
  EXPECT_TRUE(r.contains("NIT: 1.234.567.890-1")) << r.toStdString();
  EXPECT_TRUE(r.contains("oitocentos e quarenta reais"));
  // A receipt number with no row returns empty and sets SemDados.
  EXPECT_EQ(QString(), reports_->RPA(1, 8, QString(), true, false, false, false, 1));
  EXPECT_TRUE(reports_->SemDados());

  // Competence 2024/02 prints the last day of February in a leap year, 29/02/2024. The principal,
  // fine and interest of 100,00 + 2,00 + 1,00 print as 103,00.
  const QString darf = reports_->DARF(1, 2024, 2, QDate(2024, 3, 29), QString(), Dinheiro::DeCentavos(10000),
                                      Dinheiro::DeCentavos(200), Dinheiro::DeCentavos(100), true, false, false, false, 1);
  EXPECT_EQ(G().WorkFolder + "DARF-2024-02-MariaSouza.pdf", darf);
  const QString d = Texto(pdfPages(darf));
  for (const char* e : {"29/02/2024", "0190", "29/03/2024", "103,00", "Maria Souza"})
    EXPECT_TRUE(d.contains(QString::fromUtf8(e))) << e;

  const QString recibo =
      reports_->ReciboPadrao("Maria Souza", "CRM", "1234", "52998224725", "Padaria D'Ávila [Centro]", "consulta",
                             "São Luís", QDate(2024, 3, 5), QString(), Dinheiro::DeCentavos(15000), true, false, false,
                             false, 1);
  // The payer's name loses its spaces, apostrophe, brackets and accent in the file name, so
  // "Padaria D'Ávila [Centro]" becomes "PadariaDavilacentro".
  EXPECT_EQ(G().WorkFolder + "Recibo_PadariaDavilacentro.pdf", recibo);
  const QString t = Texto(pdfPages(recibo)).simplified();
  // The digits-only CPF argument is printed masked, and the date is written out in Portuguese
  // words.
  for (const char* e : {"Recebi de Padaria D'Ávila [Centro] a importância de 150,00", "CRM - 1234",
                        "CPF 529.982.247-25", "São Luís, 5 de março de 2024"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

// The net value is the service less each withholding, in whole cents.
TEST_F(ReportService, RpaNetValueInWordsKeepsItsCents) {
  const struct {
    int Numero;
    const char* Valores;  // VR_SERVICO, VR_INSS, VR_IRRF, VR_ISS, VR_SEST_SENAT
    const char* Extenso;
  } casos[] = {
      {20, "1000.10, 110.01, 0, 50.05, 0", "(oitocentos e quarenta reais e quatro centavos)"},
      {21, "0.3, 0.1, 0, 0.1, 0", "(dez centavos)"},
      {22, "2500.99, 275.10, 61.66, 125.05, 37.51", "(dois mil e um reais e sessenta e sete centavos)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Numero);
    Executa(QStringLiteral("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, "
                           "VR_ISS, VR_SEST_SENAT, ID_GRUPO, ID_CONTA, ID_PESSOA, RUBRICA) values (1, %1, "
                           "'2024-03-15', 'Frete', %2, 2, 1, 11, '2-001')")
                .arg(c.Numero)
                .arg(QString::fromLatin1(c.Valores)));
    const QString rpa = reports_->RPA(1, c.Numero, QString(), true, false, false, false, 1);
    EXPECT_TRUE(Texto(pdfPages(rpa)).simplified().contains(QString::fromUtf8(c.Extenso)))
        << Texto(pdfPages(rpa)).toStdString();
  }
}

TEST_F(ReportService, SelectTextCatalogue) {
  // A known dataset key maps to its SQL text, and an unknown key gives an empty string.
  EXPECT_EQ("select * from CONTA", reports_->GetSelectText("dscontas"));
  EXPECT_EQ(QString(), reports_->GetSelectText("DSNada"));
}

}  // namespace
