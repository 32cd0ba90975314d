/*
 * Builds the standard receipt form. A professional id fills the read-only issuer fields from the
 * database, and the user adds payer, text, amount, date and place, then previews or prints. Emite
 * checks the fields in screen order, stops at the first gap with a warning and focus on that
 * field, and otherwise hands a TDadosRecibo to ImprimeRecibo. A single shared window is used:
 * JanelaReciboPadrao creates it on demand, on the registered report service if one is set or else
 * on a service it owns, and AbreReciboTransacao fills and shows it from elsewhere.
 */
#include "cashbook/ui/TfEmitirReciboPadrao.h"

#include "cashbook/DadosDocumentos.h"

#include <limits>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/TfDAC.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TfPesquisar.h"
#include "reports/TfReports.h"

// Tracks the shared window and becomes null once that window is deleted.
QPointer<TfEmitirReciboPadrao> fEmitirReciboPadrao;

namespace {

// Holds the service set by DefineServicoRecibo. Because it is a QPointer, it reads null after that
// service is destroyed, and windows created after that own their own service.
QPointer<TfReports> gServico;

// Read-only fields also refuse focus, so tabbing skips them.
QLineEdit* Campo(QWidget* APai, const QString& ANome, bool ASomenteLeitura = false) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(ANome);
  if (ASomenteLeitura) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  return e;
}

QToolButton* BotaoPesquisa(QWidget* APai, const QString& ANome) {
  auto* b = new QToolButton(APai);
  b->setObjectName(ANome);
  b->setText(QStringLiteral("..."));
  // The search buttons stay out of the tab order.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QHBoxLayout* Linha(QWidget* ACampo, QWidget* ABotao) {
  auto* l = new QHBoxLayout;
  l->addWidget(ACampo, 1);
  l->addWidget(ABotao);
  return l;
}

}  // namespace

TfEmitirReciboPadrao::TfEmitirReciboPadrao(QWidget* AParent)
    : TfzFormBar(AParent), prvProprio(std::make_unique<TfReports>()), prvReports(*prvProprio) {
  Monta();
}

TfEmitirReciboPadrao::TfEmitirReciboPadrao(TfReports& AReports, QWidget* AParent)
    : TfzFormBar(AParent), prvReports(AReports) {
  Monta();
}

TfEmitirReciboPadrao::~TfEmitirReciboPadrao() = default;

void TfEmitirReciboPadrao::Monta() {
  setObjectName(QStringLiteral("fEmitirReciboPadrao"));
  setWindowTitle(QStringLiteral("Emitir Recibo Padrão"));
  HelpContextJanela = 280;

  auto* corpo = new QWidget(this);
  auto* form = new QFormLayout(corpo);
  edIdProfissional = Campo(corpo, QStringLiteral("edIdProfissional"));
  btnPesquisaProfissional = BotaoPesquisa(corpo, QStringLiteral("btnPesquisaProfissional"));
  form->addRow(QStringLiteral("ID Profissional"), Linha(edIdProfissional, btnPesquisaProfissional));
  edNome = Campo(corpo, QStringLiteral("edNome"), true);
  form->addRow(QStringLiteral("Nome"), edNome);
  edOrgaoClasse = Campo(corpo, QStringLiteral("edOrgaoClasse"), true);
  form->addRow(QStringLiteral("Orgão de Classe"), edOrgaoClasse);
  edInscricao = Campo(corpo, QStringLiteral("edInscricao"), true);
  form->addRow(QStringLiteral("Inscrição"), edInscricao);
  edCPF = Campo(corpo, QStringLiteral("edCPF"), true);
  form->addRow(QStringLiteral("CPF"), edCPF);
  edPara = Campo(corpo, QStringLiteral("edPara"));
  btnPesquisaPessoa = BotaoPesquisa(corpo, QStringLiteral("btnPesquisaPessoa"));
  form->addRow(QStringLiteral("Para"), Linha(edPara, btnPesquisaPessoa));
  edLocal = Campo(corpo, QStringLiteral("edLocal"));
  form->addRow(QStringLiteral("Local"), edLocal);
  mmReferente = new QPlainTextEdit(corpo);
  mmReferente->setObjectName(QStringLiteral("mmReferente"));
  // Tab moves to the next field instead of inserting a tab character.
  mmReferente->setTabChangesFocus(true);
  form->addRow(QStringLiteral("Referente a"), mmReferente);
  // Two decimals, entered as money.
  edValor = new TCampoNumerico(corpo, 2);
  edValor->setObjectName(QStringLiteral("edValor"));
  edValor->DefineValorMonetario();
  form->addRow(QStringLiteral("Valor"), edValor);
  edData = new TCampoData(corpo);
  edData->setObjectName(QStringLiteral("edData"));
  edData->setToolTip(QStringLiteral("Data Pagamento;Obrigatório"));
  form->addRow(QStringLiteral("Data"), edData);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), corpo);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), corpo);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  botoes->addWidget(btnVisualizar);
  botoes->addWidget(btnImprimir);
  btnSair = new QPushButton(QStringLiteral("Sair"), corpo);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  botoes->addWidget(btnSair);
  form->addRow(botoes);
  auto* pagina = new QVBoxLayout(this);
  pagina->addWidget(RzToolBar);
  pagina->addWidget(corpo, 1);

  // While the window is closing, leaving the id field runs no lookup and shows no warning.
  connect(edIdProfissional, &QLineEdit::editingFinished, this, [this] {
    if (!Fechando()) VerificaProfissional();
  });
  connect(btnPesquisaProfissional, &QToolButton::clicked, this, [this] {
    // The search uses the report service's data module. The lookup runs only when a professional
    // was chosen into the id field.
    TfPesquisarProfissional dlg(nullptr, &prvReports.DAC());
    if (!EscolheNoDialogo(dlg, QStringLiteral("ID_PROFISSIONAL"), edIdProfissional)) return;
    VerificaProfissional();
  });
  connect(btnPesquisaPessoa, &QToolButton::clicked, this, [this] {
    TfPesquisarPessoa dlg(nullptr, &prvReports.DAC());
    // Any other result from the dialog means no choice. Only a valid NOME fills the payer.
    if (dlg.ExecutaModal() != 41) return;
    const QVariant nome = dlg.Escolha(QStringLiteral("NOME"));
    if (nome.isValid()) edPara->setText(nome.toString());
  });
  connect(btnVisualizar, &QPushButton::clicked, this, &TfEmitirReciboPadrao::btnVisualizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfEmitirReciboPadrao::btnImprimirClick);
  connect(btnSair, &QPushButton::clicked, this, [this] { Janela()->close(); });
}

void TfEmitirReciboPadrao::FormShow() {
  // The form resets only when the id is empty, unreadable or zero, so a form that already holds an
  // id keeps its fields.
  if (LeNumeroBrasileiro(edIdProfissional->text(), 0).value_or(0) == 0) LimpaTudo();
  TfzFormBar::FormShow();
}

void TfEmitirReciboPadrao::LimpaProfissional() {
  // Local is cleared with the professional because it comes from the professional's city and
  // state.
  for (QLineEdit* e : {edIdProfissional, edNome, edOrgaoClasse, edInscricao, edCPF, edLocal}) e->clear();
}

void TfEmitirReciboPadrao::LimpaTudo() {
  LimpaProfissional();
  edPara->clear();
  mmReferente->clear();
  edValor->clear();
  edData->DefineData(QDate::currentDate());
}

void TfEmitirReciboPadrao::VerificaProfissional() {
  // An empty id clears the issuer fields without a warning.
  if (edIdProfissional->text().trimmed().isEmpty()) {
    LimpaProfissional();
    return;
  }
  // Text that cannot be read as a number gives 0.
  const qint64 id = LeNumeroBrasileiro(edIdProfissional->text(), 0).value_or(0);
  std::optional<TEmitenteRecibo> p;
  try {
    // An id beyond the column's integers is no registered professional.
    if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) p = EmitenteRecibo(prvReports.DAC(), static_cast<int>(id));
  } catch (const std::exception& e) {
    // On a database error the message is shown and the fields stay as they were.
    MensagemErro(MensagemDe(e));
    return;
  }
  if (!p) {
    const QString texto = edIdProfissional->text().trimmed();
    // The id text stays, so the warning can quote it and the user can correct it; the issuer
    // fields are cleared.
    for (QLineEdit* e : {edNome, edOrgaoClasse, edInscricao, edCPF, edLocal}) e->clear();
    Aviso(QStringLiteral("Profissional \"%1\" não registrado!").arg(texto));
    edIdProfissional->setFocus();
    return;
  }
  edNome->setText(p->Nome);
  edOrgaoClasse->setText(p->OrgaoClasse);
  edInscricao->setText(p->Inscricao);
  // The CPF is masked only when it has digits; otherwise the field stays empty.
  edCPF->setText(SoDigitos(p->CPF).isEmpty() ? QString() : FormataCPF(p->CPF));
  // Gives "Cidade, UF", both trimmed. When both are empty it is just ", ".
  edLocal->setText(p->Cidade.trimmed() + QStringLiteral(", ") + p->UF.trimmed());
}

void TfEmitirReciboPadrao::Preenche(int AIdProfissional, const QString& APara, Dinheiro AValor,
                                    const QString& AReferente, const QDate& AData) {
  // The lookup runs last, so the issuer fields come from this id. An invalid AData keeps a valid
  // date already shown, or else sets today.
  edIdProfissional->setText(QString::number(AIdProfissional));
  edPara->setText(APara);
  edValor->DefineDinheiro(AValor);
  mmReferente->setPlainText(AReferente);
  if (AData.isValid()) edData->DefineData(AData);
  else if (!edData->Data().isValid()) edData->DefineData(QDate::currentDate());
  VerificaProfissional();
  edPara->setFocus();
}

// Always returns false. The callers here ignore the result.
bool TfEmitirReciboPadrao::Recusa(QWidget* ACampo, const QString& AMensagem) {
  Aviso(AMensagem);
  ACampo->setFocus();
  return false;
}

void TfEmitirReciboPadrao::Emite(TSaidaDocumento ASaida) {
  // If the id field is being edited, losing focus emits its editingFinished, so the issuer lookup
  // runs before edNome is checked.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // An invalid date stops the emission here, with no message from this method.
  if (!edData->Valida()) return;
  // An empty name means no professional was found, so the focus goes to the id.
  if (edNome->text().trimmed().isEmpty()) {
    Recusa(edIdProfissional, QStringLiteral("Forneça o número do profissional!"));
    return;
  }
  if (edPara->text().trimmed().isEmpty()) {
    Recusa(edPara, QStringLiteral("Forneça o nome do Favorecido!"));
    return;
  }
  if (!edValor->Valido()) {
    Recusa(edValor, edValor->MensagemInvalido(QStringLiteral("Valor")));
    return;
  }
  // Valido has already passed. A missing value counts as zero and gets the zero message below.
  const Dinheiro valor = edValor->ValorDinheiro().value_or(Dinheiro());
  if (valor.Zero()) {
    Recusa(edValor, QStringLiteral("Forneça um valor para o recibo!"));
    return;
  }
  if (valor.Negativo()) {
    Recusa(edValor, QStringLiteral("O valor do recibo deve ser maior que zero!"));
    return;
  }
  if (mmReferente->toPlainText().trimmed().isEmpty()) {
    Recusa(mmReferente, QStringLiteral("Preencha o campo \"Referente a:\"!"));
    return;
  }
  if (edLocal->text().trimmed().isEmpty()) {
    Recusa(edLocal, QStringLiteral("Preencha o campo \"Local\"!"));
    return;
  }
  // An empty date is issued as today.
  if (edData->Vazio()) edData->DefineData(QDate::currentDate());

  TDadosRecibo d;
  d.Profissional = edNome->text();
  d.OrgaoClasse = edOrgaoClasse->text();
  d.Inscricao = edInscricao->text();
  d.CPF = edCPF->text();
  d.Para = edPara->text();
  d.Referente = mmReferente->toPlainText();
  d.Local = edLocal->text();
  d.Data = edData->Data();
  d.Valor = valor;
  try {
    // prvUltimo keeps what the service returned. If an error is thrown, it keeps its earlier
    // value.
    prvUltimo = ImprimeRecibo(prvReports, d, ASaida);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
}

// Only windows created afterwards use this service; an existing window keeps the one it has.
void DefineServicoRecibo(TfReports* AReports) { gServico = AReports; }

TfReports* ServicoRecibo() { return gServico; }

TfEmitirReciboPadrao* JanelaReciboPadrao() {
  if (!fEmitirReciboPadrao) {
    // Closing deletes the window, the QPointer then clears, and the next call builds a new one.
    auto* f = gServico ? new TfEmitirReciboPadrao(*gServico) : new TfEmitirReciboPadrao;
    f->setAttribute(Qt::WA_DeleteOnClose, true);
    fEmitirReciboPadrao = f;
  }
  return fEmitirReciboPadrao;
}

TfEmitirReciboPadrao* AbreReciboTransacao(int AIdProfissional, const QString& APara, Dinheiro AValor,
                                          const QString& AReferente, const QDate& AData) {
  TfEmitirReciboPadrao* f = JanelaReciboPadrao();
  // The window the menu showed as a dialog and kept opens here beside the
  // posting, without blocking it.
  if (!f->isVisible()) f->setWindowModality(Qt::NonModal);
  // The form is filled before show, so with a nonzero id the FormShow that show runs keeps these
  // values.
  f->Preenche(AIdProfissional, APara, AValor, AReferente, AData);
  f->show();
  f->raise();
  f->activateWindow();
  // The payer field gets the focus after the window is activated.
  f->edPara->setFocus();
  return f;
}
