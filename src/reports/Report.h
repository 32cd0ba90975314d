#pragma once
// One report document: a template, its variables and datasets, the layout
// into device-independent pages and the outputs (PDF, printer, HTML, RTF,
// spreadsheet). Nothing survives from one document to the next: loading a
// template clears the variables, datasets and images of the previous one.
#include <QHash>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include "reports/ReportDataSource.h"
#include "reports/ReportPages.h"
#include "reports/ReportTemplate.h"


enum class ReportStatus {
  Ok,
  NoData,           // the master dataset has no row: nothing was produced
  TemplateMissing,  // no template file
  TemplateInvalid,
  NoTemplate,       // nothing loaded
  WriteFailed,
};

struct ReportResult {
  ReportStatus status = ReportStatus::Ok;
  QString message;  // Portuguese, for the user
  bool ok() const { return status == ReportStatus::Ok; }
};

enum class ReportExportFormat { Pdf, Html, Rtf, Xlsx };

class Report {
 public:
  // Loads a template file and starts a new document.
  ReportResult loadTemplate(const QString& APath);
  ReportResult loadTemplateFromData(const QByteArray& AXml, const QString& AName = QString());
  bool hasTemplate() const { return prvLoaded; }
  const ReportTemplate& reportTemplate() const { return prvTemplate; }

  // Variables are literal values: texts print exactly as given. A QImage (or
  // a text naming an image file) may serve as the source of an image object.
  void setVariable(const QString& AName, const QVariant& AValue);
  QVariant variable(const QString& AName) const;
  void setDataSource(const QString& AName, ReportDataSourcePtr ASource);

  // Page set-up; starts as the template's. Changing it invalidates the layout.
  QPageLayout pageLayout() const { return prvLayout; }
  void setPageLayout(const QPageLayout& ALayout);

  // Runs the layout (twice when the template shows the total of pages).
  // NoData, with the message "Não existem dados no período!", when the
  // master dataset is empty.
  ReportResult prepare();
  bool isPrepared() const { return prvPrepared; }
  const PreparedReport& pages() const { return prvPages; }

  // Prepares when needed and writes the file; nothing is written unless the
  // report has data.
  ReportResult exportTo(ReportExportFormat AFormat, const QString& APath);
  static QString noDataMessage();

 private:
  friend class ReportLayouter;
  struct Dataset {
    QHash<QString, int> columns;  // lower-case name -> index
    std::vector<QVariantList> rows;
  };
  ReportResult readData();

  ReportTemplate prvTemplate;
  bool prvLoaded = false;
  QHash<QString, QVariant> prvVariables;  // lower-case names
  QHash<QString, ReportDataSourcePtr> prvSources;
  QHash<QString, Dataset> prvData;
  QPageLayout prvLayout;
  PreparedReport prvPages;
  bool prvPrepared = false;
};

// Renderers of prepared pages (ReportRenderers.cpp and the export files).
class QPainter;
class QPagedPaintDevice;
// Paints one page; ADotsPerMm converts millimetres into painter units.
void ReportPaintPage(QPainter& APainter, const ReportPage& APage, double ADotsPerMm);
// The page as an image at ADpi (preview).
QImage ReportPageImage(const ReportPage& APage, double ADpi);
bool ReportWritePdf(const PreparedReport& AReport, const QString& APath, QString* AError);
// Paints every page on a paged device (a PDF writer, a printer), each page
// with its own size and no margins.
bool ReportPaintAll(const PreparedReport& AReport, QPagedPaintDevice& ADevice, double ADotsPerMm, QString* AError);
bool ReportWriteHtml(const PreparedReport& AReport, const QString& APath, QString* AError);
bool ReportWriteRtf(const PreparedReport& AReport, const QString& APath, QString* AError);
bool ReportWriteXlsx(const PreparedReport& AReport, const QString& APath, QString* AError);
