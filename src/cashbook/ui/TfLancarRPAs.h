#pragma once
// Entry of RPAs: those a paying company issued with the withholdings typed
// from it ("L"), and, through TfEmitirRPAs, those the professional issues
// with the withholdings computed ("E"). Both list only their own origin and
// save, alter and delete through the cash book's RPA commands, each one
// update unit with the RPA's postings and cash figure.
#include "cashbook/RPA.h"
#include "cashbook/ui/DocumentosCaixa.h"
#include "framework/ui/TfzLancamento.h"
#include "tax/AvisoTabelas.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class TCampoData;
class TCampoNumerico;
class TfDAC;
class TfPesquisarDialogo;
class TfReports;

class TfLancarRPAs : public TfzLancamento {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfLancarRPAs(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfLancarRPAs(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfLancarRPAs() override;

  // "L" or "E".
  const QString Origem;

  QLineEdit* edNuRPA = nullptr;
  QLineEdit* edRubrica = nullptr;
  TCampoData* edData = nullptr;
  QLineEdit* edHistorico = nullptr;
  TCampoNumerico* edVrServico = nullptr;
  TCampoNumerico* edVrINSS = nullptr;
  TCampoNumerico* edVrIRRF = nullptr;
  TCampoNumerico* edVrISS = nullptr;
  TCampoNumerico* edVrSestSenat = nullptr;
  TCampoNumerico* edVrLiquido = nullptr;
  // Only in "E".
  TCampoNumerico* edAliqISS = nullptr;
  TCampoNumerico* edAliqINSS = nullptr;
  TCampoNumerico* edAliqSS = nullptr;
  TCampoNumerico* edVrBaseINSS = nullptr;
  TCampoNumerico* edINSSAcumulado = nullptr;
  TCampoNumerico* edContribuicaoMaxima = nullptr;
  // Why the rates and withholdings are what they are ("E").
  QLabel* lbOrigemAliquotas = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void btnRefreshClick() override;
  // Previews the current RPA; ASaida is PDF only for tools and tests.
  void btnReportClick() override;
  void ImprimeAtual(TSaidaDocumento ASaida);
  // The files written by the last PDF output.
  QString UltimoArquivo() const { return prvUltimo; }

  // The RPA the record tab shows; its net value always from its amounts.
  TRPA RPADaTela() const;
  // The RPA of the list's current row, as it was read.
  TRPA RPADaLinha() const;
  // "Valor Líquido" from the amounts shown.
  void MostraLiquido();
  // "E": the withholdings and rates computed again from the record's
  // professional, date, account and service.
  void Calcula();

 protected:
  TfLancarRPAs(std::unique_ptr<TfDAC> ADac, const QString& AOrigem, QWidget* AParent);
  bool Emitido() const { return Origem == QLatin1String("E"); }
  void LinhaMudou() override;
  void ContaVerificada(bool AOk) override;

 private:
  void Monta();
  void MostraCalculo(const TRPA& ARPA);
  void DefineChaveEditavel(bool AEditavel);

  bool prvSalvando = false;
  // Names a rate table older than the RPA's month, once per window.
  TAvisoTabelasAntigas prvAvisoTabelas;
  // The RPA as the list showed it when the alteration began: the save is
  // refused when another user has changed it since.
  std::optional<TRPA> prvVista;
  // A report service of its own when the program has not shared one.
  std::unique_ptr<TfReports> prvServico;
  QString prvUltimo;
};

// The open window of RPAs received, if any.
extern QPointer<TfLancarRPAs> fLancarRPAs;
