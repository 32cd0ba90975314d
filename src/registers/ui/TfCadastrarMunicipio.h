#pragma once
// The municipality register and, from it, the holidays of one municipality.
// Municipality 0 ("Brasil") holds the national holidays and cannot be
// altered or deleted; a database that lost it gets the reference
// municipalities back when the register opens.
#include "framework/ui/TfzRegistro.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TfDAC;

class TfCadastrarMunicipio : public TfzRegistro {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfCadastrarMunicipio(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfCadastrarMunicipio(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfCadastrarMunicipio() override;

  TfDAC* fdm = nullptr;

  QPushButton* btnCadastrarFeriados = nullptr;
  QGroupBox* grpRegistro = nullptr;
  QLineEdit* edIdMunicipio = nullptr;
  QLineEdit* edNome = nullptr;
  QComboBox* cbUF = nullptr;
  QLineEdit* edCEP = nullptr;

  void btnIncluirClick() override;
  void btnAlterarClick() override;
  void btnExcluirClick() override;
  bool btnSalvarClick() override;
  void ModoEdicao() override;
  void ModoConsulta() override;
  // Opens the holidays of the current row's municipality.
  void btnCadastrarFeriadosClick();

 private:
  void Monta();
};

class TfCadastrarFeriado : public QDialog {
  Q_OBJECT
 public:
  // Reads and writes through ADac (the caller's module); without one the
  // dialog opens its own.
  explicit TfCadastrarFeriado(TfDAC* ADac = nullptr, QWidget* AParent = nullptr);
  ~TfCadastrarFeriado() override;

  TfDAC* fdm = nullptr;

  // Filled by the caller.
  QLineEdit* edIdMunicipio = nullptr;
  QLineEdit* edNomeMunicipio = nullptr;
  QLineEdit* edUF = nullptr;
  QLineEdit* edCEP = nullptr;

  QTabWidget* PageControl = nullptr;
  QWidget* tabConsulta = nullptr;
  QRadioButton* rbFixoConsulta = nullptr;
  QRadioButton* rbMovelConsulta = nullptr;
  QSpinBox* edAnoConsulta = nullptr;
  QTableWidget* gridFeriados = nullptr;
  QPushButton* btnExcluir = nullptr;

  QWidget* tabRegistro = nullptr;
  QRadioButton* rbFixo = nullptr;
  QRadioButton* rbMovel = nullptr;
  QSpinBox* edAno = nullptr;
  QSpinBox* edMes = nullptr;
  QSpinBox* edDia = nullptr;
  QLineEdit* edNomeFeriado = nullptr;
  QPushButton* btnGravar = nullptr;

  // "Fixo", "Móvel" or empty before a type is chosen on the entry page.
  const QString& TipoFeriado() const { return prvTipo; }

  void FormShow();
  // Loads the list of the type checked on the list page.
  void CarregaLista();
  // The type chosen on the entry page.
  void TipoRegistroClick();
  // Limits "Dia" to the days of the month in the year stored.
  void edDiaEnter();
  // Shows the name of a holiday already stored on the date typed.
  void BuscaNome();
  void btnExcluirClick();
  // True when saved.
  bool btnGravarClick();

 protected:
  void showEvent(QShowEvent* AEvento) override;

 private:
  int Municipio() const;
  void Monta();
  std::unique_ptr<TfDAC> prvProprio;
  QButtonGroup* prvTiposRegistro = nullptr;
  QString prvTipo;
  bool prvListaFixa = true;
};

// The open municipality register, if any.
extern QPointer<TfCadastrarMunicipio> fCadastrarMunicipio;
