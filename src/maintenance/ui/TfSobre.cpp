#include "maintenance/ui/TfSobre.h"

#include "maintenance/InformacoesPrograma.h"
#include "maintenance/ui/DocumentosPrograma.h"
#include "shell/Globais.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

TfSobre::TfSobre(QWidget* AParent) : TfzForm(AParent) {
  setObjectName(QStringLiteral("fSobre"));
  const TVersionInfo& v = VersionInfo();
  setWindowTitle(QStringLiteral("Sobre"));
  // The frameless flag removes the title bar and its close button, so keyPressEvent and
  // eventFilter provide the only ways to close the box.
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedSize(400, 300);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);

  // A substring test on the file description. This one flag drives both the start colour of the
  // gradient and the visibility of lblPro.
  const bool pro = v.FileDescription.contains(QLatin1String("Pro"));
  const QColor inicio = pro ? QColor(0, 0, 139) : QColor(75, 0, 130);
  pnlTitulo = new QWidget(this);
  pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
  pnlTitulo->setFixedHeight(90);
  // A plain QWidget paints a style-sheet background only with WA_StyledBackground set. The
  // #pnlTitulo selector keeps the gradient from cascading to the child labels.
  pnlTitulo->setAttribute(Qt::WA_StyledBackground, true);
  pnlTitulo->setStyleSheet(QStringLiteral("#pnlTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                          "stop:0 %1, stop:1 white); }")
                               .arg(inicio.name()));
  auto* lt = new QHBoxLayout(pnlTitulo);
  auto* titulo = new QLabel(v.ProductName, pnlTitulo);
  titulo->setStyleSheet(QStringLiteral("color: white; font-family: Verdana; font-size: 21px; font-weight: bold;"));
  lt->addWidget(titulo);
  // Only the text before the first dot is shown. Example: ProductVersion "5.2.1" shows "5".
  auto* edicao = new QLabel(v.ProductVersion.section(u'.', 0, 0), pnlTitulo);
  edicao->setStyleSheet(QStringLiteral("color: rgb(255, 228, 181); font-family: Verdana; font-weight: bold;"));
  lt->addWidget(edicao);
  lblPro = new QLabel(QStringLiteral("Pro"), pnlTitulo);
  lblPro->setObjectName(QStringLiteral("lblPro"));
  lblPro->setStyleSheet(
      QStringLiteral("color: rgb(255, 228, 181); font-family: Verdana; font-weight: bold; font-style: italic;"));
  lblPro->setVisible(pro);
  lt->addWidget(lblPro);
  lt->addStretch(1);
  l->addWidget(pnlTitulo);

  auto* corpo = new QWidget(this);
  corpo->setObjectName(QStringLiteral("pnlCorpo"));
  auto* lc = new QVBoxLayout(corpo);
  // Every body label gets word wrap, a small Arial font and the palette's link colour, and is
  // added to the body layout in call order.
  auto rotulo = [corpo, lc](const QString& ANome, const QString& ATexto) {
    auto* r = new QLabel(ATexto, corpo);
    r->setObjectName(ANome);
    r->setWordWrap(true);
    r->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 11px; color: palette(link);"));
    lc->addWidget(r);
    return r;
  };
  lbFileVersion = rotulo(QStringLiteral("lbFileVersion"), LinhaVersao(v.FileVersion, v.ProductVersion, v.ReleaseDate));
  lbLegalCopyright = rotulo(QStringLiteral("lbLegalCopyright"), v.LegalCopyright);
  lbComments = rotulo(QStringLiteral("lbComments"), v.Comments);
  txtBibliotecas = new QTextBrowser(corpo);
  txtBibliotecas->setObjectName(QStringLiteral("txtBibliotecas"));
  txtBibliotecas->setFrameShape(QFrame::NoFrame);
  // The database server version is fetched while the box is built, so each new box shows the
  // version at the time it was opened.
  txtBibliotecas->setHtml(VersoesHtml(VersaoServidorFirebird()));
  lc->addWidget(txtBibliotecas, 1);
  l->addWidget(corpo, 1);
  // Filters are installed on the two panels only. Mouse presses they receive are handled by
  // eventFilter below.
  for (QWidget* p : {pnlTitulo, corpo}) p->installEventFilter(this);
}

// Esc is accepted and closes the box. Every other key goes on to TfzForm unchanged.
void TfSobre::keyPressEvent(QKeyEvent* AEvento) {
  if (AEvento->key() == Qt::Key_Escape) {
    AEvento->accept();
    close();
    return;
  }
  TfzForm::keyPressEvent(AEvento);
}

// Any button press on a filtered panel closes the box. Returning true consumes the event so the
// panel never handles it.
bool TfSobre::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AEvento->type() == QEvent::MouseButtonPress) {
    close();
    return true;
  }
  return TfzForm::eventFilter(AObjeto, AEvento);
}
