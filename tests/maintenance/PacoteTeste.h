/*
 * Test helpers that write ZIP packages with libzip and read or write whole files. CriaZip adds
 * each entry as a directory when its name ends in "/", otherwise as a file from its bytes, and
 * stamps each with its own Unix mode so links can be written as such. LeArquivo returns a marker
 * for a file it cannot open, and GravaArquivo throws on any short or failed write.
 */
#pragma once
// ZIP packages written for the tests, including the entries a safe
// extraction must refuse (absolute names, "..", links).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

struct EntradaZip {
  QString Nome;
  QByteArray Dados;
  // The mode is stored in the entry's external attributes as written.
  unsigned Modo = S_IFREG | 0644;  // S_IFLNK for a link (Dados is its target)
};

inline void CriaZip(const QString& ACaminho, const QList<EntradaZip>& AEntradas) {
  int erro = 0;
  zip_t* z = zip_open(QFile::encodeName(ACaminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) throw std::runtime_error("zip_open");
  for (const EntradaZip& e : AEntradas) {
    const QByteArray nome = e.Nome.toUtf8();
    zip_int64_t i;
    if (e.Nome.endsWith(u'/')) {
      i = zip_dir_add(z, nome.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      // At least one byte is allocated even for empty data; the copy goes to libzip with its free
      // flag set, so libzip frees it.
      void* copia = std::malloc(std::max<qsizetype>(1, e.Dados.size()));
      std::memcpy(copia, e.Dados.constData(), e.Dados.size());
      zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(e.Dados.size()), 1);
      i = zip_file_add(z, nome.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    if (i < 0) throw std::runtime_error("zip_file_add " + e.Nome.toStdString());
    // Unix modes sit in the upper 16 bits of the external attributes.
    zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.Modo) << 16);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close");
}

inline QByteArray LeArquivo(const QString& ACaminho) {
  QFile f(ACaminho);
  // The marker lets a comparison show a missing file as a mismatch instead of throwing.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

inline void GravaArquivo(const QString& ACaminho, const QByteArray& ADados) {
  QFile f(ACaminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ADados) != ADados.size())
    throw std::runtime_error("não gravou " + ACaminho.toStdString());
}
