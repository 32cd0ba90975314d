// One reading of the numbers a person types. The texts below were read in
// different ways by the older readers ("1.234" as 1,234 or as 1.234,00,
// "1.5" as 15 or 1,5); now an amount is always what Dinheiro::Le says, and a
// rate is the same reading with more decimals.
#include "framework/Dinheiro.h"
#include "framework/QStringGTest.h"
#include "framework/ui/TCampoNumerico.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(LeituraNumeros, DinheiroLeIsTheOneAnswer) {
  struct Caso {
    const char* texto;
    std::optional<qint64> centavos;  // Dinheiro::Le
    std::optional<qint64> taxa;      // LeNumeroBrasileiro with 4 decimals
  };
  const Caso casos[] = {
      // A point followed by three digits groups thousands.
      {"1.234", 123400, 12340000},
      // A lone point followed by one or two digits is the decimal comma.
      {"1.5", 150, 15000},
      {"2.5", 250, 25000},
      {"2.50", 250, 25000},
      {"1,5", 150, 15000},
      {"1.234,56", 123456, 12345600},
      {"2.112,00", 211200, 21120000},
      {"R$ 1.234,56", 123456, std::nullopt},
      {"R$ 10,50", 1050, std::nullopt},
      {"(1.234,56)", -123456, std::nullopt},
      {"-3,10", -310, -31000},
      {"-,5", -50, -5000},
      {"007", 700, 70000},
      {" 12 ", 1200, 120000},
      // Three or more decimals are no amount; a rate may carry them.
      {"12,345", std::nullopt, 123450},
      {"0,005", std::nullopt, 50},
      {"1,00001", std::nullopt, std::nullopt},
      // Not numbers of this form: never read as 0 or as a guess.
      {"1.2345", std::nullopt, std::nullopt},
      {"1,234.56", std::nullopt, std::nullopt},
      {"1.234,56-", std::nullopt, std::nullopt},
      {"1,5E-3", std::nullopt, std::nullopt},
      {"1,2,3", std::nullopt, std::nullopt},
      {"1.", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  TCampoNumerico valor(nullptr, 2);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const QString texto = QString::fromUtf8(c.texto);
    const std::optional<Dinheiro> lido = Dinheiro::Le(texto);
    ASSERT_EQ(lido.has_value(), c.centavos.has_value());
    if (lido) EXPECT_EQ(lido->Centavos(), *c.centavos);
    EXPECT_EQ(LeNumeroBrasileiro(texto, 4), c.taxa);
    // A money field of a window gives the same answer.
    valor.setText(texto);
    EXPECT_EQ(valor.ValorDinheiro(), lido);
  }
}

TEST(LeituraNumeros, AMoneyFieldShowsAndReadsWholeCents) {
  TCampoNumerico campo(nullptr, 2);
  campo.DefineValorMonetario();
  campo.DefineDinheiro(Dinheiro::DeCentavos(123456789));
  EXPECT_EQ(campo.text(), QStringLiteral("1.234.567,89"));
  EXPECT_EQ(campo.ValorDinheiro(), Dinheiro::DeCentavos(123456789));
  campo.clear();
  EXPECT_EQ(campo.ValorDinheiro(), std::nullopt);
  // A field of rates holds no amount.
  TCampoNumerico taxa(nullptr, 4);
  taxa.setText(QStringLiteral("2,5"));
  EXPECT_EQ(taxa.ValorDinheiro(), std::nullopt);
  EXPECT_EQ(taxa.Escalado(), 25000);
}

}  // namespace
