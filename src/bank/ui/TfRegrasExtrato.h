#pragma once
// The small dialogs of the statement import: the columns of a bank's CSV
// file (asked once per bank account, remembered with it), and the register
// of the rules that propose a line's person, account and history, listed in
// the order they apply, with the form that adds or changes one.
#include "bank/ImportaExtrato.h"
#include "bank/ui/TfImportarExtrato.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TfDAC;

// How the columns of a CSV file are laid out, with the file's first lines
// shown as they read with the chosen encoding.
class TfLayoutCsv : public QDialog {
  Q_OBJECT
 public:
  TfLayoutCsv(const TLayoutCsv& AInicial, const QString& AArquivo, QWidget* AParent = nullptr);
  // Shows the dialog; nullopt when cancelled.
  static std::optional<TLayoutCsv> Escolhe(QWidget* AParent, const TLayoutCsv& AInicial, const QString& AArquivo);

  TLayoutCsv Layout() const;
  void accept() override;

  QComboBox* cbSeparador = nullptr;
  QComboBox* cbDecimal = nullptr;
  QComboBox* cbData = nullptr;
  QComboBox* cbCodificacao = nullptr;
  QSpinBox* edCabecalho = nullptr;
  QSpinBox* edData = nullptr;
  QSpinBox* edDescricao = nullptr;
  QSpinBox* edValor = nullptr;
  QSpinBox* edCredito = nullptr;
  QSpinBox* edDebito = nullptr;
  QSpinBox* edDocumento = nullptr;
  QPlainTextEdit* mmAmostra = nullptr;

 private:
  void MostraAmostra();
  QByteArray prvInicio;  // the file's first bytes
};

// A rule as the user adds or changes it.
class TfRegraExtrato : public QDialog {
  Q_OBJECT
 public:
  TfRegraExtrato(TfDAC& ADac, const TRegraExtrato& ARegra, const QList<TContaLivro>& AContas,
                 QWidget* AParent = nullptr);
  // The rule as the fields show it; nullopt (after a message naming the
  // field) when a field does not hold a valid value.
  std::optional<TRegraExtrato> Regra();
  // Saves through the engine; stays open with the user's input on a refusal.
  void accept() override;
  int IdGravado() const { return prvId; }

  QLineEdit* edTexto = nullptr;
  QLineEdit* edMinimo = nullptr;
  QLineEdit* edMaximo = nullptr;
  QComboBox* cbSentido = nullptr;
  QLineEdit* edPessoa = nullptr;
  QLabel* lbPessoa = nullptr;
  QComboBox* cbConta = nullptr;
  QLineEdit* edHistorico = nullptr;

 private:
  void CarregaContas();
  TfDAC& prvDac;
  TRegraExtrato prvRegra;
  QList<TContaLivro> prvContas;
  int prvId = 0;
};

// The rules in the order they apply: add, change, delete, move up and down.
class TfRegrasExtrato : public QDialog {
  Q_OBJECT
 public:
  explicit TfRegrasExtrato(TfDAC& ADac, QWidget* AParent = nullptr);

  // Reads the rules again and selects the one with AIdRegra (else the row
  // of the same position).
  void Atualiza(int AIdRegra = 0);
  // Opens the form for a new rule (AAlterar false) or the selected one.
  void Edita(bool AAlterar);
  void Exclui();
  void Move(int ADeslocamento);
  const QList<TRegraExtrato>& Regras() const { return prvRegras; }
  // The form of Edita; a test may drive it before it is shown.
  std::function<void(TfRegraExtrato&)> AoAbrirFormulario;

  QTableWidget* grdRegras = nullptr;
  QPushButton* btnIncluir = nullptr;
  QPushButton* btnAlterar = nullptr;
  QPushButton* btnExcluir = nullptr;
  QPushButton* btnSubir = nullptr;
  QPushButton* btnDescer = nullptr;
  QPushButton* btnFechar = nullptr;

 private:
  int IdSelecionada() const;
  TfDAC& prvDac;
  QList<TRegraExtrato> prvRegras;
  QList<TContaLivro> prvContas;
};
