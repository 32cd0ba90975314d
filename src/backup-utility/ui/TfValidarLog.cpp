/*
 * Runs ValidaLog on the chosen file in a QThread created for each reading, then shows the result.
 * The worker and the window share three things: an atomic cancel flag, a progress callback that
 * queues bar updates back to the window's thread, and the result or failure text, which is read
 * only after the thread is joined. A reading ends in one of two ways. Normally a queued slot on
 * the thread's finished signal calls Conclui. Otherwise Interrompe, called from done and from the
 * destructor, raises the flag and joins and deletes the thread itself.
 */
#include "backup-utility/ui/TfValidarLog.h"

#include "framework/Erro.h"
#include "framework/Mensagens.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

TfValidarLog::TfValidarLog(const QString& AArquivo, QWidget* AParent) : QDialog(AParent), prvArquivo(AArquivo) {
  setObjectName(QStringLiteral("fValidarLog"));
  setWindowTitle(QStringLiteral("Validar Log"));
  pnlCurrentLog = new QLabel(QDir::toNativeSeparators(AArquivo), this);
  pnlCurrentLog->setObjectName(QStringLiteral("pnlCurrentLog"));
  pnlErrorsLog = new QLabel(this);
  pnlErrorsLog->setObjectName(QStringLiteral("pnlErrorsLog"));
  RzRichEdit = new QTextEdit(this);
  RzRichEdit->setObjectName(QStringLiteral("RzRichEdit"));
  RzRichEdit->setReadOnly(true);
  RzRichEdit->setLineWrapMode(QTextEdit::NoWrap);
  RzRichEdit->setUndoRedoEnabled(false);
  pbValidacao = new QProgressBar(this);
  pbValidacao->setObjectName(QStringLiteral("pbValidacao"));
  // The bar counts in thousandths, matching the scaling done in the Progresso callback.
  pbValidacao->setRange(0, 1000);
  pbValidacao->setVisible(false);
  btnValidar = new QPushButton(QStringLiteral("Validar"), this);
  btnValidar->setObjectName(QStringLiteral("btnValidar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setEnabled(false);
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(pnlErrorsLog, 1);
  botoes->addWidget(pbValidacao, 1);
  botoes->addWidget(btnValidar);
  botoes->addWidget(btnCancelar);
  botoes->addWidget(btnSair);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pnlCurrentLog);
  l->addWidget(RzRichEdit, 1);
  l->addLayout(botoes);
  connect(btnValidar, &QPushButton::clicked, this, &TfValidarLog::Validar);
  connect(btnCancelar, &QPushButton::clicked, this, &TfValidarLog::Cancelar);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 520);
}

// The worker lambda captures this, so a reading still under way is stopped and joined before the
// members go away.
TfValidarLog::~TfValidarLog() { Interrompe(); }

void TfValidarLog::showEvent(QShowEvent* AEvento) {
  // Text is kept while a reading runs; otherwise a reopened dialog starts blank instead of showing
  // the previous result.
  if (!prvTrabalho) RzRichEdit->clear();
  QDialog::showEvent(AEvento);
}

void TfValidarLog::done(int AResultado) {
  // Leaving stops the reading first: the worker never outlives the window.
  Interrompe();
  QDialog::done(AResultado);
}

void TfValidarLog::Interrompe() {
  if (!prvTrabalho) return;
  prvCancelar = true;
  // wait blocks until the worker's lambda returns, so the delete below never destroys a running
  // thread.
  prvTrabalho->wait();
  delete prvTrabalho;
  prvTrabalho = nullptr;
  // Drops any result the stopped worker stored; the queued finished slot will not show it because
  // prvTrabalho no longer matches.
  prvResultado.reset();
}

void TfValidarLog::Validar() {
  // One reading at a time: a click while a thread exists is ignored.
  if (prvTrabalho) return;
  pnlErrorsLog->setText(QStringLiteral("Processo iniciado. Aguarde..."));
  RzRichEdit->clear();
  pbValidacao->setValue(0);
  pbValidacao->setVisible(true);
  btnCancelar->setEnabled(true);
  btnCancelar->setFocus();
  btnValidar->setEnabled(false);
  // Reset before starting, since an earlier Cancelar or Interrompe left the flag true.
  prvCancelar = false;
  prvResultado.reset();
  prvFalha.clear();
  AcompanhamentoValidacao a;
  a.Cancelar = &prvCancelar;
  // Called on the worker thread, so it only computes the value and queues the bar update to the
  // window. Example: 3 of 8 units read gives 3*1000/8 = 375. min caps it at 1000, and a total of
  // zero or less is skipped to avoid dividing by zero.
  a.Progresso = [this](qint64 ALidos, qint64 ATotal) {
    if (ATotal <= 0) return;
    const int valor = static_cast<int>(std::min<qint64>(1000, ALidos * 1000 / ATotal));
    QMetaObject::invokeMethod(this, [this, valor] { pbValidacao->setValue(valor); }, Qt::QueuedConnection);
  };
  // a is captured by value, so the thread owns its copy of the callback and of the pointer to
  // prvCancelar.
  prvTrabalho = QThread::create([this, a] {
    try {
      prvResultado = ValidaLog(prvArquivo, a);
    } catch (const std::exception& e) {
      // A failure becomes text on the worker; the window reads prvFalha only in Conclui, after
      // joining the thread.
      prvFalha = MensagemDe(e);
    }
  });
  // The pointer is copied so the slot can tell whether this thread is still the current one.
  QThread* trabalho = prvTrabalho;
  // Queued, so Conclui runs on the window's thread, not on the worker that emits finished.
  connect(trabalho, &QThread::finished, this, [this, trabalho] {
    if (prvTrabalho == trabalho) Conclui();  // not when the window's closing stopped it
  }, Qt::QueuedConnection);
  trabalho->start();
}

void TfValidarLog::Cancelar() {
  // Only raises the flag; the end still goes through Conclui, which reports a cancellation when no
  // result was stored.
  if (prvTrabalho) prvCancelar = true;
}

void TfValidarLog::Conclui() {
  // finished is emitted from inside the thread; wait makes sure its run has fully returned before
  // the delete.
  prvTrabalho->wait();
  delete prvTrabalho;
  prvTrabalho = nullptr;
  pbValidacao->setVisible(false);
  btnCancelar->setEnabled(false);
  btnValidar->setEnabled(true);
  if (!prvFalha.isEmpty()) {
    // The user may fix the file and try again.
    pnlErrorsLog->setText(QStringLiteral("O arquivo de log não pôde ser lido."));
    btnValidar->setFocus();
    MensagemErro(prvFalha);
  } else if (!prvResultado) {
    pnlErrorsLog->setText(QStringLiteral("Validação cancelada."));
    btnValidar->setFocus();
  } else {
    Mostra(*prvResultado);
    // The result is released once shown, so its lines are not held a second time.
    prvResultado.reset();
    RzRichEdit->setFocus();
  }
  // Emitted for every end that reaches Conclui, but not when Interrompe stopped the thread.
  emit ValidacaoConcluida();
}

void TfValidarLog::Mostra(const TValidacaoLog& AValidacao) {
  // The whole text goes in at once and only the error lines are formatted,
  // so a long log of a clean run costs one layout.
  QTextCharFormat normal;
  normal.setForeground(QColor(0, 0, 0));
  normal.setFontWeight(QFont::Normal);
  RzRichEdit->setCurrentCharFormat(normal);
  RzRichEdit->setPlainText(AValidacao.Linhas.join(QLatin1Char('\n')));
  QTextCursor c(RzRichEdit->document());
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  // Every block starts with the normal format, so only the blocks listed below differ.
  c.setCharFormat(normal);
  QTextCharFormat erro = normal;
  erro.setForeground(QColor(255, 0, 0));
  erro.setFontWeight(QFont::Bold);
  // Linhas are joined with one newline each, so list index i is block i. For example, LinhasErro
  // {0, 4} paints the first and fifth lines.
  for (const int i : AValidacao.LinhasErro) {
    const QTextBlock b = RzRichEdit->document()->findBlockByNumber(i);
    c.setPosition(b.position());
    // A block's length counts its separator, hence the minus one: only the line's text is
    // selected.
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.setCharFormat(erro);
  }
  c.endEditBlock();
  RzRichEdit->moveCursor(QTextCursor::Start);
  // The count is the number of indices in LinhasErro.
  pnlErrorsLog->setText(QStringLiteral("Possíveis erros encontrados: %1").arg(AValidacao.LinhasErro.size()));
}
