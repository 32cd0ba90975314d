#pragma once
// Rate tables older than the month being computed. A month after the last
// year that a table's versions cover is computed on the last version's
// values: the user is told, naming the table, the date of its last version
// and the way to update it, and nothing is refused. Only the tables that
// change every year are checked: the SEST/SENAT rates are set by law and
// keep one version for years.
#include "tax/FonteTributaria.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <set>

// The rate tables that change every year.
enum class TTabelaAnual { IRRF, INSS };

// The table as the user knows it: "IRRF", "INSS".
QString NomeTabelaAnual(TTabelaAnual ATabela);

// Date of the table's latest version; invalid when the table is empty.
QDate UltimaVersaoTabela(FonteTributaria& AFonte, TTabelaAnual ATabela);

// Whether a computation of AAno falls after the last year the table covers:
// its latest version (AUltimaVersao, invalid for an empty table) is of an
// earlier year.
bool TabelaAnteriorAoAno(const QDate& AUltimaVersao, int AAno);

// What a window tells once: each table is named at most once in the life of
// the object (one per window).
class TAvisoTabelasAntigas {
 public:
  // The warning for a computation of AMes/AAno on ATabelas, naming each
  // table out of date for that year and not named before; empty when there
  // is nothing new to say.
  QString Aviso(FonteTributaria& AFonte, int AAno, int AMes, std::initializer_list<TTabelaAnual> ATabelas);

 private:
  std::set<TTabelaAnual> prvAvisadas;
};
