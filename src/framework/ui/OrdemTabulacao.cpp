/*
 * Builds a window's Tab chain from its layouts rather than from creation order. Visita walks the
 * widget tree depth first and collects every widget that takes Tab focus, with Filhos giving each
 * widget's children in on-screen order followed by the rest in creation order; OrdenaTabulacao
 * then links the collected widgets pairwise with setTabOrder. Compound controls are added whole
 * without their inner widgets, separate windows are skipped, and tab pages and scroll area
 * contents are entered directly.
 */
#include "framework/ui/OrdemTabulacao.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

// The widgets of ALayout that are children of APai, in the order the layout
// shows them.
void DoLayout(QLayout* ALayout, QWidget* APai, QList<QWidget*>& AOrdem);

void DoItem(QLayoutItem* AItem, QWidget* APai, QList<QWidget*>& AOrdem) {
  if (!AItem) return;
  if (QWidget* w = AItem->widget()) {
    // Only widgets owned by APai are taken, each once; a widget inside a nested child widget is
    // reached when that widget is visited.
    if (w->parentWidget() == APai && !AOrdem.contains(w)) AOrdem << w;
  } else if (QLayout* l = AItem->layout()) {
    DoLayout(l, APai, AOrdem);
  }
}

void DoLayout(QLayout* ALayout, QWidget* APai, QList<QWidget*>& AOrdem) {
  if (auto* form = qobject_cast<QFormLayout*>(ALayout)) {
    for (int r = 0; r < form->rowCount(); ++r)
      for (QFormLayout::ItemRole papel : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
        DoItem(form->itemAt(r, papel), APai, AOrdem);
    return;
  }
  if (auto* grade = qobject_cast<QGridLayout*>(ALayout)) {
    QList<std::tuple<int, int, int>> celulas;  // row, column, index
    for (int i = 0; i < grade->count(); ++i) {
      int linha = 0, coluna = 0, linhas = 0, colunas = 0;
      grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
      celulas << std::make_tuple(linha, coluna, i);
    }
    // Tuples sort by row, then column, then insertion index, so a cell at (1, 0) comes before (1,
    // 2) and both after any cell of row 0.
    std::sort(celulas.begin(), celulas.end());
    for (const auto& [linha, coluna, i] : celulas) DoItem(grade->itemAt(i), APai, AOrdem);
    return;
  }
  bool inverso = false;
  if (auto* caixa = qobject_cast<QBoxLayout*>(ALayout))
    inverso = caixa->direction() == QBoxLayout::RightToLeft || caixa->direction() == QBoxLayout::BottomToTop;
  const int n = ALayout->count();
  // A right-to-left or bottom-to-top box is read from its last item, matching where its items
  // appear.
  for (int k = 0; k < n; ++k) DoItem(ALayout->itemAt(inverso ? n - 1 - k : k), APai, AOrdem);
}

// The child widgets of AWidget in their order on screen.
QList<QWidget*> Filhos(QWidget* AWidget) {
  QList<QWidget*> ordem;
  if (auto* pilha = qobject_cast<QStackedWidget*>(AWidget)) {
    for (int i = 0; i < pilha->count(); ++i) ordem << pilha->widget(i);
  } else if (auto* divisor = qobject_cast<QSplitter*>(AWidget)) {
    for (int i = 0; i < divisor->count(); ++i) ordem << divisor->widget(i);
  } else if (AWidget->layout()) {
    DoLayout(AWidget->layout(), AWidget, ordem);
  }
  // Children the layout did not place, and those of widgets with no layout, follow in creation
  // order; duplicates are skipped.
  for (QObject* o : AWidget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && !ordem.contains(w)) ordem << w;
  }
  return ordem;
}

bool RecebeTab(const QWidget* W) {
  // A widget with a focus proxy is judged by the proxy's policy.
  const QWidget* alvo = W->focusProxy() ? W->focusProxy() : W;
  return (alvo->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A control whose inner widgets are its own business (the edit of a spin
// box, the viewport of a list, the tabs of a tab bar).
bool Composto(const QWidget* W) {
  return W->focusProxy() || qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const QComboBox*>(W) ||
         qobject_cast<const QLineEdit*>(W) || qobject_cast<const QTabBar*>(W) ||
         (qobject_cast<const QAbstractScrollArea*>(W) && !qobject_cast<const QScrollArea*>(W));
}

void Visita(QWidget* W, QList<QWidget*>& ACadeia) {
  if (W->isWindow()) return;
  if (auto* abas = qobject_cast<QTabWidget*>(W)) {
    // The tab bar comes first, then every page in tab order, hidden pages included.
    if (abas->tabBar() && RecebeTab(abas->tabBar())) ACadeia << abas->tabBar();
    for (int i = 0; i < abas->count(); ++i) Visita(abas->widget(i), ACadeia);
    return;
  }
  if (auto* rolagem = qobject_cast<QScrollArea*>(W)) {
    if (rolagem->widget()) Visita(rolagem->widget(), ACadeia);
    return;
  }
  if (RecebeTab(W)) ACadeia << W;
  if (Composto(W)) return;
  for (QWidget* f : Filhos(W)) Visita(f, ACadeia);
}

}  // namespace

void OrdenaTabulacao(QWidget* ARaiz) {
  if (!ARaiz) return;
  QList<QWidget*> cadeia;
  for (QWidget* f : Filhos(ARaiz)) Visita(f, cadeia);
  for (int i = 0; i + 1 < cadeia.size(); ++i) QWidget::setTabOrder(cadeia[i], cadeia[i + 1]);
}
