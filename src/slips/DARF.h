#pragma once
// The monthly income tax on income from individuals and from abroad (the
// carnê-leão, revenue code 0190): the month's cash book, the cash-book
// deduction with the excess carried within the year, the legal deductions
// or the simplified discount, the table and the monthly reduction, the tax
// below the minimum carried to the next month, the due date and the history
// row H_IR. Nothing here shows a window: results come back, refusals and
// failures as Erro.
#include "data/FbClient.h"
#include "cashbook/LivroCaixa.h"
#include "framework/Dinheiro.h"
#include "tax/TabelasTributarias.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <vector>

class TfDAC;

// Revenue code of the carnê-leão.
inline const QString& CodigoReceitaCarneLeao() {
  static const QString c = QStringLiteral("0190");
  return c;
}

// One month of the carnê-leão, step by step.
struct TApuracaoDARF {
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;
  TRegLivroCaixa Livro;  // the month's cash book

  // Income from companies abroad, which withhold nothing: work (account
  // 2-002, within the cash-book limit as 1-002) and other income (2-003).
  // Their class is shared with Brazilian companies' income, withheld at
  // source and left out, so they are picked by account.
  Dinheiro TrabalhoExteriorPJ;
  Dinheiro OutrosExteriorPJ;
  // Work, foreign, other and rent income from individuals, and the income
  // from companies abroad.
  Dinheiro Rendimentos;
  // Social security: what the professional paid himself (deducted) and what
  // payers withheld from him (already deducted in the tax they withheld).
  Dinheiro PrevidenciaPropria;
  Dinheiro PrevidenciaRetida;

  // Cash book: limit L, deductible expenses X, the excess E0 brought from
  // the earlier months of the year, the deduction min(L, E0 + X) and the
  // excess E0 + X - L carried to the next month (never negative, none out
  // of December).
  Dinheiro LimiteLivroCaixa;
  Dinheiro DespesasLivroCaixa;
  Dinheiro ExcessoAnterior;
  Dinheiro DeducaoLivroCaixa;
  Dinheiro ExcessoSeguinte;

  TApuracaoIR IR;  // the month's own tax (IR.Imposto)

  // Tax of earlier months below the minimum, added to this month.
  Dinheiro ImpostoAnterior;
  // IR.Imposto + ImpostoAnterior.
  Dinheiro ImpostoDevido;
  Dinheiro ValorMinimo;
  // What the slip carries: ImpostoDevido when it reaches the minimum, else 0.
  Dinheiro ImpostoPagar;
  // ImpostoDevido when below the minimum: carried to the next month.
  Dinheiro ImpostoAdiado;

  bool Adiado() const { return ImpostoAdiado.Positivo(); }
  // The income by kind as the slip and the history row show it: foreign
  // work from individuals and from companies abroad; other income, 2-003's
  // included.
  Dinheiro RendimentosExterior() const { return Livro.RendimentosExteriorPF + TrabalhoExteriorPJ; }
  Dinheiro RendimentosOutros() const { return Livro.RendimentosOutrosPF + OutrosExteriorPJ; }
};

// One rubric of the month's cash book with its summed income-tax base.
using TLinhaRubricaDARF = TRubricaLivroCaixa;

// The carnê-leão computations on one data module.
class TApuraDARF {
 public:
  // AValorMinimo: the preference "Valor Mínimo IR"; a slip is barred below it.
  TApuraDARF(TfDAC& ADac, Dinheiro AValorMinimo);

  // The month of the professional, read in ATrans. Earlier months are read
  // as far as the excess and the carried tax need them.
  TApuracaoDARF Apura(int AIdProfissional, int AAno, int AMes,
                      FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // The twelve months of AAno at once, each equal to Apura of that month:
  // the year's sums read with one grouped select per kind, the excess and
  // the tax below the minimum carried month by month (what the years
  // before carry into January read the same way).
  std::array<TApuracaoDARF, 12> ApuraAno(int AIdProfissional, int AAno,
                                         FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // The month's postings summed by rubric (the cash-book detail).
  QList<TLinhaRubricaDARF> Rubricas(int AIdProfissional, int AAno, int AMes,
                                    FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // Last working day of the month after the reference month, off weekends
  // and the national and the professional's municipal holidays.
  QDate Vencimento(int AIdProfissional, int AAno, int AMes);

  // Replaces the month's H_IR row in a transaction of its own that holds
  // nothing else, committed before returning. On failure the old row stays
  // and Erro says which step failed.
  void GravaHistorico(const TApuracaoDARF& AApuracao);

 private:
  // The excess brought into each month 1..AAteMes of AAno (index 0 is
  // January): the chain E0 + X - L of the months before, in one read.
  std::vector<Dinheiro> ExcessosAnteriores(int AIdProfissional, int AAno, int AAteMes, FbTipoTransacao ATrans);
  // One month with its own tax, given the excess brought into it (no
  // carried tax).
  TApuracaoDARF ApuraMes(int AIdProfissional, int AAno, int AMes, Dinheiro AExcessoAnterior, FbTipoTransacao ATrans);

  // The month's own tax from its sums (the rules of ApuraMes).
  TApuracaoDARF CalculaMes(int AIdProfissional, int AAno, int AMes, const TRegLivroCaixa& ALivro,
                           Dinheiro ATrabalhoExteriorPJ, Dinheiro AOutrosExteriorPJ, Dinheiro APrevidenciaRetida,
                           Dinheiro AExcessoAnterior);
  // Every month of AAno with its own tax and the excess chain (no carried tax).
  std::array<TApuracaoDARF, 12> ApuraMesesProprios(int AIdProfissional, int AAno, FbTipoTransacao ATrans);

  TfDAC& prvDac;
  Dinheiro prvValorMinimo;
};
