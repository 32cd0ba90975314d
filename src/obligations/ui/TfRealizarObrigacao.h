#pragma once
// The receive and pay dialogs of an obligation. The register fills them
// with the pending obligation; Salvar realises it through the cash book in
// one update unit and then stays disabled, so one dialog realises once.
#include "framework/Dinheiro.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TCampoData;
class TCampoNumerico;
class TfDAC;

// What the register hands to the dialog from the current row.
struct TDadosObrigacao {
  int IdProfissional = 0;
  QString NoProfissional;
  int NuObrigacao = 0;
  QString Rubrica;
  int IdPessoa = 0;
  QString NoPessoa;
  int IdGrupo = 0;
  QString DeGrupo;
  int IdConta = 0;
  QString DeConta;
  QString DtVencimento;  // as displayed
  QString Historico;
  QString Documento;
  Dinheiro Valor;
};

class TfRealizarObrigacao : public QDialog {
  Q_OBJECT
 public:
  ~TfRealizarObrigacao() override;

  TfDAC* fdm = nullptr;

  QLineEdit* edIdProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QLineEdit* edNuObrigacao = nullptr;
  QLineEdit* edRubrica = nullptr;
  QLineEdit* edIdPessoa = nullptr;
  QLineEdit* edNoPessoa = nullptr;
  QLineEdit* edIdGrupo = nullptr;
  QLineEdit* edDeGrupo = nullptr;
  QLineEdit* edIdConta = nullptr;
  QLineEdit* edDeConta = nullptr;
  QLineEdit* edDtVencimento = nullptr;
  QLineEdit* edHistorico = nullptr;
  QLineEdit* edDocumento = nullptr;
  TCampoNumerico* edValorObrigacao = nullptr;
  // Receiving: INSS, IRRF, ISS, SEST-SENAT. Paying: fine and charges.
  QList<TCampoNumerico*> Parcelas;
  // Net received or total paid; always the formula of the amounts above.
  TCampoNumerico* edValorEfetivo = nullptr;
  TCampoData* edDtPagamento = nullptr;
  QPushButton* btnSalvar = nullptr;
  QPushButton* btnRetornar = nullptr;

  void Preenche(const TDadosObrigacao& ADados);
  // True when the obligation was realised by this dialog now.
  bool btnSalvarClick();
  // The amounts as money; nullopt when one is not a valid amount.
  std::optional<Dinheiro> ValorEfetivo() const;

 protected:
  TfRealizarObrigacao(bool ACredito, std::unique_ptr<TfDAC> ADac, QWidget* AParent);
  TCampoNumerico* NovaParcela(const QString& ANome, const QString& ARotulo);
  void Monta();
  void Recalcula();

 private:
  bool prvCredito;
  QList<QPair<QString, TCampoNumerico*>> prvRotulosParcelas;
  std::unique_ptr<TfDAC> prvDac;
};

class TfReceberObrigacoes : public TfRealizarObrigacao {
  Q_OBJECT
 public:
  explicit TfReceberObrigacoes(QWidget* AParent = nullptr);
  explicit TfReceberObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  TCampoNumerico* edValorINSS = nullptr;
  TCampoNumerico* edValorIRRF = nullptr;
  TCampoNumerico* edValorISS = nullptr;
  TCampoNumerico* edValorSESTSENAT = nullptr;
};

class TfPagarObrigacoes : public TfRealizarObrigacao {
  Q_OBJECT
 public:
  explicit TfPagarObrigacoes(QWidget* AParent = nullptr);
  explicit TfPagarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  TCampoNumerico* edValorMulta = nullptr;
  TCampoNumerico* edValorEncargos = nullptr;
};
