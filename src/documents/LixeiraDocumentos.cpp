#include "documents/LixeiraDocumentos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool MoveParaLixeira(const QString& AArquivo) {
  const QFileInfo info(AArquivo);
  if (AArquivo.trimmed().isEmpty() || !info.isFile()) return false;
  // The trash of the user's data folder; the specification asks for the data
  // folder to be made when missing.
  const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dados.isEmpty() || !QDir().mkpath(dados)) return false;
  QString naLixeira;
  if (!QFile::moveToTrash(AArquivo, &naLixeira)) return false;
  if (QFileInfo(naLixeira).isRelative()) {
    // No trash could be set up and the file landed beside the program: put it
    // back and drop the record written with it.
    const QFileInfo errado(naLixeira);
    QFile::rename(errado.absoluteFilePath(), info.absoluteFilePath());
    QFile::remove(QDir::current().filePath(QStringLiteral("info/") + errado.fileName() +
                                           QStringLiteral(".trashinfo")));
    return false;
  }
  return !QFileInfo::exists(AArquivo);
}
