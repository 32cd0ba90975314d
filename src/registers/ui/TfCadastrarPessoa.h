#pragma once
// The person register: the individuals and companies the professional deals
// with. Persons 1 and 2 stand for unidentified counterparts and cannot be
// deleted.
#include "framework/ui/TfzRegistro.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class TfDAC;

class TfCadastrarPessoa : public TfzRegistro {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfCadastrarPessoa(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfCadastrarPessoa(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfCadastrarPessoa() override;

  TfDAC* fdm = nullptr;

  QGroupBox* grpDadosBasicos = nullptr;
  QGroupBox* grpEndereco = nullptr;
  QGroupBox* grpComunicacao = nullptr;
  QLineEdit* edIdPessoa = nullptr;
  QLineEdit* edNome = nullptr;
  QComboBox* cbTipo = nullptr;
  QLineEdit* edFantasia = nullptr;
  QLineEdit* edCPF = nullptr;
  QLineEdit* edCNPJ = nullptr;
  QLineEdit* edLogradouro = nullptr;
  QLineEdit* edBairro = nullptr;
  QComboBox* cbUF = nullptr;
  QLineEdit* edCEP = nullptr;
  QLineEdit* edCidade = nullptr;
  QLineEdit* edPais = nullptr;
  QLineEdit* edTelefoneFixo = nullptr;
  QLineEdit* edTelefoneCelular = nullptr;
  QLineEdit* edEmail = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;

 private:
  void Monta();
};

// The open person register, if any (the main window brings it to the front).
extern QPointer<TfCadastrarPessoa> fCadastrarPessoa;
