#pragma once
// The external-tools window: up to ten tools, each a title and the program
// it starts. The list holds each tool's title, path and slot together, so
// reordering or editing never mixes the paths of tools with equal titles.
// Additions, edits and deletions are stored at once; a new order when the
// window closes.
#include "framework/ui/TfzForm.h"
#include "maintenance/FerramentasExternas.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TfAddTools : public TfzForm {
  Q_OBJECT
 public:
  // AToolsPath: the key of the list (the main window's ToolsPath).
  explicit TfAddTools(const QString& AToolsPath, QWidget* AParent = nullptr);

  QListWidget* listPrograms = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnDelete = nullptr;
  QToolButton* btnUp = nullptr;
  QToolButton* btnDown = nullptr;
  QPushButton* btnExit = nullptr;
  QLineEdit* edProgram = nullptr;
  QToolButton* edProgramButton = nullptr;
  QLineEdit* edTitle = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnAdd = nullptr;
  bool MakeRegistry = false;

  void btnNewClick();
  void btnEditClick();
  void btnDeleteClick();
  void btnUpClick();
  void btnDownClick();
  void btnCancelClick();
  void btnAddClick();
  // The tools in the order shown.
  QList<Ferramenta> Lista() const;

 protected:
  void FormShow() override;
  void FormActivate() override;
  void closeEvent(QCloseEvent* AEvento) override;
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

 private:
  void Ocioso();
  void AtualizaBotoes();
  void Troca(int A, int B);
  FerramentasExternas prvFerramentas;
  bool prvNovo = false;
};
