/*
 * Keeps the table and column names that reach SQL text to plain ASCII identifiers.
 */
#include "data/SqlNomes.h"

#include "data/FbClient.h"

bool IdentificadorValido(const QString& ANome) {
  const QString n = ANome.trimmed();
  // After trimming, a name has 1 to 63 characters, starts with an ASCII letter and continues with
  // ASCII letters, digits, '_' or '$'; 'A.VALOR' fails on the dot.
  if (n.isEmpty() || n.size() > 63) return false;
  if (!(n[0].isLetter() && n[0].unicode() < 128)) return false;
  for (QChar c : n) {
    const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'$';
    if (!ok) return false;
  }
  return true;
}

void ExigeIdentificador(const QString& ANome) {
  if (!IdentificadorValido(ANome))
    throw FbError(QStringLiteral("Nome inválido de tabela ou coluna: \"%1\".").arg(ANome));
}

QStringList ListaIdentificadores(const QString& ANomes) {
  QStringList out;
  for (const QString& parte : ANomes.split(u';')) {
    const QString n = parte.trimmed();
    // The first empty part ends the list: 'A;;B' gives only A.
    if (n.isEmpty()) break;
    ExigeIdentificador(n);
    out << n;
  }
  return out;
}
