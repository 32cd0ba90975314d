// Self-contained HTML of prepared pages: one file, pages as fixed-size boxes,
// items placed in millimetres, pictures embedded as data URIs.
#include <QBuffer>
#include <QHash>
#include <QSaveFile>

#include "reports/Report.h"

namespace {

// Every position and size is written in millimetres with two decimals, e.g. 12.5 gives "12.50mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString cssColor(const QColor& c) { return c.name(QColor::HexRgb); }

// Only bold, italic and underline are carried over, and the size goes out in points with one
// decimal.
QString fontCss(const QFont& f) {
  QString s = QStringLiteral("font-family:'%1';font-size:%2pt;")
                  .arg(f.family().toHtmlEscaped(), QString::number(f.pointSizeF(), 'f', 1));
  if (f.bold()) s += QStringLiteral("font-weight:bold;");
  if (f.italic()) s += QStringLiteral("font-style:italic;");
  if (f.underline()) s += QStringLiteral("text-decoration:underline;");
  return s;
}

// Every flagged side gets the same width and the item's colour; an item with no frame flags gets
// no border rule.
QString borderCss(const ReportItem& it) {
  if (!it.frame) return {};
  const QString b = mm(it.penWidth) + QStringLiteral(" solid ") + cssColor(it.color) + u';';
  QString s;
  if (it.frame & FrameLeft) s += QStringLiteral("border-left:") + b;
  if (it.frame & FrameTop) s += QStringLiteral("border-top:") + b;
  if (it.frame & FrameRight) s += QStringLiteral("border-right:") + b;
  if (it.frame & FrameBottom) s += QStringLiteral("border-bottom:") + b;
  return s;
}

// The band kind becomes the class of the text div, so headers, data and footers can be told apart.
// The stylesheet written here gives those classes no rules.
QString bandClass(ReportBandKind k) {
  switch (k) {
    case ReportBandKind::Title: return QStringLiteral("title");
    case ReportBandKind::PageHeader: return QStringLiteral("page-header");
    case ReportBandKind::ColumnHeader: return QStringLiteral("column-header");
    case ReportBandKind::GroupHeader: return QStringLiteral("group-header");
    case ReportBandKind::MasterData: return QStringLiteral("data");
    case ReportBandKind::GroupFooter: return QStringLiteral("group-footer");
    case ReportBandKind::Summary: return QStringLiteral("summary");
    case ReportBandKind::PageFooter: return QStringLiteral("page-footer");
  }
  return {};
}

}  // namespace

// Builds the whole document as one string, then writes it in one step. Pages follow AReport's
// order. Each page is a relatively positioned box of its own size, and texts and images are placed
// absolutely inside it.
bool ReportWriteHtml(const PreparedReport& AReport, const QString& APath, QString* AError) {
  QString h;
  h.reserve(1 << 16);
  h += QStringLiteral(
           "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
           "body{background:#808080;margin:0;padding:4mm 0}\n"
           ".page{position:relative;background:#fff;margin:0 auto 4mm auto;overflow:hidden}\n"
           ".page>div{position:absolute;box-sizing:border-box;white-space:pre;line-height:1.15;"
           "display:flex;flex-direction:column;overflow:visible}\n"
           ".page>img,.page>svg{position:absolute}\n"
           "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}\n"
           "</style>\n</head>\n<body>\n")
           .arg(AReport.name.toHtmlEscaped());
  // Data URIs keyed by the image's cacheKey, so an image repeated across rows or pages is
  // PNG-encoded once and its text reused.
  QHash<qint64, QString> uris;
  for (const ReportPage& page : AReport.pages) {
    h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
             .arg(mm(page.size.width()), mm(page.size.height()));
    // The page's lines and rectangles collect into one SVG whose viewBox is the page in
    // millimetres, so their coordinates are written as plain numbers.
    QString svg;
    for (const ReportItem& it : page.items) {
      const QRectF& r = it.rect;
      switch (it.kind) {
        case ReportItem::Kind::Text: {
          // Padding is kReportPadY vertically and kReportPadX horizontally. With
          // box-sizing:border-box, the outer box keeps exactly the item's rect.
          QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;padding:%5 %6;")
                              .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()), mm(kReportPadY), mm(kReportPadX));
          style += fontCss(it.font);
          // Black is the browser default and is left out.
          if (it.color != Qt::black) style += QStringLiteral("color:") + cssColor(it.color) + u';';
          if (it.fill.isValid()) style += QStringLiteral("background:") + cssColor(it.fill) + u';';
          if (it.align & Qt::AlignRight) style += QStringLiteral("text-align:right;");
          else if (it.align & Qt::AlignHCenter) style += QStringLiteral("text-align:center;");
          // Vertical alignment goes through justify-content because each text div is a column
          // flexbox, per the stylesheet above.
          if (it.align & Qt::AlignVCenter) style += QStringLiteral("justify-content:center;");
          else if (it.align & Qt::AlignBottom) style += QStringLiteral("justify-content:flex-end;");
          style += borderCss(it);
          h += QStringLiteral("<div class=\"%1\"").arg(bandClass(it.band));
          // data-row is written only for items with a non-negative row.
          if (it.row >= 0) h += QStringLiteral(" data-row=\"%1\"").arg(it.row);
          // The text is HTML-escaped, and white-space:pre keeps its line breaks and runs of
          // spaces.
          h += QStringLiteral(" style=\"%1\">%2</div>\n").arg(style, it.text.toHtmlEscaped());
          break;
        }
        case ReportItem::Kind::Line:
          svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                     .arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom())
                     .arg(cssColor(it.color)).arg(it.penWidth);
          break;
        case ReportItem::Kind::Rect:
          // A rectangle without a valid fill gets fill "none", and one with zero pen width gets
          // stroke "none".
          svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>")
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                     .arg(it.fill.isValid() ? cssColor(it.fill) : QStringLiteral("none"),
                          it.penWidth > 0 ? cssColor(it.color) : QStringLiteral("none"))
                     .arg(it.penWidth);
          break;
        case ReportItem::Kind::Image: {
          auto u = uris.find(it.image.cacheKey());
          if (u == uris.end()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            it.image.save(&buf, "PNG");
            u = uris.insert(it.image.cacheKey(), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
          }
          h += QStringLiteral("<img alt=\"\" style=\"left:%1;top:%2;width:%3;height:%4;%5\" src=\"%6\">\n")
                   .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()), borderCss(it), *u);
          break;
        }
      }
    }
    // The SVG is emitted after the page's divs and images, so it paints above them; a page with no
    // lines or rectangles gets no SVG.
    if (!svg.isEmpty())
      h += QStringLiteral("<svg style=\"left:0;top:0;width:%1;height:%2\" viewBox=\"0 0 %3 %4\">%5</svg>\n")
               .arg(mm(page.size.width()), mm(page.size.height()))
               .arg(page.size.width()).arg(page.size.height())
               .arg(svg);
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body>\n</html>\n");

  // QSaveFile writes a temporary file and replaces APath only on commit, so a failed write leaves
  // any existing file as it was.
  QSaveFile f(APath);
  if (!f.open(QIODevice::WriteOnly) || f.write(h.toUtf8()) < 0 || !f.commit()) {
    // One message covers open, write and commit failures; nothing is reported when AError is null.
    if (AError) *AError = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath);
    return false;
  }
  return true;
}
