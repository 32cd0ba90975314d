/*
 * Shared window for list reports over a professional and a date range: an id field with a search
 * button, a read-only name and occupation, and two dates. Typing an id or picking one in the
 * search runs VerificaProfissional, which fills the name and occupation through prvDac. On either
 * button the fields are validated and the base handler records the format. The derived Executa
 * then runs with a file name built from Prefixo, the name and the dates.
 */
#include "reports/ui/TfRptPeriodo.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TfPesquisar.h"
#include "reports/TfReports.h"

TfRptPeriodo::TfRptPeriodo(TfReports& AReports, QWidget* AParent, TfDAC* ADac)
    : TfzRptForm(AReports, AParent), prvDac(ADac ? ADac : &AReports.DAC()) {
  auto* form = new QFormLayout;
  auto* linha = new QHBoxLayout;
  edIdProfissional = new QLineEdit(pnlCampos);
  edIdProfissional->setObjectName(QStringLiteral("edIdProfissional"));
  edIdProfissional->setToolTip(QStringLiteral("Profissional;Obrigatório"));
  edIdProfissional->setMaximumWidth(80);
  btnPesquisaProfissional = new QToolButton(pnlCampos);
  btnPesquisaProfissional->setObjectName(QStringLiteral("btnPesquisaProfissional"));
  btnPesquisaProfissional->setText(QStringLiteral("..."));
  btnPesquisaProfissional->setToolTip(QStringLiteral("Pesquisar Profissionais"));
  btnPesquisaProfissional->setFocusPolicy(Qt::NoFocus);
  edNoProfissional = new QLineEdit(pnlCampos);
  edNoProfissional->setObjectName(QStringLiteral("edNoProfissional"));
  edOcupacao = new QLineEdit(pnlCampos);
  edOcupacao->setObjectName(QStringLiteral("edOcupacao"));
  for (QLineEdit* e : {edNoProfissional, edOcupacao}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  linha->addWidget(edIdProfissional);
  linha->addWidget(btnPesquisaProfissional);
  linha->addWidget(edNoProfissional, 2);
  linha->addWidget(edOcupacao, 1);
  form->addRow(QStringLiteral("Profissional"), linha);

  auto* periodo = new QGroupBox(QStringLiteral("Período"), pnlCampos);
  auto* lyPeriodo = new QFormLayout(periodo);
  edDtInicial = new TCampoData(periodo);
  edDtInicial->setObjectName(QStringLiteral("edDtInicial"));
  edDtInicial->setToolTip(QStringLiteral("Data Inicial;Obrigatório"));
  edDtFinal = new TCampoData(periodo);
  edDtFinal->setObjectName(QStringLiteral("edDtFinal"));
  edDtFinal->setToolTip(QStringLiteral("Data Final;Obrigatório"));
  lyPeriodo->addRow(QStringLiteral("Data Inicial"), edDtInicial);
  lyPeriodo->addRow(QStringLiteral("Data Final"), edDtFinal);
  lyCampos->addLayout(form);
  lyCampos->addWidget(periodo);

  // A window that is closing looks nothing up; the base window cuts these
  // connections before the window's parts are gone.
  connect(edIdProfissional, &QLineEdit::editingFinished, this, [this] {
    if (isVisible() && !Fechando()) VerificaProfissional();
  });
  connect(btnPesquisaProfissional, &QToolButton::clicked, this, &TfRptPeriodo::btnPesquisaProfissionalClick);
}

void TfRptPeriodo::btnPesquisaProfissionalClick() {
  TfPesquisarProfissional dlg(nullptr, prvDac);
  // When EscolheNoDialogo returns false, the method returns with no lookup and no focus change.
  if (!EscolheNoDialogo(dlg, QStringLiteral("ID_PROFISSIONAL"), edIdProfissional)) return;
  VerificaProfissional();
  // Focusing the id field and then moving to the next child sends the focus past the id, as if the
  // user had tabbed out of it.
  edIdProfissional->setFocus(Qt::OtherFocusReason);
  focusNextChild();
}

void TfRptPeriodo::FormShow() {
  TfzRptForm::FormShow();
  // A stored filter id above zero prefills the field; zero or a negative value leaves it blank.
  const int guardado = Preferencias().ProfissionalFiltro();
  edIdProfissional->setText(guardado > 0 ? QString::number(guardado) : QString());
  const QDate hoje = QDate::currentDate();
  // The period defaults to the whole current month: in a 30-day month it runs from day 1 to day
  // 30.
  edDtInicial->DefineData(QDate(hoje.year(), hoje.month(), 1));
  edDtFinal->DefineData(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  VerificaProfissional();
}

bool TfRptPeriodo::VerificaProfissional() {
  // Re-entry guard: while the warning below is up, a second lookup returns true at once instead of
  // warning again. One example is the editingFinished that losing focus to the box can emit.
  if (prvVerificando) return true;
  const QString id = edIdProfissional->text().trimmed();
  // Occupation is cleared before any lookup, so an empty or unknown id never leaves a stale one.
  edOcupacao->clear();
  if (id.isEmpty()) {
    edNoProfissional->clear();
    return true;
  }
  // Non-numeric text converts to 0 and is looked up as that id. An empty name is taken to mean the
  // id is not registered.
  const QString nome = prvDac->RecuperaProfissional(id.toLongLong(), QStringLiteral("NOME"));
  edNoProfissional->setText(nome);
  if (!nome.isEmpty()) {
    edOcupacao->setText(prvDac->RecuperaProfissional(id.toLongLong(), QStringLiteral("OCUPACAO")));
    return true;
  }
  prvVerificando = true;
  QApplication::beep();
  MensagemAviso(QStringLiteral("Profissional \"%1\" não registrado!").arg(id));
  edIdProfissional->setFocus();
  prvVerificando = false;
  return false;
}

QString TfRptPeriodo::DtInicial() const { return edDtInicial->text(); }
QString TfRptPeriodo::DtFinal() const { return edDtFinal->text(); }
int TfRptPeriodo::IdProfissional() const { return edIdProfissional->text().trimmed().toInt(); }

bool TfRptPeriodo::ValidaCampos() {
  // Leaving the current field runs its lookup first.
  if (QWidget* atual = focusWidget(); atual == edIdProfissional) VerificaProfissional();
  // Checks stop at the first failure, in order: the id, then each date for presence and then for
  // its own validity.
  return ValidaCampo(edIdProfissional) && ValidaCampo(edDtInicial) && edDtInicial->Valida() &&
         ValidaCampo(edDtFinal) && edDtFinal->Valida();
}

QString TfRptPeriodo::NomeArquivo() const {
  // Example: prefix Lista_Transações_, name "Nome Do Profissional" and dates dd/mm/yyyy give
  // Lista_Transações_NomeDoProfissional_dd-mm-yyyy_a_dd-mm-yyyy. Spaces are dropped and slashes
  // become dashes.
  return Prefixo() + QString(edNoProfissional->text()).remove(u' ') + u'_' +
         QString(DtInicial()).replace(u'/', u'-') + QStringLiteral("_a_") + QString(DtFinal()).replace(u'/', u'-');
}

void TfRptPeriodo::btnVisualizarClick() {
  // Validation comes first, so a failing field stops the run before the base handler sets
  // prvFormato and prvDialogar. Those two must be set before the lambda reads them.
  if (!ValidaCampos()) return;
  TfzRptForm::btnVisualizarClick();
  ExecutaLista([this] { Executa(NomeArquivo(), prvFormato, prvDialogar, edCopias->value()); });
}

void TfRptPeriodo::btnImprimirClick() {
  if (!ValidaCampos()) return;
  TfzRptForm::btnImprimirClick();
  ExecutaLista([this] { Executa(NomeArquivo(), prvFormato, prvDialogar, edCopias->value()); });
}
