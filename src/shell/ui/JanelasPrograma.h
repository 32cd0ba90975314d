#pragma once
// The windows that the main window's commands open.
class TfReports;

// Registers every window that exists with its command of the main window.
void RegistraJanelasPrograma(TfReports& AReports);
