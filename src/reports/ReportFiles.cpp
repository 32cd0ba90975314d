/*
 * Builds the file names of reports. ReportSafeFileName reduces free text to one name part.
 * ReportExportPath joins that part to a folder with the format's extension and returns empty if
 * the result would fall outside that folder. ReportTemplatePath maps a document name to its ".xml"
 * template.
 */
#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

QString ReportSafeFileName(const QString& AText) {
  QString out;
  out.reserve(AText.size());
  // Outer blanks are trimmed before mapping, so only inner blanks become "_". For example, " ../x"
  // gives ".._x", and the leading-dot loop below leaves "_x".
  for (QChar c : AText.trimmed()) {
    if (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') out += c;
    else out += u'_';
  }
  while (out.startsWith(u'.')) out.remove(0, 1);
  while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("."));
  return out.left(150);
}

QString ReportExtension(ReportExportFormat AFormat) {
  switch (AFormat) {
    case ReportExportFormat::Pdf: return QStringLiteral(".pdf");
    case ReportExportFormat::Html: return QStringLiteral(".html");
    case ReportExportFormat::Rtf: return QStringLiteral(".rtf");
    case ReportExportFormat::Xlsx: return QStringLiteral(".xlsx");
  }
  return {};
}

QString ReportExportPath(const QString& AFolder, const QString& ABaseName, ReportExportFormat AFormat) {
  const QString name = ReportSafeFileName(ABaseName);
  if (name.isEmpty() || AFolder.trimmed().isEmpty()) return {};
  const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
  const QString path = QDir::cleanPath(folder + u'/' + name + ReportExtension(AFormat));
  // Compares the cleaned parent of the final path with the cleaned folder, so any name that would
  // resolve elsewhere yields an empty path.
  if (QFileInfo(path).absolutePath() != folder) return {};
  return QDir::toNativeSeparators(path);
}

QString ReportTemplatePath(const QString& AFolder, const QString& AName) {
  const QString base = QFileInfo(AName).completeBaseName();
  return QDir::toNativeSeparators(QDir(AFolder).filePath(base + QStringLiteral(".xml")));
}
