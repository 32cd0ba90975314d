#pragma once
// The integrity check of the cash book: reads postings, monthly cash figures,
// RPAs and obligations and lists every place where they disagree. It only
// reads; every sum is taken by the database (grouped), compared here in
// whole cents.
#include <QString>
#include <vector>

#include "framework/Dinheiro.h"

class FbAttachment;
class FbTransaction;
class TfxDAC;

enum class TipoAchado {
  // Months are those of the postings' ANO/MES, by which the figures are kept.
  SaldoDivergente,       // the month's figure differs from the signed sum of its postings
  LancamentosSemSaldo,   // postings whose month has no figure
  SaldoSemLancamentos,   // a figure in a month without postings
  PeriodoDivergente,     // ANO/MES of a posting (or of a figure) disagree with its DATA
  RubricaForaDoGrupo,    // the first character of RUBRICA is not the posting's group
  ValorInvalido,         // VALOR not above zero
  RpaDivergente,         // an RPA's postings do not add up to its amounts
  RpaInexistente,        // postings that name an RPA that does not exist
  ObrigacaoDivergente,   // a realised obligation's postings do not add up to its effective amount
  ObrigacaoInexistente,  // postings that name an obligation that does not exist
  ObrigacaoPendente,     // postings of an obligation that is not realised
};

// Short Portuguese name of a kind, as the findings grid shows it.
QString NomeTipoAchado(TipoAchado ATipo);

struct TAchadoIntegridade {
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;
  // The posting, RPA or obligation number the finding is about; 0 for a
  // month's figure.
  qint64 Numero = 0;
  TipoAchado Tipo = TipoAchado::SaldoDivergente;
  QString Descricao;
  // The figures compared: what the book's other records say it should be and
  // what was found (0 where one side is missing).
  Dinheiro Esperado;
  Dinheiro Encontrado;
};

// Every finding of the book, ordered by professional, year, month, number.
// Runs its statements in ATrans, which it neither starts nor ends beyond
// what reading needs; writes nothing. Throws FbError on a database failure.
std::vector<TAchadoIntegridade> VerificaIntegridade(FbAttachment& AAttachment, FbTransaction& ATrans);
// The same in the module's read transaction.
std::vector<TAchadoIntegridade> VerificaIntegridade(TfxDAC& ADac);
