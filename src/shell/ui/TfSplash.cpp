#include "shell/ui/TfSplash.h"

#include "shell/Globais.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TfSplash::TfSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("fSplash"));
  setFixedSize(400, 300);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(20, 30, 20, 16);
  auto rotulo = [this, l](int ADelta, bool ANegrito) {
    auto* r = new QLabel(this);
    QFont f = r->font();
    f.setPointSize(f.pointSize() + ADelta);
    f.setBold(ANegrito);
    r->setFont(f);
    r->setStyleSheet(QStringLiteral("color: white"));
    r->setWordWrap(true);
    l->addWidget(r);
    return r;
  };
  lblTitulo = rotulo(12, true);
  lblVersao = rotulo(0, false);
  lblComentario = rotulo(0, false);
  l->addStretch(1);
  lblCopyright = rotulo(-1, false);
  lblAcao = rotulo(0, true);
  // Subtracting the window's own centre from the screen's centre centres it; with no primary
  // screen it keeps its default position.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  // The window is not visible yet, so this only sets the text and processes no events.
  Acao(QStringLiteral("Recuperando informações do aplicativo. Aguarde..."));
  const TVersionInfo& vi = VersionInfo();
  lblTitulo->setText(vi.Splash.isEmpty() ? vi.ProductName : vi.Splash);
  lblVersao->setText(QStringLiteral("Versão ") + vi.FileVersion + QStringLiteral(" - ") + vi.ReleaseDate);
  lblCopyright->setText(vi.LegalCopyright);
  lblComentario->setText(vi.Comments);
}

void TfSplash::Acao(const QString& ATexto) {
  lblAcao->setText(ATexto);
  // User input stays queued, so clicks and keys cannot act while start-up is still running.
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(40, 70, 120));
  g.setColorAt(1, QColor(10, 20, 40));
  p.fillRect(rect(), g);
}
