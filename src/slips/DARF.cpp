#include "slips/DARF.h"
#include "cashbook/Tributos.h"

#include "slips/Historico.h"

#include "data/FbClient.h"
#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

#include <map>
#include <optional>
#include <utility>

namespace {

Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }
Dinheiro Menor(Dinheiro A, Dinheiro B) { return A < B ? A : B; }

// The chart's accounts of income from companies abroad (group, account).
constexpr std::pair<int, int> kTrabalhoExteriorPJ{2, 2};
constexpr std::pair<int, int> kOutrosExteriorPJ{2, 3};

}  // namespace

TApuraDARF::TApuraDARF(TfDAC& ADac, Dinheiro AValorMinimo) : prvDac(ADac), prvValorMinimo(AValorMinimo) {}

std::vector<Dinheiro> TApuraDARF::ExcessosAnteriores(int AIdProfissional, int AAno, int AAteMes,
                                                     FbTipoTransacao ATrans) {
  DataReferencia(AAno, AAteMes);  // an invalid month stops here
  // The cash-book limit L (flagged work income of groups 1 and 2) and the
  // deductible expenses X (group 3 but social security and alimony) of each
  // earlier month, by the copies and bases stored with the postings, as the
  // month's cash book counts them.
  const std::vector<TLimiteDespesasMes> meses =
      TLivroCaixa(prvDac).LimitesDespesasMeses(AIdProfissional, AAno, AAteMes, ATrans);
  std::vector<Dinheiro> e(AAteMes);
  Dinheiro excesso;  // no excess is brought into January
  for (int mes = 1; mes <= AAteMes; ++mes) {
    e[mes - 1] = excesso;
    excesso = mes == 12 ? Dinheiro() : NaoNegativo(excesso + meses[mes].Despesas - meses[mes].Limite);
  }
  return e;
}

TApuracaoDARF TApuraDARF::ApuraMes(int AIdProfissional, int AAno, int AMes, Dinheiro AExcessoAnterior,
                                   FbTipoTransacao ATrans) {
  TLivroCaixa livro(prvDac);
  const TRegLivroCaixa l = livro.ApuraLivroCaixa(AIdProfissional, AAno, AMes, ATrans);
  const QList<Dinheiro> exterior = Tributos(prvDac).RecuperaRendimentosContas(
      AIdProfissional, AAno, AMes, {kTrabalhoExteriorPJ, kOutrosExteriorPJ});
  // Social security withheld is read only when the month deducts any.
  const Dinheiro retida = l.DeducaoPrevidencia.Positivo()
                              ? livro.PrevidenciaRetida(AIdProfissional, AAno, AMes, ATrans)
                              : Dinheiro();
  return CalculaMes(AIdProfissional, AAno, AMes, l, exterior[0], exterior[1], retida, AExcessoAnterior);
}

TApuracaoDARF TApuraDARF::CalculaMes(int AIdProfissional, int AAno, int AMes, const TRegLivroCaixa& ALivro,
                                     Dinheiro ATrabalhoExteriorPJ, Dinheiro AOutrosExteriorPJ,
                                     Dinheiro APrevidenciaRetida, Dinheiro AExcessoAnterior) {
  TApuracaoDARF a;
  a.IdProfissional = AIdProfissional;
  a.Ano = AAno;
  a.Mes = AMes;
  a.ValorMinimo = prvValorMinimo;
  a.Livro = ALivro;
  const TRegLivroCaixa& l = a.Livro;
  a.TrabalhoExteriorPJ = ATrabalhoExteriorPJ;
  a.OutrosExteriorPJ = AOutrosExteriorPJ;
  a.Rendimentos = l.RendimentosPF + a.RendimentosExterior() + a.RendimentosOutros() + l.RendimentosAlugueisPF;

  // Social security withheld by payers: the postings of RPAs and of realised
  // receivables to a social-security account; the rest of that class is what
  // the professional paid himself.
  if (l.DeducaoPrevidencia.Positivo()) a.PrevidenciaRetida = Menor(APrevidenciaRetida, l.DeducaoPrevidencia);
  a.PrevidenciaPropria = NaoNegativo(l.DeducaoPrevidencia - a.PrevidenciaRetida);

  a.LimiteLivroCaixa = l.LimiteMensal;
  a.DespesasLivroCaixa = l.DespesasDedutiveis;
  a.ExcessoAnterior = AExcessoAnterior;
  a.DeducaoLivroCaixa = Menor(a.LimiteLivroCaixa, a.ExcessoAnterior + a.DespesasLivroCaixa);
  a.ExcessoSeguinte =
      AMes == 12 ? Dinheiro() : NaoNegativo(a.ExcessoAnterior + a.DespesasLivroCaixa - a.LimiteLivroCaixa);

  TDeducoesIR d;
  d.Previdencia = a.PrevidenciaPropria;
  d.QtDependentes = l.ValorDependenteEncontrado ? l.QtDependentes : 0;
  d.Pensao = l.DeducaoPensao;
  d.LivroCaixa = a.DeducaoLivroCaixa;
  a.IR = Tributos(prvDac).ApuraImpostoRenda(a.Rendimentos, d, AAno, AMes);
  a.ImpostoDevido = a.IR.Imposto;
  return a;
}

std::array<TApuracaoDARF, 12> TApuraDARF::ApuraMesesProprios(int AIdProfissional, int AAno, FbTipoTransacao ATrans) {
  TLivroCaixa livro(prvDac);
  const std::vector<TRegLivroCaixa> livros = livro.ApuraLivroCaixaAno(AIdProfissional, AAno, ATrans);
  const std::vector<Dinheiro> retidas = livro.PrevidenciaRetidaMeses(AIdProfissional, AAno, ATrans);
  // The income from companies abroad: the income-tax base of the two
  // accounts, matched by rubric, as RecuperaRendimentosContas counts a month.
  FonteTributaria& fonte = Tributos(prvDac).Fonte();
  QString rubricas[2];
  const std::pair<int, int> contas[2] = {kTrabalhoExteriorPJ, kOutrosExteriorPJ};
  for (int i = 0; i < 2; ++i)
    if (const std::optional<TContaTributaria> c = fonte.Conta(contas[i].first, contas[i].second))
      rubricas[i] = c->Rubrica.trimmed();
  std::vector<QList<TSomaConta>> somas(13);
  if (!rubricas[0].isEmpty() || !rubricas[1].isEmpty())
    somas = livro.SomasPorContaMeses(AIdProfissional, kTrabalhoExteriorPJ.first, AAno, ATrans);

  std::array<TApuracaoDARF, 12> r;
  Dinheiro excesso;  // no excess is brought into January
  for (int mes = 1; mes <= 12; ++mes) {
    Dinheiro exterior[2];
    for (int i = 0; i < 2; ++i) {
      if (rubricas[i].isEmpty()) continue;
      for (const TSomaConta& s : somas[mes])
        if (s.Rubrica.trimmed() == rubricas[i])
          exterior[i] += s.BaseIR ? *s.BaseIR : s.Valor.Percentual(s.PercentualIR ? *s.PercentualIR : 100.0);
    }
    r[mes - 1] = CalculaMes(AIdProfissional, AAno, mes, livros[mes], exterior[0], exterior[1], retidas[mes], excesso);
    excesso = r[mes - 1].ExcessoSeguinte;
  }
  return r;
}

std::array<TApuracaoDARF, 12> TApuraDARF::ApuraAno(int AIdProfissional, int AAno, FbTipoTransacao ATrans) {
  std::array<TApuracaoDARF, 12> r = ApuraMesesProprios(AIdProfissional, AAno, ATrans);

  // The tax below the minimum carried into January: back through the years
  // before to the last month whose own tax reached the minimum or to the
  // start of the book, as Apura walks from January.
  std::vector<Dinheiro> anteriores;  // own taxes, most recent first
  const int primeiro = TLivroCaixa(prvDac).PrimeiroAno(AIdProfissional, ATrans);
  bool inicio = false;
  for (int ano = AAno - 1; !inicio && primeiro > 0 && ano >= primeiro; --ano) {
    const std::array<TApuracaoDARF, 12> meses = ApuraMesesProprios(AIdProfissional, ano, ATrans);
    for (int mes = 12; mes >= 1 && !inicio; --mes) {
      const Dinheiro imposto = meses[mes - 1].IR.Imposto;
      if (imposto >= prvValorMinimo) inicio = true;
      else anteriores.push_back(imposto);
    }
  }
  Dinheiro transporte;
  for (auto t = anteriores.rbegin(); t != anteriores.rend(); ++t) {
    const Dinheiro devido = transporte + *t;
    transporte = devido < prvValorMinimo ? devido : Dinheiro();
  }

  // Then forward through the year: what stays below the minimum is added to
  // the month after; a month that reaches it pays everything carried.
  for (TApuracaoDARF& a : r) {
    a.ImpostoAnterior = transporte;
    a.ImpostoDevido = a.IR.Imposto + a.ImpostoAnterior;
    if (a.ImpostoDevido >= prvValorMinimo) {
      a.ImpostoPagar = a.ImpostoDevido;
      transporte = Dinheiro();
    } else {
      a.ImpostoAdiado = a.ImpostoDevido;
      transporte = a.ImpostoDevido;
    }
  }
  return r;
}

TApuracaoDARF TApuraDARF::Apura(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  std::vector<Dinheiro> excessos = ExcessosAnteriores(AIdProfissional, AAno, AMes, ATrans);
  TApuracaoDARF a = ApuraMes(AIdProfissional, AAno, AMes, excessos.back(), ATrans);

  // The tax of earlier months below the minimum was not paid: it is added
  // to the following months until the sum reaches the minimum. Back to the
  // last month whose own tax reached it (that month paid everything before
  // it) or to the start of the book, then forward.
  std::vector<Dinheiro> anteriores;  // own taxes, most recent first
  bool inicio = false;
  int primeiro = -1;  // first year of the book, read when the walk leaves the year
  for (int ano = AAno, mes = AMes - 1; !inicio;) {
    if (mes == 0) {
      if (primeiro < 0) primeiro = TLivroCaixa(prvDac).PrimeiroAno(AIdProfissional, ATrans);
      if (primeiro == 0 || ano - 1 < primeiro) break;
      --ano;
      mes = 12;
      excessos = ExcessosAnteriores(AIdProfissional, ano, 12, ATrans);
    }
    const Dinheiro imposto = ApuraMes(AIdProfissional, ano, mes, excessos[mes - 1], ATrans).IR.Imposto;
    if (imposto >= prvValorMinimo) inicio = true;
    else anteriores.push_back(imposto);
    --mes;
  }
  Dinheiro transporte;
  for (auto t = anteriores.rbegin(); t != anteriores.rend(); ++t) {
    const Dinheiro devido = transporte + *t;
    transporte = devido < prvValorMinimo ? devido : Dinheiro();
  }

  a.ImpostoAnterior = transporte;
  a.ImpostoDevido = a.IR.Imposto + a.ImpostoAnterior;
  // A slip is barred only below the minimum: exactly the minimum is paid.
  if (a.ImpostoDevido >= prvValorMinimo) a.ImpostoPagar = a.ImpostoDevido;
  else a.ImpostoAdiado = a.ImpostoDevido;
  return a;
}

QList<TLinhaRubricaDARF> TApuraDARF::Rubricas(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  return TLivroCaixa(prvDac).Rubricas(AIdProfissional, AAno, AMes, ATrans);
}

QDate TApuraDARF::Vencimento(int AIdProfissional, int AAno, int AMes) {
  const QDate proximo = DataReferencia(AAno, AMes).addMonths(1);
  const QDate nominal(proximo.year(), proximo.month(), proximo.daysInMonth());
  const QString municipio = prvDac.RecuperaParametros(AIdProfissional, QStringLiteral("ID_MUNICIPIO"));
  return Tributos(prvDac).CalculaDataPrazo(municipio, nominal, QStringLiteral("-"));
}

void TApuraDARF::GravaHistorico(const TApuracaoDARF& A) {
  GravaHistoricoGuia(prvDac.Attachment(), THistoricoGuia::IR, A.IdProfissional, A.Ano, A.Mes,
                     {{"VR_TRABALHO", A.Livro.RendimentosPF},
                      {"VR_ALUGUEIS", A.Livro.RendimentosAlugueisPF},
                      {"VR_OUTROS", A.RendimentosOutros()},
                      {"VR_EXTERIOR", A.RendimentosExterior()},
                      {"VR_PREVIDENCIA", A.PrevidenciaPropria},
                      {"VR_DEPENDENTES", A.Livro.DeducaoDependentes},
                      {"VR_PENSAO", A.Livro.DeducaoPensao},
                      {"VR_LIVRO_CAIXA", A.DeducaoLivroCaixa},
                      {"VR_IR", A.ImpostoPagar}});
}
