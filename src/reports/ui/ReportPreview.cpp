/*
 * Implements a modal preview of a Report's laid-out pages, drawing one page at a time as an image
 * in a scroll area. Its state is the page index, the zoom factor and the fit mode. Navigation,
 * zoom, resize and page-setup changes update that state and call render, which draws the page and
 * then syncs the toolbar through updateControls. Page setup lays the report out again, while
 * printing and export work on the report directly and show failures in an error message.
 */
#include "reports/ui/ReportPreview.h"

#include "reports/ImpressaoRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"
#include "reports/ReportFiles.h"

namespace {
// Logical pixels per inch used to turn page millimetres into screen pixels at zoom 1.0.
constexpr double kScreenDpi = 96.0;
}

ReportPreview::ReportPreview(Report& AReport, QWidget* AParent) : QDialog(AParent), prvReport(AReport) {
  setWindowTitle(QStringLiteral("Visualização do relatório"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(900, 700);

  auto* bar = new QToolBar(this);
  bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::printReport);
  bar->addAction(QStringLiteral("Configurar página"), this, &ReportPreview::pageSetup);
  auto* exportMenu = new QMenu(this);
  exportMenu->addAction(QStringLiteral("PDF"), this, [this] { exportReport(ReportExportFormat::Pdf); });
  exportMenu->addAction(QStringLiteral("HTML"), this, [this] { exportReport(ReportExportFormat::Html); });
  exportMenu->addAction(QStringLiteral("RTF"), this, [this] { exportReport(ReportExportFormat::Rtf); });
  exportMenu->addAction(QStringLiteral("Planilha"), this, [this] { exportReport(ReportExportFormat::Xlsx); });
  auto* exportButton = new QToolButton(this);
  exportButton->setText(QStringLiteral("Exportar"));
  exportButton->setMenu(exportMenu);
  exportButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(exportButton);
  // The quick PDF action stays hidden until setQuickPdfEnabled(true).
  prvQuickPdf = bar->addAction(QStringLiteral("PDF"), this, [this] { exportReport(ReportExportFormat::Pdf); });
  prvQuickPdf->setToolTip(QStringLiteral("Exportar para PDF"));
  prvQuickPdf->setVisible(false);
  bar->addSeparator();
  prvFirst = bar->addAction(QStringLiteral("|<"), this, [this] { goToPage(0); });
  prvFirst->setToolTip(QStringLiteral("Primeira página"));
  prvPrev = bar->addAction(QStringLiteral("<"), this, [this] { goToPage(prvPage - 1); });
  prvPrev->setToolTip(QStringLiteral("Página anterior"));
  prvPageBox = new QSpinBox(this);
  prvPageBox->setMinimum(1);
  bar->addWidget(prvPageBox);
  prvPageTotal = new QLabel(this);
  bar->addWidget(prvPageTotal);
  prvNext = bar->addAction(QStringLiteral(">"), this, [this] { goToPage(prvPage + 1); });
  prvNext->setToolTip(QStringLiteral("Próxima página"));
  prvLast = bar->addAction(QStringLiteral(">|"), this, [this] { goToPage(pageCount() - 1); });
  prvLast->setToolTip(QStringLiteral("Última página"));
  bar->addSeparator();
  prvZoomBox = new QComboBox(this);
  // Negative item data mark the two fit modes, and positive values are zoom factors, e.g. "150 %"
  // stores 1.5.
  prvZoomBox->addItem(QStringLiteral("Largura da página"), -1.0);
  prvZoomBox->addItem(QStringLiteral("Página inteira"), -2.0);
  for (int z : {50, 75, 100, 125, 150, 200, 300}) prvZoomBox->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
  // Index 4 is "100 %", matching the initial prvZoom of 1.0.
  prvZoomBox->setCurrentIndex(4);
  bar->addWidget(prvZoomBox);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);

  prvScroll = new QScrollArea(this);
  prvScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  prvScroll->setBackgroundRole(QPalette::Dark);
  prvView = new QLabel;
  prvView->setAlignment(Qt::AlignCenter);
  prvScroll->setWidget(prvView);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(prvScroll, 1);

  // The guard skips re-rendering when the value already equals the current page; updateControls
  // also blocks this signal while it sets the value.
  connect(prvPageBox, &QSpinBox::valueChanged, this, [this](int v) {
    if (v - 1 != prvPage) goToPage(v - 1);
  });
  connect(prvZoomBox, &QComboBox::activated, this, [this](int i) {
    const double z = prvZoomBox->itemData(i).toDouble();
    if (z == -1.0) fitWidth();
    else if (z == -2.0) fitPage();
    else setZoom(z);
  });

  // Prepares only a report not yet laid out. The export folder defaults to the home folder and the
  // base name to the template's name until the setters replace them.
  if (!prvReport.isPrepared()) prvReport.prepare();
  prvExportFolder = QDir::homePath();
  prvBaseName = prvReport.reportTemplate().name;
  render();
}

void ReportPreview::setQuickPdfEnabled(bool AEnabled) { prvQuickPdf->setVisible(AEnabled); }

int ReportPreview::pageCount() const { return int(prvReport.pages().pages.size()); }

void ReportPreview::goToPage(int APage) {
  const int n = pageCount();
  // With no pages nothing changes. Otherwise the request is clamped, e.g. goToPage(-1) shows the
  // first page and goToPage(n) the last, and the view scrolls back to the top.
  if (n == 0) return;
  prvPage = std::clamp(APage, 0, n - 1);
  render();
  prvScroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double AZoom) {
  prvFit = Fit::None;
  // An explicit zoom leaves fit mode and is clamped to between 10% and 800%.
  prvZoom = std::clamp(AZoom, 0.1, 8.0);
  render();
}

double ReportPreview::fitZoom(Fit AFit) const {
  // Fits the current page into the viewport less an 8-pixel margin. At 96/25.4 ≈ 3.78 px/mm, a 210
  // mm wide page is about 794 px, so an 808-pixel viewport (800 usable) gives a width zoom near
  // 1.008. Page mode takes the smaller of the width and height factors, and the result is never
  // below 0.1.
  if (pageCount() == 0) return prvZoom;
  const QSizeF mm = prvReport.pages().pages[prvPage].size;
  const QSize avail = prvScroll->viewport()->size() - QSize(8, 8);
  const double pxPerMm = kScreenDpi / 25.4;
  const double zw = avail.width() / (mm.width() * pxPerMm);
  const double zh = avail.height() / (mm.height() * pxPerMm);
  return std::max(0.1, AFit == Fit::Width ? zw : std::min(zw, zh));
}

void ReportPreview::fitWidth() {
  prvFit = Fit::Width;
  prvZoom = fitZoom(prvFit);
  render();
}

void ReportPreview::fitPage() {
  prvFit = Fit::Page;
  prvZoom = fitZoom(prvFit);
  render();
}

void ReportPreview::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  // In a fit mode a resize recomputes the zoom so the page keeps filling the window.
  if (prvFit != Fit::None) {
    prvZoom = fitZoom(prvFit);
    render();
  }
}

bool ReportPreview::applyPageLayout(const QPageLayout& ALayout) {
  // The layout is set on the shared Report itself, so it still applies after the preview closes; a
  // failed layout shows the message and returns false.
  prvReport.setPageLayout(ALayout);
  ReportResult r = prvReport.prepare();
  if (!r.ok()) {
    MensagemErro(r.message);
    return false;
  }
  // Keeps the page index inside the new page count, e.g. index 5 becomes index 3 when the new
  // layout yields 4 pages, and 0 when there are none.
  prvPage = std::min(prvPage, std::max(0, pageCount() - 1));
  if (prvFit != Fit::None) prvZoom = fitZoom(prvFit);
  render();
  return true;
}

void ReportPreview::pageSetup() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(prvReport.pageLayout());
  QPageSetupDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) applyPageLayout(printer.pageLayout());
}

void ReportPreview::printReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(prvReport.pageLayout());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Prints the number of copies chosen in the dialog.
  ReportResult r = ImprimeRelatorio(prvReport, printer, printer.copyCount());
  if (!r.ok()) MensagemErro(r.message);
}

QString ReportPreview::exportReport(ReportExportFormat AFormat) {
  const QString ext = ReportExtension(AFormat);
  QString proposed = ReportExportPath(prvExportFolder, prvBaseName, AFormat);
  // Falls back to "Relatorio" plus the extension when the base name gives no path.
  if (proposed.isEmpty()) proposed = QDir(prvExportFolder).filePath(QStringLiteral("Relatorio") + ext);
  const QString filter = QStringLiteral("*%1").arg(ext);
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), proposed, filter);
  if (path.isEmpty()) return {};
  if (!path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
  ReportResult r = prvReport.exportTo(AFormat, path);
  if (!r.ok()) {
    MensagemErro(r.message);
    return {};
  }
  // Emitted only after a successful write.
  emit exported(path);
  return path;
}

void ReportPreview::render() {
  const int n = pageCount();
  if (n == 0) {
    prvView->setText(QStringLiteral("Não existem dados no período!"));
    prvView->adjustSize();
    updateControls();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // Draws the page at the physical resolution: zoom 1.5 on a ratio-2 screen renders at 288 dpi.
  // The image is then tagged with ratio 2 and the label sized to half its pixel size, so it stays
  // sharp.
  QImage img = ReportPageImage(prvReport.pages().pages[prvPage], kScreenDpi * prvZoom * ratio);
  img.setDevicePixelRatio(ratio);
  prvView->setPixmap(QPixmap::fromImage(img));
  prvView->resize(img.size() / ratio);
  updateControls();
}

void ReportPreview::updateControls() {
  const int n = pageCount();
  {
    const QSignalBlocker block(prvPageBox);
    // The maximum is at least 1 so the spin box, whose minimum is 1, stays valid with no pages.
    prvPageBox->setMaximum(std::max(1, n));
    prvPageBox->setValue(prvPage + 1);
  }
  prvPageTotal->setText(QStringLiteral(" de %1 ").arg(n));
  prvFirst->setEnabled(prvPage > 0);
  prvPrev->setEnabled(prvPage > 0);
  // With no pages, 0 < -1 is false, so all four navigation actions end up disabled.
  prvNext->setEnabled(prvPage < n - 1);
  prvLast->setEnabled(prvPage < n - 1);
  if (prvFit == Fit::None) {
    const QSignalBlocker block(prvZoomBox);
    // findData matches only the preset factors exactly; any other zoom falls to the
    // rounded-percentage text.
    const int i = prvZoomBox->findData(prvZoom);
    if (i >= 0) prvZoomBox->setCurrentIndex(i);
    else prvZoomBox->setEditText(QStringLiteral("%1 %").arg(qRound(prvZoom * 100)));
  }
}
