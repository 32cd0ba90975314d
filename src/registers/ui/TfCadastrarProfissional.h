#pragma once
// The professional register: the persons whose books the program keeps,
// and the dialog of a professional's parameters (INSS period, ISS rate and
// the municipality whose holidays move due dates).
#include "framework/ui/TfzRegistro.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>

struct TMunicipio;

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TCampoNumerico;
class TfDAC;

class TfCadastrarProfissional : public TfzRegistro {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfCadastrarProfissional(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfCadastrarProfissional(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfCadastrarProfissional() override;

  TfDAC* fdm = nullptr;

  QPushButton* btnParametrizar = nullptr;
  QTabWidget* PageDetalhe = nullptr;
  QWidget* tabCadastro = nullptr;
  QWidget* tabComplementar = nullptr;
  QGroupBox* grpDadosBasicos = nullptr;
  QGroupBox* grpEndereco = nullptr;
  QGroupBox* grpComunicacao = nullptr;
  QGroupBox* grpDocumentos = nullptr;
  QGroupBox* grpDadosProfissionais = nullptr;
  QLabel* lbNomeProfissional = nullptr;

  QLineEdit* edIdProfissional = nullptr;
  QLineEdit* edNome = nullptr;
  QComboBox* cbSexo = nullptr;
  QLineEdit* edDtNascimento = nullptr;
  QComboBox* cbEstadoCivil = nullptr;
  QLineEdit* edNomePai = nullptr;
  QLineEdit* edNomeMae = nullptr;
  QLineEdit* edLogradouro = nullptr;
  QLineEdit* edBairro = nullptr;
  QComboBox* cbUF = nullptr;
  QLineEdit* edCEP = nullptr;
  QLineEdit* edCidade = nullptr;
  QLineEdit* edTelefoneFixo = nullptr;
  QLineEdit* edTelefoneCelular = nullptr;
  QLineEdit* edEmail = nullptr;
  QLineEdit* edSite = nullptr;
  QLineEdit* edNIT = nullptr;
  QLineEdit* edPisPasep = nullptr;
  QLineEdit* edCPF = nullptr;
  QLineEdit* edRG = nullptr;
  QLineEdit* edDtInscricao = nullptr;
  QSpinBox* edQtDependentes = nullptr;
  QLineEdit* edOcupacao = nullptr;
  QLineEdit* edCoOcupacao = nullptr;
  QLabel* lbOcupacaoCLW = nullptr;
  QToolButton* btnOcupacaoCLW = nullptr;
  QComboBox* cbReceitaSaude = nullptr;
  // The name of the typed occupation code; the pick list of the table.
  void MostraOcupacaoCLW();
  void EscolheOcupacaoCLW();
  QLineEdit* edOrgaoClasse = nullptr;
  QLineEdit* edInscricao = nullptr;
  QLineEdit* edInscricaoMunicipal = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  // Asks with the list of what the database deletes with the professional.
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void ModoEdicao() override;
  void ModoConsulta() override;
  // Opens the parameters of the current row's professional.
  void btnParametrizarClick();

 protected:
  void FormShow() override;

 private:
  void Monta();
};

class TfParametrizarProfissional : public QDialog {
  Q_OBJECT
 public:
  // Reads and writes through ADac (the caller's module); without one the
  // dialog opens its own.
  explicit TfParametrizarProfissional(TfDAC* ADac = nullptr, QWidget* AParent = nullptr);
  ~TfParametrizarProfissional() override;

  TfDAC* fdm = nullptr;

  QLineEdit* edIdProfissional = nullptr;
  QLineEdit* edNomeProfissional = nullptr;
  QComboBox* cbApuracao = nullptr;
  // The ISS rate, 0 to 100.
  TCampoNumerico* edAliquota = nullptr;
  QLineEdit* edIdMunicipio = nullptr;
  QToolButton* btnPesquisarMunicipio = nullptr;
  QLineEdit* edNomeMunicipio = nullptr;
  QLineEdit* edUF = nullptr;
  QLineEdit* edCEP = nullptr;
  QPushButton* btnGravar = nullptr;

  // Loads the professional's parameters (the caller filled the two top
  // fields first).
  void FormShow();
  void edIdMunicipioButtonClick();
  // True when the municipality is known or the field is empty.
  bool edIdMunicipioExit();
  // True when saved.
  bool btnGravarClick();

 protected:
  void showEvent(QShowEvent* AEvento) override;

 private:
  // Name, state and postcode of the municipality; cleared for none.
  void MostraMunicipio(const std::optional<TMunicipio>& AMunicipio);

  std::unique_ptr<TfDAC> prvProprio;
};

// The open professional register, if any (the main window brings it to the
// front).
extern QPointer<TfCadastrarProfissional> fCadastrarProfissional;
