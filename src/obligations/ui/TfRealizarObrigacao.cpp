/*
 * Dialog that receives a receivable or pays a payable. A subclass creates its amount fields with
 * NovaParcela and then calls Monta, which lays them out between the obligation's value and the
 * effective value. Preenche loads the obligation. Any change to the value or to an amount
 * recomputes the effective value. btnSalvarClick validates the input, asks for confirmation,
 * builds a TRealizacaoObrigacao and calls RealizaObrigacao on the dialog's own data module. After
 * a success or an "already realised" answer it disables Salvar, so this dialog can't send the same
 * obligation twice.
 */
#include "obligations/ui/TfRealizarObrigacao.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/OrdemTabulacao.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TextoErro.h"
#include "obligations/Obrigacoes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Display only: read-only and kept out of the Tab order.
QLineEdit* SomenteLeitura(QWidget* APai, const QString& ANome) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(ANome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// The amount a field holds; an empty field is zero.
std::optional<Dinheiro> Quantia(const TCampoNumerico* ACampo) {
  // Empty is tested before validity, so a blank field counts as zero. Only unreadable text gives
  // nullopt, which callers treat as an error.
  if (ACampo->Vazio()) return Dinheiro();
  if (!ACampo->Valido()) return std::nullopt;
  return ACampo->ValorDinheiro();
}

}  // namespace

// fdm points into prvDac, which the dialog owns, so it stays valid for the dialog's life. Monta is
// left to the subclass, which must first create its amount fields.
TfRealizarObrigacao::TfRealizarObrigacao(bool ACredito, std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : QDialog(AParent), prvCredito(ACredito), prvDac(std::move(ADac)) {
  fdm = prvDac.get();
  setModal(true);
}

TfRealizarObrigacao::~TfRealizarObrigacao() = default;

// The field is parented to the dialog for now; Monta moves it into the lower group. It is added to
// both lists in creation order. That order decides which TRealizacaoObrigacao field it fills in
// btnSalvarClick.
TCampoNumerico* TfRealizarObrigacao::NovaParcela(const QString& ANome, const QString& ARotulo) {
  auto* c = new TCampoNumerico(this);
  c->setObjectName(ANome);
  c->DefineValorMonetario();
  c->setToolTip(ARotulo);
  Parcelas << c;
  prvRotulosParcelas << qMakePair(ARotulo, c);
  // Before Monta, edValorEfetivo is null, so Recalcula returns at once.
  connect(c, &QLineEdit::textChanged, this, &TfRealizarObrigacao::Recalcula);
  return c;
}

void TfRealizarObrigacao::Monta() {
  auto* raiz = new QVBoxLayout(this);
  auto* superior = new QGroupBox(this);
  auto* form = new QFormLayout(superior);
  auto par = [&](const QString& ARotulo, QLineEdit* AId, QLineEdit* ANome) {
    auto* l = new QHBoxLayout;
    AId->setMaximumWidth(90);
    l->addWidget(AId);
    if (ANome) l->addWidget(ANome, 1);
    form->addRow(ARotulo, l);
  };
  edIdProfissional = SomenteLeitura(superior, QStringLiteral("edIdProfissional"));
  edNoProfissional = SomenteLeitura(superior, QStringLiteral("edNoProfissional"));
  par(QStringLiteral("ID Profissional"), edIdProfissional, edNoProfissional);
  edNuObrigacao = SomenteLeitura(superior, QStringLiteral("edNuObrigacao"));
  edRubrica = SomenteLeitura(superior, QStringLiteral("edRubrica"));
  par(QStringLiteral("NU Obrigação"), edNuObrigacao, edRubrica);
  edIdPessoa = SomenteLeitura(superior, QStringLiteral("edIdPessoa"));
  edNoPessoa = SomenteLeitura(superior, QStringLiteral("edNoPessoa"));
  par(QStringLiteral("ID Pessoa"), edIdPessoa, edNoPessoa);
  edIdGrupo = SomenteLeitura(superior, QStringLiteral("edIdGrupo"));
  edDeGrupo = SomenteLeitura(superior, QStringLiteral("edDeGrupo"));
  par(QStringLiteral("ID Grupo"), edIdGrupo, edDeGrupo);
  edIdConta = SomenteLeitura(superior, QStringLiteral("edIdConta"));
  edDeConta = SomenteLeitura(superior, QStringLiteral("edDeConta"));
  par(QStringLiteral("ID Conta"), edIdConta, edDeConta);
  // Room for a person's or an account's name of common length.
  for (QLineEdit* e : {edNoProfissional, edNoPessoa, edDeConta})
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 45);
  edDtVencimento = SomenteLeitura(superior, QStringLiteral("edDtVencimento"));
  par(QStringLiteral("Data Vencimento"), edDtVencimento, nullptr);
  raiz->addWidget(superior);

  auto* inferior = new QGroupBox(this);
  auto* f = new QFormLayout(inferior);
  edHistorico = new QLineEdit(inferior);
  edHistorico->setObjectName(QStringLiteral("edHistorico"));
  edHistorico->setMaxLength(80);
  f->addRow(QStringLiteral("Histórico"), edHistorico);
  edDocumento = new QLineEdit(inferior);
  edDocumento->setObjectName(QStringLiteral("edDocumento"));
  edDocumento->setMaxLength(20);
  f->addRow(QStringLiteral("Documento"), edDocumento);
  // Read-only, but a TCampoNumerico so Quantia reads it like the amounts. Setting it in Preenche
  // fires Recalcula through textChanged.
  edValorObrigacao = new TCampoNumerico(inferior);
  edValorObrigacao->setObjectName(QStringLiteral("edValorObrigacao"));
  edValorObrigacao->setReadOnly(true);
  edValorObrigacao->setFocusPolicy(Qt::NoFocus);
  connect(edValorObrigacao, &QLineEdit::textChanged, this, &TfRealizarObrigacao::Recalcula);
  f->addRow(QStringLiteral("Valor Obrigação"), edValorObrigacao);
  // Amounts appear in the order they were created.
  for (const auto& [rotulo, campo] : prvRotulosParcelas) {
    campo->setParent(inferior);
    f->addRow(rotulo, campo);
  }
  edValorEfetivo = new TCampoNumerico(inferior);
  edValorEfetivo->setObjectName(QStringLiteral("edValorEfetivo"));
  edValorEfetivo->setReadOnly(true);
  edValorEfetivo->setFocusPolicy(Qt::NoFocus);
  f->addRow(prvCredito ? QStringLiteral("Valor Líquido") : QStringLiteral("Valor Total"), edValorEfetivo);
  edDtPagamento = new TCampoData(inferior);
  edDtPagamento->setObjectName(QStringLiteral("edDtPagamento"));
  edDtPagamento->setToolTip(QStringLiteral("Data Pagamento;Obrigatório"));
  f->addRow(QStringLiteral("Data Pagamento"), edDtPagamento);
  raiz->addWidget(inferior);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btnRetornar = new QPushButton(QStringLiteral("Retornar"), this);
  btnRetornar->setObjectName(QStringLiteral("btnRetornar"));
  botoes->addWidget(btnSalvar);
  botoes->addWidget(btnRetornar);
  raiz->addLayout(botoes);
  // Saving doesn't close the dialog; only Retornar does, by rejecting it.
  connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
  connect(btnRetornar, &QPushButton::clicked, this, &QDialog::reject);
  // The amounts were made before the boxes that hold them: Tab follows the
  // screen, not the order of creation.
  OrdenaTabulacao(this);
  // With everything empty, each field counts as zero and the effective value shows 0.
  Recalcula();
}

void TfRealizarObrigacao::Preenche(const TDadosObrigacao& ADados) {
  edIdProfissional->setText(QString::number(ADados.IdProfissional));
  edNoProfissional->setText(ADados.NoProfissional);
  edNuObrigacao->setText(QString::number(ADados.NuObrigacao));
  edRubrica->setText(ADados.Rubrica);
  edIdPessoa->setText(QString::number(ADados.IdPessoa));
  edNoPessoa->setText(ADados.NoPessoa);
  edIdGrupo->setText(QString::number(ADados.IdGrupo));
  edDeGrupo->setText(ADados.DeGrupo);
  edIdConta->setText(QString::number(ADados.IdConta));
  edDeConta->setText(ADados.DeConta);
  edDtVencimento->setText(ADados.DtVencimento);
  edHistorico->setText(ADados.Historico);
  edDocumento->setText(ADados.Documento);
  edValorObrigacao->DefineDinheiro(ADados.Valor);
  // The names are read whole: their boxes widen to them, within the screen.
  const int maximo = screen() ? screen()->availableGeometry().width() * 2 / 3 : 900;
  for (QLineEdit* e : {edNoProfissional, edRubrica, edNoPessoa, edDeGrupo, edDeConta}) {
    // The text's width plus two average characters plus 12. It never shrinks below the current
    // minimum and never exceeds the cap.
    const int largura = e->fontMetrics().horizontalAdvance(e->text()) + 2 * e->fontMetrics().averageCharWidth() + 12;
    e->setMinimumWidth(std::min(maximo, std::max(e->minimumWidth(), largura)));
  }
  // Also covers a value whose text didn't change and so fired no textChanged.
  Recalcula();
}

// A receivable subtracts each amount and a payable adds it. Example: 1000 less INSS 110, IRRF 15,
// ISS 50 gives 825; a payment of 1000 with fine 20 and charges 5 gives 1025. Any unreadable field
// gives nullopt.
std::optional<Dinheiro> TfRealizarObrigacao::ValorEfetivo() const {
  const std::optional<Dinheiro> valor = Quantia(edValorObrigacao);
  if (!valor) return std::nullopt;
  Dinheiro total = *valor;
  for (const TCampoNumerico* c : Parcelas) {
    const std::optional<Dinheiro> v = Quantia(c);
    if (!v) return std::nullopt;
    total += prvCredito ? -*v : *v;
  }
  return total;
}

void TfRealizarObrigacao::Recalcula() {
  // Guards calls made during construction, before Monta creates the box.
  if (!edValorEfetivo) return;
  const std::optional<Dinheiro> v = ValorEfetivo();
  if (v)
    edValorEfetivo->DefineDinheiro(*v);
  else
    edValorEfetivo->clear();
}

bool TfRealizarObrigacao::btnSalvarClick() {
  // Once Salvar is disabled after a save or an "already realised" answer, the call refuses.
  if (!btnSalvar->isEnabled()) return false;
  if (QWidget* w = focusWidget()) w->clearFocus();
  // An empty date and an invalid one are both refused.
  if (edDtPagamento->Vazio() || !edDtPagamento->Data().isValid()) {
    MensagemAviso(QStringLiteral("O campo \"Data Pagamento\" deve conter valor!"));
    edDtPagamento->setFocus();
    return false;
  }
  // Each unreadable amount is reported with its own label and receives the focus.
  for (const auto& [rotulo, campo] : prvRotulosParcelas)
    if (!Quantia(campo)) {
      MensagemAviso(campo->MensagemInvalido(rotulo));
      campo->setFocus();
      return false;
    }
  const std::optional<Dinheiro> efetivo = ValorEfetivo();
  // The amounts were already checked, so nullopt here comes from the obligation's value. For a
  // receivable of 100 with INSS 120, the effective value is -20, which is refused.
  if (!efetivo || efetivo->Negativo()) {
    MensagemAviso(QStringLiteral("As retenções não podem ser maiores que o valor da obrigação!"));
    return false;
  }
  if (!Confirma(prvCredito ? QStringLiteral("Confirma o recebimento?") : QStringLiteral("Confirma o pagamento?"),
                QStringLiteral("Yes")))
    return false;

  TRealizacaoObrigacao r;
  r.IdProfissional = edIdProfissional->text().toInt();
  r.NuObrigacao = edNuObrigacao->text().toInt();
  r.DataPagamento = edDtPagamento->Data();
  r.Historico = edHistorico->text();
  r.Documento = edDocumento->text();
  // Amounts map by position: receiving fills Inss, Irrf, Iss and SestSenat; paying has two amounts
  // and fills Multa and Encargos. Fields left unfilled keep their default, as the realisation
  // requires.
  Dinheiro* destinos[] = {prvCredito ? &r.Inss : &r.Multa, prvCredito ? &r.Irrf : &r.Encargos, &r.Iss, &r.SestSenat};
  // Every Quantia here was checked in the loop above, so each holds a value.
  for (int i = 0; i < Parcelas.size(); ++i) *destinos[i] = *Quantia(Parcelas[i]);
  try {
    // Another user got there first and nothing was written. Salvar is disabled so the same request
    // isn't sent again.
    if (RealizaObrigacao(*fdm, r) == ResultadoRealizacao::JaRealizada) {
      MensagemAviso(QStringLiteral(
          "A obrigação já foi realizada, alterada ou excluída por outro usuário!\rNada foi gravado."));
      btnSalvar->setEnabled(false);
      return false;
    }
  } catch (const ErroObrigacao& e) {
    // A refusal shows as a plain warning with its own message.
    MensagemAviso(e.Mensagem());
    return false;
  } catch (const std::exception& e) {
    // Any other failure, a database one included, is shown as an error; the realisation has
    // written nothing.
    MostraErro(e, QStringLiteral("Não foi possível realizar a obrigação; nada foi gravado."),
               QStringLiteral("Tente novamente."));
    return false;
  }
  // On success the dialog stays open with Salvar disabled. The true result reports the save.
  btnSalvar->setEnabled(false);
  return true;
}

TfReceberObrigacoes::TfReceberObrigacoes(QWidget* AParent)
    : TfReceberObrigacoes(std::make_unique<TfDAC>(), AParent) {}

// Receiving: four withholdings, created in the order btnSalvarClick maps them, before Monta lays
// them out.
TfReceberObrigacoes::TfReceberObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfRealizarObrigacao(true, std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fReceberObrigacoes"));
  setWindowTitle(QStringLiteral("Receber Obrigações"));
  edValorINSS = NovaParcela(QStringLiteral("edValorINSS"), QStringLiteral("Valor INSS"));
  edValorIRRF = NovaParcela(QStringLiteral("edValorIRRF"), QStringLiteral("Valor IRRF"));
  edValorISS = NovaParcela(QStringLiteral("edValorISS"), QStringLiteral("Valor ISS"));
  edValorSESTSENAT = NovaParcela(QStringLiteral("edValorSESTSENAT"), QStringLiteral("Valor SEST-SENAT"));
  Monta();
}

TfPagarObrigacoes::TfPagarObrigacoes(QWidget* AParent) : TfPagarObrigacoes(std::make_unique<TfDAC>(), AParent) {}

// Paying: fine and charges, in that order, before Monta lays them out.
TfPagarObrigacoes::TfPagarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfRealizarObrigacao(false, std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fPagarObrigacoes"));
  setWindowTitle(QStringLiteral("Pagar Obrigações"));
  edValorMulta = NovaParcela(QStringLiteral("edValorMulta"), QStringLiteral("Valor Multa"));
  edValorEncargos = NovaParcela(QStringLiteral("edValorEncargos"), QStringLiteral("Valor Encargos"));
  Monta();
}
