#pragma once
// Salvora's one window: the server parameters, a Backup and a Restore page,
// the log of the current run, and the commands to run, cancel and validate.
// The run itself goes on a thread of its own; the window only shows its
// lines and stays responsive.
#include "backup-utility/ConfiguracaoSalvora.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QThread;
class QToolButton;
class QMenu;
class TOperacaoSalvora;
class TPresencaSalvora;

class TfSalvoraMain : public QMainWindow {
  Q_OBJECT
 public:
  // AAppDir: the programs' folder (settings, password, database and help);
  // AWorkingDir: where the window's placement is kept.
  explicit TfSalvoraMain(const QString& AAppDir, const QString& AWorkingDir, QWidget* AParent = nullptr);
  ~TfSalvoraMain() override;

  QString ArquivoConfiguracao() const { return prvSalvoraFile; }
  bool EmExecucao() const { return prvTarefa != nullptr; }

  void Executar();
  void Cancelar();
  void ValidarLogAtual();
  void ValidarLogAnterior();
  void DerivaNomesBackup();
  void DerivaNomesRestore();
  // Writes the fields into the shared settings file (as when closing).
  bool GravaConfiguracao() const;

  QLineEdit *edServer = nullptr, *edPort = nullptr;
  QComboBox *edProtocol = nullptr, *edPageRestore = nullptr;
  QTabWidget* paginas = nullptr;
  QLineEdit *edDatabaseBackup = nullptr, *edFolderBackup = nullptr, *edFileBackup = nullptr,
            *edLogFileBackup = nullptr;
  QLineEdit *edFileRestore = nullptr, *edFolderRestore = nullptr, *edDatabaseRestore = nullptr,
            *edLogFileRestore = nullptr;
  QSpinBox* edKeepBackups = nullptr;  // backups of the database kept; 0 keeps all
  QPlainTextEdit *LogBackup = nullptr, *LogRestore = nullptr;
  QPushButton *btnExecutar = nullptr, *btnCancelar = nullptr, *btnSair = nullptr;
  QToolButton* edMenuLog = nullptr;
  QMenu* menuLog = nullptr;
  QProgressBar* progresso = nullptr;

 signals:
  // A run ended; AMensagem says what failed (empty on success).
  void OperacaoConcluida(bool AOk, const QString& AMensagem);

 protected:
  void showEvent(QShowEvent* AEvento) override;
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  void MontaTela();
  void CarregaConfiguracao();
  void MudaPagina();
  void AbreAjuda();
  // The window inside the screen's free area.
  void AjustaATela();
  void Sobre();
  void RestauraPosicao();
  void SalvaPosicao();
  void AdicionaLinha(const QString& ALinha);
  void Terminou(bool AOk, const QString& AMensagem);
  void Bloqueia(bool AEmExecucao);
  void AbreValidacao(const QString& AArquivo);
  bool ConfirmaSubstituicaoNaJanela(const QString& ABase);
  void RemoveSobras();

  QString prvAppDir, prvSalvoraFile, prvWorkingDir, prvHelpFile;
  QString prvAction, prvApplication, prvProductName;
  QString prvSenha, prvAvisoSenha;
  bool prvMostrada = false;
  // A name the user typed is his: derivations leave it alone.
  bool prvArquivoBackupDigitado = false, prvBaseRestoreDigitada = false;
  QThread* prvTarefa = nullptr;
  std::shared_ptr<TOperacaoSalvora> prvOperacao;
  QPointer<QPlainTextEdit> prvLogAtual;
  std::unique_ptr<TPresencaSalvora> prvPresenca;
};
