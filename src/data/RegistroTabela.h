#pragma once
// The storage side of a record-edit window: one row of a table read by its
// keys through the window's select text, the row's deletion, and the write
// of a row in one update unit, with a key numbered max + 1 where the table
// has one. Table and column names come from the program's code.
#include "data/FbClient.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TfxDAC;
class TfxQuery;

struct TRegistroTabela {
  // The select text whose where clause every row satisfies.
  QString Consulta;
  // The table the rows are written to.
  QString Tabela;
  // The key columns as the select names them ("A.ID_PESSOA" or "ID_PESSOA").
  QStringList ColunasChave;
};

// The row whose keys equal AChaves (an empty list reads no row: a set to
// insert into), read through ATrans, open for update.
std::unique_ptr<TfxQuery> AbreRegistro(TfxDAC& ADac, const TRegistroTabela& ARegistro, const QStringList& AChaves,
                                       FbTipoTransacao ATrans = FbTipoTransacao::Atualizacao);

// Deletes the row of AChaves in one update unit; a row already gone is no
// error. Throws FbError after rolling back.
void ExcluiRegistro(TfxDAC& ADac, const TRegistroTabela& ARegistro, const QStringList& AChaves);

// Runs AGrava in one update unit and commits as its last step; any error
// rolls the unit back and reaches the caller.
void GravaEmUnidade(TfxDAC& ADac, const std::function<void()>& AGrava);

// A key numbered max + 1: the next value of ACampo in ATabela, read in the
// update transaction (for a caller that writes in its own unit).
int ProximaChaveTabela(TfxDAC& ADac, const QString& ATabela, const QString& ACampo);
// Calls AGrava with the next value of ACampo in ATabela inside the update
// transaction; when another writer took that number first, with the next
// one. Returns the number written. Opens no unit of its own.
int GravaComProximaChave(TfxDAC& ADac, const QString& ATabela, const QString& ACampo,
                         const std::function<void(int)>& AGrava);
