#pragma once
// The rate tables as the registers and the reference import write them:
// IR (income tax, one row per band), INSS and SEST_SENAT (one row per
// version). A version is the set of rows of one date, in force from that
// day until the next version; it is read, written and deleted as a whole.
// ANO and MES of every row are those of the version's date.
//
// The register commands below run in one update transaction of the data
// module, committed as their last step; on failure they roll back and throw
// (FbError). The import functions write in the caller's transaction, which
// commits or rolls back the whole file.
#include "framework/Dinheiro.h"
#include "framework/Erro.h"
#include "tax/TabelasTributarias.h"

#include <QDate>
#include <QList>

#include <optional>

class FbTransaction;
class TfxDAC;

enum class TTabelaAliquotas { IR, INSS, SESTSENAT };

// One band of an IR version as stored. The per-dependant deduction and the
// simplified discount belong to the version but are written in every band.
// The monthly reduction columns may be null, each on its own: a version
// without a reduction keeps none (older databases have no such columns,
// and then they are neither read nor written).
struct TFaixaAliquotaIR {
  int Faixa = 0;
  Dinheiro VrInicial;
  Dinheiro VrFinal;
  double Percentual = 0;
  Dinheiro VrDeducao;
  Dinheiro VrDependente;
  Dinheiro VrDeducaoSimples;
  std::optional<Dinheiro> ReducaoLimite;
  std::optional<Dinheiro> ReducaoMaxima;
  std::optional<Dinheiro> ReducaoTeto;
  std::optional<Dinheiro> ReducaoConstante;
  std::optional<double> FatorReducao;

  bool TemReducao() const {
    return ReducaoLimite || ReducaoMaxima || ReducaoTeto || ReducaoConstante || FatorReducao;
  }
};

struct TVersaoAliquotasIR {
  QDate Data;
  QList<TFaixaAliquotaIR> Faixas;  // by band number
};

// How an import meets the rows already there.
struct TModoImportacaoAliquotas {
  // Empty the table first (in the caller's transaction). An IR band that
  // carries no reduction then gets the reduction its version had before.
  bool SubstituiTudo = false;
  // False: write no new row, only complete existing ones (IR reductions).
  bool InsereNovos = true;
};

// ---- plausibility of a version -------------------------------------------------
//
// A version is written, by the registers or by an import, only when it is
// complete and plausible: amounts and rates in range, IR bands numbered 1 to
// n and contiguous (each lower limit the upper limit of the band before plus
// one cent; only the top band may be open, upper limit 0), the monthly
// reduction given whole or not at all.

// The field a refusal names: one per column of the three tables, and Faixas
// for the set of bands itself (none, or numbered out of order).
enum class TCampoAliquotas {
  Faixas, VrInicial, VrFinal, Percentual, VrDeducao, VrDependente, VrDeducaoSimples, ReducaoLimite,
  ReducaoMaxima, ReducaoTeto, ReducaoConstante, FatorReducao, VrMinimo, VrMaximo, AliquotaGeral,
  AliquotaSimplificado, AliquotaSest, AliquotaSenat
};

// The column of a field ("VR_FINAL"; "FAIXA" for Faixas), as the rate files
// and the tables name it.
QString ColunaAliquotas(TCampoAliquotas ACampo);

struct TRecusaAliquotas {
  int Faixa = 0;  // IR band number; 0 for a field of the whole version
  TCampoAliquotas Campo = TCampoAliquotas::Faixas;
  QString Motivo;  // follows the field's name: "deve ser maior que zero"
};

// "Faixa 2: <ANomeCampo> <motivo>" ("<ANomeCampo> <motivo>" outside a band).
QString TextoRecusaAliquotas(const TRecusaAliquotas& ARecusa, const QString& ANomeCampo);

// Every refusal of the version, in field order; empty when it may be written.
QList<TRecusaAliquotas> ValidaVersaoIR(const TVersaoAliquotasIR& AVersao);
QList<TRecusaAliquotas> ValidaVersaoINSS(const TLinhaINSS& AVersao);
QList<TRecusaAliquotas> ValidaVersaoSESTSENAT(const TLinhaSESTSENAT& AVersao);

// A version refused before anything was written; the message lists every
// refusal with the column names.
class ErroVersaoAliquotas : public Erro {
 public:
  explicit ErroVersaoAliquotas(QList<TRecusaAliquotas> ARecusas);
  const QList<TRecusaAliquotas>& Recusas() const { return prvRecusas; }

 private:
  QList<TRecusaAliquotas> prvRecusas;
};

// ---- the registers ----------------------------------------------------------

// Whether the IR table has the monthly reduction columns.
bool TemReducaoIR(TfxDAC& ADac);

// Date of the version in force on ADia (the latest not after it); invalid
// when there is none.
QDate DataVersaoAliquotas(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia);

// The version of exactly ADia: no bands, or nullopt, when there is none.
TVersaoAliquotasIR LeVersaoIR(TfxDAC& ADac, const QDate& ADia);
std::optional<TLinhaINSS> LeVersaoINSS(TfxDAC& ADac, const QDate& ADia);
std::optional<TLinhaSESTSENAT> LeVersaoSESTSENAT(TfxDAC& ADac, const QDate& ADia);

// Creates or alters the version of its date: the rows of that date are
// replaced by the given ones. A version that fails its validation throws
// ErroVersaoAliquotas and writes nothing.
void GravaVersaoIR(TfxDAC& ADac, const TVersaoAliquotasIR& AVersao);
void GravaVersaoINSS(TfxDAC& ADac, const TLinhaINSS& AVersao);
void GravaVersaoSESTSENAT(TfxDAC& ADac, const TLinhaSESTSENAT& AVersao);

// Deletes every row of the version of ADia.
void ExcluiVersaoAliquotas(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia);

// ---- the reference import -----------------------------------------------------

// Writes the versions of a file in ATr and returns the rows written. A row
// whose key (date, and band for IR) is already there, or came earlier in the
// same call, is not written again; an IR band already there whose reduction
// columns are all null gets the reduction of a record that carries one.
int ImportaVersoesIR(TfxDAC& ADac, FbTransaction& ATr, const QList<TVersaoAliquotasIR>& AVersoes,
                     const TModoImportacaoAliquotas& AModo);
int ImportaVersoesINSS(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaINSS>& AVersoes,
                       const TModoImportacaoAliquotas& AModo);
int ImportaVersoesSESTSENAT(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaSESTSENAT>& AVersoes,
                            const TModoImportacaoAliquotas& AModo);
