/*
 * When AppFolder is set, its translations folder is added after the caller's folders before the
 * toolkit loader searches them.
 */
#include "shell/ui/TraducoesQt.h"

#include "framework/ui/TraducoesToolkit.h"
#include "shell/Globais.h"

#include <QDir>

QTranslator* InstalaTraducoesQt(const QStringList& APastas) {
  QStringList pastas = APastas;
  if (!G().AppFolder.isEmpty()) pastas << QDir(G().AppFolder).filePath(QStringLiteral("translations"));
  return InstalaTraducoesToolkit(pastas);
}
