#pragma once
// The cash-book engine: posting, alteration and deletion, the monthly cash
// figure, the month's cash-book totals and the cash statement of a period.
// It holds every rule of the book and sits over the data module, which only
// stores (attachment, read transaction, update transaction). RPAs,
// obligations, slips and windows post and read the book through it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <set>
#include <vector>

#include "data/FbClient.h"
#include "framework/Dinheiro.h"
#include "framework/Direcao.h"
#include "framework/Erro.h"
#include "tax/FonteTributaria.h"

class TfDAC;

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
  int IdBeneficiario = 0;
  bool BeneficiarioSemCpf = false;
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

// The document a posting belongs to: none (posted by hand), an RPA or an
// obligation. Deleting one of its postings takes the whole document along.
struct TVinculoLancamento {
  enum class Tipo { Nenhum, RPA, Obrigacao };
  Tipo Documento = Tipo::Nenhum;
  int Numero = 0;

  static TVinculoLancamento RPA(int ANumero) { return {Tipo::RPA, ANumero}; }
  static TVinculoLancamento Obrigacao(int ANumero) { return {Tipo::Obrigacao, ANumero}; }
  bool Existe() const { return Documento != Tipo::Nenhum; }
};

// A new posting: the account (IdGrupo, IdConta) gives its rubric, class,
// limit flag and the shares of the amount that are the tax bases.
struct TLancamento {
  int IdProfissional = 0;
  QDate Data;
  QString Historico;
  QString Documento;
  Dinheiro Valor;
  int IdGrupo = 0;
  int IdConta = 0;
  int IdPessoa = 0;
  // Who received the service when someone else paid (0: the payer), and a
  // beneficiary without CPF.
  int IdBeneficiario = 0;
  bool BeneficiarioSemCpf = false;
};

// A month of a professional's cash book, as its figure row is keyed.
struct TMesCaixa {
  int Ano = 0;
  int Mes = 0;
  static TMesCaixa De(const QDate& AData) { return {AData.year(), AData.month()}; }
  auto operator<=>(const TMesCaixa&) const = default;
};
using TMesesCaixa = std::set<TMesCaixa>;

// One rubric of a month's cash book with its summed income-tax base.
struct TRubricaLivroCaixa {
  QString Rubrica;
  QString Descricao;
  Dinheiro Valor;
};

// The cash-book limit (flagged work income of groups 1 and 2) and the
// deductible expenses (group 3 but social security and alimony) of a month,
// as ApuraLivroCaixa counts them.
struct TLimiteDespesasMes {
  Dinheiro Limite;
  Dinheiro Despesas;
};

// A posting of income with its social-security bases: those stored with it,
// or, for a posting saved without them, its amount at its account's
// percentage.
struct TBaseLancamento {
  int Mes = 0;  // filled by BasesLancamentosAno
  int IdGrupo = 0;
  QString Rubrica;
  QString LivroCaixa;  // the class copied at posting, else the account's
  Dinheiro Valor;
  Dinheiro BaseINSS;
  Dinheiro BaseSS;
};

// ---- what the exports read of the book ---------------------------------------

// A posting with its links: document, payer and beneficiary.
struct TLancamentoExportacao {
  int NuTransacao = 0;
  QDate Data;
  int IdGrupo = 0;
  int IdConta = 0;
  QString Rubrica;
  QString Historico;
  Dinheiro Valor;
  int NuRPA = 0;
  int NuObrigacao = 0;
  int IdPessoa = 0;
  int IdBeneficiario = 0;
  bool BeneficiarioSemCpf = false;
};

class TLivroCaixa {
 public:
  explicit TLivroCaixa(TfDAC& ADac);

  // ---- reads ----------------------------------------------------------------
  // The account (AIdGrupo, AIdConta); empty when it does not exist.
  TRegConta RecuperaRegConta(int AIdGrupo, int AIdConta, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The balance brought into (AAno, AMes): the figures of every earlier month.
  Dinheiro RecuperaSaldoCaixa(int AIdProfissional, int AAno, int AMes,
                              FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // One month of the cash book from the bases stored with each posting.
  TRegLivroCaixa ApuraLivroCaixa(int AIdProfissional, int AAno, int AMes,
                                 FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The twelve months of AAno at once (index 1..12; 0 is unused), each as
  // ApuraLivroCaixa gives it, from one grouped read.
  std::vector<TRegLivroCaixa> ApuraLivroCaixaAno(int AIdProfissional, int AAno,
                                                 FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The cash statement of [AInicio, AFim].
  TExtratoCaixa ExtratoCaixa(int AIdProfissional, const QDate& AInicio, const QDate& AFim,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // The limit and deductible expenses of the months 1 .. AAteMes - 1 of
  // AAno, in one read; the index is the month (0 is unused).
  std::vector<TLimiteDespesasMes> LimitesDespesasMeses(int AIdProfissional, int AAno, int AAteMes,
                                                       FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The social-security deduction of the month that payers withheld: the
  // postings of class 1 in group 3 of RPAs and of realised receivables.
  Dinheiro PrevidenciaRetida(int AIdProfissional, int AAno, int AMes,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // PrevidenciaRetida of every month of AAno (index 1..12), in one grouped read.
  std::vector<Dinheiro> PrevidenciaRetidaMeses(int AIdProfissional, int AAno,
                                               FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // SomaRetencoesRubrica (no RPA left out) of every month of AAno (index 1..12).
  std::vector<Dinheiro> SomaRetencoesRubricaMeses(int AIdProfissional, int AAno, const QString& ARubrica,
                                                  FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The year of the professional's earliest posting; 0 without postings.
  int PrimeiroAno(int AIdProfissional, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The month's postings of groups 1 to 4 summed by rubric, in rubric order.
  QList<TRubricaLivroCaixa> Rubricas(int AIdProfissional, int AAno, int AMes,
                                     FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The postings of groups AGrupos dated in the months [AMesInicial,
  // AMesFinal] of AAno, limited to ARubricas when it is not empty; read in
  // the read transaction.
  QList<TBaseLancamento> BasesLancamentos(int AIdProfissional, int AAno, int AMesInicial, int AMesFinal,
                                          const QList<int>& AGrupos, const QStringList& ARubricas = {});

  // The sums the tax computations read, each posting added in whole cents.
  // Sum of the month's postings to ARubrica.
  Dinheiro SomaRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                       FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The same counting only what payers withheld: the postings of RPAs and of
  // realised receivables; the postings of the RPA ANuRPAFora (0: none) are
  // left out.
  Dinheiro SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                int ANuRPAFora = 0, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The month's postings of group AIdGrupo summed by account, with the
  // account's current percentages and the stored bases while every posting
  // of the account carries them.
  QList<TSomaConta> SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                                  FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // SomasPorConta of every month of AAno (index 1..12), in one grouped read.
  std::vector<QList<TSomaConta>> SomasPorContaMeses(int AIdProfissional, int AIdGrupo, int AAno,
                                                    FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The postings of groups 1 and 2 of AAno with their bases as
  // BasesLancamentos gives them, summed by month (Mes), group, rubric and
  // class; the sums of a month add up to BasesLancamentos of that month.
  QList<TBaseLancamento> BasesLancamentosAno(int AIdProfissional, int AAno,
                                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // ---- reads of the exports, in the read transaction ---------------------------
  // Every posting dated in the months [AMesInicial, AMesFinal] of AAno, by
  // date and number.
  QList<TLancamentoExportacao> LancamentosExportacao(int AIdProfissional, int AAno, int AMesInicial,
                                                     int AMesFinal);

  // ---- building blocks of the commands of RPAs and obligations: they write
  // in the caller's unit and never commit.
  //
  // Lock order. The figure row of a month (CAIXA) is the lock of everything
  // of that month: its postings, its figure and the month's withholding room.
  // A command first reads, without locks, which months it will touch, then
  // takes them all at once with TravaMeses (ascending), and only then writes
  // postings, numbers and documents. Two commands therefore never hold what
  // the other waits for: the loser of a month waits for the winner's commit
  // and then takes the month; any other conflict (and a wait for a month that
  // lasts too long) rolls the whole command back and runs it again
  // (FbRepeteComando).
  //
  // Takes the figure rows of AMeses in ascending order for the unit; a month
  // without a row is held by a row inserted at zero, which Confirma removes
  // when it is still zero. After it, moving the figure of any other month is
  // refused as a conflict (what was read before the locks has changed), so
  // call it once per command with every month. Throws FbError (a conflict
  // when another writer held a month and committed).
  void TravaMeses(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, const TMesesCaixa& AMeses);
  // Commits the unit as the command's last step, after removing the figure
  // rows that TravaMeses inserted and that stayed at zero. Commands that took
  // months commit through it.
  void Confirma(FbUnidadeAtualizacao& AUnidade);
  // The months of ADocumento's stored postings, read in the unit.
  TMesesCaixa MesesLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional,
                               const TVinculoLancamento& ADocumento);
  // Inserts one posting of ADocumento and returns its number; the cash figure
  // is left to the caller (AtualizaSaldoCaixa in the same unit). The copies
  // of the account and the bases are taken now. Throws ErroLivroCaixa,
  // writing nothing, for an amount not above zero, an invalid date or an
  // unknown account.
  int LancaTransacao(FbUnidadeAtualizacao& AUnidade, const TLancamento& ALancamento,
                     const TVinculoLancamento& ADocumento = {});
  // Moves the month's cash figure by AValor, in SQL: up for a credit rubric,
  // down for a debit, the opposite with AReversao. A missing month row is
  // inserted; a figure that becomes zero to the cent deletes its row.
  void AtualizaSaldoCaixa(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, int AAno, int AMes,
                          const QString& ARubrica, Dinheiro AValor, bool AReversao);
  // Deletes every posting of ADocumento and moves each month's figure back by
  // exactly what its postings were. The document's own row stays.
  void RetiraLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, const TVinculoLancamento& ADocumento);
  // Moves each month's figure by exactly what ADocumento's stored postings
  // are (credits less debits): the mirror of RetiraLancamentos.
  void AplicaLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, const TVinculoLancamento& ADocumento);
  // True when ADocumento has postings, read in the unit.
  bool TemLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, const TVinculoLancamento& ADocumento);

  // ---- commands: each is one update unit, committed as its last step; on
  // any failure nothing has changed. Refusals throw ErroLivroCaixa; a
  // conflict with other writers is retried whole and, when it persists, ends
  // in ErroConflito.
  // Saves a new posting with its cash figure; returns its number.
  int IncluiTransacao(const TLancamento& ALancamento);
  // Changes history, document, amount and beneficiary (0: the payer; with
  // the mark of a beneficiary without CPF) of the posting AVista, which must
  // still be stored as the user saw it. The account's copies stay those taken
  // at posting; the bases follow the new amount at the posting's own
  // percentages. Postings of an RPA or an obligation are refused.
  void AlteraTransacao(const TTransacaoVista& AVista, const QString& AHistorico, const QString& ADocumento,
                       Dinheiro AValor, int AIdBeneficiario, bool ABeneficiarioSemCpf);
  // Deletes the posting AVista (still as the user saw it) and reverses its
  // cash figure; a posting of an RPA or an obligation takes the whole RPA or
  // obligation with all its postings along.
  void ExcluiTransacao(const TTransacaoVista& AVista);

 private:
  TfDAC& prvDac;
  // The number of dependants of the professional (0 when null).
  int QtDependentes(int AIdProfissional, FbTransaction& ATrans);
  // The dependants' deduction and the excess of a month whose sums are in AR.
  void CompletaLivroCaixa(TRegLivroCaixa& AR, int AQtDependentes, int AAno, int AMes);
  // The months this object locked, per professional; after TravaMeses no
  // other month may be moved.
  std::set<std::pair<int, TMesCaixa>> prvTravados;
  // The months whose figure row the lock inserted.
  std::set<std::pair<int, TMesCaixa>> prvCriados;
  bool prvTravaDeclarada = false;
  // Forgets the months of the command before (each attempt of a command
  // starts with none).
  void NovoComando();
  // Takes the figure row of one month (see TravaMeses).
  void TravaMes(FbTransaction& ATrans, int AIdProfissional, const TMesCaixa& AMes);
  // Moves the figure of (AAno, AMes) by the signed AMovimento.
  void MoveSaldoCaixa(FbTransaction& ATrans, int AIdProfissional, int AAno, int AMes, qint64 AMovimento);
};
