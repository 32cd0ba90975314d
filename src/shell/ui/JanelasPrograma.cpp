#include "shell/ui/JanelasPrograma.h"

#include "registers/ui/TfCadastrarConta.h"
#include "registers/ui/TfCadastrarMunicipio.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "registers/ui/TfCadastrarProfissional.h"
#include "reports/TfReports.h"
#include "reports/ui/TfRptContas.h"
#include "reports/ui/TfRptObrigacoes.h"
#include "reports/ui/TfRptTransacoes.h"
#include "shell/ui/TfMain.h"

void RegistraJanelasPrograma(TfReports& AReports) {
  TfMain::RegistraJanela(QStringLiteral("acCadastrarProfissionais"), [] { return new TfCadastrarProfissional; });
  TfMain::RegistraJanela(QStringLiteral("acCadastrarPessoas"), [] { return new TfCadastrarPessoa; });
  TfMain::RegistraJanela(QStringLiteral("acCadastrarContas"), [] { return new TfCadastrarConta; });
  TfMain::RegistraJanela(QStringLiteral("acCadastrarMunicipios"), [] { return new TfCadastrarMunicipio; });
  TfReports* reports = &AReports;
  TfMain::RegistraJanela(QStringLiteral("acListaObrigacoes"), [reports] { return new TfRptObrigacoes(*reports); });
  TfMain::RegistraJanela(QStringLiteral("acListaTransacoes"), [reports] { return new TfRptTransacoes(*reports); });
  TfMain::RegistraJanela(QStringLiteral("acListaContas"), [reports] { return new TfRptContas(*reports); });
}
