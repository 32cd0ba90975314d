/*
 * Reads and writes single keys of an INI file through IniFile, loading the file afresh on each
 * call, and adds or strips a trailing path separator.
 */
#include "framework/IniFile.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QFileInfo>

void LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
           const QString& ADefault, QString& AValue) {
  if (ASection.trimmed().isEmpty() || AKey.trimmed().isEmpty()) return;
  IniFile ini(AFile);
  // A file that fails to load clears the value instead of falling back to the default; a key
  // missing from a loaded file gets ADefault.
  if (!ini.Carrega()) {
    AValue.clear();
    return;
  }
  AValue = ini.Valor(ASection, AKey).value_or(ADefault);
}

QString LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& ADefault) {
  QString value = ADefault;
  LeIni(AFile, ASection, AKey, ADefault, value);
  return value;
}

bool GravaIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& AValue) {
  // A blank section or key writes nothing yet reports success.
  if (ASection.trimmed().isEmpty() || AKey.trimmed().isEmpty()) return true;
  IniFile ini(AFile);
  if (!ini.Carrega()) return false;
  ini.DefineValor(ASection, AKey, AValue);
  return ini.Grava();
}

QString IncluiBarra(const QString& APath) {
  QString p = APath.trimmed();
  if (p.isEmpty()) return p;
  if (!p.endsWith(QDir::separator())) p += QDir::separator();
  return p;
}

QString RemoveBarra(const QString& APath) {
  QString p = APath.trimmed();
  while (p.size() > 1 && p.endsWith(QDir::separator())) p.chop(1);
  return p;
}
