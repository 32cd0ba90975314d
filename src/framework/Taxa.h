#pragma once
// A rate or factor as an exact decimal: the value times 10^8 in a 64-bit
// integer, so 15 % is 15,00000000 and the reduction factor 0,133145 is
// 0,13314500 with nothing lost. Products with money are computed in
// integers and rounded once (Dinheiro::Percentual, Dinheiro::Vezes,
// Dinheiro::DeFracao).
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

class Taxa {
 public:
  static constexpr int kDecimais = 8;
  static constexpr qint64 kEscala = 100000000;

  constexpr Taxa() = default;
  // The decimal a person reads in the double (15 significant digits) rounded
  // to 8 places by the rule of Arredonda, so 0,133145 from a DOUBLE PRECISION
  // column or a number field is exactly 0,133145. Implicit on purpose: the
  // rate columns and the number fields hand doubles to the tax code. 0 for a
  // value that is not finite or does not fit.
  Taxa(double AValor);  // NOLINT(google-explicit-constructor)

  static constexpr Taxa DeEscalado(qint64 AEscalado) {
    Taxa t;
    t.prvEscalado = AEscalado;
    return t;
  }
  // "27,5", "0,133145", "15", "1.234,5": at most 8 decimals; nullopt for
  // empty text or anything else.
  static std::optional<Taxa> Le(const QString& ATexto);

  // The value times 10^8.
  constexpr qint64 Escalado() const { return prvEscalado; }
  // The value for a DOUBLE PRECISION column or a number field.
  double Valor() const { return static_cast<double>(prvEscalado) / static_cast<double>(kEscala); }
  // Shortest form with the decimal comma and no thousands points: "27,5",
  // "0,133145", "15", "6101,06".
  QString Formata() const;

  constexpr bool Zero() const { return prvEscalado == 0; }
  constexpr bool Positivo() const { return prvEscalado > 0; }

  constexpr Taxa operator+(Taxa AOutra) const { return DeEscalado(prvEscalado + AOutra.prvEscalado); }
  constexpr Taxa operator-(Taxa AOutra) const { return DeEscalado(prvEscalado - AOutra.prvEscalado); }
  constexpr auto operator<=>(const Taxa&) const = default;

 private:
  qint64 prvEscalado = 0;
};
