#pragma once
// The version update window: looks up the developer's version file over
// HTTPS, asks as the comparison of versions calls for, downloads the package
// with progress and Cancel off the user-interface thread, and installs it
// only once its SHA-256 matches the one published beside it. A failure at
// any step leaves the installed version as it was and says why.
#include "framework/Transferencia.h"
#include "framework/ui/TfzForm.h"
#include "maintenance/AtualizacaoVersao.h"

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfAtualizarVersao : public TfzForm {
  Q_OBJECT
 public:
  explicit TfAtualizarVersao(QWidget* AParent = nullptr);
  ~TfAtualizarVersao() override;

  QPlainTextEdit* RzMemo = nullptr;
  QCheckBox* chkInstall = nullptr;
  QPushButton* btnVerificar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnSair = nullptr;
  QLabel* lblProgress = nullptr;
  QProgressBar* ProgressBar = nullptr;

  // How the window reaches the world; the program's defaults, replaced by tests.
  std::function<ContextoAtualizacao()> FabricaContexto;
  // Transfer limits and time-outs (the CA file comes from the settings).
  OpcoesTransferencia Opcoes;
  // The transfer itself (an HTTPS download into a file).
  std::function<void(const QString&, const QString&, const OpcoesTransferencia&)> Transfere = &BaixaArquivo;
  FuncaoExecuta ExecutaInstalador = &ExecutaPrograma;
  // Asks the other copies of the installation to close; the number still open.
  std::function<int(const ContextoAtualizacao&)> FechaCopias;
  // Starts the installed program again and ends this one.
  std::function<void(const ContextoAtualizacao&)> Reinicia;

  void btnVerificarClick();
  void btnCancelarClick();
  bool Ocupado() const { return prvOcupado; }
  // The outcome of the last run, as told to the user.
  QString Resultado() const { return prvResultado; }
  void MontaInstrucoes();

 signals:
  void Concluido(const QString& AResultado);

 protected:
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  // Runs ATrabalho on a worker thread, then AFim on this thread with the
  // error text (empty on success).
  void EmSegundoPlano(std::function<void()> ATrabalho, std::function<void(const QString&)> AFim);
  void Baixa(const VersaoPublicada& AVersao);
  void Instala(const QString& APacote, const VersaoPublicada& AVersao);
  void Termina(const QString& AResultado, bool AErro, bool AMostra = true);
  void MostraProgresso(qint64 ARecebido, qint64 ATotal);
  OpcoesTransferencia OpcoesCom(qint64 ATamanhoMaximo, bool AProgresso);

  // Shared with the worker, which may outlive the window.
  std::shared_ptr<AtualizadorVersao> prvAtualizador;
  std::shared_ptr<std::atomic<bool>> prvCancelar;
  bool prvOcupado = false;
  QString prvResultado;
};
