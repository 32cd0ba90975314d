#include "shell/ui/Programa.h"

#include "data/TfDAC.h"
#include "data/TfxDAC.h"
#include "reports/TfReports.h"
#include "reports/ui/JanelasRelatorio.h"
#include "shell/ui/JanelasPrograma.h"
#include "shell/Globais.h"
#include "shell/Inicializacao.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfSplash.h"

#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "maintenance/AtualizacaoVersao.h"

#include <QApplication>
#include <QThread>

#include <atomic>

namespace {
const QString kFimManager = QStringLiteral("Não foi possível configurar FDManager.\r\nA aplicação será finalizada!");
const QString kFimConexao = QStringLiteral("Não foi possível configurar ADConnection.\r\nA aplicação será finalizada!");

// Shows why the program cannot go on, then the closing text, and asks it to end.
void Encerra(const QString& AMotivo, const QString& AFim) {
  if (!AMotivo.isEmpty()) MensagemErro(AMotivo);
  if (!AFim.isEmpty()) MensagemErro(AFim);
  SolicitaTermino();
}

// Checks the connection (and builds a new embedded database) on a worker
// thread while the event loop keeps the splash painted and a request to end
// answered. The error text, empty when the database answered.
QString VerificaConexaoSemBloquear() {
  QString erro;
  std::atomic<bool> feito = false;
  QObject contexto;
  QThread* trabalho = QThread::create([&erro, &feito] {
    try {
      TfxDAC::VerificaConexao();
    } catch (const std::exception& e) {
      erro = MensagemDe(e);
    }
    feito = true;
  });
  // The end of the work wakes the loop below.
  QObject::connect(trabalho, &QThread::finished, &contexto, [] {}, Qt::QueuedConnection);
  trabalho->start();
  // Not QEventLoop::exec: after a request to end the application an event
  // loop returns at once, and the wait would spin.
  while (!feito)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  trabalho->wait();
  delete trabalho;
  return erro;
}
}  // namespace

TPrograma::TPrograma() = default;

TPrograma::~TPrograma() { Finaliza(); }

bool TPrograma::Inicia(const QString& AWorkingDir, const QString& AExeDir, TfSplash* ASplash) {
  G().TerminoSolicitado = false;
  if (ASplash) ASplash->Acao(QStringLiteral("Preparando o aplicativo. Aguarde..."));
  G().ConfiguraPastas(AWorkingDir, AExeDir);
  G().CriaPastas();
  // What an interrupted update left beside the program's files.
  RegistraLog(G().LogFile, LimpaSobrasAtualizacao(G().ExeFolder));
  G().AjustaPreferenciasPastas();
  AplicaAjudaCompartilhada();
  QApplication::setApplicationName(VersionInfo().ProductName);
  // The main window's title already names the program; an empty display
  // name keeps the platform from appending it a second time.
  QApplication::setApplicationDisplayName(QStringLiteral(""));

  try {
    TfxDACManager::Instancia().IniciaConexao();
  } catch (const std::exception& e) {
    Encerra(MensagemDe(e), kFimManager);
    return false;
  }
  if (ASplash) ASplash->Acao(QStringLiteral("Conectando à base de dados. Aguarde..."));
  const QString erro = VerificaConexaoSemBloquear();
  if (!erro.isEmpty()) {
    Encerra(erro, kFimConexao);
    return false;
  }
  try {
    prvFxDAC = std::make_unique<TfxDAC>();
    prvFDAC = std::make_unique<TfDAC>();
    // The report modules live for the whole run.
    prvFReports = std::make_unique<TfReports>();
  } catch (const ErroLimiteTransacoes& e) {
    prvFDAC.reset();
    prvFxDAC.reset();
    Encerra(e.Mensagem(), QString());
    return false;
  } catch (const std::exception& e) {
    prvFReports.reset();
    prvFDAC.reset();
    prvFxDAC.reset();
    Encerra(MensagemDe(e), kFimConexao);
    return false;
  }
  InstalaJanelasRelatorio();
  RegistraJanelasPrograma(*prvFReports);
  prvMain = std::make_unique<TfMain>();
  return true;
}

void TPrograma::Finaliza() {
  if (prvMain && prvMain->isVisible()) prvMain->close();
  prvMain.reset();
  prvFReports.reset();
  if (prvFxDAC) TfxDACManager::Instancia().FechaConexao();
  prvFDAC.reset();
  prvFxDAC.reset();
}
