/*
 * Edits the user's preferences on two tabs, loading them from the preferences file and writing
 * them back as one edit. Carrega fills every field from the file when the window is built and
 * again at each showing, so edits never applied are lost on reopening. btnDefaultClick resets only
 * the tab in view and writes nothing. btnAplicarClick checks all fields and stops at the first
 * failure by showing its tab and field; only when every check passes does it write and put the
 * folders in force. prvWindowPosition and prvCor carry the position and colour values from loading
 * to writing.
 */
#include "maintenance/ui/TfPreferencesJanela.h"

#include "framework/Dinheiro.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/ktFuncsUi.h"
#include "maintenance/ValidacaoPreferencias.h"
#include "maintenance/ui/CorWindows.h"
#include "shell/Globais.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
QGroupBox* Grupo(const QString& ATitulo, QWidget* APai) { return new QGroupBox(ATitulo, APai); }

// The amount of a field that passed its check.
Dinheiro Valor(const TCampoNumerico* AEdit) {
  // Called only after ValidaValor has accepted the text, so the fallback to
  // PreferenciasPadrao::ValorMinimo applies only if Dinheiro::Le rejects text the check let
  // through.
  return Dinheiro::Le(AEdit->text().trimmed()).value_or(PreferenciasPadrao::ValorMinimo);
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
  // A group that may show no selection at all (a stored value matching none).
  {
    const QList<QRadioButton*> botoes{rbTop, rbLeftTop, rbNoPosition};
    auto* g = new QButtonGroup(this);
    // Neither the group nor the buttons exclude on their own, which lets Carrega leave all three
    // unchecked. The lambda below restores one-at-a-time checking by unchecking the other two
    // whenever a button becomes checked.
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
  li->addWidget(gJanelas);

  auto* gPastas = Grupo(QStringLiteral("Pastas "), tabInterface);
  auto* lp = new QFormLayout(gPastas);
  // Builds one folder row: a line edit plus a "..." button named after the edit with "Button"
  // appended. The button pointer is written into the member passed by reference, and a click opens
  // the folder chooser on that row's own edit.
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
  // The first entry has empty data and stands for the platform's font. The installed families
  // follow, each with its own name as data, and that data is what Apply stores.
  cbFonte->addItem(QStringLiteral("Fonte do sistema"), QString());
  for (const QString& familia : QFontDatabase::families()) cbFonte->addItem(familia, familia);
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
  // Both amount fields take two decimals and are set up as money fields.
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
  // Where downloads come from; empty for the addresses under the
  // developer's site.
  auto endereco = [gInternet, lnet](const QString& ARotulo, const QString& ANome) {
    auto* e = new QLineEdit(gInternet);
    e->setObjectName(ANome);
    e->setPlaceholderText(QStringLiteral("endereço padrão"));
    lnet->addRow(ARotulo, e);
    return e;
  };
  edEnderecoTabelas = endereco(QStringLiteral("Endereço das Tabelas"), QStringLiteral("edEnderecoTabelas"));
  edEnderecoAtualizacao = endereco(QStringLiteral("Endereço de Atualização"), QStringLiteral("edEnderecoAtualizacao"));
  // Empty means the system's certificates, as the placeholder says; the "..." button picks a
  // certificate file through EscolheArquivoCA.
  edArquivoCA = new QLineEdit(gInternet);
  edArquivoCA->setObjectName(QStringLiteral("edArquivoCA"));
  edArquivoCA->setPlaceholderText(QStringLiteral("certificados do sistema"));
  btnArquivoCA = new QToolButton(gInternet);
  btnArquivoCA->setObjectName(QStringLiteral("btnArquivoCA"));
  btnArquivoCA->setText(QStringLiteral("..."));
  auto* linhaCA = new QHBoxLayout;
  linhaCA->addWidget(edArquivoCA, 1);
  linhaCA->addWidget(btnArquivoCA);
  lnet->addRow(QStringLiteral("Arquivo CA"), linhaCA);
  connect(btnArquivoCA, &QToolButton::clicked, this, &TfPreferencesJanela::EscolheArquivoCA);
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
  // Filled here as well as in FormShow, so the fields hold the stored values even before the first
  // showing.
  Carrega();
}

void TfPreferencesJanela::FormShow() {
  TfzForm::FormShow();
  // Each showing starts on the Interface tab and reloads from the file, dropping edits that were
  // never applied.
  pgcPreferences->setCurrentWidget(tabInterface);
  Carrega();
  AjustaDialogo();
}

void TfPreferencesJanela::Carrega() {
  const TPreferencias& p = Preferencias();  // every reader reads the file again
  // Kept as read. A stored value that matches none of the three buttons leaves all of them
  // unchecked, and Apply then writes this same value back.
  prvWindowPosition = p.PosicaoJanela();
  rbTop->setChecked(prvWindowPosition == QLatin1String("Top"));
  rbLeftTop->setChecked(prvWindowPosition == QLatin1String("LeftTop"));
  rbNoPosition->setChecked(prvWindowPosition == QLatin1String("NoPosition"));
  // A folder missing from the preferences shows the program's current folder instead; the download
  // field falls back to the temporary folder.
  edWorkFolder->setText(p.Pasta(PastaPreferida::Trabalho).value_or(G().WorkFolder));
  edBackupFolder->setText(p.Pasta(PastaPreferida::Backup).value_or(G().BackupFolder));
  edDownloadFolder->setText(p.Pasta(PastaPreferida::Download).value_or(G().TempFolder));
  // The colour is passed as the text of its stored number, and DefineValorCor keeps that text in
  // prvCor for Apply.
  DefineValorCor(QString::number(p.CorCampos()));
  SelecionaFonte(p.FonteCampos());
  chkHotTrack->setChecked(p.RealcaCampoSobMouse());

  edValorMinimoGPS->setText(p.ValorMinimoGPS().Formata());
  edValorMinimoIR->setText(p.ValorMinimoIR().Formata());
  chkGPSCores->setChecked(p.Logo(GuiaColorida::GPS) == OpcaoLogo::Colorido);
  chkDARFCores->setChecked(p.Logo(GuiaColorida::DARF) == OpcaoLogo::Colorido);
  edSiteIRRF->setText(p.Site(SiteTabela::IRRF));
  edSiteINSS->setText(p.Site(SiteTabela::INSS));
  edSiteSESTSENAT->setText(p.Site(SiteTabela::SESTSENAT));
  const TConfigInternet internet = p.CarregaConfigInternet();
  edSiteDesenvolvedor->setText(internet.SiteDesenvolvedor);
  chkDesabilitarAcesso->setChecked(internet.AcessoDesabilitado);
  edEnderecoTabelas->setText(p.EnderecoTabelas());
  edEnderecoAtualizacao->setText(p.EnderecoAtualizacao());
  edArquivoCA->setText(p.ArquivoCA());
}

void TfPreferencesJanela::DefineValorCor(const QString& AValor) {
  prvCor = AValor.trimmed();
  const QColor c = CorDoValorWindows(prvCor, palette());
  // The button shows the colour as upper-case hex and paints itself with it, with white text on
  // dark colours. For navy, #000080, lightness is (128 + 0) / 2 = 64, which is below 128, so the
  // text is white.
  btnCor->setText(c.name(QColor::HexRgb).toUpper());
  btnCor->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: %2; }")
                            .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
  btnCor->setProperty("cor", c);
}

void TfPreferencesJanela::EscolheCor() {
  const QColor atual = CorDoValorWindows(prvCor, palette());
  const QColor c = QColorDialog::getColor(atual, this, QStringLiteral("Cor dos campos obrigatórios"));
  // A cancelled dialog returns an invalid colour and nothing changes. Picking the same colour also
  // leaves prvCor's original text as it is, rather than replacing it with ValorWindowsDaCor's
  // form.
  if (c.isValid() && c != atual) DefineValorCor(ValorWindowsDaCor(c));
}

void TfPreferencesJanela::EscolheArquivoCA() {
  const QString atual = edArquivoCA->text().trimmed();
  // The dialog starts in the current file's folder, or in its own default folder when the field is
  // empty.
  const QString arquivo = QFileDialog::getOpenFileName(
      this, QStringLiteral("Arquivo CA"), atual.isEmpty() ? QString() : QFileInfo(atual).absolutePath(),
      QStringLiteral("Certificados (*.pem *.crt *.cer);;Todos os arquivos (*)"));
  // Cancelling yields an empty name and keeps the field as it was; focus returns to the field
  // either way.
  if (!arquivo.isEmpty()) edArquivoCA->setText(QDir::toNativeSeparators(arquivo));
  edArquivoCA->setFocus();
}

void TfPreferencesJanela::SelecionaFonte(const QString& AFamilia) {
  if (AFamilia.isEmpty()) {
    cbFonte->setCurrentIndex(0);  // the platform's font
    return;
  }
  // MatchFixedString compares without regard to case, so a stored family that differs from an
  // installed one only in case selects that entry.
  int i = cbFonte->findData(AFamilia, Qt::UserRole, Qt::MatchFixedString);
  if (i < 0) {
    // A family this system lacks (the stored default) is kept as it is.
    cbFonte->insertItem(1, AFamilia, AFamilia);
    i = 1;
  }
  cbFonte->setCurrentIndex(i);
}

void TfPreferencesJanela::EscolhePasta(QLineEdit* AEdit) {
  // The chooser starts from the field's current text and leaves the chosen folder in pasta.
  QString pasta = AEdit->text();
  // A cancelled dialog leaves the field as it was.
  if (SelecionaPasta(QStringLiteral("Selecione a pasta"), pasta)) AEdit->setText(pasta);
}

void TfPreferencesJanela::btnDefaultClick() {
  // Only the tab in view is reset, and nothing is written until Apply.
  if (pgcPreferences->currentWidget() == tabInterface) {
    rbLeftTop->setChecked(true);
    const QString app = G().AppFolder;
    const QChar sep = QDir::separator();
    // Each default folder is AppFolder followed by a fixed name and a trailing separator.
    const QString pastas[] = {app + QStringLiteral("Work") + sep, app + QStringLiteral("Backup") + sep,
                              app + QStringLiteral("Temp") + sep};
    // The program's own folders: made when missing, so they can be applied.
    for (const QString& p : pastas) QDir().mkpath(p);
    edWorkFolder->setText(pastas[0]);
    edBackupFolder->setText(pastas[1]);
    edDownloadFolder->setText(pastas[2]);
    DefineValorCor(QStringLiteral("-16777192"));
    SelecionaFonte(PreferenciasPadrao::FonteCampos);
    chkHotTrack->setChecked(true);
  } else {
    // These amounts are set as text, so Apply checks and parses them like typed values.
    edValorMinimoGPS->setText(QStringLiteral("10,00"));
    edValorMinimoIR->setText(QStringLiteral("10,00"));
    chkGPSCores->setChecked(false);
    chkDARFCores->setChecked(false);
    edSiteIRRF->setText(PreferenciasPadrao::SiteIRRF);
    edSiteINSS->setText(PreferenciasPadrao::SiteINSS);
    edSiteSESTSENAT->setText(PreferenciasPadrao::SiteSESTSENAT);
    edSiteDesenvolvedor->setText(PreferenciasPadrao::SiteDesenvolvedor);
    chkDesabilitarAcesso->setChecked(false);
    // Cleared addresses stand for the default ones, and a cleared CA file for the system's
    // certificates.
    for (QLineEdit* e : {edEnderecoTabelas, edEnderecoAtualizacao, edArquivoCA}) e->clear();
  }
}

bool TfPreferencesJanela::btnAplicarClick() {
  struct Verificacao {
    QWidget* aba;
    QWidget* campo;
    QString erro;
  };
  // Every check runs before any result is examined. The array's order is the order in which
  // problems are reported: Interface fields first, then Operacional.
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
      {tabOperacional, edEnderecoTabelas,
       ValidaEnderecoHttps(QStringLiteral("Endereço das Tabelas"), edEnderecoTabelas->text())},
      {tabOperacional, edEnderecoAtualizacao,
       ValidaEnderecoHttps(QStringLiteral("Endereço de Atualização"), edEnderecoAtualizacao->text())},
      {tabOperacional, edArquivoCA, ValidaArquivoExistente(QStringLiteral("Arquivo CA"), edArquivoCA->text())},
  };
  // The first failed check shows its tab, focuses its field and warns. Nothing is written, and the
  // false return tells the caller the preferences were not saved.
  for (const Verificacao& v : verificacoes) {
    if (v.erro.isEmpty()) continue;
    pgcPreferences->setCurrentWidget(v.aba);
    v.campo->setFocus();
    MensagemAviso(v.erro);
    return false;
  }

  // Each branch turns the checked button into the text stored for it. With no button checked, the
  // value Carrega read stays in place.
  if (rbTop->isChecked()) prvWindowPosition = QStringLiteral("Top");
  else if (rbLeftTop->isChecked()) prvWindowPosition = QStringLiteral("LeftTop");
  else if (rbNoPosition->isChecked()) prvWindowPosition = QStringLiteral("NoPosition");

  // One atomic write of the file, which keeps its other lines, its line ends
  // and its encoding.
  TPreferencias::TEdicao e;
  e.PosicaoJanela = prvWindowPosition;
  e.PastaTrabalho = edWorkFolder->text().trimmed();
  e.PastaBackup = edBackupFolder->text().trimmed();
  e.PastaDownload = edDownloadFolder->text().trimmed();
  e.CorCampos = prvCor.toInt();
  // The font comes from the entry's data, not its caption, so the system-font entry writes an
  // empty family.
  e.FonteCampos = cbFonte->currentData().toString().trimmed();
  e.RealcaCampoSobMouse = chkHotTrack->isChecked();
  // Parses amount text that ValidaValor has already accepted above.
  e.ValorMinimoGPS = Valor(edValorMinimoGPS);
  e.ValorMinimoIR = Valor(edValorMinimoIR);
  e.LogoGPSColorido = chkGPSCores->isChecked();
  e.LogoDARFColorido = chkDARFCores->isChecked();
  e.SiteIRRF = edSiteIRRF->text().trimmed();
  e.SiteINSS = edSiteINSS->text().trimmed();
  e.SiteSESTSENAT = edSiteSESTSENAT->text().trimmed();
  e.SiteDesenvolvedor = edSiteDesenvolvedor->text().trimmed();
  e.AcessoDesabilitado = chkDesabilitarAcesso->isChecked();
  e.EnderecoTabelas = edEnderecoTabelas->text().trimmed();
  e.EnderecoAtualizacao = edEnderecoAtualizacao->text().trimmed();
  e.ArquivoCA = edArquivoCA->text().trimmed();
  // On a failed write the message names the file's path, and the window keeps the user's edits.
  if (!Preferencias().GravaEdicao(e)) {
    MensagemErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(Preferencias().Arquivo()));
    return false;
  }
  // The fields are rewritten from the parsed amounts, so they show the stored values in Formata's
  // form.
  edValorMinimoGPS->setText(e.ValorMinimoGPS.Formata());
  edValorMinimoIR->setText(e.ValorMinimoIR.Formata());
  // The folders are in force from now on; the field look and the internet
  // switch are read again by the next window and the next access.
  G().AplicaPastasPreferencias();
  Preferencias().CarregaConfigInternet();
  return true;
}
