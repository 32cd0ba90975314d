/*
 * Builds the list window that list and record windows share: a command toolbar with keys, a search
 * box, a Lista page with the grid and filter strips, and a Detalhe page. AtualizaConsulta is the
 * centre. It joins QueryText, FilterText, the typed column conditions and the order into one
 * statement with bound parameters, and replaces the grid's model. It carries over widths, hidden
 * columns and the current row by key, then calls LinhaMudou. Atualizar, the search box
 * (edSearchEnter, then CheckSearchText) and title clicks all end in it. DefineDataSet must come
 * first, because without prvDac nothing is queried. One free column takes the grid's spare width,
 * and prvLarguraLivre keeps that column's own width apart from the filled one.
 */
#include "framework/ui/TfzPesquisa.h"

#include "data/TfDAC.h"
#include "framework/Dinheiro.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TextoErro.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <firebird/Interface.h>
#include <algorithm>
#include <optional>

namespace {

enum class TipoCampo { Texto, Inteiro, Real, Data, Outro };

// Decides how a typed search value is read. Integer types with a negative scale, such as NUMERIC
// stored in INT64, count as decimals, and a BLOB is text only for sub-type 1.
TipoCampo Tipo(const FbColuna& AColuna) {
  switch (AColuna.Tipo) {
    case SQL_TEXT:
    case SQL_VARYING:
      return TipoCampo::Texto;
    case SQL_BLOB:
      return AColuna.SubTipo == 1 ? TipoCampo::Texto : TipoCampo::Outro;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      return AColuna.Escala < 0 ? TipoCampo::Real : TipoCampo::Inteiro;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return TipoCampo::Real;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
      return TipoCampo::Data;
    default:
      return TipoCampo::Outro;
  }
}

// A number typed for a column with decimals ("1.234,56", "2,5"), read by the
// program's one parser with up to eight decimals.
bool LeReal(const QString& ATexto, double& AValor) {
  // The parsed integer is read as hundred-millionths, which matches the eight decimals asked for,
  // so dividing by 1e8 gives the value.
  const std::optional<qint64> v = LeNumeroBrasileiro(ATexto, 8);
  if (!v) return false;
  AValor = static_cast<double>(*v) / 1e8;
  return true;
}

// CheckSearchText gathers up to two leading characters from <, = and > and accepts only a group
// found in this list, so "=<" and "><" are refused.
const QStringList kOperadores{QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                              QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("=")};

// The digits of a value written only with digits and a mask's punctuation;
// empty for any other text.
QString DigitosMascara(const QString& AValor) {
  // "123.456.789-09" gives "12345678909", while "12a" gives an empty string, so TextoMascarado
  // returns such a value as given.
  QString d;
  for (const QChar c : AValor) {
    if (c.isDigit()) d += c;
    else if (!QStringLiteral(".-/() ").contains(c)) return QString();
  }
  return d;
}

}  // namespace

// A value is laid out on its mask only when its digit count fits; otherwise it comes back
// unchanged. CPF "12345678909" gives "123.456.789-09", and FONE with 10 digits "1133334444" gives
// "(11) 3333-4444".
QString TextoMascarado(const QString& ATipo, const QString& AValor) {
  const QString d = DigitosMascara(AValor);
  const QString tipo = ATipo.toUpper();
  auto layout = [&](const char* APadrao) {
    QString out;
    int k = 0;
    // Each '9' takes the next digit, and the size checks below ensure that k never runs past the
    // end of d.
    for (const char* p = APadrao; *p; ++p) out += *p == '9' ? d[k++] : QChar::fromLatin1(*p);
    return out;
  };
  if (tipo == u"CPF" && d.size() == 11) return layout("999.999.999-99");
  if ((tipo == u"CNPJ" || tipo == u"CGC") && d.size() == 14) return layout("99.999.999/9999-99");
  if (tipo == u"CEP" && d.size() == 8) return layout("99999-999");
  if (tipo.startsWith(u"FONE")) {
    switch (d.size()) {
      case 8: return layout("9999-9999");
      case 9: return layout("99999-9999");
      case 10: return layout("(99) 9999-9999");
      case 11: return layout("(99) 99999-9999");
      default: break;
    }
  }
  return AValor;
}

// Every widget is built here, so subclass constructors can already add controls to
// pnlFiltrosColunas, tabFiltros, pnlActions and pnlRegistroSuperior.
TfzPesquisa::TfzPesquisa(QWidget* AParent) : TfzFormBar(AParent) { MontaJanela(); }

TfzPesquisa::~TfzPesquisa() {
  // The grid lets go of its model here, for every list window; a model that
  // outlives its window's data module finds its cursor already closed.
  if (DBGrid) DBGrid->setModel(nullptr);
}

QIcon IconeBotaoLista(const QString& ANome) {
  // The static initializer registers the icon resource only on the first call.
  static const bool registrado = [] {
    Q_INIT_RESOURCE(botoes);
    return true;
  }();
  Q_UNUSED(registrado);
  static const QHash<QString, QString> icones{
      {QStringLiteral("btnIncluir"), QStringLiteral("list-add")},
      {QStringLiteral("btnAlterar"), QStringLiteral("document-properties")},
      {QStringLiteral("btnExcluir"), QStringLiteral("edit-delete")},
      {QStringLiteral("btnSalvar"), QStringLiteral("document-save")},
      {QStringLiteral("btnCancelar"), QStringLiteral("edit-undo")},
      {QStringLiteral("btnRepeatInsert"), QStringLiteral("edit-redo")},
      {QStringLiteral("btnRefresh"), QStringLiteral("view-refresh")},
      {QStringLiteral("btnReport"), QStringLiteral("document-print-preview")},
      {QStringLiteral("btnSheet"), QStringLiteral("x-office-spreadsheet")},
      {QStringLiteral("btnClose"), QStringLiteral("window-close")},
  };
  const QString nome = icones.value(ANome);
  // Names missing from the table get a null icon, and NovoBotao then shows the button as text
  // only.
  if (nome.isEmpty()) return {};
  // The desktop's icon theme first, the program's own copy otherwise.
  return QIcon::fromTheme(nome, QIcon(QStringLiteral(":/botoes/%1.png").arg(nome)));
}

QToolButton* TfzPesquisa::NovoBotao(const QString& ANome, const QString& ATexto, const QString& ADica,
                                    const QKeySequence& ATecla) {
  auto* b = new QToolButton(RzToolBar);
  b->setObjectName(ANome);
  // The button names its key: "Incluir (F2)".
  b->setText(ATecla.isEmpty() ? ATexto
                              : QStringLiteral("%1 (%2)").arg(ATexto, ATecla.toString(QKeySequence::NativeText)));
  b->setToolTip(ADica);
  const QIcon icone = IconeBotaoLista(ANome);
  b->setIcon(icone);
  b->setToolButtonStyle(icone.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  b->setProperty("tag", 0);
  // The loop keeps the action holding btnClose, so every new button goes before Sair, and Sair
  // stays last on the bar.
  QAction* antes = nullptr;
  for (QAction* a : RzToolBar->actions())
    if (RzToolBar->widgetForAction(a) == btnClose) antes = a;
  QAction* acao = RzToolBar->insertWidget(antes, b);
  // The bar's action is stored on the button because a widget inside a QToolBar is hidden through
  // its action; AplicaTags and BotaoDisponivel both read it.
  b->setProperty("acaoBarra", QVariant::fromValue(static_cast<QObject*>(acao)));
  auto* menu = new QAction(ATexto, this);
  menu->setObjectName(QStringLiteral("mnu") + ANome.mid(3));
  menu->setShortcut(ATecla);
  // The key belongs to a window-scoped action, so it works only while the focus is inside this
  // window, and two list windows open side by side do not both answer F7.
  menu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(menu);
  // mnuOpcoes is null for a button made before the menu exists; the key still works through the
  // window's own action.
  if (mnuOpcoes) mnuOpcoes->addAction(menu);
  b->setProperty("acaoMenu", QVariant::fromValue(static_cast<QObject*>(menu)));
  // The key clicks the button only when BotaoDisponivel allows it, and the focus comes back in
  // either case.
  connect(menu, &QAction::triggered, b, [this, b] {
    if (BotaoDisponivel(b)) b->click();
    DevolveFoco();
  });
  // A click with the mouse: once the command's own handlers have run.
  connect(b, &QToolButton::clicked, this, [this] { DevolveFoco(); }, Qt::QueuedConnection);
  return b;
}

// ---- focus ----------------------------------------------------------------------

namespace {

// Controls of other kinds count as editable.
bool SomenteLeitura(const QWidget* W) {
  if (const auto* e = qobject_cast<const QLineEdit*>(W)) return e->isReadOnly();
  if (const auto* s = qobject_cast<const QAbstractSpinBox*>(W)) return s->isReadOnly();
  if (const auto* p = qobject_cast<const QPlainTextEdit*>(W)) return p->isReadOnly();
  if (const auto* t = qobject_cast<const QTextEdit*>(W)) return t->isReadOnly();
  return false;
}

bool RecebeFoco(const QWidget* W) {
  // Visibility is required here as well, so a field on a hidden strip is skipped.
  return W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

// A disabled button (tag -1) is unavailable. A button tagged -9 has its bar action hidden by
// AplicaTags, so it is unavailable too. A button without a bar action is judged by whether it is
// visible in its window.
bool TfzPesquisa::BotaoDisponivel(const QToolButton* ABotao) {
  // A button the toolbar has no room for sits in its extension menu, out
  // of sight: its key works all the same. Only a button taken off the
  // window (tag -9) is not there.
  if (!ABotao->isEnabled()) return false;
  if (auto* barra = qobject_cast<QAction*>(ABotao->property("acaoBarra").value<QObject*>())) return barra->isVisible();
  return ABotao->isVisibleTo(ABotao->window());
}

QWidget* TfzPesquisa::PrimeiroCampo(QWidget* APagina, bool AEditavel) {
  if (!APagina) return nullptr;
  // The walk follows the focus chain from the page and returns the first descendant that takes Tab
  // focus and, with AEditavel, is not read-only. It stops after a full turn or at a null link.
  QWidget* w = APagina;
  do {
    w = w->nextInFocusChain();
    if (w != APagina && APagina->isAncestorOf(w) && RecebeFoco(w) && !(AEditavel && SomenteLeitura(w))) return w;
  } while (w && w != APagina);
  return nullptr;
}

QWidget* TfzPesquisa::CampoFoco() {
  // On the Lista page the grid comes first; on another page its first field; failing both, the
  // search box; with none of them, null.
  QWidget* pagina = RzPageControl->currentWidget();
  if (pagina == tabConsulta && RecebeFoco(DBGrid)) return DBGrid;
  if (QWidget* w = PrimeiroCampo(pagina, false)) return w;
  return RecebeFoco(edSearch) ? edSearch : nullptr;
}

// A window that is not the active one keeps its focus: an MDI child behind another, or a top
// window while another is active. A focus already on a visible, enabled control of this window is
// left alone.
void TfzPesquisa::DevolveFoco() {
  if (!isVisible() || Fechando()) return;
  QWidget* janela = Janela();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(janela)) {
    if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() && sub->mdiArea()->activeSubWindow() != sub) return;
  } else if (QApplication::activeWindow() && QApplication::activeWindow() != window()) {
    return;
  }
  QWidget* atual = window()->focusWidget();
  if (atual && isAncestorOf(atual) && atual->isVisible() && atual->isEnabled()) return;
  if (QWidget* alvo = CampoFoco()) alvo->setFocus(Qt::OtherFocusReason);
}

void TfzPesquisa::MontaJanela() {
  // The base window's Esc closes at once; here Esc also records the key.
  for (QShortcut* s : findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
    if (s->key() == QKeySequence(Qt::Key_Escape)) s->setEnabled(false);
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, this, [this] { TeclaEsc(); });

  RzToolBar->setIconSize(QSize(16, 16));
  mnuOpcoes = new QMenu(QStringLiteral("Opções"), this);
  mnuOpcoes->setObjectName(QStringLiteral("mnuOpcoes"));
  btnRefresh = NovoBotao(QStringLiteral("btnRefresh"), QStringLiteral("Atualizar"), QStringLiteral("Atualizar (F7)"),
                         QKeySequence(Qt::Key_F7));
  btnReport = NovoBotao(QStringLiteral("btnReport"), QStringLiteral("Relatório"), QStringLiteral("Relatório (F9)"),
                        QKeySequence(Qt::Key_F9));
  btnSheet = NovoBotao(QStringLiteral("btnSheet"), QStringLiteral("Planilha"), QStringLiteral("Planilha (F10)"),
                       QKeySequence(Qt::Key_F10));
  // Report and sheet start as -9, hidden from both bar and menu; a subclass that sets another tag
  // before the window is shown gets them back through AplicaTags.
  btnReport->setProperty("tag", -9);
  btnSheet->setProperty("tag", -9);
  // The separator sits before the report button, and AplicaTags shows it only when report or sheet
  // is shown.
  RzSpacer1 = RzToolBar->insertSeparator(qobject_cast<QAction*>(btnReport->property("acaoBarra").value<QObject*>()));
  btnClose->setToolTip(QStringLiteral("Sair (ESC)"));
  btnClose->setText(QStringLiteral("Sair (Esc)"));
  if (const QIcon i = IconeBotaoLista(btnClose->objectName()); !i.isNull()) btnClose->setIcon(i);
  btnClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* sair = new QAction(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("mnuClose"));
  sair->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  sair->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(sair);
  mnuOpcoes->addAction(sair);
  // Alt+F4 clicks the close button, scoped to this window like the other keys.
  connect(sair, &QAction::triggered, btnClose, &QToolButton::click);
  connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
  connect(btnReport, &QToolButton::clicked, this, [this] { btnReportClick(); });
  connect(btnSheet, &QToolButton::clicked, this, [this] { btnSheetClick(); });

  pnlNavegador = new QWidget(this);
  pnlNavegador->setObjectName(QStringLiteral("pnlNavegador"));
  auto* nav = new QHBoxLayout(pnlNavegador);
  nav->setContentsMargins(4, 2, 4, 2);
  edSearch = new QLineEdit(pnlNavegador);
  edSearch->setObjectName(QStringLiteral("edSearch"));
  edSearch->setFixedWidth(200);
  edSearch->setProperty("tag", 1);
  RzLabel1 = new QLabel(QStringLiteral(" <-- Pesquisar por  "), pnlNavegador);
  RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
  lbField = new QLabel(pnlNavegador);
  lbField->setObjectName(QStringLiteral("lbField"));
  QFont negrito = lbField->font();
  negrito.setBold(true);
  lbField->setFont(negrito);
  lbField->setForegroundRole(QPalette::Highlight);
  nav->addWidget(edSearch);
  nav->addWidget(RzLabel1);
  nav->addWidget(lbField);
  nav->addStretch();
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { edSearchEnter(); });

  RzPageControl = new QTabWidget(this);
  RzPageControl->setObjectName(QStringLiteral("RzPageControl"));
  tabConsulta = new QWidget;
  tabConsulta->setObjectName(QStringLiteral("tabConsulta"));
  tabRegistro = new QWidget;
  tabRegistro->setObjectName(QStringLiteral("tabRegistro"));
  RzPageControl->addTab(tabConsulta, QStringLiteral("Lista"));
  RzPageControl->addTab(tabRegistro, QStringLiteral("Detalhe"));

  auto* lista = new QVBoxLayout(tabConsulta);
  lista->setContentsMargins(0, 0, 0, 0);
  pnlFiltrosColunas = new QWidget(tabConsulta);
  pnlFiltrosColunas->setObjectName(QStringLiteral("pnlFiltrosColunas"));
  // The strips' layouts are not kept; subclasses reach them through layout(), as
  // TfzLancamento::MontaFiltro does with a cast to QHBoxLayout.
  new QHBoxLayout(pnlFiltrosColunas);
  auto* meio = new QHBoxLayout;
  DBGrid = new QTableView(tabConsulta);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid->setAlternatingRowColors(true);
  DBGrid->verticalHeader()->setDefaultSectionSize(17);
  DBGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The sort indicator stays hidden until a column is sorted; AtualizaConsulta and
  // DBGridTitleClick turn it on.
  DBGrid->horizontalHeader()->setSortIndicatorShown(false);
  DBGrid->horizontalHeader()->setSectionsClickable(true);
  // The alternate rows take the palette's own AlternateBase, which every
  // theme, light or dark, sets to a shade its text reads on.
  RzPageFiltros = new QTabWidget(tabConsulta);
  RzPageFiltros->setObjectName(QStringLiteral("RzPageFiltros"));
  RzPageFiltros->setTabPosition(QTabWidget::South);
  tabFiltros = new QWidget;
  tabFiltros->setObjectName(QStringLiteral("tabFiltros"));
  new QVBoxLayout(tabFiltros);
  RzPageFiltros->addTab(tabFiltros, QStringLiteral("Filtros"));
  meio->addWidget(DBGrid, 1);
  meio->addWidget(RzPageFiltros);
  pnlActions = new QWidget(tabConsulta);
  pnlActions->setObjectName(QStringLiteral("pnlActions"));
  new QHBoxLayout(pnlActions);
  lista->addWidget(pnlFiltrosColunas);
  lista->addLayout(meio, 1);
  lista->addWidget(pnlActions);

  auto* detalhe = new QVBoxLayout(tabRegistro);
  pnlRegistroSuperior = new QWidget(tabRegistro);
  pnlRegistroSuperior->setObjectName(QStringLiteral("pnlRegistroSuperior"));
  new QHBoxLayout(pnlRegistroSuperior);
  detalhe->addWidget(pnlRegistroSuperior);
  detalhe->addStretch();

  RzToolbarActions = new QToolBar(this);
  RzToolbarActions->setObjectName(QStringLiteral("RzToolbarActions"));

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  raiz->addWidget(RzToolBar);
  raiz->addWidget(pnlNavegador);
  raiz->addWidget(RzPageControl, 1);
  raiz->addWidget(RzToolbarActions);

  connect(DBGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    // A click on a cell makes its column the search column.
    if (i.isValid()) DefineColunaPesquisa(i.column());
  });
  connect(DBGrid, &QTableView::doubleClicked, this, [this](const QModelIndex&) { DBGridDblClick(); });
  connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGridTitleClick(c); });
  // A drag of a column border resizes many times: the widths are written
  // once it stops.
  prvGravaLarguras = new QTimer(this);
  // Each resize restarts the 500 ms single shot, so a drag writes the widths once, half a second
  // after it stops.
  prvGravaLarguras->setSingleShot(true);
  prvGravaLarguras->setInterval(500);
  connect(prvGravaLarguras, &QTimer::timeout, this, [this] { SalvaLarguras(); });
  connect(DBGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int AColuna, int, int ANova) {
    // PreencheLargura sets prvPreenchendo around its own resize, so the filled width is never
    // taken for the column's own.
    if (prvPreenchendo) return;
    // Any width set by the user or the window is the free column's own.
    if (AColuna == ColunaLivre()) prvLarguraLivre = ANova;
    // Only changes on a visible window with a model are written; prvAjustandoLarguras marks widths
    // the window sets itself during a refresh or activation.
    if (prvModelo && isVisible() && !prvAjustandoLarguras) prvGravaLarguras->start();
    PreencheLargura();
  });
  // Resizes of the grid's viewport reach eventFilter, which fills the free column again.
  DBGrid->viewport()->installEventFilter(this);
  if (auto* canto = DBGrid->findChild<QAbstractButton*>()) {
    // The grid's corner button loses its select-all connection and opens the column chooser
    // instead.
    canto->disconnect();
    connect(canto, &QAbstractButton::clicked, this, [this] { EscolheColunas(); });
  }
}

// ---- show and close ------------------------------------------------------------

void TfzPesquisa::FormShow() {
  // Strips and pages that received no controls stay out of sight.
  auto vazio = [](QWidget* W) { return W->findChildren<QWidget*>().isEmpty(); };
  // Strips are filled by subclasses. The Detalhe tab shows when tabRegistro has more than its one
  // built-in direct child, pnlRegistroSuperior, or when that panel holds controls.
  pnlFiltrosColunas->setVisible(!vazio(pnlFiltrosColunas));
  pnlActions->setVisible(!vazio(pnlActions));
  pnlRegistroSuperior->setVisible(!vazio(pnlRegistroSuperior));
  RzToolbarActions->setVisible(!RzToolbarActions->actions().isEmpty());
  RzPageFiltros->setVisible(!vazio(tabFiltros));
  RzPageControl->setTabVisible(RzPageControl->indexOf(tabRegistro),
                               tabRegistro->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() > 1 ||
                                   !vazio(pnlRegistroSuperior));
  RzPageControl->setCurrentWidget(tabConsulta);
  lbField->clear();
  // The tags are applied before the base FormShow decides whether the toolbar holds more than its
  // close button.
  AplicaTags();
  TfzFormBar::FormShow();
  mnuOpcoes->setTitle(windowTitle());
  NoActivate = false;
  // The first query runs once per window, and only after DefineDataSet has given it a data module.
  PrimeiraConsulta();
}

void TfzPesquisa::FormActivate() {
  // A width write still pending from a drag is done at once.
  if (prvGravaLarguras->isActive()) {
    prvGravaLarguras->stop();
    SalvaLarguras();
  }
  // Resizes during the base activation count as the window's own, so they start no write;
  // afterwards the free column is filled again.
  prvAjustandoLarguras = true;
  TfzFormBar::FormActivate();
  prvAjustandoLarguras = false;
  PreencheLargura();
}

// ---- column widths ------------------------------------------------------------

int TfzPesquisa::ColunaLivre() const {
  // The free column is the first visible one named HISTORICO, then DESCRICAO, then NOME. Each name
  // is checked across all columns before the next name is tried, so with ID, NOME, DESCRICAO the
  // choice is DESCRICAO. Without any of them it is the visually last visible column, and -1 with
  // no model or no visible column.
  if (!prvModelo) return -1;
  const QHeaderView* h = DBGrid->horizontalHeader();
  const auto& campos = prvModelo->Query().Fields();
  for (const char* nome : {"HISTORICO", "DESCRICAO", "NOME"})
    for (int i = 0; i < h->count() && i < campos.size(); ++i)
      if (!h->isSectionHidden(i) && campos[i].Nome.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return i;
  for (int v = h->count() - 1; v >= 0; --v)
    if (!h->isSectionHidden(h->logicalIndex(v))) return h->logicalIndex(v);
  return -1;
}

int TfzPesquisa::LarguraGravada(const QHeaderView* AGrade, int AColuna) const {
  // The free column writes its own width, not the filled one: own width 150 and filled to 420
  // writes 150.
  if (AGrade == DBGrid->horizontalHeader() && AColuna == ColunaLivre() && prvLarguraLivre > 0)
    return std::min(prvLarguraLivre, AGrade->sectionSize(AColuna));
  return TfzFormBar::LarguraGravada(AGrade, AColuna);
}

void TfzPesquisa::LargurasIniciais() {
  // A content hint longer than this is cut down to it, so one long text does not push the other
  // columns out of sight.
  constexpr int kLimiteConteudo = 360;  // a long text does not push the rest out of sight
  QHeaderView* h = DBGrid->horizontalHeader();
  const QFontMetrics fm(h->font());
  // Room for the margins and the sort arrow beside a title.
  const int folgaTitulo = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) +
                          h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 8;
  for (int i = 0; i < h->count(); ++i) {
    const QString campo = prvModelo->Query().Fields()[i].Nome.toUpper();
    // An empty prvVisiveis shows every column; otherwise only the listed fields, compared in upper
    // case.
    h->setSectionHidden(i, !prvVisiveis.isEmpty() && !prvVisiveis.contains(campo));
    const QString titulo = prvModelo->headerData(i, Qt::Horizontal).toString();
    // The width is the largest of the field's default in prvLarguras (100 when absent), the title
    // plus its margins, and the content capped at 360. A title needing 70 and content needing 500
    // with no default give 360.
    const int largura = std::max({prvLarguras.value(campo, 100), fm.horizontalAdvance(titulo) + folgaTitulo,
                                  std::min(static_cast<QAbstractItemView*>(DBGrid)->sizeHintForColumn(i), kLimiteConteudo)});
    h->resizeSection(i, largura);
  }
  // The free column's own width is taken from these initial sizes; CarregaLarguras then applies
  // the stored widths on top.
  prvLarguraLivre = -1;
  const int livre = ColunaLivre();
  if (livre >= 0) prvLarguraLivre = h->sectionSize(livre);
  CarregaLarguras();
}

void TfzPesquisa::PreencheLargura() {
  const int livre = ColunaLivre();
  if (livre < 0 || prvPreenchendo) return;
  QHeaderView* h = DBGrid->horizontalHeader();
  if (prvLarguraLivre <= 0) prvLarguraLivre = h->sectionSize(livre);
  int ocupada = 0;
  for (int i = 0; i < h->count(); ++i)
    if (i != livre && !h->isSectionHidden(i)) ocupada += h->sectionSize(i);
  // The free column gets the space the other visible columns leave, but never less than its own
  // width. A viewport of 800 with 500 taken gives 300; with 700 taken it keeps 150, and the grid
  // scrolls.
  const int largura = std::max(prvLarguraLivre, DBGrid->viewport()->width() - ocupada);
  // An unchanged width returns early, and prvPreenchendo stops the sectionResized handler from
  // calling back into this method.
  if (largura == h->sectionSize(livre)) return;
  prvPreenchendo = true;
  h->resizeSection(livre, largura);
  prvPreenchendo = false;
}

bool TfzPesquisa::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AObjeto == DBGrid->viewport() && AEvento->type() == QEvent::Resize) PreencheLargura();
  return TfzFormBar::eventFilter(AObjeto, AEvento);
}

void TfzPesquisa::PrimeiraConsulta() {
  if (prvAberta || !prvDac) return;
  prvAberta = true;
  btnRefreshClick();
}

void TfzPesquisa::TeclaEsc() {
  // LastKey records the Esc, and ExecutaModal returns it to its caller.
  LastKey = 27;
  // For an MDI child, Janela is its frame, so closing goes through the frame and reaches
  // closeEvent.
  Janela()->close();
}

void TfzPesquisa::closeEvent(QCloseEvent* AEvento) {
  TfzFormBar::closeEvent(AEvento);
  // Fechada is sent only for an accepted close; a close the window refuses keeps ExecutaModal's
  // loop running.
  if (AEvento->isAccepted()) emit Fechada();
}

int TfzPesquisa::ExecutaModal() {
  // Delete-on-close is turned off because the caller reads the window's state, such as the chosen
  // row, after the loop ends.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowFlag(Qt::Window, true);
  setWindowModality(Qt::ApplicationModal);
  QEventLoop laco;
  connect(this, &TfzPesquisa::Fechada, &laco, &QEventLoop::quit);
  show();
  laco.exec();
  // The value is whatever the window last set, for instance the Esc recorded by TeclaEsc.
  return LastKey;
}

// ---- toolbar tags --------------------------------------------------------------

void TfzPesquisa::AplicaTags() {
  // Tag -9 hides a button from both bar and menu, and -1 disables it and its key; any other tag
  // leaves the button as it is, and the close button is skipped.
  for (QToolButton* b : RzToolBar->findChildren<QToolButton*>()) {
    if (b == btnClose) continue;
    const int tag = b->property("tag").toInt();
    auto* barra = qobject_cast<QAction*>(b->property("acaoBarra").value<QObject*>());
    auto* menu = qobject_cast<QAction*>(b->property("acaoMenu").value<QObject*>());
    if (barra) barra->setVisible(tag != -9);
    if (menu) menu->setVisible(tag != -9);
    if (tag == -1) {
      b->setEnabled(false);
      if (menu) menu->setEnabled(false);
    }
  }
  RzSpacer1->setVisible(btnReport->property("tag").toInt() != -9 || btnSheet->property("tag").toInt() != -9);
}

// ---- dataset and query -------------------------------------------------------------

TfDAC* TfzPesquisa::AdotaModuloDados(std::unique_ptr<TfDAC> ADac) {
  // The window owns the module from here on; any module adopted earlier is released.
  prvModuloProprio = std::move(ADac);
  return prvModuloProprio.get();
}

void TfzPesquisa::DefineDataSet(TfDAC* ADac, const QString& ANomeDataSet) {
  prvDac = ADac;
  prvNomeDataSet = ANomeDataSet;
  const TDataSetDescritor* d = DescritorDataSet(ANomeDataSet);
  // A query is built only when none was set: the data set's select plus "where <key> is not null",
  // so every filter starting with " and " appends to it. With key ID_PESSOA and alias A, the end
  // is " where A.ID_PESSOA is not null ".
  if (QueryText.isEmpty() && d && !d->Chaves().isEmpty()) {
    const TCampoDataSet* chave = d->Campo(d->Chaves().first());
    const QString prefixo = chave->Alias.isNull() ? QString() : QString(chave->Alias) + u'.';
    QueryText = ADac->GetSelectText(ANomeDataSet) + QStringLiteral("\r\n where ") + prefixo + chave->Nome +
                QStringLiteral(" is not null ");
  }
}

void TfzPesquisa::DefineColunasVisiveis(const QStringList& ACampos) {
  prvVisiveis.clear();
  for (const QString& c : ACampos) prvVisiveis << c.toUpper();
}

QString TfzPesquisa::MascaraColuna(const QString& ACampo) const {
  const QString campo = ACampo.toUpper();
  const auto it = prvMascaras.constFind(campo);
  // An explicit mask wins. Otherwise the column name decides: CPF, CNPJ and CEP name their own
  // masks, any TELEFONE column uses the phone mask, and other columns get none.
  if (it != prvMascaras.cend()) return *it;
  if (campo == u"CPF" || campo == u"CNPJ" || campo == u"CEP") return campo;
  if (campo.startsWith(u"TELEFONE")) return QStringLiteral("FONE");
  return QString();
}

void TfzPesquisa::AplicaMascaras() {
  for (int i = 0; i < prvModelo->columnCount(); ++i) {
    const QString tipo = MascaraColuna(prvModelo->Query().Fields()[i].Nome);
    if (tipo.isEmpty()) continue;
    prvModelo->DefineFormatoExibicao(i, [tipo](const QVariant& AValor) {
      // A null shows as empty, and the text is trimmed before the digits are read.
      return AValor.isNull() ? QString() : TextoMascarado(tipo, AValor.toString().trimmed());
    });
  }
}

QString TfzPesquisa::ColumnFilterText() const {
  QString s;
  // The conditions carry their own placeholders, and AtualizaConsulta binds their values in this
  // same order.
  for (const TCondicaoPesquisa& c : prvColumnFilter) s += c.Sql();
  return s;
}

void TfzPesquisa::MostraErroConsulta(const std::exception& AErro) { MostraErro(AErro); }

void TfzPesquisa::AtualizaConsulta() {
  if (!prvDac || QueryText.trimmed().isEmpty()) return;
  const int linhaAntes = LinhaAtual();
  const bool tinhaLinha = linhaAntes >= 0;
  // The current row is found again by its key after the refresh.
  QList<int> colsChave;
  QStringList chaveAntes;
  if (tinhaLinha) {
    // Key columns are gathered in key order, stopping at the first key field the model lacks.
    for (const QString& k : prvModelo->Descritor().Chaves()) {
      const int c = prvModelo->Coluna(k);
      if (c < 0) break;
      colsChave << c;
      chaveAntes << prvModelo->Valor(linhaAntes, c).toString();
    }
  }
  // prvOrderByText is used once: it takes OrderText when empty and is cleared right after, so each
  // query follows the current OrderText.
  if (prvOrderByText.isEmpty()) prvOrderByText = OrderText;
  // The parameter order follows the text: FilterParams for FilterText first, then one value for
  // each column condition.
  QVariantList params = FilterParams;
  for (const TCondicaoPesquisa& c : prvColumnFilter) params << c.Valor;
  const QString sql = QueryText + FilterText + ColumnFilterText() + prvOrderByText;
  prvOrderByText.clear();

  // Widths and hidden columns survive the new model.
  QHeaderView* h = DBGrid->horizontalHeader();
  QList<int> larguras;
  QList<bool> ocultas;
  for (int i = 0; i < h->count(); ++i) {
    larguras << h->sectionSize(i);
    ocultas << h->isSectionHidden(i);
  }
  // The old rows and their cursor go before the new query opens: the same
  // text runs on the same prepared statement, which has one cursor.
  prvAjustandoLarguras = true;
  if (prvModelo) {
    QItemSelectionModel* selecao = DBGrid->selectionModel();
    DBGrid->setModel(nullptr);
    // The grid does not delete the selection model it leaves behind, so it is deleted here.
    delete selecao;
    prvModelo.reset();
  }
  std::unique_ptr<TTabelaDataSet> novo;
  try {
    auto q = prvDac->AbreDataSetSQL(prvNomeDataSet, sql, params, TransacaoConsulta);
    novo = std::make_unique<TTabelaDataSet>(*prvDac, std::move(q), *DescritorDataSet(prvNomeDataSet));
    // The first batch is fetched so that rowCount and the row search below have rows to work with.
    if (novo->canFetchMore(QModelIndex())) novo->fetchMore(QModelIndex());
  } catch (const FbError& e) {
    // After a database error no model remains, since the old one was already reset; edSearchEnter
    // relies on that to restore the list.
    prvAjustandoLarguras = false;
    MostraErroConsulta(e);
    LinhaMudou();
    return;
  }
  DBGrid->setModel(novo.get());
  prvModelo = std::move(novo);
  AplicaMascaras();
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LinhaMudou(); });
  // With the same column count, the widths and hidden state carry over, and the free column goes
  // back to its own width before it is filled again. With a different count, the initial widths
  // are worked out afresh.
  if (larguras.size() == h->count()) {
    const int livreAntes = prvLarguraLivre;
    for (int i = 0; i < h->count(); ++i) h->setSectionHidden(i, ocultas[i]);
    const int livre = ColunaLivre();
    for (int i = 0; i < h->count(); ++i)
      h->resizeSection(i, i == livre && livreAntes > 0 ? livreAntes : larguras[i]);
  } else {
    LargurasIniciais();
  }
  prvAjustandoLarguras = false;
  PreencheLargura();

  ColumnsTitles.clear();
  for (int i = 0; i < prvModelo->columnCount(); ++i)
    ColumnsTitles << prvModelo->Query().Fields()[i].Nome + u':' + prvModelo->headerData(i, Qt::Horizontal).toString();
  if (prvModelo->rowCount() > 0) {
    // The same row by key; when it is gone (deleted, filtered out) the row
    // now in its place; without either within the limit, the first row.
    int alvo = chaveAntes.isEmpty() ? -1 : ProcuraLinha(colsChave, chaveAntes);
    // Say row 5 was current and is gone. The model fetches until a sixth row exists or the limit
    // is reached, then row 5 is chosen; if only 3 rows remain, row 2. A former row 0, or no former
    // row, gives row 0, and a former row at or past the limit also gives row 0.
    if (alvo < 0 && linhaAntes > 0) {
      while (linhaAntes >= prvModelo->rowCount() && prvModelo->rowCount() < kLimiteLocaliza &&
             prvModelo->canFetchMore(QModelIndex()))
        prvModelo->fetchMore(QModelIndex());
      alvo = linhaAntes < kLimiteLocaliza ? std::min(linhaAntes, prvModelo->rowCount() - 1) : 0;
    }
    // The current column stays on the search column.
    DBGrid->setCurrentIndex(prvModelo->index(std::max(0, alvo), std::max(0, prvFieldIndex)));
    if (alvo > 0) DBGrid->scrollTo(DBGrid->currentIndex());
  }
  // On the first query, with no former row and no search column, the first visible column becomes
  // the search column.
  if (!tinhaLinha && prvFieldIndex < 0) {
    for (int i = 0; i < h->count(); ++i)
      if (!h->isSectionHidden(i)) {
        DefineColunaPesquisa(i);
        break;
      }
  }
  if (prvFieldIndex >= 0) lbField->setText(prvModelo->headerData(prvFieldIndex, Qt::Horizontal).toString());
  if (prvColunaOrdenada >= 0 || prvEstadoOrdem) {
    h->setSortIndicatorShown(true);
  }
  if (RzPageControl->currentWidget() == tabConsulta && isVisible()) DBGrid->setFocus();
  LinhaMudou();
}

void TfzPesquisa::ReabreConsulta() {
  // The query runs once without the column conditions and the order, and both are put back for the
  // next refresh.
  const QString sql = QueryText + FilterText + EmptyQueryText;
  if (sql.trimmed().isEmpty()) return;
  const QList<TCondicaoPesquisa> filtro = prvColumnFilter;
  const QString ordem = OrderText;
  prvColumnFilter.clear();
  OrderText.clear();
  AtualizaConsulta();
  prvColumnFilter = filtro;
  OrderText = ordem;
}

void TfzPesquisa::btnRefreshClick() {
  // A disabled Atualizar (tag -1) also blocks refreshes that come through this method. Otherwise
  // the search text and the typed conditions are cleared before listing again.
  if (!btnRefresh->isEnabled()) return;
  edSearch->clear();
  lbField->clear();
  prvColumnFilter.clear();
  AtualizaConsulta();
}

void TfzPesquisa::btnReportClick() {
  if (btnReport->isEnabled()) MensagemAviso(QStringLiteral("Não há relatório previsto para a rotina!"));
}

void TfzPesquisa::btnSheetClick() {
  if (btnSheet->isEnabled()) MensagemAviso(QStringLiteral("Não há planilha prevista para a rotina!"));
}

void TfzPesquisa::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  // prvPicked tells the caller that a row was chosen.
  prvPicked = true;
  Janela()->close();
}

// ---- rows ---------------------------------------------------------------------

int TfzPesquisa::LinhaAtual() const {
  if (!prvModelo || prvModelo->rowCount() == 0) return -1;
  const QModelIndex i = DBGrid->currentIndex();
  return i.isValid() ? i.row() : -1;
}

QVariant TfzPesquisa::ValorCampo(const QString& ACampo, int ALinha) const {
  if (!prvModelo) return QVariant();
  const int linha = ALinha < 0 ? LinhaAtual() : ALinha;
  const int col = prvModelo->Coluna(ACampo);
  if (linha < 0 || col < 0) return QVariant();
  return prvModelo->Valor(linha, col);
}

int TfzPesquisa::ProcuraLinha(const QList<int>& AColunas, const QStringList& AValores) {
  // The scan runs from the top and fetches as it goes. It gives up with -1 at kLimiteLocaliza rows
  // or at the end of the data. Values are compared as trimmed text, so padding on CHAR columns
  // makes no difference.
  for (int linha = 0;; ++linha) {
    while (linha >= prvModelo->rowCount()) {
      if (linha >= kLimiteLocaliza || !prvModelo->canFetchMore(QModelIndex())) return -1;
      prvModelo->fetchMore(QModelIndex());
    }
    bool igual = true;
    for (int k = 0; k < AColunas.size() && igual; ++k)
      igual = prvModelo->Valor(linha, AColunas[k]).toString().trimmed() == AValores[k].trimmed();
    if (igual) return linha;
  }
}

bool TfzPesquisa::LocalizaRegistro(const QStringList& ACampos, const QStringList& AValores) {
  // A single field that the model lacks fails the whole search.
  if (!prvModelo || ACampos.isEmpty() || ACampos.size() != AValores.size()) return false;
  QList<int> cols;
  for (const QString& c : ACampos) {
    const int i = prvModelo->Coluna(c);
    if (i < 0) return false;
    cols << i;
  }
  const int linha = ProcuraLinha(cols, AValores);
  if (linha < 0) return false;
  DBGrid->setCurrentIndex(prvModelo->index(linha, std::max(0, DBGrid->currentIndex().column())));
  DBGrid->scrollTo(DBGrid->currentIndex());
  return true;
}

// ---- search by typing --------------------------------------------------------------

void TfzPesquisa::DefineColunaPesquisa(int AColuna) {
  if (!prvModelo || AColuna < 0 || AColuna >= prvModelo->columnCount()) return;
  const FbColuna& f = prvModelo->Query().Fields()[AColuna];
  // A column tagged -1 can be neither searched nor sorted, and a binary BLOB cannot be searched.
  if (TagCampo(f.Nome) == -1) return;
  if (f.Tipo == SQL_BLOB && f.SubTipo != 1) return;
  prvFieldIndex = AColuna;
  prvFieldName = f.Nome;
  // prvOrigin is the source table and field, or just the field when the relation is empty.
  prvOrigin = f.Relacao.isEmpty() ? f.Campo : f.Relacao + u'.' + f.Campo;
  lbField->setText(prvModelo->headerData(AColuna, Qt::Horizontal).toString());
  edSearch->clear();
}

void TfzPesquisa::edSearchEnter() {
  if (edSearch->text().trimmed().isEmpty()) return;
  const QList<TCondicaoPesquisa> antes = prvColumnFilter;
  if (!CheckSearchText()) return;
  AtualizaConsulta();
  // A search the database refused (the error was shown) leaves the list as
  // it was, not empty.
  if (!prvModelo && prvColumnFilter != antes) {
    prvColumnFilter = antes;
    AtualizaConsulta();
  }
}

bool TfzPesquisa::CheckSearchText() {
  if (!prvModelo || prvFieldIndex < 0 || prvFieldIndex >= prvModelo->columnCount()) return false;
  const FbColuna& f = prvModelo->Query().Fields()[prvFieldIndex];
  // A computed column has no source field to search.
  if (f.Campo.trimmed().isEmpty()) return false;
  const int tag = TagCampo(f.Nome);
  const QString texto = edSearch->text().trimmed();

  QString operador;
  // Up to two leading characters from <, = and >: ">=10" gives ">=" with the value "10", and "=>5"
  // is refused.
  for (int i = 0; i < 2 && i < texto.size() && QStringLiteral("<=>").contains(texto[i]); ++i) operador += texto[i];
  if (!operador.isEmpty() && !kOperadores.contains(operador)) {
    MensagemAviso(QStringLiteral("Argumento inválido!"));
    return false;
  }
  const QString valor = texto.mid(operador.size()).trimmed();

  QString coluna = prvModelo->ColunaQualificada(prvFieldIndex);
  int minimo = 0;
  auto alias = [&](int ACodigo) { coluna = QString(QChar(ACodigo)) + u'.' + f.Campo.trimmed(); };
  // A letter's code names a table alias, so tag 66 searches B.FIELD. Tags 6500 to 9099 carry the
  // alias in their first two digits and a minimum length in their last two, so 6503 searches
  // A.FIELD with at least 3 characters. Any other positive tag is just a minimum length.
  if ((tag >= 65 && tag <= 90) || (tag >= 97 && tag <= 122)) {
    alias(tag);
  } else if (tag >= 6500 && tag <= 9099) {
    alias(tag / 100);
    minimo = tag % 100;
  } else if (tag > 0) {
    minimo = tag;
  }
  if (minimo > 0 && valor.size() < minimo) {
    MensagemAviso(QStringLiteral("Digite no mínimo %1 caracteres!").arg(minimo));
    edSearch->setFocus();
    return false;
  }

  std::optional<TCondicaoPesquisa> cond;
  if (!valor.isEmpty()) {
    bool ok = true;
    const QString op = operador.isEmpty() ? QStringLiteral("=") : operador;
    switch (Tipo(f)) {
      case TipoCampo::Texto: {
        // As long as the value (a text column holds at most 32765 bytes).
        const QString texto =
            QStringLiteral("cast(? as varchar(%1))").arg(std::clamp<qsizetype>(valor.size(), 1, 32765));
        // Without an operator, the search uses Firebird's case-insensitive containing; with one,
        // both sides are compared in upper case.
        if (operador.isEmpty()) cond = TCondicaoPesquisa{coluna, QStringLiteral("containing"), valor, texto};
        else cond = TCondicaoPesquisa{QStringLiteral("upper(%1)").arg(coluna), operador, valor.toUpper(), texto};
        break;
      }
      case TipoCampo::Inteiro: {
        const qlonglong v = valor.toLongLong(&ok);
        if (ok) cond = TCondicaoPesquisa{coluna, op, v, QStringLiteral("cast(? as bigint)")};
        break;
      }
      case TipoCampo::Real: {
        double v = 0;
        ok = LeReal(valor, v);
        if (ok) cond = TCondicaoPesquisa{coluna, op, v, QStringLiteral("cast(? as double precision)")};
        break;
      }
      case TipoCampo::Data: {
        const QDate d = TextoParaData(valor);
        ok = d.isValid();
        if (ok) cond = TCondicaoPesquisa{coluna, op, d};
        break;
      }
      // Other types add no condition, but the search still succeeds and the list is queried again.
      case TipoCampo::Outro:
        break;
    }
    // A value that cannot be read clears the box, and nothing is queried.
    if (!ok) {
      MensagemAviso(QStringLiteral("Argumento inválido!"));
      edSearch->clear();
      return false;
    }
  }
  // A repeated condition is not added twice; conditions pile up across searches until Atualizar
  // clears them.
  if (cond && !prvColumnFilter.contains(*cond)) prvColumnFilter << *cond;
  lbField->setText(prvModelo->headerData(prvFieldIndex, Qt::Horizontal).toString());
  return true;
}

// ---- sorting ------------------------------------------------------------------

QString TfzPesquisa::SqlOrdem(int AColuna, bool ADesc) const {
  return QStringLiteral(" order by ") + prvModelo->Query().Fields()[AColuna].Nome + (ADesc ? QStringLiteral(" desc ") : QString());
}

void TfzPesquisa::DBGridTitleClick(int AColuna) {
  if (!prvModelo || AColuna < 0 || AColuna >= prvModelo->columnCount()) return;
  if (TagCampo(prvModelo->Query().Fields()[AColuna].Nome) == -1) return;
  // The search column follows the click only while there are rows.
  if (LinhaAtual() >= 0) {
    DefineColunaPesquisa(AColuna);
    edSearch->setFocus();
  }
  // A new column starts ascending, and a further click on the sorted column turns ascending into
  // descending. From descending the next click goes back to ascending, with prvColunaOrdenada
  // cleared.
  if (prvColunaOrdenada != AColuna) {
    prvColunaOrdenada = AColuna;
    prvEstadoOrdem = 0;
  }
  if (prvEstadoOrdem == 0 || prvEstadoOrdem == 2) {
    if (prvEstadoOrdem == 2) prvColunaOrdenada = -1;
    prvEstadoOrdem = 1;
  } else {
    prvEstadoOrdem = 2;
  }
  OrderText = SqlOrdem(AColuna, prvEstadoOrdem == 2);
  AtualizaConsulta();
  QHeaderView* h = DBGrid->horizontalHeader();
  h->setSortIndicatorShown(true);
  h->setSortIndicator(AColuna, prvEstadoOrdem == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- column chooser -------------------------------------------------------------

void TfzPesquisa::EscolheColunas() {
  if (!prvModelo) return;
  QHeaderView* h = DBGrid->horizontalHeader();
  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("TbzColSelectFrm"));
  dlg.setWindowTitle(QStringLiteral("Selecionar Colunas"));
  auto* lay = new QVBoxLayout(&dlg);
  auto* lista = new QListWidget(&dlg);
  lista->setObjectName(QStringLiteral("lstColunas"));
  for (int i = 0; i < h->count(); ++i) {
    auto* item = new QListWidgetItem(prvModelo->Query().Fields()[i].Nome, lista);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(h->isSectionHidden(i) ? Qt::Unchecked : Qt::Checked);
  }
  lista->setCurrentRow(0);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  connect(botoes, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  lay->addWidget(lista);
  lay->addWidget(botoes);
  if (dlg.exec() == QDialog::Accepted) {
    bool algum = false;
    for (int i = 0; i < lista->count(); ++i) algum = algum || lista->item(i)->checkState() == Qt::Checked;
    // Hiding every column is refused, and the grid is left as it was.
    if (!algum) {
      MensagemAviso(QStringLiteral("Não se pode ocultar todas as colunas!"));
    } else {
      for (int i = 0; i < lista->count(); ++i) {
        const bool visivel = lista->item(i)->checkState() == Qt::Checked;
        h->setSectionHidden(i, !visivel);
        // A column shown again with zero width gets its default from prvLarguras, or 100.
        if (visivel && h->sectionSize(i) == 0)
          h->resizeSection(i, prvLarguras.value(prvModelo->Query().Fields()[i].Nome.toUpper(), 100));
      }
    }
  }
  // Another column may be the free one now.
  prvLarguraLivre = -1;
  PreencheLargura();
  SalvaLarguras();
}
