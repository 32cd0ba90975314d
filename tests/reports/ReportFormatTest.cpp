/*
 * Checks the report module's pure helpers against tables of inputs and expected outputs: value
 * formatting with Brazilian separators and date patterns, splitting of bracketed template text
 * into typed parts, and building of export and template file paths. Each row goes through the
 * function under test, and a mismatch prints that row's input so the failing case can be found.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "reports/ReportFiles.h"
#include "reports/ReportFormat.h"
#include "reports/ReportTemplate.h"

namespace {

// One row of the formatting table: the value to show, the display pattern, and the exact text
// expected.
struct FormatCase {
  QVariant value;
  QString format;
  QString expected;
};

// Worked cases: 999.995 with "#,##0.00" rounds up and carries into a new thousands group, giving
// "1.000,00"; -0.001 rounds to zero and loses its sign. String values come back unchanged even
// when they look numeric. An empty pattern still uses a decimal comma for doubles, and a null
// variant or a null Double both give empty text.
TEST(ReportFormat, DisplaysNumbersAndDatesTheBrazilianWay) {
  const FormatCase cases[] = {
      {1234.56, "#,##0.00", "1.234,56"},
      {1234567.891, "#,##0.00", "1.234.567,89"},
      {-1234.5, "#,##0.00", "-1.234,50"},
      {-0.001, "#,##0.00", "0,00"},
      {0.0, "#,##0.00", "0,00"},
      {999.995, "#,##0.00", "1.000,00"},
      {1234.56, "R$ #,##0.00", "R$ 1.234,56"},
      {11.0, "0.00 %", "11,00 %"},
      {1234.4, "#,##0", "1.234"},
      {1234.5, "0.0", "1234,5"},
      {QStringLiteral("1500.5"), "#,##0.00", "1500.5"},
      {QStringLiteral("abc"), "#,##0.00", "abc"},
      {42, "", "42"},
      {2.5, "", "2,5"},
      {QDate(2025, 1, 15), "", "15/01/2025"},
      {QDate(2025, 1, 5), "dd/mm/yyyy", "05/01/2025"},
      {QDate(2024, 12, 31), "mm/yyyy", "12/2024"},
      {QDateTime(QDate(2024, 2, 29), QTime(8, 5)), "dd/mm/yyyy hh:nn", "29/02/2024 08:05"},
      {QVariant(), "#,##0.00", ""},
      {QVariant(QMetaType(QMetaType::Double)), "#,##0.00", ""},
  };
  // The streamed value and pattern label the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(ReportFormatValue(c.value, c.format), c.expected) << c.value.toString().toStdString() << " / "
                                                                << c.format.toStdString();
}

// Each row lists the kinds of the parsed parts in order. Sums over a field count as aggregates
// while avg does not, and arithmetic, unclosed brackets and doubled brackets all stay one literal
// part.
TEST(ReportExpression, BracketsThatAreNoReferenceStayLiteral) {
  using Kind = ReportExpression::Part::Kind;
  struct Case {
    QString text;
    std::vector<Kind> kinds;
  } cases[] = {
      {"Página [#pagina] de [#paginas]", {Kind::Literal, Kind::System, Kind::Literal, Kind::System}},
      {"[titulo]", {Kind::Variable}},
      {"[frxDBContas.RUBRICA]", {Kind::Field}},
      {"Total: [sum(frxDBContas.LIMITE)]", {Kind::Literal, Kind::Aggregate}},
      {"[[literal]]", {Kind::Literal}},
      {"a [b + c] d", {Kind::Literal}},
      {"sem fim [titulo", {Kind::Literal}},
      {"[avg(ds.x)]", {Kind::Literal}},
  };
  for (const auto& c : cases) {
    ReportExpression e = ReportExpression::parse(c.text);
    std::vector<Kind> kinds;
    for (const auto& p : e.parts) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text.toStdString();
  }
  // Only the doubled opening bracket collapses; the closing pair is kept as typed.
  EXPECT_EQ(ReportExpression::parse("[[literal]]").parts[0].text, "[literal]]");
}

// Spaces, quotes, brackets, backslashes, colons and slashes become underscores while accented
// letters stay, so every path lands directly in the folder. A base of only dots or blanks gives an
// empty path.
TEST(ReportFiles, ExportNamesStayInsideTheFolder) {
  const QString folder = "/tmp/work";
  struct Case {
    QString base;
    ReportExportFormat format;
    QString expected;
  } cases[] = {
      {"Lista_Obrigações_João da Silva", ReportExportFormat::Pdf, "/tmp/work/Lista_Obrigações_João_da_Silva.pdf"},
      {"../../etc/passwd", ReportExportFormat::Html, "/tmp/work/_._etc_passwd.html"},
      {"..", ReportExportFormat::Rtf, ""},
      {"C:\\Windows\\x", ReportExportFormat::Xlsx, "/tmp/work/C__Windows_x.xlsx"},
      {"Padaria D'Ávila [Centro]", ReportExportFormat::Pdf, "/tmp/work/Padaria_D_Ávila__Centro_.pdf"},
      {"   ", ReportExportFormat::Pdf, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportExportPath(folder, c.base, c.format), c.expected) << c.base.toStdString();
  // The template name's .fr3 extension is swapped for .xml under the given folder.
  EXPECT_EQ(ReportTemplatePath("/opt/q/Reports", "RPA.fr3"), "/opt/q/Reports/RPA.xml");
}

}  // namespace
