/*
 * Builds the tools window by hand and keeps each list item's title, path and settings slot
 * together in item data roles. The window moves between an idle state (Ocioso), a new-tool state
 * (btnNewClick) and an edit-path state (btnEditClick); btnCancel being enabled marks the latter
 * two. Add, edit and delete go straight to FerramentasExternas by slot, while moves only set
 * MakeRegistry, and closeEvent then rewrites every slot in list order and renumbers the items to
 * match.
 */
#include "maintenance/ui/TfAddTools.h"

#include "framework/Mensagens.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Item data roles: kCaminho holds the program path, kSlot the settings slot the item was read from
// or stored in.
constexpr int kCaminho = Qt::UserRole;
constexpr int kSlot = Qt::UserRole + 1;

// A disabled edit gets the window colour as background and an enabled one white, so idle fields
// look inert.
void DefineEditavel(QLineEdit* AEdit, bool AEditavel) {
  AEdit->setEnabled(AEditavel);
  QPalette p = AEdit->palette();
  p.setColor(QPalette::Base, AEditavel ? QColor(Qt::white) : AEdit->palette().color(QPalette::Window));
  AEdit->setPalette(p);
}
}  // namespace

TfAddTools::TfAddTools(const QString& AToolsPath, QWidget* AParent)
    : TfzForm(AParent), prvFerramentas(AToolsPath) {
  setObjectName(QStringLiteral("fAddTools"));
  setWindowTitle(QStringLiteral("Configurar Ferramentas"));
  HelpContextJanela = 380;
  auto* raiz = new QHBoxLayout(this);
  listPrograms = new QListWidget(this);
  listPrograms->setObjectName(QStringLiteral("listPrograms"));
  listPrograms->setSelectionMode(QAbstractItemView::SingleSelection);
  // Both the list and its viewport are filtered because key events reach the list and mouse events
  // its viewport; see eventFilter.
  listPrograms->installEventFilter(this);
  listPrograms->viewport()->installEventFilter(this);
  raiz->addWidget(listPrograms, 1);
  auto* setas = new QVBoxLayout;
  btnUp = new QToolButton(this);
  btnUp->setObjectName(QStringLiteral("btnUp"));
  btnUp->setArrowType(Qt::UpArrow);
  btnUp->setToolTip(QStringLiteral("Move para cima"));
  btnDown = new QToolButton(this);
  btnDown->setObjectName(QStringLiteral("btnDown"));
  btnDown->setArrowType(Qt::DownArrow);
  btnDown->setToolTip(QStringLiteral("Move para baixo"));
  setas->addWidget(btnUp);
  setas->addWidget(btnDown);
  setas->addStretch(1);
  raiz->addLayout(setas);

  auto* direita = new QVBoxLayout;
  auto* botoes = new QHBoxLayout;
  auto botao = [this, botoes](const QString& ANome, const QString& ATexto) {
    auto* b = new QPushButton(ATexto, this);
    b->setObjectName(ANome);
    b->setAutoDefault(false);
    botoes->addWidget(b);
    return b;
  };
  btnNew = botao(QStringLiteral("btnNew"), QStringLiteral("Criar"));
  btnEdit = botao(QStringLiteral("btnEdit"), QStringLiteral("Editar"));
  btnDelete = botao(QStringLiteral("btnDelete"), QStringLiteral("Excluir"));
  btnExit = botao(QStringLiteral("btnExit"), QStringLiteral("Sair"));
  direita->addLayout(botoes);
  auto* form = new QFormLayout;
  edProgram = new QLineEdit(this);
  edProgram->setObjectName(QStringLiteral("edProgram"));
  edProgramButton = new QToolButton(this);
  edProgramButton->setObjectName(QStringLiteral("edProgramButton"));
  edProgramButton->setText(QStringLiteral("..."));
  auto* linhaProg = new QHBoxLayout;
  linhaProg->addWidget(edProgram, 1);
  linhaProg->addWidget(edProgramButton);
  form->addRow(QStringLiteral("Aplicação"), linhaProg);
  edTitle = new QLineEdit(this);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  form->addRow(QStringLiteral("Título"), edTitle);
  direita->addLayout(form);
  auto* confirma = new QHBoxLayout;
  confirma->addStretch(1);
  btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnAdd = new QPushButton(QStringLiteral("Adicionar"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  for (QPushButton* b : {btnCancel, btnAdd}) {
    b->setAutoDefault(false);
    confirma->addWidget(b);
  }
  direita->addLayout(confirma);
  direita->addStretch(1);
  raiz->addLayout(direita, 2);
  btnDelete->setDefault(true);

  // While a new tool or an edit is open, selection changes leave the buttons as that state set
  // them.
  connect(listPrograms, &QListWidget::itemSelectionChanged, this, [this] {
    if (!btnCancel->isEnabled()) AtualizaBotoes();
  });
  connect(btnNew, &QPushButton::clicked, this, &TfAddTools::btnNewClick);
  connect(btnEdit, &QPushButton::clicked, this, &TfAddTools::btnEditClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfAddTools::btnDeleteClick);
  connect(btnUp, &QToolButton::clicked, this, &TfAddTools::btnUpClick);
  connect(btnDown, &QToolButton::clicked, this, &TfAddTools::btnDownClick);
  connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
  connect(btnCancel, &QPushButton::clicked, this, &TfAddTools::btnCancelClick);
  connect(btnAdd, &QPushButton::clicked, this, &TfAddTools::btnAddClick);
  // Add is offered only with a non-empty title and while the path can be typed, which excludes the
  // idle state.
  connect(edTitle, &QLineEdit::textChanged, this,
          [this](const QString& ATexto) { btnAdd->setEnabled(!ATexto.trimmed().isEmpty() && edProgram->isEnabled()); });
  connect(edProgram, &QLineEdit::textChanged, this, [this](const QString& ATexto) {
    // Only for a new tool the title follows the chosen program: "C:\Ferr\calc.exe" proposes
    // "calc", "a.tar.gz" proposes "a.tar"; during an edit the stored title stays.
    if (prvNovo && !ATexto.trimmed().isEmpty()) edTitle->setText(QFileInfo(ATexto.trimmed()).completeBaseName());
  });
  connect(edProgramButton, &QToolButton::clicked, this, [this] {
    const QString arq = QFileDialog::getOpenFileName(this, QStringLiteral("Aplicação"), QString(),
                                                     QStringLiteral("Arquivos (*)"));
    if (!arq.isEmpty()) edProgram->setText(QDir::toNativeSeparators(arq));
  });
}

// The list is rebuilt from the settings on each show, so every item carries the slot it really
// occupies; Edit and Delete start disabled since nothing is selected yet.
void TfAddTools::FormShow() {
  TfzForm::FormShow();
  listPrograms->clear();
  for (const Ferramenta& f : prvFerramentas.Le()) {
    auto* item = new QListWidgetItem(f.Titulo, listPrograms);
    item->setData(kCaminho, f.Caminho);
    item->setData(kSlot, f.Slot);
  }
  Ocioso();
  AtualizaBotoes();
  btnEdit->setEnabled(false);
  btnDelete->setEnabled(false);
  AjustaDialogo();
}

void TfAddTools::FormActivate() {
  TfzForm::FormActivate();
  MakeRegistry = false;
}

// Idle state: any new tool or edit in progress is discarded, both fields are cleared and locked,
// and only New can start something.
void TfAddTools::Ocioso() {
  prvNovo = false;
  edProgram->clear();
  edTitle->clear();
  DefineEditavel(edProgram, false);
  DefineEditavel(edTitle, false);
  edProgramButton->setEnabled(false);
  btnNew->setEnabled(true);
  btnCancel->setEnabled(false);
  btnAdd->setEnabled(false);
}

void TfAddTools::AtualizaBotoes() {
  const bool ha = listPrograms->count() > 0;
  btnUp->setEnabled(ha);
  btnDown->setEnabled(ha);
  // currentItem can stay set after the selection is cleared, so the item must also be selected for
  // Edit and Delete.
  const bool selecionado = listPrograms->currentItem() && listPrograms->currentItem()->isSelected();
  btnEdit->setEnabled(selecionado);
  btnDelete->setEnabled(selecionado);
}

QList<Ferramenta> TfAddTools::Lista() const {
  QList<Ferramenta> r;
  for (int i = 0; i < listPrograms->count(); ++i) {
    const QListWidgetItem* it = listPrograms->item(i);
    r.append({it->text(), it->data(kCaminho).toString(), it->data(kSlot).toInt()});
  }
  return r;
}

// Any key or mouse release on the list drops an edit in progress, so the fields never refer to an
// item other than the one selected. The event still goes on to the base filter.
bool TfAddTools::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if ((AObjeto == listPrograms || AObjeto == listPrograms->viewport()) &&
      (AEvento->type() == QEvent::KeyRelease || AEvento->type() == QEvent::MouseButtonRelease)) {
    Ocioso();
    AtualizaBotoes();
  }
  return TfzForm::eventFilter(AObjeto, AEvento);
}

void TfAddTools::btnNewClick() {
  // The list holds one item per used slot, so its count is checked here; Adiciona still reports a
  // full settings list on its own.
  if (listPrograms->count() >= FerramentasExternas::Limite) {
    MensagemAviso(QStringLiteral("Limite esgotado"));
    return;
  }
  prvNovo = true;
  btnEdit->setEnabled(false);
  btnDelete->setEnabled(false);
  btnNew->setEnabled(false);
  btnCancel->setEnabled(true);
  DefineEditavel(edProgram, true);
  DefineEditavel(edTitle, true);
  edProgramButton->setEnabled(true);
  edProgram->setFocus();
}

// Only the path can be changed: the title field stays locked and btnAddClick then writes just the
// path through AlteraCaminho.
void TfAddTools::btnEditClick() {
  QListWidgetItem* it = listPrograms->currentItem();
  if (!it || !it->isSelected()) return;
  prvNovo = false;
  btnNew->setEnabled(false);
  btnDelete->setEnabled(false);
  btnCancel->setEnabled(true);
  edTitle->setText(it->text());
  DefineEditavel(edTitle, false);
  edProgram->setText(it->data(kCaminho).toString());
  DefineEditavel(edProgram, true);
  edProgramButton->setEnabled(true);
  btnAdd->setEnabled(true);
  edProgram->setFocus();
}

void TfAddTools::btnCancelClick() {
  Ocioso();
  AtualizaBotoes();
}

void TfAddTools::btnAddClick() {
  if (edTitle->text().trimmed().isEmpty()) return;
  if (prvNovo) {
    // The title is stored as typed but the path trimmed; the returned slot goes into the item so
    // later edits and deletes reach the same settings entry.
    const int slot = prvFerramentas.Adiciona(edTitle->text(), edProgram->text().trimmed());
    if (slot < 0) {
      MensagemAviso(QStringLiteral("Limite esgotado"));
    } else {
      auto* item = new QListWidgetItem(edTitle->text(), listPrograms);
      item->setData(kCaminho, edProgram->text().trimmed());
      item->setData(kSlot, slot);
    }
  } else if (QListWidgetItem* it = listPrograms->currentItem()) {
    // In edit state the current item is the one chosen, since eventFilter resets the state
    // whenever the list is clicked or typed in.
    prvFerramentas.AlteraCaminho(it->data(kSlot).toInt(), edProgram->text().trimmed());
    it->setData(kCaminho, edProgram->text().trimmed());
  }
  Ocioso();
  AtualizaBotoes();
}

void TfAddTools::btnDeleteClick() {
  QListWidgetItem* it = listPrograms->currentItem();
  if (it && it->isSelected() && Confirma(QStringLiteral("Excluir o item selecionado?"), QStringLiteral("YES"))) {
    // Only the selected tool: another with the same title keeps its slot.
    prvFerramentas.Exclui(it->data(kSlot).toInt());
    delete it;
    Ocioso();
    AtualizaBotoes();
  }
  close();
}

// takeItem detaches row A and insertItem puts it at B, so rows in between shift by one. The moved
// item is made current and selected so the next arrow click moves it again.
void TfAddTools::Troca(int A, int B) {
  QListWidgetItem* item = listPrograms->takeItem(A);
  listPrograms->insertItem(B, item);
  listPrograms->setCurrentItem(item);
  item->setSelected(true);
}

void TfAddTools::btnUpClick() {
  // Only the order changed; it is written when the window closes, not here.
  MakeRegistry = true;
  const int i = listPrograms->currentRow();
  QListWidgetItem* atual = listPrograms->currentItem();
  const bool selecionado = atual && atual->isSelected();
  Ocioso();
  // The first row cannot go up, and with no selection nothing moves.
  if (selecionado && i > 0) Troca(i, i - 1);
  AtualizaBotoes();
}

void TfAddTools::btnDownClick() {
  MakeRegistry = true;
  QListWidgetItem* atual = listPrograms->currentItem();
  const bool selecionado = atual && atual->isSelected();
  Ocioso();
  // With nothing selected, Down only selects the first row, giving the arrows a starting point.
  if (!selecionado) {
    if (listPrograms->count() > 0) {
      listPrograms->setCurrentRow(0);
      listPrograms->item(0)->setSelected(true);
    }
  } else if (const int i = listPrograms->currentRow(); i < listPrograms->count() - 1) {
    // Reached only when the selected row is not the last.
    Troca(i, i + 1);
  }
  AtualizaBotoes();
}

void TfAddTools::closeEvent(QCloseEvent* AEvento) {
  TfzForm::closeEvent(AEvento);
  if (!AEvento->isAccepted()) return;
  // Regrava puts the items in slots 0 upward, so each item's kSlot is then set to its row to keep
  // it pointing at its entry: items read from slots 0 and 3 are written to 0 and 1 and renumbered
  // 0 and 1.
  if (MakeRegistry) {
    // Each title is written with its own path, in the order shown.
    prvFerramentas.Regrava(Lista());
    for (int i = 0; i < listPrograms->count(); ++i) listPrograms->item(i)->setData(kSlot, i);
    MakeRegistry = false;
  }
}
