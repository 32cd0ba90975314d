// The summary of a worked year against hand-worked figures: the monthly
// table of the carnê-leão, the companies' rows against their RPAs, the GPS
// of the year and the checks before filing.
#include "AnoTrabalhado.h"

#include "framework/QStringGTest.h"
#include "summary/ResumoAno.h"

#include <map>

namespace resumo_teste {
namespace {

class ResumoAnoTest : public AnoTrabalhadoTeste {
 protected:
  TResumoAno Resumo() { return TApuraResumoAno(*dac, R("10,00")).Apura(kProf, kAno); }
};

TEST_F(ResumoAnoTest, MonthlyTableOfAWorkedYear) {
  PostaAno();
  const TResumoAno r = Resumo();
  // Simplified discount 564,80 (2024 table); 5.000,00 gives 4.435,20 at
  // 22,5 % less 662,77 = 335,15; March's office rent leaves 3.435,20 at 15 %
  // less 381,44 = 133,84; May's 3.000,00 leaves 2.435,20 at 7,5 % less 169,44
  // = 13,20; September's 2.900,00 gives 5,70, carried into October's 5,70.
  struct Mes {
    int Mes;
    const char *Trabalho, *Alugueis, *Exterior, *Previdencia, *LivroCaixa, *Excesso, *Devido, *Pagar, *Adiado,
        *Pago;
    QDate Data;
  };
  const Mes esperado[] = {
      {1, "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", {}},
      {2, "5.000,00", "0,00", "0,00", "0,00", "0,00", "0,00", "335,15", "335,15", "0,00", "335,15", {2024, 3, 10}},
      // February's GPS paid in March is March's own social security.
      {3, "5.000,00", "0,00", "0,00", "155,32", "1.000,00", "0,00", "133,84", "133,84", "0,00", "0,00", {}},
      // The INSS the company withheld is not the professional's own.
      {4, "0,00", "0,00", "0,00", "155,32", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", {}},
      {5, "0,00", "1.000,00", "2.000,00", "0,00", "0,00", "0,00", "13,20", "13,20", "0,00", "13,20", {2024, 6, 10}},
      {6, "0,00", "0,00", "0,00", "155,32", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", {}},
      {7, "4.000,00", "0,00", "0,00", "0,00", "0,00", "0,00", "133,84", "133,84", "0,00", "133,84", {2024, 8, 10}},
      {8, "0,00", "0,00", "0,00", "155,32", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", {}},
      {9, "2.900,00", "0,00", "0,00", "0,00", "0,00", "0,00", "5,70", "0,00", "5,70", "0,00", {}},
      {10, "2.900,00", "0,00", "0,00", "155,32", "0,00", "0,00", "11,40", "11,40", "0,00", "11,40", {2024, 11, 10}},
      // An expense without income is carried to December, and no further.
      {11, "0,00", "0,00", "0,00", "155,32", "0,00", "1.000,00", "0,00", "0,00", "0,00", "0,00", {}},
      {12, "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", {}},
  };
  for (const Mes& e : esperado) {
    SCOPED_TRACE(e.Mes);
    const TMesResumo& m = r.Meses[e.Mes - 1];
    EXPECT_EQ(R(e.Trabalho), m.Trabalho);
    EXPECT_EQ(R(e.Alugueis), m.Alugueis);
    EXPECT_EQ(R(e.Exterior), m.Exterior);
    EXPECT_EQ(Dinheiro(), m.Outros);
    EXPECT_EQ(R(e.Previdencia), m.Previdencia);
    EXPECT_EQ(Dinheiro(), m.Dependentes);
    EXPECT_EQ(Dinheiro(), m.Pensao);
    EXPECT_EQ(R(e.LivroCaixa), m.LivroCaixa);
    EXPECT_EQ(R(e.Excesso), m.Excesso);
    EXPECT_EQ(R(e.Devido), m.ImpostoDevido);
    EXPECT_EQ(R(e.Pagar), m.ImpostoPagar);
    EXPECT_EQ(R(e.Adiado), m.ImpostoAdiado);
    EXPECT_EQ(R(e.Pago), m.DarfPago);
    EXPECT_EQ(e.Data, m.DataPagamento);
  }
  const TMesResumo t = r.Total();
  EXPECT_EQ(R("19.800,00"), t.Trabalho);
  EXPECT_EQ(R("627,43"), t.ImpostoPagar);
  EXPECT_EQ(R("493,59"), t.DarfPago);
  EXPECT_EQ(R("931,92"), t.Previdencia);  // six months of 155,32
}

// The DARF of the months, summed, is what the DARF history holds once every
// month was computed; a history row the book no longer matches is flagged.
TEST_F(ResumoAnoTest, MonthlyDarfEqualsTheHistory) {
  PostaAno();
  HistoricoDARF();
  TResumoAno r = Resumo();
  EXPECT_EQ(FbLeCentavos(Valor(QStringLiteral("select %1 from H_IR where ID_PROFISSIONAL = ? and ANO_REF = ?")
                                   .arg(FbSomaCentavos(QStringLiteral("VR_IR"))),
                               {kProf, kAno})),
            r.Total().ImpostoPagar);
  for (const TVerificacaoResumo& v : r.Verificacoes) EXPECT_NE(TTipoVerificacao::HistoricoDarfDiferente, v.Tipo) << v.Texto.toStdString();

  // A posting of July added after the slip: the history is stale.
  Lanca(QDate(kAno, 7, 25), 1, 1, "100,00");
  r = Resumo();
  int diferentes = 0;
  for (const TVerificacaoResumo& v : r.Verificacoes)
    if (v.Tipo == TTipoVerificacao::HistoricoDarfDiferente) {
      ++diferentes;
      EXPECT_EQ(7, v.Mes);
    }
  EXPECT_EQ(1, diferentes);
}

TEST_F(ResumoAnoTest, CompanyRowsEqualTheirRPAs) {
  PostaAno();
  const TResumoAno r = Resumo();
  ASSERT_EQ(1, r.Empresas.size());
  const TLinhaCnpjResumo& e = r.Empresas.front();
  EXPECT_EQ(kEmpresa, e.IdPessoa);
  EXPECT_EQ(U("11222333000181"), e.Cnpj);
  EXPECT_EQ(U("Clínica São Lucas Ltda"), e.Nome);
  EXPECT_EQ(R("6.000,00"), e.Rendimentos);
  EXPECT_EQ(R("660,00"), e.INSSRetido);
  EXPECT_EQ(R("75,00"), e.IRRFRetido);
  // The same sums read from the RPAs themselves.
  const QVariantList ano{kProf, kAno};
  EXPECT_EQ(FbLeCentavos(Valor(QStringLiteral("select %1 from RPA where ID_PROFISSIONAL = ? and ANO = ?")
                                   .arg(FbSomaCentavos(QStringLiteral("VR_SERVICO"))),
                               ano)),
            e.Rendimentos);
  EXPECT_EQ(FbLeCentavos(Valor(QStringLiteral("select %1 from RPA where ID_PROFISSIONAL = ? and ANO = ?")
                                   .arg(FbSomaCentavos(QStringLiteral("VR_INSS"))),
                               ano)),
            e.INSSRetido);
  EXPECT_EQ(FbLeCentavos(Valor(QStringLiteral("select %1 from RPA where ID_PROFISSIONAL = ? and ANO = ?")
                                   .arg(FbSomaCentavos(QStringLiteral("VR_IRRF"))),
                               ano)),
            e.IRRFRetido);
}

TEST_F(ResumoAnoTest, GpsOfTheYearAndTheChecks) {
  PostaAno();
  HistoricoDARF();
  const TResumoAno r = Resumo();
  for (int m : {2, 3, 5, 7, 9, 10}) {
    SCOPED_TRACE(m);
    const TGpsResumo& g = r.Gps[m - 1];
    EXPECT_TRUE(g.Calculada);
    EXPECT_EQ(R("1.412,00"), g.Base);
    EXPECT_EQ(R("155,32"), g.Valor);
    EXPECT_EQ(R("155,32"), g.Pago);
    EXPECT_EQ(QDate(kAno, m, 15).addMonths(1), g.DataPagamento);
    EXPECT_FALSE(g.AbaixoMinimo());
  }
  const TGpsResumo& junho = r.Gps[5];
  EXPECT_FALSE(junho.Calculada);
  EXPECT_FALSE(junho.Paga());
  EXPECT_EQ(R("1.000,00"), junho.BaseEmpresas);
  EXPECT_EQ(R("1.412,00"), junho.SalarioMinimo);
  EXPECT_EQ(QList<int>{6}, r.MesesAbaixoMinimo());
  // April's company base is above the minimum: nothing owed.
  EXPECT_FALSE(r.Gps[3].AbaixoMinimo());

  std::multimap<TTipoVerificacao, int> achadas;
  for (const TVerificacaoResumo& v : r.Verificacoes) achadas.emplace(v.Tipo, v.Mes);
  const std::multimap<TTipoVerificacao, int> esperadas{{TTipoVerificacao::DarfNaoPago, 3},
                                                        {TTipoVerificacao::GpsAusente, 6},
                                                        {TTipoVerificacao::GpsAbaixoMinimo, 6}};
  EXPECT_EQ(esperadas, achadas);
  for (const TVerificacaoResumo& v : r.Verificacoes)
    if (v.Tipo == TTipoVerificacao::DarfNaoPago) EXPECT_EQ(U("DARF de 03/2024 apurado em R$ 133,84 e não lançado como pago."), v.Texto);
}

// A slip by quarter covers its first two months: paid for the first
// quarter, none is missing there; the second quarter, never computed nor
// paid, still misses all three.
TEST_F(ResumoAnoTest, QuarterlyGpsCoversTheQuartersFirstMonths) {
  for (int m = 1; m <= 6; ++m) Lanca(QDate(kAno, m, 5), 1, 1, "1.000,00");
  TApuradorGPS gps(*dac);
  TEntradaGPS e;
  e.IdProfissional = kProf;
  e.Ano = kAno;
  e.Mes = 3;
  e.Periodo = TPeriodoGPS::Trimestral;
  e.Aliquota = 11;
  gps.GravaHistorico(gps.Apura(e));
  Lanca(QDate(kAno, 4, 15), 3, 15, "465,96");
  const TResumoAno r = Resumo();
  EXPECT_EQ(3, r.Gps[0].MesTrimestre);
  EXPECT_EQ(3, r.Gps[1].MesTrimestre);
  EXPECT_TRUE(r.Gps[1].TrimestrePago);
  EXPECT_EQ(0, r.Gps[3].MesTrimestre);
  std::multimap<TTipoVerificacao, int> gpsAchadas;
  for (const TVerificacaoResumo& v : r.Verificacoes)
    if (v.Tipo == TTipoVerificacao::GpsAusente || v.Tipo == TTipoVerificacao::GpsAbaixoMinimo)
      gpsAchadas.emplace(v.Tipo, v.Mes);
  const std::multimap<TTipoVerificacao, int> gpsEsperadas{
      {TTipoVerificacao::GpsAusente, 4}, {TTipoVerificacao::GpsAusente, 5}, {TTipoVerificacao::GpsAusente, 6},
      {TTipoVerificacao::GpsAbaixoMinimo, 4}, {TTipoVerificacao::GpsAbaixoMinimo, 5},
      {TTipoVerificacao::GpsAbaixoMinimo, 6}};
  EXPECT_EQ(gpsEsperadas, gpsAchadas);
}

// A year whose INSS table was never imported says so.
TEST_F(ResumoAnoTest, MissingTablesAreListed) {
  Executa("delete from INSS where ANO = 2024");
  const TResumoAno r = Resumo();
  bool achou = false;
  for (const TVerificacaoResumo& v : r.Verificacoes)
    achou |= v.Tipo == TTipoVerificacao::TabelaAusente && v.Texto.contains(QStringLiteral("INSS de 2024"));
  EXPECT_TRUE(achou);
  EXPECT_THROW(TApuraResumoAno(*dac, R("10,00")).Apura(987, kAno), Erro);
}

// The dashboard's figures: income and expenses per month, the cash figure
// at each month's end, the slips paid and the withholdings.
TEST_F(ResumoAnoTest, SeriesOfTheYear) {
  PostaAno();
  const TResumoAno r = Resumo();
  const TSeriesResumo& s = r.Series;
  EXPECT_EQ(R("5.000,00"), s.Receitas[1]);
  EXPECT_EQ(R("1.000,00"), s.Receitas[5]);  // the RPA alone
  // March: the office rent, February's DARF and GPS.
  EXPECT_EQ(R("1.490,47"), s.Despesas[2]);
  EXPECT_EQ(R("375,00"), s.Retencoes[3]);
  EXPECT_EQ(R("335,15"), s.Darf[2]);
  EXPECT_EQ(R("155,32"), s.Gps[2]);
  Dinheiro receitas, despesas;
  for (int m = 0; m < 12; ++m) {
    receitas += s.Receitas[m];
    despesas += s.Despesas[m];
    EXPECT_EQ(Dinheiro(), s.ReceitasAnterior[m]);
  }
  EXPECT_EQ(receitas - despesas, s.Caixa[11]);
}

}  // namespace
}  // namespace resumo_teste
