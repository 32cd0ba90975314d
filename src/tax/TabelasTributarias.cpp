#include "tax/TabelasTributarias.h"

#include <stdexcept>
#include <string>

namespace {

Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }

}  // namespace

QDate DataReferencia(int AAno, int AMes) {
  const QDate d(AAno, AMes, 1);
  if (!d.isValid())
    throw std::invalid_argument("invalid reference month " + std::to_string(AAno) + "/" +
                                std::to_string(AMes));
  return d;
}

TRegINSS MontaRegINSS(const TLinhaINSS* ALinha) {
  TRegINSS r;
  if (ALinha) {
    r.ValorMinimo = ALinha->VrMinimo;
    r.ValorMaximo = ALinha->VrMaximo;
    r.AliquotaGeral = ALinha->AliquotaGeral;
    r.AliquotaSimplificado = ALinha->AliquotaSimplificado;
  }
  r.DescMinimoGeral = NaoNegativo(r.ValorMinimo.Percentual(r.AliquotaGeral));
  r.DescMaximoGeral = NaoNegativo(r.ValorMaximo.Percentual(r.AliquotaGeral));
  r.DescMinimoSimplificado = NaoNegativo(r.ValorMinimo.Percentual(r.AliquotaSimplificado));
  r.DescMaximoSimplificado = NaoNegativo(r.ValorMaximo.Percentual(r.AliquotaSimplificado));
  return r;
}

TTabelaIRRF::TTabelaIRRF(QList<TLinhaIR> AFaixas) : prvFaixas(std::move(AFaixas)) {
  std::stable_sort(prvFaixas.begin(), prvFaixas.end(),
                   [](const TLinhaIR& a, const TLinhaIR& b) { return a.Faixa < b.Faixa; });
}

QDate TTabelaIRRF::Data() const { return Vazia() ? QDate() : prvFaixas.first().Data; }

Dinheiro TTabelaIRRF::ValorDependente() const { return Vazia() ? Dinheiro() : prvFaixas.first().VrDependente; }

Dinheiro TTabelaIRRF::DescontoSimplificado() const {
  return Vazia() ? Dinheiro() : prvFaixas.first().VrDeducaoSimples;
}

TReducaoIR TTabelaIRRF::Reducao() const { return Vazia() ? TReducaoIR{} : prvFaixas.first().Reducao; }

const TLinhaIR* TTabelaIRRF::FaixaDe(Dinheiro ABase) const {
  const TLinhaIR* faixa = nullptr;
  for (const TLinhaIR& f : prvFaixas)
    if (ABase >= f.VrInicial) faixa = &f;
  return faixa;
}

Dinheiro TTabelaIRRF::ImpostoTabela(Dinheiro ABase) const {
  const TLinhaIR* f = FaixaDe(ABase);
  if (!f) return Dinheiro();
  // One rounding of rate x base - deduction, as the official tables state it.
  return NaoNegativo(Dinheiro::DeReais(ABase.Reais() * f->Percentual / 100.0 - f->VrDeducao.Reais()));
}

Dinheiro ReducaoMensalIR(const TReducaoIR& AReducao, Dinheiro ARendimento, Dinheiro AImposto) {
  if (!AReducao.Vigente() || !AImposto.Positivo()) return Dinheiro();
  Dinheiro reducao;
  if (ARendimento <= AReducao.LimiteIntegral)
    reducao = AReducao.ReducaoMaxima;
  else if (ARendimento <= AReducao.LimiteParcial)
    reducao = Dinheiro::DeReais(AReducao.Constante.Reais() - AReducao.Fator * ARendimento.Reais());
  reducao = NaoNegativo(reducao);
  return reducao > AImposto ? AImposto : reducao;
}

TApuracaoIR ApuraImpostoRenda(const TTabelaIRRF& ATabela, Dinheiro ARendimento,
                              const TDeducoesIR& ADeducoes) {
  TApuracaoIR r;
  r.Rendimento = NaoNegativo(ARendimento);
  if (ATabela.Vazia()) return r;

  const int dependentes = ADeducoes.QtDependentes > 0 ? ADeducoes.QtDependentes : 0;
  r.DeducoesLegais = NaoNegativo(ADeducoes.Previdencia) + ATabela.ValorDependente() * dependentes +
                     NaoNegativo(ADeducoes.Pensao) + NaoNegativo(ADeducoes.PrevidenciaPrivada);
  r.DescontoSimplificado = NaoNegativo(ATabela.DescontoSimplificado());
  r.UsouDescontoSimplificado = r.DescontoSimplificado > r.DeducoesLegais;
  r.LivroCaixa = NaoNegativo(ADeducoes.LivroCaixa);

  const Dinheiro deducao = r.UsouDescontoSimplificado ? r.DescontoSimplificado : r.DeducoesLegais;
  r.Base = NaoNegativo(r.Rendimento - deducao - r.LivroCaixa);
  r.ImpostoTabela = ATabela.ImpostoTabela(r.Base);
  r.Reducao = ReducaoMensalIR(ATabela.Reducao(), r.Rendimento, r.ImpostoTabela);
  r.Imposto = NaoNegativo(r.ImpostoTabela - r.Reducao);
  return r;
}

Dinheiro AplicaValorMinimoIR(Dinheiro AImposto, Dinheiro AValorMinimo) {
  if (!AImposto.Positivo() || AImposto <= AValorMinimo) return Dinheiro();
  return AImposto;
}
