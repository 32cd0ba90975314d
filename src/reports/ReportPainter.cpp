// Painter output of prepared pages: PDF, any paged device and preview images.
#include <QPainter>
#include <QPdfWriter>

#include "reports/Report.h"

namespace {

// Draws each requested side as its own line, except a full frame, which becomes one rectangle with
// the brush cleared so a leftover fill brush cannot paint over the box.
void drawFrame(QPainter& p, const QRectF& r, int frame, const QPen& pen) {
  p.setPen(pen);
  if ((frame & FrameAll) == FrameAll) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    return;
  }
  if (frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
  if (frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
  if (frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
  if (frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The page without margins: items carry page coordinates.
QPageLayout fullPage(const ReportPage& APage) {
  const QSizeF s = APage.size;
  // QPageSize gets portrait dimensions and the orientation carries the turn, so a 297 × 210 mm
  // page becomes 210 × 297 in landscape; fuzzy matching may snap it to a nearby standard size.
  const QSizeF portrait(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
  QPageLayout pl(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                 s.width() > s.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                 QPageLayout::Millimeter);
  pl.setMode(QPageLayout::FullPageMode);  // a printer's minimum margins do not apply
  return pl;
}

}  // namespace

bool ReportPaintAll(const PreparedReport& AReport, QPagedPaintDevice& ADevice, double ADotsPerMm, QString* AError) {
  if (AReport.pages.empty()) return false;
  // The first page's layout must be on the device before begin(), since begin() opens the first
  // page.
  ADevice.setPageLayout(fullPage(AReport.pages.front()));
  QPainter p;
  if (!p.begin(&ADevice)) {
    if (AError) *AError = QStringLiteral("Não foi possível iniciar a saída do relatório.");
    return false;
  }
  for (size_t i = 0; i < AReport.pages.size(); ++i) {
    if (i > 0) {
      // A page of a different size gets its own layout before newPage(), so the new page takes
      // that size.
      if (AReport.pages[i].size != AReport.pages[i - 1].size)
        ADevice.setPageLayout(fullPage(AReport.pages[i]));
      if (!ADevice.newPage()) {
        if (AError) *AError = QStringLiteral("Não foi possível iniciar uma nova página.");
        return false;
      }
    }
    ReportPaintPage(p, AReport.pages[i], ADotsPerMm);
  }
  return p.end();
}

// d converts millimetres to device units; every rect is scaled by it, with no painter transform.
// Font and pen are set only when they change between consecutive items.
void ReportPaintPage(QPainter& p, const ReportPage& APage, double d) {
  QFont lastFont;
  bool haveFont = false;
  QColor lastColor;
  QPen textPen;
  for (const ReportItem& it : APage.items) {
    const QRectF r(it.rect.x() * d, it.rect.y() * d, it.rect.width() * d, it.rect.height() * d);
    switch (it.kind) {
      case ReportItem::Kind::Text: {
        if (it.fill.isValid()) p.fillRect(r, it.fill);
        if (!it.text.isEmpty()) {
          if (!haveFont || !(it.font == lastFont)) {
            p.setFont(it.font);
            lastFont = it.font;
            haveFont = true;
          }
          // lastColor alone is not enough, because other item kinds replace the pen, so the
          // current pen's style and colour are checked too.
          if (it.color != lastColor || p.pen().style() == Qt::NoPen || p.pen().color() != it.color) {
            lastColor = it.color;
            p.setPen(QPen(it.color));
          }
          // Not clipped: a text that overflows its box shows, as in the HTML output.
          p.drawText(r.adjusted(kReportPadX * d, kReportPadY * d, -kReportPadX * d, -kReportPadY * d),
                     it.align | Qt::TextDontClip, it.text);
        }
        if (it.frame) {
          drawFrame(p, r, it.frame, QPen(it.color, it.penWidth * d));
          // Restores a plain pen in the item's colour so lastColor still describes the pen for the
          // next text.
          p.setPen(QPen(it.color));
        }
        break;
      }
      case ReportItem::Kind::Line:
        p.setPen(QPen(it.color, it.penWidth * d));
        p.drawLine(r.topLeft(), r.bottomRight());
        // The line pen has a width, so invalidating lastColor forces the next text to set its own
        // pen.
        lastColor = QColor();
        break;
      case ReportItem::Kind::Rect:
        p.setPen(it.penWidth > 0 ? QPen(it.color, it.penWidth * d) : QPen(Qt::NoPen));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        // Clears the fill so later frames and rectangles do not inherit it.
        p.setBrush(Qt::NoBrush);
        lastColor = QColor();
        break;
      case ReportItem::Kind::Image:
        p.drawImage(r, it.image);
        if (it.frame) {
          drawFrame(p, r, it.frame, QPen(it.color, it.penWidth * d));
          lastColor = QColor();
        }
        break;
    }
  }
}

QImage ReportPageImage(const ReportPage& APage, double ADpi) {
  // Example: 96 dpi gives about 3.78 px/mm, so an A4 page of 210 × 297 mm becomes 794 × 1123 px;
  // qMax keeps a zero-sized page at one pixel.
  const double d = ADpi / 25.4;
  QImage img(qMax(1, qRound(APage.size.width() * d)), qMax(1, qRound(APage.size.height() * d)), QImage::Format_RGB32);
  // dpi / 0.0254 gives dots per metre: 96 dpi gives 3780.
  img.setDotsPerMeterX(qRound(ADpi / 0.0254));
  img.setDotsPerMeterY(qRound(ADpi / 0.0254));
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  ReportPaintPage(p, APage, d);
  return img;
}

bool ReportWritePdf(const PreparedReport& AReport, const QString& APath, QString* AError) {
  QPdfWriter writer(APath);
  writer.setCreator(QStringLiteral("Quintarel"));
  writer.setTitle(AReport.name);
  // At 600 dpi, d is about 23.62 dots per mm.
  writer.setResolution(600);
  const bool ok = ReportPaintAll(AReport, writer, writer.resolution() / 25.4, AError);
  // ReportPaintAll can fail without a message (no pages, or end() failing), so a generic message
  // naming the file is filled in.
  if (!ok && AError && AError->isEmpty()) *AError = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath);
  return ok;
}
