/*
 * Builds a fixed-size welcome form with the product name, three clickable panels for the version
 * update, the manual and the developer site, and a start-up checkbox. The panels are plain labels
 * with this form installed as their event filter. A left-button release on a panel calls
 * AtualizaVersao, AbreManual or AbreSite. The checkbox writes the welcome preference on each user
 * click.
 */
#include "shell/ui/TfWelcome.h"

#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/ktFuncsUi.h"
#include "shell/Globais.h"
#include "framework/Preferencias.h"
#include "shell/ui/TfMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

TfWelcome::TfWelcome(QWidget* AParent) : TfzForm(AParent) {
  setObjectName(QStringLiteral("fWelcome"));
  setWindowTitle(QStringLiteral("Bem-vindo ao ") + VersionInfo().ProductName);
  setFixedSize(580, 480);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(16);
  auto* titulo = new QLabel(VersionInfo().ProductName, this);
  QFont ft = titulo->font();
  ft.setPointSize(ft.pointSize() + 10);
  ft.setBold(true);
  titulo->setFont(ft);
  l->addWidget(titulo);
  // A panel is a framed, centred label three points larger than the default font. It shows a
  // pointing-hand cursor, and the form filters its events so that clicks reach eventFilter.
  auto painel = [this, l](const QString& ANome, const QString& ATexto) {
    auto* p = new QLabel(ATexto, this);
    p->setObjectName(ANome);
    p->setFrameShape(QFrame::StyledPanel);
    p->setMinimumHeight(56);
    p->setAlignment(Qt::AlignCenter);
    QFont f = p->font();
    f.setPointSize(f.pointSize() + 3);
    p->setFont(f);
    p->setCursor(Qt::PointingHandCursor);
    p->installEventFilter(this);
    l->addWidget(p);
    return p;
  };
  pnlAtualizarVersao = painel(QStringLiteral("pnlAtualizarVersao"), QStringLiteral("Atualizar Versão"));
  pnlManual = painel(QStringLiteral("pnlManual"), QStringLiteral("Manual do Produto"));
  pnlSite = painel(QStringLiteral("pnlSite"), QStringLiteral("Site do desenvolvedor"));
  l->addWidget(new QLabel(QStringLiteral("Visite o nosso site e conheça os nossos produtos"), this));
  l->addStretch(1);
  chkExibir = new QCheckBox(QStringLiteral("Exibir tela de boas-vindas ao iniciar"), this);
  chkExibir->setObjectName(QStringLiteral("chkExibir"));
  chkExibir->setChecked(Preferencias().ExibeBoasVindas());
  l->addWidget(chkExibir);
  // clicked fires only on user action and not on the setChecked above, so loading the preference
  // never writes it back.
  connect(chkExibir, &QCheckBox::clicked, this, [](bool AMarcado) { Preferencias().DefineExibeBoasVindas(AMarcado); });
}

bool TfWelcome::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AEvento->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvento)->button() == Qt::LeftButton) {
    // The event is not consumed here: it still goes on to TfzForm::eventFilter, whose result
    // decides what happens next.
    if (AObjeto == pnlManual) AbreManual();
    else if (AObjeto == pnlSite) AbreSite();
    else if (AObjeto == pnlAtualizarVersao) AtualizaVersao();
  }
  return TfzForm::eventFilter(AObjeto, AEvento);
}

void TfWelcome::AbreManual() {
  // The file name is appended directly, so HelpFolder must end with a path separator.
  const QString arq = G().HelpFolder + QStringLiteral("Quintar.pdf");
  if (!QFileInfo::exists(arq)) {
    MensagemAviso(QStringLiteral("Arquivo não encontrado!"));
    return;
  }
  if (!ExecutaArquivo(this, arq)) MensagemErro(QStringLiteral("Erro ao abrir o arquivo!"));
}

void TfWelcome::AbreSite() {
  QString site = Preferencias().CarregaConfigInternet().SiteDesenvolvedor.trimmed();
  if (!site.contains(QLatin1String("://"))) site = QStringLiteral("https://") + site;
  QDesktopServices::openUrl(QUrl(site));
}

void TfWelcome::AtualizaVersao() {
  // Nothing happens unless the main window exists and its acAtualizarVersao action is present and
  // enabled, that is, unless a window is registered for that command.
  if (fMain)
    if (QAction* a = fMain->Acao(QStringLiteral("acAtualizarVersao")); a && a->isEnabled()) a->trigger();
}
