#pragma once
// The obligation register: a professional's receivables and payables of a
// year, coloured by direction and state, their inclusion and alteration
// while pending, their deletion with the postings of a realised one, and
// their realisation through the receive and pay dialogs.
#include "framework/ui/TfzLancamento.h"
#include "obligations/Obrigacoes.h"

#include <QPointer>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TCampoData;
class TCampoNumerico;
class TfDAC;
class TfRealizarObrigacao;

class TfRegistrarObrigacoes : public TfzLancamento {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfRegistrarObrigacoes(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfRegistrarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfRegistrarObrigacoes() override;

  QPushButton* btnRealizar = nullptr;
  QLineEdit* edNuObrigacao = nullptr;
  QLineEdit* edRubrica = nullptr;
  TCampoData* edDtVencimento = nullptr;
  QLineEdit* edHistorico = nullptr;
  QLineEdit* edDocumento = nullptr;
  TCampoNumerico* edValor = nullptr;
  TCampoData* edDtPagamento = nullptr;
  TCampoNumerico* edVrEfetivo = nullptr;

  // Shows the receive or pay dialog modally; tests replace it to act on the
  // dialog instead.
  std::function<void(TfRealizarObrigacao&)> MostraDialogo;
  // The data module each dialog opens; by default one on this window's
  // connection.
  std::function<std::unique_ptr<TfDAC>()> ModuloDialogo;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void btnRefreshClick() override;
  void btnRealizarClick();
  // "Realizar" acts on a saved obligation: off while one is being edited.
  void ModoEdicao() override;
  void ModoConsulta() override;

 protected:
  void FormShow() override;
  void FiltroMudou() override;
  void ContaVerificada(bool AOk) override;

 private:
  void Monta();
  void DefineChaveEditavel(bool AInclusao);
  TObrigacao ObrigacaoDosControles() const;
  // The row as the alteration found it.
  TObrigacao prvVista;
};

// The open obligation register, if any.
extern QPointer<TfRegistrarObrigacoes> fRegistrarObrigacoes;
