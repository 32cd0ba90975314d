// The carnê-leão on a real database with the shipped chart and the official
// tables: worked months of 2024 and 2026, the cash-book excess carried within
// the year, the tax below the minimum carried to the next month, the due
// dates, and the history row replaced in a transaction of its own.
#include "DARFBaseTeste.h"

#include "framework/Erro.h"
#include "slips/DARF.h"

#include <vector>

namespace darf_teste {
namespace {

struct Lancamento {
  int Grupo;
  int Conta;
  const char* Valor;
};

class DARFTest : public DARFBaseTeste {
 protected:
  TApuracaoDARF Apura(int AProf, int AAno, int AMes) {
    TApuraDARF darf(*dac, R("10,00"));
    return darf.Apura(AProf, AAno, AMes);
  }
};

// One month each: which deduction wins, what is deducted and the tax. Each
// case has a month of its own; no case leaves an excess or a small tax that
// reaches a later one.
TEST_F(DARFTest, WorkedMonths) {
  struct Caso {
    const char* Nome;
    int Prof;
    int Ano;
    int Mes;
    std::vector<Lancamento> Lancamentos;
    const char* Retido;  // social security a company withheld (RPA)
    const char* PrevidenciaPropria;
    const char* LivroCaixa;
    bool Simplificado;
    const char* Base;
    const char* Reducao;
    const char* Imposto;
  };
  const Caso casos[] = {
      {"simplified discount alone", kProf, 2024, 5, {{1, 1, "5.000,00"}}, nullptr, "0,00", "0,00", true, "4.435,20",
       "0,00", "335,15"},
      {"social security withheld by a company is not deducted again", kProf, 2024, 2, {{1, 1, "5.000,00"}},
       "1.000,00", "0,00", "0,00", true, "4.435,20", "0,00", "335,15"},
      {"cash book deducted on top of the simplified discount", kProf, 2024, 3,
       {{1, 1, "5.000,00"}, {3, 1, "1.000,00"}}, nullptr, "0,00", "1.000,00", true, "3.435,20", "0,00", "133,84"},
      {"cash book limited by the flagged work income, companies' included", kProf, 2024, 12,
       {{1, 1, "1.000,00"}, {2, 1, "1.000,00"}, {3, 1, "3.000,00"}}, nullptr, "0,00", "2.000,00", true, "0,00",
       "0,00", "0,00"},
      {"own GPS and two dependants beat the simplified discount", kDependentes, 2024, 5,
       {{1, 1, "5.000,00"}, {3, 15, "1.000,00"}}, nullptr, "1.000,00", "0,00", false, "3.620,82", "0,00", "161,68"},
      {"cash book deducted on top of the legal deductions", kDependentes, 2024, 2,
       {{1, 1, "5.000,00"}, {3, 15, "1.000,00"}, {3, 1, "500,00"}}, nullptr, "1.000,00", "500,00", false,
       "3.120,82", "0,00", "86,68"},
      {"2026: R$ 5.000,00 reduced to nothing", kProf, 2026, 1, {{1, 1, "5.000,00"}}, nullptr, "0,00", "0,00", true,
       "4.392,80", "312,89", "0,00"},
      {"2026: R$ 6.000,00 partly reduced", kProf, 2026, 2, {{1, 1, "6.000,00"}}, nullptr, "0,00", "0,00", true,
       "5.392,80", "179,75", "394,54"},
      // Exactly half a cent over rounds up: 3.177,70 x 15 % - 394,16 = 82,495.
      {"11/2025: a tax of 82,495", kProf, 2025, 11, {{1, 1, "3.784,90"}}, nullptr, "0,00", "0,00", true,
       "3.177,70", "0,00", "82,50"},
      // 978,62 - 0,133145 x 7.000,00 = 46,605; table tax on 5.742,90 670,57.
      {"01/2026: a reduction of 46,605", kDependentes, 2026, 1, {{1, 1, "7.000,00"}, {3, 1, "649,90"}}, nullptr,
       "0,00", "649,90", true, "5.742,90", "46,61", "623,96"},
  };
  for (const Caso& c : casos) {
    for (const Lancamento& l : c.Lancamentos) Lanca(c.Ano, c.Mes, l.Grupo, l.Conta, l.Valor, c.Prof);
    if (c.Retido) LancaRetencaoRPA(c.Ano, c.Mes, c.Retido, c.Prof);
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TApuracaoDARF a = Apura(c.Prof, c.Ano, c.Mes);
    EXPECT_EQ(R(c.PrevidenciaPropria), a.PrevidenciaPropria);
    EXPECT_EQ(R(c.Retido ? c.Retido : "0,00"), a.PrevidenciaRetida);
    EXPECT_EQ(R(c.LivroCaixa), a.DeducaoLivroCaixa);
    EXPECT_EQ(c.Simplificado, a.IR.UsouDescontoSimplificado);
    EXPECT_EQ(R(c.Base), a.IR.Base);
    EXPECT_EQ(R(c.Reducao), a.IR.Reducao);
    EXPECT_EQ(R(c.Imposto), a.IR.Imposto);
    EXPECT_EQ(R("0,00"), a.ImpostoAnterior);
    EXPECT_EQ(R(c.Imposto), a.ImpostoPagar);
  }
}

// Only income from individuals and from abroad enters the carnê-leão, each
// kind in its own field of the history row.
TEST_F(DARFTest, IncomeKindsAndHistoryColumns) {
  for (const Lancamento& l : std::vector<Lancamento>{{1, 1, "3.000,00"},   // work
                                                     {1, 2, "400,00"},     // work abroad
                                                     {1, 3, "300,00"},     // other foreign income
                                                     {1, 4, "200,00"},     // rent
                                                     {1, 5, "1.000,00"},   // freight: 10 % taxable
                                                     {2, 1, "9.000,00"},   // a company's: not here
                                                     {3, 16, "100,00"}})   // alimony paid
    Lanca(2024, 5, l.Grupo, l.Conta, l.Valor, kDependentes);
  TApuraDARF darf(*dac, R("10,00"));
  const TApuracaoDARF a = darf.Apura(kDependentes, 2024, 5);
  EXPECT_EQ(R("3.000,00"), a.Livro.RendimentosPF);
  EXPECT_EQ(R("400,00"), a.Livro.RendimentosExteriorPF);
  EXPECT_EQ(R("400,00"), a.Livro.RendimentosOutrosPF);
  EXPECT_EQ(R("200,00"), a.Livro.RendimentosAlugueisPF);
  EXPECT_EQ(R("4.000,00"), a.Rendimentos);
  // Dependants 379,18 + alimony 100,00 = 479,18 < 564,80: the simplified
  // discount; base 3.435,20.
  EXPECT_TRUE(a.IR.UsouDescontoSimplificado);
  EXPECT_EQ(R("133,84"), a.ImpostoPagar);

  darf.GravaHistorico(a);
  FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
  FbResultSet rs = dac->Attachment().Abre(
      t,
      "select VR_TRABALHO, VR_EXTERIOR, VR_OUTROS, VR_ALUGUEIS, VR_PREVIDENCIA, VR_DEPENDENTES, VR_PENSAO, "
      "VR_LIVRO_CAIXA, VR_IR from H_IR where ID_PROFISSIONAL = ? and ANO_REF = 2024 and MES_REF = 5",
      {kDependentes});
  ASSERT_TRUE(rs.Next());
  const char* esperados[] = {"3.000,00", "400,00", "400,00", "200,00", "0,00", "379,18", "100,00", "0,00", "133,84"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(R(esperados[i]), Dinheiro::DeReais(rs.Valor(i).toDouble())) << i;
}

// The excess of deductible expenses over the month's limit carries from
// month to month (E0 + X - L, never negative); nothing carries out of
// December, so January starts again.
TEST_F(DARFTest, ExcessCarriedWithinTheYear) {
  struct Mes {
    int Ano, Mes;
    const char* Renda;     // 1-001, flagged for the limit
    const char* Despesas;  // 3-001
    const char* E0;
    const char* Deducao;
    const char* Excesso;
  };
  const Mes meses[] = {
      {2024, 8, "1.000,00", "1.600,00", "0,00", "1.000,00", "600,00"},
      {2024, 9, "1.000,00", "1.100,00", "600,00", "1.000,00", "700,00"},
      // The month's own excess is nothing; the older one still carries.
      {2024, 10, "1.000,00", "1.000,00", "700,00", "1.000,00", "700,00"},
      {2024, 11, "2.000,00", "3.000,00", "700,00", "2.000,00", "1.700,00"},
      {2024, 12, "1.000,00", "500,00", "1.700,00", "1.000,00", "0,00"},
      {2025, 1, "1.000,00", "0,00", "0,00", "0,00", "0,00"},
  };
  // The Part's own example: expenses 3.000,00 with a previous excess of
  // 500,00 and a limit of 2.000,00: a deduction of 2.000,00 and 1.500,00
  // carried, but nothing in December.
  const Mes outroAno[] = {
      {2023, 10, "1.000,00", "1.500,00", "0,00", "1.000,00", "500,00"},
      {2023, 11, "2.000,00", "3.000,00", "500,00", "2.000,00", "1.500,00"},
      {2023, 12, "2.000,00", "3.000,00", "1.500,00", "2.000,00", "0,00"},
  };
  std::vector<Mes> todos(std::begin(meses), std::end(meses));
  todos.insert(todos.end(), std::begin(outroAno), std::end(outroAno));
  for (const Mes& m : todos) {
    Lanca(m.Ano, m.Mes, 1, 1, m.Renda);
    if (R(m.Despesas).Positivo()) Lanca(m.Ano, m.Mes, 3, 1, m.Despesas);
  }
  TApuraDARF darf(*dac, R("10,00"));
  for (const Mes& m : todos) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(m.Mes).arg(m.Ano).toStdString());
    const TApuracaoDARF a = darf.Apura(kProf, m.Ano, m.Mes);
    EXPECT_EQ(R(m.E0), a.ExcessoAnterior);
    EXPECT_EQ(R(m.Deducao), a.DeducaoLivroCaixa);
    EXPECT_EQ(R(m.Excesso), a.ExcessoSeguinte);
  }
}

// A tax below the minimum is not paid: it is added to the next months until
// the sum reaches the minimum; a tax of exactly the minimum is paid.
TEST_F(DARFTest, TaxBelowTheMinimumCarriedToTheNextMonth) {
  // 2024 table: income 2.937,33 less the simplified discount gives a base of
  // 2.372,53 and a tax of 8,50; 2.957,33 gives exactly 10,00.
  struct Mes {
    int Ano, Mes;
    const char* Renda;
    const char* Proprio;
    const char* Anterior;
    const char* Pagar;
    const char* Adiado;
  };
  const Mes meses[] = {
      {2024, 4, "2.937,33", "8,50", "0,00", "0,00", "8,50"},
      {2024, 5, "", "0,00", "8,50", "0,00", "8,50"},  // nothing that month: still carried
      {2024, 6, "2.937,33", "8,50", "8,50", "17,00", "0,00"},
      {2024, 7, "2.957,33", "10,00", "0,00", "10,00", "0,00"},
      {2024, 11, "5.000,00", "335,15", "0,00", "335,15", "0,00"},
      {2024, 12, "2.937,33", "8,50", "0,00", "0,00", "8,50"},
      {2025, 1, "", "0,00", "8,50", "0,00", "8,50"},  // carried into the next year, not dropped
      {2025, 2, "2.900,00", "5,70", "8,50", "14,20", "0,00"},
  };
  for (const Mes& m : meses)
    if (*m.Renda) Lanca(m.Ano, m.Mes, 1, 1, m.Renda);
  TApuraDARF darf(*dac, R("10,00"));
  for (const Mes& m : meses) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(m.Mes).arg(m.Ano).toStdString());
    const TApuracaoDARF a = darf.Apura(kProf, m.Ano, m.Mes);
    EXPECT_EQ(R(m.Proprio), a.IR.Imposto);
    EXPECT_EQ(R(m.Anterior), a.ImpostoAnterior);
    EXPECT_EQ(R(m.Pagar), a.ImpostoPagar);
    EXPECT_EQ(R(m.Adiado), a.ImpostoAdiado);
  }
}

// The carry below the minimum has no end of year: a December tax goes on
// into January and is paid when the sum reaches the minimum. 2.311,80 x
// 7,5 % - 169,44 = 3,945 is carried as 3,95.
TEST_F(DARFTest, TaxBelowTheMinimumCarriedFromDecemberIntoJanuary) {
  struct Mes {
    int Ano, Mes;
    const char* Renda;  // 1-001; the simplified discount of 564,80 until April 2025
    const char* Proprio;
    const char* Anterior;
    const char* Pagar;
    const char* Adiado;
  };
  const Mes meses[] = {
      {2024, 11, "5.000,00", "335,15", "0,00", "335,15", "0,00"},
      {2024, 12, "2.876,60", "3,95", "0,00", "0,00", "3,95"},
      {2025, 1, "2.876,60", "3,95", "3,95", "0,00", "7,90"},
      {2025, 2, "2.937,33", "8,50", "7,90", "16,40", "0,00"},
  };
  for (const Mes& m : meses) Lanca(m.Ano, m.Mes, 1, 1, m.Renda);
  TApuraDARF darf(*dac, R("10,00"));
  for (const Mes& m : meses) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(m.Mes).arg(m.Ano).toStdString());
    const TApuracaoDARF a = darf.Apura(kProf, m.Ano, m.Mes);
    EXPECT_EQ(R(m.Proprio), a.IR.Imposto);
    EXPECT_EQ(R(m.Anterior), a.ImpostoAnterior);
    EXPECT_EQ(R(m.Pagar), a.ImpostoPagar);
    EXPECT_EQ(R(m.Adiado), a.ImpostoAdiado);
  }
}

// Each income account of the shipped chart, R$ 1.000,00 in a month of its
// own: whether it is carnê-leão income (at its income-tax share) and whether
// it counts for the cash-book limit. Companies in Brazil withhold at source
// and stay out; companies abroad withhold nothing and come in.
TEST_F(DARFTest, IncomeAccountsOfGroupsOneAndTwo) {
  struct Caso {
    int Grupo, Conta;
    const char* Rendimento;
    const char* Limite;
  };
  const Caso casos[] = {
      {1, 1, "1.000,00", "1.000,00"},  // work
      {1, 2, "1.000,00", "1.000,00"},  // work abroad
      {1, 3, "1.000,00", "0,00"},      // other foreign income
      {1, 4, "1.000,00", "0,00"},      // rent
      {1, 5, "100,00", "0,00"},        // freight: 10 %
      {1, 6, "600,00", "0,00"},        // passengers: 60 %
      {1, 7, "1.000,00", "0,00"},      // pensions
      {2, 1, "0,00", "1.000,00"},      // work for a company: withheld, yet within the limit
      {2, 2, "1.000,00", "1.000,00"},  // work for a company abroad
      {2, 3, "1.000,00", "0,00"},      // other income from a company abroad
      {2, 4, "0,00", "0,00"},          // rent from a company
      {2, 5, "0,00", "0,00"},          // freight for a company
      {2, 6, "0,00", "0,00"},          // passengers for a company
      {2, 7, "0,00", "0,00"},          // pensions paid by a company
  };
  for (const Caso& c : casos) Lanca(2021 + c.Grupo, c.Conta, c.Grupo, c.Conta, "1.000,00");
  TApuraDARF darf(*dac, R("10,00"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.Grupo).arg(c.Conta, 3, 10, QLatin1Char('0')).toStdString());
    const TApuracaoDARF a = darf.Apura(kProf, 2021 + c.Grupo, c.Conta);
    EXPECT_EQ(R(c.Rendimento), a.Rendimentos);
    EXPECT_EQ(R(c.Limite), a.LimiteLivroCaixa);
  }
}

// A year with income from companies abroad: 2-002 within the cash-book
// limit, 2-003 outside it, a Brazilian company's freight left out, and the
// excess of the expenses carried to the next month.
TEST_F(DARFTest, ForeignCompaniesIncomeThroughTheYear) {
  struct Mes {
    int Ano, Mes;
    std::vector<Lancamento> Lancamentos;
    const char* Exterior;  // 2-002
    const char* Outros;    // 2-003
    const char* Rendimentos;
    const char* Limite;
    const char* E0;
    const char* Deducao;
    const char* Excesso;
    const char* Imposto;
  };
  const Mes meses[] = {
      // The 2024 table until April: 5.000,00 - 564,80 = 4.435,20, as on 1-002.
      {2025, 3, {{2, 2, "5.000,00"}}, "5.000,00", "0,00", "5.000,00", "5.000,00", "0,00", "0,00", "0,00",
       "335,15"},
      {2025, 4, {{2, 3, "5.000,00"}, {2, 5, "1.000,00"}}, "0,00", "5.000,00", "5.000,00", "0,00", "0,00", "0,00",
       "0,00", "335,15"},
      {2025, 6, {{2, 2, "2.000,00"}, {3, 1, "3.000,00"}}, "2.000,00", "0,00", "2.000,00", "2.000,00", "0,00",
       "2.000,00", "1.000,00", "0,00"},
      // 5.000,00 - 607,20 - 1.000,00 = 3.392,80: 508,92 - 394,16.
      {2025, 7, {{2, 2, "3.000,00"}, {2, 3, "2.000,00"}}, "3.000,00", "2.000,00", "5.000,00", "3.000,00",
       "1.000,00", "1.000,00", "0,00", "114,76"},
  };
  for (const Mes& m : meses)
    for (const Lancamento& l : m.Lancamentos) Lanca(m.Ano, m.Mes, l.Grupo, l.Conta, l.Valor);
  TApuraDARF darf(*dac, R("10,00"));
  for (const Mes& m : meses) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(m.Mes).arg(m.Ano).toStdString());
    const TApuracaoDARF a = darf.Apura(kProf, m.Ano, m.Mes);
    EXPECT_EQ(R(m.Exterior), a.TrabalhoExteriorPJ);
    EXPECT_EQ(R(m.Outros), a.OutrosExteriorPJ);
    EXPECT_EQ(R(m.Rendimentos), a.Rendimentos);
    EXPECT_EQ(R(m.Limite), a.LimiteLivroCaixa);
    EXPECT_EQ(R(m.E0), a.ExcessoAnterior);
    EXPECT_EQ(R(m.Deducao), a.DeducaoLivroCaixa);
    EXPECT_EQ(R(m.Excesso), a.ExcessoSeguinte);
    EXPECT_EQ(R(m.Imposto), a.ImpostoPagar);
  }

  // The history row: foreign work in VR_EXTERIOR, 2-003 among the other income.
  const TApuracaoDARF julho = darf.Apura(kProf, 2025, 7);
  darf.GravaHistorico(julho);
  EXPECT_EQ(R("3.000,00"), Dinheiro::DeReais(Valor("select VR_EXTERIOR from H_IR where ID_PROFISSIONAL = ? and "
                                                   "ANO_REF = 2025 and MES_REF = 7", {kProf}).toDouble()));
  EXPECT_EQ(R("2.000,00"), Dinheiro::DeReais(Valor("select VR_OUTROS from H_IR where ID_PROFISSIONAL = ? and "
                                                   "ANO_REF = 2025 and MES_REF = 7", {kProf}).toDouble()));
}

// The last working day of the month after the reference month.
TEST_F(DARFTest, DueDates) {
  struct Caso {
    int Prof, Ano, Mes;
    QDate Esperado;
  };
  const Caso casos[] = {
      {kProf, 2024, 10, QDate(2024, 11, 29)},        // 30/11 is a Saturday
      {kProf, 2024, 2, QDate(2024, 3, 28)},          // 31/03 Sunday, 29/03 Good Friday
      {kProf, 2024, 12, QDate(2025, 1, 31)},         // into the next year
      {kProf, 2025, 3, QDate(2025, 4, 30)},          // a weekday as it is
      {kDependentes, 2024, 10, QDate(2024, 11, 28)},  // his town's holiday on 29/11
      {kDependentes, 2024, 2, QDate(2024, 3, 28)},
  };
  TApuraDARF darf(*dac, R("10,00"));
  for (const Caso& c : casos)
    EXPECT_EQ(c.Esperado, darf.Vencimento(c.Prof, c.Ano, c.Mes)) << c.Prof << " " << c.Mes << "/" << c.Ano;
}

// The month's history row is replaced, committed alone: work pending in the
// data module's update transaction is not committed with it, and a failing
// write leaves the old row.
TEST_F(DARFTest, HistoryRowReplacedAtomically) {
  Lanca(2024, 3, 1, 1, "5.000,00");
  TApuraDARF darf(*dac, R("10,00"));
  darf.GravaHistorico(darf.Apura(kProf, 2024, 3));
  Lanca(2024, 3, 1, 1, "1.000,00");
  dac->ComandoExecute("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (900, 'Física', 'Pendente')", FbTipoTransacao::Atualizacao);
  darf.GravaHistorico(darf.Apura(kProf, 2024, 3));
  dac->UpdateTransaction().Rollback();
  EXPECT_EQ(0, Valor("select count(*) from PESSOA where ID_PESSOA = 900").toInt());
  EXPECT_EQ(1, Valor("select count(*) from H_IR where ID_PROFISSIONAL = ?", {kProf}).toInt());
  // 6.000,00 less 564,80: 5.435,20 x 27,5 % - 896,00 = 598,68.
  EXPECT_DOUBLE_EQ(598.68, Valor("select VR_IR from H_IR where ID_PROFISSIONAL = ?", {kProf}).toDouble());

  struct Falha {
    const char* Gatilho;
    const char* Mensagem;
  };
  for (const Falha& f : {Falha{"before insert", "Erro ao gravar dados históricos!"},
                         Falha{"before delete", "Erro ao eliminar dados históricos!"}}) {
    SCOPED_TRACE(f.Gatilho);
    Ddl(QStringLiteral("create exception E_HIST 'falha simulada'"));
    Ddl(QStringLiteral("create trigger T_FALHA for H_IR active %1 position 0 as begin exception E_HIST; end")
            .arg(QLatin1String(f.Gatilho)));
    Lanca(2024, 3, 1, 1, "1.000,00");
    try {
      darf.GravaHistorico(darf.Apura(kProf, 2024, 3));
      ADD_FAILURE() << "the history row was written";
    } catch (const Erro& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(f.Mensagem))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(1, Valor("select count(*) from H_IR where ID_PROFISSIONAL = ?", {kProf}).toInt());
    EXPECT_DOUBLE_EQ(598.68, Valor("select VR_IR from H_IR where ID_PROFISSIONAL = ?", {kProf}).toDouble());
    Ddl(QStringLiteral("drop trigger T_FALHA"));
    Ddl(QStringLiteral("drop exception E_HIST"));
  }
}

}  // namespace
}  // namespace darf_teste
