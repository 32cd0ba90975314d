#pragma once
// Importing a bank statement into the cash book: the bank accounts of a
// professional, the rules that propose a line's person, account and history,
// the proposal for every line of a statement (person, account, history and
// state: new, already in the book, ignored) and the posting of the lines the
// user ticked, all of them or none, through the cash-book engine.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "bank/LeituraExtrato.h"
#include "framework/Dinheiro.h"

class TfDAC;

// A bank account of a professional: the name the user gave it, the ids the
// bank writes in its OFX files and the remembered CSV layout.
struct TContaBancaria {
  int Id = 0;
  int IdProfissional = 0;
  QString Nome;
  QString Banco;
  QString Numero;
  std::optional<TLayoutCsv> Layout;
};

// A rule: a line whose description contains Texto (accents, case and
// punctuation aside), within the amount range and of the direction, takes
// the person, account and history that the rule fills. Rules apply in order;
// the first that fits wins.
struct TRegraExtrato {
  enum class Sentido { Qualquer, Credito, Debito };
  int Id = 0;
  int Ordem = 0;
  QString Texto;
  std::optional<Dinheiro> Minimo;  // bounds of the amount without sign
  std::optional<Dinheiro> Maximo;
  Sentido Direcao = Sentido::Qualquer;
  int IdPessoa = 0;  // 0: the rule proposes no person
  int IdGrupo = 0;   // 0: no account
  int IdConta = 0;
  QString Historico;  // empty: the statement's description

  bool Aplica(const QString& ADescricaoNormalizada, Dinheiro AValor) const;
};

enum class TSituacaoLinha {
  Nova,        // proposed for posting
  JaLancada,   // the same line or the same posting is in the book
  Ignorada,    // a transfer between the professional's own accounts
  Incompleta   // person or account still missing
};

// Where the proposed person came from.
enum class TOrigemPessoa { Nenhuma, Documento, Regra, Nome, Confirmada, Usuario };

// A statement line with what the program proposes for it; the window lets
// the user change person, account, history and the tick.
struct TPropostaLinha {
  TLinhaExtrato Linha;
  int IdPessoa = 0;
  QString NomePessoa;
  TOrigemPessoa OrigemPessoa = TOrigemPessoa::Nenhuma;
  int IdGrupo = 0;
  int IdConta = 0;
  QString Historico;
  int IdRegra = 0;  // the rule applied; 0 when none
  TSituacaoLinha Situacao = TSituacaoLinha::Nova;
  // For a line already in the book: the posting it matches (0 when the
  // statement line itself was imported before under a posting since changed),
  // its date and history, to show side by side.
  int NuTransacaoExistente = 0;
  QDate DataExistente;
  QString HistoricoExistente;
  bool MesmaIdentidade = false;  // imported before: can never be posted again
  bool Marcada = false;
  QStringList Avisos;  // dates out of the working year and the like
};

struct TOpcoesProposta {
  // Transfers between own accounts: posted to groups 5 and 6 (ticked) or
  // skipped.
  bool TransferenciasEmMovimento = false;
  // The working year: lines of other years carry a warning (0: none).
  int AnoTrabalho = 0;
};

// The figure of a month after an import.
struct TMesImportado {
  int Ano = 0;
  int Mes = 0;
  Dinheiro SaldoMes;       // the month's cash figure
  Dinheiro SaldoFinal;     // the balance at the month's end
};

struct TResultadoImportacaoExtrato {
  int Lancadas = 0;
  int Duplicadas = 0;  // lines already in the book, left out
  int Ignoradas = 0;   // lines ignored or left unticked
  QList<int> Transacoes;  // the numbers of the new postings
  QList<TMesImportado> Meses;  // the months touched, in order
};

// Text as the rules and remembered pairs compare it: no accents, upper case,
// letters and digits separated by single spaces.
QString NormalizaDescricao(const QString& ATexto);
// The key of a remembered person: the normalised description without
// digits (dates, ids and amounts change from line to line).
QString ChaveDescricao(const QString& ATexto);
// The CPF and CNPJ numbers with right check digits found in the text (with
// or without punctuation), as digits only.
QStringList DocumentosNoTexto(const QString& ATexto);

class TImportaExtrato {
 public:
  explicit TImportaExtrato(TfDAC& ADac);

  // ---- bank accounts ----------------------------------------------------
  QList<TContaBancaria> ContasBancarias(int AIdProfissional);
  // Saves a new account (Id 0; returns the new id) or changes one.
  int GravaContaBancaria(const TContaBancaria& AConta);
  // The warning for a statement of another account than AConta; empty when
  // it is the same or either side does not say.
  static QString AvisoOutraConta(const TContaBancaria& AConta, const TExtrato& AExtrato);

  // ---- rules --------------------------------------------------------------
  QList<TRegraExtrato> Regras();
  // Saves a new rule at the end of the order (Id 0; returns its id) or
  // changes one (its order stays).
  int GravaRegra(const TRegraExtrato& ARegra);
  void ExcluiRegra(int AIdRegra);
  // Moves the rule one place up (ADeslocamento -1) or down (+1).
  void MoveRegra(int AIdRegra, int ADeslocamento);
  // The rule the window's one click creates from a line as the user left
  // it: its description without digits, its direction, person, account and
  // history. Saved at the end; returns its id.
  int AprendeRegra(const TPropostaLinha& ALinha);

  // ---- proposal and posting -------------------------------------------------
  // The proposal for every line of AExtrato for the professional and bank
  // account, read in the read transaction.
  QList<TPropostaLinha> Propoe(int AIdProfissional, int AIdContaBancaria, const TExtrato& AExtrato,
                               const TOpcoesProposta& AOpcoes = {});
  // Proposes account and history for a line after the user chose its
  // person: the rule's, else the default of a credit (1-001 for an
  // individual, 2-001 for a company).
  void ReavaliaLinha(TPropostaLinha& ALinha);
  // Posts every ticked line in one update unit: each posting with its
  // monthly figure, the line's identity and the confirmed person of its
  // description. Nothing is posted when one line fails; the error names the
  // line (ErroExtrato).
  TResultadoImportacaoExtrato Importa(int AIdProfissional, int AIdContaBancaria, const QList<TPropostaLinha>& ALinhas);

 private:
  TfDAC& prvDac;
};
