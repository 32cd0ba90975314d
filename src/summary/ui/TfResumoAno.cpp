/*
 * Runs the "Resumo do Ano" window. It checks the professional typed in, computes the year's
 * summary through TApuraResumoAno with the current preferences, and then either shows it as the
 * dashboard or sends it to the report service with two of the dashboard's charts. The dashboard
 * window is created once and redrawn on each request. Its month clicks go to a program-wide
 * callback that opens the cash book.
 */
#include "summary/ui/TfResumoAno.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "data/TfDAC.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "reports/TfReports.h"
#include "summary/RelatorioResumoAno.h"
#include "summary/ui/TfPainelAno.h"

namespace {
// A function-local static holds the cash-book opener shared by every TfResumoAno; it stays empty
// until DefineAbreLivroCaixa installs one.
std::function<void(int, int, int)>& AbreLivroCaixa() {
  static std::function<void(int, int, int)> f;
  return f;
}
}  // namespace

void TfResumoAno::DefineAbreLivroCaixa(std::function<void(int, int, int)> AAbre) { AbreLivroCaixa() = std::move(AAbre); }

TfResumoAno::TfResumoAno(TfReports& AReports, QWidget* AParent) : TfzRptForm(AReports, AParent) {
  setObjectName(QStringLiteral("TfResumoAno"));
  setWindowTitle(QStringLiteral("Resumo do Ano"));
  // F1 opens the manual's chapter on the summary and the dashboard (the
  // dashboard is a window of this one and keeps its topic).
  HelpContextJanela = kAjudaResumoAno;
  auto* form = new QFormLayout;
  edIdProfissional = new QLineEdit(pnlCampos);
  edIdProfissional->setObjectName(QStringLiteral("edIdProfissional"));
  edIdProfissional->setToolTip(QStringLiteral("Profissional;Obrigatório"));
  edIdProfissional->setMaximumWidth(80);
  edNoProfissional = new QLineEdit(pnlCampos);
  edNoProfissional->setObjectName(QStringLiteral("edNoProfissional"));
  edNoProfissional->setReadOnly(true);
  edNoProfissional->setFocusPolicy(Qt::NoFocus);
  auto* linha = new QHBoxLayout;
  linha->addWidget(edIdProfissional);
  linha->addWidget(edNoProfissional, 1);
  // A layout as the field takes no buddy: the label names the id box itself,
  // so that Alt+P reaches it and the "&" is not shown.
  auto* rotulo = new QLabel(QStringLiteral("&Profissional"), pnlCampos);
  rotulo->setBuddy(edIdProfissional);
  form->addRow(rotulo, linha);
  edAno = new QSpinBox(pnlCampos);
  edAno->setObjectName(QStringLiteral("edAno"));
  edAno->setRange(1990, 2100);
  edAno->setValue(QDate::currentDate().year() - 1);
  form->addRow(QStringLiteral("&Ano"), edAno);
  btnPainel = new QPushButton(QStringLiteral("P&ainel do ano"), pnlCampos);
  btnPainel->setObjectName(QStringLiteral("btnPainel"));
  form->addRow(QString(), btnPainel);
  lyCampos->addLayout(form);
  // An id that is zero, negative or not a number (toInt gives 0) clears the name without querying
  // the database.
  connect(edIdProfissional, &QLineEdit::editingFinished, this, [this] {
    const int id = edIdProfissional->text().trimmed().toInt();
    edNoProfissional->setText(id > 0 ? Reports().DAC().RecuperaProfissional(id, QStringLiteral("NOME")) : QString());
  });
  connect(btnPainel, &QPushButton::clicked, this, [this] {
    // Errors thrown by the computation are shown as a message, and the focus returns to the button
    // either way.
    if (!Valida()) return;
    try {
      MostraPainel();
    } catch (const std::exception& e) {
      MensagemErro(MensagemDe(e));
    }
    btnPainel->setFocus();
  });
}

bool TfResumoAno::Valida() {
  if (!ValidaCampo(edIdProfissional)) return false;
  const int id = edIdProfissional->text().trimmed().toInt();
  // The name doubles as the existence check: an unknown id yields an empty name and a warning, and
  // the focus stays on the id.
  const QString nome = id > 0 ? Reports().DAC().RecuperaProfissional(id, QStringLiteral("NOME")) : QString();
  edNoProfissional->setText(nome);
  if (nome.isEmpty()) {
    MensagemAviso(QStringLiteral("Profissional \"%1\" não registrado!").arg(edIdProfissional->text().trimmed()));
    edIdProfissional->setFocus();
    return false;
  }
  return true;
}

TResumoAno TfResumoAno::Apura() {
  // A new computer is built on each call, so changes to the IR and GPS minimum preferences apply
  // to the next summary.
  return TApuraResumoAno(Reports().DAC(), Preferencias().ValorMinimoIR(), Preferencias().ValorMinimoGPS())
      .Apura(edIdProfissional->text().trimmed().toInt(), edAno->value());
}

TfPainelAno* TfResumoAno::MostraPainel() {
  // The summary is computed before the window is touched, so a throw leaves any dashboard already
  // shown unchanged.
  const TResumoAno r = Apura();
  if (!prvPainel) {
    prvPainel = new TfPainelAno(this);
    // Parented to this form but shown as its own top-level window, so it is deleted with the form
    // and reused between requests.
    prvPainel->setWindowFlag(Qt::Window);
    connect(prvPainel, &TfPainelAno::MesEscolhido, this, [this](int AAno, int AMes) {
      // Month clicks do nothing until an opener is installed; the id is read from the field when
      // the click comes.
      if (AbreLivroCaixa()) AbreLivroCaixa()(edIdProfissional->text().trimmed().toInt(), AAno, AMes);
    });
  }
  prvPainel->Mostra(r);
  prvPainel->resize(1000, 700);
  prvPainel->show();
  return prvPainel;
}

void TfResumoAno::Emite() {
  ExecutaLista([this] {
    const TResumoAno r = Apura();
    // The charts of income and expenses and of the taxes go into the document.
    TfPainelAno painel;
    // A local dashboard that is never shown is enough to render charts 0 and 2, income and
    // expenses and the taxes, at the default picture size.
    painel.Mostra(r);
    painel.resize(1000, 700);
    EmiteResumoAno(Reports(), r, {painel.Imagem(0), painel.Imagem(2)}, prvFormato, prvDialogar, edCopias->value());
  });
  btnVisualizar->setFocus();
}

void TfResumoAno::btnVisualizarClick() {
  if (!Valida()) return;
  // Validation runs first, so nothing is emitted for an unknown professional; the base handler
  // runs before Emite, which reads prvFormato and prvDialogar.
  TfzRptForm::btnVisualizarClick();
  Emite();
}

void TfResumoAno::btnImprimirClick() {
  if (!Valida()) return;
  TfzRptForm::btnImprimirClick();
  Emite();
}
