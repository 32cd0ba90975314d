/*
 * Implements a three-tab window for sending documents from the working folder by e-mail. On the
 * documents tab the folder's files are listed under a type filter, and chosen names are copied
 * into a second list by buttons or drag and drop; listed files can also be opened or sent to the
 * trash. On the message tab, EnviarEmail checks the form, packs the selected account, addresses,
 * text and the chosen documents as attachments, and runs a TEnvioEmail worker on its own QThread;
 * the worker reports status, progress and completion back through signals. On the accounts tab,
 * SMTP accounts are edited as rows of a tree and written to emails.ini only by
 * SalvarConfiguracoes, after which CarregaContas rebuilds the alias combo and the tree from the
 * file. The prv fields hold the account picked by SelecionaConta and the running sending;
 * eventFilter routes drags, right clicks, focus loss and resizing for all three tabs.
 */
#include "documents/ui/TfCentralDocumentos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/ContextoDados.h"
#include "documents/EnvioEmail.h"
#include "framework/Mensagens.h"
#include "framework/ui/TextoErro.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/ktFuncsUi.h"

namespace {
// The tooltip of btnSelecionar doubles as its state: AlternaSelecao compares it with this text to
// choose between selecting all and clearing.
const QString kSelecionarTodos = QStringLiteral("Selecionar todos");
const QString kDesmarcarTodos = QStringLiteral("Desmarcar todos");

// Builds a named tool button; the parent widget takes ownership through Qt's parent tree.
QToolButton* Botao(QWidget* APai, const char* ANome, const QString& ATexto, const QString& ADica) {
  auto* b = new QToolButton(APai);
  b->setObjectName(QString::fromLatin1(ANome));
  b->setText(ATexto);
  b->setToolTip(ADica);
  return b;
}

QPushButton* BotaoTexto(QWidget* APai, const char* ANome, const QString& ATexto) {
  auto* b = new QPushButton(ATexto, APai);
  b->setObjectName(QString::fromLatin1(ANome));
  return b;
}

// Names any QObject-derived widget and returns the same pointer, so creation and naming fit in one
// expression.
template <typename T>
T* Nomeado(T* AWidget, const char* ANome) {
  AWidget->setObjectName(QString::fromLatin1(ANome));
  return AWidget;
}
}  // namespace

TfCentralDocumentos::TfCentralDocumentos(QWidget* AParent) : TfzFormBar(AParent) {
  setObjectName(QStringLiteral("fCentralDocumentos"));
  setWindowTitle(QStringLiteral("Central de Documentos"));
  HelpContextJanela = 350;
  // AbreDocumentos opens files through this member rather than calling ExecutaArquivo directly; it
  // must return true when the file was opened.
  AbreArquivo = [this](const QString& AArquivo) { return ExecutaArquivo(this, AArquivo); };

  // The folder path is read once here and shown as both text and tooltip.
  btnLocal = Botao(RzToolBar, "btnLocal", PastaTrabalho(), PastaTrabalho());
  btnLocal->setToolButtonStyle(Qt::ToolButtonTextOnly);
  RzToolBar->addWidget(btnLocal);

  pgcCentral = Nomeado(new QTabWidget(this), "pgcCentral");
  tsDocumentos = CriaPaginaDocumentos();
  tsMensagem = CriaPaginaMensagem();
  tsEmails = CriaPaginaEmails();
  pgcCentral->addTab(tsDocumentos, QStringLiteral("Documentos"));
  pgcCentral->addTab(tsMensagem, QStringLiteral("Mensagem"));
  pgcCentral->addTab(tsEmails, QStringLiteral("E-mails"));
  // Each tab change moves the focus to the first field of the page now shown.
  connect(pgcCentral, &QTabWidget::currentChanged, this, [this](int) {
    QWidget* pagina = pgcCentral->currentWidget();
    if (pagina == tsMensagem) cbAliases->setFocus();
    else if (pagina == tsEmails) edServidorSMTP->setFocus();
    else cbFiltros->setFocus();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RzToolBar);
  layout->addWidget(pgcCentral);

  // Runs after all three pages exist, since it fills cbAliases on the message page and ListEmails
  // on the accounts page.
  CarregaContas();
  pgcCentral->setCurrentWidget(tsDocumentos);
}

TfCentralDocumentos::~TfCentralDocumentos() {
  // A sending still running is stopped and waited for: it reports to this
  // window and reads nothing of it, but must not outlive the process's use of
  // its thread object.
  if (prvEnvio) prvEnvio->Cancela();
  // quit only ends the thread's event loop once Executa has returned, so wait blocks until the
  // worker honours Cancela or finishes.
  if (prvThread) {
    prvThread->quit();
    prvThread->wait();
  }
}

// Callers append a bare file name to this result, e.g. PastaTrabalho() + item->text().
QString TfCentralDocumentos::PastaTrabalho() const { return IncluiBarra(ContextoDados().WorkFolder); }

// Read by CarregaContasEmail and LeContaEmail, written by GravaContasEmail; the accounts tree is
// only a working copy until saved.
QString TfCentralDocumentos::ArquivoContas() const {
  return IncluiBarra(ContextoDados().AppFolder) + QStringLiteral("emails.ini");
}

// Used when the form is shown and whenever the subject is blank at send time.
QString TfCentralDocumentos::AssuntoPadrao() const {
  return QCoreApplication::applicationName() + QStringLiteral(" - Remessa de Documentos");
}

// Each showing lists every document again, whatever the filter combo says, and resets the subject.
void TfCentralDocumentos::FormShow() {
  TfzFormBar::FormShow();
  FiltraDocumentos(QStringLiteral("*"));
  edAssunto->setText(AssuntoPadrao());
}

// ---- Documents page ----------------------------------------------------------

QWidget* TfCentralDocumentos::CriaPaginaDocumentos() {
  auto* pagina = Nomeado(new QWidget, "tsDocumentos");
  // Resize events of the page reach eventFilter, which keeps the left panel at half the page
  // width.
  pagina->installEventFilter(this);

  pnlListaDocumentos = Nomeado(new QWidget(pagina), "pnlListaDocumentos");
  auto* esquerda = new QVBoxLayout(pnlListaDocumentos);
  esquerda->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout;
  barra->addWidget(new QLabel(QStringLiteral("Filtrar"), pnlListaDocumentos));
  cbFiltros = Nomeado(new QComboBox(pnlListaDocumentos), "cbFiltros");
  // Editable, so any extension can be typed; FiltraDocumentos takes the text as it stands.
  cbFiltros->setEditable(true);
  cbFiltros->addItems({QStringLiteral("Todos"), QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("DOC"),
                       QStringLiteral("XLS"), QStringLiteral("TXT"), QStringLiteral("ZIP")});
  cbFiltros->setCurrentText(QStringLiteral("Todos"));
  cbFiltros->setToolTip(QStringLiteral("Filtrar"));
  barra->addWidget(cbFiltros, 1);
  btnAtualizar = Botao(pnlListaDocumentos, "btnAtualizar", QStringLiteral("Atualizar"),
                       QStringLiteral("Atualizar lista de documentos"));
  btnSelecionar = Botao(pnlListaDocumentos, "btnSelecionar", QStringLiteral("Selecionar"), kSelecionarTodos);
  btnLixeira = Botao(pnlListaDocumentos, "btnLixeira", QStringLiteral("Lixeira"), QStringLiteral("Lixeira"));
  btnLixeira->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  // Drops on the trash button go through eventFilter, which takes only drags started in the
  // documents list.
  btnLixeira->setAcceptDrops(true);
  btnLixeira->installEventFilter(this);
  barra->addWidget(btnAtualizar);
  barra->addWidget(btnSelecionar);
  barra->addWidget(btnLixeira);
  esquerda->addLayout(barra);
  esquerda->addWidget(new QLabel(QStringLiteral("Lista de documentos (duplo clique para visualizar)"),
                                 pnlListaDocumentos));
  ListDocsFiltrados = Nomeado(new QListWidget(pnlListaDocumentos), "ListDocsFiltrados");
  ListDocsFiltrados->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Drag only and as a copy: the source list never removes what it dragged. Its viewport gets the
  // filter for right clicks.
  ListDocsFiltrados->setDragEnabled(true);
  ListDocsFiltrados->setDragDropMode(QAbstractItemView::DragOnly);
  ListDocsFiltrados->setDefaultDropAction(Qt::CopyAction);
  ListDocsFiltrados->viewport()->installEventFilter(this);
  esquerda->addWidget(ListDocsFiltrados);

  auto* meio = new QVBoxLayout;
  btnMoveSelecionado = Botao(pagina, "btnMoveSelecionado", QStringLiteral(">"), QStringLiteral("Move selecionado"));
  btnMoveTodos = Botao(pagina, "btnMoveTodos", QStringLiteral(">>"), QStringLiteral("Move todos"));
  btnLimpaTodos = Botao(pagina, "btnLimpaTodos", QStringLiteral("[ * ]"), QStringLiteral("Remove todos"));
  btnLimpaSelecionado =
      Botao(pagina, "btnLimpaSelecionado", QStringLiteral("[ x ]"), QStringLiteral("Remove selecionado"));
  meio->addStretch();
  for (QToolButton* b : {btnMoveSelecionado, btnMoveTodos, btnLimpaTodos, btnLimpaSelecionado}) meio->addWidget(b);
  meio->addStretch();

  auto* direita = new QVBoxLayout;
  direita->addWidget(new QLabel(QStringLiteral("Lista de documentos selecionados"), pagina));
  ListDocsSelecionados = Nomeado(new QListWidget(pagina), "ListDocsSelecionados");
  ListDocsSelecionados->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListDocsSelecionados->setAcceptDrops(true);
  // Drops land on the viewport, not the list itself, so the filter is installed there.
  ListDocsSelecionados->viewport()->setAcceptDrops(true);
  ListDocsSelecionados->viewport()->installEventFilter(this);
  direita->addWidget(ListDocsSelecionados);

  auto* layout = new QHBoxLayout(pagina);
  layout->addWidget(pnlListaDocumentos);
  layout->addLayout(meio);
  layout->addLayout(direita, 1);

  // Signals from cbFiltros are held back while the list is rebuilt from the new text.
  connect(cbFiltros, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    const QSignalBlocker bloqueio(cbFiltros);
    FiltraDocumentos(t);
  });
  // Leaving the typed filter text also re-runs the filter, so an edited text takes effect even
  // without a change signal.
  cbFiltros->lineEdit()->installEventFilter(this);
  connect(btnAtualizar, &QToolButton::clicked, this, [this] { FiltraDocumentos(QStringLiteral("*")); });
  connect(btnSelecionar, &QToolButton::clicked, this, &TfCentralDocumentos::AlternaSelecao);
  connect(btnMoveSelecionado, &QToolButton::clicked, this, &TfCentralDocumentos::MoveSelecionados);
  connect(btnMoveTodos, &QToolButton::clicked, this, &TfCentralDocumentos::MoveTodos);
  // Empties only the chosen list; no file is touched.
  connect(btnLimpaTodos, &QToolButton::clicked, ListDocsSelecionados, &QListWidget::clear);
  // Deleting a QListWidgetItem removes it from its list.
  connect(btnLimpaSelecionado, &QToolButton::clicked, this, [this] { qDeleteAll(ListDocsSelecionados->selectedItems()); });
  connect(ListDocsFiltrados, &QListWidget::itemDoubleClicked, this, [this] { AbreDocumentos(); });
  connect(ListDocsFiltrados, &QListWidget::itemSelectionChanged, this, [this] {
    if (!ListDocsFiltrados->selectedItems().isEmpty()) btnSelecionar->setToolTip(kDesmarcarTodos);
  });
  return pagina;
}

void TfCentralDocumentos::FiltraDocumentos(const QString& AFiltro) {
  const QString filtro = AFiltro.trimmed();
  const bool todos = filtro.isEmpty() || filtro == QLatin1String("*") ||
                     filtro.toUpper() == QLatin1String("TODOS");
  // Cleared first, so an empty working folder setting leaves an empty list.
  ListDocsFiltrados->clear();
  const QString pasta = PastaTrabalho();
  if (pasta.isEmpty()) return;
  // "Every document" is every ordinary file, whether its name has a dot or not.
  // A kind of document takes all its extensions: the program writes .xlsx
  // spreadsheets and .rtf texts.
  static const QHash<QString, QStringList> tipos{
      {QStringLiteral("DOC"), {QStringLiteral("*.doc"), QStringLiteral("*.docx"), QStringLiteral("*.rtf"),
                               QStringLiteral("*.odt")}},
      {QStringLiteral("XLS"), {QStringLiteral("*.xls"), QStringLiteral("*.xlsx"), QStringLiteral("*.ods")}},
      {QStringLiteral("HTML"), {QStringLiteral("*.html"), QStringLiteral("*.htm")}},
  };
  const QStringList padroes =
      todos ? QStringList() : tipos.value(filtro.toUpper(), QStringList{QStringLiteral("*.") + filtro});
  const QDir dir(pasta);
  const QStringList nomes =
      dir.entryList(padroes, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  ListDocsFiltrados->addItems(nomes);
}

// Flips between selecting every listed document and clearing the selection, keeping the tooltip in
// step.
void TfCentralDocumentos::AlternaSelecao() {
  if (btnSelecionar->toolTip() == kSelecionarTodos) {
    ListDocsFiltrados->selectAll();
    btnSelecionar->setToolTip(kDesmarcarTodos);
  } else {
    ListDocsFiltrados->clearSelection();
    btnSelecionar->setToolTip(kSelecionarTodos);
  }
}

// Copies each selected name, in list order, unless the chosen list already holds it ignoring case:
// with "A.PDF" already chosen, a selected "a.pdf" is skipped. The selection in the source list is
// kept.
void TfCentralDocumentos::MoveSelecionados() {
  for (int i = 0; i < ListDocsFiltrados->count(); ++i) {
    const QListWidgetItem* item = ListDocsFiltrados->item(i);
    if (!item->isSelected()) continue;
    bool existe = false;
    for (int j = 0; j < ListDocsSelecionados->count() && !existe; ++j)
      existe = ListDocsSelecionados->item(j)->text().compare(item->text(), Qt::CaseInsensitive) == 0;
    if (!existe) ListDocsSelecionados->addItem(item->text());
  }
}

// Replaces the chosen list with every listed name, selected or not; earlier choices not in the
// current filter are lost.
void TfCentralDocumentos::MoveTodos() {
  ListDocsSelecionados->clear();
  for (int i = 0; i < ListDocsFiltrados->count(); ++i) ListDocsSelecionados->addItem(ListDocsFiltrados->item(i)->text());
}

// Opens each selected file in turn; a name whose file is gone or fails to open shows its own error
// message, and the rest are still tried.
void TfCentralDocumentos::AbreDocumentos() {
  for (int i = 0; i < ListDocsFiltrados->count(); ++i) {
    const QListWidgetItem* item = ListDocsFiltrados->item(i);
    if (!item->isSelected()) continue;
    const QString arquivo = PastaTrabalho() + item->text();
    if (!QFileInfo(arquivo).isFile() || !AbreArquivo(arquivo))
      MensagemErro(QStringLiteral("Não foi possível abrir o arquivo!"));
  }
}

// Asks once, then sends each selected file to the trash through the global ::EnviaParaLixeira, not
// this member.
void TfCentralDocumentos::EnviaParaLixeira() {
  const QList<QListWidgetItem*> selecionados = ListDocsFiltrados->selectedItems();
  if (selecionados.isEmpty()) return;
  if (!Confirma(QStringLiteral("Confirma envio do(s) documento(s) selecionado(s) para a lixeira?"),
                QStringLiteral("YES")))
    return;
  QStringList falhas;
  // Walks backwards so deleting an item never shifts the indexes still to be visited; prepend
  // keeps the failures in list order.
  for (int i = ListDocsFiltrados->count() - 1; i >= 0; --i) {
    QListWidgetItem* item = ListDocsFiltrados->item(i);
    if (!item->isSelected()) continue;
    if (::EnviaParaLixeira(PastaTrabalho() + item->text())) delete item;
    else falhas.prepend(item->text());
  }
  // Re-reads the folder with the current filter, so the list matches what is really left on disk.
  FiltraDocumentos(cbFiltros->currentText());
  if (!falhas.isEmpty())
    MensagemErro(QStringLiteral("Não foi possível enviar para a lixeira:\n%1").arg(falhas.join(u'\n')));
}

// Acts only when the drag came from the documents list or its viewport: onto the trash it sends
// the selection to the trash, onto the chosen list (or its viewport) it copies the selection.
// Returns whether the drop was handled.
bool TfCentralDocumentos::SoltaEm(QWidget* AAlvo, QObject* AOrigem) {
  if (AOrigem != ListDocsFiltrados && AOrigem != ListDocsFiltrados->viewport()) return false;
  if (AAlvo == btnLixeira) {
    EnviaParaLixeira();
    return true;
  }
  if (AAlvo == ListDocsSelecionados || AAlvo == ListDocsSelecionados->viewport()) {
    MoveSelecionados();
    return true;
  }
  return false;
}

// Handles drops onto the trash button and chosen list, right clicks on the documents list and the
// accounts list, focus loss of the filter text and resizing of the documents page; every other
// event goes to the base class.
bool TfCentralDocumentos::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  // The lists are tested because the page and the trash button receive this filter before these
  // lists are created.
  const bool alvoSoltura = AObjeto == btnLixeira || (ListDocsSelecionados && AObjeto == ListDocsSelecionados->viewport());
  if (alvoSoltura) {
    switch (AEvento->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(AEvento);
        // Only a drag from the documents list is taken; files dragged in
        // from outside are refused.
        // A copy, so that the dragging list never removes what it dragged.
        if (e->source() == ListDocsFiltrados || e->source() == ListDocsFiltrados->viewport()) {
          e->setDropAction(Qt::CopyAction);
          e->accept();
        } else {
          e->ignore();
        }
        // Returning true consumes the event either way, so the target widget's own drag handling
        // never runs.
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(AEvento);
        // Both drop targets are widgets, so the cast holds.
        if (SoltaEm(static_cast<QWidget*>(AObjeto), e->source())) {
          e->setDropAction(Qt::CopyAction);
          e->accept();
        } else {
          e->ignore();
        }
        return true;
      }
      default:
        break;
    }
  }
  // A right click on the documents list trashes the selection after confirmation; the press is
  // consumed even when nothing is selected, so it never changes the selection.
  if (ListDocsFiltrados && AObjeto == ListDocsFiltrados->viewport() && AEvento->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(AEvento)->button() == Qt::RightButton) {
    if (!ListDocsFiltrados->selectedItems().isEmpty()) {
      btnSelecionar->setToolTip(kDesmarcarTodos);
      EnviaParaLixeira();
    }
    return true;
  }
  // A right click on the accounts list asks to delete the selected rows, even when no row is
  // selected.
  if (ListEmails && AObjeto == ListEmails->viewport() && AEvento->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(AEvento)->button() == Qt::RightButton) {
    ExcluirContas();
    return true;
  }
  // Not consumed: the line edit still gets its focus-out.
  if (cbFiltros && AObjeto == cbFiltros->lineEdit() && AEvento->type() == QEvent::FocusOut) {
    const QSignalBlocker bloqueio(cbFiltros);
    FiltraDocumentos(cbFiltros->currentText());
  }
  // Recomputed on every resize, so the documents panel always takes half the page.
  if (AObjeto == tsDocumentos && AEvento->type() == QEvent::Resize)
    pnlListaDocumentos->setFixedWidth(tsDocumentos->width() / 2);
  return TfzFormBar::eventFilter(AObjeto, AEvento);
}

// ---- Message page --------------------------------------------------------------

QWidget* TfCentralDocumentos::CriaPaginaMensagem() {
  auto* pagina = Nomeado(new QWidget, "tsMensagem");
  auto* form = new QFormLayout;
  cbAliases = Nomeado(new QComboBox(pagina), "cbAliases");
  cbAliases->setEditable(true);
  form->addRow(QStringLiteral("Alias (apelido) da conta"), cbAliases);
  edEmailOrigem = Nomeado(new QLineEdit(pagina), "edEmailOrigem");
  // Only displays the selected account's address, filled from prvEmail.
  edEmailOrigem->setEnabled(false);
  form->addRow(QString(), edEmailOrigem);
  auto* linhaSenha = new QHBoxLayout;
  edSenha = Nomeado(new QLineEdit(pagina), "edSenha");
  edSenha->setEchoMode(QLineEdit::Password);
  // Asks input methods not to keep or predict what is typed.
  edSenha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  chkMostrarSenha = Nomeado(new QCheckBox(QStringLiteral("Mostrar senha"), pagina), "chkMostrarSenha");
  linhaSenha->addWidget(edSenha, 1);
  linhaSenha->addWidget(chkMostrarSenha);
  form->addRow(QStringLiteral("Senha"), linhaSenha);
  auto* prioridade = new QHBoxLayout;
  rbAlta = Nomeado(new QRadioButton(QStringLiteral("Alta"), pagina), "rbAlta");
  rbNormal = Nomeado(new QRadioButton(QStringLiteral("Normal"), pagina), "rbNormal");
  rbBaixa = Nomeado(new QRadioButton(QStringLiteral("Baixa"), pagina), "rbBaixa");
  rbNormal->setChecked(true);
  prioridade->addWidget(rbAlta);
  prioridade->addWidget(rbNormal);
  prioridade->addWidget(rbBaixa);
  prioridade->addStretch();
  form->addRow(QStringLiteral("Prioridade"), prioridade);
  edAssunto = Nomeado(new QLineEdit(pagina), "edAssunto");
  form->addRow(QStringLiteral("Assunto"), edAssunto);
  edEmailDestino = Nomeado(new QLineEdit(pagina), "edEmailDestino");
  form->addRow(QStringLiteral("Email do destinatário"), edEmailDestino);
  edCopiaPara = Nomeado(new QLineEdit(pagina), "edCopiaPara");
  form->addRow(QStringLiteral("Cópia para:"), edCopiaPara);
  chkExibirEmail = Nomeado(new QCheckBox(QStringLiteral("Exibir e-mail no remetente"), pagina), "chkExibirEmail");
  form->addRow(QString(), chkExibirEmail);

  RichMensagem = Nomeado(new QTextEdit(pagina), "RichMensagem");
  // Plain text only; the body is sent as RichMensagem->toPlainText().
  RichMensagem->setAcceptRichText(false);
  RichMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichMensagem->setLineWrapMode(QTextEdit::NoWrap);

  auto* botoes = new QHBoxLayout;
  btnEnviarEmail = BotaoTexto(pagina, "btnEnviarEmail", QStringLiteral("Enviar E-mail"));
  btnCancelarEnvio = BotaoTexto(pagina, "btnCancelarEnvio", QStringLiteral("Cancelar envio"));
  // Enabled only while a sending runs; EnviarEmail and ConcluiEnvio toggle the two buttons.
  btnCancelarEnvio->setEnabled(false);
  btnLimparMensagem = BotaoTexto(pagina, "btnLimparMensagem", QStringLiteral("Limpar Mensagem"));
  pbEnvio = Nomeado(new QProgressBar(pagina), "pbEnvio");
  pbEnvio->setVisible(false);
  botoes->addWidget(btnEnviarEmail);
  botoes->addWidget(btnCancelarEnvio);
  botoes->addWidget(btnLimparMensagem);
  botoes->addWidget(pbEnvio, 1);
  pnlLogMensagem = Nomeado(new QLabel(pagina), "pnlLogMensagem");
  pnlLogMensagem->setFrameShape(QFrame::StyledPanel);
  pnlLogMensagem->setTextFormat(Qt::PlainText);

  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(form);
  layout->addWidget(RichMensagem, 1);
  layout->addLayout(botoes);
  layout->addWidget(pnlLogMensagem);

  connect(cbAliases, &QComboBox::currentTextChanged, this, &TfCentralDocumentos::AliasAlterado);
  connect(chkMostrarSenha, &QCheckBox::toggled, this, [this](bool AMostra) {
    edSenha->setEchoMode(AMostra ? QLineEdit::Normal : QLineEdit::Password);
  });
  connect(btnEnviarEmail, &QPushButton::clicked, this, &TfCentralDocumentos::EnviarEmail);
  connect(btnCancelarEnvio, &QPushButton::clicked, this, &TfCentralDocumentos::CancelarEnvio);
  connect(btnLimparMensagem, &QPushButton::clicked, RichMensagem, &QTextEdit::clear);
  return pagina;
}

// Loads the account for the chosen alias when the combo has items, and always clears the password,
// so a password typed for one account is never sent with another.
void TfCentralDocumentos::AliasAlterado() {
  const QSignalBlocker bloqueio(cbAliases);
  if (cbAliases->count() > 0) {
    SelecionaConta(cbAliases->currentText());
    edEmailOrigem->setText(prvEmail);
  }
  edSenha->clear();
}

// Reads the account from the accounts file, not from the tree, so unsaved edits have no effect
// here. An alias not found in the file, such as freely typed text, leaves every field empty, which
// EnviarEmail then refuses.
void TfCentralDocumentos::SelecionaConta(const QString& AAlias) {
  ContaEmail c;
  if (!LeContaEmail(ArquivoContas(), AAlias, c)) c = ContaEmail{QString(), {}, {}, {}, {}, {}};
  prvAlias = c.Alias;
  prvServidorSMTP = c.ServidorSMTP;
  prvEmail = c.Email;
  prvPorta = c.Porta;
  prvAutenticacao = c.Autenticacao;
  prvTLS = c.TLS;
}

// Starts one sending at a time: a second click while prvEnvio is set does nothing. All checks run
// on the UI thread in this order: destination present, password, account known, account address
// valid, destination list, copy list, port. The first failure shows a warning, focuses the field
// at fault and returns before any thread is created.
void TfCentralDocumentos::EnviarEmail() {
  if (prvEnvio) return;
  pnlLogMensagem->clear();
  if (edEmailDestino->text().trimmed().isEmpty()) {
    MensagemAviso(QStringLiteral("E-mail do destinatário não indicado!"));
    edEmailDestino->setFocus();
    return;
  }
  // A blank subject is filled, not refused.
  if (edAssunto->text().trimmed().isEmpty()) edAssunto->setText(AssuntoPadrao());
  if (edSenha->text().trimmed().isEmpty()) {
    MensagemAviso(QStringLiteral("Digite a senha!"));
    edSenha->setFocus();
    return;
  }
  if (prvAlias.isEmpty() || prvEmail.trimmed().isEmpty()) {
    MensagemAviso(QStringLiteral("Conta de email não identificada!"));
    cbAliases->setFocus();
    return;
  }
  // Every address is checked before anything is sent.
  if (!EnderecoEmailValido(prvEmail.trimmed())) {
    MensagemAviso(QStringLiteral("O e-mail da conta \"%1\" não é um endereço válido!").arg(prvEmail.trimmed()));
    cbAliases->setFocus();
    return;
  }
  QString invalido;
  const QStringList destinos = LeListaEnderecos(edEmailDestino->text(), &invalido);
  // An empty destination list with no invalid entry shows the message with empty quotes.
  if (!invalido.isEmpty() || destinos.isEmpty()) {
    MensagemAviso(QStringLiteral("Endereço de e-mail inválido: \"%1\"!").arg(invalido));
    edEmailDestino->setFocus();
    return;
  }
  // An empty copy list is allowed; invalido is still empty here because the destination check
  // passed.
  const QStringList copias = LeListaEnderecos(edCopiaPara->text(), &invalido);
  if (!invalido.isEmpty()) {
    MensagemAviso(QStringLiteral("Endereço de e-mail inválido: \"%1\"!").arg(invalido));
    edCopiaPara->setFocus();
    return;
  }
  pnlLogMensagem->setText(QStringLiteral("Iniciando mensagem..."));
  // Only a port that PortaSmtp rejects with an exception matters here; its result is not kept.
  try {
    PortaSmtp(prvPorta);
  } catch (const std::exception& e) {
    MostraErro(e);
    return;
  }

  ConfiguracaoSmtp config;
  config.Servidor = prvServidorSMTP;
  config.Porta = prvPorta;
  config.ModoTLS = prvTLS;
  // Anything but "N" after trimming and upper-casing means authenticate, so "S", "n " and an empty
  // value all differ: the first and last authenticate, "n " does not.
  config.Autentica = prvAutenticacao.trimmed().toUpper() != QLatin1String("N");
  config.Usuario = prvEmail.trimmed();
  // The same setting as the program's other TLS connections.
  config.ArquivoCA =
      Preferencias().ArquivoCA();
  // Megabytes to bytes, widened to qint64 before multiplying so large limits cannot overflow int:
  // 10 MB gives 10485760.
  config.LimiteAnexos = qint64(Preferencias().LimiteAnexosEmailMB()) * 1024 * 1024;

  MensagemEmail m;
  m.Remetente = prvEmail.trimmed();
  // The sender name is the address itself when chkExibirEmail is ticked, otherwise the alias.
  m.NomeRemetente = chkExibirEmail->isChecked() ? prvEmail.trimmed() : prvAlias;
  m.Destinatarios = destinos;
  m.Copias = copias;
  m.Assunto = edAssunto->text();
  m.Corpo = RichMensagem->toPlainText();
  m.Prioridade = rbAlta->isChecked() ? PrioridadeEmail::Alta
                 : rbBaixa->isChecked() ? PrioridadeEmail::Baixa
                                        : PrioridadeEmail::Normal;
  // Each chosen name becomes an attachment with its full path; the files are not checked here.
  for (int i = 0; i < ListDocsSelecionados->count(); ++i) {
    const QString nome = ListDocsSelecionados->item(i)->text();
    m.Anexos << AnexoEmail{nome, PastaTrabalho() + nome};
  }

  // The thread is a child of the window; the worker has no parent, which moveToThread needs. The
  // password goes to the worker directly, not through config.
  prvThread = new QThread(this);
  prvEnvio = new TEnvioEmail(std::move(config), std::move(m), edSenha->text());
  prvEnvio->moveToThread(prvThread);
  connect(prvThread, &QThread::started, prvEnvio, &TEnvioEmail::Executa);
  connect(prvThread, &QThread::finished, prvEnvio, &QObject::deleteLater);
  connect(prvThread, &QThread::finished, prvThread, &QObject::deleteLater);
  // Sender and receivers live on different threads, so these signals are queued to the UI thread.
  connect(prvEnvio, &TEnvioEmail::Situacao, pnlLogMensagem, &QLabel::setText);
  // Scales progress to thousandths: 512 of 2048 bytes gives 250. A total of zero or less is
  // ignored, which also avoids dividing by zero.
  connect(prvEnvio, &TEnvioEmail::Progresso, this, [this](qint64 AEnviado, qint64 ATotal) {
    if (ATotal <= 0) return;
    pbEnvio->setMaximum(1000);
    pbEnvio->setValue(static_cast<int>(AEnviado * 1000 / ATotal));
  });
  connect(prvEnvio, &TEnvioEmail::Concluido, this, &TfCentralDocumentos::ConcluiEnvio);
  btnEnviarEmail->setEnabled(false);
  btnCancelarEnvio->setEnabled(true);
  pbEnvio->setValue(0);
  pbEnvio->setVisible(true);
  prvThread->start();
}

// Only asks the worker to stop; the buttons stay in sending mode until Concluido reaches
// ConcluiEnvio.
void TfCentralDocumentos::CancelarEnvio() {
  if (prvEnvio) prvEnvio->Cancela();
}

// Shows the outcome, with "ERRO: " before a failure, then stops the thread and puts the buttons
// and progress bar back before emitting EnvioConcluido.
void TfCentralDocumentos::ConcluiEnvio(bool AEnviado, const QString& AMensagem) {
  pnlLogMensagem->setText(AEnviado ? AMensagem : QStringLiteral("ERRO: ") + AMensagem);
  // Cleared first, so from here on EnviarEmail and CancelarEnvio treat no sending as running.
  prvEnvio = nullptr;
  // The worker has reported its end; its thread is stopped and waited for
  // here, so a window closed right after (or during the next sending) never
  // destroys a thread that is still winding down.
  if (prvThread) {
    prvThread->quit();
    prvThread->wait();
  }
  prvThread = nullptr;
  btnEnviarEmail->setEnabled(true);
  btnCancelarEnvio->setEnabled(false);
  pbEnvio->setVisible(false);
  emit EnvioConcluido(AEnviado);
}

// ---- Accounts page ---------------------------------------------------------------

QWidget* TfCentralDocumentos::CriaPaginaEmails() {
  auto* pagina = Nomeado(new QWidget, "tsEmails");
  ListEmails = Nomeado(new QTreeWidget(pagina), "ListEmails");
  ListEmails->setRootIsDecorated(false);
  ListEmails->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListEmails->setHeaderLabels({QStringLiteral("Alias"), QStringLiteral("Servidor SMTP"), QStringLiteral("E-mail"),
                               QStringLiteral("Porta"), QStringLiteral("Autenticação"), QStringLiteral("SSL / TLS")});
  // Right clicks on the rows reach eventFilter, which calls ExcluirContas.
  ListEmails->viewport()->installEventFilter(this);

  auto* form = new QFormLayout;
  edServidorSMTP = Nomeado(new QLineEdit(pagina), "edServidorSMTP");
  edEmail = Nomeado(new QLineEdit(pagina), "edEmail");
  edPorta = Nomeado(new QLineEdit(pagina), "edPorta");
  edAlias = Nomeado(new QLineEdit(pagina), "edAlias");
  form->addRow(QStringLiteral("Servidor (SMTP)"), edServidorSMTP);
  form->addRow(QStringLiteral("Conta (E-mail)"), edEmail);
  form->addRow(QStringLiteral("Porta"), edPorta);
  form->addRow(QStringLiteral("Alias (apelido) da conta"), edAlias);

  grpAutenticacao = Nomeado(new QGroupBox(QStringLiteral("Requer autenticação?"), pagina), "grpAutenticacao");
  auto* auth = new QHBoxLayout(grpAutenticacao);
  rbAutenticacaoSim = Nomeado(new QRadioButton(QStringLiteral("Sim"), grpAutenticacao), "rbAutenticacaoSim");
  rbAutenticacaoNao = Nomeado(new QRadioButton(QStringLiteral("Não"), grpAutenticacao), "rbAutenticacaoNao");
  auth->addWidget(rbAutenticacaoSim);
  auth->addWidget(rbAutenticacaoNao);
  grpTLS = Nomeado(new QGroupBox(QStringLiteral("SSL / TLS"), pagina), "grpTLS");
  auto* tls = new QHBoxLayout(grpTLS);
  // One radio button per mode from ModosTLS; the "modo" property carries the mode string that
  // IncluirConta stores and EditarConta matches.
  for (const QString& modo : ModosTLS()) {
    auto* rb = new QRadioButton(RotuloModoTLS(modo), grpTLS);
    rb->setObjectName(QStringLiteral("rb") + modo);
    rb->setProperty("modo", modo);
    tls->addWidget(rb);
    rbTLS << rb;
  }
  auto* grupos = new QHBoxLayout;
  grupos->addWidget(grpAutenticacao);
  grupos->addWidget(grpTLS, 1);

  auto* botoes = new QHBoxLayout;
  btnIncluirEmail = BotaoTexto(pagina, "btnIncluirEmail", QStringLiteral("Incluir Conta (e-mail)"));
  btnLimparConfiguracoes = BotaoTexto(pagina, "btnLimparConfiguracoes", QStringLiteral("Limpar Configurações"));
  btnEditar = BotaoTexto(pagina, "btnEditar", QStringLiteral("Editar e-mail selecionado"));
  btnCancelar = BotaoTexto(pagina, "btnCancelar", QStringLiteral("Cancelar edição"));
  btnSalvar = BotaoTexto(pagina, "btnSalvar", QStringLiteral("Salvar Configurações"));
  for (QPushButton* b : {btnIncluirEmail, btnLimparConfiguracoes, btnEditar, btnCancelar, btnSalvar})
    botoes->addWidget(b);

  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(form);
  layout->addLayout(grupos);
  layout->addLayout(botoes);
  layout->addWidget(ListEmails, 1);

  connect(btnIncluirEmail, &QPushButton::clicked, this, &TfCentralDocumentos::IncluirConta);
  connect(btnLimparConfiguracoes, &QPushButton::clicked, this, &TfCentralDocumentos::LimparConfiguracoes);
  connect(btnEditar, &QPushButton::clicked, this, &TfCentralDocumentos::EditarConta);
  connect(ListEmails, &QTreeWidget::itemDoubleClicked, this, [this] { EditarConta(); });
  connect(btnCancelar, &QPushButton::clicked, this, &TfCentralDocumentos::CancelarEdicao);
  connect(btnSalvar, &QPushButton::clicked, this, &TfCentralDocumentos::SalvarConfiguracoes);
  // Runs after rbTLS is filled, since LimparConfiguracoes checks rbTLS.at(1).
  LimparConfiguracoes();
  return pagina;
}

// Writes an account into the given row, or into a new row at the end when AItem is null.
void TfCentralDocumentos::AdicionaLinha(const ContaEmail& AConta, QTreeWidgetItem* AItem) {
  QTreeWidgetItem* item = AItem ? AItem : new QTreeWidgetItem(ListEmails);
  item->setText(0, AConta.Alias);
  item->setText(1, AConta.ServidorSMTP);
  item->setText(2, AConta.Email);
  item->setText(3, AConta.Porta);
  item->setText(4, AConta.Autenticacao);
  // The row shows the mode's name and keeps the stored value beside it.
  item->setText(5, RotuloModoTLS(AConta.TLS));
  item->setData(5, Qt::UserRole, ModoTLSNormalizado(AConta.TLS));
}

// Rebuilds an account from a row in the column order AdicionaLinha writes; the TLS mode comes from
// the stored value, not the shown name.
ContaEmail TfCentralDocumentos::ContaDaLinha(const QTreeWidgetItem* AItem) const {
  return ContaEmail{AItem->text(0), AItem->text(1), AItem->text(2), AItem->text(3), AItem->text(4),
                    AItem->data(5, Qt::UserRole).toString()};
}

// Rebuilds the alias combo and the accounts tree from the file, dropping any unsaved edits;
// prvItemEditado is cleared because the rows it could point at are deleted.
void TfCentralDocumentos::CarregaContas() {
  prvItemEditado = nullptr;
  {
    // Blocked so AliasAlterado does not run for each added alias, rereading the file and clearing
    // the password each time.
    const QSignalBlocker bloqueio(cbAliases);
    cbAliases->clear();
    ListEmails->clear();
    for (const ContaEmail& c : CarregaContasEmail(ArquivoContas())) {
      cbAliases->addItem(c.Alias);
      AdicionaLinha(c);
    }
  }
  // With no accounts, the combo text and the account fields are emptied through SelecionaConta
  // with an empty alias.
  if (cbAliases->count() == 0) {
    cbAliases->setCurrentIndex(-1);
    cbAliases->setEditText(QString());
    SelecionaConta(QString());
    edEmailOrigem->clear();
  } else {
    // Picks the first account directly, without AliasAlterado, so the password field is left as
    // typed.
    const QSignalBlocker bloqueio(cbAliases);
    cbAliases->setCurrentIndex(0);
    SelecionaConta(cbAliases->currentText());
    edEmailOrigem->setText(prvEmail);
  }
}

// Compares lower-cased aliases and skips AExceto, so a row being edited may keep its own alias:
// editing "Loja" and saving "LOJA" passes, while a new "LOJA" is refused.
bool TfCentralDocumentos::AliasExiste(const QString& AAlias, const QTreeWidgetItem* AExceto) const {
  for (int i = 0; i < ListEmails->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListEmails->topLevelItem(i);
    if (item != AExceto && item->text(0).toLower() == AAlias.toLower()) return true;
  }
  return false;
}

// Empties the form, restores the default choices and ends any edit, so the next IncluirConta adds
// a new row.
void TfCentralDocumentos::LimparConfiguracoes() {
  edServidorSMTP->clear();
  edEmail->clear();
  edPorta->clear();
  edAlias->clear();
  rbAutenticacaoSim->setChecked(true);
  rbTLS.at(1)->setChecked(true);  // ExplicitTLS
  prvItemEditado = nullptr;
}

// Adds the form as a new row, or writes it back over the row under edit. Any blank field makes it
// return silently; a bad alias, a duplicate alias or an invalid address shows a warning. The file
// is not written until SalvarConfiguracoes.
void TfCentralDocumentos::IncluirConta() {
  for (const QLineEdit* e : {edServidorSMTP, edEmail, edPorta, edAlias})
    if (e->text().trimmed().isEmpty()) return;
  if (const QString problema = ProblemaAlias(edAlias->text()); !problema.isEmpty()) {
    MensagemAviso(problema);
    edAlias->setFocus();
    return;
  }
  if (AliasExiste(edAlias->text(), prvItemEditado)) {
    MensagemAviso(QStringLiteral("Já existe esse alias na lista!"));
    edAlias->setFocus();
    return;
  }
  if (!EnderecoEmailValido(edEmail->text().trimmed())) {
    MensagemAviso(QStringLiteral("O e-mail da conta não é um endereço válido!"));
    edEmail->setFocus();
    return;
  }
  ContaEmail c;
  c.Alias = edAlias->text();
  c.ServidorSMTP = edServidorSMTP->text();
  c.Email = edEmail->text();
  c.Porta = edPorta->text();
  // Stored as "S" or "N", the values EditarConta and EnviarEmail read back.
  c.Autenticacao = rbAutenticacaoNao->isChecked() ? QStringLiteral("N") : QStringLiteral("S");
  for (const QRadioButton* rb : rbTLS)
    if (rb->isChecked()) c.TLS = rb->property("modo").toString();
  // An edited account goes back to its own row; a new one to the end.
  AdicionaLinha(c, prvItemEditado);
  LimparConfiguracoes();
}

// Loads the topmost selected row into the form and marks it as the row under edit; with no
// selection only the focus moves. An authentication value other than "S" or "N" leaves the radio
// buttons as they were.
void TfCentralDocumentos::EditarConta() {
  const QList<QTreeWidgetItem*> selecionados = ListEmails->selectedItems();
  QTreeWidgetItem* item = nullptr;
  for (int i = 0; i < ListEmails->topLevelItemCount() && !item; ++i)
    if (selecionados.contains(ListEmails->topLevelItem(i))) item = ListEmails->topLevelItem(i);
  if (item) {
    edAlias->setText(item->text(0));
    edServidorSMTP->setText(item->text(1).trimmed());
    edEmail->setText(item->text(2).trimmed());
    edPorta->setText(item->text(3).trimmed());
    if (item->text(4) == QLatin1String("S")) rbAutenticacaoSim->setChecked(true);
    else if (item->text(4) == QLatin1String("N")) rbAutenticacaoNao->setChecked(true);
    for (QRadioButton* rb : rbTLS)
      if (rb->property("modo") == item->data(5, Qt::UserRole)) rb->setChecked(true);
    prvItemEditado = item;
  }
  edServidorSMTP->setFocus();
}

// Deletes the selected rows after confirmation; if the row under edit goes, prvItemEditado is
// cleared so IncluirConta never writes to a deleted item. The file changes only on save.
void TfCentralDocumentos::ExcluirContas() {
  if (!Confirma(QStringLiteral("Excluir o item selecionado?"), QStringLiteral("YES"))) return;
  for (QTreeWidgetItem* item : ListEmails->selectedItems()) {
    if (item == prvItemEditado) prvItemEditado = nullptr;
    delete item;
  }
}

// Reloading from the file discards every unsaved change, including added and deleted rows.
void TfCentralDocumentos::CancelarEdicao() {
  LimparConfiguracoes();
  CarregaContas();
}

// Writes every row, in tree order, to the accounts file. On failure the error is shown and the
// tree keeps its edits; on success the reload also refreshes the aliases offered on the message
// tab.
void TfCentralDocumentos::SalvarConfiguracoes() {
  std::vector<ContaEmail> contas;
  for (int i = 0; i < ListEmails->topLevelItemCount(); ++i) contas.push_back(ContaDaLinha(ListEmails->topLevelItem(i)));
  try {
    GravaContasEmail(ArquivoContas(), contas);
  } catch (const std::exception& e) {
    MostraErro(e);
    return;
  }
  MensagemInformacao(QStringLiteral("Configurações salvas!"));
  CarregaContas();
}
