#include "shell/ui/TraducoesQt.h"

#include "shell/Globais.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstalaTraducoesQt(const QStringList& APastas) {
  if (!QCoreApplication::instance()) return nullptr;
  QStringList pastas = APastas;
  if (!G().AppFolder.isEmpty()) pastas << QDir(G().AppFolder).filePath(QStringLiteral("translations"));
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
