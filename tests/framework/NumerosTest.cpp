// Money in words, rounding, number texts and regional formats.
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// "e" follows mil or milhão only when the rest is a round hundred or less than a hundred, which is
// why 1250 has no "e" after mil. "de reais" appears only when the groups below a million are all
// zero. Zero, negative amounts and amounts that round below one cent give "***".
TEST(ValorPorExtenso, ExemplosDaDescricao) {
  struct Caso {
    double valor;
    const char* extenso;
  } casos[] = {
      {0.01, "um centavo"},
      {0.50, "cinquenta centavos"},
      {1.00, "um real"},
      {1.01, "um real e um centavo"},
      {2.00, "dois reais"},
      {21.00, "vinte e um reais"},
      {100.00, "cem reais"},
      {101.00, "cento e um reais"},
      {1000.00, "mil reais"},
      {1001.00, "mil e um reais"},
      {1100.00, "mil e cem reais"},
      {1200.00, "mil e duzentos reais"},
      {1250.00, "mil duzentos e cinquenta reais"},
      {1200.50, "mil duzentos reais e cinquenta centavos"},
      {2100.00, "dois mil e cem reais"},
      {1000000.00, "um milhão de reais"},
      {1000000.50, "um milhão de reais e cinquenta centavos"},
      {2500000.00, "dois milhões e quinhentos mil reais"},
      {1000001.00, "um milhão e um reais"},
      {21000000.00, "vinte e um milhões de reais"},
      {1234567.89,
       "um milhão e duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e "
       "oitenta e nove centavos"},
      // beyond the listed examples
      {0.0, "***"},
      {-5.0, "***"},
      {0.004, "***"},
      {0.1 + 0.2, "trinta centavos"},  // 0.30000000000000004: whole cents first
      {19.99, "dezenove reais e noventa e nove centavos"},
      {1000000000.00, "um bilhão de reais"},
      {2000000000000.00, "dois trilhões de reais"},
      {1e15, "***"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ValorPorExtenso(Dinheiro::DeReais(c.valor)), QString::fromUtf8(c.extenso)) << c.valor;
  // The largest amount in words; one cent more has none.
  EXPECT_TRUE(ValorPorExtenso(Dinheiro::DeCentavos(99'999'999'999'999'999LL))
                  .endsWith(QStringLiteral("novecentos e noventa e nove reais e noventa e nove centavos")));
  EXPECT_EQ(ValorPorExtenso(Dinheiro::DeCentavos(100'000'000'000'000'000LL)), QStringLiteral("***"));
}

// Positive halves go up and negative values are cut towards zero (-2.7 gives -2.0). Cases like
// 2.675 and 1.005, which sit just under the half in binary, still round up.
TEST(Arredonda, TabelaDeCasos) {
  struct Caso {
    double valor;
    int decimais;
    double esperado;
  } casos[] = {
      {11.50 * 0.11, 2, 1.27},  // 1.2650000000000001 or 1.2649999999999999 in binary
      {11.50 * 11 / 100, 2, 1.27},
      {135.795, 2, 135.80},
      {1.25, 1, 1.3},
      {2.5, 0, 3.0},
      {-1.25, 1, -1.2},
      {-2.7, 0, -2.0},
      {0.005, 2, 0.01},
      {1.005, 2, 1.01},
      {1.004999, 2, 1.0},
      {0.0004, 2, 0.0},
      {123456789012.345, 2, 123456789012.35},
      {1e20, 2, 1e20},
      {0.0, 2, 0.0},
      {2.675, 2, 2.68},
      {1234.5, -1, 1235.0},  // negative decimals taken as 0
  };
  // EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place.
  for (const Caso& c : casos)
    EXPECT_DOUBLE_EQ(Arredonda(c.valor, c.decimais), c.esperado) << c.valor << " " << c.decimais;
}

// Rounding up takes a tiny binary excess over a whole number as that whole number, and negative
// values go towards zero. ZerosEsquerda puts the sign before the zeros, and the width counts
// digits only. Percentual gives the second argument as a share of the first, so 50 of 200 is 25%.
TEST(Numeros, ArredondaParaCimaZerosEsquerdaPercentual) {
  EXPECT_EQ(ArredondaParaCima(2.1), 3.0);
  EXPECT_EQ(ArredondaParaCima(2.0), 2.0);
  EXPECT_EQ(ArredondaParaCima(0.1 * 3 * 10), 3.0);  // 3.0000000000000004
  EXPECT_EQ(ArredondaParaCima(-1.5), -1.0);

  EXPECT_EQ(ZerosEsquerda(7, 3), QStringLiteral("007"));
  EXPECT_EQ(ZerosEsquerda(12345, 3), QStringLiteral("12345"));  // never cut
  EXPECT_EQ(ZerosEsquerda(0, 0), QStringLiteral("0"));
  EXPECT_EQ(ZerosEsquerda(-5, 3), QStringLiteral("-005"));

  EXPECT_EQ(Percentual(200, 50), QStringLiteral("25%"));
  EXPECT_EQ(Percentual(3, 1), QStringLiteral("33%"));
  EXPECT_EQ(Percentual(8, 1), QStringLiteral("13%"));  // 12.5 rounds up
  EXPECT_EQ(Percentual(0, 10), QStringLiteral("0%"));
  EXPECT_EQ(Percentual(100, -7.5), QStringLiteral("-8%"));
}

// FloatParaTexto uses a point with no grouping and drops the sign of a value that rounds to zero.
// SoNumerico accepts empty text, digits, points and commas, but not a minus sign or a blank.
TEST(Numeros, TextosDeNumeros) {
  EXPECT_EQ(FloatParaTexto(2, 1234.5), QStringLiteral("1234.50"));
  EXPECT_EQ(FloatParaTexto(3, -0.0001), QStringLiteral("0.000"));
  EXPECT_EQ(FloatParaTexto(0, 1e16), QStringLiteral("10000000000000000"));

  EXPECT_TRUE(SoNumerico(QString()));
  EXPECT_TRUE(SoNumerico(QStringLiteral("1.234,56")));
  EXPECT_FALSE(SoNumerico(QStringLiteral("-1")));
  EXPECT_FALSE(SoNumerico(QStringLiteral("1 2")));
}

TEST(FormatosRegionais, ValorEMoeda) {
  struct Caso {
    double valor;
    const char* valorTexto;
    const char* moeda;
  } casos[] = {
      {0.0, "0,00", "R$ 0,00"},
      {1234.56, "1.234,56", "R$ 1.234,56"},
      {-1234.56, "-1.234,56", "(R$ 1.234,56)"},
      {1234567.891, "1.234.567,89", "R$ 1.234.567,89"},
      {999.995, "1.000,00", "R$ 1.000,00"},
      {0.1 + 0.2, "0,30", "R$ 0,30"},
      {-0.001, "0,00", "R$ 0,00"},
      {100, "100,00", "R$ 100,00"},
      // Halves of positive values go up; negative values are cut towards zero.
      {0.285, "0,29", "R$ 0,29"},
      {-0.285, "-0,28", "(R$ 0,28)"},
      {-1.005, "-1,00", "(R$ 1,00)"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(FormataValor(c.valor), QString::fromUtf8(c.valorTexto)) << c.valor;
    EXPECT_EQ(FormataMoeda(c.valor), QString::fromUtf8(c.moeda)) << c.valor;
  }
  // With zero decimals the same rule applies: 1234.5 goes up to 1.235, while -1234.5 is cut to
  // -1.234.
  EXPECT_EQ(FormataValor(1234.5, 0), QStringLiteral("1.235"));
  EXPECT_EQ(FormataValor(-1234.5, 0), QStringLiteral("-1.234"));
}

TEST(FormatosRegionais, IndependemDoLocaleDoProcesso) {
  // QCoreApplication sets the C locale from the environment on Unix; the
  // results must not depend on it. The test restores what it found.
  const char* antes = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because the next setlocale call may overwrite the buffer the returned
  // pointer refers to.
  const std::string salvo = antes ? antes : "C";
  // The locale checks run only when one of these locales is installed. The final check runs either
  // way.
  if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(FormataMoeda(1234.5), QStringLiteral("R$ 1.234,50"));
    EXPECT_DOUBLE_EQ(Arredonda(135.795, 2), 135.80);
    EXPECT_EQ(Dinheiro::Le(QStringLiteral("1.234,5")), Dinheiro::DeCentavos(123450));
    EXPECT_EQ(LeNumeroBrasileiro(QStringLiteral("1,5"), 2), 150);
  }
  std::setlocale(LC_NUMERIC, salvo.c_str());
  EXPECT_EQ(FormataMoeda(1234.5), QStringLiteral("R$ 1.234,50"));
}

}  // namespace
