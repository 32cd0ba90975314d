// Spreadsheet output of prepared pages: the printings of the data, group and
// summary bands become rows (the column header once, page headers and
// footers left out), columns follow the items' left edges.
#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <algorithm>

#include "reports/Report.h"
#include "reports/ReportFormat.h"

namespace {

struct Cell {
  const ReportItem* item;
  int page;
};

// Decides which text items become cells. Items without text and page footers never do. Title and
// page-header texts count only on the first page. The first column-header printing met is
// remembered through the reference arguments and is the only one exported, so headers repeated on
// later pages are dropped.
bool exported(const ReportItem& it, int page, bool& columnHeaderSeen, int& columnHeaderInstance) {
  if (it.kind != ReportItem::Kind::Text || it.text.isEmpty()) return false;
  switch (it.band) {
    case ReportBandKind::PageFooter: return false;
    case ReportBandKind::PageHeader:
    case ReportBandKind::Title: return page == 0;
    case ReportBandKind::ColumnHeader:
      if (!columnHeaderSeen) {
        columnHeaderSeen = true;
        columnHeaderInstance = it.bandInstance;
      }
      return it.bandInstance == columnHeaderInstance;
    default: return true;
  }
}

// Excel number format for one of our display formats.
QString excelNumberFormat(const QString& AFormat, bool AInteger) {
  // Only the digit grouping and the count of zeros after the point carry over: "#,##0.00" gives
  // "#,##0.00", "0.000" gives "0.000", and "#,##0" gives "#,##0". An empty format gives "0" for
  // integer values and "General" for others.
  if (AFormat.isEmpty()) return AInteger ? QStringLiteral("0") : QStringLiteral("General");
  int point = int(AFormat.indexOf(u'.'));
  int decimals = 0;
  if (point >= 0)
    for (int i = point + 1; i < AFormat.size() && AFormat[i] == u'0'; ++i) ++decimals;
  QString f = AFormat.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (decimals > 0) f += u'.' + QString(decimals, u'0');
  return f;
}

}  // namespace

// Collects the exported items into rows and their distinct left edges into column stops, then
// writes each row's items to the sheet in row order. Returns false with a message in AError when
// the workbook can't be created, or when any write or the final close fails.
bool ReportWriteXlsx(const PreparedReport& AReport, const QString& APath, QString* AError) {
  // Rows: one per (printing of a band, top edge) in page order.
  struct Row {
    int page;
    int instance;
    double top;
    std::vector<const ReportItem*> cells;
  };
  std::vector<Row> rows;
  std::vector<double> lefts;
  bool headerSeen = false;
  int headerInstance = -1;
  for (int p = 0; p < int(AReport.pages.size()); ++p) {
    for (const ReportItem& it : AReport.pages[p].items) {
      if (!exported(it, p, headerSeen, headerInstance)) continue;
      Row* row = nullptr;
      // Only the rows at the end that share this page and band printing are searched. A row whose
      // top is within 1 mm of the item's top is reused, so items of one printed line share one row
      // even when their tops differ slightly.
      for (auto r = rows.rbegin(); r != rows.rend() && r->page == p && r->instance == it.bandInstance; ++r)
        if (std::abs(r->top - it.rect.top()) < 1.0) {
          row = &*r;
          break;
        }
      if (!row) {
        rows.push_back({p, it.bandInstance, it.rect.top(), {}});
        row = &rows.back();
      }
      row->cells.push_back(&it);
      lefts.push_back(it.rect.left());
    }
  }
  // Rows are appended as items arrive; the stable sort groups each band printing's rows in page,
  // printing and top order, keeping append order for equal keys.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.page != b.page) return a.page < b.page;
    if (a.instance != b.instance) return a.instance < b.instance;
    return a.top < b.top;
  });
  std::sort(lefts.begin(), lefts.end());
  std::vector<double> stops;
  // A left edge within 1 mm of the previous stop merges into it: lefts 0, 0.4, 20 and 150 give
  // stops 0, 20 and 150.
  for (double x : lefts)
    if (stops.empty() || x - stops.back() > 1.0) stops.push_back(x);
  auto columnOf = [&](double x) {
    // Maps a left edge to the last stop at most 1 mm to its right. With stops 0, 20 and 150, x =
    // 149.5 looks up 150.5 and gets column 2; anything left of the first stop falls to column 0.
    auto it = std::upper_bound(stops.begin(), stops.end(), x + 1.0);
    return std::max(0, int(it - stops.begin()) - 1);
  };

  const QByteArray path = APath.toUtf8();
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) {
    if (AError) *AError = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath);
    return false;
  }
  QByteArray sheetName = QStringLiteral("Relatório").toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
  QByteArray title = AReport.name.toUtf8();
  lxw_doc_properties props{};
  props.title = title.data();
  workbook_set_properties(wb, &props);

  QMap<QString, lxw_format*> formats;
  // Formats are created once per bold flag and number format, then reused from the map; the
  // workbook owns them.
  auto formatFor = [&](bool bold, const QString& num) -> lxw_format* {
    const QString key = QString::number(bold) + num;
    auto f = formats.find(key);
    if (f != formats.end()) return *f;
    lxw_format* fmt = workbook_add_format(wb);
    if (bold) format_set_bold(fmt);
    if (!num.isEmpty()) format_set_num_format(fmt, num.toUtf8().constData());
    formats.insert(key, fmt);
    return fmt;
  };

  // Each column's width is half the millimetre gap to the next stop, with a minimum of 4; the last
  // column has no next stop and gets 20.
  for (size_t i = 0; i + 1 < stops.size(); ++i)
    worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(4.0, (stops[i + 1] - stops[i]) / 2.0), nullptr);
  if (!stops.empty()) worksheet_set_column(ws, lxw_col_t(stops.size() - 1), lxw_col_t(stops.size() - 1), 20, nullptr);

  lxw_row_t r = 0;
  bool ok = true;
  for (const Row& row : rows) {
    for (const ReportItem* it : row.cells) {
      const lxw_col_t c = lxw_col_t(columnOf(it->rect.left()));
      const bool bold = it->font.bold();
      const int type = it->value.typeId();
      lxw_error e = LXW_NO_ERROR;
      if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
          type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        // Only Double and Float count as fractional, so integer types get "0" when the item has no
        // format.
        const bool integer = type != QMetaType::Double && type != QMetaType::Float;
        // The number as printed, so the sheet shows and sums what the page shows.
        e = worksheet_write_number(ws, r, c, ReportShownNumber(it->value.toDouble(), it->format),
                                   formatFor(bold, excelNumberFormat(it->format, integer)));
      } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        // A date alone is written as midnight of that day and given a date-only format.
        const QDateTime dt = type == QMetaType::QDate ? it->value.toDate().startOfDay() : it->value.toDateTime();
        lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                       double(dt.time().second())};
        e = worksheet_write_datetime(ws, r, c, &d,
                                     formatFor(bold, type == QMetaType::QDate ? QStringLiteral("dd/mm/yyyy")
                                                                              : QStringLiteral("dd/mm/yyyy hh:mm")));
      } else {
        const QByteArray text = it->text.toUtf8();
        // Only bold text needs a format; plain text uses the default.
        e = worksheet_write_string(ws, r, c, text.constData(), bold ? formatFor(true, QString()) : nullptr);
      }
      if (e != LXW_NO_ERROR) ok = false;
    }
    ++r;
  }
  // The file is written when the workbook closes, so a failure to save shows up here.
  if (workbook_close(wb) != LXW_NO_ERROR) ok = false;
  if (!ok && AError) *AError = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath);
  return ok;
}
