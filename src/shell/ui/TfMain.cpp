/*
 * Builds the program's main window. Each command is one QAction, kept by name and shared by the
 * menus, the collapsible groups of the side bar and the toolbar, so enabling or disabling it shows
 * in every place at once. Window factories are registered by command name, possibly before the
 * window exists. A command's factory decides whether its action is enabled, and its Modo decides
 * how Executa and AbreJanela open the window: as an MDI child mirrored by a tab, as a modal kept
 * between uses, or as a modal made anew. The constructor's order matters because later steps read
 * the actions, menus and paths that earlier ones create. The window also applies application-wide
 * themes, opens help with F1, fills the tools menu from native settings, and saves the side bar's
 * state when it closes.
 */
#include "shell/ui/TfMain.h"

#include "data/TfxDAC.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TfzForm.h"
#include "framework/ui/ktFuncsUi.h"
#include "shell/Globais.h"
#include "shell/Inicializacao.h"
#include "shell/MapaAjuda.h"
#include "shell/ui/TfWelcome.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QPalette>
#include <QSet>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QSettings>
#include <QKeyEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The one live main window. RegistraJanela and the modal help filter reach it through this
// pointer. It stays null until a TfMain is built and is reset by that window's destructor.
TfMain* fMain = nullptr;

namespace {

// Built on its first call, so window factories can be registered before the main window, or any
// other static, exists. Keys are action names, and CriaAcao copies a command's factory from here
// when it creates the action.
QMap<QString, TfMain::FabricaJanela>& Fabricas() {
  static QMap<QString, TfMain::FabricaJanela> f;
  return f;
}

// Caption is the text of the theme menu. Estilo is the key stored in the preferences and matched
// by AplicaTema; it is not a Qt style name. Janela and Destaque are the window and highlight
// colours, and Escuro picks the full dark palette.
struct Tema {
  const char16_t* Caption;
  const char* Estilo;
  QColor Janela, Destaque;
  bool Escuro = false;
};
// Only the last entry sets Escuro. The menu lists these in alphabetical order of caption, not in
// this order.
const Tema kTemas[] = {
    {u"Azul", "Luna", QColor(214, 223, 247), QColor(49, 106, 197)},
    {u"Azul Metrópolis", "Metropolis UI Blue", QColor(240, 240, 240), QColor(0, 114, 198)},
    {u"Branco", "Light", QColor(255, 255, 255), QColor(0, 120, 215)},
    {u"Café", "Smokey Quartz Kamri", QColor(222, 214, 200), QColor(140, 110, 80)},
    {u"Cinza", "Amethyst Kamri", QColor(210, 210, 215), QColor(120, 100, 150)},
    {u"Prata", "Lavender Classico", QColor(220, 220, 228), QColor(110, 110, 160)},
    {u"Safira", "Sapphire Kamri", QColor(200, 215, 235), QColor(30, 70, 140)},
    {u"Verde Metrópolis", "Metropolis UI Green", QColor(240, 240, 240), QColor(0, 140, 70)},
    {u"Escuro", "Escuro", QColor(53, 53, 53), QColor(42, 130, 218), true},
};

// The palette of a theme: a light one tints the style's own palette; the
// dark one sets every role, the disabled ones included.
QPalette PaletaTema(const Tema& ATema, const QPalette& APadrao) {
  QPalette p = APadrao;
  if (!ATema.Escuro) {
    p.setColor(QPalette::Window, ATema.Janela);
    p.setColor(QPalette::Button, ATema.Janela);
    p.setColor(QPalette::Highlight, ATema.Destaque);
    p.setColor(QPalette::Link, ATema.Destaque);
    return p;
  }
  // Setting a colour without a colour group sets it for the active, inactive and disabled groups
  // together. The loop and the two lines after it then replace only the disabled values.
  const QColor texto(230, 230, 230), apagado(128, 128, 128);
  p.setColor(QPalette::Window, ATema.Janela);
  p.setColor(QPalette::WindowText, texto);
  p.setColor(QPalette::Base, QColor(35, 35, 35));
  p.setColor(QPalette::AlternateBase, QColor(48, 48, 50));
  p.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
  p.setColor(QPalette::ToolTipText, texto);
  p.setColor(QPalette::PlaceholderText, apagado);
  p.setColor(QPalette::Text, texto);
  p.setColor(QPalette::Button, ATema.Janela);
  p.setColor(QPalette::ButtonText, texto);
  p.setColor(QPalette::BrightText, QColor(255, 90, 90));
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(66, 66, 66));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Dark, QColor(30, 30, 30));
  p.setColor(QPalette::Shadow, QColor(15, 15, 15));
  p.setColor(QPalette::Highlight, ATema.Destaque);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(110, 170, 255));
  p.setColor(QPalette::LinkVisited, QColor(180, 140, 255));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, r, apagado);
  p.setColor(QPalette::Disabled, QPalette::Base, ATema.Janela);
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
  return p;
}

// Gives every item of a menu a mnemonic of its own: the first letter of a
// word that no other item of the menu took, else any free letter of its
// text. An item that already has one keeps it.
void DefineMnemonicos(QMenu* AMenu) {
  // Letters are compared in lower case, so "&P" and a later "p" count as the same mnemonic. The
  // first pass reserves every mnemonic that is already written, so the items that get new ones
  // avoid them.
  QSet<QChar> usadas;
  const QList<QAction*> acoes = AMenu->actions();
  for (QAction* a : acoes) {
    const QString t = a->text();
    const qsizetype i = t.indexOf(u'&');
    if (i >= 0 && i + 1 < t.size()) usadas.insert(t.at(i + 1).toLower());
  }
  for (QAction* a : acoes) {
    const QString t = a->text();
    if (a->isSeparator() || t.isEmpty() || t.contains(u'&')) continue;
    // True when position k holds a letter or digit that no item has taken yet.
    auto livre = [&](qsizetype k) {
      const QChar c = t.at(k);
      return c.isLetterOrNumber() && !usadas.contains(c.toLower());
    };
    qsizetype escolhida = -1;
    // First choice is the start of a word: position 0, or a character after a space or "(". For
    // "Lista Obrigações", "Lista Transações" and "Lista Contas" this gives "&Lista Obrigações",
    // "Lista &Transações" and "Lista &Contas".
    for (qsizetype k = 0; k < t.size() && escolhida < 0; ++k)
      if ((k == 0 || t.at(k - 1).isSpace() || t.at(k - 1) == u'(') && livre(k)) escolhida = k;
    // Fallback: any free letter or digit in the text. An item with none left keeps its text
    // unmarked.
    for (qsizetype k = 0; k < t.size() && escolhida < 0; ++k)
      if (livre(k)) escolhida = k;
    if (escolhida < 0) continue;
    usadas.insert(t.at(escolhida).toLower());
    // Only the menu's text carries the mark; the side bar and the tool tip
    // keep the plain caption.
    if (a->iconText() == t) a->setIconText(t);
    a->setText(t.left(escolhida) + u'&' + t.mid(escolhida));
  }
}

// Shows a window modally and returns when it is hidden or destroyed.
void ExibeModal(QWidget* AJanela) {
  // The window is turned into a dialog and made application modal before it is shown, so the rest
  // of the program is blocked while the nested loop runs.
  AJanela->setWindowFlag(Qt::Dialog, true);
  AJanela->setWindowModality(Qt::ApplicationModal);
  // The nested loop can end in two ways: the filter sees a Hide event (the window closed or was
  // hidden), or the window is destroyed, for example by WA_DeleteOnClose.
  QEventLoop laco;
  // Notes when the window has been destroyed during the loop, so the filter is removed only from a
  // window that still exists.
  QPointer<QWidget> guarda(AJanela);
  struct Filtro : QObject {
    QEventLoop* Laco;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Hide) Laco->quit();
      return false;
    }
  } filtro;
  filtro.Laco = &laco;
  AJanela->installEventFilter(&filtro);
  QObject::connect(AJanela, &QObject::destroyed, &laco, &QEventLoop::quit);
  AJanela->show();
  laco.exec();
  // The filter is a local object that ends with this call, so it is taken off a window that lives
  // on, such as a kept modal.
  if (guarda) guarda->removeEventFilter(&filtro);
}

// The pictures of the commands by their image index; the program's own icon
// for index -1.
QIcon IconeImagem(int AImagem) {
  // Index to a resource file name. Indexes not listed, such as 1 or 23, give a null QIcon, and
  // callers test isNull before they use it.
  static const QHash<int, const char*> arquivos = {
      {0, "application-exit"},        {2, "user-info"},
      {3, "system-users"},            {4, "x-office-spreadsheet"},
      {5, "x-office-address-book"},   {6, "accessories-calculator"},
      {7, "x-office-calendar"},       {8, "document-properties"},
      {9, "document-print"},          {10, "document-open-recent"},
      {11, "document-print-preview"}, {12, "preferences-system"},
      {13, "document-save"},          {14, "applications-system"},
      {15, "emblem-documents"},       {16, "text-x-preview"},
      {17, "text-html"},              {18, "x-office-spreadsheet"},
      {19, "x-office-document"},      {20, "text-x-generic"},
      {21, "package-x-generic"},      {22, "document-open"},
      {24, "emblem-downloads"},       {25, "help-about"},
      {27, "dialog-information"},     {28, "system-software-update"},
      {29, "accessories-text-editor"}, {31, "go-home"},
      {32, "view-restore"},           {33, "format-justify-fill"},
      {34, "format-indent-more"},     {35, "help-contents"},
      {36, "help-browser"},
  };
  // Index -1 is the program's own icon, used for the main window and for the application's default
  // window icon.
  if (AImagem < 0) return QIcon(QStringLiteral(":/icons/quintarel.svg"));
  const char* nome = arquivos.value(AImagem);
  return nome ? QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(nome))) : QIcon();
}

// F1 inside a modal dialog asks the main window for the dialog's help topic.
class AjudaEmDialogo : public QObject {
 public:
  // The QObject parent is the main window, so the filter is deleted with it. It is installed on
  // the application, so it sees key presses aimed at any widget.
  explicit AjudaEmDialogo(TfMain* AMain) : QObject(AMain), prvMain(AMain) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    // Acts only while a modal widget is open. Otherwise the application-wide F1 shortcut of the
    // main window already handles the key.
    if (AEvento->type() != QEvent::KeyPress || !QApplication::activeModalWidget()) return false;
    const auto* tecla = static_cast<QKeyEvent*>(AEvento);
    if (tecla->key() != Qt::Key_F1 || tecla->modifiers() != Qt::NoModifier) return false;
    prvMain->MostraAjuda();
    // Consumes the key so the dialog does not handle F1 itself as well.
    return true;
  }

 private:
  TfMain* prvMain;
};
}  // namespace

// ---- group of the side bar -------------------------------------------------------

TGrupoBarra::TGrupoBarra(const QString& ANome, const QString& ACaption, QWidget* AParent) : QWidget(AParent) {
  // The object name is the key under which the open or closed state is saved in the preferences.
  setObjectName(ANome);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 4);
  l->setSpacing(0);
  Cabecalho = new QToolButton(this);
  Cabecalho->setText(ACaption);
  Cabecalho->setCheckable(true);
  Cabecalho->setChecked(true);
  Cabecalho->setArrowType(Qt::DownArrow);
  Cabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont f = Cabecalho->font();
  f.setBold(true);
  Cabecalho->setFont(f);
  l->addWidget(Cabecalho);
  prvItens = new QWidget(this);
  auto* li = new QVBoxLayout(prvItens);
  li->setContentsMargins(12, 2, 2, 2);
  li->setSpacing(0);
  l->addWidget(prvItens);
  // Clicking the header toggles it, and DefineAberto then follows with the arrow and the items.
  connect(Cabecalho, &QToolButton::toggled, this, &TGrupoBarra::DefineAberto);
}

// The button shows the action's text, icon and enabled state, so it matches the menu item for the
// same command.
void TGrupoBarra::AdicionaItem(QAction* AAcao) {
  auto* b = new QToolButton(prvItens);
  b->setDefaultAction(AAcao);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  prvItens->layout()->addWidget(b);
}

bool TGrupoBarra::Aberto() const { return Cabecalho->isChecked(); }

// Also used directly by RestauraGrupos. setChecked emits toggled only when the state changes, so
// the call that comes back through the connected signal does not repeat.
void TGrupoBarra::DefineAberto(bool AAberto) {
  Cabecalho->setChecked(AAberto);
  Cabecalho->setArrowType(AAberto ? Qt::DownArrow : Qt::RightArrow);
  prvItens->setVisible(AAberto);
}

// ---- main window -------------------------------------------------------------------

void TfMain::RegistraJanela(const QString& AAcao, FabricaJanela AFabrica) {
  // Stored in any case, so a main window built later gets the factory through CriaAcao.
  Fabricas()[AAcao] = AFabrica;
  // If the window already exists, the live command takes the factory at once. An empty factory
  // disables its action.
  if (fMain && fMain->prvComandos.contains(AAcao)) {
    fMain->prvComandos[AAcao].Fabrica = AFabrica;
    fMain->prvAcoes[AAcao]->setEnabled(bool(AFabrica));
  }
}

// The calls after the widgets are built run in a fixed order. CriaMenus creates every action and
// the theme and tools menus; CriaGrupos and the toolbars read those actions; CarregaFerramentas
// needs ToolsPath and mnuFerramentas.
TfMain::TfMain(QWidget* AParent) : QMainWindow(AParent) {
  Q_INIT_RESOURCE(icons);
  // Set first, so a factory registered while the window is still being built reaches this window.
  fMain = this;
  setObjectName(QStringLiteral("fMain"));
  const TVersionInfo& vi = VersionInfo();
  // The desktop's style as the program found it, before any theme.
  static const QString estiloInicial = QApplication::style()->name();
  // Static, so it holds the style found when the first main window was built. A later window does
  // not take a style that a theme already replaced.
  prvEstiloInicial = estiloInicial;
  setWindowTitle(vi.ProductName);
  // Every window without a picture of its own shows the program's.
  QApplication::setWindowIcon(Icone(-1));
  setWindowIcon(Icone(-1));
  // Without a window manager honouring the maximised state the window
  // still covers the screen's available area.
  if (QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->availableGeometry());
  setWindowState(Qt::WindowMaximized);
  prvHHFile = PastaWindows() + QStringLiteral("hh.exe");
  // The default help topic until a form changes it. Forms receive a pointer to this value through
  // AmbienteForm, and MostraAjuda reads it.
  G().HelpContext = 10;
  // Shared settings that every form reads, such as where layouts and profiles are kept and which
  // window is the main one.
  AmbienteForm().LayoutFile = G().LayoutFile;
  AmbienteForm().ProfilesFolder = G().ProfilesFolder;
  AmbienteForm().HelpContext = &G().HelpContext;
  AmbienteForm().CommandStyle = G().ToolBarSection;
  AmbienteForm().JanelaPrincipal = this;

  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setBackground(QColor(88, 88, 88));
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  pnlLateral = new QScrollArea(this);
  pnlLateral->setObjectName(QStringLiteral("RzSizePanel"));
  // The side bar never grows past 250 pixels. Index 1 (the MDI area) takes every extra pixel of
  // width and cannot be collapsed.
  pnlLateral->setMaximumWidth(250);
  divisor = new QSplitter(Qt::Horizontal, this);
  divisor->setHandleWidth(7);
  divisor->addWidget(pnlLateral);
  divisor->addWidget(mdiArea);
  divisor->setStretchFactor(1, 1);
  divisor->setCollapsible(1, false);
  setCentralWidget(divisor);
  // Forms read the side bar's width from AmbienteForm, so it is updated whenever the divider is
  // dragged.
  connect(divisor, &QSplitter::splitterMoved, this, [this] { AmbienteForm().SidePanelWidth = pnlLateral->width(); });

  CriaMenus();
  CriaGrupos();

  // Toolbar and the tab strip of the child windows.
  auto* barra = addToolBar(QStringLiteral("Ferramentas"));
  barra->setObjectName(QStringLiteral("RzToolbar"));
  barra->setMovable(false);
  // These actions already exist because CriaMenus ran first.
  barra->addAction(prvAcoes.value(QStringLiteral("acPreferences")));
  barra->addAction(prvAcoes.value(QStringLiteral("acSalvora")));
  barra->addAction(prvAcoes.value(QStringLiteral("acCentralDocumentos")));
  addToolBarBreak();
  auto* barraAbas = addToolBar(QStringLiteral("Janelas"));
  barraAbas->setObjectName(QStringLiteral("RzToolbarTabs"));
  barraAbas->setMovable(false);
  MainPageControl = new QTabBar(barraAbas);
  MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
  MainPageControl->setTabsClosable(true);
  MainPageControl->setExpanding(false);
  MainPageControl->setDocumentMode(true);
  MainPageControl->setContextMenuPolicy(Qt::CustomContextMenu);
  MainPageControl->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
  MainPageControl->setUsesScrollButtons(true);
  {
    // The strip keeps its height while no window is open, so the side bar
    // does not jump when the first tab comes.
    QTabBar medida;
    medida.setDocumentMode(true);
    medida.setTabsClosable(true);
    medida.addTab(Icone(2), QStringLiteral("X"));
    MainPageControl->setMinimumHeight(medida.sizeHint().height());
  }
  barraAbas->addWidget(MainPageControl);
  mnuAbas = new QMenu(this);
  // Closes every MDI window whose form has the object name stored in the current tab.
  mnuAbas->addAction(QStringLiteral("Fechar a janela"), this, [this] {
    if (MainPageControl->currentIndex() >= 0)
      FechaJanelasComNome(MainPageControl->tabData(MainPageControl->currentIndex()).toString());
  });
  mnuAbas->addAction(QStringLiteral("Fechar todas as janelas"), this, &TfMain::FechaTodas);
  connect(MainPageControl, &QTabBar::customContextMenuRequested, this,
          [this](const QPoint& p) { mnuAbas->popup(MainPageControl->mapToGlobal(p)); });
  connect(MainPageControl, &QTabBar::currentChanged, this, [this](int i) {
    // Only the active tab shows its close button.
    for (int t = 0; t < MainPageControl->count(); ++t)
      for (auto lado : {QTabBar::LeftSide, QTabBar::RightSide})
        if (QWidget* b = MainPageControl->tabButton(t, lado)) b->setVisible(t == i);
    // i is -1 when the last tab has gone.
    if (i < 0) return;
    const QList<QMdiSubWindow*> js = JanelasComNome(MainPageControl->tabData(i).toString());
    if (js.isEmpty()) return;
    // Several windows can share one name. The tab brings forward the last of them in the MDI
    // area's list.
    if (js.last()->isMinimized()) js.last()->showNormal();
    if (mdiArea->activeSubWindow() != js.last()) mdiArea->setActiveSubWindow(js.last());
  });
  connect(MainPageControl, &QTabBar::tabCloseRequested, this,
          [this](int i) { FechaJanelasComNome(MainPageControl->tabData(i).toString()); });
  // Tells the form that it became active, then re-enables or disables the arrange commands. The
  // signal also arrives with null after the last window closes.
  connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
    if (s)
      if (auto* f = qobject_cast<TfzForm*>(s->widget())) f->FormActivate();
    AtualizaArranjo();
  });

  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setText(QStringLiteral(" %1 -- Versão %2 -- (%3) - %4 -- %5")
                         .arg(vi.ProductName, vi.FileVersion, vi.ProductVersion, vi.ReleaseDate, vi.LegalCopyright));
  statusBar()->addWidget(lblStatus, 1);

  // F1 anywhere in the program, not a system-wide key.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::ApplicationShortcut);
  connect(f1, &QShortcut::activated, this, &TfMain::MostraAjuda);
  // A modal dialog blocks the main window and so its shortcut.
  new AjudaEmDialogo(this);

  // Runs after CriaMenus because it fills mnuTema, and before RestauraGrupos and
  // CarregaFerramentas.
  CriaTemas();
  DefineArquivosAjuda();
  ToolsPath = CalculaToolsPath(G().AppFolder);
  LimpezaMudancaVersao();
  RestauraGrupos();
  CarregaFerramentas();
  AtualizaArranjo();
}

QIcon TfMain::Icone(int AImagem) { return IconeImagem(AImagem); }

// Windows opened as Aba or as a new modal are not deleted here. The MDI children go with mdiArea;
// the others are deleted on close or after ExibeModal returns.
TfMain::~TfMain() {
  // The kept modal windows have no parent; they go with the main window,
  // and with them any connection of their own.
  for (auto it = prvInstancias.cbegin(); it != prvInstancias.cend(); ++it)
    if (prvComandos.value(it.key()).ModoAbertura == Modo::ModalMantida) delete it.value().data();
  // The children outlive this object's members while QWidget tears down.
  mdiArea->disconnect(this);
  MainPageControl->disconnect(this);
  divisor->disconnect(this);
  if (fMain == this) fMain = nullptr;
}

QAction* TfMain::CriaAcao(const QString& ANome, const QString& ACaption, Modo AModo, int AImagem,
                          const QString& AHint) {
  auto* a = new QAction(ACaption, this);
  a->setObjectName(ANome);
  a->setToolTip(AHint.isEmpty() ? ACaption : AHint);
  // The image index is kept on the action, so code that has only the action can still find its
  // picture.
  a->setProperty("imageIndex", AImagem);
  a->setIcon(Icone(AImagem));
  prvAcoes[ANome] = a;
  // Commands with a Modo other than Outro go through Executa. Outro actions get no handler here;
  // the caller connects its own.
  if (AModo != Modo::Outro) {
    prvComandos[ANome] = Comando{ACaption, AModo, AImagem, Fabricas().value(ANome)};
    // A command without a registered window is disabled. Filho (the welcome window) needs no
    // factory and stays enabled.
    if (AModo != Modo::Filho) a->setEnabled(bool(prvComandos[ANome].Fabrica));
    connect(a, &QAction::triggered, this, [this, ANome] { Executa(ANome); });
  }
  return a;
}

void TfMain::CriaMenus() {
  struct Def {
    const char* Nome;
    const char16_t* Caption;
    Modo M;
    int Img;
  };
  // Every command's name, menu text, opening mode and image index. Names are the keys used by
  // prvAcoes, prvComandos, the factory registry and the menu and group lists below.
  static const Def defs[] = {
      {"acCadastrarProfissionais", u"Profissionais", Modo::Aba, 2},
      {"acCadastrarPessoas", u"Pessoas", Modo::Aba, 3},
      {"acCadastrarContas", u"Contas", Modo::Aba, 4},
      {"acCadastrarMunicipios", u"Municípios", Modo::Aba, 5},
      {"acRegistrarObrigacoes", u"Registrar Obrigações", Modo::Aba, 7},
      {"acApurarFluxoObrigacoes", u"Apurar Fluxo Obrigações", Modo::Aba, 7},
      {"acFiscalizarObrigacoes", u"Fiscalizar Obrigações", Modo::Aba, 7},
      {"acRegistrarAliquotasIRRF", u"Alíquotas IRRF", Modo::Aba, 8},
      {"acRegistrarAliquotasINSS", u"Alíquotas INSS", Modo::Aba, 8},
      {"acRegistrarAliquotasSESTSENAT", u"Alíquotas SEST-SENAT", Modo::Aba, 8},
      {"acLancarTransacoes", u"Lançar Transações", Modo::Aba, 6},
      {"acLancarRPAsDeTerceiros", u"Lançar RPAs (de terceiros)", Modo::Aba, 6},
      {"acLancarRPAsParaTerceiros", u"Lançar RPAs (para terceiros)", Modo::Aba, 6},
      {"acApurarLivroCaixa", u"Apurar Livro Caixa", Modo::Aba, 6},
      {"acImportarExtrato", u"Importar Extrato", Modo::Aba, 6},
      {"acEmitirGPS", u"Emitir GPS", Modo::Aba, 9},
      {"acEmitirDARF", u"Emitir DARF", Modo::Aba, 9},
      {"acApurarSESTSENAT", u"Apurar SEST-SENAT", Modo::Aba, 9},
      {"acEmitirReciboPadrao", u"Emitir Recibo Padrão", Modo::ModalMantida, 9},
      {"acExportarCarneLeao", u"Exportar para o Carnê-Leão Web", Modo::Aba, 9},
      {"acHistoricoPrevidenciaSocial", u"Histórico Previdência Social", Modo::Aba, 10},
      {"acHistoricoImpostoRenda", u"Histórico Imposto Renda", Modo::Aba, 10},
      {"acHistoricoSESTSENAT", u"Histórico SEST-SENAT", Modo::Aba, 10},
      {"acListaObrigacoes", u"Lista Obrigações", Modo::ModalMantida, 11},
      {"acListaTransacoes", u"Lista Transações", Modo::ModalMantida, 11},
      {"acListaContas", u"Lista Contas", Modo::ModalMantida, 11},
      {"acResumoAno", u"Resumo do Ano", Modo::Aba, 11},
      {"acPreferences", u"Preferências", Modo::Modal, 12},
      {"acSalvora", u"Backup/Restore", Modo::ModalLiberada, 13},
      {"acVerificarIntegridade", u"Verificar Integridade", Modo::Aba, 12},
      {"acCentralDocumentos", u"Central Documentos", Modo::Aba, 21},
      {"acImportarAliquotasValores", u"Importar Alíquotas e Valores", Modo::ModalLiberada, 24},
      {"acSobre", u"Sobre", Modo::ModalLiberada, 25},
      {"acInformacoes", u"Informações Gerais", Modo::Aba, 27},
      {"acAtualizarVersao", u"Atualizar Versão", Modo::ModalLiberada, 28},
      {"acHistoricoVersoes", u"Histórico de Versões", Modo::Aba, 29},
  };
  for (const Def& d : defs) CriaAcao(QString::fromLatin1(d.Nome), QString::fromUtf16(d.Caption), d.M, d.Img);
  CriaAcao(QStringLiteral("acAddTools"), QStringLiteral("Configurar..."), Modo::ModalLiberada, 14,
           QStringLiteral("Configurar"));
  // Filho: Executa opens the welcome window for it without any factory.
  CriaAcao(QStringLiteral("acWelcome"), QStringLiteral("Bem-vindo"), Modo::Filho, 31);

  auto* sair = CriaAcao(QStringLiteral("acSair"), QStringLiteral("Sair"), Modo::Outro, 0);
  sair->setShortcut(QKeySequence::Quit);
  // Falls back to Ctrl+Q where the platform defines no standard Quit key.
  if (sair->shortcut().isEmpty()) sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  sair->setShortcutContext(Qt::ApplicationShortcut);
  connect(sair, &QAction::triggered, this, &QWidget::close);

  auto* manual = CriaAcao(QStringLiteral("acManual"), QStringLiteral("Manual"), Modo::Outro, 35);
  connect(manual, &QAction::triggered, this, [this] { AbreArquivoAjuda(G().HelpFile); });
  auto* pdf = CriaAcao(QStringLiteral("acManualPDF"), QStringLiteral("Manual PDF"), Modo::Outro, 36);
  connect(pdf, &QAction::triggered, this, [this] { AbreArquivoAjuda(G().ManualFile); });

  struct Doc {
    const char* Nome;
    const char* Caption;
    const char* Filtro;
  };
  static const Doc docs[] = {
      {"acArquivosPDF", "pdf", "Arquivos PDF (*.pdf *.PDF)"},
      {"acArquivosHTML", "html", "Arquivos HTML (*.html *.htm *.HTML *.HTM)"},
      {"acArquivosXLS", "xls", "Arquivos XLS (*.xlsx *.xls *.XLSX *.XLS)"},
      {"acArquivosDOC", "doc", "Arquivos Word (*.docx *.doc *.rtf *.DOCX *.DOC *.RTF)"},
      {"acArquivosTXT", "txt", "Arquivos TXT (*.txt *.TXT)"},
      {"acArquivosZIP", "zip", "Arquivos ZIP (*.zip *.ZIP)"},
      {"acArquivosTodos", "Todos", "Todos (*)"},
  };
  int img = 16;
  for (const Doc& d : docs) {
    auto* a = CriaAcao(QString::fromLatin1(d.Nome), QString::fromLatin1(d.Caption), Modo::Outro, img++);
    const QString caption = QString::fromLatin1(d.Caption), filtro = QString::fromLatin1(d.Filtro);
    connect(a, &QAction::triggered, this, [this, caption, filtro] { AbreDocumento(caption, filtro); });
  }
  const struct {
    const char* Nome;
    const char* Caption;
    int Img;
  } arranjos[] = {{"acArranjoCascata", "Arranjo Cascata", 32},
                  {"acArranjoHorizontal", "Arranjo Horizontal", 33},
                  {"acArranjoVertical", "Arranjo Vertical", 34}};
  for (const auto& d : arranjos) CriaAcao(QString::fromLatin1(d.Nome), QString::fromLatin1(d.Caption), Modo::Outro, d.Img);
  connect(prvAcoes[QStringLiteral("acArranjoCascata")], &QAction::triggered, this, [this] {
    // One size for all, each a title bar lower and to the right of the one
    // before; a long row starts again at the top.
    const QList<QMdiSubWindow*> js = JanelasDimensionaveis();
    if (js.isEmpty()) return;
    const QSize area = mdiArea->viewport()->size();
    // The step is the title bar's height, with a minimum of 16 pixels.
    const int passo = std::max(16, mdiArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, js.first()));
    // The diagonal may cover at most a third of the shorter side. For a 1000x600 viewport and a
    // 24-pixel step: 600 / 72 = 8 positions.
    const int maxPassos = std::max(1, std::min(area.width(), area.height()) / (3 * passo));
    const int n = std::min<int>(js.size(), maxPassos);
    // Each window is the area less the full diagonal, but never under half the area. For three
    // windows in the area above: 952x552, at offsets 0, 24 and 48.
    const QSize tamanho(std::max(area.width() - (n - 1) * passo, area.width() / 2),
                        std::max(area.height() - (n - 1) * passo, area.height() / 2));
    int k = 0;
    for (QMdiSubWindow* j : js) {
      j->showNormal();
      // With 10 windows and 8 positions, the ninth and tenth start again at offsets 0 and 24.
      const int d = (k++ % n) * passo;
      j->setGeometry(QRect(QPoint(d, d), tamanho));
      j->raise();
    }
    mdiArea->setActiveSubWindow(js.last());
  });
  connect(prvAcoes[QStringLiteral("acArranjoHorizontal")], &QAction::triggered, this, [this] {
    // Windows stacked from top to bottom, each as wide as the area.
    const QList<QMdiSubWindow*> js = JanelasDimensionaveis();
    if (js.isEmpty()) return;
    // Integer division: 7 windows in 600 pixels are 85 pixels high each, and the bottom 5 pixels
    // stay empty.
    const int h = mdiArea->viewport()->height() / js.size();
    int y = 0;
    for (QMdiSubWindow* j : js) {
      j->showNormal();
      j->setGeometry(0, y, mdiArea->viewport()->width(), h);
      y += h;
    }
  });
  connect(prvAcoes[QStringLiteral("acArranjoVertical")], &QAction::triggered, this, [this] {
    const QList<QMdiSubWindow*> js = JanelasDimensionaveis();
    if (js.isEmpty()) return;
    const int w = mdiArea->viewport()->width() / js.size();
    int x = 0;
    for (QMdiSubWindow* j : js) {
      j->showNormal();
      j->setGeometry(x, 0, w, mdiArea->viewport()->height());
      x += w;
    }
  });

  // A "-" entry becomes a separator; any other entry is an action name from prvAcoes. Mnemonics
  // are assigned after the menu is filled, so they are unique within that menu.
  auto menu = [this](const QString& ATitulo, const QStringList& AItens) {
    QMenu* m = menuBar()->addMenu(ATitulo);
    for (const QString& i : AItens) {
      if (i == QLatin1String("-")) m->addSeparator();
      else m->addAction(prvAcoes.value(i));
    }
    DefineMnemonicos(m);
    return m;
  };
  menu(QStringLiteral("&Cadastros"), {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas",
                                    "acCadastrarMunicipios"});
  menu(QStringLiteral("&Registros"), {"-", "acRegistrarObrigacoes", "acApurarFluxoObrigacoes", "acFiscalizarObrigacoes",
                                    "-", "acRegistrarAliquotasIRRF", "acRegistrarAliquotasINSS",
                                    "acRegistrarAliquotasSESTSENAT"});
  menu(QStringLiteral("&Lançamentos"), {"acLancarTransacoes", "acLancarRPAsDeTerceiros", "acLancarRPAsParaTerceiros",
                                      "acApurarLivroCaixa", "acImportarExtrato"});
  menu(QStringLiteral("&Guias e Recibos"), {"acEmitirGPS", "acEmitirDARF", "acApurarSESTSENAT", "acEmitirReciboPadrao",
                                           "acExportarCarneLeao"});
  menu(QStringLiteral("&Históricos"), {"acHistoricoPrevidenciaSocial", "acHistoricoImpostoRenda", "acHistoricoSESTSENAT"});
  menu(QStringLiteral("Rela&tórios"), {"acListaObrigacoes", "acListaTransacoes", "acListaContas", "acResumoAno"});
  mnuFerramentas = menu(QStringLiteral("&Ferramentas"), {"acPreferences", "acSalvora", "acVerificarIntegridade", "-",
                                                         "acAddTools"});
  mnuFerramentas->setObjectName(QStringLiteral("mnuFerramentas"));
  // Marks the last fixed item of the tools menu. CarregaFerramentas removes and rebuilds
  // everything below it.
  mnuAddTools = prvAcoes.value(QStringLiteral("acAddTools"));
  menu(QStringLiteral("&Documentos"), {"acCentralDocumentos", "acArquivosPDF", "acArquivosHTML", "acArquivosXLS",
                                     "acArquivosDOC", "acArquivosTXT", "acArquivosZIP", "acArquivosTodos"});
  menu(QStringLiteral("&Sistema"), {"acImportarAliquotasValores", "-", "acSair"});
  mnuTema = menuBar()->addMenu(QStringLiteral("T&ema"));
  mnuTema->setObjectName(QStringLiteral("mnuTema"));
  menu(QStringLiteral("Aj&uda"), {"acSobre", "acManual", "acManualPDF", "acInformacoes", "acAtualizarVersao",
                                "acHistoricoVersoes", "acWelcome"});
  menu(QStringLiteral("&Janelas"), {"acArranjoCascata", "acArranjoHorizontal", "acArranjoVertical"});
}

void TfMain::CriaGrupos() {
  // The groups reuse the menu's actions, so the side bar and the menus show the same enabled
  // state.
  auto* conteudo = new QWidget;
  auto* l = new QVBoxLayout(conteudo);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(2);
  const struct {
    const char* Nome;
    const char16_t* Caption;
    QStringList Itens;
  } grupos[] = {
      {"grpCadastro", u"Cadastros",
       {"acCadastrarProfissionais", "acCadastrarPessoas", "acCadastrarContas", "acCadastrarMunicipios"}},
      {"grpRegistros", u"Registros",
       {"acRegistrarObrigacoes", "acApurarFluxoObrigacoes", "acFiscalizarObrigacoes", "acRegistrarAliquotasIRRF",
        "acRegistrarAliquotasINSS", "acRegistrarAliquotasSESTSENAT"}},
      {"grpLancamentos", u"Lançamentos",
       {"acLancarTransacoes", "acLancarRPAsDeTerceiros", "acLancarRPAsParaTerceiros", "acApurarLivroCaixa",
        "acImportarExtrato"}},
      {"grpGuiasRecibos", u"Guias e Recibos",
       {"acEmitirGPS", "acEmitirDARF", "acApurarSESTSENAT", "acEmitirReciboPadrao", "acExportarCarneLeao"}},
      {"grpHistoricos", u"Históricos",
       {"acHistoricoPrevidenciaSocial", "acHistoricoImpostoRenda", "acHistoricoSESTSENAT"}},
      {"grpRelatorios", u"Relatórios", {"acListaObrigacoes", "acListaTransacoes", "acListaContas", "acResumoAno"}},
  };
  for (const auto& g : grupos) {
    auto* grupo = new TGrupoBarra(QString::fromLatin1(g.Nome), QString::fromUtf16(g.Caption), conteudo);
    for (const QString& i : g.Itens) grupo->AdicionaItem(prvAcoes.value(i));
    l->addWidget(grupo);
    Grupos << grupo;
  }
  l->addStretch(1);
  // pnlLateral is a QScrollArea, created that way in the constructor. With a resizable widget, the
  // groups follow the width of the side bar.
  auto* area = static_cast<QScrollArea*>(pnlLateral);
  area->setWidget(conteudo);
  area->setWidgetResizable(true);
}

void TfMain::CriaTemas() {
  // Exclusive, so checking one theme unchecks the others.
  prvTemas = new QActionGroup(this);
  prvTemas->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  auto adiciona = [this](const QString& ACaption, const QString& AEstilo) {
    QAction* a = mnuTema->addAction(ACaption);
    a->setToolTip(AEstilo);
    a->setCheckable(true);
    prvTemas->addAction(a);
    connect(a, &QAction::triggered, this, [this, AEstilo] {
      Preferencias().DefineEstilo(AEstilo);
      prvThemeChanged = true;
      AplicaTema(AEstilo);
    });
  };
  // Sistema comes first and returns to the desktop's style. The themes follow, sorted by caption
  // with locale-aware rules, so accented captions sort as words.
  adiciona(QStringLiteral("Sistema"), QStringLiteral("Sistema"));
  QList<const Tema*> ordem;
  for (const Tema& t : kTemas) ordem << &t;
  std::sort(ordem.begin(), ordem.end(), [](const Tema* a, const Tema* b) {
    return QString::fromUtf16(a->Caption).localeAwareCompare(QString::fromUtf16(b->Caption)) < 0;
  });
  for (const Tema* t : ordem) adiciona(QString::fromUtf16(t->Caption), QString::fromLatin1(t->Estilo));
  DefineMnemonicos(mnuTema);
  const QString salvo = Preferencias().Estilo();
  // The tool tip holds the style key and serves to match the saved preference. A saved key that
  // matches no item leaves every item unchecked.
  for (QAction* a : prvTemas->actions()) a->setChecked(a->toolTip() == salvo);
  // Applying the saved theme in the constructor means the main window is styled before it is first
  // shown.
  AplicaTema(salvo);
}

void TfMain::AplicaTema(const QString& AEstilo) {
  // Restyles the open windows in place; an unknown style keeps the current look.
  if (AEstilo == QLatin1String("Sistema")) {
    // The desktop's own style and colours: an empty palette leaves every
    // role to the system, light or dark, and follows it when it changes.
    QStyle* s = QStyleFactory::create(prvEstiloInicial);
    // QApplication takes ownership of the style it is given. If the initial style cannot be
    // created again, the current look stays.
    if (!s) return;
    QApplication::setStyle(s);
    QApplication::setPalette(QPalette());
    return;
  }
  for (const Tema& t : kTemas) {
    if (AEstilo != QLatin1String(t.Estilo)) continue;
    // Every theme in the table uses Fusion. The colours come from PaletaTema, built on Fusion's
    // standard palette.
    QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!s) return;
    QApplication::setStyle(s);
    QApplication::setPalette(PaletaTema(t, s->standardPalette()));
    return;
  }
}

// ---- commands ----------------------------------------------------------------------

void TfMain::Executa(const QString& AAcao) {
  // A name that is not a command, such as a tool or a document entry, just triggers its action.
  const auto it = prvComandos.constFind(AAcao);
  if (it == prvComandos.constEnd()) {
    if (QAction* a = prvAcoes.value(AAcao)) a->trigger();
    return;
  }
  if (it->ModoAbertura == Modo::Filho) {
    AbreWelcome();
    return;
  }
  // Guards a command whose factory went away after its action was enabled.
  if (!it->Fabrica) return;
  // Salvora is installed beside the main program's executable.
  if (AAcao == QLatin1String("acSalvora") && !QFileInfo::exists(G().ExeFolder + QStringLiteral("Salvora")) &&
      !QFileInfo::exists(G().ExeFolder + QStringLiteral("Salvora.exe")))
    return;
  AbreJanela(AAcao);
}

void TfMain::AbreJanela(const QString& AAcao) {
  // A copy, so the Comando does not depend on later changes to prvComandos while windows open.
  const Comando c = prvComandos.value(AAcao);
  // A reference into the map, so the window made here is kept under the command's name. Unlike a
  // plain pointer, a QPointer turns null when its window is destroyed.
  QPointer<TfzForm>& ref = prvInstancias[AAcao];
  switch (c.ModoAbertura) {
    case Modo::Aba: {
      // Paints are held back while the window is added and activated. The common
      // setUpdatesEnabled(true) at the end turns them back on, also when the factory returns
      // nothing.
      setUpdatesEnabled(false);
      if (!ref) {
        ref = c.Fabrica();
        if (!ref) break;
        QMdiSubWindow* sub = mdiArea->addSubWindow(ref);
        // Closing the MDI window deletes it and nulls ref, so the next request builds a fresh one.
        // While it is open, the command only brings the same one forward.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        AddTabControl(ref, c.Imagem, QString());
      }
      ref->Janela()->show();
      mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(ref->Janela()));
      setUpdatesEnabled(true);
      break;
    }
    case Modo::ModalMantida:
      if (!ref) {
        ref = c.Fabrica();
        if (ref) {
          // Kept between uses: closing only hides it, the QPointer stays set, and the destructor
          // deletes it.
          ref->setAttribute(Qt::WA_DeleteOnClose, false);
          if (const QIcon i = Icone(c.Imagem); !i.isNull()) ref->setWindowIcon(i);
        }
      }
      if (!ref) break;
      // The window may stand open already (another window opened it without
      // waiting): a second request brings it to the front as it is.
      if (ref->isVisible()) {
        ref->raise();
        ref->activateWindow();
        break;
      }
      // The window's state is kept between uses, so each later request shows the same window
      // again.
      ExibeModal(ref);
      break;
    case Modo::Modal:
    case Modo::ModalLiberada: {
      // Modal and ModalLiberada behave alike here: a new window is made for each request and
      // removed afterwards.
      QPointer<TfzForm> f = c.Fabrica();
      if (!f) break;
      f->setAttribute(Qt::WA_DeleteOnClose, true);
      if (const QIcon i = Icone(c.Imagem); !i.isNull()) f->setWindowIcon(i);
      ExibeModal(f);
      // The window may already be gone through WA_DeleteOnClose. Otherwise it is deleted once
      // control is back in the event loop.
      if (f) f->deleteLater();
      // The configuration dialog may have changed the stored tools, so the menu is rebuilt from
      // the settings.
      if (AAcao == QLatin1String("acAddTools")) CarregaFerramentas();
      break;
    }
    default:
      break;
  }
  setUpdatesEnabled(true);
}

void TfMain::AbreWelcome() {
  // Only one welcome window is made. Later calls show and activate the same one.
  if (!fWelcome) {
    fWelcome = new TfWelcome;
    QMdiSubWindow* sub = mdiArea->addSubWindow(fWelcome, Qt::Dialog | Qt::CustomizeWindowHint |
                                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(Icone(31));
    sub->adjustSize();
    // A fixed size, which also keeps it out of JanelasDimensionaveis, so the arrange commands
    // leave it in place.
    sub->setFixedSize(sub->size());
  }
  fWelcome->Janela()->show();
  mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(fWelcome->Janela()));
}

void TfMain::AddTabControl(TfzForm* AForm, int AImage, const QString& AHint) {
  // Tabs are keyed by the form's object name. A second form with the same name gets no second tab,
  // and its tab is the one already there.
  const QString nome = AForm->objectName();
  for (int i = 0; i < MainPageControl->count(); ++i)
    if (MainPageControl->tabData(i).toString() == nome) return;
  const int i = MainPageControl->addTab(AForm->windowTitle());
  MainPageControl->setTabData(i, nome);
  MainPageControl->setTabToolTip(i, AHint);
  // The tab and the window show their command's picture.
  const QIcon icone = Icone(AImage);
  MainPageControl->setTabIcon(i, icone);
  if (!icone.isNull()) {
    AForm->setWindowIcon(icone);
    AForm->Janela()->setWindowIcon(icone);
  }
  // Stores the image index on the tab bar under "imagem_" plus the form's name, so a tab can be
  // matched to its image from the bar alone.
  MainPageControl->setProperty(("imagem_" + nome).toUtf8().constData(), AImage);
  // The form is given the tab strip.
  AForm->PageControl = MainPageControl;
  MainPageControl->setCurrentIndex(i);
}

QList<QMdiSubWindow*> TfMain::JanelasDimensionaveis() const {
  // A window of fixed size (the welcome window) keeps out of a tiling.
  QList<QMdiSubWindow*> r;
  for (QMdiSubWindow* s : mdiArea->subWindowList())
    if (s->isVisible() && s->minimumSize() != s->maximumSize()) r << s;
  return r;
}

// The result can hold several windows. Callers that activate one take the last.
QList<QMdiSubWindow*> TfMain::JanelasComNome(const QString& ANome) const {
  QList<QMdiSubWindow*> r;
  for (QMdiSubWindow* s : mdiArea->subWindowList())
    if (s->widget() && s->widget()->objectName() == ANome) r << s;
  return r;
}

void TfMain::FechaJanelasComNome(const QString& ANome) {
  for (QMdiSubWindow* s : JanelasComNome(ANome)) s->close();
}

void TfMain::FechaTodas() {
  if (!Confirma(QStringLiteral("Fechar todas as janelas?"), QStringLiteral("YES"))) return;
  // Goes from the last tab down, so a tab that disappears when its window closes does not shift
  // the tabs still to be visited.
  for (int i = MainPageControl->count() - 1; i >= 0; --i) FechaJanelasComNome(MainPageControl->tabData(i).toString());
}

void TfMain::AtualizaArranjo() {
  // The three arrange commands are enabled only while at least one MDI window exists.
  const bool ha = !mdiArea->subWindowList().isEmpty();
  for (const char* n : {"acArranjoCascata", "acArranjoHorizontal", "acArranjoVertical"})
    if (QAction* a = prvAcoes.value(QString::fromLatin1(n))) a->setEnabled(ha);
}

// ---- documents, help and tools -------------------------------------------------------

void TfMain::AbreDocumento(const QString& ACaption, const QString& AFiltro) {
  // Starts in the work folder. A cancelled dialog returns an empty path, and nothing happens.
  const QString arq = QFileDialog::getOpenFileName(this, ACaption, G().WorkFolder, AFiltro);
  if (arq.isEmpty()) return;
  if (!ExecutaArquivo(this, arq)) MensagemErro(QStringLiteral("Não foi possível abrir o arquivo!"));
}

void TfMain::AbreArquivoAjuda(const QString& AArquivo) {
  if (!QFileInfo::exists(AArquivo)) {
    MensagemAviso(QStringLiteral("Arquivo não encontrado!"));
    return;
  }
  if (!ExecutaArquivo(this, AArquivo)) MensagemErro(QStringLiteral("Não foi possível abrir o arquivo!"));
}

void TfMain::MostraAjuda() {
  // The manual page of the current help topic, beside the manual's opening
  // page, in the desktop's browser.
  AbreArquivoAjuda(QFileInfo(G().HelpFile).dir().filePath(PaginaAjuda(G().HelpContext)));
}

void TfMain::CarregaFerramentas() {
  // Everything after the "Configurar..." item is the separator and tools added by the previous
  // call. They are removed first, so repeated calls do not pile up entries.
  const QList<QAction*> itens = mnuFerramentas->actions();
  const int pos = itens.indexOf(mnuAddTools);
  for (int i = itens.size() - 1; i > pos; --i) {
    mnuFerramentas->removeAction(itens[i]);
    // Items created by mnuFerramentas->addAction have the menu as parent and are deleted, along
    // with separators. Other removed items are only detached.
    if (itens[i]->parent() == mnuFerramentas || itens[i]->isSeparator()) itens[i]->deleteLater();
  }
  KeyPath.clear();
  const QStringList partes = ToolsPath.split(u'\\', Qt::SkipEmptyParts);  // Software, Vornsoft, name, Tools
  // The path needs at least four parts: part 1 is the organization, part 2 the application, and
  // part 3 the group that holds the keys.
  if (partes.size() < 4) return;
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, partes[1], partes[2]);
  if (reg.status() != QSettings::NoError) return;
  reg.beginGroup(partes[3]);
  QList<int> posicoes;
  // Slots 0 to 9. KeyN is the caption, and an empty value leaves that slot out.
  for (int n = 0; n <= 9; ++n) {
    const QString v = reg.value(QStringLiteral("Key%1").arg(n)).toString();
    if (v.isEmpty()) continue;
    KeyPath << v;
    // The slot number is kept beside the caption, so gaps still map correctly. With only Key0 and
    // Key3 set, the two items run Path0 and Path3.
    posicoes << n;
  }
  if (reg.status() != QSettings::NoError) {
    KeyPath.clear();
    return;
  }
  if (KeyPath.isEmpty()) return;
  mnuFerramentas->addSeparator();
  for (int i = 0; i < KeyPath.size(); ++i) {
    QAction* a = mnuFerramentas->addAction(KeyPath[i]);
    // Object names use the position in the menu, not the slot.
    a->setObjectName(QStringLiteral("Path%1").arg(i));
    const int slot = posicoes[i];
    connect(a, &QAction::triggered, this, [this, slot] { ExecutaFerramenta(slot); });
  }
  DefineMnemonicos(mnuFerramentas);
}

void TfMain::ExecutaFerramenta(int ASlot) {
  const QStringList partes = ToolsPath.split(u'\\', Qt::SkipEmptyParts);
  QSettings reg(QSettings::NativeFormat, QSettings::UserScope, partes[1], partes[2]);
  // Path<slot> is read from the same group as the caption, trimmed, and started with no arguments.
  const QString programa = reg.value(partes[3] + QStringLiteral("/Path%1").arg(ASlot)).toString().trimmed();
  // The stored path is the program itself, started without a shell.
  if (programa.isEmpty() || !QProcess::startDetached(programa, {}))
    MensagemErro(QStringLiteral("Não foi possível abrir o arquivo!"));
}

// ---- group bar ---------------------------------------------------------------------------

void TfMain::RestauraGrupos() {
  const TPreferencias& pref = Preferencias();
  for (TGrupoBarra* g : Grupos) g->DefineAberto(pref.GrupoAberto(g->objectName()));
  // The saved width is capped at the default width, then given to the divider, with the MDI area
  // taking the rest of the window (at least 1 pixel).
  const int largura = std::min(pref.LarguraPainelLateral(), PreferenciasPadrao::LarguraPainelLateral);
  divisor->setSizes({largura, std::max(1, width() - largura)});
  pnlLateral->resize(largura, pnlLateral->height());
  AmbienteForm().SidePanelWidth = largura;
}

void TfMain::SalvaGrupos() {
  const TPreferencias& pref = Preferencias();
  bool ok = true;
  // The write runs before "&& ok", so each group is still saved after an earlier failure, and one
  // message reports them all.
  for (TGrupoBarra* g : Grupos) ok = pref.DefineGrupoAberto(g->objectName(), g->Aberto()) && ok;
  // 250 is used when the divider reports no size or a collapsed side bar.
  const int largura = divisor->sizes().value(0, 250);
  ok = pref.DefineLarguraPainelLateral(largura > 0 ? largura : 250) && ok;
  if (!ok) MensagemErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(pref.Arquivo()));
}

// ---- events --------------------------------------------------------------------------------

bool TfMain::event(QEvent* AEvento) {
  // The base class handles the event first, so the window is already active when Ativacao reads
  // the geometry.
  const bool r = QMainWindow::event(AEvento);
  if (AEvento->type() == QEvent::WindowActivate) Ativacao();
  return r;
}

void TfMain::Ativacao() {
  // Geometry for forms that place themselves beside the side bar. It is refreshed on each
  // activation, since the window may have been resized.
  AmbienteForm().ClientWidth = mdiArea->width() + pnlLateral->width();
  AmbienteForm().SidePanelTop = pnlLateral->geometry().top() + 44;
  AmbienteForm().SidePanelWidth = pnlLateral->width();
  if (!G().PendingStartupMessage.isEmpty()) {
    // The message is cleared before it is shown. Closing its box makes the main window active
    // again, and that second activation must not show it again.
    const QString m = G().PendingStartupMessage;
    G().PendingStartupMessage.clear();
    MensagemInformacao(m);
  }
  // With no tab open and the preference on, any activation shows the welcome window, not only the
  // first one.
  if (MainPageControl->count() == 0 &&
      Preferencias().ExibeBoasVindas()) {
    setUpdatesEnabled(false);
    AbreWelcome();
    setUpdatesEnabled(true);
  }
}

void TfMain::showEvent(QShowEvent* AEvento) {
  QMainWindow::showEvent(AEvento);
  // A show that follows a theme change only clears the flag and skips the start-up steps.
  if (prvThemeChanged) {
    prvThemeChanged = false;
    return;
  }
  // The version check, the reference import and AoPrimeiraExibicao run once, on the first show.
  // Each hook runs only if it is set.
  if (prvIniciado) return;
  prvIniciado = true;
  if (GanchosInicio().VerificaVersao) GanchosInicio().VerificaVersao();
  if (GanchosInicio().ImportaReferencias) GanchosInicio().ImportaReferencias();
  emit AoPrimeiraExibicao();
}

void TfMain::closeEvent(QCloseEvent* AEvento) {
  // Each form may refuse to close. A window still visible afterwards cancels the exit.
  mdiArea->closeAllSubWindows();
  if (!mdiArea->subWindowList().isEmpty()) {
    // A window kept open (an edit the user did not give up) keeps the program.
    for (QMdiSubWindow* s : mdiArea->subWindowList())
      if (s->isVisible()) {
        AEvento->ignore();
        return;
      }
  }
  // Other top-level windows, such as kept modals, are asked to close too. The first one that
  // refuses cancels the exit.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && !w->close()) {
      AEvento->ignore();
      return;
    }
  // Embedded or on a server, no connection outlives the main window.
  TfxDACManager::Instancia().FechaConexao();
  // Reached only once nothing refused, so the side bar's state is saved only for a real exit.
  SalvaGrupos();
  AEvento->accept();
}
