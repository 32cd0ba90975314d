// The carnê-leão of a whole year in one pass against the same months
// computed one by one, on the worked year and on random books: every step
// of every month must be the same, and so must the GPS bases of the year
// against the month's own read.
#include "AnoTrabalhado.h"

#include "framework/QStringGTest.h"

#include <random>

namespace resumo_teste {
namespace {

// Every step of a month, field by field, so that a failure names the field.
void ComparaMes(const TApuracaoDARF& AMes, const TApuracaoDARF& AAno) {
  SCOPED_TRACE(QStringLiteral("%1/%2").arg(AMes.Mes).arg(AMes.Ano).toStdString());
  EXPECT_EQ(AMes.Mes, AAno.Mes);
  const TRegLivroCaixa &a = AMes.Livro, &b = AAno.Livro;
  EXPECT_EQ(a.RendimentosPF, b.RendimentosPF);
  EXPECT_EQ(a.RendimentosExteriorPF, b.RendimentosExteriorPF);
  EXPECT_EQ(a.RendimentosOutrosPF, b.RendimentosOutrosPF);
  EXPECT_EQ(a.RendimentosAlugueisPF, b.RendimentosAlugueisPF);
  EXPECT_EQ(a.RendimentosPJ, b.RendimentosPJ);
  EXPECT_EQ(a.DespesasDedutiveis, b.DespesasDedutiveis);
  EXPECT_EQ(a.DespesasNaoDedutiveis, b.DespesasNaoDedutiveis);
  EXPECT_EQ(a.DeducaoPrevidencia, b.DeducaoPrevidencia);
  EXPECT_EQ(a.DeducaoDependentes, b.DeducaoDependentes);
  EXPECT_EQ(a.DeducaoPensao, b.DeducaoPensao);
  EXPECT_EQ(a.Excesso, b.Excesso);
  EXPECT_EQ(a.LimiteMensal, b.LimiteMensal);
  EXPECT_EQ(a.QtDependentes, b.QtDependentes);
  EXPECT_EQ(AMes.TrabalhoExteriorPJ, AAno.TrabalhoExteriorPJ);
  EXPECT_EQ(AMes.OutrosExteriorPJ, AAno.OutrosExteriorPJ);
  EXPECT_EQ(AMes.Rendimentos, AAno.Rendimentos);
  EXPECT_EQ(AMes.PrevidenciaPropria, AAno.PrevidenciaPropria);
  EXPECT_EQ(AMes.PrevidenciaRetida, AAno.PrevidenciaRetida);
  EXPECT_EQ(AMes.ExcessoAnterior, AAno.ExcessoAnterior);
  EXPECT_EQ(AMes.DeducaoLivroCaixa, AAno.DeducaoLivroCaixa);
  EXPECT_EQ(AMes.ExcessoSeguinte, AAno.ExcessoSeguinte);
  EXPECT_EQ(AMes.IR.Base, AAno.IR.Base);
  EXPECT_EQ(AMes.IR.Imposto, AAno.IR.Imposto);
  EXPECT_EQ(AMes.ImpostoAnterior, AAno.ImpostoAnterior);
  EXPECT_EQ(AMes.ImpostoDevido, AAno.ImpostoDevido);
  EXPECT_EQ(AMes.ImpostoPagar, AAno.ImpostoPagar);
  EXPECT_EQ(AMes.ImpostoAdiado, AAno.ImpostoAdiado);
}

class ApuraAnoDARFTest : public AnoTrabalhadoTeste {
 protected:
  void ComparaAno(int AProf, int AAno) {
    TApuraDARF darf(*dac, R("10,00"));
    const std::array<TApuracaoDARF, 12> ano = darf.ApuraAno(AProf, AAno);
    for (int m = 1; m <= 12; ++m) ComparaMes(darf.Apura(AProf, AAno, m), ano[m - 1]);
    TApuradorGPS gps(*dac);
    const std::array<TBasesGPS, 12> bases = gps.BasesAno(AProf, AAno);
    for (int m = 1; m <= 12; ++m) {
      SCOPED_TRACE(m);
      const TBasesGPS b = gps.Bases(AProf, AAno, m);
      EXPECT_EQ(b.RendimentosPJ, bases[m - 1].RendimentosPJ);
      EXPECT_EQ(b.RendimentosPF, bases[m - 1].RendimentosPF);
      EXPECT_EQ(b.BasePJ, bases[m - 1].BasePJ);
      EXPECT_EQ(b.BasePF, bases[m - 1].BasePF);
      EXPECT_EQ(b.INSSRetido, bases[m - 1].INSSRetido);
    }
  }
};

TEST_F(ApuraAnoDARFTest, WorkedYearEqualsMonthByMonth) {
  PostaAno();
  ComparaAno(kProf, kAno);
}

// Taxes below the minimum at the end of the year before (4,50 in November
// and December 2023) are carried into January.
TEST_F(ApuraAnoDARFTest, TaxCarriedIntoJanuaryEqualsMonthByMonth) {
  Lanca(QDate(kAno - 1, 10, 10), 1, 1, "9.000,00");
  Lanca(QDate(kAno - 1, 11, 10), 1, 1, "2.700,00");
  Lanca(QDate(kAno - 1, 12, 10), 1, 1, "2.700,00");
  Lanca(QDate(kAno, 1, 10), 1, 1, "2.900,00");
  EXPECT_EQ(R("9,00"), TApuraDARF(*dac, R("10,00")).ApuraAno(kProf, kAno)[0].ImpostoAnterior);
  ComparaAno(kProf, kAno - 1);
  ComparaAno(kProf, kAno);
}

// Random books over two years and a half: small incomes so that taxes fall
// below the minimum and carry (into January too), expenses above the limit,
// social security paid and withheld, alimony, income from abroad, and
// postings saved without their stored bases.
TEST_F(ApuraAnoDARFTest, RandomBooksEqualMonthByMonth) {
  struct Conta {
    int Grupo, Conta;
  };
  const Conta contas[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 2}, {2, 3}, {2, 5},
                          {3, 1}, {3, 15}, {3, 16}, {4, 6}, {4, 7}};
  int proximo = 100;
  for (const unsigned semente : {7u, 1234u, 99991u}) {
    SCOPED_TRACE(semente);
    // Two professionals of their own: one without dependants, one with two.
    const int profs[] = {proximo, proximo + 1};
    proximo += 2;
    for (const int prof : profs)
      Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, QT_DEPENDENTES) values (?, ?, ?)",
              {prof, QStringLiteral("Profissional %1").arg(prof), prof == profs[0] ? 0 : 2});
    std::mt19937 gerador(semente);
    auto sorteia = [&gerador](int ADe, int AAte) { return std::uniform_int_distribution<int>(ADe, AAte)(gerador); };
    for (const int prof : profs) {
      for (int i = 0; i < 70; ++i) {
        const Conta& c = contas[sorteia(0, static_cast<int>(std::size(contas)) - 1)];
        const int ano = kAno - 2 + sorteia(0, 2), mes = sorteia(ano == kAno - 2 ? 7 : 1, 12);
        // Mostly small amounts (taxes near the minimum), some large ones.
        const qint64 centavos = sorteia(0, 4) == 0 ? sorteia(100000, 900000) : sorteia(100, 350000);
        TLivroCaixa(*dac).IncluiTransacao({prof, QDate(ano, mes, sorteia(1, 28)), QStringLiteral("Lançamento"),
                                           QStringLiteral("DOC"), Dinheiro::DeCentavos(centavos), c.Grupo, c.Conta,
                                           1});
      }
      LancaRetencaoRPA(kAno, sorteia(1, 12), "110,00", prof);
      LancaRetencaoRPA(kAno - 1, sorteia(1, 12), "55,00", prof);
    }
    // Some postings saved before the bases were stored.
    Executa("update TRANSACAO set VR_BASE_IRRF = null where mod(NU_TRANSACAO, 7) = 3 and ID_GRUPO = 2");
    Executa("update TRANSACAO set VR_BASE_INSS = null where mod(NU_TRANSACAO, 5) = 1");
    for (const int prof : profs)
      for (const int ano : {kAno - 1, kAno}) {
        SCOPED_TRACE(prof);
        ComparaAno(prof, ano);
      }
  }
}

}  // namespace
}  // namespace resumo_teste
