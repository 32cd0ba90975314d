#pragma once
// A small file system of the test's own (tmpfs mounted on a temporary
// folder), to make writes fail the way a full or read-only disk does. Needs
// the right to mount (root here); a test without it skips its cases.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class DiscoPequeno {
 public:
  explicit DiscoPequeno(qint64 ABytes) : prvBytes(ABytes) {
    const QByteArray opcoes = "size=" + QByteArray::number(ABytes) + ",mode=0755";
    prvMontado = ::mount("tmpfs", QFile::encodeName(prvPonto.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                         opcoes.constData()) == 0;
  }
  ~DiscoPequeno() {
    if (prvMontado) ::umount2(QFile::encodeName(prvPonto.path()).constData(), MNT_DETACH);
  }
  DiscoPequeno(const DiscoPequeno&) = delete;
  DiscoPequeno& operator=(const DiscoPequeno&) = delete;

  bool Montado() const { return prvMontado; }
  QString Caminho(const QString& ANome = {}) const {
    return ANome.isEmpty() ? prvPonto.path() : QDir(prvPonto.path()).filePath(ANome);
  }

  // Takes every free byte with a filler file, as another program filling the
  // disk would.
  void Enche() {
    const int fd = ::open(QFile::encodeName(Caminho(QStringLiteral(".enchimento"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    const QByteArray bloco(4096, 'x');
    while (::write(fd, bloco.constData(), size_t(bloco.size())) > 0) {
    }
    // The last partial block.
    while (::write(fd, bloco.constData(), 1) > 0) {
    }
    ::close(fd);
  }
  // Gives back the filler's bytes.
  void Esvazia() { QFile::remove(Caminho(QStringLiteral(".enchimento"))); }
  // Makes the whole file system read-only (or writable again).
  bool SomenteLeitura(bool ASim) {
    const QByteArray opcoes = "size=" + QByteArray::number(prvBytes);
    return ::mount("tmpfs", QFile::encodeName(prvPonto.path()).constData(), "tmpfs",
                   MS_REMOUNT | MS_NOSUID | MS_NODEV | (ASim ? MS_RDONLY : 0), opcoes.constData()) == 0;
  }

 private:
  QTemporaryDir prvPonto;
  qint64 prvBytes;
  bool prvMontado = false;
};
