#pragma once
// The tax lookups and computations of the application data module, over the
// reads of a FonteTributaria: the rate-table versions in force, the monthly
// income tax, the month's sums, the withholdings of an RPA, holidays and due
// dates. Nothing here writes.
#include "tax/FonteTributaria.h"
#include "tax/TabelasTributarias.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Inputs of the withholdings of an RPA that the professional issues to a
// paying company.
struct TEntradaRPA {
  int IdProfissional = 0;
  QDate Data;
  int IdGrupo = 0;
  int IdConta = 0;
  double VrServico = 0;
  bool Alteracao = false;        // the RPA is being altered
  double VrINSSOriginal = 0;     // its VR_INSS when the alteration began
  double ValorMinimoIR = 10.0;   // preference "Valor Mínimo IR"
};

// Withholdings of an RPA (the RPA columns of the same names).
struct TRetencoesRPA {
  QString Rubrica;
  double VrServico = 0;
  double AliqSS = 0;
  double AliqISS = 0;
  double AliqINSS = 0;
  double INSSAcumulado = 0;
  double VrBaseINSS = 0;
  double VrINSS = 0;
  double VrISS = 0;
  double VrSestSenat = 0;
  double VrIRRF = 0;
  // The month's largest INSS withholding ("Contribuição Máxima"): the rate
  // times the ceiling of the contribution base.
  double ContribuicaoMaxima = 0;
  // The income tax step by step, before the minimum.
  TApuracaoIR ApuracaoIRRF;

  // Net value of the RPA.
  double VrLiquido() const { return VrServico - VrINSS - VrIRRF - VrISS - VrSestSenat; }
};

class TServicoTributario {
 public:
  explicit TServicoTributario(FonteTributaria& AFonte) : prvFonte(AFonte) {}

  // ---- Rate tables ----------------------------------------------------------

  // The IR version in force for the month (empty when none).
  TTabelaIRRF RecuperaTabelaIRRF(int AAnoRef, int AMesRef, const QString& ATrans);

  // Tax of the table on AVrBase less AQtDependentes times the deduction per
  // dependant: the highest band reached wins; to the cent, never negative; 0
  // for a negative base or without a table. The simplified discount and the
  // monthly reduction are not applied here (see ApuraImpostoRenda).
  double CalculaImpostoRenda(double AVrBase, int AQtDependentes, int AAnoRef, int AMesRef,
                             const QString& ATrans);

  // The month's income tax on the taxable income with its deductions: the
  // simplified discount when larger than the legal deductions, the table and
  // the monthly reduction of the version in force.
  TApuracaoIR ApuraImpostoRenda(double ARendimento, const TDeducoesIR& ADeducoes, int AAnoRef,
                                int AMesRef, const QString& ATrans);

  // The band into which AVrBase falls, without any deduction; zeros for a
  // negative base or without a table.
  TRegIRRF RecuperaRegIRRF(double AVrBase, int AAnoRef, int AMesRef, const QString& ATrans);

  // Deduction per dependant in force (that of the version's highest band).
  // Without a table the user is told "Não foi possível recuperar o valor por
  // dependente!" and the result is 0.
  double RecuperaValorDependente(int AAno, int AMes, const QString& ATrans);

  TRegINSS RecuperaRegINSS(int AAno, int AMes, const QString& ATrans);
  // Value of the column ACampo ("VR_MINIMO", "VR_MAXIMO", "ALIQUOTA_GERAL",
  // "ALIQUOTA_SIMPLIFICADO") of the version in force as text with a decimal
  // comma; empty when none. std::invalid_argument for another column.
  QString RecuperaINSS(int AAno, int AMes, const QString& ACampo, const QString& ATrans);
  // The same for "ALIQUOTA_SEST" and "ALIQUOTA_SENAT".
  QString RecuperaSESTSENAT(int AAno, int AMes, const QString& ACampo, const QString& ATrans);
  // SEST + SENAT rates in force, percent; 0 when none.
  double AliquotaSESTSENAT(int AAno, int AMes, const QString& ATrans);

  // ---- The month's sums ---------------------------------------------------------

  // Sum of the month's transactions posted to the social-security account
  // (mapping "INSS").
  double RecuperaINSSAcumulado(int AIdProfissional, int AAno, int AMes, const QString& ATrans);

  // The month's income of group 1 or 2 (0 for any other group, without
  // reading): ARedutor empty sums the amounts, "INSS" or "IR" (any case)
  // weights each account's sum by its percentage (null counts as 100).
  // std::invalid_argument for another reducer.
  double RecuperaRendimentos(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                             const QString& ARedutor, const QString& ATrans);

  // ---- RPA ----------------------------------------------------------------------

  TRetencoesRPA CalculaRetencoesRPA(const TEntradaRPA& AEntrada);

  // ---- Holidays and due dates ----------------------------------------------------

  // Whether ADia is a holiday of the municipality's list (an empty or
  // non-numeric municipality means the national list, 0). The national list
  // also holds the holidays computed for every year (Carnival, Good Friday,
  // Corpus Christi, 20 November from 2024).
  bool VerificaFeriado(const QString& AIdMunicipio, const QDate& ADia, const QString& ATrans);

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
};
