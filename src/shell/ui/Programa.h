#pragma once
// The start-up of the main program in its fixed order and its shutdown.
#include <QString>
#include <memory>

class TfMain;
class TfSplash;
class TfDAC;
class TfxDAC;
class TfReports;

class TPrograma {
 public:
  TPrograma();
  ~TPrograma();
  // Folders, settings (the preference store among them), the long-lived
  // modules and the main window. False when the program must end: then no main window
  // exists. ASplash, when given, shows the progress texts.
  bool Inicia(const QString& AWorkingDir, const QString& AExeDir, TfSplash* ASplash = nullptr);
  TfMain* Principal() const { return prvMain.get(); }
  // Frees the main window (with the windows it keeps) and the modules, and
  // closes every connection, embedded or on a server.
  void Finaliza();

 private:
  std::unique_ptr<TfxDAC> prvFxDAC;
  std::unique_ptr<TfDAC> prvFDAC;
  std::unique_ptr<TfReports> prvFReports;
  std::unique_ptr<TfMain> prvMain;
};
