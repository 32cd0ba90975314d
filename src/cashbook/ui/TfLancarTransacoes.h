#pragma once
// Posting of cash transactions: the postings of a professional (filtered by
// year) coloured by direction, and their inclusion, alteration and deletion
// through the data module's cash-book commands, each one update unit that
// moves the month's cash figure with the posting.
#include "cashbook/LivroCaixa.h"
#include "framework/ui/TfzLancamento.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TCampoData;
class TCampoNumerico;
class TfDAC;

class TfLancarTransacoes : public TfzLancamento {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfLancarTransacoes(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfLancarTransacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfLancarTransacoes() override;

  QLineEdit* edNuTransacao = nullptr;
  QLineEdit* edRubrica = nullptr;
  QLineEdit* edNuRPA = nullptr;
  QLineEdit* edNuObrigacao = nullptr;
  TCampoData* edData = nullptr;
  QLineEdit* edHistorico = nullptr;
  QLineEdit* edDocumento = nullptr;
  // Who received the service when someone else paid: a person of the
  // register, its name shown beside the id; an inclusion and an alteration
  // save it.
  QLineEdit* edIdBeneficiario = nullptr;
  QToolButton* btnPesquisaBeneficiario = nullptr;
  QLineEdit* edNoBeneficiario = nullptr;
  QCheckBox* chkBeneficiarioSemCpf = nullptr;
  TCampoNumerico* edValor = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void btnRefreshClick() override;
  // The receipt of a credit posting; its window does not exist yet, so the
  // button stays disabled and this only gives the refusals.
  void btnReportClick() override;
  void ModoEdicao() override;
  void ModoConsulta() override;

  // The posting as the alteration found it; the save is refused when the
  // stored row no longer matches it.
  const TTransacaoVista& VistaAlteracao() const { return prvVista; }

 protected:
  void ContaVerificada(bool AOk) override;
  void LinhaMudou() override;

 private:
  void Monta();
  // The beneficiary's id into its name box; false (told, focus back) when
  // the id is not registered.
  bool VerificaBeneficiario();
  // The person search, its choice into the beneficiary's id.
  void PesquisaBeneficiario();
  TTransacaoVista VistaLinhaAtual() const;
  bool SemCpfLinhaAtual() const;
  void MostraSemCpf();
  // The amount typed; throws ErroLivroCaixa when it does not read as money.
  Dinheiro ValorDigitado() const;
  // Id fields that only an inclusion may change.
  void DefineChaveEditavel(bool AEditavel);

  TTransacaoVista prvVista;
  bool prvVerificandoBeneficiario = false;
};

// The open posting window, if any.
extern QPointer<TfLancarTransacoes> fLancarTransacoes;
