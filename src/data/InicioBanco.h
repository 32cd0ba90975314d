#pragma once
// The database work of the main window's first show: the version check and
// then the import of the reference-data files dropped into the workspace.
// Each opens a connection of its own; the caller shows what they report.
#include <QString>

struct TResultadoVerificacaoInicial {
  bool Pronto = false;  // the imports of this show may run
  QString Pendente;     // the database is newer than the program: the text to show once
  QString Erro;         // a failed connection, step or correction: the text of an error box
};

// The version check and upgrade of the configured database.
TResultadoVerificacaoInicial VerificaVersaoInicial();
// Imports the reference-data files waiting in the workspace folder of the
// data context. The text of an error box (a failed municipality or holiday
// file, or no connection), empty when there is nothing to report.
QString ImportaReferenciasIniciais();
