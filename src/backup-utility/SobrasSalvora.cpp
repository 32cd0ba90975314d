/*
 * Tells whether this is the only running instance for one settings folder, and deletes the
 * temporary backup and restore files that interrupted runs left in given folders. The presence
 * file lives in the system temp folder. Its name is built from the user id and a hash of the
 * settings folder's path, so instances of the same user and folder meet on one file. The
 * constructor takes a non-blocking exclusive lock to learn whether any other instance holds the
 * file, then keeps a shared lock until destruction. Callers should check Sozinha before running
 * RemoveSobrasSalvora.
 */
#include "backup-utility/SobrasSalvora.h"

#include "backup-utility/OperacaoSalvora.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Private to the user, named after the settings folder, outside any folder
// the user keeps.
QString ArquivoPresenca(const QString& APastaConfiguracao) {
  // canonicalFilePath is empty when the folder does not exist; the cleaned absolute path still
  // gives a stable key for the same spelling.
  QString canonica = QFileInfo(APastaConfiguracao).canonicalFilePath();
  if (canonica.isEmpty()) canonica = QDir::cleanPath(QFileInfo(APastaConfiguracao).absoluteFilePath());
  // Keeps the first 20 hex characters (80 bits) of the SHA-256, so the file name has a fixed
  // length however long the path is.
  const QByteArray chave = QCryptographicHash::hash(canonica.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
  return QDir::tempPath() +
         QStringLiteral("/salvora-%1-%2.presenca").arg(QString::number(::getuid()), QString::fromLatin1(chave));
}
}  // namespace

TPresencaSalvora::TPresencaSalvora(const QString& APastaConfiguracao) {
  // O_NOFOLLOW refuses a symbolic link planted at that name, and mode 0600 applies only when the
  // file is created. O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this
  // process executes.
  prvFd = ::open(QFile::encodeName(ArquivoPresenca(APastaConfiguracao)).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // prvSozinha stays false here, so a caller that checks Sozinha skips the cleanup when the
  // presence file cannot be opened.
  if (prvFd < 0) return;
  // The exclusive lock is granted only when no other instance holds its shared lock on the same
  // file.
  prvSozinha = ::flock(prvFd, LOCK_EX | LOCK_NB) == 0;
  // From now on one Salvora among the others.
  ::flock(prvFd, LOCK_SH);
}

// Closing the descriptor releases the lock.
TPresencaSalvora::~TPresencaSalvora() {
  if (prvFd >= 0) ::close(prvFd);
}

QStringList RemoveSobrasSalvora(const QStringList& APastas) {
  QStringList linhas;
  QSet<QString> vistas;
  // Called with empty names, these helpers give the endings of the temporary names, which are used
  // below as "*ending" filters.
  const QString parcial = TOperacaoSalvora::ArquivoTemporarioBackup(QString());
  const QString restaurando = TOperacaoSalvora::BaseTemporariaRestore(QString());
  for (const QString& p : APastas) {
    if (p.trimmed().isEmpty()) continue;
    // Resolving symbolic links and ".." lets the same folder, reached from two fields, be scanned
    // only once through vistas. A folder that does not exist yields an empty path and is skipped.
    const QString pasta = QFileInfo(p.trimmed()).canonicalFilePath();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir() || vistas.contains(pasta)) continue;
    vistas.insert(pasta);
    const QDir dir(pasta);
    for (const QString& nome :
         dir.entryList({QLatin1Char('*') + parcial, QLatin1Char('*') + restaurando}, QDir::Files | QDir::Hidden)) {
      const QString caminho = dir.filePath(nome);
      // Symbolic links are left in place. A file that cannot be removed is skipped silently and
      // gets no log line.
      if (QFileInfo(caminho).isSymLink() || !QFile::remove(caminho)) continue;
      linhas << QStringLiteral("Arquivo incompleto de uma execução interrompida removido: %1")
                    .arg(QDir::toNativeSeparators(caminho));
    }
  }
  return linhas;
}
