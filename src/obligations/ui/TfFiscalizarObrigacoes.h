#pragma once
// The inspection of a professional's obligations of a period: under the
// list, the postings that realising the current obligation produced, read
// again as the current row moves; the detail page shows the obligation.
#include "obligations/FluxoObrigacoes.h"
#include "obligations/ui/TfzObrigacoesPeriodo.h"

#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TfDAC;

class TfFiscalizarObrigacoes : public TfzObrigacoesPeriodo {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfFiscalizarObrigacoes(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfFiscalizarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfFiscalizarObrigacoes() override;

  QLabel* lbTransacoes = nullptr;
  QTableView* DBGridTransacoes = nullptr;
  QStandardItemModel* Transacoes = nullptr;

  // The detail page, read only.
  QLineEdit* edIdProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QLineEdit* edNuObrigacao = nullptr;
  QLineEdit* edRubrica = nullptr;
  QLineEdit* edIdPessoa = nullptr;
  QLineEdit* edNoPessoa = nullptr;
  QLineEdit* edDtVencimento = nullptr;
  QLineEdit* edIdGrupo = nullptr;
  QLineEdit* edDeGrupo = nullptr;
  QLineEdit* edIdConta = nullptr;
  QLineEdit* edDeConta = nullptr;
  QLineEdit* edHistorico = nullptr;
  QLineEdit* edDocumento = nullptr;
  QLineEdit* edValor = nullptr;
  QLineEdit* edDtPagamento = nullptr;
  QLineEdit* edVrEfetivo = nullptr;

  void DBGridDblClick() override;
  // The current obligation's postings into the lower grid.
  void CarregaTransacoes();

 protected:
  void LinhaMudou() override;

 private:
  void Monta();
  void MostraDetalhe();

  std::unique_ptr<TTransacoesObrigacao> prvLeitor;
};

// The open inspection window, if any.
extern QPointer<TfFiscalizarObrigacoes> fFiscalizarObrigacoes;
