#pragma once
// The history rows of the slips: one row per professional and period in
// H_GPS, H_IR or H_SEST_SENAT, replaced whenever a slip is computed again.
#include "framework/Dinheiro.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

class FbAttachment;

enum class THistoricoGuia { GPS, IR, SESTSENAT };

// A column of a history row with its value: amounts as money, rates as
// numbers, years and months as integers. Names come from the slips' code.
struct TColunaHistorico {
  TColunaHistorico(const char* ANome, Dinheiro AValor);
  TColunaHistorico(const char* ANome, double ATaxa);
  TColunaHistorico(const char* ANome, int AInteiro);

  QString Nome;
  QVariant Valor;
};

// Replaces the row of (AIdProfissional, AAno, AMes) in the slip's history
// table: the old row is deleted and the new one inserted in one update
// transaction of its own, committed before returning. On any failure the
// old row stays and Erro names the step that failed ("Erro ao eliminar
// dados históricos!" or "Erro ao gravar dados históricos!") with the reason.
void GravaHistoricoGuia(FbAttachment& AAtt, THistoricoGuia AGuia, int AIdProfissional, int AAno, int AMes,
                        std::initializer_list<TColunaHistorico> AColunas);

// One row of a history table to replace; without columns the period's row
// is only deleted (a month that no longer has what the table records).
struct TLinhaHistorico {
  THistoricoGuia Guia = THistoricoGuia::GPS;
  int IdProfissional = 0;
  int Ano = 0;
  int Mes = 0;
  QList<TColunaHistorico> Colunas;
};

// Replaces every row of ALinhas in one update transaction, committed before
// returning; on any failure no row changes and Erro names the step as
// GravaHistoricoGuia does.
void GravaHistoricos(FbAttachment& AAtt, const QList<TLinhaHistorico>& ALinhas);
