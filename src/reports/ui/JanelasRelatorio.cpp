/*
 * Supplies the Qt implementations of the report service's window callbacks, each parented to the
 * active window, and installs them with InstalaJanelasRelatorio; Executa runs the job on a worker
 * thread behind a modal busy indicator.
 */
#include "reports/ui/JanelasRelatorio.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include "framework/ui/ktFuncsUi.h"
#include "reports/ReportFiles.h"
#include "reports/TfxReports.h"
#include "reports/ui/ReportPreview.h"

namespace {

void Visualiza(Report& AReport, const QString& AFolder, const QString& AArquivo, bool ALiberaPDF) {
  // Stack-allocated with delete-on-close turned off, so the object is destroyed normally at the
  // end of the scope after exec returns.
  ReportPreview preview(AReport, QApplication::activeWindow());
  preview.setAttribute(Qt::WA_DeleteOnClose, false);
  preview.setExportFolder(AFolder);
  preview.setFileBaseName(AArquivo);
  preview.setQuickPdfEnabled(ALiberaPDF);
  preview.exec();
}

bool DialogoImpressao(QPrinter& APrinter) {
  QPrintDialog dialogo(&APrinter, QApplication::activeWindow());
  return dialogo.exec() == QDialog::Accepted;
}

QString DialogoExportacao(ReportExportFormat AFormat, const QString& APath) {
  const QString ext = ReportExtension(AFormat);
  QString c = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Exportar"), APath,
                                           QStringLiteral("*%1").arg(ext));
  // A name typed without the extension gets it appended; the check ignores case, so an upper-case
  // extension is kept as typed.
  if (!c.isEmpty() && !c.endsWith(ext, Qt::CaseInsensitive)) c += ext;
  return c;
}

void AbreArquivo(const QString& APath) { ExecutaArquivo(QApplication::activeWindow(), APath); }

// The work runs on a thread of its own; meanwhile a modal busy indicator
// keeps the windows painted and out of the user's reach. A short job
// finishes before the indicator would appear.
ReportResult Executa(const QString& ATexto, const std::function<ReportResult()>& ATrabalho) {
  ReportResult resultado;
  QThread* thread = QThread::create([&resultado, &ATrabalho] { resultado = ATrabalho(); });
  QProgressDialog espera(ATexto, QString(), 0, 0, QApplication::activeWindow());
  espera.setWindowTitle(QStringLiteral("Aguarde"));
  espera.setWindowModality(Qt::ApplicationModal);
  // The busy indicator appears only if the job is still running after 400 ms.
  espera.setMinimumDuration(400);
  espera.setCancelButton(nullptr);
  QEventLoop laco;
  QObject::connect(thread, &QThread::finished, &laco, &QEventLoop::quit);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  thread->start();
  // The loop is entered only if the thread has not already finished. ExcludeUserInputEvents keeps
  // paint and timer events flowing while input is held back, and wait() makes sure resultado is
  // fully written before it is read.
  if (!thread->isFinished()) laco.exec(QEventLoop::ExcludeUserInputEvents);
  thread->wait();
  QApplication::restoreOverrideCursor();
  delete thread;
  return resultado;
}

}  // namespace

void InstalaJanelasRelatorio() {
  // Starts from the installed set, so ConfiguraImpressora, which is not set here, keeps its
  // current value.
  TJanelasRelatorio j = JanelasRelatorio();
  j.Visualiza = Visualiza;
  j.DialogoImpressao = DialogoImpressao;
  j.DialogoExportacao = DialogoExportacao;
  j.AbreArquivo = AbreArquivo;
  j.Executa = Executa;
  DefineJanelasRelatorio(std::move(j));
}
