#pragma once
// Printing of a report on a printer, kept out of the engine's core so that
// the core needs neither the print support nor widgets.
#include "reports/Report.h"

class QPrinter;

// Prepares ARelatorio when needed and prints ACopias copies on AImpressora.
ReportResult ImprimeRelatorio(Report& ARelatorio, QPrinter& AImpressora, int ACopias = 1);
