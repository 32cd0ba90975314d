#pragma once
// The documents shipped with the program (HTML) and the texts about the
// running program that the about and information windows show.
#include <QString>

// The document's path: the installation folder's copy, else the one beside
// the executable, else the copy built into the program.
QString CaminhoDocumento(const QString& ANome);
// The document's HTML; empty when no copy can be read.
QString LeDocumento(const QString& ANome);
// The Firebird server version of the configured connection, or the reason
// it could not be read.
QString VersaoServidorFirebird();
// The version, build date and libraries in use, as an HTML table.
QString VersoesHtml(const QString& AServidorFirebird);
// The first field of the working folder's name split at "." ("Quintarel").
QString NomeInstalacao();
