#pragma once
// The year of a professional at a glance: the monthly table of the
// carnê-leão as the annual return asks it, the income from each company with
// what it withheld, the GPS of the year and the checks a person wants before
// filing. Every tax figure comes from the engines that compute it (the
// carnê-leão of TApuraDARF, the GPS bases of TApuradorGPS, the export marks
// of the Carnê-Leão Web export); the sums of the book are read in a few
// set-based selects over the year. Nothing here shows a window.
#include <QDate>
#include <QList>
#include <QString>

#include <array>

#include "framework/Dinheiro.h"

class TfDAC;

// One month of the carnê-leão as the return's monthly table shows it.
struct TMesResumo {
  int Mes = 0;
  Dinheiro Trabalho;      // work income from individuals
  Dinheiro Alugueis;      // rent from individuals
  Dinheiro Outros;        // other income from individuals
  Dinheiro Exterior;      // income from abroad
  Dinheiro Previdencia;   // official social security paid by the professional
  Dinheiro Dependentes;
  Dinheiro Pensao;        // alimony paid
  Dinheiro LivroCaixa;    // cash-book expense used
  Dinheiro Excesso;       // cash-book excess carried to the next month
  Dinheiro ImpostoDevido; // the month's tax with what earlier months carried
  Dinheiro ImpostoPagar;  // the DARF of the month (0 when carried)
  Dinheiro ImpostoAdiado; // below the minimum: carried to the next month
  Dinheiro DarfPago;      // carnê-leão paid in the month after
  QDate DataPagamento;    // the last of those payments; invalid when none

  Dinheiro Rendimentos() const { return Trabalho + Alugueis + Outros + Exterior; }
};

// Income from one company (RPAs and realised receivables) with what it
// withheld.
struct TLinhaCnpjResumo {
  int IdPessoa = 0;
  QString Cnpj;
  QString Nome;
  Dinheiro Rendimentos;
  Dinheiro INSSRetido;
  Dinheiro IRRFRetido;
};

// The GPS of one reference month.
struct TGpsResumo {
  int Mes = 0;
  bool Calculada = false;  // a history row exists
  Dinheiro Base;           // the slip's base (history)
  Dinheiro Valor;          // the slip's amount (history)
  Dinheiro Pago;           // own social security posted in the month after
  QDate DataPagamento;
  bool TemRendimento = false;
  Dinheiro BaseEmpresas;   // base of the Brazilian companies' income (withheld)
  Dinheiro BaseIndividuos; // base of the income no Brazilian company contributes on
  Dinheiro SalarioMinimo;  // the lowest contribution base of the month
  // One of the first two months of a quarter paid by one slip: the
  // quarter's last month (0: the month stands alone), and whether that slip
  // was paid.
  int MesTrimestre = 0;
  bool TrimestrePago = false;
  // Companies' base plus the own base when the slip was paid.
  Dinheiro BaseEfetiva() const { return BaseEmpresas + (Pago.Positivo() ? Base : Dinheiro()); }
  // A month with income whose contribution base stays below the minimum
  // does not count for retirement unless complemented. A paid quarterly
  // slip contributes on the minimum of each of its months.
  bool AbaixoMinimo() const {
    return TemRendimento && SalarioMinimo.Positivo() && !TrimestrePago && BaseEfetiva() < SalarioMinimo;
  }
  bool Paga() const { return Pago.Positivo(); }
};

// What a person must look at before filing.
enum class TTipoVerificacao { DarfNaoPago, HistoricoDarfDiferente, GpsAusente, GpsAbaixoMinimo, ExportadoAlterado, TabelaAusente };

struct TVerificacaoResumo {
  TTipoVerificacao Tipo = TTipoVerificacao::DarfNaoPago;
  int Mes = 0;  // 0: the whole year
  QString Texto;
};

// The dashboard's series, month by month (index 0 is January).
struct TSeriesResumo {
  std::array<Dinheiro, 12> Receitas{};         // groups 1 and 2
  std::array<Dinheiro, 12> Despesas{};         // groups 3 and 4
  std::array<Dinheiro, 12> Caixa{};            // the cash figure at the month's end
  std::array<Dinheiro, 12> Gps{};              // own social security paid in the month
  std::array<Dinheiro, 12> Darf{};             // carnê-leão paid in the month
  std::array<Dinheiro, 12> Retencoes{};        // INSS and IRRF withheld by payers in the month
  std::array<Dinheiro, 12> ReceitasAnterior{}; // income of the year before
  std::array<Dinheiro, 12> DespesasAnterior{};
};

struct TResumoAno {
  int IdProfissional = 0;
  int Ano = 0;
  QString NomeProfissional;
  std::array<TMesResumo, 12> Meses{};
  QList<TLinhaCnpjResumo> Empresas;  // by name
  std::array<TGpsResumo, 12> Gps{};
  QList<TVerificacaoResumo> Verificacoes;
  TSeriesResumo Series;

  // The year's totals of the monthly table.
  TMesResumo Total() const;
  TLinhaCnpjResumo TotalEmpresas() const;
  QList<int> MesesAbaixoMinimo() const;
};

class TApuraResumoAno {
 public:
  // The preferences "Valor Mínimo IR" and "Valor Mínimo GPS".
  TApuraResumoAno(TfDAC& ADac, Dinheiro AValorMinimoIR, Dinheiro AValorMinimoGPS = Dinheiro::DeCentavos(1000));

  // The year of the professional, read in the read transaction. Throws Erro
  // for a professional that does not exist.
  TResumoAno Apura(int AIdProfissional, int AAno);

 private:
  void LeSomas(TResumoAno& AResumo);
  void LeEmpresas(TResumoAno& AResumo);
  void LeGps(TResumoAno& AResumo);
  void Verifica(TResumoAno& AResumo);

  TfDAC& prvDac;
  Dinheiro prvMinimoIR;
  Dinheiro prvMinimoGPS;
};

// "Janeiro" .. "Dezembro".
QString NomeMesResumo(int AMes);
