/*
 * Implements the plain-value tax arithmetic: the reference month, the INSS record, one IR table
 * version, and the month's income tax. ApuraImpostoRenda ties the rest together. It takes the
 * larger of the legal deductions and the simplified discount, derives the base, has the table find
 * the band and its tax, and subtracts the monthly reduction, capped at that tax. Products of
 * amounts and rates are carried in __int128 and rounded to the cent once by Dinheiro::DeFracao.
 */
#include "tax/TabelasTributarias.h"

#include <stdexcept>
#include <string>

namespace {

Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }

}  // namespace

QDate DataReferencia(int AAno, int AMes) {
  // QDate rejects a month of 13 or 0, which then throws with the year and month in the message.
  const QDate d(AAno, AMes, 1);
  if (!d.isValid())
    throw std::invalid_argument("invalid reference month " + std::to_string(AAno) + "/" +
                                std::to_string(AMes));
  return d;
}

// A null row leaves every value, and so every derived contribution, at zero.
TRegINSS MontaRegINSS(const TLinhaINSS* ALinha) {
  TRegINSS r;
  if (ALinha) {
    r.ValorMinimo = ALinha->VrMinimo;
    r.ValorMaximo = ALinha->VrMaximo;
    r.AliquotaGeral = ALinha->AliquotaGeral;
    r.AliquotaSimplificado = ALinha->AliquotaSimplificado;
  }
  const Taxa geral = r.AliquotaGeral;
  const Taxa simplificado = r.AliquotaSimplificado;
  // Example: 1.000,00 at 7,5 gives 75,00.
  r.DescMinimoGeral = NaoNegativo(r.ValorMinimo.Percentual(geral));
  r.DescMaximoGeral = NaoNegativo(r.ValorMaximo.Percentual(geral));
  r.DescMinimoSimplificado = NaoNegativo(r.ValorMinimo.Percentual(simplificado));
  r.DescMaximoSimplificado = NaoNegativo(r.ValorMaximo.Percentual(simplificado));
  return r;
}

TTabelaIRRF::TTabelaIRRF(QList<TLinhaIR> AFaixas) : prvFaixas(std::move(AFaixas)) {
  // A stable sort keeps the source order among equal band numbers. The accessors reading first()
  // rely on the lowest band being first.
  std::stable_sort(prvFaixas.begin(), prvFaixas.end(),
                   [](const TLinhaIR& a, const TLinhaIR& b) { return a.Faixa < b.Faixa; });
}

QDate TTabelaIRRF::Data() const { return Vazia() ? QDate() : prvFaixas.first().Data; }

Dinheiro TTabelaIRRF::ValorDependente() const { return Vazia() ? Dinheiro() : prvFaixas.first().VrDependente; }

Dinheiro TTabelaIRRF::DescontoSimplificado() const {
  return Vazia() ? Dinheiro() : prvFaixas.first().VrDeducaoSimples;
}

TReducaoIR TTabelaIRRF::Reducao() const { return Vazia() ? TReducaoIR{} : prvFaixas.first().Reducao; }

// Bands are scanned in ascending order and the last one reached wins: with lower limits 0,
// 2.000,00 and 3.000,00, a base of 2.500,00 picks the second band. This relies on the lower limits
// rising with the band number.
const TLinhaIR* TTabelaIRRF::FaixaDe(Dinheiro ABase) const {
  const TLinhaIR* faixa = nullptr;
  for (const TLinhaIR& f : prvFaixas)
    if (ABase >= f.VrInicial) faixa = &f;
  return faixa;
}

Dinheiro TTabelaIRRF::ImpostoTabela(Dinheiro ABase) const {
  const TLinhaIR* f = FaixaDe(ABase);
  if (!f) return Dinheiro();
  // One rounding of rate x base - deduction, as the official tables state
  // it: in units of 10^-10 cent, base x rate (percent, 8 decimals) less the
  // deduction at the same scale.
  constexpr __int128 kEscala = static_cast<__int128>(100) * Taxa::kEscala;
  // Example: base 1.000,00 (100000 cents) at 10 with deduction 50,00 gives (100000×10×kEscala −
  // 5000×100×kEscala) / (100×kEscala) = 5000 cents, which is 50,00.
  return NaoNegativo(Dinheiro::DeFracao(static_cast<__int128>(ABase.Centavos()) * f->Percentual.Escalado() -
                                            static_cast<__int128>(f->VrDeducao.Centavos()) * kEscala,
                                        kEscala));
}

Dinheiro ReducaoMensalIR(const TReducaoIR& AReducao, Dinheiro ARendimento, Dinheiro AImposto) {
  // No reduction for a version without parameters, or for a tax of zero or below.
  if (!AReducao.Vigente() || !AImposto.Positivo()) return Dinheiro();
  Dinheiro reducao;
  // Income above LimiteParcial matches neither branch, so the reduction stays 0.
  if (ARendimento <= AReducao.LimiteIntegral)
    reducao = AReducao.ReducaoMaxima;
  else if (ARendimento <= AReducao.LimiteParcial)
    reducao = Dinheiro::DeFracao(static_cast<__int128>(AReducao.Constante.Centavos()) * Taxa::kEscala -
                                     static_cast<__int128>(AReducao.Fator.Escalado()) * ARendimento.Centavos(),
                                 Taxa::kEscala);
  reducao = NaoNegativo(reducao);
  // A reduction never exceeds the tax, so the tax due cannot turn negative through it.
  return reducao > AImposto ? AImposto : reducao;
}

TApuracaoIR ApuraImpostoRenda(const TTabelaIRRF& ATabela, Dinheiro ARendimento,
                              const TDeducoesIR& ADeducoes) {
  TApuracaoIR r;
  r.Rendimento = NaoNegativo(ARendimento);
  if (ATabela.Vazia()) return r;

  // A negative dependant count counts as none.
  const int dependentes = ADeducoes.QtDependentes > 0 ? ADeducoes.QtDependentes : 0;
  r.DeducoesLegais = NaoNegativo(ADeducoes.Previdencia) + ATabela.ValorDependente() * dependentes +
                     NaoNegativo(ADeducoes.Pensao) + NaoNegativo(ADeducoes.PrevidenciaPrivada);
  r.DescontoSimplificado = NaoNegativo(ATabela.DescontoSimplificado());
  // The comparison is strict: on a tie the legal deductions are used.
  r.UsouDescontoSimplificado = r.DescontoSimplificado > r.DeducoesLegais;
  r.LivroCaixa = NaoNegativo(ADeducoes.LivroCaixa);

  const Dinheiro deducao = r.UsouDescontoSimplificado ? r.DescontoSimplificado : r.DeducoesLegais;
  r.Base = NaoNegativo(r.Rendimento - deducao - r.LivroCaixa);
  r.ImpostoTabela = ATabela.ImpostoTabela(r.Base);
  // The reduction is judged on the gross income, not on the base after deductions.
  r.Reducao = ReducaoMensalIR(ATabela.Reducao(), r.Rendimento, r.ImpostoTabela);
  r.Imposto = NaoNegativo(r.ImpostoTabela - r.Reducao);
  return r;
}

Dinheiro AplicaValorMinimoIR(Dinheiro AImposto, Dinheiro AValorMinimo) {
  // A zero or negative tax, or any tax up to and including the minimum, gives 0.
  if (!AImposto.Positivo() || AImposto <= AValorMinimo) return Dinheiro();
  return AImposto;
}
