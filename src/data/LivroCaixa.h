#pragma once
// Records of the cash book: an account as a posting copies it, a posting as
// the user saw it before changing it, the month's cash-book totals and the
// cash statement of a period.
#include <QDate>
#include <QList>
#include <QString>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"

// An account of the chart as a posting copies it. Every field is empty or 0
// when the account does not exist; a null percentage reads as 100.
struct TRegConta {
  int IdGrupo = 0;
  int IdConta = 0;
  QString Rubrica;
  QString Descricao;
  QString LivroCaixa;
  QString Limite;
  double PercentualIR = 0;
  double PercentualINSS = 0;
  QString Origem;

  bool Existe() const { return IdGrupo != 0; }
};

// True when a posting of this rubric brings money in: the first character is
// "1", "2" or "5". Every other rubric (also "4.002") takes money out.
bool RubricaCredito(const QString& ARubrica);
// The same partition by the group number (1, 2 and 5 are credits).
bool GrupoCredito(int AIdGrupo);

// A posting as the window showed it when the user began to alter or delete
// it. The command is refused when the stored row no longer matches.
struct TTransacaoVista {
  int IdProfissional = 0;
  int NuTransacao = 0;
  QDate Data;
  QString Rubrica;
  QString Historico;
  QString Documento;
  Dinheiro Valor;
};

// One month of the cash book condensed (all bases of income tax).
struct TRegLivroCaixa {
  Dinheiro RendimentosPF;
  Dinheiro RendimentosExteriorPF;
  Dinheiro RendimentosOutrosPF;
  Dinheiro RendimentosAlugueisPF;
  Dinheiro RendimentosPJ;
  Dinheiro RendimentosExteriorPJ;
  Dinheiro RendimentosOutrosPJ;
  Dinheiro RendimentosAlugueisPJ;
  Dinheiro DespesasDedutiveis;
  Dinheiro DespesasNaoDedutiveis;
  Dinheiro DeducaoPrevidencia;
  Dinheiro DeducaoDependentes;
  Dinheiro DeducaoPensao;
  Dinheiro Excesso;
  Dinheiro LimiteMensal;
  int QtDependentes = 0;
  // False when the rate table holds no deduction per dependant for the
  // month (the caller tells the user; the deduction is then 0).
  bool ValorDependenteEncontrado = true;
};

// One line of the cash statement: the posting with its signed amount
// (negative for groups 3, 4 and 6) and the running balance after it.
struct TLinhaExtratoCaixa {
  int NuTransacao = 0;
  QDate Data;
  QString Rubrica;
  QString Historico;
  QString NomePessoa;
  int IdGrupo = 0;
  int IdConta = 0;
  Dinheiro Valor;
  Dinheiro Saldo;
};

// The cash statement of a period: the balance of everything dated before
// the start, then every posting of the period by date and number.
struct TExtratoCaixa {
  Dinheiro SaldoAnterior;
  QList<TLinhaExtratoCaixa> Linhas;
  Dinheiro SaldoFinal() const { return Linhas.isEmpty() ? SaldoAnterior : Linhas.last().Saldo; }
};

// A cash-book command refused before it changed anything (an amount not
// above zero, an unknown account, a posting another user changed, ...).
class ErroLivroCaixa : public Erro {
 public:
  using Erro::Erro;
};
