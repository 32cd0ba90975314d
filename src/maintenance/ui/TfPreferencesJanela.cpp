#include "maintenance/ui/TfPreferencesJanela.h"

#include "framework/Dinheiro.h"
#include "framework/IniFile.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/ktFuncsUi.h"
#include "maintenance/ValidacaoPreferencias.h"
#include "maintenance/ui/CorWindows.h"
#include "shell/Globais.h"
#include "shell/Preferencias.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kInterface = QStringLiteral("Interface");
const QString kOperacional = QStringLiteral("Operacional");
const QString kInternet = QStringLiteral("Internet");

QGroupBox* Grupo(const QString& ATitulo, QWidget* APai) { return new QGroupBox(ATitulo, APai); }

QString MontaValor(const TCampoNumerico* AEdit) {
  const std::optional<Dinheiro> v = Dinheiro::Le(AEdit->text().trimmed());
  return v ? v->Formata() : AEdit->text();
}
}  // namespace

TfPreferencesJanela::TfPreferencesJanela(QWidget* AParent) : TfzForm(AParent) {
  setObjectName(QStringLiteral("fPreferences"));
  setWindowTitle(QStringLiteral("Preferências"));
  HelpContextJanela = 360;
  auto* raiz = new QVBoxLayout(this);
  pgcPreferences = new QTabWidget(this);
  pgcPreferences->setObjectName(QStringLiteral("pgcPreferences"));
  raiz->addWidget(pgcPreferences);

  // ---- Interface
  tabInterface = new QWidget;
  tabInterface->setObjectName(QStringLiteral("tabInterface"));
  auto* li = new QVBoxLayout(tabInterface);
  auto* gJanelas = Grupo(QStringLiteral("Janelas "), tabInterface);
  auto* lj = new QVBoxLayout(gJanelas);
  rbTop = new QRadioButton(QStringLiteral("Posicionar no topo"), gJanelas);
  rbLeftTop = new QRadioButton(QStringLiteral("Posicionar no topo, à esquerda"), gJanelas);
  rbNoPosition = new QRadioButton(QStringLiteral("Manter posição"), gJanelas);
  for (QRadioButton* r : {rbTop, rbLeftTop, rbNoPosition}) lj->addWidget(r);
  auto* gRel = Grupo(QStringLiteral("Relatórios "), tabInterface);
  auto* lr = new QVBoxLayout(gRel);
  rbSemData = new QRadioButton(QStringLiteral("Não utilizar data de emissão"), gRel);
  rbDataSistema = new QRadioButton(QStringLiteral("Utilizar data do sistema"), gRel);
  rbSolicitaData = new QRadioButton(QStringLiteral("Solicitar data de emissão"), gRel);
  for (QRadioButton* r : {rbSemData, rbDataSistema, rbSolicitaData}) lr->addWidget(r);
  // Groups that may show no selection at all (a stored value matching none).
  for (auto botoes : {QList<QRadioButton*>{rbTop, rbLeftTop, rbNoPosition},
                      QList<QRadioButton*>{rbSemData, rbDataSistema, rbSolicitaData}}) {
    auto* g = new QButtonGroup(this);
    g->setExclusive(false);
    for (QRadioButton* r : botoes) {
      r->setAutoExclusive(false);
      g->addButton(r);
      connect(r, &QRadioButton::toggled, this, [botoes, r](bool AMarcado) {
        if (!AMarcado) return;
        for (QRadioButton* o : botoes)
          if (o != r) o->setChecked(false);
      });
    }
  }
  auto* linha1 = new QHBoxLayout;
  linha1->addWidget(gJanelas);
  linha1->addWidget(gRel);
  li->addLayout(linha1);

  auto* gPastas = Grupo(QStringLiteral("Pastas "), tabInterface);
  auto* lp = new QFormLayout(gPastas);
  auto pasta = [this, gPastas, lp](const QString& ARotulo, const QString& ANome, QToolButton*& ABotao) {
    auto* e = new QLineEdit(gPastas);
    e->setObjectName(ANome);
    ABotao = new QToolButton(gPastas);
    ABotao->setText(QStringLiteral("..."));
    ABotao->setObjectName(ANome + QStringLiteral("Button"));
    auto* h = new QHBoxLayout;
    h->addWidget(e, 1);
    h->addWidget(ABotao);
    lp->addRow(ARotulo, h);
    connect(ABotao, &QToolButton::clicked, this, [this, e] { EscolhePasta(e); });
    return e;
  };
  edWorkFolder = pasta(QStringLiteral("Trabalho"), QStringLiteral("edWorkFolder"), btnWorkFolder);
  edBackupFolder = pasta(QStringLiteral("Backup"), QStringLiteral("edBackupFolder"), btnBackupFolder);
  edDownloadFolder = pasta(QStringLiteral("Download"), QStringLiteral("edDownloadFolder"), btnDownloadFolder);
  li->addWidget(gPastas);

  auto* linha2 = new QHBoxLayout;
  auto* gCampos = Grupo(QStringLiteral("Campos obrigatórios"), tabInterface);
  auto* lc = new QFormLayout(gCampos);
  btnCor = new QToolButton(gCampos);
  btnCor->setObjectName(QStringLiteral("btnCor"));
  btnCor->setMinimumWidth(80);
  connect(btnCor, &QToolButton::clicked, this, &TfPreferencesJanela::EscolheCor);
  lc->addRow(QStringLiteral("Cor"), btnCor);
  cbFonte = new QComboBox(gCampos);
  cbFonte->setObjectName(QStringLiteral("cbFonte"));
  cbFonte->addItems(QFontDatabase::families());
  lc->addRow(QStringLiteral("Fonte"), cbFonte);
  linha2->addWidget(gCampos, 1);
  auto* gEdicao = Grupo(QStringLiteral("Controle de Edição"), tabInterface);
  auto* le = new QVBoxLayout(gEdicao);
  chkHotTrack = new QCheckBox(QStringLiteral("Habilitar moldura"), gEdicao);
  chkHotTrack->setObjectName(QStringLiteral("chkHotTrack"));
  le->addWidget(chkHotTrack);
  linha2->addWidget(gEdicao);
  li->addLayout(linha2);
  li->addStretch(1);
  pgcPreferences->addTab(tabInterface, QStringLiteral("Interface"));

  // ---- Operacional
  tabOperacional = new QWidget;
  tabOperacional->setObjectName(QStringLiteral("tabOperacional"));
  auto* lo = new QVBoxLayout(tabOperacional);
  auto* gValores = Grupo(QStringLiteral("Valores Mínimos"), tabOperacional);
  auto* lv = new QFormLayout(gValores);
  edValorMinimoGPS = new TCampoNumerico(gValores, 2);
  edValorMinimoGPS->setObjectName(QStringLiteral("edValorMinimoGPS"));
  edValorMinimoIR = new TCampoNumerico(gValores, 2);
  edValorMinimoIR->setObjectName(QStringLiteral("edValorMinimoIR"));
  for (TCampoNumerico* c : {edValorMinimoGPS, edValorMinimoIR}) c->DefineValorMonetario();
  lv->addRow(QStringLiteral("Valor Mínimo GPS"), edValorMinimoGPS);
  lv->addRow(QStringLiteral("Valor Mínimo IR"), edValorMinimoIR);
  chkGPSCores = new QCheckBox(QStringLiteral("Usar logotipo em cores na GPS"), gValores);
  chkGPSCores->setObjectName(QStringLiteral("chkGPSCores"));
  chkDARFCores = new QCheckBox(QStringLiteral("Usar logotipo em cores no DARF"), gValores);
  chkDARFCores->setObjectName(QStringLiteral("chkDARFCores"));
  lv->addRow(chkGPSCores);
  lv->addRow(chkDARFCores);
  lo->addWidget(gValores);
  auto* gSites = Grupo(QStringLiteral("Sites"), tabOperacional);
  auto* ls = new QVBoxLayout(gSites);
  auto site = [gSites, ls](const QString& ARotulo, const QString& ANome) {
    ls->addWidget(new QLabel(ARotulo, gSites));
    auto* e = new QLineEdit(gSites);
    e->setObjectName(ANome);
    ls->addWidget(e);
    return e;
  };
  edSiteIRRF = site(QStringLiteral("Site para obtenção de alíquotas de IRRF (Imposto de Renda na Fonte)"),
                    QStringLiteral("edSiteIRRF"));
  edSiteINSS = site(QStringLiteral("Site para obtenção de alíquotas de Contribuição para a Previdência Social"),
                    QStringLiteral("edSiteINSS"));
  edSiteSESTSENAT =
      site(QStringLiteral("Site para obtenção de alíquotas (SEST-SENAT)"), QStringLiteral("edSiteSESTSENAT"));
  lo->addWidget(gSites);
  auto* gInternet = Grupo(QStringLiteral("Internet"), tabOperacional);
  auto* lnet = new QFormLayout(gInternet);
  edSiteDesenvolvedor = new QLineEdit(gInternet);
  edSiteDesenvolvedor->setObjectName(QStringLiteral("edSiteDesenvolvedor"));
  lnet->addRow(QStringLiteral("Site do Desenvolvedor"), edSiteDesenvolvedor);
  chkDesabilitarAcesso = new QCheckBox(QStringLiteral("Desabilitar acesso"), gInternet);
  chkDesabilitarAcesso->setObjectName(QStringLiteral("chkDesabilitarAcesso"));
  lnet->addRow(chkDesabilitarAcesso);
  lo->addWidget(gInternet);
  lo->addStretch(1);
  pgcPreferences->addTab(tabOperacional, QStringLiteral("Operacional"));

  // ---- buttons
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnDefault = new QPushButton(QStringLiteral("Padrão"), this);
  btnDefault->setObjectName(QStringLiteral("btnDefault"));
  btnAplicar = new QPushButton(QStringLiteral("Aplicar"), this);
  btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  for (QPushButton* b : {btnDefault, btnAplicar, btnSair}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  raiz->addLayout(botoes);
  connect(btnDefault, &QPushButton::clicked, this, &TfPreferencesJanela::btnDefaultClick);
  connect(btnAplicar, &QPushButton::clicked, this, [this] { btnAplicarClick(); });
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  Carrega();
}

void TfPreferencesJanela::FormShow() {
  TfzForm::FormShow();
  pgcPreferences->setCurrentWidget(tabInterface);
  Carrega();
  AjustaDialogo();
}

void TfPreferencesJanela::Carrega() {
  TfPreferences p;  // the store: every reader reads the file again
  p.uz_GetWindowPosition();
  p.uz_GetReportDate();
  p.uz_GetWorkFolder();
  p.uz_GetBackupFolder();
  p.uz_GetDownloadFolder();
  p.uz_GetEditColor();
  p.uz_GetEditFont();
  p.uz_GetHotTrack();
  prvWindowPosition = p.uz_WindowPosition;
  prvReportDate = p.uz_ReportDate;
  rbTop->setChecked(p.uz_WindowPosition == QLatin1String("Top"));
  rbLeftTop->setChecked(p.uz_WindowPosition == QLatin1String("LeftTop"));
  rbNoPosition->setChecked(p.uz_WindowPosition == QLatin1String("NoPosition"));
  rbSemData->setChecked(p.uz_ReportDate == QLatin1String("0"));
  rbDataSistema->setChecked(p.uz_ReportDate == QLatin1String("1"));
  rbSolicitaData->setChecked(p.uz_ReportDate == QLatin1String("2"));
  edWorkFolder->setText(p.uz_WorkFolder);
  edBackupFolder->setText(p.uz_BackupFolder);
  edDownloadFolder->setText(p.uz_DownloadFolder);
  DefineValorCor(p.uz_EditColor);
  SelecionaFonte(p.uz_EditFont);
  chkHotTrack->setChecked(p.uz_HotTrack == QLatin1String("1"));

  edValorMinimoGPS->setText(p.u_GetValorMinimoGPS());
  edValorMinimoIR->setText(p.u_GetValorMinimoIR());
  chkGPSCores->setChecked(p.u_GetGPSCores() == QLatin1String("S"));
  chkDARFCores->setChecked(p.u_GetDARFCores() == QLatin1String("S"));
  edSiteIRRF->setText(p.u_GetSiteIRRF());
  edSiteINSS->setText(p.u_GetSiteINSS());
  edSiteSESTSENAT->setText(p.u_GetSiteSESTSENAT());
  edSiteDesenvolvedor->setText(p.u_GetSiteDesenvolvedor());
  chkDesabilitarAcesso->setChecked(p.u_GetDesabilitarAcesso() == QLatin1String("S"));
}

void TfPreferencesJanela::DefineValorCor(const QString& AValor) {
  prvCor = AValor.trimmed();
  const QColor c = CorDoValorWindows(prvCor, palette());
  btnCor->setText(c.name(QColor::HexRgb).toUpper());
  btnCor->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: %2; }")
                            .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
  btnCor->setProperty("cor", c);
}

void TfPreferencesJanela::EscolheCor() {
  const QColor atual = CorDoValorWindows(prvCor, palette());
  const QColor c = QColorDialog::getColor(atual, this, QStringLiteral("Cor dos campos obrigatórios"));
  if (c.isValid() && c != atual) DefineValorCor(ValorWindowsDaCor(c));
}

void TfPreferencesJanela::SelecionaFonte(const QString& AFamilia) {
  int i = cbFonte->findText(AFamilia, Qt::MatchFixedString);
  if (i < 0) {
    // A family this system lacks (the stored default) is kept as it is.
    cbFonte->insertItem(0, AFamilia);
    i = 0;
  }
  cbFonte->setCurrentIndex(i);
}

void TfPreferencesJanela::EscolhePasta(QLineEdit* AEdit) {
  QString pasta = AEdit->text();
  // A cancelled dialog leaves the field as it was.
  if (SelecionaPasta(QStringLiteral("Selecione a pasta"), pasta)) AEdit->setText(pasta);
}

void TfPreferencesJanela::btnDefaultClick() {
  if (pgcPreferences->currentWidget() == tabInterface) {
    rbLeftTop->setChecked(true);
    rbDataSistema->setChecked(true);
    const QString app = G().AppFolder;
    const QChar sep = QDir::separator();
    const QString pastas[] = {app + QStringLiteral("Work") + sep, app + QStringLiteral("Backup") + sep,
                              app + QStringLiteral("Temp") + sep};
    // The program's own folders: made when missing, so they can be applied.
    for (const QString& p : pastas) QDir().mkpath(p);
    edWorkFolder->setText(pastas[0]);
    edBackupFolder->setText(pastas[1]);
    edDownloadFolder->setText(pastas[2]);
    DefineValorCor(QStringLiteral("-16777192"));
    SelecionaFonte(QStringLiteral("MS Sans Serif"));
    chkHotTrack->setChecked(true);
  } else {
    edValorMinimoGPS->setText(QStringLiteral("10,00"));
    edValorMinimoIR->setText(QStringLiteral("10,00"));
    chkGPSCores->setChecked(false);
    chkDARFCores->setChecked(false);
    edSiteIRRF->setText(PreferenciasPadrao::SiteIRRF);
    edSiteINSS->setText(PreferenciasPadrao::SiteINSS);
    edSiteSESTSENAT->setText(PreferenciasPadrao::SiteSESTSENAT);
    edSiteDesenvolvedor->setText(PreferenciasPadrao::SiteDesenvolvedor);
    chkDesabilitarAcesso->setChecked(false);
  }
}

bool TfPreferencesJanela::btnAplicarClick() {
  struct Verificacao {
    QWidget* aba;
    QWidget* campo;
    QString erro;
  };
  const Verificacao verificacoes[] = {
      {tabInterface, edWorkFolder, ValidaPasta(QStringLiteral("Trabalho"), edWorkFolder->text())},
      {tabInterface, edBackupFolder, ValidaPasta(QStringLiteral("Backup"), edBackupFolder->text())},
      {tabInterface, edDownloadFolder, ValidaPasta(QStringLiteral("Download"), edDownloadFolder->text())},
      {tabInterface, cbFonte,
       cbFonte->currentText().trimmed().isEmpty() ? QStringLiteral("O campo \"Fonte\" deve conter valor!") : QString()},
      {tabOperacional, edValorMinimoGPS, ValidaValor(QStringLiteral("Valor Mínimo GPS"), edValorMinimoGPS->text())},
      {tabOperacional, edValorMinimoIR, ValidaValor(QStringLiteral("Valor Mínimo IR"), edValorMinimoIR->text())},
      {tabOperacional, edSiteIRRF,
       ValidaEnderecoWeb(QStringLiteral("Site para obtenção de alíquotas de IRRF"), edSiteIRRF->text())},
      {tabOperacional, edSiteINSS,
       ValidaEnderecoWeb(QStringLiteral("Site para obtenção de alíquotas de Contribuição para a Previdência Social"),
                         edSiteINSS->text())},
      {tabOperacional, edSiteSESTSENAT,
       ValidaEnderecoWeb(QStringLiteral("Site para obtenção de alíquotas (SEST-SENAT)"), edSiteSESTSENAT->text())},
      {tabOperacional, edSiteDesenvolvedor,
       ValidaNomeHost(QStringLiteral("Site do Desenvolvedor"), edSiteDesenvolvedor->text())},
  };
  for (const Verificacao& v : verificacoes) {
    if (v.erro.isEmpty()) continue;
    pgcPreferences->setCurrentWidget(v.aba);
    v.campo->setFocus();
    MensagemAviso(v.erro);
    return false;
  }

  if (rbTop->isChecked()) prvWindowPosition = QStringLiteral("Top");
  else if (rbLeftTop->isChecked()) prvWindowPosition = QStringLiteral("LeftTop");
  else if (rbNoPosition->isChecked()) prvWindowPosition = QStringLiteral("NoPosition");
  if (rbSemData->isChecked()) prvReportDate = QStringLiteral("0");
  else if (rbDataSistema->isChecked()) prvReportDate = QStringLiteral("1");
  else if (rbSolicitaData->isChecked()) prvReportDate = QStringLiteral("2");
  auto sn = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };

  // One read and one atomic write of the file, which keeps its other lines,
  // its line ends and its encoding.
  IniFile ini(G().PreferencesFile);
  if (!ini.Carrega()) {
    MensagemErro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(G().PreferencesFile));
    return false;
  }
  const std::pair<const QString&, std::pair<const char*, QString>> valores[] = {
      {kInterface, {"Window Position", prvWindowPosition}},
      {kInterface, {"Report Date", prvReportDate}},
      {kInterface, {"Work Folder", edWorkFolder->text().trimmed()}},
      {kInterface, {"Backup Folder", edBackupFolder->text().trimmed()}},
      {kInterface, {"Download Folder", edDownloadFolder->text().trimmed()}},
      {kInterface, {"Edit Color", prvCor}},
      {kInterface, {"Edit Font", cbFonte->currentText().trimmed()}},
      {kInterface, {"Hot Track", chkHotTrack->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}},
      {kOperacional, {"Valor Mínimo GPS", MontaValor(edValorMinimoGPS)}},
      {kOperacional, {"Valor Mínimo IR", MontaValor(edValorMinimoIR)}},
      {kOperacional, {"GPS Cores", sn(chkGPSCores)}},
      {kOperacional, {"DARF Cores", sn(chkDARFCores)}},
      {kOperacional, {"Site IRRF", edSiteIRRF->text().trimmed()}},
      {kOperacional, {"Site INSS", edSiteINSS->text().trimmed()}},
      {kOperacional, {"Site SEST-SENAT", edSiteSESTSENAT->text().trimmed()}},
      {kInternet, {"Site Desenvolvedor", edSiteDesenvolvedor->text().trimmed()}},
      {kInternet, {"Desabilitar Acesso", sn(chkDesabilitarAcesso)}},
  };
  for (const auto& [secao, par] : valores) ini.DefineValor(secao, QString::fromUtf8(par.first), par.second);
  if (!ini.Grava()) {
    MensagemErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(G().PreferencesFile));
    return false;
  }
  edValorMinimoGPS->setText(MontaValor(edValorMinimoGPS));
  edValorMinimoIR->setText(MontaValor(edValorMinimoIR));
  // The folders are in force from now on; the field look and the internet
  // switch are read again by the next window and the next access.
  G().AplicaPastasPreferencias();
  CarregaConfigInternet();
  return true;
}
