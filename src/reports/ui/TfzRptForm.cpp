/*
 * Builds the common report dialog: the derived fields panel, the format choice, the copy count,
 * the dialog checkbox and three buttons. The button handlers store the format and the dialog flag
 * in prvFormato and prvDialogar, which derived handlers pass to the report call run through
 * ExecutaLista. That wrapper turns a thrown exception into an error box; otherwise it asks the
 * report module whether the run found data.
 */
#include "reports/ui/TfzRptForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "reports/TfReports.h"

TfzRptForm::TfzRptForm(TfReports& AReports, QWidget* AParent) : TfzForm(AParent), prvReports(AReports) {
  setWindowTitle(QStringLiteral("Impressão / Visualização"));
  auto* principal = new QVBoxLayout(this);

  pnlCampos = new QGroupBox(this);
  lyCampos = new QVBoxLayout(pnlCampos);
  principal->addWidget(pnlCampos);

  auto* opcoes = new QHBoxLayout;
  grpFormato = new QGroupBox(QStringLiteral("Formato ao visualizar"), this);
  auto* lyFormato = new QHBoxLayout(grpFormato);
  // Each choice names the format the report service takes ("frx" is the
  // on-screen preview).
  const struct {
    QRadioButton** Botao;
    const char* Texto;
    const char* Formato;
    bool Visivel;
  } formatos[] = {{&rbTela, "Tela", "frx", true}, {&rbPdf, "PDF", "pdf", true}, {&rbHtml, "HTML", "html", true},
                  {&rbXls, "XLSX", "xls", false}, {&rbRtf, "RTF", "rtf", false}};
  for (const auto& f : formatos) {
    auto* rb = new QRadioButton(QString::fromLatin1(f.Texto), grpFormato);
    // Both the object name and the formato property come from the format code; for example, rbpdf
    // carries "pdf". btnVisualizarClick reads the property back.
    rb->setObjectName(QStringLiteral("rb") + QString::fromLatin1(f.Formato));
    rb->setProperty("formato", QString::fromLatin1(f.Formato));
    rb->setVisible(f.Visivel);
    lyFormato->addWidget(rb);
    connect(rb, &QRadioButton::clicked, this, [this, rb] { FormatoClick(rb); });
    *f.Botao = rb;
  }
  rbTela->setChecked(true);
  opcoes->addWidget(grpFormato);

  auto* grpCopias = new QGroupBox(QStringLiteral("Cópias ao imprimir"), this);
  auto* lyCopias = new QHBoxLayout(grpCopias);
  edCopias = new QSpinBox(grpCopias);
  edCopias->setObjectName(QStringLiteral("edCopias"));
  edCopias->setRange(0, 100000);
  edCopias->setValue(1);
  lyCopias->addWidget(edCopias);
  opcoes->addWidget(grpCopias);
  principal->addLayout(opcoes);

  ckDialogo = new QCheckBox(QStringLiteral("Exibir tela de diálogo"), this);
  ckDialogo->setObjectName(QStringLiteral("ckDialogo"));
  ckDialogo->setChecked(false);
  // Starts unchecked and disabled because the screen preview is the default format; FormatoClick
  // enables it for the other formats.
  ckDialogo->setEnabled(false);
  principal->addWidget(ckDialogo);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnSair->setObjectName(QStringLiteral("btnSair"));
  for (QPushButton* b : {btnVisualizar, btnImprimir, btnSair}) botoes->addWidget(b);
  principal->addLayout(botoes);

  connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
  connect(btnSair, &QPushButton::clicked, this, [this] { Janela()->close(); });
}

void TfzRptForm::keyPressEvent(QKeyEvent* AEvento) {
  if (AEvento->key() != Qt::Key_Return && AEvento->key() != Qt::Key_Enter) {
    TfzForm::keyPressEvent(AEvento);
    return;
  }
  auto* botao = qobject_cast<QPushButton*>(QApplication::focusWidget());
  // A focused push button outside this window, or no push button at all, falls back to Visualizar.
  // A disabled target is not clicked, but the key is still consumed.
  if (!botao || !isAncestorOf(botao)) botao = btnVisualizar;
  if (botao->isEnabled()) botao->click();
  AEvento->accept();
}

void TfzRptForm::FormatoClick(QRadioButton* AFormato) {
  // Each format change unchecks the option, so a choice made for one format does not carry over.
  // The screen preview never offers it.
  ckDialogo->setChecked(false);
  ckDialogo->setEnabled(AFormato != rbTela);
}

void TfzRptForm::btnVisualizarClick() {
  for (QRadioButton* rb : {rbTela, rbPdf, rbHtml, rbXls, rbRtf})
    if (rb->isChecked()) prvFormato = rb->property("formato").toString();
  prvDialogar = ckDialogo->isChecked();
}

void TfzRptForm::btnImprimirClick() {
  // Printing ignores the format buttons: the report call gets "prn" whatever is checked.
  prvFormato = QStringLiteral("prn");
  prvDialogar = ckDialogo->isChecked();
}

void TfzRptForm::ExecutaLista(const std::function<void()>& AOperacao) {
  try {
    AOperacao();
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    // An error skips the no-data check, so one run never shows both boxes.
    return;
  }
  if (prvReports.SemDados()) MensagemAviso(QStringLiteral("Não existem dados no período!"));
}

void TfzRptForm::FormShow() {
  TfzForm::FormShow();
  // A dialog: its whole content, centred on the main window.
  if (!EhFilhoMDI()) AjustaDialogo();
}
