#pragma once
// The keyboard as a user has it, for window tests on the offscreen platform:
// a key goes to the widget that holds the focus (to the active window when
// none does), so a window's shortcuts answer only when its focus is where
// the keys go; and the Tab chain walked by Tab presses, with the reading
// order of the fields on screen to hold it against.
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace teclado {

// Shows AJanela as the active window.
inline bool Ativa(QWidget* AJanela) {
  QWidget* w = AJanela->window();
  w->show();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

// A key pressed and released where the keyboard's input goes now.
inline void Tecla(int ATecla, Qt::KeyboardModifiers AModificadores = Qt::NoModifier) {
  QWidget* alvo = QApplication::focusWidget();
  if (!alvo) alvo = QApplication::activeWindow();
  if (!alvo) return;
  QTest::keyClick(alvo, static_cast<Qt::Key>(ATecla), AModificadores);
  QCoreApplication::processEvents();
}

// True when the keyboard's input goes to a control inside AJanela.
inline bool FocoDentro(const QWidget* AJanela) {
  const QWidget* f = QApplication::focusWidget();
  return f && AJanela->isAncestorOf(f);
}

// The widgets Tab visits from AInicio (which takes the focus first) until
// the focus comes back to it or leaves AJanela; AInicio comes first.
inline QList<QWidget*> CadeiaTab(QWidget* AJanela, QWidget* AInicio, int ALimite = 200) {
  QList<QWidget*> cadeia;
  AInicio->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  QWidget* atual = QApplication::focusWidget();
  while (atual && AJanela->isAncestorOf(atual) && !cadeia.contains(atual) && cadeia.size() < ALimite) {
    cadeia << atual;
    Tecla(Qt::Key_Tab);
    atual = QApplication::focusWidget();
  }
  return cadeia;
}

// The widget's rectangle in AJanela's coordinates.
inline QRect Retangulo(const QWidget* AJanela, const QWidget* W) {
  return QRect(W->mapTo(AJanela, QPoint(0, 0)), W->size());
}

// True when B stands after A when the screen is read: on a lower line, or on
// the same line further right.
inline bool Depois(const QWidget* AJanela, const QWidget* A, const QWidget* B) {
  const QRect a = Retangulo(AJanela, A), b = Retangulo(AJanela, B);
  const bool mesmaLinha = b.center().y() >= a.top() && b.center().y() <= a.bottom();
  if (mesmaLinha) return b.left() > a.left();
  return b.top() > a.center().y();
}

}  // namespace teclado
