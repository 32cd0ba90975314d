#pragma once
// Rows handed to a report: named columns and rows of values, fetched in order.
// A database query binds through this interface; MemoryDataSource serves
// in-memory lists and tests.
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

class ReportDataSource {
 public:
  virtual ~ReportDataSource() = default;
  virtual QStringList columns() const = 0;
  // Positions before the first row; false when the rows cannot be read.
  virtual bool open() = 0;
  // The next row in order, one value per column; false after the last.
  virtual bool next(QVariantList& ARow) = 0;
};

class MemoryDataSource : public ReportDataSource {
 public:
  explicit MemoryDataSource(QStringList AColumns) : prvColumns(std::move(AColumns)) {}
  void addRow(QVariantList ARow) { prvRows.push_back(std::move(ARow)); }
  void clear() { prvRows.clear(); }
  int rowCount() const { return int(prvRows.size()); }

  QStringList columns() const override { return prvColumns; }
  bool open() override {
    prvPos = 0;
    return true;
  }
  bool next(QVariantList& ARow) override {
    if (prvPos >= prvRows.size()) return false;
    ARow = prvRows[prvPos++];
    return true;
  }

 private:
  QStringList prvColumns;
  std::vector<QVariantList> prvRows;
  size_t prvPos = 0;
};

using ReportDataSourcePtr = std::shared_ptr<ReportDataSource>;
