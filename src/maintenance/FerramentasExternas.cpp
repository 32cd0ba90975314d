#include "maintenance/FerramentasExternas.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

FerramentasExternas::FerramentasExternas(const QString& AToolsPath) {
  const QStringList partes = AToolsPath.split(u'\\', Qt::SkipEmptyParts);  // Software, Vornsoft, name, Tools
  if (partes.size() < 4) return;
  organizacao_ = partes[1];
  aplicacao_ = partes[2];
  grupo_ = partes[3];
  valido_ = true;
}

QList<Ferramenta> FerramentasExternas::Le() const {
  QList<Ferramenta> r;
  if (!valido_) return r;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, organizacao_, aplicacao_);
  reg.beginGroup(grupo_);
  for (int n = 0; n < Limite; ++n) {
    const QString titulo = reg.value(QStringLiteral("Key%1").arg(n)).toString();
    if (titulo.isEmpty()) continue;
    r.append({titulo, reg.value(QStringLiteral("Path%1").arg(n)).toString(), n});
  }
  return r;
}

int FerramentasExternas::Adiciona(const QString& ATitulo, const QString& ACaminho) {
  if (!valido_) return -1;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, organizacao_, aplicacao_);
  reg.beginGroup(grupo_);
  for (int n = 0; n < Limite; ++n) {
    if (!reg.value(QStringLiteral("Key%1").arg(n)).toString().isEmpty()) continue;
    reg.setValue(QStringLiteral("Key%1").arg(n), ATitulo);
    reg.setValue(QStringLiteral("Path%1").arg(n), ACaminho);
    return n;
  }
  return -1;
}

void FerramentasExternas::AlteraCaminho(int ASlot, const QString& ACaminho) {
  if (!valido_ || ASlot < 0 || ASlot >= Limite) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, organizacao_, aplicacao_);
  reg.beginGroup(grupo_);
  reg.setValue(QStringLiteral("Path%1").arg(ASlot), ACaminho);
}

void FerramentasExternas::Exclui(int ASlot) {
  if (!valido_ || ASlot < 0 || ASlot >= Limite) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, organizacao_, aplicacao_);
  reg.beginGroup(grupo_);
  reg.remove(QStringLiteral("Key%1").arg(ASlot));
  reg.remove(QStringLiteral("Path%1").arg(ASlot));
}

void FerramentasExternas::Regrava(const QList<Ferramenta>& AFerramentas) {
  if (!valido_) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, organizacao_, aplicacao_);
  reg.beginGroup(grupo_);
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
  return QProcess::startDetached(programa, {}, QFileInfo(programa).absolutePath());
}
