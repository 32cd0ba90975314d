#pragma once
// Preview of a prepared report: page navigation, zoom, page set-up (which
// lays the report out again), printing and export. Not editable.
#include <QDialog>
#include <QPageLayout>

#include "reports/Report.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  // AReport must be prepared (or preparable) and outlive the window.
  explicit ReportPreview(Report& AReport, QWidget* AParent = nullptr);

  // Folder and base name proposed by the export dialogs.
  void setExportFolder(const QString& AFolder) { prvExportFolder = AFolder; }
  void setFileBaseName(const QString& ABaseName) { prvBaseName = ABaseName; }
  // Shows the quick PDF export button.
  void setQuickPdfEnabled(bool AEnabled);

  int pageCount() const;
  int currentPage() const { return prvPage; }  // 0-based
  double zoom() const { return prvZoom; }      // 1.0 = 100 %

 public slots:
  void goToPage(int APage);
  void setZoom(double AZoom);
  void fitWidth();
  void fitPage();
  // Lays the report out again with a new page set-up.
  bool applyPageLayout(const QPageLayout& ALayout);
  void pageSetup();
  void printReport();
  // Asks for a file name and exports; returns the file written or empty.
  QString exportReport(ReportExportFormat AFormat);

 signals:
  void exported(const QString& APath);

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  enum class Fit { None, Width, Page };
  void render();
  void updateControls();
  double fitZoom(Fit AFit) const;

  Report& prvReport;
  QString prvExportFolder, prvBaseName;
  int prvPage = 0;
  double prvZoom = 1.0;
  Fit prvFit = Fit::None;
  QScrollArea* prvScroll = nullptr;
  QLabel* prvView = nullptr;
  QSpinBox* prvPageBox = nullptr;
  QLabel* prvPageTotal = nullptr;
  QComboBox* prvZoomBox = nullptr;
  QAction* prvQuickPdf = nullptr;
  QAction *prvFirst = nullptr, *prvPrev = nullptr, *prvNext = nullptr, *prvLast = nullptr;
};
