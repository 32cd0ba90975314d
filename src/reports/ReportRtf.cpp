// RTF of prepared pages: each text is a paragraph in a frame placed on the
// page, lines and rectangles are drawing objects, pictures PNG blips.
#include <QBuffer>
#include <QSaveFile>
#include <QStringList>

#include "reports/Report.h"

namespace {

// Millimetres to twips (1440 per inch), rounded; 10 mm gives 567.
int tw(double mm) { return qRound(mm * 1440.0 / 25.4); }

QString rtfText(const QString& s) {
  QString out;
  out.reserve(s.size() + 8);
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += u'\\';
      out += c;
    } else if (c == u'\n') {
      out += QStringLiteral("\\line ");
    } else if (c == u'\t') {
      out += QStringLiteral("\\tab ");
    } else if (u < 0x80) {
      out += c;
    } else {
      out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
  }
  return out;
}

// Collects font families and colours in first-use order; the returned indices are what \f and \cf
// refer to, and both tables are written into the header after the body is built.
struct Tables {
  QStringList fonts;
  QList<QColor> colors{QColor(Qt::black)};
  int font(const QString& f) {
    int i = int(fonts.indexOf(f));
    if (i < 0) {
      fonts << f;
      i = int(fonts.size() - 1);
    }
    return i;
  }
  int color(const QColor& c) {
    int i = int(colors.indexOf(c));
    if (i < 0) {
      colors << c;
      i = int(colors.size() - 1);
    }
    // Black is preloaded, so it is always colour 1; a new colour appended as the third list entry
    // returns 3.
    return i + 1;  // index 0 of the table is "auto"
  }
};

// Builds paragraph border words for each side in the frame mask, all single lines of the same
// width in twips and the same colour index.
QString borders(int frame, int width, int color) {
  const QString b = QStringLiteral("\\brdrs\\brdrw%1\\brdrcf%2").arg(width).arg(color);
  QString s;
  if (frame & FrameTop) s += QStringLiteral("\\brdrt") + b;
  if (frame & FrameLeft) s += QStringLiteral("\\brdrl") + b;
  if (frame & FrameBottom) s += QStringLiteral("\\brdrb") + b;
  if (frame & FrameRight) s += QStringLiteral("\\brdrr") + b;
  return s;
}

QString frameOf(const QRectF& r) {
  // Places a frame absolutely from the page corner; the negative \absh asks for an exact height,
  // and width and height are held to at least one twip.
  return QStringLiteral("\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0")
      .arg(tw(r.x())).arg(tw(r.y())).arg(std::max(1, tw(r.width()))).arg(std::max(1, tw(r.height())));
}

QString colorParts(const QColor& c) {
  return QStringLiteral("\\dplinecor%1\\dplinecog%2\\dplinecob%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

bool ReportWriteRtf(const PreparedReport& AReport, const QString& APath, QString* AError) {
  Tables t;
  QString body;
  for (size_t pi = 0; pi < AReport.pages.size(); ++pi) {
    const ReportPage& page = AReport.pages[pi];
    if (pi > 0) body += QStringLiteral("\\page\n");
    for (const ReportItem& it : page.items) {
      const QRectF& r = it.rect;
      switch (it.kind) {
        case ReportItem::Kind::Text: {
          // Right wins over centre, and anything else is left aligned; vertical alignment is not
          // written.
          QString align = (it.align & Qt::AlignRight)     ? QStringLiteral("\\qr")
                          : (it.align & Qt::AlignHCenter) ? QStringLiteral("\\qc")
                                                          : QStringLiteral("\\ql");
          body += QStringLiteral("{\\pard\\plain") + frameOf(r) + align;
          if (it.frame) body += borders(it.frame, std::max(1, tw(it.penWidth)), t.color(it.color));
          if (it.fill.isValid()) body += QStringLiteral("\\cbpat%1").arg(t.color(it.fill));
          // RTF font size is in half-points, so 9 pt becomes 18.
          body += QStringLiteral("\\f%1\\fs%2\\cf%3")
                      .arg(t.font(it.font.family()))
                      .arg(qRound(it.font.pointSizeF() * 2))
                      .arg(t.color(it.color));
          if (it.font.bold()) body += QStringLiteral("\\b");
          if (it.font.italic()) body += QStringLiteral("\\i");
          if (it.font.underline()) body += QStringLiteral("\\ul");
          body += u' ' + rtfText(it.text) + QStringLiteral("\\par}\n");
          break;
        }
        case ReportItem::Kind::Line: {
          // Drawing-object line points are relative to the object's origin, the top-left of the
          // two ends. Example: from (30,10) to (10,20) mm gives origin (10,10) and points (20,0)
          // to (0,10), that is 1134,0 to 0,567 twips.
          const double x = std::min(r.left(), r.right()), y = std::min(r.top(), r.bottom());
          body += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4"
                                 "\\dpx%5\\dpy%6\\dpxsize%7\\dpysize%8\\dplinew%9")
                      .arg(tw(r.left() - x)).arg(tw(r.top() - y)).arg(tw(r.right() - x)).arg(tw(r.bottom() - y))
                      .arg(tw(x)).arg(tw(y)).arg(tw(std::abs(r.width()))).arg(tw(std::abs(r.height())))
                      .arg(std::max(1, tw(it.penWidth)));
          body += colorParts(it.color) + QStringLiteral("\\dplinesolid}\n");
          break;
        }
        case ReportItem::Kind::Rect: {
          body += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx%1\\dpy%2\\dpxsize%3\\dpysize%4\\dplinew%5")
                      .arg(tw(r.x())).arg(tw(r.y())).arg(tw(r.width())).arg(tw(r.height()))
                      .arg(std::max(1, tw(it.penWidth)));
          // A zero pen width makes the outline hollow; the width written is still at least one
          // twip.
          body += colorParts(it.color) + (it.penWidth > 0 ? QStringLiteral("\\dplinesolid") : QStringLiteral("\\dplinehollow"));
          if (it.fill.isValid())
            body += QStringLiteral("\\dpfillbgcr%1\\dpfillbgcg%2\\dpfillbgcb%3\\dpfillpat1")
                        .arg(it.fill.red()).arg(it.fill.green()).arg(it.fill.blue());
          body += QStringLiteral("}\n");
          break;
        }
        case ReportItem::Kind::Image: {
          QByteArray png;
          QBuffer buf(&png);
          buf.open(QIODevice::WriteOnly);
          // The image is encoded as PNG in memory and written as hex digits, 128 per line, inside
          // a picture group; picw and pich are pixels, the goal sizes twips.
          it.image.save(&buf, "PNG");
          body += QStringLiteral("{\\pard\\plain") + frameOf(r) +
                  QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                      .arg(it.image.width()).arg(it.image.height()).arg(tw(r.width())).arg(tw(r.height()));
          const QByteArray hex = png.toHex();
          for (qsizetype i = 0; i < hex.size(); i += 128) body += QString::fromLatin1(hex.mid(i, 128)) + u'\n';
          body += QStringLiteral("}\\par}\n");
          break;
        }
      }
    }
  }
  // Paper size comes from the first page only, falling back to 210 × 297 mm with no pages; margins
  // are zero because every item is placed absolutely on the page.
  const QSizeF size = AReport.pages.empty() ? QSizeF(210, 297) : AReport.pages.front().size;
  QString doc = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
  // With no text items the body refers to no font, but the table still gets one entry for \deff0.
  if (t.fonts.isEmpty()) t.fonts << QStringLiteral("Liberation Sans");
  for (int i = 0; i < t.fonts.size(); ++i) doc += QStringLiteral("{\\f%1\\fswiss %2;}").arg(i).arg(rtfText(t.fonts[i]));
  doc += QStringLiteral("}\n{\\colortbl;");
  for (const QColor& c : t.colors) doc += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
  doc += QStringLiteral("}\n{\\info{\\title %1}}\n").arg(rtfText(AReport.name));
  doc += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
             .arg(tw(size.width())).arg(tw(size.height()))
             .arg(size.width() > size.height() ? QStringLiteral("\\landscape") : QString());
  doc += body + QStringLiteral("}\n");

  QSaveFile f(APath);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves an existing file as it was; toLatin1 loses nothing because rtfText escaped everything
  // above ASCII.
  if (!f.open(QIODevice::WriteOnly) || f.write(doc.toLatin1()) < 0 || !f.commit()) {
    if (AError) *AError = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(APath);
    return false;
  }
  return true;
}
