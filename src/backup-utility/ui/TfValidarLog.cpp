#include "backup-utility/ui/TfValidarLog.h"

#include "backup-utility/ValidacaoLog.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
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
  btnValidar = new QPushButton(QStringLiteral("Validar"), this);
  btnValidar->setObjectName(QStringLiteral("btnValidar"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(pnlErrorsLog, 1);
  botoes->addWidget(btnValidar);
  botoes->addWidget(btnSair);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pnlCurrentLog);
  l->addWidget(RzRichEdit, 1);
  l->addLayout(botoes);
  connect(btnValidar, &QPushButton::clicked, this, &TfValidarLog::Validar);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 520);
}

void TfValidarLog::showEvent(QShowEvent* AEvento) {
  RzRichEdit->clear();
  QDialog::showEvent(AEvento);
}

void TfValidarLog::Validar() {
  pnlErrorsLog->setText(QStringLiteral("Processo iniciado. Aguarde..."));
  pnlErrorsLog->repaint();
  btnValidar->setEnabled(false);
  RzRichEdit->clear();
  TValidacaoLog v;
  try {
    v = ValidaLog(prvArquivo);
  } catch (const std::exception& e) {
    // The user may fix the file and try again.
    pnlErrorsLog->setText(QStringLiteral("O arquivo de log não pôde ser lido."));
    btnValidar->setEnabled(true);
    MensagemErro(MensagemDe(e));
    return;
  }
  // The whole text goes in at once and only the error lines are formatted,
  // so a long log of a clean run costs one layout.
  QTextCharFormat normal;
  normal.setForeground(QColor(0, 0, 0));
  normal.setFontWeight(QFont::Normal);
  RzRichEdit->setCurrentCharFormat(normal);
  RzRichEdit->setPlainText(v.Linhas.join(QLatin1Char('\n')));
  QTextCursor c(RzRichEdit->document());
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.setCharFormat(normal);
  QTextCharFormat erro = normal;
  erro.setForeground(QColor(255, 0, 0));
  erro.setFontWeight(QFont::Bold);
  for (const int i : v.LinhasErro) {
    const QTextBlock b = RzRichEdit->document()->findBlockByNumber(i);
    c.setPosition(b.position());
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.setCharFormat(erro);
  }
  c.endEditBlock();
  RzRichEdit->moveCursor(QTextCursor::Start);
  pnlErrorsLog->setText(QStringLiteral("Possíveis erros encontrados: %1").arg(v.LinhasErro.size()));
  btnValidar->setEnabled(true);
}
