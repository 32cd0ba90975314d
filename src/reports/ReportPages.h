#pragma once
// Device-independent pages: what the layout pass produces and every renderer
// (painter, HTML, RTF, spreadsheet) reads. Coordinates are millimetres from
// the page's top-left corner.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <vector>

enum class ReportBandKind {
  Title,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  MasterData,
  GroupFooter,
  Summary,
  PageFooter
};

// Sides of a frame, combinable.
enum ReportFrameSide : int {
  FrameNone = 0,
  FrameLeft = 1,
  FrameTop = 2,
  FrameRight = 4,
  FrameBottom = 8,
  FrameAll = 15
};

// Inner padding of text objects (mm), shared by layout and renderers.
inline constexpr double kReportPadX = 0.5;
inline constexpr double kReportPadY = 0.2;

struct ReportItem {
  enum class Kind { Text, Line, Rect, Image };
  Kind kind = Kind::Text;
  QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
  QString text;  // already wrapped: lines separated by '\n'
  QFont font;
  QColor color = Qt::black;
  QColor fill;  // invalid: no fill
  int align = Qt::AlignLeft | Qt::AlignTop;
  int frame = FrameNone;
  double penWidth = 0.2;  // mm, for frames, lines and rectangles
  QImage image;
  QVariant value;  // the raw value when the text shows one reference only
  QString format;  // display format of that value
  ReportBandKind band = ReportBandKind::MasterData;
  int bandInstance = -1;  // which printing of a band the item belongs to
  int row = -1;           // master row index for master-data items
};

struct ReportPage {
  QSizeF size;  // mm
  std::vector<ReportItem> items;
};

struct PreparedReport {
  QString name;
  QPageLayout layout;
  std::vector<ReportPage> pages;
  int masterRows = 0;
};
