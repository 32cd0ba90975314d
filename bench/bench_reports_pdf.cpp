// Exports a 10,000-line cash-book-style report to PDF with the report engine
// (template, two-pass layout, painter renderer) and, in the same run, draws
// the same lines straight onto a QPdfWriter with QPainter.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "reports/Report.h"
#include "reports/ReportFormat.h"

namespace {

// Row count shared by the engine and the hand-drawn path, so both lay out the same 10,000 lines.
constexpr int kLines = 10000;
// Same text flags as the engine's renderer (no clipping to the box).
constexpr int kLeft = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
constexpr int kRight = Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip;
constexpr int kCenter = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip;

// Coordinates are in millimetres, as in the hand-drawn path: the 190-wide bands fill an A4 width
// of 210 less the two 10 mm margins, and the band heights (14, 6, 4.5, 6, 6) are the ones that
// path uses for its page breaks.
const char* kTemplate = R"(<report name="LivroCaixa" paper="A4" orientation="portrait" margins="10,10,10,10">
  <font family="Liberation Sans" size="8"/>
  <pageHeader height="14">
    <text x="0" y="0" w="190" h="7" size="12" bold="yes" align="center">[titulo]</text>
    <text x="0" y="7" w="190" h="5" size="9" align="center">[subtitulo]</text>
    <line x1="0" y1="13" x2="190" y2="13" width="0.4"/>
  </pageHeader>
  <columnHeader height="6">
    <text x="0" y="0" w="20" h="6" bold="yes" frame="bottom">Data</text>
    <text x="20" y="0" w="16" h="6" bold="yes" frame="bottom">Rubrica</text>
    <text x="36" y="0" w="94" h="6" bold="yes" frame="bottom">Histórico</text>
    <text x="130" y="0" w="30" h="6" bold="yes" align="right" frame="bottom">Valor</text>
    <text x="160" y="0" w="30" h="6" bold="yes" align="right" frame="bottom">Saldo</text>
  </columnHeader>
  <masterData dataset="caixa" height="4.5">
    <text x="0" y="0" w="20" h="4.5" format="dd/mm/yyyy">[caixa.DATA]</text>
    <text x="20" y="0" w="16" h="4.5">[caixa.RUBRICA]</text>
    <text x="36" y="0" w="94" h="4.5">[caixa.HISTORICO]</text>
    <text x="130" y="0" w="30" h="4.5" align="right" format="#,##0.00">[caixa.VALOR]</text>
    <text x="160" y="0" w="30" h="4.5" align="right" format="#,##0.00">[caixa.SALDO]</text>
  </masterData>
  <summary height="6">
    <text x="100" y="1" w="60" h="5" bold="yes" align="right">Total:</text>
    <text x="160" y="1" w="30" h="5" bold="yes" align="right" format="#,##0.00">[sum(caixa.VALOR)]</text>
  </summary>
  <pageFooter height="6">
    <text x="130" y="1" w="60" h="5" size="7" align="right">Página [#pagina] de [#paginas]</text>
  </pageFooter>
</report>)";

// One data row; saldo is the running balance after valor is applied.
struct Line {
  QDate date;
  QString rubrica, historico;
  double valor, saldo;
};

const std::vector<Line>& lines() {
  // Built once on first call and shared by every benchmark; each benchmark calls it before its
  // timed loop, so generating the rows is never measured.
  static const std::vector<Line> rows = [] {
    std::vector<Line> v;
    double saldo = 0;
    for (int i = 0; i < kLines; ++i) {
      // Every third row (i = 0, 3, 6, ...) is an expense with a negative amount: i = 0 gives
      // -80.00, i = 1 gives 150 + 3.25 = 153.25. The date advances one day per 30 rows, so 10,000
      // rows span days 0 to 333 of 2024.
      const bool in = i % 3 != 0;
      const double valor = in ? 150.0 + (i % 97) * 3.25 : -(80.0 + (i % 41) * 1.5);
      saldo += valor;
      v.push_back({QDate(2024, 1, 1).addDays(i / 30), in ? QStringLiteral("1-001") : QStringLiteral("3-002"),
                   QStringLiteral("Lançamento %1 - %2").arg(i + 1).arg(in ? "Honorários" : "Despesa do consultório"),
                   valor, saldo});
    }
    return v;
  }();
  return rows;
}

std::shared_ptr<MemoryDataSource> dataSource() {
  // These column names must match the fields the template reads as [caixa.DATA], [caixa.VALOR] and
  // so on.
  auto ds = std::make_shared<MemoryDataSource>(QStringList{"DATA", "RUBRICA", "HISTORICO", "VALOR", "SALDO"});
  for (const Line& l : lines()) ds->addRow({l.date, l.rubrica, l.historico, l.valor, l.saldo});
  return ds;
}

// Each iteration builds a fresh Report and overwrites the same file, so the timing covers template
// parsing, layout and PDF rendering together; pages keeps the count from the last iteration.
void BM_EnginePdf(benchmark::State& state) {
  QTemporaryDir dir;
  auto ds = dataSource();
  const QString path = dir.filePath("engine.pdf");
  size_t pages = 0;
  for (auto _ : state) {
    Report r;
    r.loadTemplateFromData(kTemplate);
    r.setVariable("titulo", QStringLiteral("LIVRO CAIXA"));
    r.setVariable("subtitulo", QStringLiteral("Profissional: Maria Souza - Exercício 2024"));
    r.setDataSource("caixa", ds);
    ReportResult res = r.exportTo(ReportExportFormat::Pdf, path);
    if (!res.ok()) state.SkipWithError(res.message.toUtf8().constData());
    pages = r.pages().pages.size();
  }
  state.counters["pages"] = double(pages);
}

// Runs prepare() without any export, isolating the layout passes from rendering; it sets no
// variables.
void BM_EngineLayoutOnly(benchmark::State& state) {
  auto ds = dataSource();
  for (auto _ : state) {
    Report r;
    r.loadTemplateFromData(kTemplate);
    r.setDataSource("caixa", ds);
    r.prepare();
    benchmark::DoNotOptimize(r.pages().pages.size());
  }
}

// The same page design drawn by hand.
void BM_StraightPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("straight.pdf");
  const auto& rows = lines();
  for (auto _ : state) {
    QPdfWriter w(path);
    // At 600 dpi, d = 600 / 25.4 ≈ 23.6 device units per millimetre. The page margins are zero, so
    // every position is taken from the page edge and the 10 mm margins are added by hand.
    w.setResolution(600);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const double d = w.resolution() / 25.4;
    auto R = [d](double x, double y, double wd, double h) { return QRectF(x * d, y * d, wd * d, h * d); };
    QFont base("Liberation Sans");
    base.setPointSizeF(8);
    QFont bold = base;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(12);
    QFont sub = base;
    sub.setPointSizeF(9);
    QFont small = base;
    small.setPointSizeF(7);
    // bodyTop = 10 + 14 + 6 = 30 (page header plus column header); footerTop = 297 - 10 - 6 = 281
    // (A4 height less the bottom margin and the footer).
    const double top = 10, left = 10, bodyTop = top + 14 + 6, footerTop = 297 - 10 - 6, rowH = 4.5;
    // int(251 / 4.5) = int(55.8) = 55 rows per page.
    const int perPage = int((footerTop - bodyTop) / rowH);
    // The total is needed before drawing, for "Página x de y". ceil(10000 / 55) = 182, and the
    // last page holds 45 rows; an extra page is added only if those rows plus the 6 mm summary
    // exceed 251 mm, and 45 * 4.5 + 6 = 208.5 does not.
    const int total = (kLines + perPage - 1) / perPage + ((kLines % perPage) * rowH + 6 > footerTop - bodyTop ? 1 : 0);
    QPainter p(&w);
    double sum = 0;
    int page = 0;
    double y = 0;
    // QPdfWriter already begins on a page, so newPage() is called only from the second page on; y
    // is reset to the body top.
    auto startPage = [&] {
      if (page > 0) w.newPage();
      ++page;
      p.setFont(title);
      p.drawText(R(left, top, 190, 7), kCenter, QStringLiteral("LIVRO CAIXA"));
      p.setFont(sub);
      p.drawText(R(left, top + 7, 190, 5), kCenter,
                 QStringLiteral("Profissional: Maria Souza - Exercício 2024"));
      p.setPen(QPen(Qt::black, 0.4 * d));
      p.drawLine(QPointF(left * d, (top + 13) * d), QPointF((left + 190) * d, (top + 13) * d));
      p.setPen(QPen(Qt::black, 0.2 * d));
      p.setFont(bold);
      const double hy = top + 14;
      p.drawText(R(left, hy, 20, 6), kLeft, QStringLiteral("Data"));
      p.drawText(R(left + 20, hy, 16, 6), kLeft, QStringLiteral("Rubrica"));
      p.drawText(R(left + 36, hy, 94, 6), kLeft, QStringLiteral("Histórico"));
      p.drawText(R(left + 130, hy, 30, 6), kRight, QStringLiteral("Valor"));
      p.drawText(R(left + 160, hy, 30, 6), kRight, QStringLiteral("Saldo"));
      p.drawLine(QPointF(left * d, (hy + 6) * d), QPointF((left + 190) * d, (hy + 6) * d));
      p.setFont(small);
      p.drawText(R(left + 130, footerTop + 1, 60, 5), kRight,
                 QStringLiteral("Página %1 de %2").arg(page).arg(total));
      p.setFont(base);
      y = bodyTop;
    };
    startPage();
    for (const Line& l : rows) {
      // Same break rule as the count above: after 55 rows y = 277.5, and 277.5 + 4.5 > 281 starts
      // a new page.
      if (y + rowH > footerTop) startPage();
      sum += l.valor;
      p.drawText(R(left, y, 20, rowH), kLeft, l.date.toString(QStringLiteral("dd/MM/yyyy")));
      p.drawText(R(left + 20, y, 16, rowH), kLeft, l.rubrica);
      p.drawText(R(left + 36, y, 94, rowH), kLeft, l.historico);
      p.drawText(R(left + 130, y, 30, rowH), kRight, ReportFormatNumber(l.valor, 2));
      p.drawText(R(left + 160, y, 30, rowH), kRight, ReportFormatNumber(l.saldo, 2));
      y += rowH;
    }
    // The summary band needs 6 mm, matching the extra-page test in total.
    if (y + 6 > footerTop) startPage();
    p.setFont(bold);
    p.drawText(R(left + 100, y + 1, 60, 5), kRight, QStringLiteral("Total:"));
    p.drawText(R(left + 160, y + 1, 30, 5), kRight, ReportFormatNumber(sum, 2));
    p.end();
    // Overwritten every iteration; all iterations give the same count.
    state.counters["pages"] = double(page);
  }
}

}  // namespace

// MinTime is in seconds; each whole export takes long, so a longer minimum gives more iterations.
BENCHMARK(BM_EnginePdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StraightPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EngineLayoutOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  // The offscreen platform is used unless one is already set, so the benchmark runs without a
  // display; QGuiApplication is still needed for fonts and QPainter.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
