/*
 * Decides whether money comes in, by a rubric's first character after trimming or by a group
 * number; an empty rubric counts as money out.
 */
#include "framework/Direcao.h"

bool RubricaCredito(const QString& ARubrica) {
  const QString r = ARubrica.trimmed();
  if (r.isEmpty()) return false;
  const QChar c = r.at(0);
  return c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('5');
}

bool GrupoCredito(int AIdGrupo) { return AIdGrupo == 1 || AIdGrupo == 2 || AIdGrupo == 5; }
