#include "shell/ui/Programa.h"

#include "data/TfDAC.h"
#include "data/TfxDAC.h"
#include "reports/TfReports.h"
#include "reports/ui/JanelasRelatorio.h"
#include "shell/ui/JanelasPrograma.h"
#include "shell/Globais.h"
#include "shell/Inicializacao.h"
#include "shell/Preferencias.h"
#include "shell/ui/TfMain.h"
#include "shell/ui/TfSplash.h"

#include <QApplication>

TPrograma::TPrograma() = default;

TPrograma::~TPrograma() { Finaliza(); }

bool TPrograma::Inicia(const QString& AWorkingDir, const QString& AExeDir, TfSplash* ASplash) {
  G().TerminoSolicitado = false;
  if (ASplash) ASplash->Acao(QStringLiteral("Preparando o aplicativo. Aguarde..."));
  G().ConfiguraPastas(AWorkingDir, AExeDir);
  G().CriaPastas();
  G().AjustaPreferenciasPastas();
  AplicaAjudaCompartilhada();
  QApplication::setApplicationName(VersionInfo().ProductName);
  QApplication::setApplicationDisplayName(VersionInfo().ProductName);

  TfxDACManager::Instancia().IniciaConexao();
  if (G().TerminoSolicitado) return false;
  fxDAC_ = std::make_unique<TfxDAC>();
  if (!G().TerminoSolicitado) fDAC_ = std::make_unique<TfDAC>();
  if (G().TerminoSolicitado) {
    fDAC_.reset();
    fxDAC_.reset();
    return false;
  }
  // The report modules live for the whole run.
  fReports_ = std::make_unique<TfReports>();
  InstalaJanelasRelatorio();
  RegistraJanelasPrograma(*fReports_);
  main_ = std::make_unique<TfMain>();
  fzPref_ = std::make_unique<TfzPreferences>();
  fPref_ = std::make_unique<TfPreferences>();
  fzPreferences = fzPref_.get();
  fPreferences = fPref_.get();
  return true;
}

void TPrograma::Finaliza() {
  if (main_ && main_->isVisible()) main_->close();
  fzPreferences = nullptr;
  fPreferences = nullptr;
  fPref_.reset();
  fzPref_.reset();
  main_.reset();
  fReports_.reset();
  if (fxDAC_ && ServidorEmbarcado()) TfxDACManager::Instancia().FechaConexao();
  fDAC_.reset();
  fxDAC_.reset();
}
