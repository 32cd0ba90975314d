#pragma once
// Posting of cash transactions: the postings of a professional (filtered by
// year) coloured by direction, and their inclusion, alteration and deletion
// through the data module's cash-book commands, each one update unit that
// moves the month's cash figure with the posting.
#include "cashbook/LivroCaixa.h"
#include "framework/ui/TfzRegistro.h"

#include <QPointer>
#include <memory>

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TCampoData;
class TCampoNumerico;
class TfDAC;

class TfLancarTransacoes : public TfzRegistro {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfLancarTransacoes(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfLancarTransacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfLancarTransacoes() override;

  TfDAC* fdm = nullptr;

  // Filter bar: the professional and the year of the postings listed.
  QLineEdit* edFiltroProfissional = nullptr;
  QToolButton* btnFiltroProfissional = nullptr;
  QLineEdit* edFiltroNoProfissional = nullptr;
  // 0 (shown empty) lists every year.
  QSpinBox* edFiltroAno = nullptr;

  QGroupBox* grpRegistro = nullptr;
  QLineEdit* edIdProfissional = nullptr;
  QToolButton* btnPesquisaProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QLineEdit* edNuTransacao = nullptr;
  QLineEdit* edRubrica = nullptr;
  QLineEdit* edNuRPA = nullptr;
  QLineEdit* edNuObrigacao = nullptr;
  QLineEdit* edIdPessoa = nullptr;
  QToolButton* btnPesquisaPessoa = nullptr;
  QLineEdit* edNoPessoa = nullptr;
  TCampoData* edData = nullptr;
  QLineEdit* edIdGrupo = nullptr;
  QToolButton* btnPesquisaGrupo = nullptr;
  QLineEdit* edDeGrupo = nullptr;
  QLineEdit* edIdConta = nullptr;
  QToolButton* btnPesquisaConta = nullptr;
  QLineEdit* edDeConta = nullptr;
  QLineEdit* edHistorico = nullptr;
  QLineEdit* edDocumento = nullptr;
  TCampoNumerico* edValor = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void btnRefreshClick() override;
  // The receipt of a credit posting; its window does not exist yet, so the
  // button stays disabled and this only gives the refusals.
  void btnReportClick() override;

  // Lookups of the typed ids into their name boxes; false (with the message
  // shown and the focus back on the field) when the id is not registered.
  bool VerificaProfissional();
  bool VerificaPessoa();
  bool VerificaGrupo();
  bool VerificaConta();
  bool VerificaFiltroProfissional();
  // Lists the filter's professional (and year); every posting without one.
  void AplicaFiltro();

  // The posting as the alteration found it; the save is refused when the
  // stored row no longer matches it.
  const TTransacaoVista& VistaAlteracao() const { return prvVista; }

 protected:
  void FormShow() override;

 private:
  void Monta();
  TTransacaoVista VistaLinhaAtual() const;
  // The amount typed; throws ErroLivroCaixa when it does not read as money.
  Dinheiro ValorDigitado() const;
  // Id fields that only an inclusion may change.
  void DefineChaveEditavel(bool AEditavel);

  TTransacaoVista prvVista;
  bool prvVerificando = false;
};

// The open posting window, if any.
extern QPointer<TfLancarTransacoes> fLancarTransacoes;
