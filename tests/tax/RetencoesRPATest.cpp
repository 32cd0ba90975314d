// Social-security table, the month's sums and the withholdings of an RPA.
#include "FonteMemoria.h"
#include "tax/ServicoTributario.h"

#include <gtest/gtest.h>

namespace {

// Starts from FonteMemoria::Oficial() and adds three professionals, an account without percentages
// and social-security entries on 3-015 whose monthly totals the tests read back.
class TributosOficiais : public ::testing::Test {
 protected:
  void SetUp() override {
    fonte.Profissionais[1] = {0, "", std::nullopt};  // ISS by the default rate
    fonte.Profissionais[2] = {2, "", 2.0};           // two dependants, ISS 2 %
    fonte.Profissionais[3] = {0, "12345", 3.0};      // registered with his municipality
    fonte.Contas[{2, 7}] = {"2-007", std::nullopt, std::nullopt};
    // Each call adds a group 3 transaction on account 3-015 for the given professional and month.
    const auto inss = [&](int prof, int ano, int mes, double valor) {
      fonte.Transacoes.append({prof, ano, mes, 3, "3-015", valor});
    };
    inss(1, 2024, 4, 600.00);
    inss(2, 2024, 4, 600.00);
    inss(1, 2024, 5, 500.00);
    inss(1, 2024, 5, 400.00);
    // June sums to 550,00 + 306,46 = 856,46, the 2024 ceiling, so altering the 550,00 RPA leaves
    // 306,46 already paid by others.
    inss(1, 2024, 6, 550.00);  // the RPA being altered
    inss(1, 2024, 6, 306.46);
    // Same professional and month as the 600,00 above, but on another account, so April must still
    // sum to 600,00 and not 677,00.
    fonte.Transacoes.append({1, 2024, 4, 3, "3-010", 77.00});  // ISS, not social security
  }
  FonteMemoria fonte = FonteMemoria::Oficial();
  TServicoTributario servico{fonte};
};

// The expected values keep fixed ratios. The general discounts are 20 % of minimum and maximum:
// 1.039,00 gives 207,80, and 6.101,06 gives 1.220,212, shown as 1.220,21. The simplified ones are
// 11 %: 114,29, and 671,1166 shown as 671,12. A month before any version yields zeros.
TEST_F(TributosOficiais, RecuperaRegINSSByVersion) {
  const struct {
    int Ano, Mes;
    double Minimo, Maximo, DescMinGeral, DescMaxGeral, DescMinSimpl, DescMaxSimpl;
  } casos[] = {
      {2014, 12, 0, 0, 0, 0, 0, 0},
      {2020, 1, 1039.00, 6101.06, 207.80, 1220.21, 114.29, 671.12},
      {2020, 2, 1045.00, 6101.06, 209.00, 1220.21, 114.95, 671.12},
      {2024, 7, 1412.00, 7786.02, 282.40, 1557.20, 155.32, 856.46},
      {2025, 1, 1518.00, 8157.41, 303.60, 1631.48, 166.98, 897.32},
      {2026, 12, 1621.00, 8475.55, 324.20, 1695.11, 178.31, 932.31},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.Ano << "/" << c.Mes);
    const TRegINSS r = servico.RecuperaRegINSS(c.Ano, c.Mes);
    EXPECT_EQ(r.ValorMinimo, Rs(c.Minimo));
    EXPECT_EQ(r.ValorMaximo, Rs(c.Maximo));
    EXPECT_EQ(r.DescMinimoGeral, Rs(c.DescMinGeral));
    EXPECT_EQ(r.DescMaximoGeral, Rs(c.DescMaxGeral));
    EXPECT_EQ(r.DescMinimoSimplificado, Rs(c.DescMinSimpl));
    EXPECT_EQ(r.DescMaximoSimplificado, Rs(c.DescMaxSimpl));
  }
}

// Column names match in any letter case, and values come back as Brazilian text without trailing
// zeros ("1045" for 1.045,00). A month with no version gives an empty string, and asking for DATA
// throws.
TEST_F(TributosOficiais, ColumnLookupsAsText) {
  EXPECT_EQ(servico.RecuperaINSS(2020, 2, "VR_MINIMO"), "1045");
  EXPECT_EQ(servico.RecuperaINSS(2020, 2, "vr_maximo"), "6101,06");
  EXPECT_EQ(servico.RecuperaINSS(2014, 12, "VR_MINIMO"), "");
  EXPECT_EQ(servico.RecuperaSESTSENAT(2024, 1, "ALIQUOTA_SEST"), "1,5");
  EXPECT_EQ(servico.RecuperaSESTSENAT(2024, 1, "ALIQUOTA_SENAT"), "1");
  EXPECT_THROW(servico.RecuperaSESTSENAT(2024, 1, "DATA"), std::invalid_argument);
}

// Only account 3-015 of that professional and month counts. April is 600,00, neither 677,00 with
// the ISS entry nor 1.200,00 with professional 2, and May is 500,00 + 400,00. Without the INSS
// mapping nothing is summed at all.
TEST_F(TributosOficiais, RecuperaINSSAcumuladoSumsTheSocialSecurityAccount) {
  EXPECT_EQ(servico.RecuperaINSSAcumulado(1, 2024, 4), Rs(600.00));
  EXPECT_EQ(servico.RecuperaINSSAcumulado(1, 2024, 5), Rs(900.00));
  EXPECT_EQ(servico.RecuperaINSSAcumulado(1, 2024, 3), Dinheiro());
  fonte.Mapeamento.remove("INSS");
  EXPECT_EQ(servico.RecuperaINSSAcumulado(1, 2024, 4), Dinheiro());
}

// Group 2 in March is 1.000,00 + 2.000,00 + 300,00 = 3.300,00 plain. Weighted for INSS the freight
// counts 20 % (400,00), giving 1.700,00; for IR it counts 10 % (200,00), giving 1.500,00. Account
// 2-007 has no percentages and counts in full. The reducer name is trimmed and compared in any
// case.
TEST_F(TributosOficiais, RecuperaRendimentosPlainAndWeighted) {
  const auto receita = [&](int grupo, const char* rubrica, double valor) {
    fonte.Transacoes.append({1, 2024, 3, grupo, rubrica, valor});
  };
  receita(2, "2-001", 1000.00);
  receita(2, "2-005", 1500.00);  // freight: 10 % for income tax, 20 % for social security
  receita(2, "2-005", 500.00);
  receita(2, "2-007", 300.00);   // account without percentages
  receita(1, "1-001", 500.00);
  const struct {
    int Grupo;
    const char* Redutor;
    double Esperado;
  } casos[] = {
      {2, "", 3300.00}, {2, "INSS", 1700.00}, {2, "ir", 1500.00},
      {1, "", 500.00},  {2, " Inss ", 1700.00},
  };
  for (const auto& c : casos)
    EXPECT_EQ(servico.RecuperaRendimentos(1, c.Grupo, 2024, 3, c.Redutor), Rs(c.Esperado))
        << c.Grupo << " " << c.Redutor;

  // Group 3 must give zero without a single read from the source, and the reducer ISS throws
  // rather than falling back to the plain sum.
  fonte.Leituras = 0;
  EXPECT_EQ(servico.RecuperaRendimentos(1, 3, 2024, 3, ""), Dinheiro());
  EXPECT_EQ(fonte.Leituras, 0);
  EXPECT_THROW(servico.RecuperaRendimentos(1, 2, 2024, 3, "ISS"), std::invalid_argument);
}

// Expected outputs of one RPA: the rates in percent and the amounts in reais, converted through
// Rs.
struct CasoRPA {
  const char* Nome;
  TEntradaRPA Entrada;
  double AliqSS, AliqISS, Acumulado, Maxima, Base, INSS, ISS, SestSenat, IRRF;
  double MinimoIR = 10.00;  // the service's setting from the preference
};

// Lets cases give plain doubles. AAlteracao and AOriginal mark an RPA being changed and the INSS
// it had withheld, which the accumulated sum then leaves out.
TEntradaRPA RPA(int AProf, QDate AData, int AGrupo, int AConta, double AServico,
                bool AAlteracao = false, double AOriginal = 0) {
  return {AProf, AData, AGrupo, AConta, Rs(AServico), AAlteracao, Rs(AOriginal)};
}

// The INSS is 11 % of the base, capped by what remains under the ceiling: 5.000,00 gives 550,00;
// with 600,00 already paid it is 856,46 − 600,00 = 256,46; with 900,00 it is nothing. For freight
// the base is 20 % of 10.000,00 = 2.000,00, giving INSS 220,00, ISS 5 % = 100,00 and SEST/SENAT
// 2,5 % = 50,00. Income tax equal to the minimum is not withheld, while one cent above it is.
TEST_F(TributosOficiais, CalculaRetencoesRPA) {
  const CasoRPA casos[] = {
      {"work for a company, first RPA of the month", RPA(1, {2024, 3, 10}, 2, 1, 5000.00),
       0, 5, 0, 856.46, 5000.00, 550.00, 250.00, 0, 335.15},
      {"ceiling reached part-way", RPA(1, {2024, 4, 10}, 2, 1, 5000.00),
       0, 5, 600.00, 856.46, 5000.00, 256.46, 250.00, 0, 335.15},
      {"ceiling part-way, dependants beat the discount", RPA(2, {2024, 4, 10}, 2, 1, 5000.00),
       0, 2, 600.00, 856.46, 5000.00, 256.46, 100.00, 0, 319.21},
      {"ceiling already passed", RPA(1, {2024, 5, 10}, 2, 1, 5000.00),
       0, 5, 900.00, 856.46, 5000.00, 0.00, 250.00, 0, 335.15},
      {"altering the RPA that filled the ceiling", RPA(1, {2024, 6, 10}, 2, 1, 5000.00, true, 550.00),
       0, 5, 306.46, 856.46, 5000.00, 550.00, 250.00, 0, 335.15},
      {"freight: 20 % base, SEST/SENAT, 10 % taxable", RPA(1, {2024, 3, 10}, 2, 5, 10000.00),
       2.5, 5, 0, 856.46, 2000.00, 220.00, 100.00, 50.00, 0.00},
      {"passengers in 2026: 60 % taxable with the reduction", RPA(1, {2026, 2, 10}, 2, 6, 10000.00),
       2.5, 5, 0, 932.31, 2000.00, 220.00, 100.00, 50.00, 394.54},
      {"municipal registration: no ISS", RPA(3, {2025, 6, 10}, 2, 1, 3000.00),
       0, 0, 0, 897.32, 3000.00, 330.00, 0.00, 0, 0.00},
      {"income tax of exactly the minimum", RPA(1, {2024, 3, 10}, 2, 1, 2957.33),
       0, 5, 0, 856.46, 2957.33, 325.31, 147.87, 0, 0.00},
      {"income tax one cent above the minimum", RPA(1, {2024, 3, 10}, 2, 1, 2957.47),
       0, 5, 0, 856.46, 2957.47, 325.32, 147.87, 0, 10.01},
      {"minimum set to zero", RPA(1, {2024, 3, 10}, 2, 1, 2957.33),
       0, 5, 0, 856.46, 2957.33, 325.31, 147.87, 0, 10.00, 0.00},
      {"minimum raised to 20,00", RPA(1, {2024, 3, 10}, 2, 1, 2957.47),
       0, 5, 0, 856.46, 2957.47, 325.32, 147.87, 0, 0.00, 20.00},
      // 11 % is 377,839; ISS 171,745 and the income tax on 3.434,90 - 607,20
      // = 2.827,70, 424,155 - 394,16 = 29,995, each exactly half a cent over.
      {"halves of a cent round up", RPA(1, {2025, 6, 10}, 2, 1, 3434.90),
       0, 5, 0, 897.32, 3434.90, 377.84, 171.75, 0, 30.00},
      {"no rate table in force", RPA(1, {2014, 6, 10}, 2, 1, 1000.00),
       0, 5, 0, 0.00, 1000.00, 0.00, 50.00, 0, 0.00},
  };
  for (const CasoRPA& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The service keeps the minimum between calls, so each case sets its own instead of inheriting
    // the previous case's value.
    servico.DefineValorMinimoIR(Rs(c.MinimoIR));
    const TRetencoesRPA r = servico.CalculaRetencoesRPA(c.Entrada);
    EXPECT_DOUBLE_EQ(r.AliqINSS, 11.0);
    EXPECT_DOUBLE_EQ(r.AliqSS, c.AliqSS);
    EXPECT_DOUBLE_EQ(r.AliqISS, c.AliqISS);
    EXPECT_EQ(r.INSSAcumulado, Rs(c.Acumulado));
    EXPECT_EQ(r.ContribuicaoMaxima, Rs(c.Maxima));
    EXPECT_EQ(r.VrBaseINSS, Rs(c.Base));
    EXPECT_EQ(r.VrINSS, Rs(c.INSS));
    EXPECT_EQ(r.VrISS, Rs(c.ISS));
    EXPECT_EQ(r.VrSestSenat, Rs(c.SestSenat));
    EXPECT_EQ(r.VrIRRF, Rs(c.IRRF));
  }
}

// Rubrica joins group and account as "2-001". VrLiquido takes INSS, income tax and ISS off the
// service: 5.000,00 − 550,00 − 335,15 − 250,00 = 3.864,85.
TEST_F(TributosOficiais, RPACarriesItsAccountAndNetValue) {
  const TRetencoesRPA r = servico.CalculaRetencoesRPA(RPA(1, {2024, 3, 10}, 2, 1, 5000.00));
  EXPECT_EQ(r.Rubrica, "2-001");
  EXPECT_EQ(r.VrLiquido(), Rs(5000.00 - 550.00 - 335.15 - 250.00));
}

// Without the CARGA_PJ mapping, account 5 gets neither a SEST/SENAT rate nor a value, unlike the
// freight case above.
TEST_F(TributosOficiais, TransportWithoutItsMappingHasNoSestSenat) {
  fonte.Mapeamento.remove("CARGA_PJ");
  const TRetencoesRPA r = servico.CalculaRetencoesRPA(RPA(1, {2024, 3, 10}, 2, 5, 10000.00));
  EXPECT_EQ(r.AliqSS, 0.0);
  EXPECT_EQ(r.VrSestSenat, Dinheiro());
}

}  // namespace
