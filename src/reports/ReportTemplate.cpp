/*
 * Turns an XML report template into a page layout, bands, groups and objects, and parses the
 * bracketed references in object text into literal and reference parts. loadFromData resets the
 * template, reads the root's paper, margins and orientation, then walks the children in order: a
 * font element changes the base font for objects that follow it, group elements read a header and
 * footer, and band elements fill one optional slot each. The Parser keeps the first attribute
 * error it meets, and that error stops the walk. Text objects get font metrics measured on a 1200
 * dpi device, cached per font key and shared between threads. After parsing, the template is
 * checked and scanned for references to the total page count.
 */
#include "reports/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPageSize>
#include <QXmlStreamReader>

namespace {

// Resolution at which fonts are measured; one measure unit is 25.4/1200 mm, about 0.021 mm.
constexpr int kMeasureDpi = 1200;

// Space and parentheses are allowed so that names with spaces and aggregate calls pass this first
// character check.
bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'#' || c == u'(' || c == u')' ||
         c == u' ';
}

// Parses the inside of "[...]" into a reference; nullopt when it is not one.
std::optional<ReportExpression::Part> parseReference(const QString& AInner) {
  using Kind = ReportExpression::Part::Kind;
  // Examples after lowercasing: "#Pagina" gives system "pagina"; "sum(itens.valor)" gives
  // aggregate sum over dataset "itens", field "valor"; "cliente.nome" gives a field; "total" gives
  // a variable. Blanks at both ends are trimmed first.
  QString s = AInner.trimmed();
  if (s.isEmpty()) return std::nullopt;
  for (QChar c : s)
    if (!isNameChar(c)) return std::nullopt;
  ReportExpression::Part p;
  if (s.startsWith(u'#')) {
    p.kind = Kind::System;
    p.text = s.mid(1).toLower();
    return p;
  }
  int open = s.indexOf(u'(');
  if (open > 0) {
    if (!s.endsWith(u')')) return std::nullopt;
    p.kind = Kind::Aggregate;
    p.text = s.left(open).trimmed().toLower();
    // Takes what lies between the first '(' and the final ')'; the argument must be dataset.field
    // with a non-empty dataset, and only sum and count are accepted.
    QString arg = s.mid(open + 1, s.size() - open - 2).trimmed();
    int dot = arg.indexOf(u'.');
    if (dot <= 0 || (p.text != u"sum" && p.text != u"count")) return std::nullopt;
    p.dataset = arg.left(dot).toLower();
    p.field = arg.mid(dot + 1).toLower();
    return p;
  }
  // Parentheses outside a well-formed aggregate, such as "(x)" or "a)b", make the text not a
  // reference.
  if (s.contains(u'(') || s.contains(u')')) return std::nullopt;
  // Only the first dot splits, so "a.b.c" is dataset "a" with field "b.c"; a leading dot leaves
  // the whole text as a variable name.
  int dot = s.indexOf(u'.');
  if (dot > 0) {
    p.kind = Kind::Field;
    p.dataset = s.left(dot).toLower();
    p.field = s.mid(dot + 1).toLower();
  } else {
    p.kind = Kind::Variable;
    p.text = s.toLower();
  }
  return p;
}

// Horizontal and vertical keywords combine into one Qt flag set; unknown or empty values fall back
// to left and top.
int parseAlign(const QString& h, const QString& v) {
  int a = Qt::AlignLeft;
  if (h == u"right") a = Qt::AlignRight;
  else if (h == u"center") a = Qt::AlignHCenter;
  if (v == u"middle" || v == u"center") a |= Qt::AlignVCenter;
  else if (v == u"bottom") a |= Qt::AlignBottom;
  else a |= Qt::AlignTop;
  return a;
}

// Comma-separated side names; unknown words are ignored and repeats do no harm because the bits
// are OR-ed.
int parseFrame(const QString& s) {
  int f = FrameNone;
  for (const QString& part : s.split(u',', Qt::SkipEmptyParts)) {
    QString p = part.trimmed().toLower();
    if (p == u"all") f |= FrameAll;
    else if (p == u"left") f |= FrameLeft;
    else if (p == u"top") f |= FrameTop;
    else if (p == u"right") f |= FrameRight;
    else if (p == u"bottom") f |= FrameBottom;
  }
  return f;
}

// Anything but these three exact lowercase spellings, including an absent attribute, counts as
// false.
bool yes(const QString& s) { return s == u"yes" || s == u"true" || s == u"1"; }

// Shared state for one load: the XML cursor, the current base font that later objects copy, and
// the first error seen, which is never overwritten.
struct Parser {
  QXmlStreamReader xml;
  QFont baseFont;
  QString error;

  // Accepts a comma as decimal separator ("2,5" gives 2.5). An unparsable value returns 0 and
  // records an error with the line number, but parsing carries on until a caller checks error.
  double num(const QXmlStreamAttributes& a, const char* AName, double def = 0) {
    const QLatin1String name(AName);
    if (!a.hasAttribute(name)) return def;
    bool ok = false;
    double v = a.value(name).toString().replace(u',', u'.').toDouble(&ok);
    if (!ok && error.isEmpty())
      error = QStringLiteral("Valor inválido em \"%1\" na linha %2.")
                  .arg(name)
                  .arg(xml.lineNumber());
    return v;
  }

  // Only attributes that are present change the copy of base; "font" is applied after "family" and
  // so wins when both appear.
  QFont fontFrom(const QXmlStreamAttributes& a, const QFont& base) {
    QFont f = base;
    // <font family="..."> sets the report's family; an object names its own
    // with font="...".
    for (const char* name : {"family", "font"})
      if (a.hasAttribute(QLatin1String(name))) f.setFamily(a.value(QLatin1String(name)).toString());
    if (a.hasAttribute(QLatin1String("size"))) f.setPointSizeF(num(a, "size", 9));
    if (a.hasAttribute(QLatin1String("bold"))) f.setBold(yes(a.value(QLatin1String("bold")).toString()));
    if (a.hasAttribute(QLatin1String("italic"))) f.setItalic(yes(a.value(QLatin1String("italic")).toString()));
    if (a.hasAttribute(QLatin1String("underline"))) f.setUnderline(yes(a.value(QLatin1String("underline")).toString()));
    return f;
  }

  // Called with the cursor on an object's start element; it leaves the cursor on that element's
  // end by reading its text or skipping it. An unknown tag fails at once.
  bool readObject(ReportBand& band) {
    const QString tag = xml.name().toString();
    const QXmlStreamAttributes a = xml.attributes();
    ReportObject o;
    o.font = fontFrom(a, baseFont);
    if (a.hasAttribute(QLatin1String("color"))) o.color = QColor(a.value(QLatin1String("color")).toString());
    if (a.hasAttribute(QLatin1String("fill"))) o.fill = QColor(a.value(QLatin1String("fill")).toString());
    // Pen width comes from "width", with "line-width" taking precedence; the box size is given
    // separately by "w" and "h".
    o.penWidth = num(a, "width", 0.2);
    if (a.hasAttribute(QLatin1String("line-width"))) o.penWidth = num(a, "line-width", 0.2);
    o.frame = parseFrame(a.value(QLatin1String("frame")).toString());
    o.rect = QRectF(num(a, "x"), num(a, "y"), num(a, "w"), num(a, "h"));
    o.stretch = yes(a.value(QLatin1String("stretch")).toString());
    if (tag == u"text") {
      o.kind = ReportItem::Kind::Text;
      o.align = parseAlign(a.value(QLatin1String("align")).toString().toLower(),
                           a.value(QLatin1String("valign")).toString().toLower());
      o.wordWrap = yes(a.value(QLatin1String("wrap")).toString());
      o.canGrow = yes(a.value(QLatin1String("grow")).toString());
      o.format = a.value(QLatin1String("format")).toString();
      // Text of nested elements is included and outer blanks are trimmed before the expression is
      // parsed.
      QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
      o.expression = ReportExpression::parse(text);
      o.metrics = ReportTemplate::metricsFor(o.font);
      // Line height in millimetres: a line spacing of 48 measure units is 48 × 25.4 / 1200 ≈ 1.02
      // mm.
      o.lineHeightMm = o.metrics->lineSpacing() * ReportTemplate::mmPerMeasureUnit();
    } else if (tag == u"line") {
      o.kind = ReportItem::Kind::Line;
      // A line's rect holds its two ends, so its width or height is negative when x2 < x1 or y2 <
      // y1.
      o.rect = QRectF(QPointF(num(a, "x1"), num(a, "y1")), QPointF(num(a, "x2"), num(a, "y2")));
      xml.skipCurrentElement();
    } else if (tag == u"rect") {
      o.kind = ReportItem::Kind::Rect;
      xml.skipCurrentElement();
    } else if (tag == u"image") {
      o.kind = ReportItem::Kind::Image;
      o.expression = ReportExpression::parse(a.value(QLatin1String("source")).toString());
      // The aspect ratio is kept unless the attribute is present and is not a yes value.
      o.keepAspect = !a.hasAttribute(QLatin1String("keep-aspect")) || yes(a.value(QLatin1String("keep-aspect")).toString());
      xml.skipCurrentElement();
    } else {
      error = QStringLiteral("Elemento desconhecido \"%1\" na linha %2.").arg(tag).arg(xml.lineNumber());
      return false;
    }
    band.objects.push_back(std::move(o));
    // The object is stored even when a numeric attribute was bad; the recorded error still makes
    // the call fail.
    return error.isEmpty();
  }

  // Reads the band's height and lowercased dataset, then each child as an object until the band's
  // end tag.
  bool readBand(ReportBand& band, ReportBandKind kind) {
    const QXmlStreamAttributes a = xml.attributes();
    band.kind = kind;
    band.height = num(a, "height", 0);
    band.dataset = a.value(QLatin1String("dataset")).toString().toLower();
    while (xml.readNextStartElement())
      if (!readObject(band)) return false;
    return error.isEmpty() && !xml.hasError();
  }
};

}  // namespace

// True for exactly one non-literal part: "[cliente.nome]" qualifies, "Nome: [cliente.nome]" does
// not.
bool ReportExpression::isSingleReference() const {
  return parts.size() == 1 && parts[0].kind != Part::Kind::Literal;
}

// Scans left to right, flushing collected literal text before each reference. "[[" yields a
// literal '['; a '[' with no ']' or with content that is not a valid reference stays literal, and
// scanning goes on from the next character. Example: "Total: [sum(v.x)] itens" gives literal
// "Total: ", aggregate sum of v.x, literal " itens".
ReportExpression ReportExpression::parse(const QString& AText) {
  ReportExpression e;
  QString literal;
  auto flush = [&] {
    if (!literal.isEmpty()) e.parts.push_back({Part::Kind::Literal, literal, {}, {}});
    literal.clear();
  };
  for (int i = 0; i < AText.size(); ++i) {
    QChar c = AText[i];
    if (c == u'[') {
      if (i + 1 < AText.size() && AText[i + 1] == u'[') {
        literal += u'[';
        ++i;
        continue;
      }
      int close = AText.indexOf(u']', i + 1);
      if (close > i) {
        if (auto ref = parseReference(AText.mid(i + 1, close - i - 1))) {
          flush();
          e.parts.push_back(*ref);
          i = close;
          continue;
        }
      }
    }
    literal += c;
  }
  flush();
  return e;
}

double ReportTemplate::mmPerMeasureUnit() { return 25.4 / kMeasureDpi; }

// The static 1×1 image only gives the metrics a 1200 dpi device, so every measurement comes out in
// measure units. Results are cached by QFont::key() under a mutex, and the shared pointer lets
// many objects hold the same metrics.
std::shared_ptr<QFontMetricsF> ReportTemplate::metricsFor(const QFont& AFont) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    const int dpm = qRound(kMeasureDpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  QMutexLocker lock(&mutex);
  const QString key = AFont.key();
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  auto m = std::make_shared<QFontMetricsF>(AFont, &device);
  cache.insert(key, m);
  return m;
}

bool ReportTemplate::load(const QString& APath, QString* AError) {
  QFile f(APath);
  if (!f.exists()) {
    if (AError)
      *AError = QStringLiteral("Modelo de relatório \"%1\" não encontrado.").arg(QFileInfo(APath).fileName());
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    if (AError)
      *AError = QStringLiteral("Não foi possível ler o modelo de relatório \"%1\".").arg(QFileInfo(APath).fileName());
    return false;
  }
  // On failure AError holds loadFromData's message, which is wrapped here with the file name.
  if (!loadFromData(f.readAll(), AError)) {
    if (AError) *AError = QStringLiteral("Modelo de relatório \"%1\" inválido: %2").arg(QFileInfo(APath).fileName(), *AError);
    return false;
  }
  // Without a name attribute the file name minus its last suffix is used: "vendas.mensal.xml"
  // gives "vendas.mensal".
  if (name.isEmpty()) name = QFileInfo(APath).completeBaseName();
  return true;
}

// The template is reset first, so a failed or repeated load keeps nothing from an earlier one.
bool ReportTemplate::loadFromData(const QByteArray& AXml, QString* AError) {
  *this = ReportTemplate();
  Parser p;
  p.xml.addData(AXml);
  // Default base font for objects, with hinting disabled, until a font element changes it.
  p.baseFont = QFont(QStringLiteral("Liberation Sans"));
  p.baseFont.setPointSizeF(9);
  p.baseFont.setHintingPreference(QFont::PreferNoHinting);
  auto fail = [&](const QString& msg) {
    if (AError) *AError = msg;
    return false;
  };
  if (!p.xml.readNextStartElement() || p.xml.name() != u"report")
    return fail(QStringLiteral("o elemento principal deve ser \"report\"."));
  const QXmlStreamAttributes ra = p.xml.attributes();
  name = ra.value(QLatin1String("name")).toString();
  QString paper = ra.value(QLatin1String("paper")).toString().toLower();
  // Unknown or missing paper names fall back to A4; explicit width and height in millimetres
  // replace the named size.
  QPageSize size(paper == u"letter" ? QPageSize::Letter
                 : paper == u"legal" ? QPageSize::Legal
                 : paper == u"a5"    ? QPageSize::A5
                                     : QPageSize::A4);
  if (ra.hasAttribute(QLatin1String("width")) && ra.hasAttribute(QLatin1String("height")))
    size = QPageSize(QSizeF(p.num(ra, "width"), p.num(ra, "height")), QPageSize::Millimeter);
  QMarginsF margins(10, 10, 10, 10);
  if (ra.hasAttribute(QLatin1String("margins"))) {
    QStringList m = ra.value(QLatin1String("margins")).toString().split(u',');
    if (m.size() != 4) return fail(QStringLiteral("\"margins\" deve ter quatro valores (esquerda, topo, direita, base)."));
    // Order is left, top, right, bottom, in millimetres.
    margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
  }
  auto orientation = ra.value(QLatin1String("orientation")).toString().toLower() == u"landscape" ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait;
  pageLayout = QPageLayout(size, orientation, margins, QPageLayout::Millimeter);

  // Group header and footer bands are read only inside group elements, so they have no tag here.
  const QHash<QString, ReportBandKind> kinds = {
      {QStringLiteral("title"), ReportBandKind::Title},
      {QStringLiteral("pageHeader"), ReportBandKind::PageHeader},
      {QStringLiteral("columnHeader"), ReportBandKind::ColumnHeader},
      {QStringLiteral("masterData"), ReportBandKind::MasterData},
      {QStringLiteral("summary"), ReportBandKind::Summary},
      {QStringLiteral("pageFooter"), ReportBandKind::PageFooter},
  };
  while (p.xml.readNextStartElement()) {
    const QString tag = p.xml.name().toString();
    if (tag == u"font") {
      p.baseFont = p.fontFrom(p.xml.attributes(), p.baseFont);
      p.xml.skipCurrentElement();
    } else if (tag == u"group") {
      ReportGroup g;
      g.by = ReportExpression::parse(p.xml.attributes().value(QLatin1String("by")).toString());
      if (g.by.isEmpty()) return fail(QStringLiteral("grupo sem \"by\" na linha %1.").arg(p.xml.lineNumber()));
      while (p.xml.readNextStartElement()) {
        ReportBand band;
        if (p.xml.name() == u"header") {
          // A failed band ends the group's loop; the group is still stored, and the outer loop
          // then stops on the error.
          if (!p.readBand(band, ReportBandKind::GroupHeader)) break;
          g.header = std::move(band);
        } else if (p.xml.name() == u"footer") {
          if (!p.readBand(band, ReportBandKind::GroupFooter)) break;
          g.footer = std::move(band);
        } else {
          return fail(QStringLiteral("elemento desconhecido \"%1\" no grupo.").arg(p.xml.name().toString()));
        }
      }
      groups.push_back(std::move(g));
    } else if (kinds.contains(tag)) {
      ReportBand band;
      if (!p.readBand(band, kinds.value(tag))) break;
      std::optional<ReportBand>* slot = nullptr;
      switch (band.kind) {
        case ReportBandKind::Title: slot = &title; break;
        case ReportBandKind::PageHeader: slot = &pageHeader; break;
        case ReportBandKind::ColumnHeader: slot = &columnHeader; break;
        case ReportBandKind::MasterData: slot = &masterData; break;
        case ReportBandKind::Summary: slot = &summary; break;
        // Only PageFooter reaches this branch, since the table maps no other remaining kind. A
        // repeated band tag replaces the earlier band.
        default: slot = &pageFooter; break;
      }
      *slot = std::move(band);
    } else {
      return fail(QStringLiteral("elemento desconhecido \"%1\" na linha %2.").arg(tag).arg(p.xml.lineNumber()));
    }
    // Stops at the first recorded error.
    if (!p.error.isEmpty()) break;
  }
  if (!p.error.isEmpty()) return fail(p.error);
  if (p.xml.hasError())
    return fail(QStringLiteral("XML inválido na linha %1: %2").arg(p.xml.lineNumber()).arg(p.xml.errorString()));
  // A master data band needs a dataset, and groups need a master data band to run over.
  if (masterData && masterData->dataset.isEmpty())
    return fail(QStringLiteral("a banda de dados não indica o \"dataset\"."));
  if (!groups.empty() && !masterData) return fail(QStringLiteral("grupos exigem uma banda de dados."));

  // Sets usesTotalPages when any object in any band, group bands included, refers to the system
  // value "paginas"; references are lowercased at parse time, so "[#PAGINAS]" counts too.
  auto scan = [&](const std::optional<ReportBand>& b) {
    if (!b) return;
    for (const ReportObject& o : b->objects)
      for (const auto& part : o.expression.parts)
        if (part.kind == ReportExpression::Part::Kind::System && part.text == u"paginas") usesTotalPages = true;
  };
  scan(title);
  scan(pageHeader);
  scan(columnHeader);
  scan(masterData);
  scan(summary);
  scan(pageFooter);
  for (const ReportGroup& g : groups) {
    scan(g.header);
    scan(g.footer);
  }
  return true;
}
