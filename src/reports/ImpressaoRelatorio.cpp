/*
 * Prints a prepared report. It prepares the report when needed, asks for at least one copy, and
 * paints every page at the printer resolution turned into dots per millimetre; 600 dpi gives about
 * 23.6.
 */
#include "reports/ImpressaoRelatorio.h"

#include <QPrinter>

#include <algorithm>

ReportResult ImprimeRelatorio(Report& ARelatorio, QPrinter& AImpressora, int ACopias) {
  if (!ARelatorio.isPrepared())
    if (ReportResult r = ARelatorio.prepare(); !r.ok()) return r;
  AImpressora.setCopyCount(std::max(1, ACopias));
  AImpressora.setFullPage(true);
  const PreparedReport& paginas = ARelatorio.pages();
  AImpressora.setDocName(paginas.name);
  QString erro;
  if (!ReportPaintAll(paginas, AImpressora, AImpressora.resolution() / 25.4, &erro))
    return {ReportStatus::WriteFailed, erro};
  return {};
}
