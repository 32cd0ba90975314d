#pragma once
// The social-security contribution that a self-employed professional pays
// himself (GPS), for one month or one quarter, from the bases stored with
// his postings. A Brazilian company withholds 11 % of what it pays him and
// answers for the contribution on that pay, so his own slip covers the
// income from individuals and from companies abroad, up to the room the
// ceiling leaves after the Brazilian companies' income, plus the shortfall
// when the month's total is below the minimum base. What companies
// withheld is shown, never subtracted. A transport worker's SEST/SENAT on
// his freight from individuals goes on the same slip (field 9, "Valor de
// outras entidades") and into its total.
//
// Nothing here talks to the user: refusals throw Erro, warnings come back in
// the result.
#include "framework/Dinheiro.h"
#include "framework/Erro.h"
#include "slips/SESTSENAT.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TfDAC;

// The month's INSS bases of a professional, split by who paid.
struct TBasesGPS {
  Dinheiro RendimentosPJ;        // plain income of group 2
  Dinheiro RendimentosPF;        // plain income of group 1
  Dinheiro BasePJ;               // base of Brazilian companies' income
  Dinheiro BasePF;               // base of individuals' and foreign companies' income
  Dinheiro INSSRetido;           // what payers withheld (shown only)
};

// One month of the computation.
struct TMesGPS {
  int Ano = 0;
  int Mes = 0;
  TBasesGPS Bases;
  Dinheiro ValorMinimo;          // lowest contribution base of the month
  Dinheiro ValorMaximo;          // ceiling
  double Aliquota = 0;           // rate used, percent
  Dinheiro BaseCalculo;          // what the professional contributes on
  Dinheiro Contribuicao;         // rate x base, to the cent
  TMesSESTSENAT SestSenat;       // the month's SEST/SENAT (field 9)

  // What the month's own slip would collect.
  Dinheiro Total() const { return Contribuicao + SestSenat.Valor; }
};

enum class TPeriodoGPS { Mensal, Trimestral };

struct TEntradaGPS {
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;                   // for a quarter, its last month (3, 6, 9, 12)
  TPeriodoGPS Periodo = TPeriodoGPS::Mensal;
  // The rate typed by the user: 0 takes the month's general rate; exactly 11
  // is the simplified plan (11 % of the minimum).
  double Aliquota = 0;
  // Below this the slip is not paid and its amount goes to the next month
  // (the preference "Valor Mínimo GPS").
  Dinheiro ValorMinimoGPS = Dinheiro::DeCentavos(1000);
};

struct TApuracaoGPS {
  TEntradaGPS Entrada;
  QList<TMesGPS> Meses;
  double Aliquota = 0;           // rate of the period's last month
  bool Simplificado = false;
  QString Codigo;                // payment code printed on the slip
  Dinheiro BaseCalculo;          // summed over the period
  Dinheiro ValorGPS;             // the period's own contribution
  Dinheiro ValorAnterior;        // carried from earlier months below the minimum
  Dinheiro ValorDevido;          // ValorGPS + ValorAnterior
  Dinheiro ValorSESTSENAT;       // the period's own SEST/SENAT
  Dinheiro SESTSENATAnterior;    // SEST/SENAT carried with those months
  Dinheiro SESTSENATDevido;      // ValorSESTSENAT + SESTSENATAnterior
  bool TemTransporte = false;    // some month has freight or passengers from individuals
  bool AbaixoMinimo = false;     // the slip's total is below the minimum: goes to the next month
  Dinheiro ValorPrincipal;       // field 6, social security (0 when carried)
  Dinheiro OutrasEntidades;      // field 9, SEST/SENAT (0 when carried)
  Dinheiro RendimentosPJ;
  Dinheiro RendimentosPF;
  Dinheiro INSSRetido;
  int AnoRecolhimento = 0;       // month after the period
  int MesRecolhimento = 0;
  QDate Vencimento;              // the 15th of that month, next working day
  QStringList Avisos;            // things the window must tell the user

  // What the slip collects before fine and interest.
  Dinheiro ValorTotal() const { return ValorPrincipal + OutrasEntidades; }
};

// Payment code by period and typed rate: 20 gives 1007 / 1104, any other
// 1163 / 1180.
QString CodigoPagamentoGPS(TPeriodoGPS APeriodo, double AAliquota);

// The month after (AAno, AMes), 13 becoming January of the next year.
void MesSeguinte(int AAno, int AMes, int& AAnoSeguinte, int& AMesSeguinte);

class TApuradorGPS {
 public:
  explicit TApuradorGPS(TfDAC& ADac) : prvDac(ADac) {}

  // The month's bases from the postings (each posting's stored base; a
  // posting without one counts at its account's percentage).
  TBasesGPS Bases(int AIdProfissional, int AAno, int AMes);
  // Bases of every month of AAno (index 0 is January), read with one
  // grouped select per kind.
  std::array<TBasesGPS, 12> BasesAno(int AIdProfissional, int AAno);

  // The period's computation. Throws Erro for a quarter not ending in 3, 6,
  // 9 or 12, for a quarter in which a month's base is above the minimum (on
  // the general rate), and when no INSS table is in force.
  TApuracaoGPS Apura(const TEntradaGPS& AEntrada);

  // Replaces the period's H_GPS row and the H_SEST_SENAT row of each of its
  // months (deleted for a month without transport income) in one
  // transaction of its own; on any failure the old rows stay and Erro says
  // so.
  void GravaHistorico(const TApuracaoGPS& AApuracao);

  // The summary text of the window.
  static QStringList Resumo(const TApuracaoGPS& AApuracao, int AIdProfissional, const QString& ANome,
                            const QString& AOcupacao);

 private:
  TMesGPS Mes(int AIdProfissional, int AAno, int AMes, double AAliquota, bool ASimplificado);
  struct TCarregado {
    Dinheiro INSS;
    Dinheiro SESTSENAT;
  };
  TCarregado ValorAnterior(const TEntradaGPS& AEntrada, int AAno, int AMes, double AAliquota);

  TfDAC& prvDac;
};
