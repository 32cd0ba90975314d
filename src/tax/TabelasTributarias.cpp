#include "tax/TabelasTributarias.h"

#include "framework/ktFuncs.h"

#include <cmath>
#include <stdexcept>

namespace {

// Rounds to the cent a value that must not be negative.
double CentavoNaoNegativo(double AValor) { return AValor > 0 ? Arredonda(AValor, 2) : 0.0; }

}  // namespace

std::int64_t EmCentavos(double AValor) { return std::llround(AValor * 100.0); }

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
  r.DescMinimoGeral = CentavoNaoNegativo(r.ValorMinimo * r.AliquotaGeral / 100.0);
  r.DescMaximoGeral = CentavoNaoNegativo(r.ValorMaximo * r.AliquotaGeral / 100.0);
  r.DescMinimoSimplificado = CentavoNaoNegativo(r.ValorMinimo * r.AliquotaSimplificado / 100.0);
  r.DescMaximoSimplificado = CentavoNaoNegativo(r.ValorMaximo * r.AliquotaSimplificado / 100.0);
  return r;
}

TTabelaIRRF::TTabelaIRRF(QList<TLinhaIR> AFaixas) : prvFaixas(std::move(AFaixas)) {
  std::stable_sort(prvFaixas.begin(), prvFaixas.end(),
                   [](const TLinhaIR& a, const TLinhaIR& b) { return a.Faixa < b.Faixa; });
}

QDate TTabelaIRRF::Data() const { return Vazia() ? QDate() : prvFaixas.first().Data; }

double TTabelaIRRF::ValorDependente() const { return Vazia() ? 0.0 : prvFaixas.first().VrDependente; }

double TTabelaIRRF::DescontoSimplificado() const {
  return Vazia() ? 0.0 : prvFaixas.first().VrDeducaoSimples;
}

TReducaoIR TTabelaIRRF::Reducao() const { return Vazia() ? TReducaoIR{} : prvFaixas.first().Reducao; }

const TLinhaIR* TTabelaIRRF::FaixaDe(double ABase) const {
  const std::int64_t base = EmCentavos(ABase);
  const TLinhaIR* faixa = nullptr;
  for (const TLinhaIR& f : prvFaixas)
    if (base >= EmCentavos(f.VrInicial)) faixa = &f;
  return faixa;
}

double TTabelaIRRF::ImpostoTabela(double ABase) const {
  const TLinhaIR* f = FaixaDe(ABase);
  if (!f) return 0.0;
  return CentavoNaoNegativo(ABase * f->Percentual / 100.0 - f->VrDeducao);
}

double ReducaoMensalIR(const TReducaoIR& AReducao, double ARendimento, double AImposto) {
  if (!AReducao.Vigente() || AImposto <= 0) return 0.0;
  const std::int64_t rendimento = EmCentavos(ARendimento);
  double reducao = 0.0;
  if (rendimento <= EmCentavos(AReducao.LimiteIntegral))
    reducao = AReducao.ReducaoMaxima;
  else if (rendimento <= EmCentavos(AReducao.LimiteParcial))
    reducao = AReducao.Constante - AReducao.Fator * ARendimento;
  reducao = CentavoNaoNegativo(reducao);
  return EmCentavos(reducao) > EmCentavos(AImposto) ? AImposto : reducao;
}

TApuracaoIR ApuraImpostoRenda(const TTabelaIRRF& ATabela, double ARendimento,
                              const TDeducoesIR& ADeducoes) {
  TApuracaoIR r;
  r.Rendimento = CentavoNaoNegativo(ARendimento);
  if (ATabela.Vazia()) return r;

  const auto positivo = [](double v) { return v > 0 ? v : 0.0; };
  const int dependentes = ADeducoes.QtDependentes > 0 ? ADeducoes.QtDependentes : 0;
  r.DeducoesLegais = CentavoNaoNegativo(positivo(ADeducoes.Previdencia) +
                                        dependentes * ATabela.ValorDependente() +
                                        positivo(ADeducoes.Pensao) +
                                        positivo(ADeducoes.PrevidenciaPrivada));
  r.DescontoSimplificado = CentavoNaoNegativo(ATabela.DescontoSimplificado());
  r.UsouDescontoSimplificado = EmCentavos(r.DescontoSimplificado) > EmCentavos(r.DeducoesLegais);
  r.LivroCaixa = CentavoNaoNegativo(ADeducoes.LivroCaixa);

  const double deducao = r.UsouDescontoSimplificado ? r.DescontoSimplificado : r.DeducoesLegais;
  r.Base = CentavoNaoNegativo(r.Rendimento - deducao - r.LivroCaixa);
  r.ImpostoTabela = ATabela.ImpostoTabela(r.Base);
  r.Reducao = ReducaoMensalIR(ATabela.Reducao(), r.Rendimento, r.ImpostoTabela);
  r.Imposto = CentavoNaoNegativo(r.ImpostoTabela - r.Reducao);
  return r;
}

double AplicaValorMinimoIR(double AImposto, double AValorMinimo) {
  if (EmCentavos(AImposto) <= 0) return 0.0;
  return EmCentavos(AImposto) <= EmCentavos(AValorMinimo) ? 0.0 : AImposto;
}
