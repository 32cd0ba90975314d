#pragma once
// Display formats of report objects, independent of the machine's locale.
//   numeric: "#,##0.00" (thousands dot, decimal comma), "0.00", "#,##0",
//            with literal text before or after, e.g. "R$ #,##0.00", "0.00 %";
//   dates:   "dd/mm/yyyy", "mm/yyyy", "dd/mm/yyyy hh:nn" (Delphi-like letters).
// An empty format shows numbers with a decimal comma and dates as dd/mm/yyyy.
// Texts are never reformatted: they print as they come.
#include <QString>
#include <QVariant>

// Formats AValue with AFormat; null values give an empty text.
QString ReportFormatValue(const QVariant& AValue, const QString& AFormat);
// 1234.5 -> "1.234,50" (ADecimais places, thousands dot, decimal comma),
// rounded as the windows round (FormataArredondado): 0.285 -> "0,29",
// -0.285 -> "-0,28".
QString ReportFormatNumber(double AValue, int ADecimais, bool AThousands = true);
// Decimals shown by a numeric format ("#,##0.00" 2, "#,##0" 0); -1 for an
// empty or a date format.
int ReportFormatDecimals(const QString& AFormat);
// The number a numeric format shows, as a number: AValue rounded to the
// format's decimals by the same rule (a spreadsheet cell then holds what the
// printed page shows). AValue itself for an empty or a date format.
double ReportShownNumber(double AValue, const QString& AFormat);
