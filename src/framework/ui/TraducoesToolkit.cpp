/*
 * Loads the toolkit's Brazilian Portuguese catalogue from the first listed folder that has it,
 * trying the toolkit's own translations folder last, and installs it; empty folder names are
 * skipped.
 */
#include "framework/ui/TraducoesToolkit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstalaTraducoesToolkit(const QStringList& APastas) {
  if (!QCoreApplication::instance()) return nullptr;
  QStringList pastas = APastas;
  pastas << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* tradutor = new QTranslator(QCoreApplication::instance());
  for (const QString& p : pastas) {
    if (p.isEmpty() || !tradutor->load(QStringLiteral("qtbase_pt_BR"), p)) continue;
    QCoreApplication::installTranslator(tradutor);
    return tradutor;
  }
  delete tradutor;
  return nullptr;
}
