/*
 * Builds a window of tabbed documents from a list of pages, fills each tab when the window is
 * shown, and prints the tab in view; two factory functions make the ready-made windows. The
 * constructor makes one text browser per page, in list order. Tab index i, Textos[i] and
 * prvPaginas[i] therefore always name the same page, and FormShow, TituloImpressao and
 * btnImprimirClick all rely on that shared index.
 */
#include "maintenance/ui/TfDocumentos.h"

#include "framework/ui/ktFuncsUi.h"
#include "maintenance/ui/DocumentosPrograma.h"

#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown in a tab until FormShow fills it, and again whenever a page's text comes back empty.
const QString kSemTexto = QStringLiteral("Sem texto disponível...");
}

TfDocumentos::TfDocumentos(const QString& ANome, const QString& ACaption, const QList<Pagina>& APaginas,
                           QWidget* AParent)
    : TfzFormBar(AParent), prvPaginas(APaginas) {
  setObjectName(ANome);
  setWindowTitle(ACaption);
  btnImprimir = new QToolButton(this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnImprimir->setText(QStringLiteral("Imprimir"));
  btnImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
  btnImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  RzToolBar->addWidget(btnImprimir);
  connect(btnImprimir, &QToolButton::clicked, this, &TfDocumentos::btnImprimirClick);
  pgcDocumentos = new QTabWidget(this);
  pgcDocumentos->setObjectName(QStringLiteral("pgcDocumentos"));
  for (const Pagina& p : prvPaginas) {
    auto* t = new QTextBrowser(pgcDocumentos);
    t->setObjectName(p.Nome);
    t->setOpenExternalLinks(true);
    t->setPlainText(kSemTexto);
    pgcDocumentos->addTab(t, p.Titulo);
    Textos << t;
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // The tool bar inherited from TfzFormBar sits above the tabs, and the zero margins let both fill
  // the window edge to edge.
  l->addWidget(RzToolBar);
  l->addWidget(pgcDocumentos);
  resize(720, 520);
}

void TfDocumentos::FormShow() {
  TfzFormBar::FormShow();
  // The documents are read at each showing: a newer copy is seen at once.
  for (int i = 0; i < prvPaginas.size(); ++i) {
    // A page with a file name is read from that file. A page without one uses the HTML it was
    // given, such as the versions page of CriaInformacoes, whose text is built once when the
    // window is created and is not refreshed here.
    const QString html = prvPaginas[i].Documento.isEmpty() ? prvPaginas[i].Html : LeDocumento(prvPaginas[i].Documento);
    if (html.isEmpty()) Textos[i]->setPlainText(kSemTexto);
    else Textos[i]->setHtml(html);
  }
  // Each showing opens on the first tab.
  pgcDocumentos->setCurrentIndex(0);
}

QString TfDocumentos::TituloImpressao() const {
  const int i = pgcDocumentos->currentIndex();
  // currentIndex is -1 only when there are no tabs, and then the title is empty. Otherwise the
  // page's prefix, for example "Notas - ", is followed by the installation's name.
  return i < 0 ? QString() : prvPaginas[i].TituloImpressao + NomeInstalacao();
}

void TfDocumentos::btnImprimirClick() {
  const int i = pgcDocumentos->currentIndex();
  if (i >= 0) ImprimeTexto(Textos[i], TituloImpressao());
}

TfDocumentos* CriaInformacoes(QWidget* AParent) {
  auto* f = new TfDocumentos(
      QStringLiteral("fInformacoes"), QStringLiteral("Informações Gerais"),
      {{QStringLiteral("RzRichLeiame"), QStringLiteral("Informações Gerais"), QStringLiteral("Informações Gerais - "),
        QStringLiteral("leiame.html"), {}},
       {QStringLiteral("RzRichLicenca"), QStringLiteral("Termo de Licenciamento"),
        QStringLiteral("Termos de Licenciamento - "), QStringLiteral("licenca.html"), {}},
       {QStringLiteral("RzRichVersoes"), QStringLiteral("Versões em Uso"), QStringLiteral("Versões em Uso - "), {},
        VersoesHtml(VersaoServidorFirebird())}},
      AParent);
  f->HelpContextJanela = 730;
  return f;
}

TfDocumentos* CriaHistoricoVersoes(QWidget* AParent) {
  return new TfDocumentos(QStringLiteral("fHistoricoVersoes"), QStringLiteral("Histórico de Versões"),
                          {{QStringLiteral("RzRichHistorico"), QStringLiteral("Histórico de Versões"),
                            QStringLiteral("Histórico - "), QStringLiteral("historico_versoes.html"), {}},
                           {QStringLiteral("RzRichNotas"), QStringLiteral("Notas de Versão"),
                            QStringLiteral("Notas - "), QStringLiteral("notas_versoes.html"), {}}},
                          AParent);
}
