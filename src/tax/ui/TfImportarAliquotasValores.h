#pragma once
// "Importar Alíquotas e Valores": downloads one reference-data file over
// HTTPS (off the interface thread, with progress and Cancel) and imports it
// through the same reader and the same validate-then-replace path as the
// start-up import. A download or a file that fails leaves the database and
// any file already waiting in the workspace folder as they were. The rate
// tables shipped with the program can be imported the same way without a
// connection.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "data/ImportaReferencia.h"
#include "data/TfxDAC.h"
#include "framework/ui/TfzForm.h"

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

// Where the files are fetched from: the preference "Endereço Tabelas" of
// section "Internet", by default https://<Site Desenvolvedor>/download/, and
// an extra trusted CA file ("Arquivo CA", empty for the system's store).
struct TConfigDownloadReferencia {
  QString Endereco;  // ends with "/"
  QString ArquivoCA;
  static TConfigDownloadReferencia Le(const QString& AArquivoPreferencias);
};

class TfImportarAliquotasValores : public TfzFormBar {
  Q_OBJECT
 public:
  explicit TfImportarAliquotasValores(std::unique_ptr<TfxDAC> ADac = nullptr, QWidget* AParent = nullptr);
  ~TfImportarAliquotasValores() override;

  // Downloads the table's file and imports it.
  void Importar(TTabelaReferencia ATabela);
  // Imports the rate file shipped with the program (IRRF, INSS, SEST-SENAT).
  void ImportarDoPrograma(TTabelaReferencia ATabela);
  void Cancelar();
  bool Ocupado() const { return prvTrabalho != nullptr; }
  // The log, one entry per line.
  QStringList Log() const;

  QTabWidget* pgcTabelas = nullptr;
  QPushButton* btnImportar[5] = {};
  QPushButton* btnImportarDoPrograma[3] = {};
  QCheckBox* chkAtualizarTodos[3] = {};
  QPlainTextEdit* memLog = nullptr;
  QProgressBar* pbDownload = nullptr;
  QPushButton* btnCancelarDownload = nullptr;

 signals:
  // The download and import ended (in any way).
  void ImportacaoConcluida();

 protected:
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  void Inicia(TTabelaReferencia ATabela, bool ADownload);
  void Conclui();
  void Registra(const QString& ALinha);
  void Ocupa(bool AOcupado);

  std::unique_ptr<TfxDAC> prvDac;
  QThread* prvTrabalho = nullptr;
  std::atomic<bool> prvCancelar{false};
  QString prvErro;  // shown in an error box when the work ends
};
