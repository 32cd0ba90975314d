#pragma once
#include "framework/Erro.h"
// Import of the reference-data files (income-tax, social-security and
// SEST/SENAT rates, municipalities, fixed holidays) dropped into the
// workspace folder or shipped with the program.
//
// A file is data, never SQL: the rate files are parsed into typed records,
// and the municipality and holiday files, whose lines are INSERT statements,
// are tokenised and accepted only as an INSERT into the expected table with
// the expected columns and literal values. The whole file is checked before
// anything is written; the rows are then written in one transaction through
// fixed prepared statements with bound values, and the file is deleted only
// after the commit. A file that fails leaves the tables as they were and
// stays where it is.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "framework/Dinheiro.h"
#include <stdexcept>

class TfxDAC;

enum class TTabelaReferencia { IRRF, INSS, SESTSENAT, Municipios, FeriadosFixos };

struct TDefinicaoArquivoReferencia {
  TTabelaReferencia Tabela;
  QString Arquivo;     // file name in the workspace folder
  QString Inicio;      // first line
  QString Fim;         // end line (optional in the file)
  QString NomeTabela;  // database table
  QString Descricao;   // name in messages: "IRRF", "Municípios"...
};

const TDefinicaoArquivoReferencia& DefinicaoArquivoReferencia(TTabelaReferencia ATabela);
// The five files in the order the start-up imports them.
const QVector<TTabelaReferencia>& OrdemImportacaoReferencia();

// ---- Records -------------------------------------------------------------

struct TRegistroIR {
  int Linha = 0;
  QDate Data;
  int Faixa = 0, Ano = 0, Mes = 0;
  Dinheiro VrInicial, VrFinal, VrDeducao, VrDependente, VrDeducaoSimples;
  double Percentual = 0;
  // Monthly reduction of the tax (fields 11 to 15, absent in older files).
  bool TemReducao = false;
  Dinheiro ReducaoLimite, ReducaoMaxima, ReducaoTeto, ReducaoConstante;
  double FatorReducao = 0;
};

struct TRegistroINSS {
  int Linha = 0;
  QDate Data;
  int Ano = 0, Mes = 0;
  Dinheiro VrMinimo, VrMaximo;
  double AliquotaGeral = 0, AliquotaSimplificado = 0;
};

struct TRegistroSESTSENAT {
  int Linha = 0;
  QDate Data;
  int Ano = 0, Mes = 0;
  double AliquotaSest = 0, AliquotaSenat = 0;
};

// Texts are null (invalid QVariant) where the statement gave NULL.
struct TRegistroMunicipio {
  int Linha = 0;
  int IdMunicipio = 0;
  QVariant Nome, UF, CEP, CoIbge;
};

struct TRegistroFeriado {
  int Linha = 0;
  int IdMunicipio = 0, Ano = 0, Mes = 0, Dia = 0;
  QVariant Tipo, Nome;
  QDate Data;
};

struct TConteudoReferencia {
  TTabelaReferencia Tabela = TTabelaReferencia::IRRF;
  int LinhasLidas = 0;  // record lines read
  QString UltimaData;   // date text of the last rate record
  QVector<TRegistroIR> IR;
  QVector<TRegistroINSS> INSS;
  QVector<TRegistroSESTSENAT> SESTSENAT;
  QVector<TRegistroMunicipio> Municipios;
  QVector<TRegistroFeriado> Feriados;
};

// A file that cannot be imported. Identificacao: line 1 is not the start
// marker; Cabecalho: the column-title line of a rate file is wrong;
// Registro: line Linha (counted from 1) does not parse, is short of fields
// or holds an implausible value; Incompleto: a rate file ends without its
// end marker (cut short).
class ErroArquivoReferencia : public Erro {
 public:
  enum class Tipo { Leitura, Identificacao, Cabecalho, Registro, Incompleto };
  ErroArquivoReferencia(Tipo ATipo, int ALinha, const QString& AMensagem);
  Tipo Motivo() const { return prvTipo; }
  int Linha() const { return prvLinha; }

 private:
  Tipo prvTipo;
  int prvLinha;
};

// ---- Reading (no database) -------------------------------------------------

// The text of a file: UTF-8 with or without a byte-order mark, otherwise
// Windows-1252. Throws ErroArquivoReferencia (Leitura) for UTF-16 or for a
// byte-order mark followed by invalid UTF-8.
QString DecodificaArquivoReferencia(const QByteArray& ABytes);
// A number of a rate file: "," or "." separate the decimals (the last one
// found is the decimal separator, others are dropped), an optional sign at
// the front or the end, empty means 0. The number is read by the program's
// one parser: an amount (LeValorReferencia) with at most two decimals, a rate
// (LeTaxaReferencia) with at most eight. nullopt for anything else.
std::optional<Dinheiro> LeValorReferencia(const QString& ATexto);
std::optional<double> LeTaxaReferencia(const QString& ATexto);
// Parses and checks the whole file. Throws ErroArquivoReferencia. A rate
// file is accepted only when complete and plausible: its end marker present,
// no line short of fields, every version passing the checks of the rate
// registers (ValidaVersaoIR/INSS/SESTSENAT), the refusal naming the line and
// the column.
TConteudoReferencia LeArquivoReferencia(TTabelaReferencia ATabela, const QByteArray& ABytes);

// One line of a municipality or holiday file read as
//   INSERT INTO <table> [(<columns>)] VALUES (<literals>) [;]
// with the table's columns (a column list names each exactly once; without
// one the values follow the table's column order) and literal values only
// (integers, quoted texts, NULL). Returns the values by column name in the
// table's order: qlonglong, QString or an invalid QVariant for NULL. Throws
// std::invalid_argument with the reason.
QVariantList AnalisaInsertReferencia(const QString& ALinha, const QString& ATabela,
                                     const QStringList& AColunas);

// ---- Writing -------------------------------------------------------------

struct TOpcoesImportacao {
  // Rate files only: empty the table first, in the same transaction as the
  // new rows (the table keeps its rows when the import fails). An IR record
  // without the reduction columns (the older layout) keeps the reduction
  // its version had: only a file that carries them changes it.
  bool SubstituiTudo = false;
  // False: only complete rows already present (the reduction columns of IR)
  // and write no new row.
  bool InsereNovos = true;
};

struct TResultadoImportacao {
  TTabelaReferencia Tabela = TTabelaReferencia::IRRF;
  bool Encontrado = false;       // the file was there
  bool ArquivoValido = false;    // the whole file was read and checked
  bool Importado = false;        // the rows were committed
  bool ArquivoExcluido = false;  // the file was deleted after the commit
  int LinhasLidas = 0;           // record lines read
  int RegistrosGravados = 0;     // rows written
  QString UltimaData;
  int LinhaErro = 0;               // line of the error, 0 when not tied to a line
  bool ErroIdentificacao = false;  // rejected for its markers or title line
  QString Erro;                    // why nothing was imported; empty otherwise
};

// Writes already parsed records in the module's update transaction (which
// must hold no other work) and commits; rolls back and rethrows on failure.
// Existing rows are left unchanged (the existence tests see the rows written
// earlier in the same import); for IR, reduction columns that are still null
// are filled from records that carry them. Returns the rows written.
int GravaConteudoReferencia(TfxDAC& ADac, const TConteudoReferencia& AConteudo,
                            const TOpcoesImportacao& AOpcoes = {});

// Imports one file; never throws for a bad file (see the result).
TResultadoImportacao ImportaArquivoReferencia(TfxDAC& ADac, TTabelaReferencia ATabela,
                                              const QString& ACaminho, const TOpcoesImportacao& AOpcoes = {});

// The start-up operations: the file of that name in AWorkspaceFolder; true
// when it was imported.
bool ImportaAliquotasIRRF(TfxDAC& ADac, const QString& AWorkspaceFolder);
bool ImportaAliquotasINSS(TfxDAC& ADac, const QString& AWorkspaceFolder);
bool ImportaAliquotasSESTSENAT(TfxDAC& ADac, const QString& AWorkspaceFolder);

// The five imports of the start-up, in order. Files that are absent are
// skipped; a failed municipality import skips the holiday import. AProgresso
// receives one line per file found.
QVector<TResultadoImportacao> ImportaArquivosReferencia(
    TfxDAC& ADac, const QString& AWorkspaceFolder,
    const std::function<void(const QString&)>& AProgresso = {});
// The error text the start-up shows for these results: the municipality and
// holiday failures ("Erro ao importar municípios!" with the reason) and
// every refused rate file, with the reason and that the rates already there
// were kept. Empty when there is nothing to show.
QString MensagemImportacaoInicial(const QVector<TResultadoImportacao>& AResultados);

// Adds the municipalities of a parsed municipality file that the table
// lacks, by IBGE code: a code already present (under any number) is left
// alone; a record whose number the table already uses for another
// municipality gets the next free number. One update transaction (which must
// hold no other work), committed; rolled back and rethrown on failure.
// Returns the rows written.
int CompletaMunicipios(TfxDAC& ADac, const TConteudoReferencia& AConteudo);

// The reference files shipped with the program (resources), as bytes: the
// rate files and the municipalities of Brazil (IBGE list).
QByteArray ArquivoReferenciaEmbutido(TTabelaReferencia ATabela);
