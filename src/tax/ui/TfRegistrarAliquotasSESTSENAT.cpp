/*
 * Edits the dated versions of the SEST and SENAT rates inside the shared rate-registration window.
 * The constructor builds two percentage fields in one group and hands that group to Monta. The
 * overrides then clear, fill, lock, check and save those two fields for the day the base window
 * works on. MostraVersao reads one row for a day and GravaVersao writes one row back. NomeCampo
 * and EditorDe turn a refused field into its label and its editor.
 */
#include "tax/ui/TfRegistrarAliquotasSESTSENAT.h"

#include <QFormLayout>
#include <QGroupBox>

#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"

TfRegistrarAliquotasSESTSENAT::TfRegistrarAliquotasSESTSENAT(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfRegistrarAliquotasBase(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fRegistrarAliquotasSESTSENAT"));
  setWindowTitle(QStringLiteral("Registrar Alíquotas SEST-SENAT"));
  HelpContextJanela = 160;
  auto* grpAliquotas = new QGroupBox(QStringLiteral("Alíquotas"), this);
  grpAliquotas->setObjectName(QStringLiteral("grpAliquotas"));
  edtAliquotaSest = NovoCampo(QStringLiteral("edtAliquotaSest"));
  edtAliquotaSenat = NovoCampo(QStringLiteral("edtAliquotaSenat"));
  edtAliquotaSest->DefinePercentual();
  edtAliquotaSenat->DefinePercentual();
  auto* l = new QFormLayout(grpAliquotas);
  l->addRow(QStringLiteral("Alíquota SEST (%)"), edtAliquotaSest);
  l->addRow(QStringLiteral("Alíquota SENAT (%)"), edtAliquotaSenat);
  // The group is the only block this window adds to the base layout.
  Monta({grpAliquotas});
}

QString TfRegistrarAliquotasSESTSENAT::PerguntaExclusao() const { return MensagemExclusao(1); }

void TfRegistrarAliquotasSESTSENAT::LimpaCampos() {
  edtAliquotaSest->clear();
  edtAliquotaSenat->clear();
}

void TfRegistrarAliquotasSESTSENAT::MostraVersao(const QDate& ADia) {
  const std::optional<TLinhaSESTSENAT> v = LeVersaoSESTSENAT(Dac(), ADia);
  // With no row for ADia the fields keep whatever they already show; nothing is cleared here.
  if (!v) return;
  edtAliquotaSest->DefineValor(v->AliquotaSest);
  edtAliquotaSenat->DefineValor(v->AliquotaSenat);
}

void TfRegistrarAliquotasSESTSENAT::DefineEditavel(bool AEditavel) {
  edtAliquotaSest->setReadOnly(!AEditavel);
  edtAliquotaSenat->setReadOnly(!AEditavel);
}

bool TfRegistrarAliquotasSESTSENAT::CamposValidos() {
  // The && stops at the first empty field, so with both empty only the SEST field is reported.
  return CampoPreenchido(edtAliquotaSest, NomeCampo(TCampoAliquotas::AliquotaSest)) &&
         CampoPreenchido(edtAliquotaSenat, NomeCampo(TCampoAliquotas::AliquotaSenat));
}

QString TfRegistrarAliquotasSESTSENAT::NomeCampo(TCampoAliquotas ACampo) const {
  switch (ACampo) {
    case TCampoAliquotas::AliquotaSest: return QStringLiteral("Alíquota SEST (%)");
    case TCampoAliquotas::AliquotaSenat: return QStringLiteral("Alíquota SENAT (%)");
    // Any other field keeps the base's column label.
    default: return ColunaAliquotas(ACampo);
  }
}

QWidget* TfRegistrarAliquotasSESTSENAT::EditorDe(const TRecusaAliquotas& ARecusa) const {
  switch (ARecusa.Campo) {
    case TCampoAliquotas::AliquotaSest: return edtAliquotaSest;
    case TCampoAliquotas::AliquotaSenat: return edtAliquotaSenat;
    // A refusal for a field this window does not show has no editor to point at.
    default: return nullptr;
  }
}

void TfRegistrarAliquotasSESTSENAT::GravaVersao(const QDate& ADia) {
  // An empty field is written as 0.0, so a blank SENAT with SEST 1.5 would store 1.5 and 0.
  GravaVersaoSESTSENAT(Dac(), {ADia, edtAliquotaSest->Valor().value_or(0.0), edtAliquotaSenat->Valor().value_or(0.0)});
}
