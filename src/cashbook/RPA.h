#pragma once
// RPAs: a company's payment for a service with the taxes it withholds. An
// RPA row is saved together with its postings and the month's cash figure in
// one update unit of the data module; deleting it takes all of that back.
#include "data/TfDAC.h"
#include "framework/Dinheiro.h"
#include "framework/Erro.h"
#include "tax/ServicoTributario.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// An RPA as entered ("L": withholdings typed from the payer's RPA; "E":
// withholdings computed for an RPA the professional issues).
struct TRPA {
  int IdProfissional = 0;
  int NuRPA = 0;  // 0 while it is not saved
  QDate Data;
  QString Rubrica;
  QString Historico;
  Dinheiro VrServico;
  Dinheiro VrINSS;
  Dinheiro VrIRRF;
  Dinheiro VrISS;
  Dinheiro VrSestSenat;
  QString Origem = QStringLiteral("L");
  int IdGrupo = 2;
  int IdConta = 1;
  int IdPessoa = 0;
  // Filled by the computation of an issued RPA.
  double AliqINSS = 0;
  double AliqISS = 0;
  TOrigemISS OrigemISS = TOrigemISS::Padrao;  // not stored
  double AliqSS = 0;
  Dinheiro VrBaseINSS;
  Dinheiro INSSAcumulado;
  Dinheiro ContribuicaoMaxima;  // not stored

  Dinheiro Retencoes() const { return VrINSS + VrIRRF + VrISS + VrSestSenat; }
  // Always from the amounts of this record.
  Dinheiro VrLiquido() const { return VrServico - Retencoes(); }
  bool Emitido() const { return Origem == QLatin1String("E"); }
};

// An RPA refused before anything was written.
class ErroRPA : public Erro {
 public:
  using Erro::Erro;
};

// Asked before an issued RPA is committed when the withholdings recomputed
// at saving differ from those shown (AMostrado): true lets the save go on,
// false rolls it back.
using ConfirmaRecalculoRPA = std::function<bool(const TRPA& AMostrado, const TRPA& ARecalculado)>;

// The withholdings of an issued RPA computed from its professional, date,
// account and service. Reads only, in the read transaction: a stored RPA
// (NuRPA above 0) has its own stored postings left out of the month, so the
// figures are those its save will compute; nothing is written and no update
// transaction is started.
TRPA CalculaRPAEmitido(TfDAC& ADac, const TRPA& ARPA);

// Saves ARPA (a new one when NuRPA is 0, else an alteration of the stored
// one) with its postings and cash figure in one update unit; returns the RPA
// as saved. An alteration names in AVista the RPA as the user read it before
// he changed it, and is refused when the stored one no longer holds that; it
// takes back exactly the postings that are stored and writes the new ones.
// "L" and "E" share one number sequence. The months the RPA touches are taken
// before anything else is read, so two saves of one month run one after the
// other. An issued RPA has its withholdings recomputed under those locks;
// when they differ from what the user last agreed to (ARPA's at first),
// AConfirma decides with nothing held (nullopt when it refused: nothing
// changed), and the save starts again. Throws ErroRPA for negative amounts,
// withholdings above the service, an account outside group 2, an alteration
// without AVista or an RPA another user changed or removed; ErroConflito
// when other writers kept the months busy; FbError for the database.
std::optional<TRPA> SalvaRPA(TfDAC& ADac, const TRPA& ARPA, const ConfirmaRecalculoRPA& AConfirma = {},
                             const std::optional<TRPA>& AVista = std::nullopt);

// Deletes the RPA, its postings and their effect on the cash figures in one
// update unit.
void ExcluiRPA(TfDAC& ADac, int AIdProfissional, int ANuRPA);

// The stored RPA; nullopt when there is none.
std::optional<TRPA> RecuperaRPA(TfDAC& ADac, int AIdProfissional, int ANuRPA,
                                FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
