/*
 * Gives the report tests the installed template folder, the text of a tool's output and of a PDF's
 * pages, an in-memory month of transactions for one professional, and the header and total
 * variables that a transaction list prints. The transaction rows and the variables are
 * independent: the totals set as variables are fixed text and are not computed from the rows.
 */
#pragma once
// Helpers of the report tests: fixtures and reading outputs back.
#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "framework/QStringGTest.h"
#include "reports/Report.h"
#include "reports/ReportFiles.h"


inline QString templatesDir() { return QStringLiteral(QUINTAREL_REPORTS_DIR); }

inline QString templatePath(const QString& ABase) { return ReportTemplatePath(templatesDir(), ABase); }

// Output of a command-line tool (pdftotext, unzip).
inline QByteArray runTool(const QString& AProgram, const QStringList& AArgs) {
  QProcess p;
  p.start(AProgram, AArgs);
  // The wait is at most sixty seconds; a tool that does not start or does not finish in time
  // reports no error, and the caller gets only whatever output was read.
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// The pages of a PDF as text, laid out as printed.
inline QStringList pdfPages(const QString& APath) {
  QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APath, QStringLiteral("-")}));
  QStringList pages = text.split(u'\f');
  // pdftotext ends every page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
  // piece; that last piece is dropped, leaving two pages.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Transactions like those of a professional's month: row i has number i+1.
inline std::shared_ptr<MemoryDataSource> transacoes(int ARows) {
  auto ds = std::make_shared<MemoryDataSource>(QStringList{
      "NUPROFISSIONAL", "NOPROFISSIONAL", "NOPESSOA", "NUTRANSACAO", "RUBRICA", "DATA", "VALOR", "HISTORICO", "DESCRICAO"});
  for (int i = 0; i < ARows; ++i) {
    // Rows 0, 3, 6 and so on are debits of 25,50 with rubric 3-002; every other row is a credit.
    // For example, i = 4 gives number 5, a credit of 104 on 5 March.
    const bool credit = i % 3 != 0;
    ds->addRow({1, QStringLiteral("Maria Souza"), QStringLiteral("Cliente %1").arg(i + 1), i + 1,
                credit ? QStringLiteral("1-001") : QStringLiteral("3-002"), QDate(2024, 3, 1).addDays(i % 28),
                credit ? 100.0 + i : 25.5, QStringLiteral("Serviço %1").arg(i + 1),
                credit ? QStringLiteral("Honorários") : QStringLiteral("Aluguel")});
  }
  return ds;
}

inline void setListVariables(Report& AReport) {
  AReport.setVariable("titulo", QStringLiteral("LISTA DE TRANSAÇÕES"));
  AReport.setVariable("subtitulo", QStringLiteral("Profissional: Maria Souza - Período: 01/03/2024 a 31/03/2024"));
  AReport.setVariable("dtEmissao", QStringLiteral("02/04/2024"));
  // The leading spaces are part of the expected text, and the balance agrees with the two totals:
  // 12.345,67 - 1.700,00 = 10.645,67.
  AReport.setVariable("TotalCreditos", QStringLiteral("     12.345,67"));
  AReport.setVariable("TotalDebitos", QStringLiteral("      1.700,00"));
  AReport.setVariable("Saldo", QStringLiteral("     10.645,67"));
}
