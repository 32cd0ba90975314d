// Exact rates: reading, the doubles of the rate columns, and products with
// money rounded once.
#include "framework/Dinheiro.h"
#include "framework/QStringGTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Taxa, LeEFormata) {
  const struct {
    const char* texto;
    std::optional<qint64> escalado;
    const char* formatado;
  } casos[] = {
      {"15", 1500000000, "15"},           {"27,5", 2750000000, "27,5"},
      {"0,133145", 13314500, "0,133145"}, {"0,00000001", 1, "0,00000001"},
      {"1.234,5", 123450000000, "1234,5"}, {"-2,5", -250000000, "-2,5"},
      {"0,000000001", std::nullopt, ""},  {"", std::nullopt, ""}, {"abc", std::nullopt, ""},
  };
  for (const auto& c : casos) {
    const std::optional<Taxa> t = Taxa::Le(QString::fromUtf8(c.texto));
    ASSERT_EQ(t.has_value(), c.escalado.has_value()) << c.texto;
    if (!t) continue;
    EXPECT_EQ(t->Escalado(), *c.escalado) << c.texto;
    EXPECT_EQ(t->Formata(), QString::fromUtf8(c.formatado)) << c.texto;
  }
}

// A DOUBLE PRECISION column holds the double nearest the decimal typed; the
// rate is that decimal again.
TEST(Taxa, DoDoubleLeODecimal) {
  const struct {
    double valor;
    qint64 escalado;
  } casos[] = {{0.133145, 13314500}, {27.5, 2750000000}, {7.5, 750000000}, {0.1 + 0.2, 30000000},
               {1.005, 100500000}, {11.0, 1100000000}, {0.0, 0}};
  for (const auto& c : casos) EXPECT_EQ(Taxa(c.valor).Escalado(), c.escalado) << c.valor;
  EXPECT_EQ(Taxa(std::numeric_limits<double>::quiet_NaN()), Taxa());
  EXPECT_EQ(Taxa(1e300), Taxa());
  EXPECT_DOUBLE_EQ(Taxa(0.133145).Valor(), 0.133145);
}

// Products computed in integers, rounded once: halves of positive values up,
// negative values cut towards zero, as Arredonda.
TEST(Taxa, ProdutosComDinheiroArredondamUmaVez) {
  const struct {
    qint64 centavos;
    const char* taxa;
    qint64 percentual;  // the amount at that rate, percent
    qint64 vezes;       // the amount times that factor
  } casos[] = {
      {1150, "11", 127, 12650},              // 1,265 up
      {343490, "11", 37784, 3778390},        // 377,839
      {343490, "5", 17175, 1717450},         // 171,745: exactly half a cent over
      {700000, "0,133145", 932, 93202},      // 932,015: the factor times 7.000,00
      {-28500, "1", -285, -28500},
      {-2850, "1", -28, -2850},              // -0,285 cut towards zero
      {1, "50", 1, 50},                      // 0,005 up
      {1, "49,99999999", 0, 50},             // just below half a cent
      {0, "27,5", 0, 0},
  };
  for (const auto& c : casos) {
    const Taxa t = *Taxa::Le(QString::fromUtf8(c.taxa));
    EXPECT_EQ(Dinheiro::DeCentavos(c.centavos).Percentual(t).Centavos(), c.percentual) << c.centavos << " " << c.taxa;
    EXPECT_EQ(Dinheiro::DeCentavos(c.centavos).Vezes(t).Centavos(), c.vezes) << c.centavos << " " << c.taxa;
  }
  // The largest amounts do not overflow the product.
  const Dinheiro maximo = Dinheiro::DeCentavos(std::numeric_limits<qint64>::max());
  EXPECT_EQ(maximo.Percentual(*Taxa::Le("100")), maximo);
}

TEST(Taxa, DeFracao) {
  EXPECT_EQ(Dinheiro::DeFracao(5, 10).Centavos(), 1);
  EXPECT_EQ(Dinheiro::DeFracao(4999, 10000).Centavos(), 0);
  EXPECT_EQ(Dinheiro::DeFracao(-5, 10).Centavos(), 0);
  EXPECT_EQ(Dinheiro::DeFracao(-15, 10).Centavos(), -1);
  EXPECT_EQ(Dinheiro::DeFracao(1, 0).Centavos(), 0);
  EXPECT_EQ(Dinheiro::DeFracao(static_cast<__int128>(1) << 100, 1).Centavos(), 0);  // does not fit
}

}  // namespace
