/*
 * Declares the INSS register on top of the shared base. It supplies the table, the link preference
 * and every field hook, and keeps its four numeric editors public so other code can reach them.
 */
#pragma once
// "Registrar Alíquotas INSS": the social-security table versions (table
// INSS), one row per version, amounts to the cent.
#include "tax/ui/TfRegistrarAliquotasBase.h"

class TfRegistrarAliquotasINSS : public TfRegistrarAliquotasBase {
  Q_OBJECT
 public:
  explicit TfRegistrarAliquotasINSS(std::unique_ptr<TfxDAC> ADac = nullptr, QWidget* AParent = nullptr);

  TCampoNumerico* edtValorMinimo = nullptr;
  TCampoNumerico* edtValorMaximo = nullptr;
  TCampoNumerico* edtAliquotaGeral = nullptr;
  TCampoNumerico* edtAliquotaSimplificado = nullptr;

 protected:
  TTabelaAliquotas Tabela() const override { return TTabelaAliquotas::INSS; }
  QString ChaveLink() const override { return QStringLiteral("Site INSS"); }
  QString LinkPadrao() const override;
  QString PerguntaExclusao() const override;
  void LimpaCampos() override;
  void MostraVersao(const QDate& ADia) override;
  void DefineEditavel(bool AEditavel) override;
  bool CamposValidos() override;
  void GravaVersao(const QDate& ADia) override;
  // Alterar starts with the cursor on the minimum amount.
  QWidget* FocoAlterar() override { return edtValorMinimo; }
  QString NomeCampo(TCampoAliquotas ACampo) const override;
  QWidget* EditorDe(const TRecusaAliquotas& ARecusa) const override;

 private:
  // The four fields with their labels, in layout order; every per-field loop in the .cpp walks
  // this list.
  QList<QPair<TCampoNumerico*, QString>> Campos() const;
};
