// Quintarel: the main program.
#include "data/TfxDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "shell/Globais.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextStream>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const TVersionInfo& vi = VersionInfo();
  app.setApplicationName(vi.ProductName);
  app.setApplicationDisplayName(vi.ProductName);

  // Folders and settings files.
  G().ConfiguraPastas(QDir::currentPath(), QCoreApplication::applicationDirPath());
  G().CriaPastas();
  G().AjustaPreferenciasPastas();

  // Long-lived data modules.
  TfxDACManager::Instancia().IniciaConexao();
  auto dac = std::make_unique<TfxDAC>();
  if (G().TerminoSolicitado) return 1;

  QMainWindow janela;
  janela.setWindowTitle(vi.ProductName);
  const QString status = QStringLiteral(" %1 -- Versão %2 -- (%3) - %4 -- %5")
                             .arg(vi.ProductName, vi.FileVersion, vi.ProductVersion, vi.ReleaseDate, vi.LegalCopyright);
  janela.statusBar()->showMessage(status);
  auto* rotulo = new QLabel(QStringLiteral("Base de dados aberta: %1").arg(CaminhoBaseDados()), &janela);
  rotulo->setAlignment(Qt::AlignCenter);
  janela.setCentralWidget(rotulo);
  QTextStream(stdout) << status.trimmed() << Qt::endl
                      << QStringLiteral("Base de dados aberta: %1").arg(CaminhoBaseDados()) << Qt::endl;
  janela.showMaximized();
  const int rc = app.exec();
  if (dac->Configuracao().Embarcado()) TfxDACManager::Instancia().FechaConexao();
  return rc;
}
