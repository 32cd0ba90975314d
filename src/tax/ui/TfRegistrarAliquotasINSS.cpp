/*
 * Shows and edits one INSS table version through four fields in a "Valores" group: minimum and
 * maximum amounts, general and simplified rates. Campos() pairs each field with its label, and the
 * constructor, LimpaCampos, DefineEditavel, CamposValidos and NomeCampo all walk that list.
 * MostraVersao, EditorDe and GravaVersao name each field on their own, so a new field must be
 * added there as well. Amounts move as integer cents through DefineEscalado, Escalado and
 * Dinheiro, and rates move as doubles through DefineValor and Valor.
 */
#include "tax/ui/TfRegistrarAliquotasINSS.h"

#include <QFormLayout>
#include <QGroupBox>

#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"

TfRegistrarAliquotasINSS::TfRegistrarAliquotasINSS(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfRegistrarAliquotasBase(std::move(ADac), AParent) {
  // The caption in the title bar.
  setObjectName(QStringLiteral("fRegistrarAliquotasINSS"));
  setWindowTitle(QStringLiteral("Registrar Alíquotas INSS"));
  // The help topic the base window opens for this register.
  HelpContextJanela = 150;
  auto* grpValores = new QGroupBox(QStringLiteral("Valores"), this);
  grpValores->setObjectName(QStringLiteral("grpValores"));
  // Each field gets its type before any row is laid out, so the form only places fields that are
  // already set up.
  edtValorMinimo = NovoCampo(QStringLiteral("edtValorMinimo"));
  edtValorMaximo = NovoCampo(QStringLiteral("edtValorMaximo"));
  edtAliquotaGeral = NovoCampo(QStringLiteral("edtAliquotaGeral"));
  edtAliquotaSimplificado = NovoCampo(QStringLiteral("edtAliquotaSimplificado"));
  edtValorMinimo->DefineValorMonetario();
  edtValorMaximo->DefineValorMonetario();
  edtAliquotaGeral->DefinePercentual();
  edtAliquotaSimplificado->DefinePercentual();
  auto* l = new QFormLayout(grpValores);
  // Rows follow Campos() order, which is also the order CamposValidos checks them in, so a warning
  // always lands on the topmost bad field.
  for (const auto& [campo, rotulo] : Campos()) l->addRow(rotulo, campo);
  // Called last: Monta places grpValores in the window, so the group and its rows must already
  // exist.
  Monta({grpValores});
}

QList<QPair<TCampoNumerico*, QString>> TfRegistrarAliquotasINSS::Campos() const {
  return {{edtValorMinimo, QStringLiteral("Valor Mínimo")},
          {edtValorMaximo, QStringLiteral("Valor Máximo")},
          {edtAliquotaGeral, QStringLiteral("Alíquota Geral (%)")},
          {edtAliquotaSimplificado, QStringLiteral("Alíquota Simplificado (%)")}};
}

QString TfRegistrarAliquotasINSS::LinkPadrao() const {
  return QStringLiteral(
      "https://www.gov.br/inss/pt-br/direitos-e-deveres/inscricao-e-contribuicao/tabela-de-contribuicao-mensal");
}

QString TfRegistrarAliquotasINSS::PerguntaExclusao() const { return MensagemExclusao(1); }

void TfRegistrarAliquotasINSS::LimpaCampos() {
  for (const auto& c : Campos()) c.first->clear();
}

void TfRegistrarAliquotasINSS::MostraVersao(const QDate& ADia) {
  // When ADia has no version, v is empty and the fields keep whatever they already hold.
  const std::optional<TLinhaINSS> v = LeVersaoINSS(Dac(), ADia);
  if (!v) return;
  // Stored amounts are cents; for example 1412,00 arrives as 141200 and shows with two decimals.
  edtValorMinimo->DefineEscalado(v->VrMinimo.Centavos());
  edtValorMaximo->DefineEscalado(v->VrMaximo.Centavos());
  edtAliquotaGeral->DefineValor(v->AliquotaGeral);
  edtAliquotaSimplificado->DefineValor(v->AliquotaSimplificado);
}

void TfRegistrarAliquotasINSS::DefineEditavel(bool AEditavel) {
  for (const auto& c : Campos()) c.first->setReadOnly(!AEditavel);
}

bool TfRegistrarAliquotasINSS::CamposValidos() {
  // Stops at the first field that is empty or invalid; CampoPreenchido has already warned and
  // moved focus there.
  for (const auto& [campo, rotulo] : Campos())
    if (!CampoPreenchido(campo, rotulo)) return false;
  return true;
}

QString TfRegistrarAliquotasINSS::NomeCampo(TCampoAliquotas ACampo) const {
  // Finds the editor of ACampo through a refusal that carries only the field, then returns the
  // label paired with that editor. A field with no editor here gets nullptr, which matches no
  // entry, so ColunaAliquotas names it instead.
  for (const auto& [campo, rotulo] : Campos())
    if (campo == EditorDe({0, ACampo, {}})) return rotulo;
  return ColunaAliquotas(ACampo);
}

QWidget* TfRegistrarAliquotasINSS::EditorDe(const TRecusaAliquotas& ARecusa) const {
  switch (ARecusa.Campo) {
    case TCampoAliquotas::VrMinimo: return edtValorMinimo;
    case TCampoAliquotas::VrMaximo: return edtValorMaximo;
    case TCampoAliquotas::AliquotaGeral: return edtAliquotaGeral;
    case TCampoAliquotas::AliquotaSimplificado: return edtAliquotaSimplificado;
    // Every other field has no editor in this window.
    default: return nullptr;
  }
}

void TfRegistrarAliquotasINSS::GravaVersao(const QDate& ADia) {
  // value_or(0) is reached only by an empty field, and CamposValidos refuses empty fields. A
  // filled minimum of 1412,00 gives Escalado 141200, which DeCentavos turns back into the same
  // amount.
  GravaVersaoINSS(Dac(), {ADia, Dinheiro::DeCentavos(edtValorMinimo->Escalado().value_or(0)),
                          Dinheiro::DeCentavos(edtValorMaximo->Escalado().value_or(0)),
                          edtAliquotaGeral->Valor().value_or(0.0), edtAliquotaSimplificado->Valor().value_or(0.0)});
}
