#pragma once
// What the about and information windows show about the running program:
// its version and build date, and the versions of the libraries it runs
// with, each read from the library itself.
#include <QList>
#include <QString>

struct VersaoBiblioteca {
  QString Nome;
  QString Versao;
};

// Qt, the Firebird client, libcurl, libxlsxwriter and libzip as loaded by
// this process (the spreadsheet library states the version it was built
// with: it has no run-time query).
QList<VersaoBiblioteca> BibliotecasEmUso();

// "Versão <FileVersion> - Referência <ProductVersion> - <ReleaseDate>".
QString LinhaVersao(const QString& AFileVersion, const QString& AProductVersion, const QString& AReleaseDate);
