#pragma once
// "Registrar Alíquotas IRRF": the income-tax table versions (table IR). A
// version is shown and stored as it is: every band, the exempt band of rate
// 0 included, with the per-dependant deduction, the simplified discount and
// the monthly reduction written into each band row, amounts to the cent.
#include "tax/ui/TfRegistrarAliquotasBase.h"

class QTableWidget;

class TfRegistrarAliquotasIRRF : public TfRegistrarAliquotasBase {
  Q_OBJECT
 public:
  explicit TfRegistrarAliquotasIRRF(std::unique_ptr<TfxDAC> ADac = nullptr, QWidget* AParent = nullptr);

  enum ColunaFaixa { cInicial, cFinal, cAliquota, cDeducao, cColunas };
  // The band rows; each cell holds a TCampoNumerico.
  QTableWidget* grdFaixas = nullptr;
  TCampoNumerico* Campo(int ALinha, int AColuna) const;
  int QtFaixas() const;
  // Adds a band row at the end (editing only); returns its index.
  int AdicionaFaixa();
  // Removes the last band row (editing only).
  void RemoveFaixa();

  QToolButton* btnAdicionarFaixa = nullptr;
  QToolButton* btnRemoverFaixa = nullptr;
  TCampoNumerico* edtValorDependente = nullptr;
  TCampoNumerico* edtDeducaoSimplificada = nullptr;
  TCampoNumerico* edtReducaoLimite = nullptr;
  TCampoNumerico* edtReducaoMaxima = nullptr;
  TCampoNumerico* edtReducaoTeto = nullptr;
  TCampoNumerico* edtReducaoConstante = nullptr;
  TCampoNumerico* edtFatorReducao = nullptr;

 protected:
  TTabelaAliquotas Tabela() const override { return TTabelaAliquotas::IR; }
  QString ChaveLink() const override { return QStringLiteral("Site IRRF"); }
  QString LinkPadrao() const override;
  QString PerguntaExclusao() const override { return QStringLiteral("Eliminar o registro?"); }
  void LimpaCampos() override;
  void MostraVersao(const QDate& ADia) override;
  void DefineEditavel(bool AEditavel) override;
  bool CamposValidos() override;
  void GravaVersao(const QDate& ADia) override;
  QWidget* FocoAlterar() override;
  void PreparaEdicao() override;
  QString NomeCampo(TCampoAliquotas ACampo) const override;
  QWidget* EditorDe(const TRecusaAliquotas& ARecusa) const override;
  QString TextoRecusa(const TRecusaAliquotas& ARecusa) const override;

 private:
  int NovaLinha();
  void FinalAlterado(int ALinha);
  QList<TCampoNumerico*> CamposReducao() const;
  // The last row with a final value, a rate or a deduction typed; the rows
  // after it are unused. -1 when there is none.
  int UltimaFaixaUsada() const;
  bool prvEditavel = false;
  bool prvTemReducao = false;
};
