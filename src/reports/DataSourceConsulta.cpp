#include "reports/DataSourceConsulta.h"

#include "data/TfxDAC.h"

DataSourceConsulta::DataSourceConsulta(TfxDAC& ADac, QString ASQL, QVariantList AParams)
    : dac_(ADac), sql_(std::move(ASQL)), params_(std::move(AParams)) {}

DataSourceConsulta::~DataSourceConsulta() = default;

void DataSourceConsulta::Busca() {
  if (query_) return;
  auto q = dac_.GetSelectDataSet(sql_, FbTipoTransacao::Leitura, params_);
  q->FetchAll();
  query_ = std::move(q);
}

bool DataSourceConsulta::Vazia() { return Linhas() == 0; }

int DataSourceConsulta::Linhas() {
  Busca();
  return query_->Fetched();
}

QStringList DataSourceConsulta::columns() const {
  QStringList names;
  if (query_)
    for (const FbColuna& c : query_->Fields()) names << c.Nome;
  return names;
}

bool DataSourceConsulta::open() {
  try {
    Busca();
  } catch (const std::exception&) {
    return false;
  }
  pos_ = 0;
  return true;
}

bool DataSourceConsulta::next(QVariantList& ARow) {
  if (!query_ || pos_ >= query_->Fetched()) return false;
  ARow.clear();
  for (int c = 0; c < query_->FieldCount(); ++c) ARow << query_->ValueAt(pos_, c);
  ++pos_;
  return true;
}
