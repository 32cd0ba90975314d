// The money type: reading typed amounts, rounding products, formatting.
#include "framework/Dinheiro.h"
#include "framework/QStringGTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A dot followed by exactly three digits groups thousands, while "2.5" and "2.50" take the dot as
// the decimal point. "R$", spaces and parentheses (as a negative) are accepted. More than two
// decimals, misplaced groups, exponents, stray letters and 16 digits are rejected.
TEST(Dinheiro, LeTextosDigitados) {
  struct Caso {
    const char* texto;
    std::optional<qint64> centavos;
  } casos[] = {
      {"1.234,56", 123456}, {"1234,56", 123456}, {"1234", 123400},  {"1234,5", 123450},
      {"2.5", 250},         {"2.50", 250},       {"1.234", 123400}, {"R$ 1.234,56", 123456},
      {" 0,01 ", 1},        {",5", 50},          {"-3,10", -310},   {"(R$ 3,10)", -310},
      {"1.234.567,89", 123456789},
      {"", std::nullopt},   {"abc", std::nullopt},    {"1,005", std::nullopt},
      {"1.2345", std::nullopt}, {"12.34.567", std::nullopt}, {"1,2,3", std::nullopt},
      {"1.234.5", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt},
      {"1e5", std::nullopt}, {"1234.567,00", std::nullopt}, {"9999999999999999", std::nullopt},
  };
  for (const auto& c : casos) {
    const auto lido = Dinheiro::Le(QString::fromUtf8(c.texto));
    ASSERT_EQ(lido.has_value(), c.centavos.has_value()) << c.texto;
    if (lido) EXPECT_EQ(lido->Centavos(), *c.centavos) << c.texto;
  }
}

// Positive halves round up as the decimal text reads, even when the double is slightly below:
// 1.005 gives 101 cents.
TEST(Dinheiro, ArredondaComoUmaPessoaLe) {
  struct Caso {
    double reais;
    qint64 centavos;
  } casos[] = {
      {0.285, 29}, {1.005, 101}, {135.795, 13580}, {0.125, 13}, {2.675, 268},
      {-0.285, -28}, {-1.009, -100}, {1e-9, 0}, {1234567.894999, 123456789},
  };
  for (const auto& c : casos) EXPECT_EQ(Dinheiro::DeReais(c.reais).Centavos(), c.centavos) << c.reais;
  // 11 % of 11,50 is 1,265: one cent up.
  EXPECT_EQ(Dinheiro::DeCentavos(1150).Percentual(11).Centavos(), 127);
}

// Formata uses dots for thousands and a comma for cents, with a leading zero below one real.
// FormataMoeda shows a negative in parentheses. FormataEscalado(125, 4) puts the comma four digits
// from the right.
TEST(Dinheiro, Formata) {
  EXPECT_EQ(Dinheiro::DeCentavos(123456).Formata(), QStringLiteral("1.234,56"));
  EXPECT_EQ(Dinheiro::DeCentavos(5).Formata(), QStringLiteral("0,05"));
  EXPECT_EQ(Dinheiro::DeCentavos(-100000001).Formata(), QStringLiteral("-1.000.000,01"));
  EXPECT_EQ(Dinheiro::DeCentavos(123456).FormataMoeda(), QStringLiteral("R$ 1.234,56"));
  EXPECT_EQ(Dinheiro::DeCentavos(-310).FormataMoeda(), QStringLiteral("(R$ 3,10)"));
  EXPECT_EQ(FormataEscalado(125, 4), QStringLiteral("0,0125"));
  // Sums are exact: ten times 0,10 is 1,00.
  Dinheiro soma;
  // Each 0.1 becomes exactly 10 cents, so the sum carries no binary error.
  for (int i = 0; i < 10; ++i) soma += Dinheiro::DeReais(0.1);
  EXPECT_EQ(soma, Dinheiro::DeCentavos(100));
}

TEST(Dinheiro, LeNumeroComOutrasCasas) {
  // With 4 decimal places "11" scales to 110000, and a fifth decimal digit is rejected rather than
  // rounded.
  EXPECT_EQ(LeNumeroBrasileiro(QStringLiteral("11"), 4), 110000);
  EXPECT_EQ(LeNumeroBrasileiro(QStringLiteral("0,0125"), 4), 125);
  EXPECT_EQ(LeNumeroBrasileiro(QStringLiteral("0,00125"), 4), std::nullopt);
}

// The scaled result is empty for non-finite values and for any that does not fit in 64 bits, yet
// the text is still written for 1e17, inf and nan. -0.001 rounds to a plain zero with no minus
// sign, and 99999.995 carries into a new digit.
TEST(Dinheiro, ArredondaEFormataEmOutrasCasas) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double valor;
    int decimais;
    std::optional<qint64> escalado;
    const char* texto;  // with thousands points
  } casos[] = {
      {0.285, 2, 29, "0,29"},
      {-0.285, 2, -28, "-0,28"},
      {-0.001, 2, 0, "0,00"},  // no "-0,00"
      {2.5, 0, 3, "3"},
      {-2.7, 0, -2, "-2"},
      {0.0005, 3, 1, "0,001"},
      {0.00049, 3, 0, "0,000"},
      {99999.995, 2, 10000000, "100.000,00"},  // the carry runs through every digit
      {1e17, 2, std::nullopt, "100.000.000.000.000.000,00"},
      {-1e300, 0, std::nullopt, nullptr},
      {inf, 2, std::nullopt, "inf"},
      {std::nan(""), 2, std::nullopt, "nan"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.valor << " / " << c.decimais);
    EXPECT_EQ(ArredondaEscalado(c.valor, c.decimais), c.escalado);
    if (c.texto) EXPECT_EQ(FormataArredondado(c.valor, c.decimais), QString::fromUtf8(c.texto));
  }
  // The third argument false leaves out the thousands dots.
  EXPECT_EQ(FormataArredondado(1234567.895, 2, false), QStringLiteral("1234567,90"));
  // Amounts beyond cents in 64 bits are no amounts: nothing, never garbage.
  EXPECT_EQ(Dinheiro::DeReais(1e17).Centavos(), 0);
  EXPECT_EQ(Dinheiro::DeReais(inf).Centavos(), 0);
}

}  // namespace
