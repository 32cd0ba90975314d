#pragma once
// Export of the book to the escrituração files that the Receita's Carnê-Leão
// Web imports: one file of income and one of payments per export, split in
// parts of at most 1,000 lines, ";"-separated, no header. Every posting of
// the chosen months becomes one line, ready or refused with its reason, or
// is left out because its account carries no code; refused lines are never
// written. What was written is remembered as an export batch, posting by
// posting with the line it became, so that a later preview tells exported,
// re-exported and altered postings apart and a batch can be undone.
//
// Nothing here shows a window: refusals and failures are Erro.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"

class TfDAC;

// ---- the Receita's tables -------------------------------------------------

struct TOcupacaoCLW {
  int Codigo = 0;
  QString Nome;
  int Desde = 0;  // first calendar year of validity; 0: always
  int Ate = 0;    // last calendar year; 0: still valid
  bool ValidaEm(int AAno) const { return (Desde == 0 || AAno >= Desde) && (Ate == 0 || AAno <= Ate); }
};

struct TCodigoCLW {
  QString Codigo;
  QString Descricao;
  int Desde = 0;
  int Ate = 0;
  bool ValidoEm(int AAno) const { return (Desde == 0 || AAno >= Desde) && (Ate == 0 || AAno <= Ate); }
};

// Whether a code may be written in a year.
enum class TValidadeCodigoCLW { Valido, Invalido, ForaDoAno };

// The occupation table and the income and payment codes, read from the
// reference files shipped with the program.
class TTabelasCarneLeao {
 public:
  static const TTabelasCarneLeao& Embutidas();
  // Parses both files (reference-data format: start marker, title line,
  // "code;name;from;to" records, end marker). Throws Erro naming the line.
  static TTabelasCarneLeao Le(const QByteArray& AOcupacoes, const QByteArray& ACodigos);

  const QList<TOcupacaoCLW>& Ocupacoes() const { return prvOcupacoes; }
  const QList<TCodigoCLW>& Codigos() const { return prvCodigos; }
  std::optional<TOcupacaoCLW> Ocupacao(int ACodigo) const;
  // The occupations valid in AAno, in code order.
  QList<TOcupacaoCLW> OcupacoesDoAno(int AAno) const;

  // A code of the tables, or "P10."/"P11." followed by the contributor's own
  // code (letters, digits, "." and "-", at most 20, not of the form of the
  // standard chart "01.nnnnn").
  TValidadeCodigoCLW ValidaCodigo(const QString& ACodigo, int AAno) const;
  // The same without a year (the account register).
  bool CodigoConhecido(const QString& ACodigo) const;
  std::optional<TCodigoCLW> Codigo(const QString& ACodigo) const;

 private:
  QList<TOcupacaoCLW> prvOcupacoes;
  QList<TCodigoCLW> prvCodigos;
};

// Income codes begin with "R", payment codes with "P".
bool CodigoRendimentoCLW(const QString& ACodigo);
bool CodigoPagamentoCLW(const QString& ACodigo);
// The codes that carry competência (and fine): previdência oficial and the
// tax paid; the tax paid also carries interest.
inline const QString CodigoPrevidenciaCLW = QStringLiteral("P20.01.00001");
inline const QString CodigoImpostoPagoCLW = QStringLiteral("P20.01.00004");

// Who paid an income.
enum class TOrigemCLW { PF, PJ, EX };
QString TextoOrigemCLW(TOrigemCLW AOrigem);
std::optional<TOrigemCLW> LeOrigemCLW(const QString& ATexto);

// Why a code typed in the account register cannot be kept; empty when it
// can (an empty code too: the account is not exported). Income codes belong
// to groups 1 and 2 and need an origin, payment codes to groups 3 and 4;
// groups 5 and 6 carry none.
QString MotivoCodigoContaInvalido(const TTabelasCarneLeao& ATabelas, int AIdGrupo, const QString& ACodigo,
                                  const QString& AOrigem);

// Check digits of a document as the export requires it: exactly 11 (CPF) or
// 14 (CNPJ) digits once the punctuation is dropped, right check digits and
// not one digit repeated.
bool CpfValidoCLW(const QString& ATexto);
bool CnpjValidoCLW(const QString& ATexto);

// ---- lines ------------------------------------------------------------------

// An income line, 13 fields.
struct TLinhaRendimentoCLW {
  QDate Data;
  QString Codigo;
  std::optional<int> Ocupacao;  // R01.001.* only
  Dinheiro Valor;
  std::optional<Dinheiro> Deducao;  // rents only
  QString Historico;
  TOrigemCLW Origem = TOrigemCLW::PF;
  QString CpfTitular;       // PF
  QString CpfBeneficiario;  // PF work income
  bool BeneficiarioSemCpf = false;
  QString Cnpj;  // PJ
  bool HouveIRRF = false;
  Dinheiro IRRF;
};

// A payment line, 7 fields.
struct TLinhaPagamentoCLW {
  QDate Data;
  QString Codigo;
  Dinheiro Valor;
  QString Historico;
  std::optional<Dinheiro> Multa;  // P20.01.00001 and P20.01.00004
  std::optional<Dinheiro> Juros;  // P20.01.00004
  QDate Competencia;              // first day of the month; invalid: none
};

// Maximum lines of one file part and characters of a histórico.
constexpr int MaximoLinhasArquivoCLW = 1000;
constexpr int MaximoHistoricoCLW = 255;

// The histórico as written: ";" becomes ",", line breaks and tabs a blank,
// blanks at the ends dropped, cut to 255 characters.
QString HistoricoCLW(const QString& ATexto);
// "1234,56": no thousands separator, decimal comma, two decimals.
QString ValorCLW(Dinheiro AValor);
// The line without its line break.
QString TextoLinhaCLW(const TLinhaRendimentoCLW& ALinha);
QString TextoLinhaCLW(const TLinhaPagamentoCLW& ALinha);

// ---- the export ---------------------------------------------------------------

enum class TCodificacaoCLW { Utf8, Latin1 };

struct TOpcoesExportacaoCLW {
  int IdProfissional = 0;
  int Ano = 0;
  int MesInicial = 1;
  int MesFinal = 12;
  bool RendimentosPF = true;
  bool RendimentosPJ = true;
  bool RendimentosExterior = true;
  bool Pagamentos = true;
  // Postings already written by a batch are left out (unless they were
  // altered since, which the preview flags).
  bool SomenteNaoExportados = true;
  TCodificacaoCLW Codificacao = TCodificacaoCLW::Utf8;
};

enum class TArquivoCLW { Rendimentos, Pagamentos };

enum class TSituacaoLinhaCLW {
  Pronta,       // will be written
  Recusada,     // must be fixed in the registers first
  NaoExportada  // its account carries no code, or the options leave it out
};

// One posting of the preview.
struct TLinhaExportacaoCLW {
  int NuTransacao = 0;
  QDate Data;
  QString Rubrica;
  QString Historico;  // as posted
  Dinheiro Valor;
  QString NomePessoa;
  TArquivoCLW Arquivo = TArquivoCLW::Rendimentos;
  QString Codigo;
  TSituacaoLinhaCLW Situacao = TSituacaoLinhaCLW::Pronta;
  QString Motivo;          // why refused or not exported
  QString Texto;           // the line as it is (or would be) written
  bool HistoricoCortado = false;  // the histórico lost characters
  int LoteAnterior = 0;           // batch that wrote the posting, 0: none
  bool AlteradaDepoisExportada = false;
  // A PF work income line that issues a Receita Saúde receipt.
  bool EmiteReciboSaude = false;
};

// Sum of a code in a month: of the ready lines and of the cash book (every
// posting of the accounts that carry the code).
struct TTotalCodigoMesCLW {
  int Mes = 0;
  QString Codigo;
  Dinheiro Arquivo;
  Dinheiro Livro;
};

// An export batch as remembered.
struct TLoteCLW {
  int IdProfissional = 0;
  int Numero = 0;
  int Ano = 0;
  int MesInicial = 0, MesFinal = 0;
  QDateTime Momento;
  QStringList Arquivos;
  int LinhasRendimentos = 0;
  int LinhasPagamentos = 0;
  int Lancamentos = 0;  // postings still marked
  // "lote 3 de 12/03/2025 14:05"
  QString Descricao() const;
};

struct TPreviaCLW {
  TOpcoesExportacaoCLW Opcoes;
  QString NomeProfissional;
  std::optional<int> Ocupacao;
  bool ReceitaSaude = false;
  QList<TLinhaExportacaoCLW> Linhas;  // by date and posting number
  QList<TTotalCodigoMesCLW> Totais;   // by month and code
  // Batches that wrote postings of the preview (asked about before a
  // re-export).
  QList<TLoteCLW> LotesAnteriores;

  int Quantas(TSituacaoLinhaCLW ASituacao) const;
  int ProntasDoArquivo(TArquivoCLW AArquivo) const;
  int RecibosSaude() const;
};

struct TResultadoExportacaoCLW {
  TLoteCLW Lote;
  QStringList Arquivos;  // full paths, income parts first
};

// A batch of another user was committed first for postings of this export:
// nothing was written or marked.
class ErroExportacaoConcorrente : public Erro {
 public:
  using Erro::Erro;
};

class TExportacaoCarneLeao {
 public:
  explicit TExportacaoCarneLeao(TfDAC& ADac, const TTabelasCarneLeao& ATabelas = TTabelasCarneLeao::Embutidas());

  // Every posting of the months, each as a line with its situation, and the
  // totals per code and month. Reads in the read transaction.
  TPreviaCLW Previa(const TOpcoesExportacaoCLW& AOpcoes);

  // Writes the ready lines of APrevia into APasta and marks their postings
  // with a new batch, all or nothing: the parts are written under temporary
  // names, the batch and its marks go in one update unit, the parts are
  // renamed only once every one is complete and the unit is committed last.
  // Postings already marked are re-marked only for the batches of
  // APrevia.LotesAnteriores (which the user agreed to replace). Throws
  // ErroExportacaoConcorrente when another user's batch took postings of the
  // preview first, Erro when a file cannot be written or the preview has no
  // ready line; nothing is left behind under a final name.
  TResultadoExportacaoCLW Exporta(const TPreviaCLW& APrevia, const QString& APasta);

  // The professional's batches of a year, newest first.
  QList<TLoteCLW> Lotes(int AIdProfissional, int AAno);
  // Clears the marks of a batch and forgets it, in one update unit (the
  // files stay where they are).
  void DesfazLote(int AIdProfissional, int ANumero);

  // File name of a part: professional, year, months, batch and kind
  // ("CarneLeao-AnaSouza-2025-01a03-Lote2-Rendimentos.txt"; with more than
  // one part "-Rendimentos-Parte2.txt").
  static QString NomeArquivo(const QString& ANomeProfissional, int AAno, int AMesInicial, int AMesFinal,
                             int ALote, TArquivoCLW AArquivo, int AParte, int AQtPartes);

 private:
  TfDAC& prvDac;
  const TTabelasCarneLeao& prvTabelas;
};
