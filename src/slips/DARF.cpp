#include "slips/DARF.h"
#include "cashbook/Tributos.h"

#include "slips/Historico.h"

#include "data/FbClient.h"
#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

#include <map>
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
  TApuracaoDARF a;
  a.IdProfissional = AIdProfissional;
  a.Ano = AAno;
  a.Mes = AMes;
  a.ValorMinimo = prvValorMinimo;
  a.Livro = TLivroCaixa(prvDac).ApuraLivroCaixa(AIdProfissional, AAno, AMes, ATrans);
  const TRegLivroCaixa& l = a.Livro;
  TServicoTributario& tributos = Tributos(prvDac);
  const QList<Dinheiro> exterior =
      tributos.RecuperaRendimentosContas(AIdProfissional, AAno, AMes, {kTrabalhoExteriorPJ, kOutrosExteriorPJ});
  a.TrabalhoExteriorPJ = exterior[0];
  a.OutrosExteriorPJ = exterior[1];
  a.Rendimentos = l.RendimentosPF + a.RendimentosExterior() + a.RendimentosOutros() + l.RendimentosAlugueisPF;

  // Social security withheld by payers: the postings of RPAs and of realised
  // receivables to a social-security account; the rest of that class is what
  // the professional paid himself.
  if (l.DeducaoPrevidencia.Positivo())
    a.PrevidenciaRetida =
        Menor(TLivroCaixa(prvDac).PrevidenciaRetida(AIdProfissional, AAno, AMes, ATrans), l.DeducaoPrevidencia);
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
  a.IR = tributos.ApuraImpostoRenda(a.Rendimentos, d, AAno, AMes);
  a.ImpostoDevido = a.IR.Imposto;
  return a;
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
