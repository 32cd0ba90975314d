#pragma once
// A report template: page set-up and bands with their objects, read from our
// XML format (one file per document). Example:
//
//   <report name="ListaContas" paper="A4" orientation="portrait" margins="10,10,10,10">
//     <font family="Liberation Sans" size="8"/>
//     <pageHeader height="16">
//       <text x="0" y="0" w="190" h="7" size="12" bold="yes" align="center">[titulo]</text>
//       <line x1="0" y1="15" x2="190" y2="15" width="0.3"/>
//     </pageHeader>
//     <columnHeader height="6"> <text x="0" y="0" w="20" h="6">Rubrica</text> </columnHeader>
//     <group by="[frxDBContas.ID_GRUPO]"> <header height="6">...</header> <footer height="6">...</footer> </group>
//     <masterData dataset="frxDBContas" height="5">
//       <text x="0" y="0" w="20" h="5">[frxDBContas.RUBRICA]</text>
//       <text x="150" y="0" w="40" h="5" align="right" format="#,##0.00">[frxDBContas.LIMITE]</text>
//     </masterData>
//     <summary height="6"> <text ...>[sum(frxDBContas.LIMITE)]</text> </summary>
//     <pageFooter height="6"> <text ...>Página [#pagina] de [#paginas]</text> </pageFooter>
//   </report>
//
// Text references: [name] a variable, [dataset.field] a field of the current
// row, [sum(dataset.field)] / [count(dataset.field)] an aggregate over the
// group (group footer), the page (page footer) or the report (elsewhere),
// [#pagina], [#paginas], [#linha] (master row number), [#data] (today). "[["
// writes "[". Values are inserted as literal text and never read again.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "reports/ReportPages.h"

struct ReportExpression {
  struct Part {
    enum class Kind { Literal, Variable, Field, Aggregate, System };
    Kind kind = Kind::Literal;
    QString text;     // literal text, variable name, system name or function
    QString dataset;  // lower case
    QString field;    // lower case
  };
  std::vector<Part> parts;

  static ReportExpression parse(const QString& AText);
  bool isEmpty() const { return parts.empty(); }
  // True when the expression is one reference without literal text around it.
  bool isSingleReference() const;
};

struct ReportObject {
  ReportItem::Kind kind = ReportItem::Kind::Text;
  QRectF rect;  // mm inside the band; a line runs from topLeft to bottomRight
  ReportExpression expression;  // text, or the image source
  QString format;
  QFont font;
  QColor color = Qt::black;
  QColor fill;
  int align = Qt::AlignLeft | Qt::AlignTop;
  int frame = FrameNone;
  double penWidth = 0.2;
  bool wordWrap = false;
  bool canGrow = false;    // the object (and its band) grows to fit its text
  bool stretch = false;    // the object takes the band's final height
  bool keepAspect = true;  // images
  // Metrics of the font, measured at a fixed resolution (mm units below).
  std::shared_ptr<QFontMetricsF> metrics;
  double lineHeightMm = 0;
};

struct ReportBand {
  ReportBandKind kind = ReportBandKind::MasterData;
  double height = 0;  // mm
  QString dataset;    // master data: lower-case dataset name
  std::vector<ReportObject> objects;
};

struct ReportGroup {
  ReportExpression by;
  std::optional<ReportBand> header;
  std::optional<ReportBand> footer;
};

class ReportTemplate {
 public:
  // Reads the file; false with a Portuguese message in AError.
  bool load(const QString& APath, QString* AError);
  bool loadFromData(const QByteArray& AXml, QString* AError);

  QString name;
  QPageLayout pageLayout;
  std::optional<ReportBand> title, pageHeader, columnHeader, masterData, summary, pageFooter;
  std::vector<ReportGroup> groups;  // outermost first
  bool usesTotalPages = false;

  // Millimetres per unit of the measuring device.
  static double mmPerMeasureUnit();
  // Font metrics at the measuring resolution.
  static std::shared_ptr<QFontMetricsF> metricsFor(const QFont& AFont);
};
