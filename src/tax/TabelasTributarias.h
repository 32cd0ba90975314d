#pragma once
// Rate-table rows, the version of a table in force for a month, and the
// income-tax arithmetic on plain values (no database, no widgets). Amounts
// are Dinheiro (whole cents), rates and factors Taxa (exact decimals); each
// figure is computed in integers and rounded to the cent once.
#include "framework/Dinheiro.h"

#include <QDate>
#include <QList>
#include <QString>

#include <algorithm>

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
  Dinheiro LimiteIntegral;
  Dinheiro ReducaoMaxima;
  Dinheiro LimiteParcial;
  Dinheiro Constante;
  Taxa Fator;

  bool Vigente() const { return LimiteIntegral.Positivo() || LimiteParcial.Positivo(); }
};

// One band of one IR table version (table IR).
struct TLinhaIR {
  QDate Data;
  int Faixa = 0;
  Dinheiro VrInicial;
  Dinheiro VrFinal;  // shown only; a band is chosen by its lower limit
  Taxa Percentual;
  Dinheiro VrDeducao;
  Dinheiro VrDependente;
  Dinheiro VrDeducaoSimples;  // simplified monthly discount of the version
  TReducaoIR Reducao;
};

// One INSS table version (table INSS).
struct TLinhaINSS {
  QDate Data;
  Dinheiro VrMinimo;
  Dinheiro VrMaximo;
  // Percent as the columns and the register hold them; the computations
  // take them as Taxa, which reads the decimal exactly.
  double AliquotaGeral = 0;
  double AliquotaSimplificado = 0;
};

// One SEST/SENAT table version (table SEST_SENAT); percent, as stored.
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
  Taxa Aliquota;
  Dinheiro ValorDeduzir;
  Dinheiro ValorDependente;
};

// The INSS version in force with its derived contributions (each computed
// on the exact rate; the rates themselves as their callers show and store
// them).
struct TRegINSS {
  Dinheiro ValorMinimo;
  Dinheiro ValorMaximo;
  double AliquotaGeral = 0;
  Dinheiro DescMinimoGeral;
  Dinheiro DescMaximoGeral;
  double AliquotaSimplificado = 0;
  Dinheiro DescMinimoSimplificado;
  Dinheiro DescMaximoSimplificado;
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
  Dinheiro ValorDependente() const;
  Dinheiro DescontoSimplificado() const;
  TReducaoIR Reducao() const;

  // The highest band whose lower limit the base reaches; null when the base
  // is below every band.
  const TLinhaIR* FaixaDe(Dinheiro ABase) const;
  // Tax of the table on a base already net of every deduction: the band's
  // rate times the base less the band's deduction, computed exactly and
  // rounded to the cent once (82,495 is 82,50), never negative; 0 for a base
  // below every band.
  Dinheiro ImpostoTabela(Dinheiro ABase) const;

 private:
  QList<TLinhaIR> prvFaixas;
};

// Reduction of the monthly tax for taxable monthly income ARendimento,
// computed exactly and rounded to the cent once (978,62 - 0,133145 x
// 7.000,00 = 46,605 is 46,61), between 0 and AImposto.
Dinheiro ReducaoMensalIR(const TReducaoIR& AReducao, Dinheiro ARendimento, Dinheiro AImposto);

// Deductions of a month's income tax. The first four are the legal
// deductions that the simplified discount replaces when it is larger than
// their sum; LivroCaixa (cash-book expenses of the carnê-leão) is deducted in
// either case.
struct TDeducoesIR {
  Dinheiro Previdencia;         // official social security
  int QtDependentes = 0;
  Dinheiro Pensao;              // alimony
  Dinheiro PrevidenciaPrivada;  // private pension
  Dinheiro LivroCaixa;
};

// A month's income tax, step by step.
struct TApuracaoIR {
  Dinheiro Rendimento;            // taxable income of the month
  Dinheiro DeducoesLegais;        // social security + dependants + alimony + private pension
  Dinheiro DescontoSimplificado;  // of the version in force
  bool UsouDescontoSimplificado = false;
  Dinheiro LivroCaixa;
  Dinheiro Base;           // income less the larger of the two and the cash-book expenses
  Dinheiro ImpostoTabela;  // tax of the table on the base
  Dinheiro Reducao;        // monthly reduction of the version
  Dinheiro Imposto;        // tax due
};

// The month's income tax on taxable income ARendimento under the version
// ATabela. An empty table gives no tax.
TApuracaoIR ApuraImpostoRenda(const TTabelaIRRF& ATabela, Dinheiro ARendimento,
                              const TDeducoesIR& ADeducoes);

// A tax not above the minimum (the preference "Valor Mínimo IR") is not
// collected: 0; otherwise the tax itself.
Dinheiro AplicaValorMinimoIR(Dinheiro AImposto, Dinheiro AValorMinimo);
