#pragma once
// The account register: the chart of accounts in its six fixed groups. An
// account is numbered within its group and coded "group-nnn"; system
// accounts and the accounts of automatic postings cannot be deleted.
#include "framework/ui/TfzRegistro.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class TCampoNumerico;
class TfDAC;

class TfCadastrarConta : public TfzRegistro {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfCadastrarConta(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfCadastrarConta(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfCadastrarConta() override;

  TfDAC* fdm = nullptr;

  QGroupBox* grpRegistro = nullptr;
  // Shows "n: description" and holds the group number as item data.
  QComboBox* cbIdGrupo = nullptr;
  QLineEdit* edIdConta = nullptr;
  QLineEdit* edRubrica = nullptr;
  QLineEdit* edDescricao = nullptr;
  QComboBox* cbLivroCaixa = nullptr;
  QComboBox* cbLimite = nullptr;
  // Percentages of the amount that enter the IR and INSS bases: 0 to 100.
  TCampoNumerico* edPercentualIR = nullptr;
  TCampoNumerico* edPercentualINSS = nullptr;
  QLineEdit* edCodigoCarneLeao = nullptr;
  QComboBox* cbOrigemCarneLeao = nullptr;

  // The chosen group; 0 when none.
  int Grupo() const;
  void DefineGrupo(int AGrupo);

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void ModoConsulta() override;
  // Leaving the group while editing sets the "Livro Caixa" codes it allows.
  void edIdGrupoExit();

 protected:
  void LinhaMudou() override;

 private:
  void Monta();
  void MostraGrupo();
  bool SalvaInclusao();
};

// The open account register, if any.
extern QPointer<TfCadastrarConta> fCadastrarConta;
