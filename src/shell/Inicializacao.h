#pragma once
// Start-up steps of the main program that need no window: the help folder,
// the clean-up after a version change, the external-tools key and the hooks
// through which the data layer joins the first show of the main window.
#include <QString>
#include <functional>

// Shared help folder: when the installation names one ("Help" of section
// Firebird), copies missing or differing help files from it and makes it the
// help folder.
void AplicaAjudaCompartilhada();
// Settles the help folder (cliente.ini, then "HelpDir" of the installation)
// and the help and manual files.
void DefineArquivosAjuda();
// When the stored ProductVersion differs from this build's: deletes the old
// layout files and the profile texts, then stores the version. True when it
// cleaned.
bool LimpezaMudancaVersao();
// "\Software\Vornsoft\<working directory name up to its first '.'>\Tools".
QString CalculaToolsPath(const QString& AAppFolder);
// True when the installation runs the embedded engine.
bool ServidorEmbarcado();

// Run once, at the first show of the main window: the database version check
// and upgrade, then the import of the dropped reference-data files. The data
// layer sets them; unset hooks do nothing.
struct TGanchosInicio {
  std::function<void()> VerificaVersao;
  std::function<void()> ImportaReferencias;
};
TGanchosInicio& GanchosInicio();
// Fills the hooks with the data layer's version check and import. The check
// writes the incompatibility text into the pending start-up message and
// shows a failure in an error box; after either, the imports of that show do
// not run. A failed municipality or holiday file is shown in an error box.
void InstalaGanchosBanco();
