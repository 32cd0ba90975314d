#pragma once
// Names of template files and of exported report files.
#include <QString>

#include "reports/Report.h"

// AText reduced to a safe file-name part: letters (accents kept), digits,
// "_", "-" and "."; blanks and every other character become "_", leading
// dots are dropped and the length is limited.
QString ReportSafeFileName(const QString& AText);
// The extension written for a format, with its dot (".pdf", ".html", ".rtf",
// ".xlsx").
QString ReportExtension(ReportExportFormat AFormat);
// AFolder + safe(ABaseName) + the format's extension; empty when the name
// reduces to nothing or the result would not lie inside AFolder.
QString ReportExportPath(const QString& AFolder, const QString& ABaseName, ReportExportFormat AFormat);
// The template file of a document in AFolder: its base name (any extension
// given is replaced) with ".xml", e.g. "ListaContas" -> "<folder>/ListaContas.xml".
QString ReportTemplatePath(const QString& AFolder, const QString& AName);
