#pragma once
// "Validar Log": shows a log of Salvora with every error line in red bold and
// counts those lines.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TfValidarLog : public QDialog {
  Q_OBJECT
 public:
  explicit TfValidarLog(const QString& AArquivo, QWidget* AParent = nullptr);

  void Validar();

  QLabel* pnlCurrentLog = nullptr;
  QLabel* pnlErrorsLog = nullptr;
  QTextEdit* RzRichEdit = nullptr;
  QPushButton* btnValidar = nullptr;
  QPushButton* btnSair = nullptr;

 protected:
  void showEvent(QShowEvent* AEvento) override;

 private:
  QString prvArquivo;
};
