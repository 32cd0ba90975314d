#pragma once
// The SEST and SENAT contributions of a self-employed transport worker on
// his income from carrying cargo or passengers for individuals, for one
// quarter, from the SEST/SENAT bases stored with his postings.
#include "framework/Dinheiro.h"
#include "framework/Erro.h"

#include <QString>
#include <QStringList>

class TfDAC;

struct TApuracaoSESTSENAT {
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;                     // last month of the quarter
  Dinheiro RendimentosCargas;      // gross income of cargo transport
  Dinheiro RendimentosPassageiros; // gross income of passenger transport
  Dinheiro BaseCalculo;
  double AliquotaSest = 0;         // percent
  double AliquotaSenat = 0;
  Dinheiro Valor;                  // the contribution
};

// Rates used when the table has none (or 0) for the month, percent.
constexpr double kAliquotaSestPadrao = 1.5;
constexpr double kAliquotaSenatPadrao = 1.0;

class TApuradorSESTSENAT {
 public:
  explicit TApuradorSESTSENAT(TfDAC& ADac) : prvDac(ADac) {}

  // The quarter ending in AMes (3, 6, 9 or 12; Erro otherwise). A posting
  // counts once even when both mappings name its account; income of
  // companies (group 2) never counts.
  TApuracaoSESTSENAT Apura(int AIdProfissional, int AAno, int AMes);

  // Replaces the quarter's H_SEST_SENAT row in one transaction of its own;
  // on any failure the old row stays and Erro says so.
  void GravaHistorico(const TApuracaoSESTSENAT& AApuracao);

  static QStringList Texto(const TApuracaoSESTSENAT& AApuracao, const QString& ANome, const QString& AOcupacao);

 private:
  TfDAC& prvDac;
};
