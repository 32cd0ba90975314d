#pragma once
// The generic report module: one report document at a time, the datasets it
// owns, the logo table and the output primitives (preview, printer, PDF,
// HTML, spreadsheet and RTF files in the work folder). The windows it needs
// (preview, print and file dialogs, the wait while a report is laid out) are
// installed by the report windows' library; without them outputs go straight
// to files and printing uses the default printer without asking.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "reports/Report.h"

class QPrinter;
class TfDAC;
class DataSourceConsulta;
struct FbParametrosConexao;

struct TJanelasRelatorio {
  // Shows the prepared report until the user closes it; with ALiberaPDF the
  // preview offers the quick PDF export proposing AArquivo + ".pdf" in
  // AFolder.
  std::function<void(Report& AReport, const QString& AFolder, const QString& AArquivo, bool ALiberaPDF)> Visualiza;
  // Lets the user set up APrinter (print dialog); false when cancelled.
  std::function<bool(QPrinter& APrinter)> DialogoImpressao;
  // Export dialog proposing APath; the chosen path, or empty when cancelled.
  std::function<QString(ReportExportFormat AFormat, const QString& APath)> DialogoExportacao;
  // Opens a written file with the desktop's program.
  std::function<void(const QString& APath)> AbreArquivo;
  // Runs ATrabalho (layout, export, printing) while the windows stay
  // responsive; ATexto says what is going on.
  std::function<ReportResult(const QString& ATexto, const std::function<ReportResult()>& ATrabalho)> Executa;
  // Prepares the printer before printing (the default printer otherwise).
  std::function<void(QPrinter& APrinter)> ConfiguraImpressora;
};

// Installs the windows of the report service and returns the previous ones.
// Empty members fall back to the behaviour without windows.
TJanelasRelatorio DefineJanelasRelatorio(TJanelasRelatorio AJanelas);
const TJanelasRelatorio& JanelasRelatorio();

class TfxReports : public QObject {
  Q_OBJECT
 public:
  // The module opens its own data module on the configured connection.
  explicit TfxReports(QObject* AParent = nullptr);
  // For tests and tools: a data module on explicit connection parameters.
  TfxReports(const FbParametrosConexao& AParams, QObject* AParent = nullptr);
  ~TfxReports() override;

  // ---- catalogue of the module's queries ------------------------------------
  // One text per query: its name, ";" and its SQL.
  const QStringList& SelectText() const { return prvSelectText; }
  // The SQL of the query named ADataSetName (any case); empty when unknown.
  QString GetSelectText(const QString& ADataSetName) const;

  // ---- the document ------------------------------------------------------------
  Report& frxReport() { return *prvReport; }
  TfDAC& DAC() { return *prvDac; }
  // Loads the template ANome (base name, e.g. "ListaContas") from the reports
  // folder, starting a new document with an empty logo table; true. A
  // missing or invalid template throws Erro with the engine's message.
  bool CarregaModelo(const QString& ANome);

  // Lines of the "Padrao" documents (frxDBPadrao, column Linha): filled by
  // the caller before the call and emptied afterwards.
  MemoryDataSource& cdsPadrao() { return *prvPadrao; }

  // Loads AArqLogo from the reports folder, else the application folder, into
  // the logo table (frxDBLogo, column Logo). Only ".jpg" and ".bmp" files;
  // anything else, or a missing file, leaves the table as it is and gives false.
  bool GetLogo(const QString& AArqLogo);
  bool TemLogo() const;

  // Opens the query ASQL with its bound values as dataset ANome of the
  // document; throws FbError when the select fails.
  std::shared_ptr<DataSourceConsulta> AbreDataSet(const QString& ANome, const QString& ASQL,
                                                  const QVariantList& AParams = {});

  // True when the last document operation found no row in its main query
  // and so produced nothing.
  bool SemDados() const { return prvSemDados; }

  // ---- output primitives ----------------------------------------------------
  // Print only (with Imprimir), or preview (with Visualizar) followed by the
  // files of the formats set, in the order PDF, HTML, spreadsheet, RTF, each
  // named Arquivo + extension in the work folder (export dialog only with
  // Dialogar). The files written, joined with ";". A report that cannot be
  // laid out, exported or printed throws Erro; the window that asked shows it.
  QString PrintPreview(bool PDF, bool HTML, bool XLS, bool RTF, bool Visualizar, bool Imprimir, bool Dialogar,
                       const QString& Arquivo, int Copias, bool LiberaPDF);
  // One output chosen by Formato (any case): "prn" prints (empty result),
  // "frx" previews (result "frx"), "pdf", "html", "xls" and "rtf" write the
  // file in the work folder and give its path; without the dialog the file
  // is opened afterwards.
  QString PrintPreview2(const QString& Formato, bool Dialogar, const QString& Arquivo, int Copias);

  // The path of an export in the work folder (a safe name; ".xlsx" for the
  // spreadsheet); "Relatorio" when the name reduces to nothing.
  static QString CaminhoExportacao(const QString& AArquivo, ReportExportFormat AFormat);

 protected:
  // Marks the start of a document operation.
  void IniciaOperacao() { prvSemDados = false; }
  void MarcaSemDados() { prvSemDados = true; }

 private:
  void Inicia();
  ReportResult Prepara();
  bool Imprime(int ACopias, bool ADialogar);
  QString Exporta(ReportExportFormat AFormat, const QString& AArquivo, bool ADialogar, bool AAbre);
  void Visualiza(const QString& AArquivo, bool ALiberaPDF);

  TfDAC* prvDac = nullptr;
  std::unique_ptr<Report> prvReport;
  std::shared_ptr<MemoryDataSource> prvPadrao, prvLogo;
  QStringList prvSelectText;
  bool prvSemDados = false;
};
