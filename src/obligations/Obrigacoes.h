#pragma once
// Obligations: amounts a professional expects to receive (groups 1 and 2)
// or to pay (groups 3 and 4). Realising one marks it paid and posts its
// cash transactions; deleting one takes its postings and their cash effect
// away. Each command is one update unit of the data module, committed as its
// last step: on any failure nothing has changed.
#include <QDate>
#include <QString>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"

class TfDAC;

// A command on an obligation refused before it changed anything.
class ErroObrigacao : public Erro {
 public:
  using Erro::Erro;
};

// True for the groups of a receivable (1 and 2).
bool ObrigacaoCredito(int AIdGrupo);
// True for the groups an obligation may have (1 to 4).
bool GrupoObrigacao(int AIdGrupo);
// "3-015" for group 3, account 15: the account left-filled with zeros to
// three digits and cut to its first three characters.
QString RubricaObrigacao(int AIdGrupo, int AIdConta);

// What the receive or pay dialog hands over. Withholdings apply to a
// receivable, fine and charges to a payable; the others must stay zero.
struct TRealizacaoObrigacao {
  int IdProfissional = 0;
  int NuObrigacao = 0;
  QDate DataPagamento;
  QString Historico;
  QString Documento;
  Dinheiro Inss;
  Dinheiro Irrf;
  Dinheiro Iss;
  Dinheiro SestSenat;
  Dinheiro Multa;
  Dinheiro Encargos;
};

// The net received (amount less withholdings) or the total paid (amount
// plus fine and charges).
Dinheiro ValorEfetivoObrigacao(bool ACredito, Dinheiro AValor, const TRealizacaoObrigacao& AReal);

enum class ResultadoRealizacao {
  Realizada,
  // Another user realised, changed or deleted it first: nothing was written.
  JaRealizada,
};

// Realises the pending obligation: marks it, posts the obligation's amount
// and each withholding (or fine and charges) and moves the payment month's
// cash figure by the effective amount. Throws ErroObrigacao for a refusal
// (no payment date, an amount below zero, withholdings above the amount, an
// obligation that already has postings, a missing mapping) and FbError for
// a database failure; neither leaves anything written.
ResultadoRealizacao RealizaObrigacao(TfDAC& ADac, const TRealizacaoObrigacao& AReal);

// Deletes the obligation with its postings, taking each posting's amount
// out of the cash figure of its month. False when there was no such row.
bool ExcluiObrigacao(TfDAC& ADac, int AIdProfissional, int ANuObrigacao);

// The opening balance of the obligations' flow from AInicio: every
// obligation of the professional due before that day (with APorPagamento,
// every one paid before it), receivables adding and payables subtracting; a
// realised obligation counts with its effective amount, a pending one with
// its expected amount. Read in the module's read transaction.
Dinheiro RecuperaSaldoObrigacoes(TfDAC& ADac, int AIdProfissional, const QDate& AInicio, bool APorPagamento = false);

// The columns the register edits.
struct TObrigacao {
  int IdProfissional = 0;
  int NuObrigacao = 0;  // assigned by IncluiObrigacao
  int IdPessoa = 0;
  int IdGrupo = 0;
  int IdConta = 0;
  QDate DtVencimento;
  QString Historico;
  QString Documento;
  Dinheiro Valor;
};

// Inserts a pending obligation under the professional's next number and
// returns the number. Throws ErroObrigacao for a group outside 1 to 4, a
// negative amount or a missing due date.
int IncluiObrigacao(TfDAC& ADac, const TObrigacao& AObrigacao);
// Writes the columns that differ between AVista (the row as the user began
// to alter it) and ANova, with the year, month and rubric they decide, and
// only while the obligation is pending and those columns still hold what
// the user saw. Refuses with ErroObrigacao otherwise (realised, changed or
// deleted by another user meanwhile); nothing is written then.
void AlteraObrigacao(TfDAC& ADac, const TObrigacao& AVista, const TObrigacao& ANova);
