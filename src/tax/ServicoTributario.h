#pragma once
// The tax lookups and computations of the application data module, over the
// reads of a FonteTributaria: the rate-table versions in force, the monthly
// income tax, the month's sums, the withholdings of an RPA, holidays and due
// dates. Nothing here writes, reads preferences or talks to the user: what
// the user must be told comes back as an error (Erro) or in the result.
#include "tax/FonteTributaria.h"
#include "tax/TabelasTributarias.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

// Inputs of the withholdings of an RPA that the professional issues to a
// paying company.
struct TEntradaRPA {
  int IdProfissional = 0;
  QDate Data;
  int IdGrupo = 0;
  int IdConta = 0;
  Dinheiro VrServico;
  bool Alteracao = false;    // the RPA is being altered
  Dinheiro VrINSSOriginal;   // its VR_INSS when the alteration began
  int NuRPA = 0;             // a stored RPA: its own postings leave the month's sums
};

// Why an RPA's ISS rate is what it is: none for a professional registered
// with his municipality, else his own rate, else the default rate.
enum class TOrigemISS { InscricaoMunicipal, ParametrosProfissional, Padrao };

// Withholdings of an RPA (the RPA columns of the same names). The amounts
// are computed on the exact rates; the rates are kept as their columns and
// the RPA window hold them.
struct TRetencoesRPA {
  QString Rubrica;
  Dinheiro VrServico;
  double AliqSS = 0;
  double AliqISS = 0;
  TOrigemISS OrigemISS = TOrigemISS::Padrao;
  double AliqINSS = 0;
  Dinheiro INSSAcumulado;
  Dinheiro VrBaseINSS;
  Dinheiro VrINSS;
  Dinheiro VrISS;
  Dinheiro VrSestSenat;
  Dinheiro VrIRRF;
  // The month's largest INSS withholding ("Contribuição Máxima"): the rate
  // times the ceiling of the contribution base.
  Dinheiro ContribuicaoMaxima;
  // The income tax step by step, before the minimum.
  TApuracaoIR ApuracaoIRRF;

  // Net value of the RPA.
  Dinheiro VrLiquido() const { return VrServico - VrINSS - VrIRRF - VrISS - VrSestSenat; }
};

class TServicoTributario {
 public:
  explicit TServicoTributario(FonteTributaria& AFonte) : prvFonte(AFonte) {}

  // The reads this service computes on (for checks of the tables themselves).
  FonteTributaria& Fonte() { return prvFonte; }

  // The smallest income tax that is withheld (the preference "Valor Mínimo
  // IR", which the program reads and sets here): a tax not above it is not
  // collected. R$ 10,00 until set.
  void DefineValorMinimoIR(Dinheiro AValor) { prvValorMinimoIR = AValor; }
  Dinheiro ValorMinimoIR() const { return prvValorMinimoIR; }

  // ---- Rate tables ----------------------------------------------------------

  // The IR version in force for the month (empty when none).
  TTabelaIRRF RecuperaTabelaIRRF(int AAnoRef, int AMesRef);

  // Tax of the table on AVrBase less AQtDependentes times the deduction per
  // dependant: the highest band reached wins; to the cent, never negative; 0
  // for a negative base or without a table. The simplified discount and the
  // monthly reduction are not applied here (see ApuraImpostoRenda).
  Dinheiro CalculaImpostoRenda(Dinheiro AVrBase, int AQtDependentes, int AAnoRef, int AMesRef);

  // The month's income tax on the taxable income with its deductions: the
  // simplified discount when larger than the legal deductions, the table and
  // the monthly reduction of the version in force.
  TApuracaoIR ApuraImpostoRenda(Dinheiro ARendimento, const TDeducoesIR& ADeducoes, int AAnoRef,
                                int AMesRef);

  // The band into which AVrBase falls, without any deduction; zeros for a
  // negative base or without a table.
  TRegIRRF RecuperaRegIRRF(Dinheiro AVrBase, int AAnoRef, int AMesRef);

  // Deduction per dependant in force (that of the version's highest band);
  // nullopt without a table, when the caller tells the user
  // MensagemSemValorDependente() and counts no deduction.
  std::optional<Dinheiro> RecuperaValorDependente(int AAno, int AMes);
  static QString MensagemSemValorDependente();

  TRegINSS RecuperaRegINSS(int AAno, int AMes);
  // Value of the column ACampo ("VR_MINIMO", "VR_MAXIMO", "ALIQUOTA_GERAL",
  // "ALIQUOTA_SIMPLIFICADO") of the version in force as text with a decimal
  // comma; empty when none. std::invalid_argument for another column.
  QString RecuperaINSS(int AAno, int AMes, const QString& ACampo);
  // The same for "ALIQUOTA_SEST" and "ALIQUOTA_SENAT".
  QString RecuperaSESTSENAT(int AAno, int AMes, const QString& ACampo);
  // SEST + SENAT rates in force, percent; 0 when none.
  Taxa AliquotaSESTSENAT(int AAno, int AMes);

  // ---- The month's sums ---------------------------------------------------------

  // What payers withheld for social security in the month: postings of RPAs
  // and realised receivables to the account of the mapping "INSS".
  // The postings of the RPA ANuRPAFora (0: none) are left out.
  Dinheiro RecuperaINSSAcumulado(int AIdProfissional, int AAno, int AMes, int ANuRPAFora = 0);

  // The month's income of group 1 or 2 (0 for any other group, without
  // reading): ARedutor empty sums the amounts, "INSS" or "IR" (any case)
  // weights each account's sum by its percentage (null counts as 100), each
  // account's share rounded to the cent. std::invalid_argument for another
  // reducer.
  Dinheiro RecuperaRendimentos(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                               const QString& ARedutor);

  // The month's income-tax base of each of the accounts AContas (group,
  // account), in their order: the IR bases stored with its postings, or its
  // amount at the account's IR percentage (null counts as 100); 0 for an
  // account that does not exist.
  QList<Dinheiro> RecuperaRendimentosContas(int AIdProfissional, int AAno, int AMes,
                                            const QList<std::pair<int, int>>& AContas);

  // ---- RPA ----------------------------------------------------------------------

  // The income tax withheld is 0 when not above ValorMinimoIR().
  TRetencoesRPA CalculaRetencoesRPA(const TEntradaRPA& AEntrada);

  // ---- Holidays and due dates ----------------------------------------------------

  // Whether ADia is a holiday of the municipality's list (an empty or
  // non-numeric municipality means the national list, 0). The national list
  // also holds the holidays computed for every year (Carnival, Good Friday,
  // Corpus Christi, 20 November from 2024).
  bool VerificaFeriado(const QString& AIdMunicipio, const QDate& ADia);

  // The nominal date moved, one day at a time, off weekends and off the
  // national and the municipality's holidays: forward when AMaisOuMenos is
  // "+", backward otherwise.
  QDate CalculaDataPrazo(const QString& AMunicipio, const QDate& AData,
                         const QString& AMaisOuMenos);
  // That date as "dd/MM/yyyy", or (ASoData false) as "Recolher até
  // dd/MM/yyyy (weekday)". The time of day of AData does not matter.
  QString CalculaPrazos(const QString& AMunicipio, const QDateTime& AData,
                        const QString& AMaisOuMenos, bool ASoData);
  QString CalculaPrazos(const QString& AMunicipio, const QDate& AData,
                        const QString& AMaisOuMenos, bool ASoData);

 private:
  FonteTributaria& prvFonte;
  Dinheiro prvValorMinimoIR = Dinheiro::DeCentavos(1000);
};
