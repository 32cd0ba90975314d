#pragma once
// The program's editor of amounts and rates. It takes a number in the
// Brazilian form ("1.234,56", "2,5"; a lone point followed by one or two
// digits is read as the decimal comma, so "2.5" is 2,5), keeps it inside
// the range its column allows, and shows it formatted ("1.234,56") once
// the user leaves the field. Typing is limited to digits, the separators
// and, where negatives are allowed, the minus sign; anything else that
// reaches the field (pasted or set by code) is refused by Valido() and by
// the record window's validation pass, never saved as 0.
#include <QLineEdit>
#include <QString>

#include "framework/Dinheiro.h"

#include <optional>

class TCampoNumerico : public QLineEdit {
  Q_OBJECT
 public:
  // ADecimais digits after the comma (at most 8).
  explicit TCampoNumerico(QWidget* AParent = nullptr, int ADecimais = 2);

  int Decimais() const { return prvDecimais; }

  // The values allowed, in units (not scaled); no bound on a side left
  // empty. A new editor accepts any number.
  void DefineFaixa(std::optional<double> AMinimo, std::optional<double> AMaximo);
  // A rate or percentage: 0 to 100.
  void DefinePercentual() { DefineFaixa(0.0, 100.0); }
  // An amount: not negative.
  void DefineValorMonetario() { DefineFaixa(0.0, std::nullopt); }

  bool Vazio() const { return text().trimmed().isEmpty(); }
  // The number typed scaled by 10^Decimais(); nullopt when the field is
  // empty or holds no number of this form.
  std::optional<qint64> Escalado() const;
  // The same in units, for a DOUBLE PRECISION column.
  std::optional<double> Valor() const;
  // The amount typed in a field of two decimals, read by the one money
  // parser; nullopt when the field is empty, holds no amount, or has another
  // number of decimals.
  std::optional<Dinheiro> ValorDinheiro() const;
  void DefineDinheiro(Dinheiro AValor);
  // Shows the value formatted ("1.234,56"), rounded to Decimais() places
  // the way the program rounds; a NaN empties the field.
  void DefineValor(double AValor);
  void DefineEscalado(qint64 AEscalado);
  // Shows a number given as text (a stored value or a default such as
  // "100,00") formatted; a text that is no number is shown as it is, so
  // that validation refuses it.
  void DefineTexto(const QString& ATexto);

  // True when the field is empty or holds a number inside the range.
  bool Valido() const;
  // The refusal naming the field by ARotulo: "O campo "Alíquota" deve ser
  // um número entre 0 e 100."
  QString MensagemInvalido(const QString& ARotulo) const;

  // Rewrites a valid number in the shown form; leaves anything else.
  void Formata();

 protected:
  void focusOutEvent(QFocusEvent* AEvento) override;

 private:
  void AtualizaValidador();

  int prvDecimais;
  std::optional<qint64> prvMinimo, prvMaximo;  // scaled
};
