/*
 * Base behaviour for every window of the program, whether shown on its own or as an MDI child. The
 * constructor adds Escape to close, Ctrl+P to click the first usable print button and Ctrl+F to
 * focus the search box. The first show orders Tab, loads column widths and runs FormShow. FormShow
 * activates the window's tab, marks required fields, restores the stored placement and applies the
 * preferred position. Closing asks before discarding an edit, then writes widths, placement and
 * the shared MDI maximised state. ValidaCampo checks one control against the "label;rule;type"
 * rule in its tooltip, and TfzFormBar adds a toolbar whose "Sair" button closes the window.
 */
#include "framework/ui/TfzForm.h"

#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/OrdemTabulacao.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

// A function-local static: one environment, created on the first call and shared by every window.
TfzAmbiente& AmbienteForm() {
  static TfzAmbiente a;
  return a;
}

// The "%s" is not a QString::arg marker; ValidaCampo swaps it for the field's label with replace.
QString TextoCampoSemValor() { return QStringLiteral("O campo \"%s\" deve conter valor!"); }
QString TextoCampoInvalido() { return QStringLiteral("O campo \"%s\" não contém valor válido!"); }

namespace {

// One section shared by all MDI children, holding whether the child windows are maximised.
const QString kFormPadrao = QStringLiteral("FormPadraoState");

// A stored integer, or ADefault when the text is not one.
int InteiroIni(const QString& ASecao, const QString& AChave, int ADefault) {
  bool ok = false;
  // An absent key reads as the empty default, toInt fails on it, and ADefault is returned.
  const int v = LeIni(AmbienteForm().LayoutFile, ASecao, AChave, QString()).trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

// A colour written as a signed decimal: negative values are system colours.
QColor CorPreferencia(qint64 v, const QPalette& APaleta) {
  // For a negative value only the low byte counts: 5 selects the palette's Base, 15 its Button,
  // and any other value ToolTipBase.
  if (v < 0) {
    switch (v & 0xFF) {
      case 5: return APaleta.color(QPalette::Base);
      case 15: return APaleta.color(QPalette::Button);
      default: return APaleta.color(QPalette::ToolTipBase);
    }
  }
  // A non-negative value holds red in its low byte, green in the next and blue in the third: 255
  // gives pure red, 65280 pure green.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Only these kinds of control get the field look in AplicaAparencia.
bool Editavel(QWidget* W) {
  return qobject_cast<QLineEdit*>(W) || qobject_cast<QTextEdit*>(W) || qobject_cast<QPlainTextEdit*>(W) ||
         qobject_cast<QComboBox*>(W) || qobject_cast<QAbstractSpinBox*>(W);
}

// Controls not listed here, such as plain spin boxes, read as empty text.
QString TextoControle(QWidget* W) {
  if (auto* e = qobject_cast<QLineEdit*>(W)) return e->text();
  if (auto* d = qobject_cast<QDateEdit*>(W)) return d->text();
  if (auto* c = qobject_cast<QComboBox*>(W)) return c->currentText();
  if (auto* t = qobject_cast<QTextEdit*>(W)) return t->toPlainText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(W)) return p->toPlainText();
  return QString();
}

}  // namespace

// Follows the MDI frame of a child window: a move or resize that the user
// makes with the mouse becomes the window's own placement; the geometry an
// arrangement of the children gives it does not.
class TFiltroMoldura : public QObject {
 public:
  // Parented to the form, so the filter is deleted along with it; it watches the MDI frame, not
  // the form itself.
  TFiltroMoldura(TfzForm* AForm, QWidget* AMoldura) : QObject(AForm), prvForm(AForm), prvMoldura(AMoldura) {
    setObjectName(QStringLiteral("filtroMoldura"));
    AMoldura->installEventFilter(this);
  }
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AObjeto != prvMoldura) return false;
    // The frame's geometry at the press is kept, so the release can tell whether the drag moved or
    // resized it.
    if (AEvento->type() == QEvent::MouseButtonPress) {
      prvAntes = prvMoldura->geometry();
      prvArrastando = true;
    } else if (AEvento->type() == QEvent::MouseButtonRelease && prvArrastando) {
      prvArrastando = false;
      const QRect agora = prvMoldura->geometry();
      // Only a real change on a frame that is neither maximised nor minimised becomes the
      // remembered placement.
      if (agora != prvAntes && !prvMoldura->isMaximized() && !prvMoldura->isMinimized()) prvForm->prvPosicao = agora;
    }
    // Events are only watched and never consumed, so the frame still handles its own drag.
    return false;
  }

 private:
  TfzForm* prvForm;
  QWidget* prvMoldura;
  QRect prvAntes;
  bool prvArrastando = false;
};

TfzForm::TfzForm(QWidget* AParent) : QWidget(AParent) {
  // Closing destroys the widget, so each close ends this window object.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // WidgetWithChildrenShortcut limits the key to times when focus is inside this window.
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  // Janela is the MDI frame when there is one, so Escape closes the frame and not just the inner
  // widget.
  connect(esc, &QShortcut::activated, this, [this] { Janela()->close(); });
  // Ctrl+P prints (the window's "Imprimir", else its report) and Ctrl+F
  // goes to the search box, in every window that has them.
  auto* imprimir = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
  imprimir->setContext(Qt::WidgetWithChildrenShortcut);
  connect(imprimir, &QShortcut::activated, this, [this] {
    // btnImprimir is searched before btnReport, and only the first button that is enabled and
    // visible is clicked.
    for (const char* nome : {"btnImprimir", "btnReport"})
      for (QAbstractButton* b : findChildren<QAbstractButton*>(QLatin1String(nome)))
        if (b->isEnabled() && b->isVisibleTo(this)) {
          b->click();
          return;
        }
  });
  auto* pesquisar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  pesquisar->setContext(Qt::WidgetWithChildrenShortcut);
  connect(pesquisar, &QShortcut::activated, this, [this] {
    // Focuses the first enabled, visible line edit named edSearch and selects its text, so typing
    // replaces the old search.
    for (QLineEdit* e : findChildren<QLineEdit*>(QStringLiteral("edSearch")))
      if (e->isEnabled() && e->isVisibleTo(this)) {
        e->setFocus(Qt::ShortcutFocusReason);
        e->selectAll();
        return;
      }
  });
}

TfzForm::~TfzForm() {
  // The window's own parts are gone already, but its controls still signal
  // while QWidget tears them down (a focus-out ends an edit): cut every
  // connection from a control to this window first.
  for (QObject* filho : findChildren<QObject*>()) QObject::disconnect(filho, nullptr, this, nullptr);
  // The tab bar marks each window's tab with the window's objectName in its data. The loop runs
  // backwards so that removing a tab does not shift tabs still to be checked.
  if (!PageControl) return;
  for (int i = PageControl->count() - 1; i >= 0; --i)
    if (PageControl->tabData(i).toString() == objectName()) PageControl->removeTab(i);
}

QString TfzForm::NomeBase(const QString& ANome) {
  // "fCliente_2" gives "fCliente". "f_abc" and "f_0" stay whole, because the suffix must be a
  // positive number.
  const int p = ANome.indexOf(u'_');
  if (p < 0) return ANome;
  bool ok = false;
  const int n = ANome.mid(p + 1).toInt(&ok);
  return ok && n > 0 ? ANome.left(p) : ANome;
}

QString TfzForm::FormName() const { return NomeBase(objectName()); }

QWidget* TfzForm::Janela() const {
  // The MDI frame when the widget lives in one; otherwise the widget itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<TfzForm*>(this);
}

bool TfzForm::EhFilhoMDI() const { return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr; }

// ---- show, activation, close ------------------------------------------------

void TfzForm::showEvent(QShowEvent* AEvento) {
  // Cleared on each show, so a window shown again is no longer marked as closing.
  prvFechando = false;
  QWidget::showEvent(AEvento);
  // The setup below runs once in the widget's life, not on every show.
  if (!prvMostrado) {
    prvMostrado = true;
    // Every control is in place by now: Tab follows the screen.
    OrdenaTabulacao(this);
    CarregaLarguras();
    FormShow();
  }
}

void TfzForm::FormShow() {
  AtivaAba();
  // Publishes this window's help context where the environment points, or 10 when the window sets
  // none.
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = HelpContextJanela ? HelpContextJanela : 10;
  AplicaAparencia();
  if (EhFilhoMDI()) AcompanhaMoldura();
  // A stored maximised state in the shared section wins: the child is maximised, and the stored
  // placement and preferred position are skipped.
  if (EhFilhoMDI() && Maximizavel() &&
      LeIni(AmbienteForm().LayoutFile, kFormPadrao, QStringLiteral("WindowState"), QStringLiteral("wsNormal")) ==
          QLatin1String("wsMaximized")) {
    Janela()->showMaximized();
    SalvaEstadoMDI();
    return;
  }
  // The stored placement goes first, the preferred position may then move it, and the resulting
  // geometry becomes prvPosicao unless the window ended up maximised or minimised.
  RestauraPosicao();
  AplicaPosicaoPreferida();
  if (!EhFilhoMDI() && isWindow() && windowModality() != Qt::NonModal) AjustaDialogo();
  QWidget* w = Janela();
  if (!w->isMaximized() && !w->isMinimized()) prvPosicao = w->geometry();
}

void TfzForm::AcompanhaMoldura() {
  // The filter is found by its object name, so showing the form again never installs a second one.
  if (!findChild<QObject*>(QStringLiteral("filtroMoldura"), Qt::FindDirectChildrenOnly))
    new TFiltroMoldura(this, Janela());
}

void TfzForm::AjustaDialogo() {
  if (!isWindow()) return;
  // The window is centred on the main window when that is visible and is not this window;
  // otherwise on the parent's top-level window; otherwise on the screen.
  QWidget* dono = AmbienteForm().JanelaPrincipal;
  if (dono == this || (dono && !dono->isVisible())) dono = nullptr;
  if (!dono && parentWidget()) dono = parentWidget()->window();
  QScreen* tela = dono ? dono->screen() : screen();
  // With no screen at all, a 1024x768 area is assumed.
  const QRect disponivel = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
  // The whole content, within the screen.
  if (layout()) layout()->activate();
  // The size grows to the layout's hint and minimum, but never beyond the available area.
  const QSize alvo = size().expandedTo(sizeHint()).expandedTo(minimumSizeHint()).boundedTo(disponivel.size());
  if (alvo != size()) resize(alvo);
  const QPoint centro = dono ? dono->frameGeometry().center() : disponivel.center();
  QRect r(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
  r.moveCenter(centro);
  // Kept on the screen.
  r.moveLeft(std::clamp(r.left(), disponivel.left(), std::max(disponivel.left(), disponivel.right() - r.width() + 1)));
  r.moveTop(std::clamp(r.top(), disponivel.top(), std::max(disponivel.top(), disponivel.bottom() - r.height() + 1)));
  move(r.topLeft());
}

void TfzForm::FormActivate() {
  // Runs on each later activation; it reloads column widths and republishes the help context.
  AtivaAba();
  CarregaLarguras();
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = HelpContextJanela ? HelpContextJanela : 10;
}

void TfzForm::changeEvent(QEvent* AEvento) {
  QWidget::changeEvent(AEvento);
  // Only for a window of its own that has been shown once; an MDI child is not covered here.
  if (AEvento->type() == QEvent::ActivationChange && !EhFilhoMDI() && isActiveWindow() && prvMostrado)
    FormActivate();
}

void TfzForm::AtivaAba() {
  if (!PageControl) return;
  // Selects the tab whose data is this window's objectName; if no tab has it, nothing changes.
  for (int i = PageControl->count() - 1; i >= 0; --i)
    if (PageControl->tabData(i).toString() == objectName()) {
      if (PageControl->currentIndex() != i) PageControl->setCurrentIndex(i);
      return;
    }
}

void TfzForm::closeEvent(QCloseEvent* AEvento) {
  // If the user declines, the close is ignored and nothing is saved.
  if (EmEdicao() &&
      !Confirma(QStringLiteral("Há um registro em edição. Fechar a janela e descartar as alterações?"),
                QStringLiteral("NO"))) {
    AEvento->ignore();
    return;
  }
  // Saved before accepting, while the widgets and their geometry still exist.
  SalvaLarguras();
  SalvaPosicao();
  SalvaEstadoMDI();
  prvFechando = true;
  AEvento->accept();
}

void TfzForm::resizeEvent(QResizeEvent* AEvento) {
  QWidget::resizeEvent(AEvento);
  // Each resize after the first show rewrites the shared MDI state, so maximising or restoring a
  // child is remembered.
  if (prvMostrado) SalvaEstadoMDI();
}

// ---- placement --------------------------------------------------------------

bool TfzForm::Maximizavel() const {
  // A fixed size (a dialog border) or a frame without the maximise button.
  const QWidget* w = Janela();
  // A window whose minimum and maximum sizes are equal has a fixed size and cannot be maximised.
  if (w->minimumSize() == w->maximumSize()) return false;
  const Qt::WindowFlags f = w->windowFlags();
  // Without CustomizeWindowHint the frame keeps its standard buttons; with it, only an explicit
  // maximise hint counts.
  return !(f & Qt::CustomizeWindowHint) || (f & Qt::WindowMaximizeButtonHint);
}

void TfzForm::SalvaEstadoMDI() const {
  // Only maximisable MDI children write the shared state, and only when there is a layout file.
  if (!EhFilhoMDI() || !Maximizavel() || AmbienteForm().LayoutFile.isEmpty()) return;
  GravaIni(AmbienteForm().LayoutFile, kFormPadrao, QStringLiteral("WindowState"),
           Janela()->isMaximized() ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
}

void TfzForm::SalvaPosicao() const {
  const QString arq = AmbienteForm().LayoutFile;
  if (arq.isEmpty()) return;
  // The section takes objectName up to its first '_': "fCliente_2" writes to "fClienteFormState",
  // so copies of one window share a placement.
  const QString secao = objectName().section(u'_', 0, 0) + QStringLiteral("FormState");
  QWidget* w = Janela();
  // An MDI child keeps its own placement, not the one a maximised state or
  // an arrangement gave it; without one known the stored one stays.
  QRect r;
  if (EhFilhoMDI())
    r = prvPosicao.isValid() ? prvPosicao : (w->isMaximized() || w->isMinimized() ? QRect() : w->geometry());
  else
    r = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
  // Every write is still attempted after a failure; ok only gathers whether all of them worked.
  bool ok = GravaIni(arq, secao, QStringLiteral("Maximized"), w->isMaximized() ? "1" : "0");
  if (r.isValid()) {
    ok = GravaIni(arq, secao, QStringLiteral("Left"), QString::number(r.left())) && ok;
    ok = GravaIni(arq, secao, QStringLiteral("Top"), QString::number(r.top())) && ok;
    // Right and Bottom are written as left plus width and top plus height, which RestauraPosicao
    // reads back as width and height by subtraction.
    ok = GravaIni(arq, secao, QStringLiteral("Right"), QString::number(r.left() + r.width())) && ok;
    ok = GravaIni(arq, secao, QStringLiteral("Bottom"), QString::number(r.top() + r.height())) && ok;
  }
  ok = GravaIni(arq, secao, QStringLiteral("Saved"), QStringLiteral("1")) && ok;
  // One message for the whole section, whichever write failed.
  if (!ok) MensagemErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arq));
}

void TfzForm::RestauraPosicao() {
  const QString secao = objectName().section(u'_', 0, 0) + QStringLiteral("FormState");
  QWidget* w = Janela();
  // Beside a maximised child the area maximises this one too: its own
  // placement becomes the one it is restored to, never the geometry of a
  // maximised window (a frameless strip).
  auto* sub = qobject_cast<QMdiSubWindow*>(w);
  bool maximizada = false;
  // When any visible child in the area is maximised, this one will be maximised too once it is
  // placed.
  if (sub && sub->mdiArea() && Maximizavel())
    for (QMdiSubWindow* s : sub->mdiArea()->subWindowList())
      if (s->isMaximized() && s->isVisible()) maximizada = true;
  // Restored to normal first, so the current geometry below is the normal one and not the
  // maximised strip.
  if (sub && sub->isMaximized()) sub->showNormal();
  const QRect atual = w->geometry();
  // Each missing or non-numeric key falls back to the current geometry, so a window with no stored
  // state keeps where it is.
  const int esq = InteiroIni(secao, QStringLiteral("Left"), atual.left());
  const int topo = InteiroIni(secao, QStringLiteral("Top"), atual.top());
  const int dir = InteiroIni(secao, QStringLiteral("Right"), esq + atual.width());
  const int base = InteiroIni(secao, QStringLiteral("Bottom"), topo + atual.height());
  QRect r(QPoint(esq, topo), QSize(dir - esq, base - topo));
  // A stored size that is empty or absurd is no placement at all.
  if (r.width() < 50 || r.height() < 30 || r.width() > 20000 || r.height() > 20000) r.setSize(atual.size());
  bool visivel;
  // A corner outside the MDI viewport, or on no screen, sends the window to 0,0 so it cannot be
  // lost off-screen.
  if (sub && sub->mdiArea())
    visivel = sub->mdiArea()->viewport()->rect().contains(r.topLeft());
  else
    visivel = QGuiApplication::screenAt(r.topLeft()) != nullptr;
  if (!visivel) r.moveTopLeft(QPoint(0, 0));
  w->setGeometry(r);
  // The restored rectangle becomes the remembered placement even if the window is maximised just
  // after.
  prvPosicao = r;
  if (maximizada || (Maximizavel() && LeIni(AmbienteForm().LayoutFile, secao, QStringLiteral("Maximized")).trimmed() ==
                                           QLatin1String("1")))
    w->showMaximized();
}

void TfzForm::AplicaPosicaoPreferida() {
  const TfzAmbiente& a = AmbienteForm();
  const QString pos = Preferencias().PosicaoJanela();
  QWidget* w = Janela();
  // A maximised window is not moved.
  if (w->isMaximized()) return;
  const bool mdi = EhFilhoMDI();
  // In the Ribbon style there is no side panel width to leave room for.
  const int painel = a.CommandStyle == QLatin1String("Ribbon") ? 0 : a.SidePanelWidth;
  if (pos == QLatin1String("LeftTop")) {
    // Top-level windows start 44 pixels below SidePanelTop. For "Top", an MDI child with
    // ClientWidth 1200, SidePanelWidth 200 and width 600 goes to x = (1200-200-600)/2 = 200. Any
    // other preference leaves the placement alone.
    if (mdi) w->move(0, 0);
    else w->move(painel, a.SidePanelTop + 44);
  } else if (pos == QLatin1String("Top")) {
    if (mdi) w->move((a.ClientWidth - a.SidePanelWidth - w->width()) / 2, 0);
    else w->move((a.ClientWidth + a.SidePanelWidth - w->width()) / 2, a.SidePanelTop + 44);
  }
}

// ---- column widths ------------------------------------------------------------

void TfzForm::CarregaLarguras() {
  // Widths live in ProfilesFolder + window name + view name + ".txt", as one line of ';'-separated
  // numbers; with no folder nothing is loaded.
  const QString pasta = AmbienteForm().ProfilesFolder;
  if (pasta.isEmpty()) return;
  for (QAbstractItemView* v : findChildren<QAbstractItemView*>()) {
    QHeaderView* h = nullptr;
    if (auto* t = qobject_cast<QTableView*>(v)) h = t->horizontalHeader();
    else if (auto* tr = qobject_cast<QTreeView*>(v)) h = tr->header();
    // Views without an object name have no file name, so they are skipped.
    if (!h || v->objectName().isEmpty()) continue;
    QFile f(pasta + objectName() + v->objectName() + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    const QString linha = QTextStream(&f).readLine();
    // A file that holds anything but integers is not ours: keep the layout.
    QList<int> larguras;
    bool valido = true;
    // Fields are numbered from 1. An empty field gives 160 and -1 hides the column, so
    // "120;-1;;80" on four columns gives 120, hidden, 160 and 80.
    for (int i = 1; i <= h->count(); ++i) {
      const QString campo = ExtraiCampo(linha, i, u';').trimmed();
      if (campo.isEmpty()) { larguras << 160; continue; }
      bool ok = false;
      const int n = campo.toInt(&ok);
      // A single bad value discards the whole file for this view; nothing is applied by halves.
      if (!ok || n < -1 || n > 10000) { valido = false; break; }
      larguras << n;
    }
    if (!valido) continue;
    for (int i = 0; i < larguras.size(); ++i) {
      h->setSectionHidden(i, larguras[i] == -1);
      if (larguras[i] >= 0) h->resizeSection(i, larguras[i]);
    }
  }
}

// The width written for a column is its current section size.
int TfzForm::LarguraGravada(const QHeaderView* AGrade, int AColuna) const { return AGrade->sectionSize(AColuna); }

void TfzForm::SalvaLarguras() const {
  const QString pasta = AmbienteForm().ProfilesFolder;
  if (pasta.isEmpty()) return;
  for (QAbstractItemView* v : findChildren<QAbstractItemView*>()) {
    QHeaderView* h = nullptr;
    if (auto* t = qobject_cast<QTableView*>(v)) h = t->horizontalHeader();
    else if (auto* tr = qobject_cast<QTreeView*>(v)) h = tr->header();
    // A view with no columns writes no file, so an earlier file is kept.
    if (!h || v->objectName().isEmpty() || h->count() == 0) continue;
    QStringList partes;
    for (int i = 0; i < h->count(); ++i)
      partes << QString::number(h->isSectionHidden(i) ? -1 : LarguraGravada(h, i));
    QFile f(pasta + objectName() + v->objectName() + QStringLiteral(".txt"));
    // A file that cannot be opened is skipped without a message.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      f.write((partes.join(u';') + u'\n').toUtf8());
  }
}

// ---- field looks and validation ---------------------------------------------------

void TfzForm::AplicaAparencia() {
  const TPreferencias& pref = Preferencias();
  const QString fonte = pref.FonteCampos();
  const bool hot = pref.RealcaCampoSobMouse();
  const QColor fundo = CorPreferencia(pref.CorCampos(), palette());
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!Editavel(w)) continue;
    w->setAttribute(Qt::WA_Hover, hot);
    // Tag -1, or "OBRIGATÓRIO" in the tooltip's second field, gives the required look. Tag 0
    // resets the control to the window's palette. Any other tag leaves the control's looks as they
    // are.
    const int tag = w->property("tag").toInt();
    const QString regra = ExtraiCampo(w->toolTip(), 2, u';').toUpper();
    if (tag == -1 || regra == QStringLiteral("OBRIGATÓRIO")) {
      QPalette p = w->palette();
      p.setColor(QPalette::Base, fundo);
      w->setPalette(p);
      // Required fields stand out in bold, in the chosen family or the
      // platform's own.
      QFont f = w->font();
      // An empty font preference means the application's default family for that control.
      f.setFamily(fonte.isEmpty() ? QApplication::font(w).family() : fonte);
      f.setBold(true);
      w->setFont(f);
      // The "obrigatorio" property is set true here and false for tag 0, so it follows the look
      // just applied.
      w->setProperty("obrigatorio", true);
    } else if (tag == 0) {
      w->setPalette(palette());
      w->setProperty("obrigatorio", false);
    }
  }
}

bool TfzForm::ValidaCampo(QWidget* AControle) {
  if (!AControle) return true;
  const QString dica = AControle->toolTip();
  const int tag = AControle->property("tag").toInt();
  // The tooltip is read as "label;rule;type", for instance "CPF;Obrigatório;CPF".
  QString rotulo = ExtraiCampo(dica, 1, u';');
  QString regra = ExtraiCampo(dica, 2, u';').toUpper();
  QString tipo = ExtraiCampo(dica, 3, u';').toUpper();
  // Tags -1 and -2 override the tooltip. The label becomes the object name, the rule comes from
  // the tag, and the type is CPF or CNPJ when the tooltip merely contains that word.
  if (tag == -1 || tag == -2) {
    rotulo = AControle->objectName();
    regra = tag == -1 ? QStringLiteral("OBRIGATÓRIO") : QStringLiteral("OPCIONAL");
    const QString d = dica.toUpper();
    if (d.contains(QLatin1String("CPF"))) tipo = QStringLiteral("CPF");
    else if (d.contains(QLatin1String("CNPJ"))) tipo = QStringLiteral("CNPJ");
  }
  const bool obrigatorio = regra == QStringLiteral("OBRIGATÓRIO");
  const QString texto = TextoControle(AControle);
  QString falha;
  if (qobject_cast<QLineEdit*>(AControle)) {
    // In a line edit the CPF or CNPJ check comes before the empty check, so an invalid number
    // reports "invalid" rather than "empty".
    if ((tipo == QLatin1String("CPF") && !ValidaCPF(texto)) || (tipo == QLatin1String("CNPJ") && !ValidaCNPJ(texto)))
      falha = TextoCampoInvalido();
    else if (obrigatorio && texto.isEmpty())
      falha = TextoCampoSemValor();
  } else if (qobject_cast<QDateEdit*>(AControle) || qobject_cast<QTextEdit*>(AControle) ||
             qobject_cast<QPlainTextEdit*>(AControle)) {
    if (obrigatorio && texto.isEmpty()) falha = TextoCampoSemValor();
  } else if (auto* c = qobject_cast<QComboBox*>(AControle)) {
    // A combo box's text must equal one of its items exactly; when the field is not required, even
    // an empty text fails unless an item is empty too.
    if (obrigatorio && texto.isEmpty()) {
      falha = TextoCampoSemValor();
    } else {
      bool achou = false;
      for (int i = 0; i < c->count() && !achou; ++i) achou = c->itemText(i) == texto;
      if (!achou) falha = TextoCampoInvalido();
    }
  }
  if (falha.isEmpty()) return true;
  // The label replaces "%s" in the message; the shown texts are kept as they are.
  Aviso(QString(falha).replace(QStringLiteral("%s"), rotulo));
  // Focus moves to the failing control only when it can take focus and is enabled.
  if (AControle->focusPolicy() != Qt::NoFocus && AControle->isEnabled()) AControle->setFocus();
  return false;
}

void TfzForm::Aviso(const QString& ATexto) {
  // A beep comes before the box, and the box has only an OK button.
  QApplication::beep();
  MensagemPadrao(ATexto, TipoMensagem::Aviso, mbOK, 0, mbOK);
}

// ---- TfzFormBar -------------------------------------------------------------------

TfzFormBar::TfzFormBar(QWidget* AParent) : TfzForm(AParent) {
  // The toolbar starts with the "Sair" button alone; subclasses add their own controls to it.
  RzToolBar = new QToolBar(this);
  RzToolBar->setObjectName(QStringLiteral("RzToolBar"));
  btnClose = new QToolButton(RzToolBar);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setToolTip(QStringLiteral("Sair"));
  btnClose->setText(QStringLiteral("Sair"));
  btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  RzToolBar->addWidget(btnClose);
  connect(btnClose, &QToolButton::clicked, this, [this] { Janela()->close(); });
}

void TfzFormBar::FormShow() {
  // The toolbar is shown only when it holds more than one control, so a bar with only "Sair" stays
  // hidden.
  int controles = 0;
  for (QAction* a : RzToolBar->actions())
    if (!a->isSeparator()) ++controles;
  RzToolBar->setVisible(controles > 1);
  TfzForm::FormShow();
}
