#pragma once
// The "Resumo do Ano" document through the report service: the monthly
// table, the companies, the GPS and the checks as rows of one landscape
// template (ResumoAno), with the dashboard's charts as pictures after them.
#include <QImage>
#include <QList>
#include <memory>

#include "summary/ResumoAno.h"

class MemoryDataSource;
class TfxReports;

// The rows of the document: section, the section's column titles (H0..H12),
// the values of the row (V0..V12, money written by Dinheiro's formatter)
// and a text over the whole width (the checks).
std::shared_ptr<MemoryDataSource> LinhasResumoAno(const TResumoAno& AResumo);

// Fills the template and hands it to the output AFormato of the report
// service ("frx" preview, "prn" printer, "pdf", "xls", ...); returns what
// PrintPreview2 returns. AGraficos go below the tables (at most two).
QString EmiteResumoAno(TfxReports& AReports, const TResumoAno& AResumo, const QList<QImage>& AGraficos,
                       const QString& AFormato, bool ADialogar, int ACopias = 1);
