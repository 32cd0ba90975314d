/*
 * Exercises the report engine from template to file. Templates are loaded from disk or inline XML,
 * bound to in-memory data sources and variables, prepared into pages or exported to PDF, HTML, RTF
 * and XLSX. The outputs are read back to check paging, headers and footers, groups and aggregates,
 * literal printing of variables, error results and fonts: PDF text through pdfPages, HTML through
 * a pattern, XLSX through unzip and an XML reader. Most tests follow loadTemplate, then
 * setDataSource or setVariable, then prepare or exportTo, and ReportListTest gives each test a
 * temporary folder for its files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPrinter>
#include <QXmlStreamReader>
#include <thread>
#include <map>

#include "ReportTestSupport.h"
#include "reports/ImpressaoRelatorio.h"
#include "reports/ReportFormat.h"

namespace {

// The master rows of an HTML export: row index -> texts in document order.
std::map<int, QStringList> htmlRows(const QString& APath) {
  QFile f(APath);
  // A file that cannot be opened only records a failure and yields an empty map.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(f.readAll());
  std::map<int, QStringList> rows;
  // Captures the data-row index and the cell text. The text cannot contain '<', so markup in it
  // arrives as entities, which are decoded below.
  static const QRegularExpression re(R"re(<div class="data" data-row="(\d+)" style="[^"]*">([^<]*)</div>)re");
  for (auto it = re.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    QString text = m.captured(2);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    // std::map keeps rows ordered by index, and each row's texts are in document order.
    rows[m.captured(1).toInt()] << text;
  }
  return rows;
}

// The cells of the first sheet of an .xlsx: rows of texts (numbers as read).
std::vector<QStringList> xlsxRows(const QString& APath) {
  // Shared strings are read first because text cells hold only an index into them. The runs of one
  // si element are joined into a single string.
  QStringList shared;
  {
    QXmlStreamReader x(runTool("unzip", {"-p", APath, "xl/sharedStrings.xml"}));
    QString cur;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"si") cur.clear();
      if (x.isStartElement() && x.name() == u"t") cur += x.readElementText();
      if (x.isEndElement() && x.name() == u"si") shared << cur;
    }
  }
  std::vector<QStringList> rows;
  QXmlStreamReader x(runTool("unzip", {"-p", APath, "xl/worksheets/sheet1.xml"}));
  QString type;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"row") rows.emplace_back();
    // The t attribute of the latest c element decides how its v is read, and "s" marks a
    // shared-string index.
    if (x.isStartElement() && x.name() == u"c") type = x.attributes().value(QLatin1String("t")).toString();
    if (x.isStartElement() && x.name() == u"v") {
      const QString v = x.readElementText();
      // An index outside the table gives an empty string from QStringList::value.
      rows.back() << (type == "s" ? shared.value(v.toInt()) : v);
    }
  }
  return rows;
}

class ReportListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
  }
  QString file(const QString& AName) const { return dir_.filePath(AName); }
  // QTemporaryDir removes the folder and its exports when the test ends.
  QTemporaryDir dir_;
};

// Across 200 rows, every page has the title, the column header and "Página i de n", only the last
// page has the totals, and the "Serviço N" count over all pages is 200, so no row is lost or
// repeated at page breaks.
TEST_F(ReportListTest, LongListRepeatsColumnHeaderNumbersPagesAndTotalsOnlyAtTheEnd) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
  setListVariables(r);
  r.setDataSource("frxDBTransacoes", transacoes(200));
  const QString pdf = file("lista.pdf");
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Pdf, pdf).ok());

  const QStringList pages = pdfPages(pdf);
  ASSERT_GE(pages.size(), 3);
  // The PDF must have exactly as many pages as the engine prepared.
  ASSERT_EQ(pages.size(), int(r.pages().pages.size()));
  const int n = int(pages.size());
  int rowsSeen = 0;
  for (int i = 0; i < n; ++i) {
    const QString& page = pages[i];
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(page.contains("LISTA DE TRANSAÇÕES"));
    // \s+ accepts whatever spacing the PDF text extraction puts between columns.
    EXPECT_TRUE(QRegularExpression(R"(Data\s+Número\s+Rubrica\s+Conta\s+Pessoa\s+Histórico\s+Valor)").match(page).hasMatch());
    EXPECT_TRUE(page.contains(QString("Página %1 de %2").arg(i + 1).arg(n)));
    EXPECT_EQ(page.contains("Total de créditos:"), i == n - 1);
    rowsSeen += int(page.count(QRegularExpression(R"(Serviço \d+)")));
  }
  EXPECT_EQ(rowsSeen, 200);
  // A row with its date, number, account, person, history and amount in place.
  EXPECT_TRUE(QRegularExpression(R"(02/03/2024\s+2\s+1-001\s+Honorários\s+Cliente 2\s+Serviço 2\s+101,00)")
                  .match(pages[0])
                  .hasMatch());
  EXPECT_TRUE(QRegularExpression(R"(Saldo:\s+10\.645,67)").match(pages[n - 1]).hasMatch());
  EXPECT_TRUE(pages[n - 1].contains("Lançamentos: 200"));
}

TEST_F(ReportListTest, HtmlAndSpreadsheetHoldTheSameRows) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
  setListVariables(r);
  r.setDataSource("frxDBTransacoes", transacoes(120));
  const QString html = file("lista.html"), xlsx = file("lista.xlsx");
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Html, html).ok());
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Xlsx, xlsx).ok());

  // unzip reads brackets as a wildcard pattern, so they are escaped to name the literal
  // [Content_Types].xml entry.
  EXPECT_EQ(runTool("unzip", {"-p", xlsx, "\\[Content_Types\\].xml"}).contains("spreadsheetml"), true);
  const auto fromHtml = htmlRows(html);
  ASSERT_EQ(fromHtml.size(), 120u);

  // The spreadsheet: title lines, the column header once, the 120 rows, the totals.
  const auto sheet = xlsxRows(xlsx);
  int header = -1;
  // The header row is the one whose first cell is "Data"; finding a second such row fails the
  // check.
  for (int i = 0; i < int(sheet.size()); ++i)
    if (sheet[i].value(0) == "Data") {
      EXPECT_EQ(header, -1) << "column header repeated in the spreadsheet";
      header = i;
    }
  ASSERT_GE(header, 0);
  EXPECT_EQ(sheet[header], (QStringList{"Data", "Número", "Rubrica", "Conta", "Pessoa", "Histórico", "Valor"}));
  for (int row = 0; row < 120; ++row) {
    const QStringList& h = fromHtml.at(row);
    // Spreadsheet row header + 1 + k must match HTML row k, so both exports keep the data order.
    const QStringList& s = sheet.at(header + 1 + row);
    ASSERT_EQ(h.size(), 7);
    ASSERT_EQ(s.size(), 7) << row;
    // Number, account, person and history as texts; the amount as a number.
    EXPECT_EQ(s[1], h[1]);
    EXPECT_EQ(s[2], h[2]);
    EXPECT_EQ(s[3], h[3]);
    EXPECT_EQ(s[4], h[4]);
    EXPECT_EQ(s[5], h[5]);
    // The spreadsheet holds the amount as a number. Formatted with two decimals it must equal the
    // HTML text.
    EXPECT_EQ(ReportFormatNumber(s[6].toDouble(), 2), h[6]);
  }
  EXPECT_TRUE(sheet.back().contains("     10.645,67"));
}

// With no rows, every format returns NoData with its message and leaves no file behind.
TEST_F(ReportListTest, EmptyDatasetWritesNothing) {
  for (auto format : {ReportExportFormat::Pdf, ReportExportFormat::Html, ReportExportFormat::Rtf, ReportExportFormat::Xlsx}) {
    Report r;
    ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
    r.setDataSource("frxDBTransacoes", transacoes(0));
    const QString path = file("vazio" + ReportExtension(format));
    ReportResult res = r.exportTo(format, path);
    EXPECT_EQ(res.status, ReportStatus::NoData);
    EXPECT_EQ(res.message, "Não existem dados no período!");
    EXPECT_FALSE(QFile::exists(path));
  }
}

// A path whose folders do not exist gives WriteFailed with the path in the message. Writing over
// an 8-byte file must replace it with a full export and leave no ".part" file.
TEST_F(ReportListTest, UnwritableTargetGivesAMessageAndAGoodExportReplacesTheOldFile) {
  for (auto format : {ReportExportFormat::Pdf, ReportExportFormat::Html, ReportExportFormat::Rtf, ReportExportFormat::Xlsx}) {
    SCOPED_TRACE(ReportExtension(format).toStdString());
    Report r;
    ASSERT_TRUE(r.loadTemplate(templatePath("ListaContas")).ok());
    auto ds = std::make_shared<MemoryDataSource>(QStringList{"RUBRICA"});
    ds->addRow({"1-001"});
    r.setDataSource("frxDBContas", ds);
    const QString missing = file("nao/existe/lista" + ReportExtension(format));
    ReportResult res = r.exportTo(format, missing);
    EXPECT_EQ(res.status, ReportStatus::WriteFailed);
    EXPECT_EQ(res.message, QString("Não foi possível gravar o arquivo \"%1\".").arg(missing));

    const QString existing = file("lista" + ReportExtension(format));
    {
      QFile f(existing);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("anterior");
    }
    ASSERT_TRUE(r.exportTo(format, existing).ok());
    EXPECT_GT(QFileInfo(existing).size(), 100);
    EXPECT_FALSE(QFile::exists(existing + ".part"));
  }
}

TEST_F(ReportListTest, MissingOrBrokenTemplateGivesAMessageAndNoFile) {
  Report r;
  ReportResult res = r.loadTemplate(templatePath("NaoExiste"));
  EXPECT_EQ(res.status, ReportStatus::TemplateMissing);
  EXPECT_EQ(res.message, "Modelo de relatório \"NaoExiste.xml\" não encontrado.");
  // After a failed load there is no template, so export reports NoTemplate rather than writing
  // anything.
  EXPECT_EQ(r.exportTo(ReportExportFormat::Pdf, file("x.pdf")).status, ReportStatus::NoTemplate);
  EXPECT_FALSE(QFile::exists(file("x.pdf")));

  // Each is refused: a non-numeric height, a root other than report, a masterData with no dataset,
  // an unknown element texto, and a document cut off before its end.
  const char* broken[] = {
      "<report><pageHeader height=\"x\"/></report>",
      "<relatorio/>",
      "<report><masterData height=\"5\"/></report>",
      "<report><pageHeader><texto/></pageHeader></report>",
      "<report><pageHeader>",
  };
  for (const char* xml : broken) {
    res = r.loadTemplateFromData(xml);
    EXPECT_EQ(res.status, ReportStatus::TemplateInvalid) << xml;
    EXPECT_TRUE(res.message.startsWith("Modelo de relatório inválido")) << xml;
    // A refused template leaves the report with none loaded.
    EXPECT_FALSE(r.hasTemplate());
  }
}

TEST_F(ReportListTest, VariablesPrintAsLiteralText) {
  Report r;
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report>
      <title height="20"><text x="0" y="0" w="190" h="6">Pagador: [pagador]</text>
                         <text x="0" y="6" w="190" h="6">[outro]</text></title></report>)")
                  .ok());
  r.setVariable("pagador", QStringLiteral("Padaria D'Ávila [Centro]"));
  // Brackets, markup and an entity inside a variable's value must print as typed, not be evaluated
  // or parsed.
  r.setVariable("outro", QStringLiteral("[pagador] [#paginas] [sum(a.b)] <b>&amp;"));
  const QString pdf = file("literal.pdf"), html = file("literal.html"), rtf = file("literal.rtf");
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Pdf, pdf).ok());
  const QString text = pdfPages(pdf).join("");
  EXPECT_TRUE(text.contains("Pagador: Padaria D'Ávila [Centro]"));
  EXPECT_TRUE(text.contains("[pagador] [#paginas] [sum(a.b)] <b>&amp;"));

  ASSERT_TRUE(r.exportTo(ReportExportFormat::Html, html).ok());
  QFile h(html);
  ASSERT_TRUE(h.open(QIODevice::ReadOnly));
  const QString htmlText = QString::fromUtf8(h.readAll());
  EXPECT_TRUE(htmlText.contains("Padaria D'Ávila [Centro]"));
  // In HTML the value is escaped once more, so its "&amp;" appears as "&amp;amp;".
  EXPECT_TRUE(htmlText.contains("&lt;b&gt;&amp;amp;"));

  ASSERT_TRUE(r.exportTo(ReportExportFormat::Rtf, rtf).ok());
  QFile f(rtf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray doc = f.readAll();
  EXPECT_TRUE(doc.startsWith("{\\rtf1"));
  EXPECT_TRUE(doc.contains("Padaria D'\\u193?vila [Centro]"));
  int depth = 0;
  for (int i = 0; i < doc.size(); ++i) {
    // The character after a backslash is skipped, so escaped braces do not count toward the
    // nesting depth, which must never drop below zero and must end at zero.
    if (doc[i] == '\\') ++i;
    else if (doc[i] == '{') ++depth;
    else if (doc[i] == '}') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

// Worked numbers: group 1 sums 1000.5 + 0.25 = 1000,75 over 2 values; group 2 sums 3 over 1
// because the null is not counted; the summary uses #,##0.00 for 1000.75 + 3 + 7 = 1.010,75.
TEST_F(ReportListTest, GroupsAndAggregates) {
  Report r;
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report>
      <group by="[c.G]">
        <header height="6"><text x="0" y="0" w="100" h="6">Grupo [c.G]</text></header>
        <footer height="6"><text x="0" y="0" w="190" h="6">Soma [c.G]: [sum(c.V)] em [count(c.V)]</text></footer>
      </group>
      <masterData dataset="c" height="6"><text x="0" y="0" w="100" h="6">[c.N]</text></masterData>
      <summary height="6"><text x="0" y="0" w="190" h="6" format="#,##0.00">Geral: [sum(c.V)]</text></summary>
    </report>)")
                  .ok());
  auto ds = std::make_shared<MemoryDataSource>(QStringList{"G", "N", "V"});
  ds->addRow({1, "a", 1000.5});
  ds->addRow({1, "b", 0.25});
  ds->addRow({2, "c", 3.0});
  ds->addRow({2, "d", QVariant()});  // a null value is not counted
  ds->addRow({3, "e", 7.0});
  r.setDataSource("c", ds);
  ASSERT_TRUE(r.prepare().ok());
  QStringList texts;
  for (const auto& page : r.pages().pages)
    for (const auto& it : page.items) texts << it.text;
  EXPECT_EQ(texts, (QStringList{"Grupo 1", "a", "b", "Soma 1: 1000,75 em 2", "Grupo 2", "c", "d", "Soma 2: 3 em 1",
                                "Grupo 3", "e", "Soma 3: 7 em 1", "Geral: 1.010,75"}));
}

// A sum without a number format adds whole cents; a total that cannot be
// exact is left blank, never printed from a running double.
TEST_F(ReportListTest, UnformattedSumsAreExactOrBlank) {
  // Summed in cents: 10 + 20 + 30 = 60 gives 0,6. With 9e16 twice, each value is 9e18 cents and
  // their 1.8e19 total passes the signed 64-bit limit of about 9.22e18, so the text is left blank.
  const struct {
    QVariantList Valores;
    const char* Texto;
  } casos[] = {
      {{0.1, 0.2, 0.3}, "Soma: 0,6"},
      {{1000.5, 0.25, 2, QVariant()}, "Soma: 1002,75"},
      {{9e16, 9e16}, "Soma: "},  // beyond 64-bit cents
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Texto);
    Report r;
    ASSERT_TRUE(r.loadTemplateFromData(R"(<report>
        <masterData dataset="c" height="6"><text x="0" y="0" w="100" h="6">linha</text></masterData>
        <summary height="6"><text x="0" y="0" w="190" h="6">Soma: [sum(c.V)]</text></summary>
      </report>)")
                    .ok());
    auto ds = std::make_shared<MemoryDataSource>(QStringList{"V"});
    for (const QVariant& v : c.Valores) ds->addRow({v});
    r.setDataSource("c", ds);
    ASSERT_TRUE(r.prepare().ok());
    // The summary text is the last item of the last page.
    EXPECT_EQ(r.pages().pages.back().items.back().text, QString::fromUtf8(c.Texto));
  }
}

// Rows r2 and r3 share B = y, but A changes between them, so B's footer and header print again,
// closing inner group before outer one.
TEST_F(ReportListTest, InnerGroupBreaksWhenTheOuterOneDoes) {
  Report r;
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report>
      <group by="[c.A]"><footer height="6"><text x="0" y="0" w="90" h="6">fim A [c.A]: [count(c.N)]</text></footer></group>
      <group by="[c.B]">
        <header height="6"><text x="0" y="0" w="90" h="6">B [c.B]</text></header>
        <footer height="6"><text x="0" y="0" w="90" h="6">fim B [c.B]: [count(c.N)]</text></footer>
      </group>
      <masterData dataset="c" height="6"><text x="0" y="0" w="90" h="6">[c.N]</text></masterData>
    </report>)")
                  .ok());
  auto ds = std::make_shared<MemoryDataSource>(QStringList{"A", "B", "N"});
  ds->addRow({1, "x", "r1"});
  ds->addRow({1, "y", "r2"});
  ds->addRow({2, "y", "r3"});  // same B, new A: B breaks too
  r.setDataSource("c", ds);
  ASSERT_TRUE(r.prepare().ok());
  QStringList texts;
  for (const auto& it : r.pages().pages[0].items) texts << it.text;
  EXPECT_EQ(texts, (QStringList{"B x", "r1", "fim B x: 1", "B y", "r2", "fim B y: 1", "fim A 1: 2", "B y", "r3",
                                "fim B y: 1", "fim A 2: 1"}));
}

// 60 mm of height minus 5 + 5 of margins leaves 50. After a 10 mm header and footer, 30 remain for
// three 10 mm rows. So the seven rows split 1+2+3 = 6, 4+5+6 = 15 and 7.
TEST_F(ReportListTest, PageFooterSumsTheRowsOfItsPage) {
  Report r;
  // A page with room for three rows between header and footer.
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report width="100" height="60" margins="5,5,5,5">
      <pageHeader height="10"><text x="0" y="0" w="90" h="10">Cabeçalho</text></pageHeader>
      <masterData dataset="c" height="10"><text x="0" y="0" w="90" h="10">[c.V]</text></masterData>
      <pageFooter height="10"><text x="0" y="0" w="90" h="10">Página [#pagina]/[#paginas] soma [sum(c.V)]</text></pageFooter>
    </report>)")
                  .ok());
  auto ds = std::make_shared<MemoryDataSource>(QStringList{"V"});
  for (int v = 1; v <= 7; ++v) ds->addRow({v});
  r.setDataSource("c", ds);
  ASSERT_TRUE(r.prepare().ok());
  QStringList footers;
  for (const auto& page : r.pages().pages)
    for (const auto& it : page.items)
      if (it.band == ReportBandKind::PageFooter) footers << it.text;
  EXPECT_EQ(footers, (QStringList{"Página 1/3 soma 6", "Página 2/3 soma 15", "Página 3/3 soma 7"}));
}

// 70 rows print on two pages. The printer reports two copies, yet the PDF it writes still has just
// the two pages.
TEST_F(ReportListTest, PrintsThroughAPrinter) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
  setListVariables(r);
  r.setDataSource("frxDBTransacoes", transacoes(70));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file("impresso.pdf"));
  ASSERT_TRUE(ImprimeRelatorio(r, printer, 2).ok());
  EXPECT_EQ(printer.copyCount(), 2);
  const QStringList pages = pdfPages(file("impresso.pdf"));
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[1].contains("Página 2 de 2"));
  EXPECT_TRUE(pages[1].contains("Serviço 70"));
}

// A Report is built, filled and exported entirely on a worker thread. res is read only after join.
TEST_F(ReportListTest, ExportsFromAWorkerThread) {
  const QString pdf = file("thread.pdf");
  ReportResult res;
  std::thread worker([&] {
    Report r;
    r.loadTemplate(templatePath("ListaTransacoes"));
    setListVariables(r);
    r.setDataSource("frxDBTransacoes", transacoes(100));
    res = r.exportTo(ReportExportFormat::Pdf, pdf);
  });
  worker.join();
  ASSERT_TRUE(res.ok()) << res.message.toStdString();
  EXPECT_TRUE(pdfPages(pdf).last().contains("Serviço 100"));
}

TEST_F(ReportListTest, WrappedTextGrowsItsBandAndPushesTheNextRow) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("ListaTransacoes")).ok());
  const QString longText = QStringLiteral(
      "Consultoria tributária referente à declaração anual de ajuste do exercício de 2024 com retificação das "
      "anteriores");
  auto ds = transacoes(2);
  auto rows = std::make_shared<MemoryDataSource>(ds->columns());
  QVariantList row;
  ds->open();
  ds->next(row);
  // The eighth column of the first row is replaced with the long text, and the item is found below
  // by how that text starts.
  row[7] = longText;
  rows->addRow(row);
  ds->next(row);
  rows->addRow(row);
  r.setDataSource("frxDBTransacoes", rows);
  ASSERT_TRUE(r.prepare().ok());
  const ReportItem* history = nullptr;
  const ReportItem* nextRow = nullptr;
  for (const auto& it : r.pages().pages[0].items) {
    if (it.row == 0 && it.text.startsWith("Consultoria")) history = &it;
    if (it.row == 1 && it.text == "2") nextRow = &it;
  }
  ASSERT_TRUE(history && nextRow);
  EXPECT_GE(history->text.count('\n'), 2);
  // Two or more line breaks mean at least three lines. Joining them back with spaces must give the
  // original, so wrapping breaks only at spaces.
  EXPECT_EQ(history->text.split('\n').join(' '), longText);
  EXPECT_GE(history->rect.height(), 3 * 3.0);  // three lines at 8 pt
  // The second row starts at or below the grown cell's bottom, within 1e-6 for floating-point
  // error.
  EXPECT_GE(nextRow->rect.top(), history->rect.bottom() - 1e-6);
}

TEST_F(ReportListTest, StretchedCellsTakeTheHeightOfTheGrownBand) {
  Report r;
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report>
      <masterData dataset="c" height="5">
        <image x="0" y="0" w="5" h="5" source="[c.SEM_IMAGEM]"/>
        <text x="5" y="0" w="20" h="5" frame="all" stretch="yes">[c.A]</text>
        <text x="25" y="0" w="20" h="5" frame="all" wrap="yes" grow="yes">[c.B]</text>
        <text x="45" y="0" w="20" h="5" frame="all">[c.A]</text>
      </masterData></report>)")
                  .ok());
  auto ds = std::make_shared<MemoryDataSource>(QStringList{"A", "B", "SEM_IMAGEM"});
  ds->addRow({"curto", "um texto bem mais longo que a largura da sua coluna", QVariant()});
  r.setDataSource("c", ds);
  ASSERT_TRUE(r.prepare().ok());
  const auto& items = r.pages().pages[0].items;
  // The image with a null source prints nothing. That leaves the stretched cell, the grown cell
  // and the plain cell, in that order.
  ASSERT_EQ(items.size(), 3u);  // the empty picture is left out
  EXPECT_GT(items[1].rect.height(), 5.0);
  // The stretched cell ends where the grown cell ends, while the plain cell keeps its 5 mm.
  EXPECT_DOUBLE_EQ(items[0].rect.bottom(), items[1].rect.bottom());
  EXPECT_DOUBLE_EQ(items[2].rect.height(), 5.0);
}

TEST_F(ReportListTest, PageSetupLaysTheReportOutAgain) {
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("Portrait")).ok());
  auto lines = std::make_shared<MemoryDataSource>(QStringList{"Linha"});
  for (int i = 0; i < 150; ++i) lines->addRow({QStringLiteral("Linha %1").arg(i + 1)});
  r.setDataSource("frxDBPadrao", lines);
  ASSERT_TRUE(r.prepare().ok());
  const size_t portrait = r.pages().pages.size();
  QPageLayout l = r.pageLayout();
  l.setOrientation(QPageLayout::Landscape);
  r.setPageLayout(l);
  // Changing the page layout discards the prepared pages. Exporting lays the report out again on
  // the shorter landscape pages, giving more of them.
  EXPECT_FALSE(r.isPrepared());
  const QString pdf = file("paisagem.pdf");
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Pdf, pdf).ok());
  EXPECT_GT(r.pages().pages.size(), portrait);
  EXPECT_GT(r.pages().pages[0].size.width(), r.pages().pages[0].size.height());
  const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
  // pdfinfo must report 842 by 595 points, wider than it is tall.
  EXPECT_TRUE(QRegularExpression(R"(Page size:\s+842 x 595 pts)").match(info).hasMatch()) << info.toStdString();
  EXPECT_TRUE(pdfPages(pdf).last().contains("Linha 150"));
}

// The family a template declares with <font family> is that of its objects,
// unless an object names its own with font=; the PDF embeds them.
TEST(ReportTemplateFonts, DeclaredFamiliesApply) {
  // An inherited family, an object's own font= and the default Liberation Sans when no font is
  // declared.
  struct Case {
    const char* xml;
    const char* text;
    const char* family;
  } cases[] = {
      {R"(<report><font family="Liberation Mono" size="8"/><title height="10">
          <text x="0" y="0" w="100" h="5">colunas</text></title></report>)",
       "colunas", "Liberation Mono"},
      {R"(<report><font family="Liberation Mono" size="8"/><title height="10">
          <text x="0" y="0" w="100" h="5" font="Liberation Serif">título</text></title></report>)",
       "título", "Liberation Serif"},
      {R"(<report><title height="10"><text x="0" y="0" w="100" h="5">padrão</text></title></report>)", "padrão",
       "Liberation Sans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Report r;
    ASSERT_TRUE(r.loadTemplateFromData(c.xml).ok());
    ASSERT_TRUE(r.prepare().ok());
    ASSERT_EQ(1u, r.pages().pages[0].items.size());
    EXPECT_EQ(QString::fromUtf8(c.text), r.pages().pages[0].items[0].text);
    EXPECT_EQ(QString::fromUtf8(c.family), r.pages().pages[0].items[0].font.family());
  }

  QTemporaryDir dir;
  const struct {
    const char* base;
    const char* font;  // as the PDF names it
  } templates[] = {{"Portrait", "LiberationMono"}, {"ReciboPadrao", "LiberationSerif"}};
  for (const auto& t : templates) {
    SCOPED_TRACE(t.base);
    Report r;
    ASSERT_TRUE(r.loadTemplate(templatePath(t.base)).ok());
    auto ds = std::make_shared<MemoryDataSource>(QStringList{"Linha"});
    ds->addRow({"1-001  Honorários  1.234,56"});
    r.setDataSource("frxDBPadrao", ds);
    // Both templates receive the same data row and the Paragrafo variable.
    r.setVariable("Paragrafo", "Recebi de Fulano a importância de 1,00.");
    const QString pdf = dir.filePath(QString::fromLatin1(t.base) + ".pdf");
    ASSERT_TRUE(r.exportTo(ReportExportFormat::Pdf, pdf).ok());
    const QString fonts = QString::fromUtf8(runTool("pdffonts", {pdf}));
    // pdffonts must list the family among the fonts embedded in the exported file.
    EXPECT_TRUE(fonts.contains(QString::fromLatin1(t.font))) << fonts.toStdString();
  }
}

}  // namespace
