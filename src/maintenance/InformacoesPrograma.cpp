/*
 * Collects the name and version of each library the program uses, asking Qt, the Firebird client,
 * libcurl and libzip at run time and taking libxlsxwriter's compile-time macro, and formats the
 * one-line version text.
 */
#include "maintenance/InformacoesPrograma.h"

#include <QtGlobal>

#include <curl/curl.h>
#include <ibase.h>
#include <xlsxwriter.h>
#include <zip.h>

QList<VersaoBiblioteca> BibliotecasEmUso() {
  QList<VersaoBiblioteca> r;
  r.append({QStringLiteral("Qt"), QString::fromLatin1(qVersion())});
  // Zero-filled so the text is terminated even if the client writes nothing into it.
  char fb[256] = {};
  isc_get_client_version(fb);
  r.append({QStringLiteral("Firebird (cliente)"), QString::fromLatin1(fb)});
  const curl_version_info_data* c = curl_version_info(CURLVERSION_NOW);
  QString curl = QString::fromLatin1(c->version);
  // ssl_version is null in a libcurl built without TLS; then only the curl version is shown.
  if (c->ssl_version) curl += QStringLiteral(" (%1)").arg(QString::fromLatin1(c->ssl_version));
  r.append({QStringLiteral("libcurl"), curl});
  r.append({QStringLiteral("libxlsxwriter"), QStringLiteral(LXW_VERSION)});
  r.append({QStringLiteral("libzip"), QString::fromLatin1(zip_libzip_version())});
  return r;
}

QString LinhaVersao(const QString& AFileVersion, const QString& AProductVersion, const QString& AReleaseDate) {
  return QStringLiteral("Versão ") + AFileVersion + QStringLiteral(" - Referência ") + AProductVersion +
         QStringLiteral(" - ") + AReleaseDate;
}
