#pragma once
// Rows of a report read from the database: one select with bound values, run
// in the read transaction of a data module. The rows are fetched once, on the
// first open, so that the report can lay itself out on another thread
// without touching the connection.
#include <QString>
#include <QVariantList>
#include <memory>

#include "reports/ReportDataSource.h"

class TfxDAC;
class TfxQuery;

class DataSourceConsulta : public ReportDataSource {
 public:
  DataSourceConsulta(TfxDAC& ADac, QString ASQL, QVariantList AParams = {});
  ~DataSourceConsulta() override;

  const QString& SQL() const { return prvSql; }
  // Runs the select (once) and tells whether it returned rows; throws FbError.
  bool Vazia();
  int Linhas();

  QStringList columns() const override;
  bool open() override;
  bool next(QVariantList& ARow) override;

 private:
  void Busca();

  TfxDAC& prvDac;
  QString prvSql;
  QVariantList prvParams;
  std::unique_ptr<TfxQuery> prvQuery;
  int prvPos = 0;
};
