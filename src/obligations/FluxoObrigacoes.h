#pragma once
// What the flow and inspection windows read: the projected cash flow of a
// professional's obligations over a period, and the postings that realising
// one obligation produced. Nothing here writes.
#include <QDate>
#include <QList>
#include <QString>

#include "framework/Dinheiro.h"

class TfDAC;

// One obligation of the flow with its signed amount (receivables add,
// everything else subtracts; a realised obligation by its effective amount,
// a pending one by its expected amount) and the balance after it.
struct TLinhaFluxoObrigacoes {
  int NuObrigacao = 0;
  QDate Vencimento;
  QDate Pagamento;  // invalid while pending
  QString Rubrica;
  QString Historico;
  QString NomePessoa;
  int IdGrupo = 0;
  bool Realizada = false;
  Dinheiro Valor;
  Dinheiro Saldo;
};

struct TFluxoObrigacoes {
  Dinheiro SaldoAnterior;
  QList<TLinhaFluxoObrigacoes> Linhas;
  Dinheiro SaldoFinal() const { return Linhas.isEmpty() ? SaldoAnterior : Linhas.last().Saldo; }
};

// The flow of [AInicio, AFim]: the opening balance of RecuperaSaldoObrigacoes
// and the period's obligations by due date and number, selected by due date
// or, with APorPagamento, by payment date (pending ones then drop out). An
// invalid end leaves the period open after the start. Read in the module's
// read transaction; throws FbError.
TFluxoObrigacoes ApuraFluxoObrigacoes(TfDAC& ADac, int AIdProfissional, const QDate& AInicio, const QDate& AFim,
                                      bool APorPagamento);

// A posting that realising an obligation produced.
struct TTransacaoObrigacao {
  int IdProfissional = 0;
  int NuTransacao = 0;
  QDate Data;
  QString Rubrica;
  QString Historico;
  QString Documento;
  Dinheiro Valor;
  int NuObrigacao = 0;
  int NuRPA = 0;
};

// The postings of one obligation at a time, as a cursor moves over a list:
// one statement text with the key bound, so the connection prepares it once
// and runs the same prepared statement again for every obligation.
class TTransacoesObrigacao {
 public:
  explicit TTransacoesObrigacao(TfDAC& ADac) : prvDac(ADac) {}
  // By posting number; empty for a pending obligation. Read in the module's
  // read transaction; throws FbError.
  QList<TTransacaoObrigacao> Le(int AIdProfissional, int ANuObrigacao);
  // The statement text, for those who check what the connection prepared.
  static const QString& Sql();

 private:
  TfDAC& prvDac;
};
