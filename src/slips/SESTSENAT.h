#pragma once
// The SEST and SENAT contributions of a self-employed transport worker on
// his income from carrying cargo or passengers for individuals, from the
// SEST/SENAT bases stored with his postings (20 % of the freight). They are
// paid month by month with his GPS, in its field "Valor de outras
// entidades": a company that pays him withholds them on its RPA and answers
// for that part, so only the income from individuals counts here. The
// quarter is a report: the sum of its three months.
#include "framework/Dinheiro.h"
#include "framework/Erro.h"

#include <QList>
#include <QString>
#include <QStringList>

class TfDAC;

// One month of the contributions.
struct TMesSESTSENAT {
  int Ano = 0;
  int Mes = 0;
  Dinheiro RendimentosCargas;      // gross income of cargo transport
  Dinheiro RendimentosPassageiros; // gross income of passenger transport
  Dinheiro BaseCalculo;            // sum of the postings' SEST/SENAT bases
  double AliquotaSest = 0;         // rates of the month, percent
  double AliquotaSenat = 0;
  Dinheiro Valor;                  // SEST + SENAT on the base, to the cent

  bool TemTransporte() const { return RendimentosCargas.Positivo() || RendimentosPassageiros.Positivo(); }
};

struct TApuracaoSESTSENAT {
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;                     // last month of the quarter
  QList<TMesSESTSENAT> Meses;      // the three months
  Dinheiro RendimentosCargas;      // sums of the three months
  Dinheiro RendimentosPassageiros;
  Dinheiro BaseCalculo;
  Dinheiro Valor;
};

// Rates used when the table has none (or 0) for the month, percent.
constexpr double kAliquotaSestPadrao = 1.5;
constexpr double kAliquotaSenatPadrao = 1.0;

class TApuradorSESTSENAT {
 public:
  explicit TApuradorSESTSENAT(TfDAC& ADac) : prvDac(ADac) {}

  // One month, each with the rates in force for it. A posting counts once
  // even when both mappings name its account; income of companies (group 2)
  // never counts.
  TMesSESTSENAT Mes(int AIdProfissional, int AAno, int AMes);

  // The quarter ending in AMes (3, 6, 9 or 12; Erro otherwise): its three
  // months as the GPS collects them. Writes nothing.
  TApuracaoSESTSENAT Apura(int AIdProfissional, int AAno, int AMes);

  static QStringList Texto(const TApuracaoSESTSENAT& AApuracao, const QString& ANome, const QString& AOcupacao);

 private:
  TfDAC& prvDac;
};
