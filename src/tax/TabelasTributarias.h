#pragma once
// Rate-table rows, the version of a table in force for a month, and the
// income-tax arithmetic on plain values (no database, no widgets).
#include <QDate>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>

// Amount in whole cents, for comparisons of money.
std::int64_t EmCentavos(double AValor);

// First day of the reference month; std::invalid_argument when the year or
// month does not form a date.
QDate DataReferencia(int AAno, int AMes);

// ---- Rows as stored --------------------------------------------------------

// Monthly reduction of the income tax carried by an IR table version: for
// taxable monthly income up to LimiteIntegral the tax is reduced by up to
// ReducaoMaxima; above it and up to LimiteParcial by Constante - Fator x
// income (never below zero, never more than the tax); above that not at all.
// All zero in versions without a reduction.
struct TReducaoIR {
  double LimiteIntegral = 0;
  double ReducaoMaxima = 0;
  double LimiteParcial = 0;
  double Constante = 0;
  double Fator = 0;

  bool Vigente() const { return LimiteIntegral > 0 || LimiteParcial > 0; }
};

// One band of one IR table version (table IR).
struct TLinhaIR {
  QDate Data;
  int Faixa = 0;
  double VrInicial = 0;
  double VrFinal = 0;  // shown only; a band is chosen by its lower limit
  double Percentual = 0;
  double VrDeducao = 0;
  double VrDependente = 0;
  double VrDeducaoSimples = 0;  // simplified monthly discount of the version
  TReducaoIR Reducao;
};

// One INSS table version (table INSS).
struct TLinhaINSS {
  QDate Data;
  double VrMinimo = 0;
  double VrMaximo = 0;
  double AliquotaGeral = 0;
  double AliquotaSimplificado = 0;
};

// One SEST/SENAT table version (table SEST_SENAT).
struct TLinhaSESTSENAT {
  QDate Data;
  double AliquotaSest = 0;
  double AliquotaSenat = 0;
};

// The rows of the version in force on AReferencia: those with the greatest
// Data not after it (compared as whole days). Empty when none qualifies.
template <class TLinha>
QList<TLinha> VersaoEmVigor(const QList<TLinha>& ALinhas, const QDate& AReferencia) {
  QDate vigente;
  for (const TLinha& l : ALinhas)
    if (l.Data.isValid() && l.Data <= AReferencia && (!vigente.isValid() || l.Data > vigente))
      vigente = l.Data;
  QList<TLinha> versao;
  if (!vigente.isValid()) return versao;
  for (const TLinha& l : ALinhas)
    if (l.Data == vigente) versao.append(l);
  return versao;
}

// ---- Records returned to callers --------------------------------------------

// The band into which a base falls.
struct TRegIRRF {
  double Aliquota = 0;
  double ValorDeduzir = 0;
  double ValorDependente = 0;
};

// The INSS version in force with its derived contributions.
struct TRegINSS {
  double ValorMinimo = 0;
  double ValorMaximo = 0;
  double AliquotaGeral = 0;
  double DescMinimoGeral = 0;
  double DescMaximoGeral = 0;
  double AliquotaSimplificado = 0;
  double DescMinimoSimplificado = 0;
  double DescMaximoSimplificado = 0;
};

// A TRegINSS from its version row (all zero without one).
TRegINSS MontaRegINSS(const TLinhaINSS* ALinha);

// ---- One IR table version ------------------------------------------------------

class TTabelaIRRF {
 public:
  TTabelaIRRF() = default;
  // The bands of one version, in any order.
  explicit TTabelaIRRF(QList<TLinhaIR> AFaixas);

  bool Vazia() const { return prvFaixas.isEmpty(); }
  QDate Data() const;
  // Ascending by band number.
  const QList<TLinhaIR>& Faixas() const { return prvFaixas; }
  // Deduction per dependant, simplified discount and reduction parameters:
  // those of the lowest band (every band of an official version carries the
  // same values).
  double ValorDependente() const;
  double DescontoSimplificado() const;
  TReducaoIR Reducao() const;

  // The highest band whose lower limit the base reaches (in cents); null when
  // the base is below every band.
  const TLinhaIR* FaixaDe(double ABase) const;
  // Tax of the table on a base already net of every deduction: the band's
  // rate times the base less the band's deduction, to the cent, never
  // negative; 0 for a base below every band.
  double ImpostoTabela(double ABase) const;

 private:
  QList<TLinhaIR> prvFaixas;
};

// Reduction of the monthly tax for taxable monthly income ARendimento, to the
// cent, between 0 and AImposto.
double ReducaoMensalIR(const TReducaoIR& AReducao, double ARendimento, double AImposto);

// Deductions of a month's income tax. The first four are the legal
// deductions that the simplified discount replaces when it is larger than
// their sum; LivroCaixa (cash-book expenses of the carnê-leão) is deducted in
// either case.
struct TDeducoesIR {
  double Previdencia = 0;         // official social security
  int QtDependentes = 0;
  double Pensao = 0;              // alimony
  double PrevidenciaPrivada = 0;  // private pension
  double LivroCaixa = 0;
};

// A month's income tax, step by step.
struct TApuracaoIR {
  double Rendimento = 0;            // taxable income of the month
  double DeducoesLegais = 0;        // social security + dependants + alimony + private pension
  double DescontoSimplificado = 0;  // of the version in force
  bool UsouDescontoSimplificado = false;
  double LivroCaixa = 0;
  double Base = 0;           // income less the larger of the two and the cash-book expenses
  double ImpostoTabela = 0;  // tax of the table on the base
  double Reducao = 0;        // monthly reduction of the version
  double Imposto = 0;        // tax due
};

// The month's income tax on taxable income ARendimento under the version
// ATabela. An empty table gives no tax.
TApuracaoIR ApuraImpostoRenda(const TTabelaIRRF& ATabela, double ARendimento,
                              const TDeducoesIR& ADeducoes);

// A tax not above the minimum (the preference "Valor Mínimo IR") is not
// collected: 0; otherwise the tax itself.
double AplicaValorMinimoIR(double AImposto, double AValorMinimo);
