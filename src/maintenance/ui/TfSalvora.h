#pragma once
// "Backup/Restore": writes the settings Salvora shares with the main program
// (the database and how to reach it, the folders and the operation chosen)
// and starts Salvora, which does the work in its own process.
#include "framework/ui/TfzForm.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfSalvora : public TfzForm {
  Q_OBJECT
 public:
  explicit TfSalvora(QWidget* AParent = nullptr);

  // Writes the shared settings and starts Salvora; a failure of either is
  // shown and nothing is started with settings that were not written.
  void Executar();

  // Salvora beside the main program's executable, and the settings file the
  // two share.
  static QString ProgramaSalvora();
  QString ArquivoConfiguracao() const { return prvSalvoraFile; }

  QPlainTextEdit* RzMemo = nullptr;
  QRadioButton* rbBackup = nullptr;
  QRadioButton* rbRestore = nullptr;
  QPushButton* btnExecutar = nullptr;
  QPushButton* btnRetornar = nullptr;

 protected:
  void showEvent(QShowEvent* AEvento) override;

 private:
  void Prepara();
  QString prvSalvoraFile, prvDatabase, prvFolderBackup, prvFolderRestore, prvDatabaseRestore;
  QString prvServer, prvPort, prvProtocol;
};
