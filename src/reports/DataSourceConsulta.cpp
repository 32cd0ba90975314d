/*
 * Supplies report rows from one select with bound values. Busca runs the select at most once and
 * fetches every row into the query, and from then on Linhas, open and next read only that buffer.
 * open turns a failure into false, while Vazia and Linhas let the exception through. prvPos is the
 * read cursor, put back to zero by each successful open.
 */
#include "reports/DataSourceConsulta.h"

#include "data/TfxDAC.h"

DataSourceConsulta::DataSourceConsulta(TfxDAC& ADac, QString ASQL, QVariantList AParams)
    : prvDac(ADac), prvSql(std::move(ASQL)), prvParams(std::move(AParams)) {}

DataSourceConsulta::~DataSourceConsulta() = default;

void DataSourceConsulta::Busca() {
  // Once the query exists it is kept, so later calls never rerun the select.
  if (prvQuery) return;
  auto q = prvDac.GetSelectDataSet(prvSql, FbTipoTransacao::Leitura, prvParams);
  q->FetchAll();
  prvQuery = std::move(q);
}

bool DataSourceConsulta::Vazia() { return Linhas() == 0; }

int DataSourceConsulta::Linhas() {
  Busca();
  return prvQuery->Fetched();
}

QStringList DataSourceConsulta::columns() const {
  QStringList names;
  if (prvQuery)
    for (const FbColuna& c : prvQuery->Fields()) names << c.Nome;
  return names;
}

bool DataSourceConsulta::open() {
  try {
    Busca();
  } catch (const std::exception&) {
    return false;
  }
  prvPos = 0;
  return true;
}

bool DataSourceConsulta::next(QVariantList& ARow) {
  // next returns false until an open has fetched the rows, and again after the last row.
  if (!prvQuery || prvPos >= prvQuery->Fetched()) return false;
  ARow.clear();
  for (int c = 0; c < prvQuery->FieldCount(); ++c) ARow << prvQuery->ValueAt(prvPos, c);
  ++prvPos;
  return true;
}
