#pragma once
// Context help: the help topic number of each window names a page of the
// HTML manual, which F1 opens in the desktop's browser.
#include <QString>
#include <QStringList>
#include <QUrl>

// Folder of the HTML manual inside the help folder, and its opening page.
inline const QString kPastaManualHtml = QStringLiteral("Quintar");
inline const QString kPaginaInicialAjuda = QStringLiteral("index.html");

// The manual page of a help topic ("lancamentos.html"); the opening page for
// the main window's topic (10) and for a topic the manual does not know.
QString PaginaAjuda(int AContexto);
// True when the manual has a page of its own for the topic.
bool TopicoAjudaConhecido(int AContexto);
// The topics that have a page of their own.
QList<int> TopicosAjuda();
// Path of the topic's page under a help folder (which ends with the separator).
QString ArquivoAjuda(const QString& AHelpFolder, int AContexto);
