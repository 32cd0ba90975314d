/*
 * Reads and writes the tool slots in the user's native settings, opening a fresh QSettings on each
 * call under the organization, application and group taken from the key path, and starts a tool's
 * program detached. Every method checks prvValido first, so an unusable key makes reads return an
 * empty list and writes do nothing.
 */
#include "maintenance/FerramentasExternas.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

FerramentasExternas::FerramentasExternas(const QString& AToolsPath) {
  // Empty pieces from leading or doubled backslashes are dropped: "\Software\X\Prog\Tools" gives
  // Software, X, Prog, Tools, so the organization is X, the application Prog and the group Tools;
  // pieces past the fourth are ignored.
  const QStringList partes = AToolsPath.split(u'\\', Qt::SkipEmptyParts);  // Software, Vornsoft, name, Tools
  // With fewer than four pieces prvValido stays false.
  if (partes.size() < 4) return;
  prvOrganizacao = partes[1];
  prvAplicacao = partes[2];
  prvGrupo = partes[3];
  prvValido = true;
}

QList<Ferramenta> FerramentasExternas::Le() const {
  QList<Ferramenta> r;
  if (!prvValido) return r;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, prvOrganizacao, prvAplicacao);
  reg.beginGroup(prvGrupo);
  // Gaps are kept: titles in slots 0 and 3 give two entries whose Slot is 0 and 3, which is what
  // AlteraCaminho and Exclui need later.
  for (int n = 0; n < Limite; ++n) {
    const QString titulo = reg.value(QStringLiteral("Key%1").arg(n)).toString();
    if (titulo.isEmpty()) continue;
    r.append({titulo, reg.value(QStringLiteral("Path%1").arg(n)).toString(), n});
  }
  return r;
}

int FerramentasExternas::Adiciona(const QString& ATitulo, const QString& ACaminho) {
  if (!prvValido) return -1;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, prvOrganizacao, prvAplicacao);
  reg.beginGroup(prvGrupo);
  for (int n = 0; n < Limite; ++n) {
    // A slot counts as free when its title is empty, even if a path was left there; that path is
    // overwritten.
    if (!reg.value(QStringLiteral("Key%1").arg(n)).toString().isEmpty()) continue;
    reg.setValue(QStringLiteral("Key%1").arg(n), ATitulo);
    reg.setValue(QStringLiteral("Path%1").arg(n), ACaminho);
    return n;
  }
  return -1;
}

void FerramentasExternas::AlteraCaminho(int ASlot, const QString& ACaminho) {
  if (!prvValido || ASlot < 0 || ASlot >= Limite) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, prvOrganizacao, prvAplicacao);
  reg.beginGroup(prvGrupo);
  reg.setValue(QStringLiteral("Path%1").arg(ASlot), ACaminho);
}

void FerramentasExternas::Exclui(int ASlot) {
  if (!prvValido || ASlot < 0 || ASlot >= Limite) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, prvOrganizacao, prvAplicacao);
  reg.beginGroup(prvGrupo);
  reg.remove(QStringLiteral("Key%1").arg(ASlot));
  reg.remove(QStringLiteral("Path%1").arg(ASlot));
}

// The Slot fields of the input are ignored: entries land in slots 0 upward, so a caller must
// renumber what it holds afterwards.
void FerramentasExternas::Regrava(const QList<Ferramenta>& AFerramentas) {
  if (!prvValido) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, prvOrganizacao, prvAplicacao);
  reg.beginGroup(prvGrupo);
  // Every slot is cleared first so a shorter list leaves no old entries behind; entries beyond
  // Limite are cut off below.
  for (int n = 0; n < Limite; ++n) {
    reg.remove(QStringLiteral("Key%1").arg(n));
    reg.remove(QStringLiteral("Path%1").arg(n));
  }
  for (int n = 0; n < AFerramentas.size() && n < Limite; ++n) {
    reg.setValue(QStringLiteral("Key%1").arg(n), AFerramentas[n].Titulo);
    reg.setValue(QStringLiteral("Path%1").arg(n), AFerramentas[n].Caminho);
  }
}

bool IniciaFerramenta(const QString& ACaminho) {
  const QString programa = ACaminho.trimmed();
  if (programa.isEmpty()) return false;
  // The tool runs with its own folder as working directory; a relative path is resolved by
  // QFileInfo against the process's current folder.
  return QProcess::startDetached(programa, {}, QFileInfo(programa).absolutePath());
}
