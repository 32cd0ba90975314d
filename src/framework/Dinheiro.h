#pragma once
// Money: a whole number of cents in a 64-bit integer. Every amount of the
// program is this type from the database boundary (DOUBLE PRECISION columns,
// converted on read and write) to the window and the report, so sums are
// exact and there is one rounding rule, that of Arredonda: the decimal value
// a person reads, halves of positive values up, negative values cut towards
// zero.
#include "framework/Taxa.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

class Dinheiro {
 public:
  constexpr Dinheiro() = default;

  static constexpr Dinheiro DeCentavos(qint64 ACentavos) { return Dinheiro(ACentavos); }
  // A value in reais (a DOUBLE PRECISION column, a computed product) rounded
  // to the cent by Arredonda; 0 for a value that is not finite or does not
  // fit in cents.
  static Dinheiro DeReais(double AReais);
  // An amount typed or shown: "1.234,56", "1234,5", "2.5" (a lone point
  // followed by one or two digits is the decimal comma), "R$ 1.234,56",
  // "-3,10", "(R$ 3,10)". Never more than two decimals. Empty text or
  // anything else gives nullopt.
  static std::optional<Dinheiro> Le(const QString& ATexto);

  constexpr qint64 Centavos() const { return prvCentavos; }
  // The value in reais for a DOUBLE PRECISION column.
  double Reais() const { return static_cast<double>(prvCentavos) / 100.0; }

  constexpr bool Zero() const { return prvCentavos == 0; }
  constexpr bool Positivo() const { return prvCentavos > 0; }
  constexpr bool Negativo() const { return prvCentavos < 0; }

  // ANumerador / ADenominador cents (ADenominador above zero) rounded once
  // by the rule of Arredonda: halves of positive values up, negative values
  // cut towards zero. Every product of an amount and a rate ends here, so a
  // tax that is exactly half a cent over rounds up. 0 when the result does
  // not fit or the denominator is not above zero.
  static Dinheiro DeFracao(__int128 ANumerador, __int128 ADenominador);

  // APercentual % of the amount (11 means 11 %), exact, rounded once.
  Dinheiro Percentual(Taxa APercentual) const;
  // The amount times AFator, exact, rounded once.
  Dinheiro Vezes(Taxa AFator) const;

  // "1.234,56"; a negative amount "-1.234,56".
  QString Formata() const;
  // "R$ 1.234,56"; a negative amount "(R$ 1.234,56)".
  QString FormataMoeda() const;

  constexpr Dinheiro operator+(Dinheiro AOutro) const { return Dinheiro(prvCentavos + AOutro.prvCentavos); }
  constexpr Dinheiro operator-(Dinheiro AOutro) const { return Dinheiro(prvCentavos - AOutro.prvCentavos); }
  constexpr Dinheiro operator-() const { return Dinheiro(-prvCentavos); }
  constexpr Dinheiro operator*(qint64 AVezes) const { return Dinheiro(prvCentavos * AVezes); }
  constexpr Dinheiro& operator+=(Dinheiro AOutro) { prvCentavos += AOutro.prvCentavos; return *this; }
  constexpr Dinheiro& operator-=(Dinheiro AOutro) { prvCentavos -= AOutro.prvCentavos; return *this; }
  constexpr auto operator<=>(const Dinheiro&) const = default;

 private:
  constexpr explicit Dinheiro(qint64 ACentavos) : prvCentavos(ACentavos) {}
  qint64 prvCentavos = 0;
};

// Reads a number in the Brazilian form: optional sign, digits (thousands
// points only in groups of three), optional decimal comma with at most
// ADecimais digits; with no comma, a lone point followed by one or two digits
// is read as the decimal comma ("2.5" is 2,5; "1.234" is 1234). Returns the
// value scaled by 10^ADecimais; nullopt when the text is empty, is not such a
// number, or does not fit.
std::optional<qint64> LeNumeroBrasileiro(const QString& ATexto, int ADecimais);

// The integer AEscalado / 10^ADecimais as "1.234,5600" (thousands points,
// decimal comma, exactly ADecimais decimals; "-" before a negative value).
QString FormataEscalado(qint64 AEscalado, int ADecimais);

// AValor rounded to ADecimais places by the rule of Arredonda, as the
// integer value * 10^ADecimais (ArredondaEscalado(0.285, 2) is 29,
// ArredondaEscalado(-0.285, 2) is -28); nullopt when the value is not finite
// or does not fit.
std::optional<qint64> ArredondaEscalado(double AValor, int ADecimais);
// AValor rounded by the rule of Arredonda and written with exactly ADecimais
// decimals, the decimal comma and (with AMilhares) thousands points:
// "1.234.567,90"; "-" before a value that stays negative. Every number shown
// in a window or a report is written by it, so for two decimals it is
// Dinheiro::DeReais(AValor).Formata().
QString FormataArredondado(double AValor, int ADecimais, bool AMilhares = true);
