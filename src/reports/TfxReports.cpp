/*
 * Keeps one report document at a time with two in-memory tables (frxDBPadrao lines and frxDBLogo)
 * and a catalogue of named SQL queries, and sends every output (preview, printing, file export)
 * through a set of window callbacks held in one shared static instance. DefineJanelasRelatorio
 * replaces that set, and any empty member makes its step run directly or be skipped. A caller
 * loads a template with CarregaModelo first, which replaces the Report and reattaches both tables,
 * then opens datasets and the logo, then calls PrintPreview or PrintPreview2. Prepara and Exporta
 * set the no-data flag, and the output loops read it to stop early.
 */
#include "reports/TfxReports.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include "data/ContextoDados.h"
#include "data/TfDAC.h"
#include "reports/DataSourceConsulta.h"
#include "reports/ImpressaoRelatorio.h"
#include "reports/ReportFiles.h"

namespace {

// A function-local static exists on first use whatever the static initialization order, and every
// reader and DefineJanelasRelatorio share this single instance.
TJanelasRelatorio& Janelas() {
  static TJanelasRelatorio janelas;
  return janelas;
}

// Runs ATrabalho through the installed Executa callback when there is one, otherwise synchronously
// on the calling thread; either way the job's ReportResult is returned unchanged.
ReportResult Executa(const QString& ATexto, const std::function<ReportResult()>& ATrabalho) {
  if (Janelas().Executa) return Janelas().Executa(ATexto, ATrabalho);
  return ATrabalho();
}

// The queries of the module, as named in the templates' datasets.
const char* const kConsultas[][2] = {
    {"DSProfissional", "select * from PROFISSIONAL"},
    {"DSGPS", "select NOME, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, TELEFONE_FIXO, NIT from PROFISSIONAL"},
    {"DSContas", "select * from CONTA"},
    {"DSObrigacoes",
     "select A.ID_PROFISSIONAL as NUPROFISSIONAL, B.NOME as NOPROFISSIONAL, C.NOME as NOPESSOA, "
     "A.NU_OBRIGACAO as NUOBRIGACAO, A.RUBRICA, A.DT_VENCIMENTO, A.DT_PAGAMENTO, A.VALOR, A.HISTORICO, "
     "D.DESCRICAO from OBRIGACAO A join PROFISSIONAL B on B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
     "join PESSOA C on C.ID_PESSOA = A.ID_PESSOA join CONTA D on D.RUBRICA = A.RUBRICA"},
    {"DSTransacoes",
     "select A.ID_PROFISSIONAL as NUPROFISSIONAL, B.NOME as NOPROFISSIONAL, C.NOME as NOPESSOA, "
     "A.NU_TRANSACAO as NUTRANSACAO, A.RUBRICA, A.DATA, A.VALOR, A.HISTORICO, D.DESCRICAO "
     "from TRANSACAO A join PROFISSIONAL B on B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
     "join PESSOA C on C.ID_PESSOA = A.ID_PESSOA join CONTA D on D.RUBRICA = A.RUBRICA"},
    {"DSRPA",
     "select A.ID_PROFISSIONAL, A.NU_RPA, A.DATA, A.HISTORICO, A.VR_SERVICO, A.VR_INSS, A.VR_IRRF, A.VR_ISS, "
     "A.VR_SEST_SENAT, A.ALIQ_INSS, A.ALIQ_ISS, A.ALIQ_SS, A.VR_BASE_INSS, A.INSS_ACUMULADO, "
     "B.NOME as No_Profissional, B.LOGRADOURO, B.BAIRRO, B.CIDADE, B.UF, B.CPF, B.NIT, B.PIS_PASEP, "
     "B.INSCRICAO_MUNICIPAL, B.RG, C.NOME as No_Pessoa, C.CPF as CPF_Pessoa, C.CNPJ as CNPJ_Pessoa "
     "from RPA A join PROFISSIONAL B on B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
     "join PESSOA C on C.ID_PESSOA = A.ID_PESSOA"},
};

}  // namespace

// Moves the current set out before moving the new one in, so the caller gets back the previous
// callbacks and can restore them later.
TJanelasRelatorio DefineJanelasRelatorio(TJanelasRelatorio AJanelas) {
  TJanelasRelatorio anterior = std::move(Janelas());
  Janelas() = std::move(AJanelas);
  return anterior;
}

const TJanelasRelatorio& JanelasRelatorio() { return Janelas(); }

// Both constructors create the data access object as a child of this QObject and then run Inicia,
// so the report, tables and catalogue exist before any other member is used.
TfxReports::TfxReports(QObject* AParent) : QObject(AParent) {
  prvDac = new TfDAC(this);
  Inicia();
}

TfxReports::TfxReports(const FbParametrosConexao& AParams, QObject* AParent) : QObject(AParent) {
  prvDac = new TfDAC(AParams, this);
  Inicia();
}

TfxReports::~TfxReports() = default;

// Builds an empty Report and the two single-column tables, and flattens kConsultas into "name;SQL"
// strings, e.g. "DSContas;select * from CONTA".
void TfxReports::Inicia() {
  prvReport = std::make_unique<Report>();
  prvPadrao = std::make_shared<MemoryDataSource>(QStringList{QStringLiteral("Linha")});
  prvLogo = std::make_shared<MemoryDataSource>(QStringList{QStringLiteral("Logo")});
  for (const auto& c : kConsultas)
    prvSelectText << QString::fromLatin1(c[0]) + u';' + QString::fromLatin1(c[1]);
}

// Splits each entry at its first ';' and compares the name case-insensitively, so "dscontas"
// returns "select * from CONTA"; mid keeps everything after that separator. The first match wins,
// and an unknown name returns an empty string.
QString TfxReports::GetSelectText(const QString& ADataSetName) const {
  for (const QString& linha : prvSelectText) {
    const int p = linha.indexOf(u';');
    if (linha.left(p).compare(ADataSetName, Qt::CaseInsensitive) == 0) return linha.mid(p + 1);
  }
  return {};
}

bool TfxReports::CarregaModelo(const QString& ANome) {
  // A new document: nothing of the previous one is kept, not even its logo.
  prvReport = std::make_unique<Report>();
  prvLogo->clear();
  // The template path is built from the data context's reports folder; a failed load throws before
  // the tables are attached, leaving the fresh empty Report in place.
  const ReportResult r = prvReport->loadTemplate(ReportTemplatePath(ContextoDados().ReportsFolder, ANome));
  if (!r.ok()) throw Erro(r.message);
  // Both tables must be attached again on every load because the new Report starts without them;
  // the rows of prvPadrao survive, and only the logo was emptied.
  prvReport->setDataSource(QStringLiteral("frxDBPadrao"), prvPadrao);
  prvReport->setDataSource(QStringLiteral("frxDBLogo"), prvLogo);
  return true;
}

// Searches the reports folder first, then the application folder, skipping empty folder settings;
// the first path that is an existing regular file wins.
bool TfxReports::GetLogo(const QString& AArqLogo) {
  QString caminho;
  for (const QString& pasta : {ContextoDados().ReportsFolder, ContextoDados().AppFolder}) {
    if (pasta.isEmpty()) continue;
    const QString c = QDir(pasta).filePath(AArqLogo);
    if (QFileInfo(c).isFile()) {
      caminho = c;
      break;
    }
  }
  if (caminho.isEmpty()) return false;
  // The suffix is lower-cased so "LOGO.JPG" is accepted, and the explicit format name makes QImage
  // decode as JPEG or BMP instead of guessing from the content.
  const QString ext = QFileInfo(caminho).suffix().toLower();
  if (ext != QLatin1String("jpg") && ext != QLatin1String("bmp")) return false;
  QImage imagem(caminho, ext == QLatin1String("jpg") ? "JPG" : "BMP");
  // An undecodable file returns here before clear, so a logo loaded earlier stays in the table.
  if (imagem.isNull()) return false;
  prvLogo->clear();
  prvLogo->addRow({imagem});
  // The report reads its datasets once; hand it the table again.
  prvReport->setDataSource(QStringLiteral("frxDBLogo"), prvLogo);
  return true;
}

bool TfxReports::TemLogo() const { return prvLogo->rowCount() > 0; }

std::shared_ptr<DataSourceConsulta> TfxReports::AbreDataSet(const QString& ANome, const QString& ASQL,
                                                            const QVariantList& AParams) {
  // The source shares prvDac; Linhas is called on it before it is handed to the document under
  // ANome, and the shared pointer is returned so the caller keeps access to it.
  auto ds = std::make_shared<DataSourceConsulta>(*prvDac, ASQL, AParams);
  ds->Linhas();
  prvReport->setDataSource(ANome, ds);
  return ds;
}

QString TfxReports::CaminhoExportacao(const QString& AArquivo, ReportExportFormat AFormat) {
  const QString trabalho = ContextoDados().WorkFolder;
  // When the given name yields an empty path, retries with "Relatorio", so a name that reduces to
  // nothing still gets a file in the work folder.
  QString c = ReportExportPath(trabalho, AArquivo, AFormat);
  if (c.isEmpty()) c = ReportExportPath(trabalho, QStringLiteral("Relatorio"), AFormat);
  return c;
}

ReportResult TfxReports::Prepara() {
  Report& rel = *prvReport;
  // Lays the report out through Executa. A NoData status only sets the flag and is returned to the
  // caller, and any other failure throws Erro with the engine's message.
  ReportResult r = Executa(QStringLiteral("Preparando o relatório..."), [&rel] { return rel.prepare(); });
  if (r.status == ReportStatus::NoData)
    MarcaSemDados();
  else if (!r.ok())
    throw Erro(r.message);
  return r;
}

bool TfxReports::Imprime(int ACopias, bool ADialogar) {
  // Stops without printing when preparation reported no data.
  if (!Prepara().ok()) return false;
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setPageLayout(prvReport->pageLayout());
  // Copy counts below 1 become 1, e.g. a request for 0 copies prints one.
  impressora.setCopyCount(std::max(1, ACopias));
  // The printer hook runs before the dialog so the dialog opens on its settings; a cancelled
  // dialog returns false without printing.
  if (Janelas().ConfiguraImpressora) Janelas().ConfiguraImpressora(impressora);
  if (ADialogar && Janelas().DialogoImpressao && !Janelas().DialogoImpressao(impressora)) return false;
  // With the dialog, the copy count the user chose wins; without it, the requested count is used,
  // clamped to at least 1.
  const int copias = ADialogar ? impressora.copyCount() : std::max(1, ACopias);
  Report& rel = *prvReport;
  // The report and printer are captured by reference, which relies on Executa returning only after
  // the job has ended.
  const ReportResult r = Executa(QStringLiteral("Imprimindo..."),
                                 [&rel, &impressora, copias] { return ImprimeRelatorio(rel, impressora, copias); });
  if (!r.ok()) throw Erro(r.message.isEmpty() ? QStringLiteral("Erro durante a impressão") : r.message);
  return true;
}

QString TfxReports::Exporta(ReportExportFormat AFormat, const QString& AArquivo, bool ADialogar, bool AAbre) {
  // Starts from the work-folder path. With the dialog, the user's choice replaces it and
  // cancelling returns empty. A no-data export sets the flag and returns empty, and other failures
  // throw. The file is opened only after a successful write and only when AAbre is set.
  QString caminho = CaminhoExportacao(AArquivo, AFormat);
  if (ADialogar && Janelas().DialogoExportacao) {
    caminho = Janelas().DialogoExportacao(AFormat, caminho);
    if (caminho.isEmpty()) return {};
  }
  // mkpath creates any missing parent folders of the target and succeeds when they already exist.
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  Report& rel = *prvReport;
  const ReportResult r = Executa(QStringLiteral("Exportando o relatório..."),
                                 [&rel, AFormat, caminho] { return rel.exportTo(AFormat, caminho); });
  if (r.status == ReportStatus::NoData) {
    MarcaSemDados();
    return {};
  }
  if (!r.ok()) throw Erro(r.message);
  if (AAbre && Janelas().AbreArquivo) Janelas().AbreArquivo(caminho);
  return caminho;
}

void TfxReports::Visualiza(const QString& AArquivo, bool ALiberaPDF) {
  // Shows nothing when preparation found no data or when no preview window is installed; the
  // preview's folder for quick exports is the work folder.
  if (!Prepara().ok()) return;
  if (Janelas().Visualiza) Janelas().Visualiza(*prvReport, ContextoDados().WorkFolder, AArquivo, ALiberaPDF);
}

QString TfxReports::PrintPreview(bool PDF, bool HTML, bool XLS, bool RTF, bool Visualizar, bool Imprimir,
                                 bool Dialogar, const QString& Arquivo, int Copias, bool LiberaPDF) {
  // Printing excludes every other output and returns empty. A preview runs before any export, and
  // if it set the no-data flag no file is written. Each selected format is exported in the order
  // PDF, HTML, spreadsheet, RTF without opening it, and the loop stops at the first one that finds
  // no data. Cancelled dialogs give empty paths, which are skipped, so PDF plus XLS without a
  // dialog returns two paths joined by ';'.
  QStringList arquivos;
  if (Imprimir) {
    Imprime(Copias, Dialogar);
    return {};
  }
  if (Visualizar) {
    Visualiza(Arquivo, LiberaPDF);
    if (prvSemDados) return {};
  }
  const std::pair<bool, ReportExportFormat> saidas[] = {{PDF, ReportExportFormat::Pdf},
                                                        {HTML, ReportExportFormat::Html},
                                                        {XLS, ReportExportFormat::Xlsx},
                                                        {RTF, ReportExportFormat::Rtf}};
  for (const auto& [ligado, formato] : saidas) {
    if (!ligado) continue;
    const QString c = Exporta(formato, Arquivo, Dialogar, false);
    if (prvSemDados) return {};
    if (!c.isEmpty()) arquivos << c;
  }
  return arquivos.join(u';');
}

QString TfxReports::PrintPreview2(const QString& Formato, bool Dialogar, const QString& Arquivo, int Copias) {
  // Formato is lower-cased, so "PDF" matches "pdf". "frx" previews with quick PDF on and returns
  // "frx" unless no data was found, and an unknown format returns empty without doing anything.
  const QString f = Formato.toLower();
  if (f == QLatin1String("prn")) {
    Imprime(Copias, Dialogar);
    return {};
  }
  if (f == QLatin1String("frx")) {
    Visualiza(Arquivo, true);
    return prvSemDados ? QString() : QStringLiteral("frx");
  }
  // The static table is built once, on the first call; "xls" maps to the Xlsx export.
  static const QHash<QString, ReportExportFormat> formatos = {{QStringLiteral("pdf"), ReportExportFormat::Pdf},
                                                              {QStringLiteral("html"), ReportExportFormat::Html},
                                                              {QStringLiteral("xls"), ReportExportFormat::Xlsx},
                                                              {QStringLiteral("rtf"), ReportExportFormat::Rtf}};
  const auto it = formatos.find(f);
  if (it == formatos.end()) return {};
  // AAbre is the opposite of Dialogar, so a file written without a dialog is opened afterwards.
  return Exporta(*it, Arquivo, Dialogar, !Dialogar);
}
