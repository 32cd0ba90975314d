/*
 * Subclass of the rate-registration base that supplies every hook the base asks for: the table,
 * the link key and its default, the deletion question and the per-field overrides. The two public
 * fields are the only editors this window has.
 */
#pragma once
// "Registrar Alíquotas SEST-SENAT": the SEST and SENAT rate versions (table
// SEST_SENAT), one row per version.
#include "tax/ui/TfRegistrarAliquotasBase.h"

class TfRegistrarAliquotasSESTSENAT : public TfRegistrarAliquotasBase {
  Q_OBJECT
 public:
  explicit TfRegistrarAliquotasSESTSENAT(std::unique_ptr<TfxDAC> ADac = nullptr, QWidget* AParent = nullptr);

  TCampoNumerico* edtAliquotaSest = nullptr;
  TCampoNumerico* edtAliquotaSenat = nullptr;

 protected:
  TTabelaAliquotas Tabela() const override { return TTabelaAliquotas::SESTSENAT; }
  QString ChaveLink() const override { return QStringLiteral("Site SEST-SENAT"); }
  QString LinkPadrao() const override { return QStringLiteral("https://www.sestsenat.org.br"); }
  QString PerguntaExclusao() const override;
  void LimpaCampos() override;
  void MostraVersao(const QDate& ADia) override;
  void DefineEditavel(bool AEditavel) override;
  bool CamposValidos() override;
  void GravaVersao(const QDate& ADia) override;
  // Choosing to alter a version puts the cursor on the SEST rate.
  QWidget* FocoAlterar() override { return edtAliquotaSest; }
  QString NomeCampo(TCampoAliquotas ACampo) const override;
  QWidget* EditorDe(const TRecusaAliquotas& ARecusa) const override;
};
