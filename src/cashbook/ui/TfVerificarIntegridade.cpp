/*
 * Runs the cash-book integrity check on a worker thread and shows its findings in a grid.
 * Verificar starts a QThread that opens a read transaction on the window's attachment and stores
 * either the findings in prvResultado or an error text in prvErro. When the thread's finished
 * signal arrives, Conclui moves the findings into TModeloAchados, updates the status text and
 * emits VerificacaoConcluida. Exportar asks for a file name, and ExportaCsv writes the same cell
 * texts the grid shows. Closing and destruction both wait for a running worker.
 */
#include "cashbook/ui/TfVerificarIntegridade.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QTableView>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/FbClient.h"
#include "data/TfxDAC.h"
#include "framework/Erro.h"
#include "framework/ui/TextoErro.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"

namespace {
// This is the column order of both the grid and the CSV; cColunas is the column count.
enum Coluna { cProfissional, cAno, cMes, cNumero, cTipo, cDescricao, cEsperado, cEncontrado, cColunas };

// One header per column, in the enum's order.
const char16_t* const kCabecalhos[cColunas] = {u"Profissional", u"Ano",         u"Mês",      u"Número",
                                               u"Tipo",         u"Descrição",   u"Esperado", u"Encontrado"};

// A CSV field: quoted when it holds the separator, a quote or a line break.
QString Campo(const QString& ATexto) {
  // A text without a separator, quote or line break is written as it is.
  if (!ATexto.contains(u';') && !ATexto.contains(u'"') && !ATexto.contains(u'\n') && !ATexto.contains(u'\r'))
    return ATexto;
  QString t = ATexto;
  // Quotes are doubled inside a quoted field. For example, a"b becomes "a""b", and a;b becomes
  // "a;b".
  t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + t + u'"';
}
}  // namespace

// ---- model ----------------------------------------------------------------------------

void TModeloAchados::Define(std::vector<TAchadoIntegridade> AAchados) {
  // The reset makes the attached views drop every row and read the rows again.
  beginResetModel();
  prvAchados = std::move(AAchados);
  endResetModel();
}

int TModeloAchados::rowCount(const QModelIndex& AParent) const {
  // The model is a flat table, so only the invisible root has rows.
  return AParent.isValid() ? 0 : static_cast<int>(prvAchados.size());
}

int TModeloAchados::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : cColunas; }

QString TModeloAchados::Texto(int ALinha, int AColuna) const {
  // at() throws on a row out of range instead of reading past the end.
  const TAchadoIntegridade& a = prvAchados.at(static_cast<size_t>(ALinha));
  switch (AColuna) {
    case cProfissional: return QString::number(a.IdProfissional);
    // A zero year, month or number shows as an empty cell rather than "0".
    case cAno: return a.Ano ? QString::number(a.Ano) : QString();
    case cMes: return a.Mes ? QString::number(a.Mes) : QString();
    case cNumero: return a.Numero ? QString::number(a.Numero) : QString();
    case cTipo: return NomeTipoAchado(a.Tipo);
    case cDescricao: return a.Descricao;
    case cEsperado: return a.Esperado.Formata();
    case cEncontrado: return a.Encontrado.Formata();
    default: return {};
  }
}

QVariant TModeloAchados::data(const QModelIndex& AIndice, int ARole) const {
  // Invalid indexes and rows past the end give no data.
  if (!AIndice.isValid() || AIndice.row() >= rowCount()) return {};
  if (ARole == Qt::DisplayRole) return Texto(AIndice.row(), AIndice.column());
  // Every column except the type and the description is right-aligned.
  if (ARole == Qt::TextAlignmentRole && AIndice.column() != cTipo && AIndice.column() != cDescricao)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  return {};
}

QVariant TModeloAchados::headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const {
  // Only horizontal display headers within the column range have text.
  if (AOrientacao != Qt::Horizontal || ARole != Qt::DisplayRole || ASecao < 0 || ASecao >= cColunas) return {};
  return QString::fromUtf16(kCabecalhos[ASecao]);
}

// ---- window ---------------------------------------------------------------------------

TfVerificarIntegridade::TfVerificarIntegridade(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfzFormBar(AParent), prvDac(ADac ? std::move(ADac) : std::make_unique<TfxDAC>()) {
  setObjectName(QStringLiteral("fVerificarIntegridade"));
  setWindowTitle(QStringLiteral("Verificar Integridade"));
  HelpContextJanela = 390;

  btnVerificar = new QToolButton(RzToolBar);
  btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
  btnVerificar->setText(QStringLiteral("Verificar"));
  btnVerificar->setToolTip(QStringLiteral("Verificar a integridade do livro caixa"));
  btnVerificar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btnVerificar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnExportar = new QToolButton(RzToolBar);
  btnExportar->setObjectName(QStringLiteral("btnExportar"));
  btnExportar->setText(QStringLiteral("Exportar"));
  btnExportar->setToolTip(QStringLiteral("Exportar as inconsistências para planilha (CSV)"));
  btnExportar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  btnExportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnExportar->setEnabled(false);
  // The two buttons and a separator go before the toolbar's first action. With no actions,
  // value(0) is null and the widgets are appended instead.
  QAction* primeiro = RzToolBar->actions().value(0);
  RzToolBar->insertWidget(primeiro, btnVerificar);
  RzToolBar->insertWidget(primeiro, btnExportar);
  RzToolBar->insertSeparator(primeiro);
  connect(btnVerificar, &QToolButton::clicked, this, &TfVerificarIntegridade::Verificar);
  connect(btnExportar, &QToolButton::clicked, this, &TfVerificarIntegridade::Exportar);

  lblSituacao = new QLabel(QStringLiteral("Clique em \"Verificar\" para conferir o livro caixa."), this);
  lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
  pbOcupado = new QProgressBar(this);
  pbOcupado->setObjectName(QStringLiteral("pbOcupado"));
  pbOcupado->setRange(0, 0);  // busy, without a measure of progress
  pbOcupado->setMaximumWidth(200);
  pbOcupado->setTextVisible(false);
  pbOcupado->hide();

  prvModelo = new TModeloAchados(this);
  grdAchados = new QTableView(this);
  grdAchados->setObjectName(QStringLiteral("grdAchados"));
  grdAchados->setModel(prvModelo);
  grdAchados->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdAchados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdAchados->setAlternatingRowColors(true);
  grdAchados->verticalHeader()->hide();
  // The description column takes any spare width.
  grdAchados->horizontalHeader()->setSectionResizeMode(cDescricao, QHeaderView::Stretch);
  grdAchados->setColumnWidth(cTipo, 180);

  auto* situacao = new QHBoxLayout;
  situacao->addWidget(lblSituacao, 1);
  situacao->addWidget(pbOcupado);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  l->addWidget(RzToolBar);
  l->addLayout(situacao);
  l->addWidget(grdAchados, 1);

  // An empty result means the user cancelled, and Exportar then does nothing.
  DialogoArquivo = [this](const QString& ASugestao) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar Inconsistências"), ASugestao,
                                        QStringLiteral("Arquivos CSV (*.csv)"));
  };
}

TfVerificarIntegridade::~TfVerificarIntegridade() {
  // A running worker must end before its thread object is deleted.
  AguardaTrabalho();
  delete prvTrabalho;
}

void TfVerificarIntegridade::AguardaTrabalho() {
  // The worker reads through this window's connection: it must end before
  // the connection goes.
  if (prvTrabalho) prvTrabalho->wait();
}

void TfVerificarIntegridade::closeEvent(QCloseEvent* AEvento) {
  // Closing blocks the interface until a running check ends.
  AguardaTrabalho();
  TfzFormBar::closeEvent(AEvento);
}

void TfVerificarIntegridade::Verificar() {
  // A second request while a worker exists does nothing.
  if (prvTrabalho) return;
  btnVerificar->setEnabled(false);
  btnExportar->setEnabled(false);
  lblSituacao->setText(QStringLiteral("Verificando o livro caixa..."));
  pbOcupado->show();
  // Results of a previous run are cleared before the worker writes the new ones.
  prvResultado.clear();
  prvErro.clear();
  // The worker gets only a pointer to the attachment; prvDac keeps owning it.
  FbAttachment* att = &prvDac->Attachment();
  // While the worker runs the window does not touch the connection: its
  // commands are disabled and closing waits for the worker.
  prvTrabalho = QThread::create([this, att] {
    try {
      // Every read of the check shares one read transaction, which is committed when the check
      // ends.
      FbTransaction leitura(*att, FbTipoTransacao::Leitura);
      prvResultado = VerificaIntegridade(*att, leitura);
      leitura.Commit();
    } catch (const std::exception& e) {
      // Errors become text here. The message box is shown later in Conclui, on the window's
      // thread.
      prvErro = MensagemDe(e);
    }
  });
  // The receiver lives on the window's thread, so finished is queued there and Conclui runs on the
  // interface thread.
  connect(prvTrabalho, &QThread::finished, this, &TfVerificarIntegridade::Conclui);
  prvTrabalho->start();
}

void TfVerificarIntegridade::Conclui() {
  if (!prvTrabalho) return;
  // Waiting on a finished thread returns at once and ensures the worker's writes to prvResultado
  // and prvErro are seen here.
  prvTrabalho->wait();
  // The thread object is still emitting finished, so it is deleted later rather than at once.
  prvTrabalho->deleteLater();
  prvTrabalho = nullptr;
  pbOcupado->hide();
  btnVerificar->setEnabled(true);
  if (!prvErro.isEmpty()) {
    // An error empties the grid rather than keeping the findings of an earlier run.
    prvModelo->Define({});
    lblSituacao->setText(QStringLiteral("A verificação não pôde ser concluída."));
    MensagemErro(prvErro);
  } else {
    const size_t n = prvResultado.size();
    prvModelo->Define(std::move(prvResultado));
    // A moved-from vector is valid but unspecified, so clear leaves it certainly empty.
    prvResultado.clear();
    // For example, n = 3 gives "3 inconsistências encontradas no livro caixa."
    lblSituacao->setText(n == 0 ? QStringLiteral("Nenhuma inconsistência encontrada no livro caixa.")
                         : n == 1 ? QStringLiteral("1 inconsistência encontrada no livro caixa.")
                                  : QStringLiteral("%1 inconsistências encontradas no livro caixa.").arg(n));
    // Export is offered only when there is at least one finding.
    btnExportar->setEnabled(n > 0);
    grdAchados->resizeColumnToContents(cTipo);
  }
  emit VerificacaoConcluida();
}

void TfVerificarIntegridade::Exportar() {
  // With no findings, there is nothing to export.
  if (prvModelo->rowCount() == 0) return;
  // The suggested name is Integridade.csv in the home folder. With no dialog set, the name stays
  // empty and nothing is written.
  const QString arquivo = DialogoArquivo ? DialogoArquivo(QDir::home().filePath(QStringLiteral("Integridade.csv")))
                                         : QString();
  if (arquivo.isEmpty()) return;
  try {
    ExportaCsv(arquivo);
    MensagemInformacao(QStringLiteral("Inconsistências exportadas para \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

void TfVerificarIntegridade::ExportaCsv(const QString& AArquivo) const {
  QString texto;
  QStringList linha;
  // The header row comes first, then one line per finding. Fields are joined by ";" and each line
  // ends with CRLF.
  for (int c = 0; c < cColunas; ++c) linha << Campo(QString::fromUtf16(kCabecalhos[c]));
  texto += linha.join(u';') + QStringLiteral("\r\n");
  for (int r = 0; r < prvModelo->rowCount(); ++r) {
    linha.clear();
    for (int c = 0; c < cColunas; ++c) linha << Campo(prvModelo->Texto(r, c));
    texto += linha.join(u';') + QStringLiteral("\r\n");
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile f(AArquivo);
  // The byte-order mark makes spreadsheets read the accents as UTF-8.
  if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(texto.toUtf8()) < 0 || !f.commit())
    throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QDir::toNativeSeparators(AArquivo)));
}
