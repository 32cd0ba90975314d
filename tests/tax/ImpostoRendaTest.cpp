// Income-tax tables: version in force, bands, simplified discount, the
// monthly reduction and the minimum, on the official tables 2015-2026.
#include "FonteMemoria.h"
#include "framework/Mensagens.h"
#include "tax/ServicoTributario.h"

#include <gtest/gtest.h>

namespace {

TLinhaIR Faixa(QDate AData, int AFaixa, double AInicial, double APercentual, double ADeducao,
               double ADependente) {
  TLinhaIR l;
  l.Data = AData;
  l.Faixa = AFaixa;
  l.VrInicial = Rs(AInicial);
  l.Percentual = APercentual;
  l.VrDeducao = Rs(ADeducao);
  l.VrDependente = Rs(ADependente);
  return l;
}

// ---- Hand-made tables: the worked example and edge versions ----------

class ImpostoRendaExemplo : public ::testing::Test {
 protected:
  void SetUp() override {
    const QDate v1(2020, 1, 1), v2(2024, 3, 15), v3(2030, 1, 1);
    // Bands given out of order: the version is ordered by band number.
    fonte.IR = {Faixa(v1, 3, 2000.00, 20, 300.00, 100.00), Faixa(v1, 1, 0, 0, 0, 100.00),
                Faixa(v1, 2, 1000.00, 10, 100.00, 100.00),
                // Dated the 15th, with two bands: in force from April 2024.
                Faixa(v2, 1, 0, 0, 0, 150.00), Faixa(v2, 2, 1500.00, 15, 225.00, 150.00),
                // A deduction larger than the band's tax at its lower limit.
                Faixa(v3, 1, 0, 0, 0, 0), Faixa(v3, 2, 1000.00, 10, 150.00, 0)};
  }
  FonteMemoria fonte;
  TServicoTributario servico{fonte};
};

struct CasoImposto {
  int Ano, Mes;
  double Base;
  int Dependentes;
  double Esperado;
};

TEST_F(ImpostoRendaExemplo, CalculaImpostoRendaPelaFaixaMaisAltaAlcancada) {
  const CasoImposto casos[] = {
      {2020, 6, 2550.05, 2, 170.01},  // the worked example: base 2350,05 in the top band
      {2020, 6, 999.99, 0, 0.00},
      {2020, 6, 1000.00, 0, 0.00},    // lower limit reached: 10 % - 100,00
      {2020, 6, 1500.00, 0, 50.00},
      {2020, 6, 1999.99, 0, 100.00},
      {2020, 6, 2000.00, 0, 100.00},
      {2020, 6, 0.00, 0, 0.00},
      {2020, 6, -10.00, 0, 0.00},     // negative base
      {2020, 6, 150.00, 2, 0.00},     // dependants make the base negative
      {2024, 3, 2550.05, 2, 170.01},  // version of the 15th not yet in force
      {2024, 4, 2550.05, 2, 112.51},  // now it is: 2250,05 x 15 % - 225,00
      {2024, 4, 2600.00, 0, 165.00},
      {2019, 12, 5000.00, 0, 0.00},   // no version in force
      {2030, 1, 1200.00, 0, 0.00},    // 120,00 - 150,00: never negative
  };
  for (const CasoImposto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.Ano << "/" << c.Mes << " base " << c.Base << " dep "
                                    << c.Dependentes);
    EXPECT_EQ(servico.CalculaImpostoRenda(Rs(c.Base), c.Dependentes, c.Ano, c.Mes), Rs(c.Esperado));
  }
}

TEST_F(ImpostoRendaExemplo, NegativeBaseReadsNothing) {
  fonte.Leituras = 0;
  EXPECT_EQ(servico.CalculaImpostoRenda(Rs(-0.01), 0, 2020, 6), Dinheiro());
  const TRegIRRF r = servico.RecuperaRegIRRF(Rs(-0.01), 2020, 6);
  EXPECT_EQ(r.Aliquota, 0.0);
  EXPECT_EQ(r.ValorDependente, Dinheiro());
  EXPECT_EQ(fonte.Leituras, 0);
}

TEST_F(ImpostoRendaExemplo, InvalidMonthIsRefused) {
  EXPECT_THROW(servico.CalculaImpostoRenda(Rs(1000), 0, 2024, 13), std::invalid_argument);
}

// ---- Official tables ----------------------------------------------------------------

class ImpostoRendaOficial : public ::testing::Test {
 protected:
  FonteMemoria fonte = FonteMemoria::Oficial();
  TServicoTributario servico{fonte};
};

TEST_F(ImpostoRendaOficial, CalculaImpostoRendaComTabelasOficiais) {
  const CasoImposto casos[] = {
      {2015, 3, 3000.00, 0, 0.00},     // before the first version
      {2023, 4, 3000.00, 0, 95.20},    // 2015 table
      {2024, 1, 3000.00, 0, 79.60},    // May 2023 table
      {2024, 3, 2259.20, 0, 0.00},     // 2024: top of the exempt band
      {2024, 3, 2259.21, 0, 0.00},     // first band with tax, rounds to 0,00
      {2024, 3, 2826.65, 0, 42.56},
      {2024, 3, 2826.66, 0, 42.56},
      {2024, 3, 3000.00, 0, 68.56},
      {2024, 3, 3000.00, 2, 27.12},
      {2024, 3, 5000.00, 0, 479.00},
      {2024, 3, 5000.00, 1, 426.86},
      {2025, 4, 2300.00, 0, 3.06},     // 2024 table until April 2025
      {2025, 5, 2300.00, 0, 0.00},     // exempt under the May 2025 table
      {2025, 6, 3751.05, 0, 168.50},
      {2025, 6, 3751.06, 0, 168.50},
      {2025, 6, 5000.00, 0, 466.27},
      {2025, 6, 5000.00, 3, 321.54},
      {2026, 1, 5350.40, 0, 562.63},   // table alone, no reduction here
      {2026, 1, 5000.00, 2, 364.19},
      // Exactly half a cent over: 3.177,70 x 15 % - 394,16 = 82,495 and
      // 2.311,80 x 7,5 % - 169,44 = 3,945 round up.
      {2025, 11, 3177.70, 0, 82.50},
      {2025, 1, 2311.80, 0, 3.95},
  };
  for (const CasoImposto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.Ano << "/" << c.Mes << " base " << c.Base << " dep "
                                    << c.Dependentes);
    EXPECT_EQ(servico.CalculaImpostoRenda(Rs(c.Base), c.Dependentes, c.Ano, c.Mes), Rs(c.Esperado));
  }
}

TEST_F(ImpostoRendaOficial, RecuperaRegIRRFGivesTheBandWithoutDependants) {
  const TRegIRRF r = servico.RecuperaRegIRRF(Rs(3751.06), 2026, 1);
  EXPECT_EQ(r.Aliquota, Taxa::Le("22,5"));
  EXPECT_EQ(r.ValorDeduzir, Rs(675.49));
  EXPECT_EQ(r.ValorDependente, Rs(189.59));
  const TRegIRRF isento = servico.RecuperaRegIRRF(Dinheiro(), 2026, 1);
  EXPECT_EQ(isento.Aliquota, Taxa());
  EXPECT_EQ(isento.ValorDependente, Rs(189.59));
}

TEST_F(ImpostoRendaOficial, ValorDependenteOrNothingWithoutTableAndNoMessageBox) {
  EXPECT_EQ(servico.RecuperaValorDependente(2024, 3), Rs(189.59));

  // The library never talks to the user: the caller shows the message.
  QStringList mensagens;
  const ManipuladorMensagem anterior = DefineManipuladorMensagem([&](const PedidoMensagem& p) {
    mensagens << p.Texto;
    return int(mbOK);
  });
  EXPECT_EQ(servico.RecuperaValorDependente(2014, 12), std::nullopt);
  DefineManipuladorMensagem(anterior);
  EXPECT_TRUE(mensagens.isEmpty());
  EXPECT_EQ(TServicoTributario::MensagemSemValorDependente(),
            "Não foi possível recuperar o valor por dependente!");
}

TDeducoesIR Deducoes(double APrevidencia, int ADependentes = 0, double APensao = 0, double APrivada = 0,
                     double ALivroCaixa = 0) {
  return {Rs(APrevidencia), ADependentes, Rs(APensao), Rs(APrivada), Rs(ALivroCaixa)};
}

// The month's tax with the simplified discount and the 2026 reduction.
struct CasoApuracao {
  const char* Nome;
  int Ano, Mes;
  double Rendimento;
  TDeducoesIR Deducoes;
  bool Simplificado;
  double Base, ImpostoTabela, Reducao, Imposto;
};

TEST_F(ImpostoRendaOficial, ApuraImpostoRendaDoMes) {
  const CasoApuracao casos[] = {
      {"2026: 6.000,00 without deductions", 2026, 1, 6000.00, {}, true, 5392.80, 574.29, 179.75, 394.54},
      {"2026: 5.000,00 falls to zero", 2026, 1, 5000.00, {}, true, 4392.80, 312.89, 312.89, 0.00},
      {"2026: 5.000,01, partial reduction", 2026, 3, 5000.01, {}, true, 4392.81, 312.89, 312.89, 0.00},
      {"2026: 7.350,00, reduction rounds to nothing", 2026, 1, 7350.00, {}, true, 6742.80, 945.54, 0.00, 945.54},
      {"2026: above 7.350,00 no reduction", 2026, 1, 8000.00, {}, true, 7392.80, 1124.29, 0.00, 1124.29},
      {"2026: reduction never above the tax", 2026, 1, 5200.00, Deducoes(570.00, 2), false, 4250.82, 280.94, 280.94, 0.00},
      {"2026: legal deductions larger", 2026, 1, 6000.00, Deducoes(1000.00), false, 5000.00, 466.27, 179.75, 286.52},
      {"2026: cash-book expenses on top of the discount", 2026, 1, 6000.00, Deducoes(0, 0, 0, 0, 1000.00), true, 4392.80, 312.89, 179.75, 133.14},
      // 978,62 - 0,133145 x 7.000,00 = 46,605: the reduction rounds up; the
      // cash book takes the base to 5.742,90.
      {"2026: 7.000,00, reduction of exactly half a cent over", 2026, 1, 7000.00, Deducoes(0, 0, 0, 0, 649.90),
       true, 5742.90, 670.57, 46.61, 623.96},
      {"2025: no reduction yet", 2025, 12, 6000.00, {}, true, 5392.80, 574.29, 0.00, 574.29},
      {"2024: discount beats social security", 2024, 3, 3000.00, Deducoes(330.00), true, 2435.20, 13.20, 0, 13.20},
      {"2024: social security and dependants beat it", 2024, 3, 3000.00, Deducoes(330.00, 2), false, 2290.82, 2.37, 0, 2.37},
      {"2024: alimony and private pension", 2024, 3, 3000.00, Deducoes(0, 0, 300.00, 300.00), false, 2400.00, 10.56, 0, 10.56},
      {"April 2023: no discount in the table", 2023, 4, 3000.00, {}, false, 3000.00, 95.20, 0, 95.20},
      {"May 2023: discount 528,00", 2023, 5, 3000.00, {}, true, 2472.00, 27.00, 0, 27.00},
      {"expenses above the income", 2024, 3, 1000.00, Deducoes(0, 0, 0, 0, 2000.00), true, 0.00, 0.00, 0, 0.00},
  };
  for (const CasoApuracao& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TApuracaoIR r = servico.ApuraImpostoRenda(Rs(c.Rendimento), c.Deducoes, c.Ano, c.Mes);
    EXPECT_EQ(r.UsouDescontoSimplificado, c.Simplificado);
    EXPECT_EQ(r.Base, Rs(c.Base));
    EXPECT_EQ(r.ImpostoTabela, Rs(c.ImpostoTabela));
    EXPECT_EQ(r.Reducao, Rs(c.Reducao));
    EXPECT_EQ(r.Imposto, Rs(c.Imposto));
  }
}

TEST(ValorMinimoIR, TaxNotAboveTheMinimumIsNotCollected) {
  const struct {
    double Imposto, Minimo, Esperado;
  } casos[] = {{10.00, 10.00, 0.00}, {10.01, 10.00, 10.01}, {9.99, 10.00, 0.00},
               {10.00, 0.00, 10.00}, {0.00, 0.00, 0.00}};
  for (const auto& c : casos)
    EXPECT_EQ(AplicaValorMinimoIR(Rs(c.Imposto), Rs(c.Minimo)), Rs(c.Esperado))
        << c.Imposto << " / " << c.Minimo;
}

}  // namespace
