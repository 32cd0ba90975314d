#pragma once
// "Validar Log": shows a log of Salvora with every error line in red bold and
// counts those lines. The log is read on a worker thread, with progress and
// Cancelar, so the window answers while a long file is read.
#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>

#include "backup-utility/ValidacaoLog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QThread;

class TfValidarLog : public QDialog {
  Q_OBJECT
 public:
  explicit TfValidarLog(const QString& AArquivo, QWidget* AParent = nullptr);
  ~TfValidarLog() override;

  // Starts reading the log; ValidacaoConcluida tells the end.
  void Validar();
  // Stops a reading under way.
  void Cancelar();
  bool Validando() const { return prvTrabalho != nullptr; }

  QLabel* pnlCurrentLog = nullptr;
  QLabel* pnlErrorsLog = nullptr;
  QTextEdit* RzRichEdit = nullptr;
  QProgressBar* pbValidacao = nullptr;
  QPushButton* btnValidar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnSair = nullptr;

  void done(int AResultado) override;

 signals:
  // The reading ended: shown, refused or cancelled.
  void ValidacaoConcluida();

 protected:
  void showEvent(QShowEvent* AEvento) override;

 private:
  void Conclui();
  void Mostra(const TValidacaoLog& AValidacao);
  void Interrompe();

  QString prvArquivo;
  QThread* prvTrabalho = nullptr;
  std::atomic<bool> prvCancelar{false};
  // Written by the worker, read once it has finished.
  std::optional<TValidacaoLog> prvResultado;
  QString prvFalha;
};
