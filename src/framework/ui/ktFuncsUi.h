#pragma once
// The dialog helpers of the common functions: real message boxes,
// the folder picker, printing of plain text, the drop-down lists and the
// shell's "open".
#include <QString>

class QComboBox;
class QPrinter;
class QTextEdit;
class QWidget;

// Installs the handler of the message-box family (framework/Mensagens.h) that
// shows real QMessageBox dialogs with the buttons "&Sim", "&Não", "OK" and
// "Cancelar", parented to the active window, the default button focused;
// Escape answers Cancelar, else Não, else OK.
void InstalaMensagensGraficas();

// Shows the folder dialog (starting at APasta when it exists) and, when the
// user picks a folder, writes it to APasta and returns true; on cancel APasta
// is left unchanged and the result is false.
bool SelecionaPasta(const QString& ATitulo, QString& APasta);

// Prints the plain text (the title and an empty line first when the title is
// not empty) on APrinter, the default printer when null. A printer that cannot
// be started or a failed page shows "Erro durante a impressão" in an error box
// and returns false.
bool ImprimeTexto(const QString& ATexto, const QString& ATitulo, QPrinter* APrinter = nullptr);
bool ImprimeTexto(const QTextEdit* AEditor, const QString& ATitulo, QPrinter* APrinter = nullptr);

// Clear the list and add the items of the fixed lists in order, upper-cased when
// AMaiusculas is set.
void CarregaEstadoCivil(QComboBox* ALista, bool AMaiusculas = false);
void CarregaSexo(QComboBox* ALista, bool AMaiusculas = false);
void CarregaUF(QComboBox* ALista, bool AMaiusculas = false);

// Asks the desktop to open the file, folder, program or address; true when it
// accepted. AOwner is kept for the callers' signature.
bool ExecutaArquivo(QWidget* AOwner, const QString& AArquivo);
