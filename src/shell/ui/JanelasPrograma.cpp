/*
 * Binds each main-window action name to a factory that builds its window, and wires the callbacks
 * through which one window opens another. Every factory goes through Protegida, so a window whose
 * construction throws shows the error and yields null instead of ending the program. The report
 * windows share the one TfReports passed in, captured by pointer. The dashboard, the statement
 * import and the tax export reach other windows by running their actions on fMain. The function
 * ends by opening the channel through which an update asks this running copy to close.
 */
#include "shell/ui/JanelasPrograma.h"

#include "bank/ui/TfImportarExtrato.h"
#include "cashbook/ui/TfApurarLivroCaixa.h"
#include "framework/ui/TCampoData.h"
#include "cashbook/ui/TfEmitirReciboPadrao.h"
#include "cashbook/ui/TfEmitirRPAs.h"
#include "cashbook/ui/TfLancarTransacoes.h"
#include "cashbook/ui/TfVerificarIntegridade.h"
#include "documents/ui/TfCentralDocumentos.h"
#include "exports/ui/TfExportarCarneLeao.h"
#include "obligations/ui/TfApurarFluxoObrigacoes.h"
#include "obligations/ui/TfFiscalizarObrigacoes.h"
#include "obligations/ui/TfRegistrarObrigacoes.h"
#include "registers/ui/TfCadastrarConta.h"
#include "registers/ui/TfCadastrarMunicipio.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "registers/ui/TfCadastrarProfissional.h"
#include "reports/TfReports.h"
#include "reports/ui/TfRptContas.h"
#include "reports/ui/TfRptObrigacoes.h"
#include "reports/ui/TfRptTransacoes.h"
#include "summary/ui/TfResumoAno.h"
#include "summary/ui/LivroCaixaMes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include "framework/ui/TCampoData.h"
#include <QDate>
#include "framework/Erro.h"
#include "framework/ui/TextoErro.h"
#include "maintenance/CanalInstalacao.h"
#include "maintenance/ui/TfAddTools.h"
#include "maintenance/ui/TfAtualizarVersao.h"
#include "maintenance/ui/TfDocumentos.h"
#include "maintenance/ui/TfPreferencesJanela.h"
#include "maintenance/ui/TfSobre.h"
#include "shell/Globais.h"
#include "shell/Inicializacao.h"
#include "maintenance/ui/TfSalvora.h"
#include "framework/Mensagens.h"
#include "shell/ui/TfMain.h"
#include "tax/ui/TfImportarAliquotasValores.h"
#include "tax/ui/TfRegistrarAliquotasINSS.h"
#include "tax/ui/TfRegistrarAliquotasIRRF.h"
#include "tax/ui/TfRegistrarAliquotasSESTSENAT.h"
#include "slips/ui/TfApurarSESTSENAT.h"
#include "slips/ui/TfEmitirDARF.h"
#include "slips/ui/TfEmitirGPS.h"
#include "tax/ui/TfHistorico.h"

#include <QCoreApplication>

namespace {
// A window that cannot be built (its connection fails) says why in an error
// box and is not opened.
template <typename F>
TfMain::FabricaJanela Protegida(F AFabrica) {
  // The factory is copied into the returned function, which may run long after this call; only
  // exceptions derived from std::exception are caught, and any other passes through.
  return [AFabrica]() -> TfzForm* {
    try {
      return AFabrica();
    } catch (const std::exception& e) {
      MostraErro(e);
      return nullptr;
    }
  };
}
}  // namespace

void RegistraJanelasPrograma(TfReports& AReports) {
  TfMain::RegistraJanela(QStringLiteral("acRegistrarAliquotasIRRF"),
                         Protegida([] { return new TfRegistrarAliquotasIRRF; }));
  TfMain::RegistraJanela(QStringLiteral("acRegistrarAliquotasINSS"),
                         Protegida([] { return new TfRegistrarAliquotasINSS; }));
  TfMain::RegistraJanela(QStringLiteral("acRegistrarAliquotasSESTSENAT"),
                         Protegida([] { return new TfRegistrarAliquotasSESTSENAT; }));
  TfMain::RegistraJanela(QStringLiteral("acImportarAliquotasValores"),
                         Protegida([] { return new TfImportarAliquotasValores; }));
  TfMain::RegistraJanela(QStringLiteral("acCadastrarProfissionais"),
                         Protegida([] { return new TfCadastrarProfissional; }));
  TfMain::RegistraJanela(QStringLiteral("acCadastrarPessoas"), Protegida([] { return new TfCadastrarPessoa; }));
  TfMain::RegistraJanela(QStringLiteral("acCadastrarContas"), Protegida([] { return new TfCadastrarConta; }));
  TfMain::RegistraJanela(QStringLiteral("acCadastrarMunicipios"), Protegida([] { return new TfCadastrarMunicipio; }));
  // A pointer rather than the reference is captured, so each lambda copies only an address;
  // AReports must therefore outlive every factory and the callbacks below, which can run at any
  // time while the program is open.
  TfReports* reports = &AReports;
  TfMain::RegistraJanela(QStringLiteral("acListaObrigacoes"),
                         Protegida([reports] { return new TfRptObrigacoes(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acListaTransacoes"),
                         Protegida([reports] { return new TfRptTransacoes(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acListaContas"), Protegida([reports] { return new TfRptContas(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acResumoAno"), Protegida([reports] { return new TfResumoAno(*reports); }));
  // A month clicked on the dashboard opens the cash-book window as its menu
  // command opens it, on the professional and the month.
  TfResumoAno::DefineAbreLivroCaixa([reports](int AIdProfissional, int AAno, int AMes) {
    // Prefers the window that the menu command opens inside the main window: after Executa, the
    // active MDI subwindow is used only when its widget is a TfApurarLivroCaixa.
    TfApurarLivroCaixa* j = nullptr;
    if (fMain) {
      fMain->Executa(QStringLiteral("acApurarLivroCaixa"));
      if (QMdiSubWindow* sub = fMain->mdiArea->activeSubWindow()) j = qobject_cast<TfApurarLivroCaixa*>(sub->widget());
    }
    // No main window, a factory that returned null, or another subwindow left active all end here:
    // a free-standing window is built on the same reports and deletes itself when closed, so the
    // month is still shown.
    if (!j) {
      j = new TfApurarLivroCaixa(*reports);
      j->setAttribute(Qt::WA_DeleteOnClose);
      j->show();
    }
    // The same preparation on either path, once j is certainly non-null.
    PreparaLivroCaixaMes(*j, AIdProfissional, AAno, AMes);
  });
  TfMain::RegistraJanela(QStringLiteral("acLancarTransacoes"), Protegida([] { return new TfLancarTransacoes; }));
  TfMain::RegistraJanela(QStringLiteral("acLancarRPAsDeTerceiros"), Protegida([] { return new TfLancarRPAs; }));
  TfMain::RegistraJanela(QStringLiteral("acLancarRPAsParaTerceiros"), Protegida([] { return new TfEmitirRPAs; }));
  TfMain::RegistraJanela(QStringLiteral("acApurarLivroCaixa"),
                         Protegida([reports] { return new TfApurarLivroCaixa(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acImportarExtrato"), Protegida([] {
                           auto* j = new TfImportarExtrato;
                           // "Apurar Livro Caixa" of the first month the import touched.
                           j->AbreLivroCaixa = [](int AIdProfissional, int AAno, int AMes) {
                             if (!fMain) return;
                             fMain->Executa(QStringLiteral("acApurarLivroCaixa"));
                             // Here the window comes from the global fApurarLivroCaixa, not from
                             // the active subwindow; when it is absent or has no row for the
                             // professional, the callback stops silently and sets no period.
                             TfApurarLivroCaixa* l = fApurarLivroCaixa;
                             if (!l || !l->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL")},
                                                            {QString::number(AIdProfissional)}))
                               return;
                             // Selects the professional's row as a user's double click would,
                             // before the period is filled in and computed.
                             l->DBGridDblClick();
                             // The period runs from day 1 to the day before the next month's
                             // first: for month 2 of a leap year that is the 1st to the 29th, and
                             // for month 12 addMonths rolls into the next January, so the end is
                             // 31 December.
                             const QDate inicio(AAno, AMes, 1);
                             l->edDtInicial->DefineData(inicio);
                             l->edDtFinal->DefineData(inicio.addMonths(1).addDays(-1));
                             l->btnApurarClick();
                           };
                           return j;
                         }));
  // The receipt service receives the reports here at registration, before any menu command can
  // call the receipt factory below.
  DefineServicoRecibo(reports);
  TfMain::RegistraJanela(QStringLiteral("acEmitirReciboPadrao"),
                         Protegida([] { return JanelaReciboPadrao(); }));
  TfMain::RegistraJanela(QStringLiteral("acVerificarIntegridade"),
                         Protegida([] { return new TfVerificarIntegridade; }));
  TfMain::RegistraJanela(QStringLiteral("acSalvora"), Protegida([] { return new TfSalvora; }));
  TfMain::RegistraJanela(QStringLiteral("acEmitirGPS"), Protegida([reports] { return new TfEmitirGPS(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acApurarSESTSENAT"), Protegida([] { return new TfApurarSESTSENAT; }));
  TfMain::RegistraJanela(QStringLiteral("acEmitirDARF"), Protegida([reports] { return new TfEmitirDARF(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acExportarCarneLeao"), Protegida([] {
                           auto* j = new TfExportarCarneLeao;
                           // The export window reaches the document centre only through this
                           // action, and the callback does nothing when there is no main window.
                           j->AbreCentralDocumentos = [] {
                             if (fMain) fMain->Executa(QStringLiteral("acCentralDocumentos"));
                           };
                           return j;
                         }));
  TfMain::RegistraJanela(QStringLiteral("acHistoricoPrevidenciaSocial"),
                         Protegida([] { return new TfHistPrevidenciaSocial; }));
  TfMain::RegistraJanela(QStringLiteral("acHistoricoImpostoRenda"), Protegida([] { return new TfHistImpostoRenda; }));
  TfMain::RegistraJanela(QStringLiteral("acHistoricoSESTSENAT"), Protegida([] { return new TfHistSESTSENAT; }));
  TfMain::RegistraJanela(QStringLiteral("acRegistrarObrigacoes"),
                         Protegida([] { return new TfRegistrarObrigacoes; }));
  TfMain::RegistraJanela(QStringLiteral("acCentralDocumentos"), Protegida([] { return new TfCentralDocumentos; }));
  TfMain::RegistraJanela(QStringLiteral("acApurarFluxoObrigacoes"),
                         Protegida([reports] { return new TfApurarFluxoObrigacoes(*reports); }));
  TfMain::RegistraJanela(QStringLiteral("acFiscalizarObrigacoes"),
                         Protegida([] { return new TfFiscalizarObrigacoes; }));
  TfMain::RegistraJanela(QStringLiteral("acPreferences"), Protegida([] { return new TfPreferencesJanela; }));
  TfMain::RegistraJanela(QStringLiteral("acAddTools"), Protegida([] {
                           // Uses the main window's tools path when the window exists; otherwise
                           // CalculaToolsPath builds it from G().AppFolder.
                           return new TfAddTools(fMain ? fMain->ToolsPath : CalculaToolsPath(G().AppFolder));
                         }));
  TfMain::RegistraJanela(QStringLiteral("acAtualizarVersao"), Protegida([] { return new TfAtualizarVersao; }));
  TfMain::RegistraJanela(QStringLiteral("acHistoricoVersoes"), Protegida([] { return CriaHistoricoVersoes(); }));
  TfMain::RegistraJanela(QStringLiteral("acSobre"), Protegida([] { return new TfSobre; }));
  TfMain::RegistraJanela(QStringLiteral("acInformacoes"), Protegida([] { return CriaInformacoes(); }));
  // An update of this installation asks this copy to close through it.
  IniciaCanalPrograma(QCoreApplication::applicationDirPath(), [] { return fMain && fMain->close(); });
}
