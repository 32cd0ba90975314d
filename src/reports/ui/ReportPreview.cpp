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
constexpr double kScreenDpi = 96.0;
}

ReportPreview::ReportPreview(Report& AReport, QWidget* AParent) : QDialog(AParent), report_(AReport) {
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
  quickPdf_ = bar->addAction(QStringLiteral("PDF"), this, [this] { exportReport(ReportExportFormat::Pdf); });
  quickPdf_->setToolTip(QStringLiteral("Exportar para PDF"));
  quickPdf_->setVisible(false);
  bar->addSeparator();
  first_ = bar->addAction(QStringLiteral("|<"), this, [this] { goToPage(0); });
  first_->setToolTip(QStringLiteral("Primeira página"));
  prev_ = bar->addAction(QStringLiteral("<"), this, [this] { goToPage(page_ - 1); });
  prev_->setToolTip(QStringLiteral("Página anterior"));
  pageBox_ = new QSpinBox(this);
  pageBox_->setMinimum(1);
  bar->addWidget(pageBox_);
  pageTotal_ = new QLabel(this);
  bar->addWidget(pageTotal_);
  next_ = bar->addAction(QStringLiteral(">"), this, [this] { goToPage(page_ + 1); });
  next_->setToolTip(QStringLiteral("Próxima página"));
  last_ = bar->addAction(QStringLiteral(">|"), this, [this] { goToPage(pageCount() - 1); });
  last_->setToolTip(QStringLiteral("Última página"));
  bar->addSeparator();
  zoomBox_ = new QComboBox(this);
  zoomBox_->addItem(QStringLiteral("Largura da página"), -1.0);
  zoomBox_->addItem(QStringLiteral("Página inteira"), -2.0);
  for (int z : {50, 75, 100, 125, 150, 200, 300}) zoomBox_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
  zoomBox_->setCurrentIndex(4);
  bar->addWidget(zoomBox_);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new QLabel;
  view_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(view_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);

  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
    if (v - 1 != page_) goToPage(v - 1);
  });
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) {
    const double z = zoomBox_->itemData(i).toDouble();
    if (z == -1.0) fitWidth();
    else if (z == -2.0) fitPage();
    else setZoom(z);
  });

  if (!report_.isPrepared()) report_.prepare();
  exportFolder_ = QDir::homePath();
  baseName_ = report_.reportTemplate().name;
  render();
}

void ReportPreview::setQuickPdfEnabled(bool AEnabled) { quickPdf_->setVisible(AEnabled); }

int ReportPreview::pageCount() const { return int(report_.pages().pages.size()); }

void ReportPreview::goToPage(int APage) {
  const int n = pageCount();
  if (n == 0) return;
  page_ = std::clamp(APage, 0, n - 1);
  render();
  scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double AZoom) {
  fit_ = Fit::None;
  zoom_ = std::clamp(AZoom, 0.1, 8.0);
  render();
}

double ReportPreview::fitZoom(Fit AFit) const {
  if (pageCount() == 0) return zoom_;
  const QSizeF mm = report_.pages().pages[page_].size;
  const QSize avail = scroll_->viewport()->size() - QSize(8, 8);
  const double pxPerMm = kScreenDpi / 25.4;
  const double zw = avail.width() / (mm.width() * pxPerMm);
  const double zh = avail.height() / (mm.height() * pxPerMm);
  return std::max(0.1, AFit == Fit::Width ? zw : std::min(zw, zh));
}

void ReportPreview::fitWidth() {
  fit_ = Fit::Width;
  zoom_ = fitZoom(fit_);
  render();
}

void ReportPreview::fitPage() {
  fit_ = Fit::Page;
  zoom_ = fitZoom(fit_);
  render();
}

void ReportPreview::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  if (fit_ != Fit::None) {
    zoom_ = fitZoom(fit_);
    render();
  }
}

bool ReportPreview::applyPageLayout(const QPageLayout& ALayout) {
  report_.setPageLayout(ALayout);
  ReportResult r = report_.prepare();
  if (!r.ok()) {
    MensagemErro(r.message);
    return false;
  }
  page_ = std::min(page_, std::max(0, pageCount() - 1));
  if (fit_ != Fit::None) zoom_ = fitZoom(fit_);
  render();
  return true;
}

void ReportPreview::pageSetup() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(report_.pageLayout());
  QPageSetupDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) applyPageLayout(printer.pageLayout());
}

void ReportPreview::printReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(report_.pageLayout());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ReportResult r = ImprimeRelatorio(report_, printer, printer.copyCount());
  if (!r.ok()) MensagemErro(r.message);
}

QString ReportPreview::exportReport(ReportExportFormat AFormat) {
  const QString ext = ReportExtension(AFormat);
  QString proposed = ReportExportPath(exportFolder_, baseName_, AFormat);
  if (proposed.isEmpty()) proposed = QDir(exportFolder_).filePath(QStringLiteral("Relatorio") + ext);
  const QString filter = QStringLiteral("*%1").arg(ext);
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), proposed, filter);
  if (path.isEmpty()) return {};
  if (!path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
  ReportResult r = report_.exportTo(AFormat, path);
  if (!r.ok()) {
    MensagemErro(r.message);
    return {};
  }
  emit exported(path);
  return path;
}

void ReportPreview::render() {
  const int n = pageCount();
  if (n == 0) {
    view_->setText(QStringLiteral("Não existem dados no período!"));
    view_->adjustSize();
    updateControls();
    return;
  }
  const qreal ratio = devicePixelRatioF();
  QImage img = ReportPageImage(report_.pages().pages[page_], kScreenDpi * zoom_ * ratio);
  img.setDevicePixelRatio(ratio);
  view_->setPixmap(QPixmap::fromImage(img));
  view_->resize(img.size() / ratio);
  updateControls();
}

void ReportPreview::updateControls() {
  const int n = pageCount();
  {
    const QSignalBlocker block(pageBox_);
    pageBox_->setMaximum(std::max(1, n));
    pageBox_->setValue(page_ + 1);
  }
  pageTotal_->setText(QStringLiteral(" de %1 ").arg(n));
  first_->setEnabled(page_ > 0);
  prev_->setEnabled(page_ > 0);
  next_->setEnabled(page_ < n - 1);
  last_->setEnabled(page_ < n - 1);
  if (fit_ == Fit::None) {
    const QSignalBlocker block(zoomBox_);
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0) zoomBox_->setCurrentIndex(i);
    else zoomBox_->setEditText(QStringLiteral("%1 %").arg(qRound(zoom_ * 100)));
  }
}
