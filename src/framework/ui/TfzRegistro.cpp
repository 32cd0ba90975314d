/*
 * Edit window built on the list window: it binds form controls to fields of the listed dataset,
 * fills them from the current row, and switches between a browse mode and an edit mode driven by
 * the Incluir, Alterar, Excluir, Salvar and Cancelar commands on the toolbar, the "Cadastro" menu
 * and their keys. A row change reaches MostraRegistro through LinhaMudou. Alterar reads the stored
 * row again into prvOriginal and snapshots the control texts, and Salvar reads the controls
 * through LeControles and ValorControle and writes them with EscreveRegistro. ConcluiGravacao then
 * refreshes the list and finds the row again by its keys. CurrentOperation ("I", "A", "E" or
 * empty) and QueryBookmark (the key values of the row being edited) are shared by all these steps.
 * A change must start in btnAlterarClick: without its prvOriginal, EscreveRegistro refuses to
 * write.
 */
#include "framework/ui/TfzRegistro.h"

#include "data/TfDAC.h"
#include "framework/Dinheiro.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TCampoTelefone.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <firebird/Interface.h>
#include <cmath>
#include <stdexcept>

namespace {

// Dynamic property names set on each bound control: the field name in upper case, the edit mask
// and the read-only flag; every lookup of a control by field goes through kCampo.
const char* kCampo = "campo";
const char* kMascara = "mascara";
const char* kSomenteLeitura = "somenteLeitura";

// The mask's pattern as the user sees it filled ("99.999.999/9999-99").
QString AmostraMascara(const QString& AMascaraQt) {
  // Only the first section of a Qt input mask is the pattern; what follows ';' is the blank
  // character and takes no room.
  const QString padrao = AMascaraQt.section(u';', 0, 0);
  QString out;
  for (qsizetype i = 0; i < padrao.size(); ++i) {
    const QChar c = padrao[i];
    // An escaped character is copied as is and skipped over, every mask letter becomes '9' so the
    // sample has a digit's width, and the case markers "<>!" are dropped; ">AA-999;_" gives
    // "99-999".
    if (c == u'\\' && i + 1 < padrao.size()) out += padrao[++i];
    else if (QStringLiteral("90AaNnXxHhBbDd#").contains(c)) out += u'9';
    else if (!QStringLiteral("<>!").contains(c)) out += c;
  }
  return out;
}

}  // namespace

// The base window has built the pages, toolbar and menu; this adds the edit commands in front of
// them and rebuilds the menu and toolbar order.
TfzRegistro::TfzRegistro(QWidget* AParent) : TfzPesquisa(AParent) {
  RzPageControl->setTabText(RzPageControl->indexOf(tabConsulta), QStringLiteral("Consulta"));
  RzPageControl->setTabText(RzPageControl->indexOf(tabRegistro), QStringLiteral("Registro"));
  mnuOpcoes->setObjectName(QStringLiteral("mnuCadastro"));
  mnuOpcoes->setTitle(QStringLiteral("Cadastro"));
  // The edit commands come before Atualizar, in their key order.
  QMenu* menu = mnuOpcoes;
  mnuOpcoes = nullptr;  // NovoBotao appends to the menu; these go in front
  btnIncluir = NovoBotao(QStringLiteral("btnIncluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir (F2)"),
                         QKeySequence(Qt::Key_F2));
  btnAlterar = NovoBotao(QStringLiteral("btnAlterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar (F3)"),
                         QKeySequence(Qt::Key_F3));
  btnExcluir = NovoBotao(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir (F4)"),
                         QKeySequence(Qt::Key_F4));
  btnSalvar = NovoBotao(QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), QStringLiteral("Salvar (F5)"),
                        QKeySequence(Qt::Key_F5));
  btnCancelar = NovoBotao(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar (F6)"),
                          QKeySequence(Qt::Key_F6));
  btnRepeatInsert = NovoBotao(QStringLiteral("btnRepeatInsert"), QStringLiteral("Repetir Inclusão"),
                              QStringLiteral("Repetir Inclusão (F8)"), QKeySequence(Qt::Key_F8));
  btnRepeatInsert->setCheckable(true);
  mnuOpcoes = menu;
  // The menu is emptied and refilled in this order: the five edit actions, Atualizar (the menu's
  // first entry so far), Repetir Inclusão, then every other earlier entry, each action taken from
  // the button's "acaoMenu" property.
  QList<QAction*> antes = mnuOpcoes->actions();
  mnuOpcoes->clear();
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnSalvar, btnCancelar})
    mnuOpcoes->addAction(qobject_cast<QAction*>(b->property("acaoMenu").value<QObject*>()));
  mnuOpcoes->addAction(antes.value(0));  // Atualizar
  mnuOpcoes->addAction(qobject_cast<QAction*>(btnRepeatInsert->property("acaoMenu").value<QObject*>()));
  for (int i = 1; i < antes.size(); ++i) mnuOpcoes->addAction(antes[i]);
  // Toolbar order: the edit commands, Atualizar, Repetir Inclusão, reports.
  RzToolBar->removeAction(qobject_cast<QAction*>(btnRefresh->property("acaoBarra").value<QObject*>()));
  // insertWidget returns a new action for the moved button, and it is stored back in "acaoBarra"
  // so that later lookups of the button's toolbar action find the current one.
  auto* novaRefresh = RzToolBar->insertWidget(
      qobject_cast<QAction*>(btnRepeatInsert->property("acaoBarra").value<QObject*>()), btnRefresh);
  btnRefresh->setProperty("acaoBarra", QVariant::fromValue(static_cast<QObject*>(novaRefresh)));
  btnRefresh->show();

  // The handlers are reached through lambdas; btnSalvarClick's result is dropped here.
  connect(btnIncluir, &QToolButton::clicked, this, [this] { btnIncluirClick(); });
  connect(btnAlterar, &QToolButton::clicked, this, [this] { btnAlterarClick(); });
  connect(btnExcluir, &QToolButton::clicked, this, [this] { btnExcluirClick(); });
  connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
  connect(btnCancelar, &QToolButton::clicked, this, [this] { btnCancelarClick(); });
  connect(btnRepeatInsert, &QToolButton::clicked, this, [this] { btnRepeatInsertClick(); });
  // Built after the menu has its final order, because the menu bar takes mnuOpcoes as it is at
  // this point.
  MontaMenuNavegador();
}

// ---- menu and navigator ------------------------------------------------------------

void TfzRegistro::MontaMenuNavegador() {
  // The "Cadastro" menu runs the buttons' handlers with their keys; it takes
  // the window's caption when the window is shown.
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  // A non-native menu bar stays inside the window on every platform; setMenuBar places it above
  // the layout's contents.
  MainMenu->setNativeMenuBar(false);
  MainMenu->addMenu(mnuOpcoes);
  layout()->setMenuBar(MainMenu);

  RzDBNavigator = new QWidget(pnlNavegador);
  RzDBNavigator->setObjectName(QStringLiteral("RzDBNavigator"));
  auto* nav = new QHBoxLayout(RzDBNavigator);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(0);
  // Each navigator button is flat, shows a standard style icon and never takes the focus, so a
  // click leaves the focus on the grid or the control; it carries its Movimento by value into its
  // handler.
  auto botao = [&](const QString& ANome, QStyle::StandardPixmap AIcone, const QString& ADica, Movimento AMov) {
    auto* b = new QToolButton(RzDBNavigator);
    b->setObjectName(ANome);
    b->setIcon(style()->standardIcon(AIcone));
    b->setToolTip(ADica);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    nav->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, AMov] { Navega(AMov); });
    return b;
  };
  btnPrimeiro = botao(QStringLiteral("btnPrimeiro"), QStyle::SP_MediaSkipBackward, QStringLiteral("Primeiro registro"),
                      Movimento::Primeiro);
  btnAnterior = botao(QStringLiteral("btnAnterior"), QStyle::SP_MediaSeekBackward, QStringLiteral("Registro anterior"),
                      Movimento::Anterior);
  btnPosterior = botao(QStringLiteral("btnPosterior"), QStyle::SP_MediaSeekForward,
                       QStringLiteral("Registro posterior"), Movimento::Posterior);
  btnUltimo = botao(QStringLiteral("btnUltimo"), QStyle::SP_MediaSkipForward, QStringLiteral("Último registro"),
                    Movimento::Ultimo);
  pnlNavegador->layout()->addWidget(RzDBNavigator);
  // Sets the first enabled state before any row is shown.
  AtualizaNavegador();
}

// Ignored during an edit, so the row being edited cannot change under the user, and ignored
// without rows.
void TfzRegistro::Navega(Movimento AMovimento) {
  TTabelaDataSet* m = Modelo();
  if (EmEdicao() || !m || m->rowCount() == 0) return;
  // Without a current row (LinhaAtual -1) the moves start from row 0.
  const int atual = std::max(0, LinhaAtual());
  int linha = atual;
  switch (AMovimento) {
    case Movimento::Primeiro:
      linha = 0;
      break;
    case Movimento::Anterior:
      linha = std::max(0, atual - 1);
      break;
    case Movimento::Posterior:
      // At the last fetched row one more batch is fetched so that Posterior crosses into rows not
      // read yet; with 50 rows fetched and atual 49, a batch raising rowCount makes linha 50, and
      // with nothing left std::min keeps it at 49.
      if (atual + 1 >= m->rowCount() && m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
      linha = std::min(atual + 1, m->rowCount() - 1);
      break;
    case Movimento::Ultimo:
      while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
      linha = m->rowCount() - 1;
      break;
  }
  // Keeps the current column; without a current index column() is -1 and the move goes to column
  // 0.
  DBGrid->setCurrentIndex(m->index(linha, std::max(0, DBGrid->currentIndex().column())));
  DBGrid->scrollTo(DBGrid->currentIndex());
  AtualizaNavegador();
}

void TfzRegistro::AtualizaNavegador() {
  // The buttons exist only after MontaMenuNavegador has run.
  if (!btnPrimeiro) return;
  TTabelaDataSet* m = Modelo();
  const bool livre = !EmEdicao() && m && m->rowCount() > 0;
  const int linha = LinhaAtual();
  const bool antes = livre && linha > 0;
  // Posterior and Ultimo stay enabled at the end of the fetched rows while more can be fetched;
  // with rows but no current row (linha -1) only these two are enabled.
  const bool depois = livre && (linha < m->rowCount() - 1 || m->canFetchMore(QModelIndex()));
  btnPrimeiro->setEnabled(antes);
  btnAnterior->setEnabled(antes);
  btnPosterior->setEnabled(depois);
  btnUltimo->setEnabled(depois);
}

void TfzRegistro::FormShow() {
  TfzPesquisa::FormShow();
  // The record page is made visible, then browse mode fills the controls from the current row.
  RzPageControl->setTabVisible(RzPageControl->indexOf(tabRegistro), true);
  ModoConsulta();
}

// ---- bound controls ------------------------------------------------------------

void TfzRegistro::VinculaCampo(QWidget* AControle, const QString& ACampo, const QString& AMascara) {
  // Stored in upper case; ControleCampo and the other lookups compare against the upper-cased
  // name.
  AControle->setProperty(kCampo, ACampo.toUpper());
  // A telephone lays itself out by its digit count; a fixed mask would cut it.
  if (!AMascara.isEmpty() && !qobject_cast<TCampoTelefone*>(AControle)) {
    AControle->setProperty(kMascara, AMascara);
    if (auto* e = qobject_cast<QLineEdit*>(AControle)) {
      // MascaraEntrada turns the given mask into the Qt input mask; the sample is then built from
      // that Qt mask.
      e->setInputMask(MascaraEntrada(AMascara));
      // The filled mask fits, whatever room the form would give it.
      const QString amostra = AmostraMascara(e->inputMask());
      if (!amostra.isEmpty())
        e->setMinimumWidth(qMax(e->minimumWidth(), e->fontMetrics().horizontalAdvance(amostra + u'9') + 16));
    }
  }
  // Binding a control again only updates its properties; it is never listed twice.
  if (!prvControles.contains(AControle)) prvControles << AControle;
}

QWidget* TfzRegistro::ControleCampo(const QString& ACampo) const {
  // Linear search in binding order; the first control bound to the field wins, and null comes back
  // when none is.
  for (QWidget* w : prvControles)
    if (w->property(kCampo).toString() == ACampo.toUpper()) return w;
  return nullptr;
}

void TfzRegistro::DefineSomenteLeitura(QWidget* AControle, bool ASim) {
  // The flag is kept so that HabilitaControles respects it at every mode change; a line edit is
  // also updated at once and stays read-only outside edit mode.
  AControle->setProperty(kSomenteLeitura, ASim);
  if (auto* e = qobject_cast<QLineEdit*>(AControle)) e->setReadOnly(ASim || !EmEdicao());
}

void TfzRegistro::DefineChaveAutomatica(const QString& ACampo, const QString& ATabela) {
  // The field that receives the table's next key on an insert.
  prvCampoAuto = ACampo.toUpper();
  prvTabelaAuto = ATabela;
}

QString TfzRegistro::TextoCampo(const QString& ACampo) const {
  QWidget* w = ControleCampo(ACampo);
  // The telephone control and masked line edits give only digits, so a CPF control showing
  // "123.456.789-01" yields "12345678901"; an unbound field gives an empty text.
  if (auto* t = qobject_cast<TCampoTelefone*>(w)) return t->Digitos();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (!w->property(kMascara).toString().isEmpty()) return SoDigitos(e->text());
    return e->text();
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
  if (auto* d = qobject_cast<QDateEdit*>(w)) return d->text();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  return QString();
}

void TfzRegistro::DefineTextoCampo(const QString& ACampo, const QString& ATexto) {
  QWidget* w = ControleCampo(ACampo);
  // The specific control classes are tested first so their own setters run; a control matching
  // none of the tests is left unchanged.
  if (auto* t = qobject_cast<TCampoTelefone*>(w)) t->DefineNumero(ATexto);
  else if (auto* n = qobject_cast<TCampoNumerico*>(w)) n->DefineTexto(ATexto);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(ATexto);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(ATexto);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(ATexto);
  else if (auto* d = qobject_cast<QDateEdit*>(w)) d->setDate(TextoParaData(ATexto));
  else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
    ds->setValue(double(LeNumeroBrasileiro(ATexto, ds->decimals()).value_or(0)) / std::pow(10.0, ds->decimals()));
  else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(int(LeNumeroBrasileiro(ATexto, 0).value_or(0)));
}

QString TfzRegistro::Rotulo(const QString& ACampo) const {
  // The label shown on screen comes first, then the dataset descriptor's Rotulo, then the field
  // name itself.
  if (QWidget* w = ControleCampo(ACampo)) {
    const QString r = RotuloTela(w);
    if (!r.isEmpty()) return r;
  }
  const TDataSetDescritor* d = DescritorDataSet(NomeDataSet());
  const TCampoDataSet* c = d ? d->Campo(ACampo) : nullptr;
  return c && !c->Rotulo.isEmpty() ? c->Rotulo : ACampo;
}

QString TfzRegistro::RotuloTela(const QWidget* AControle) {
  // The "rotulo" property wins; otherwise the QLabel that a QFormLayout pairs with the control, so
  // "&Nome:" becomes "Nome".
  QString r = AControle->property("rotulo").toString();
  if (r.isEmpty() && AControle->parentWidget())
    if (auto* form = qobject_cast<QFormLayout*>(AControle->parentWidget()->layout()))
      if (auto* l = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(AControle)))) r = l->text();
  r.remove(u'&');
  r = r.trimmed();
  if (r.endsWith(u':')) r.chop(1);
  return r.trimmed();
}

void TfzRegistro::MostraControle(QWidget* AControle) {
  // Walks up to the window; a page of a QTabWidget sits in its QStackedWidget, so each enclosing
  // tab is made visible and current, nested ones included.
  for (QWidget* p = AControle; p && p != this; p = p->parentWidget()) {
    auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget());
    auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
    const int i = abas ? abas->indexOf(p) : -1;
    if (i < 0) continue;
    abas->setTabVisible(i, true);
    abas->setCurrentIndex(i);
  }
}

// Limits typed text to the size of char and varchar columns of the current query; controls of
// other columns, or of fields not in the query, keep their own length.
void TfzRegistro::LimitaTextos() {
  TTabelaDataSet* m = Modelo();
  if (!m) return;
  for (QWidget* w : prvControles) {
    const int col = m->Coluna(w->property(kCampo).toString());
    if (col < 0) continue;
    const FbColuna& f = m->Query().Fields()[col];
    if ((f.Tipo != SQL_TEXT && f.Tipo != SQL_VARYING) || f.Tamanho == 0) continue;
    const int tamanho = static_cast<int>(f.Tamanho);
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    // An editable combo box is limited through its line edit; a non-editable one is skipped.
    if (auto* c = qobject_cast<QComboBox*>(w)) e = c->isEditable() ? c->lineEdit() : nullptr;
    // A mask and a telephone's layout fix their own length.
    if (!e || !e->inputMask().isEmpty() || qobject_cast<TCampoTelefone*>(w)) continue;
    e->setMaxLength(tamanho);
  }
}

void TfzRegistro::MostraRegistro() {
  // Runs even during an edit, since the query may have been reopened; the values are not refilled
  // then, so typed input is not overwritten.
  LimitaTextos();
  if (EmEdicao()) return;
  const int linha = LinhaAtual();
  for (QWidget* w : prvControles) {
    const QString campo = w->property(kCampo).toString();
    // Without a current row every value is invalid, which clears the controls.
    const QVariant v = linha >= 0 ? ValorCampo(campo, linha) : QVariant();
    if (auto* n = qobject_cast<TCampoNumerico*>(w)) {
      if (v.isNull() || !v.isValid()) n->clear();
      else if (n->Decimais() == 2) n->DefineDinheiro(FbLeDinheiro(v));
      else n->DefineValor(v.toDouble());
      continue;
    }
    const TDataSetDescritor* d = DescritorDataSet(NomeDataSet());
    const TCampoDataSet* c = d ? d->Campo(campo) : nullptr;
    QString texto = TextoExibicao(v, c ? c->Formato : QString());
    // A double without a format on its field is shown with two decimals.
    if (v.typeId() == QMetaType::Double && (!c || c->Formato.isEmpty())) texto = FloatParaTexto(2, v.toDouble());
    // An empty text leaves a combo box with no item chosen instead of looking for an empty item.
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && texto.isEmpty()) cb->setCurrentIndex(-1);
    else DefineTextoCampo(campo, texto.trimmed());
  }
}

void TfzRegistro::LinhaMudou() {
  // The list's model was replaced, so the controls and the navigator follow the new current row.
  MostraRegistro();
  AtualizaNavegador();
}

void TfzRegistro::HabilitaControles(bool AEdicao) {
  for (QWidget* w : prvControles) {
    // The read-only flag wins even in edit mode; editable types turn read-only so their text stays
    // readable, the others are disabled.
    const bool leitura = !AEdicao || w->property(kSomenteLeitura).toBool();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(leitura);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(leitura);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(leitura);
    else w->setEnabled(!leitura);
  }
}

// ---- modes ----------------------------------------------------------------------

void TfzRegistro::DefineEstado(QToolButton* ABotao, bool AHabilitado) {
  // Tag -1 keeps a button, and its menu action, disabled whatever the mode.
  const bool h = AHabilitado && ABotao->property("tag").toInt() != -1;
  ABotao->setEnabled(h);
  if (auto* m = qobject_cast<QAction*>(ABotao->property("acaoMenu").value<QObject*>())) m->setEnabled(h);
}

void TfzRegistro::ModoEdicao() {
  // The keys of the current row are saved before anything else, so that a cancel or a failed
  // delete can go back to that row.
  QueryBookmark = ChavesLinhaAtual();
  DBGrid->setEnabled(false);
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnRefresh, btnReport, btnSheet}) DefineEstado(b, false);
  for (QToolButton* b : {btnSalvar, btnCancelar, btnRepeatInsert}) DefineEstado(b, true);
  edSearch->setEnabled(false);
  RzPageControl->setCurrentWidget(tabRegistro);
  // The list page is hidden during the edit, so the user cannot move to another row before saving
  // or cancelling.
  RzPageControl->setTabVisible(RzPageControl->indexOf(tabConsulta), false);
  HabilitaControles(true);
  AtualizaNavegador();
}

void TfzRegistro::ModoConsulta() {
  // MostraRegistro below skips its work while EmEdicao holds, so the operation is cleared first.
  CurrentOperation.clear();
  DBGrid->setEnabled(true);
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnRefresh, btnReport, btnSheet}) DefineEstado(b, true);
  for (QToolButton* b : {btnSalvar, btnCancelar, btnRepeatInsert}) DefineEstado(b, false);
  edSearch->setEnabled(true);
  RzPageControl->setTabVisible(RzPageControl->indexOf(tabConsulta), true);
  // Runs after the buttons were enabled so that tagged buttons return to disabled or hidden.
  AplicaTags();
  HabilitaControles(false);
  MostraRegistro();
  AtualizaNavegador();
}

void TfzRegistro::RestauraConsulta() {
  CurrentOperation.clear();
  // After a cancel the list goes back to the row that was current when the edit began.
  if (!QueryBookmark.isEmpty()) LocalizaRegistro(CamposChave(), QueryBookmark);
  QueryBookmark.clear();
  ModoConsulta();
}

void TfzRegistro::TeclaEsc() {
  LastKey = 27;
  // During an edit Esc only records 27; the window stays open.
  if (!EmEdicao()) Janela()->close();
}

void TfzRegistro::DBGridDblClick() {
  // In this window a double click opens the record page instead of picking the row and closing.
  if (EmEdicao()) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  tabRegistro->setFocus();
}

void TfzRegistro::btnRepeatInsertClick() {
  // Nothing happens unless NaBarra accepts the button; the flag and the check state change
  // together so the key and the button stay in step.
  if (!NaBarra(btnRepeatInsert)) return;
  prvRepetir = !prvRepetir;
  btnRepeatInsert->setChecked(prvRepetir);
}

// ---- keys ----------------------------------------------------------------------

QStringList TfzRegistro::CamposChave() const {
  // Whole names: "ID" is not a key because "ID_PESSOA" is.
  return KeyNames.split(u';', Qt::SkipEmptyParts);
}

QString TfzRegistro::ChaveQualificada(const QString& ACampo) const {
  const TDataSetDescritor* d = DescritorDataSet(NomeDataSet());
  const TCampoDataSet* c = d ? d->Campo(ACampo) : nullptr;
  // With an alias letter on the field the key is qualified, "A.ID" instead of "ID", as the select
  // text needs.
  return c && !c->Alias.isNull() ? QString(c->Alias) + u'.' + ACampo : ACampo;
}

QStringList TfzRegistro::ChavesLinhaAtual() const {
  QStringList out;
  // The key values as text in CamposChave order; an empty list without a current row.
  if (LinhaAtual() < 0) return out;
  for (const QString& k : CamposChave()) out << ValorCampo(k).toString();
  return out;
}

TRegistroTabela TfzRegistro::Registro() const {
  TRegistroTabela r;
  // Describes the row source that AbreRegistro and ExcluiRegistro use: the list's select text, the
  // table to update and the qualified key columns.
  r.Consulta = QueryText;
  r.Tabela = DescritorDataSet(NomeDataSet())->TabelaUpdate;
  for (const QString& campo : CamposChave()) r.ColunasChave << ChaveQualificada(campo);
  return r;
}

std::unique_ptr<TfxQuery> TfzRegistro::AbreLinha(const QStringList& AChaves, FbTipoTransacao ATrans) {
  // Opens only the stored row whose keys match AChaves, in the given transaction.
  return AbreRegistro(*Dac(), Registro(), AChaves, ATrans);
}

// ---- reading the controls ------------------------------------------------------------

bool TfzRegistro::LeControles(QMap<QString, QVariant>& AValores, QString* AErro) {
  // Starts from the values set by code, so a bound control overrides an extra of the same name.
  AValores = prvExtras;
  TTabelaDataSet* m = Modelo();
  for (QWidget* w : prvControles) {
    const QString campo = w->property(kCampo).toString();
    const int col = m ? m->Coluna(campo) : -1;
    // Controls of fields that are not in the query are not written.
    if (col < 0) continue;
    QVariant valor;
    const bool ok = ValorControle(w, m->Query().Fields()[col], valor);
    if (!ok) {
      // The first invalid control stops the read; "%s" in the message is replaced by the field's
      // label.
      const QString msg = TextoCampoInvalido().replace(QStringLiteral("%s"), Rotulo(campo));
      if (AErro) *AErro = msg;
      return false;
    }
    AValores.insert(campo, valor);
  }
  return true;
}

bool TfzRegistro::ValorControle(QWidget* AControle, const FbColuna& AColuna, QVariant& AValor) const {
  // An empty control leaves an invalid QVariant and counts as valid, which writes a null.
  AValor = QVariant();
  if (auto* n = qobject_cast<TCampoNumerico*>(AControle)) {
    if (n->Vazio()) return true;
    if (!n->Valido()) return false;
    // An amount goes to its column as money; a rate as the number typed.
    if (const std::optional<Dinheiro> d = n->ValorDinheiro()) AValor = FbValor(*d);
    else AValor = *n->Valor();
    return true;
  }
  const QString texto = TextoCampo(AControle->property(kCampo).toString()).trimmed();
  if (texto.isEmpty()) return true;
  bool ok = true;
  switch (AColuna.Tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      // A scaled integer column with Escala -2 reads the text with two decimals: a reading of 1234
      // becomes 12.34.
      if (AColuna.Escala < 0) {
        const auto v = LeNumeroBrasileiro(texto, -AColuna.Escala);
        ok = v.has_value();
        if (ok) AValor = static_cast<double>(*v) / std::pow(10.0, -AColuna.Escala);
      } else {
        // An unscaled integer must be plain digits for toLongLong; otherwise the value is refused.
        AValor = texto.toLongLong(&ok);
      }
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      // Floating columns are read with eight decimals and scaled back by 1e8.
      const auto v = LeNumeroBrasileiro(texto, 8);
      ok = v.has_value();
      if (ok) AValor = static_cast<double>(*v) / 1e8;
      break;
    }
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
      // A text refused by DataValida yields an invalid date and a refusal.
      const QDate d = DataValida(texto, false) ? TextoParaData(NormalizaData(texto)) : QDate();
      ok = d.isValid();
      AValor = d;
      break;
    }
    default:
      AValor = texto;
  }
  return ok;
}

QHash<QString, QString> TfzRegistro::TextosControles() const {
  // A snapshot of every bound control's text by field name, used to tell later which fields the
  // user changed.
  QHash<QString, QString> out;
  for (QWidget* w : prvControles) {
    const QString campo = w->property(kCampo).toString();
    out.insert(campo, TextoCampo(campo));
  }
  return out;
}

namespace {

// Two stored values are the same (a value set by code may come as another
// numeric type, a text with the padding of its column).
bool MesmoValor(const QVariant& A, const QVariant& B) {
  // Null or invalid is equal only to null or invalid.
  const bool nuloA = !A.isValid() || A.isNull();
  const bool nuloB = !B.isValid() || B.isNull();
  if (nuloA || nuloB) return nuloA == nuloB;
  if (A.typeId() == B.typeId()) return A == B;
  bool okA = false, okB = false;
  const double a = A.toDouble(&okA), b = B.toDouble(&okB);
  // Values of different types are compared as numbers when both convert (5 as an integer equals
  // 5.0), else as trimmed text ("AB  " equals "AB").
  if (okA && okB) return a == b;
  return A.toString().trimmed() == B.toString().trimmed();
}

}  // namespace

void TfzRegistro::EscreveRegistro(const QMap<QString, QVariant>& AValores) {
  std::unique_ptr<TfxQuery> q;
  if (CurrentOperation == u"I") {
    q = AbreLinha({});  // no row has null keys: an empty set to insert into
    q->Insert();
    for (auto it = AValores.cbegin(); it != AValores.cend(); ++it)
      if (q->FieldIndex(it.key()) >= 0) q->SetFieldValue(it.key(), it.value());
    q->Post();
    return;
  }
  // A change reopens the row by the keys saved when the edit began; no row means another user
  // deleted it.
  q = AbreLinha(QueryBookmark);
  if (q->IsEmpty()) throw FbError(TextoRegistroExcluido());
  // Only what the user changed is written: a field another user saved in
  // the meantime is not put back. A bound field counts as changed when its
  // control shows another text than when the edit began, a value set by
  // code when it was not set to that value then.
  const QVector<QVariant> original = prvOriginal.size() == q->FieldCount()
                                         ? prvOriginal
                                         : QVector<QVariant>();
  // The values read at edit start must have as many columns as the reopened query; otherwise the
  // row counts as changed by another user.
  if (original.isEmpty()) throw FbError(TextoRegistroAlterado());
  QHash<int, QVariant> alteracoes;
  for (auto it = AValores.cbegin(); it != AValores.cend(); ++it) {
    const int col = q->FieldIndex(it.key());
    if (col < 0 || !q->Gravavel(col)) continue;
    const bool mudou = prvTextosIniciais.contains(it.key())
                           ? TextoCampo(it.key()) != prvTextosIniciais.value(it.key())
                           : !prvExtrasIniciais.contains(it.key()) ||
                                 !MesmoValor(it.value(), prvExtrasIniciais.value(it.key()));
    if (mudou) alteracoes.insert(col, it.value());
  }
  if (alteracoes.isEmpty()) return;  // nothing of this user's to write
  // GravaAlteracoes gets the values read at edit start and the changed columns; a false result is
  // reported as a change by another user.
  if (!q->GravaAlteracoes(original, alteracoes)) throw FbError(TextoRegistroAlterado());
}

// ---- edit commands ----------------------------------------------------------------

void TfzRegistro::btnIncluirClick() {
  // The checks also cover the F2 key and the menu, which run this directly.
  if (!btnIncluir->isEnabled() || !Dac() || EmEdicao()) return;
  // Without a current row the query is reopened first.
  if (LinhaAtual() < 0) ReabreConsulta();
  CurrentOperation = QStringLiteral("I");
  ModoEdicao();
  for (QWidget* w : prvControles) {
    // A combo box gets no choice; every other control is emptied.
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(-1);
    else DefineTextoCampo(w->property(kCampo).toString(), QString());
  }
}

void TfzRegistro::btnAlterarClick() {
  if (!btnAlterar->isEnabled() || !Dac() || EmEdicao() || LinhaAtual() < 0) return;
  // The edit starts from the row as it is stored now; the save compares
  // against these values.
  const QStringList chaves = ChavesLinhaAtual();
  QVector<QVariant> original;
  try {
    // Read in a read transaction, apart from the list, so the edit sees the row as stored now.
    auto q = AbreLinha(chaves, FbTipoTransacao::Leitura);
    if (q->IsEmpty()) {
      MensagemAviso(TextoRegistroExcluido());
      AtualizaConsulta();
      return;
    }
    for (int i = 0; i < q->FieldCount(); ++i) original << q->Value(i);
  } catch (const FbError& e) {
    MostraErroBanco(e);
    return;
  }
  // A row changed since the list was read is shown as it is now.
  TTabelaDataSet* m = Modelo();
  bool igual = m && m->columnCount() == original.size();
  // The list's row is compared column by column with the fresh read; a different column count also
  // counts as changed.
  for (int i = 0; igual && i < original.size(); ++i) igual = MesmoValor(m->Valor(LinhaAtual(), i), original[i]);
  if (!igual) {
    AtualizaConsulta();
    // If the refreshed list no longer holds the row within kLimiteLocaliza rows, no edit starts.
    if (!LocalizaRegistro(CamposChave(), chaves)) return;
  }
  // prvOriginal is set only once the row is known to be current; the texts are taken after
  // ModoEdicao so they are the controls as shown when the edit began.
  prvOriginal = original;
  CurrentOperation = QStringLiteral("A");
  ModoEdicao();
  prvTextosIniciais = TextosControles();
  prvExtrasIniciais = prvExtras;
}

void TfzRegistro::btnExcluirClick() {
  // Runs while a row is current, with no confirmation asked here.
  if (!btnExcluir->isEnabled() || !Dac() || LinhaAtual() < 0) return;
  CurrentOperation = QStringLiteral("E");
  const QStringList chaves = ChavesLinhaAtual();
  try {
    ExcluiRegistro(*Dac(), Registro(), chaves);
  } catch (const FbError& e) {
    MostraErroBanco(e);
    // After a failed delete the list goes back to the same row; a successful delete sets no
    // bookmark here.
    QueryBookmark = chaves;
  }
  // The list is refreshed in both cases, then browse mode returns.
  AtualizaConsulta();
  RestauraConsulta();
}

bool TfzRegistro::btnSalvarClick() {
  // True only when the row was written, for callers that must know.
  if (!btnSalvar->isEnabled() || !Dac() || !EmEdicao()) return false;
  QMap<QString, QVariant> valores;
  QString erro;
  if (!LeControles(valores, &erro)) {
    Aviso(erro);
    return false;
  }
  const bool inclusao = CurrentOperation == u"I";
  // The next key is taken only for an insert into a window with an automatic key field.
  const bool chaveAuto = inclusao && !prvCampoAuto.isEmpty();
  int ultimaChave = 0;
  try {
    // Everything runs inside one unit; GravaComProximaChave hands the key to the callback, which
    // puts it in the values before writing, and returns it.
    GravaEmUnidade(*Dac(), [&] {
      if (chaveAuto)
        ultimaChave = GravaComProximaChave(*Dac(), prvTabelaAuto, prvCampoAuto, [&](int AChave) {
          valores.insert(prvCampoAuto, AChave);
          EscreveRegistro(valores);
        });
      else
        EscreveRegistro(valores);
    });
  } catch (const FbError& e) {
    // The unit has rolled back; the window keeps the user's input.
    // Another user's uncommitted change of the row held it until he saved.
    if (!inclusao && (e.Contem(FbCodigo::UpdateConflict) || e.Contem(FbCodigo::ConflitoBloqueio) ||
                      e.Contem(FbCodigo::Deadlock)))
      MensagemErro(TextoRegistroAlterado());
    else
      MostraErroBanco(e);
    return false;
  }
  QStringList chaves;
  // Key values come from what was written, by upper-case field name; a key field not among them
  // gives an empty text.
  for (const QString& k : CamposChave()) chaves << valores.value(k.toUpper()).toString();
  if (chaveAuto) DefineTextoCampo(prvCampoAuto, QString::number(ultimaChave));
  ConcluiGravacao(chaves);
  // With Repetir Inclusão on, a new insert starts right away.
  if (inclusao && prvRepetir) btnIncluirClick();
  return true;
}

void TfzRegistro::btnCancelarClick() {
  if (!btnCancelar->isEnabled() || !Dac()) return;
  RestauraConsulta();
}

QStringList TfzRegistro::GravaRegistro() {
  // Saves with no unit of its own and without leaving edit mode, returning the written keys;
  // outside an edit it returns an empty list.
  if (!EmEdicao()) return {};
  QMap<QString, QVariant> valores;
  QString erro;
  // An invalid control is thrown as std::runtime_error carrying the message with the field's
  // label.
  if (!LeControles(valores, &erro)) throw std::runtime_error(erro.toStdString());
  // A key is assigned only when the controls gave none, and it is shown in its control.
  if (CurrentOperation == u"I" && !prvCampoAuto.isEmpty() && !valores.value(prvCampoAuto).isValid()) {
    const int chave = ProximaChaveTabela(*Dac(), prvTabelaAuto, prvCampoAuto);
    valores.insert(prvCampoAuto, chave);
    DefineTextoCampo(prvCampoAuto, QString::number(chave));
  }
  EscreveRegistro(valores);
  QStringList chaves;
  for (const QString& k : CamposChave()) chaves << valores.value(k.toUpper()).toString();
  return chaves;
}

void TfzRegistro::ConcluiGravacao(const QStringList& AChaves) {
  // Every bit of edit state is cleared before the refresh, so browse mode starts clean.
  CurrentOperation.clear();
  QueryBookmark.clear();
  prvOriginal.clear();
  prvTextosIniciais.clear();
  prvExtrasIniciais.clear();
  AtualizaConsulta();
  ModoConsulta();
  // After a save the list goes to the saved row by its keys; MostraRegistro then fills the
  // controls from the row made current.
  if (!AChaves.isEmpty()) LocalizaRegistro(CamposChave(), AChaves);
  MostraRegistro();
}

// ---- validation ----------------------------------------------------------------------

bool TfzRegistro::DataValidateControl(QWidget* AContainer, QWidget*) {
  // True when a failure was reported, so the caller stops; only enabled bound controls that are
  // direct children of AContainer are checked.
  TTabelaDataSet* m = Modelo();
  for (QWidget* w : AContainer->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!prvControles.contains(w) || !w->isEnabled()) continue;
    const int tag = w->property("tag").toInt();
    const QString campo = w->property(kCampo).toString();
    const QString texto = TextoCampo(campo).trimmed();
    const QString dica = w->toolTip().toUpper();
    QString falha;
    // Whatever its rule, a value that its column cannot hold is refused
    // here, before anything is written.
    const int col = m ? m->Coluna(campo) : -1;
    QVariant valor;
    auto* numero = qobject_cast<TCampoNumerico*>(w);
    // A numeric control's own invalid state comes first, then the column check; a control with a
    // tag other than -1 or -2 that passed both is done.
    if (numero && !numero->Valido()) falha = numero->MensagemInvalido(QStringLiteral("%s"));
    else if (col >= 0 && !ValorControle(w, m->Query().Fields()[col], valor)) falha = TextoCampoInvalido();
    else if (tag != -1 && tag != -2) continue;
    else if (numero) {
      // For a numeric control, empty or a scaled value of 0 counts as no value.
      if (tag == -1 && (numero->Vazio() || numero->Escalado().value_or(0) == 0)) falha = TextoCampoSemValor();
    } else if (qobject_cast<QLineEdit*>(w)) {
      // Tag -1 requires a text; CPF and CNPJ are checked whenever the tooltip names them and the
      // text is not empty.
      if (tag == -1 && texto.isEmpty()) falha = TextoCampoSemValor();
      else if (!texto.isEmpty() && dica.contains(QStringLiteral("CPF")) && !ValidaCPF(texto)) falha = TextoCampoInvalido();
      else if (!texto.isEmpty() && dica.contains(QStringLiteral("CNPJ")) && !ValidaCNPJ(texto)) falha = TextoCampoInvalido();
    } else if (tag == -1) {
      // A spin box at 0 counts as empty; date edits are not checked for a value.
      if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && !qobject_cast<QDateEdit*>(w)) {
        const auto* ds = qobject_cast<QDoubleSpinBox*>(w);
        const auto* is = qobject_cast<QSpinBox*>(w);
        if ((ds && ds->value() == 0) || (is && is->value() == 0)) falha = TextoCampoSemValor();
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (texto.isEmpty()) falha = TextoCampoSemValor();
        else if (c->findText(c->currentText(), Qt::MatchExactly) < 0) falha = TextoCampoInvalido();
      } else if (qobject_cast<QPlainTextEdit*>(w)) {
        if (texto.isEmpty()) falha = TextoCampoSemValor();
      }
    }
    if (!falha.isEmpty()) {
      // The field's tab comes to the front so that the user sees what the
      // message names.
      MostraControle(w);
      Aviso(falha.replace(QStringLiteral("%s"), Rotulo(campo)));
      // The control gets the focus only when it can take it.
      if (w->focusPolicy() != Qt::NoFocus) w->setFocus();
      return true;
    }
  }
  return false;
}

// ---- database errors ----------------------------------------------------------------

QString TfzRegistro::TextoErroBanco(const FbError& AErro) {
  // An error of the program itself (a row gone, a value refused) says it all.
  if (!AErro.DoMotor()) return AErro.Mensagem();
  // Engine codes with their messages; the exact main code is checked first so that its own text
  // wins over one of a code merely contained in the error.
  static const QList<QPair<qint64, QString>> textos{
      {335544321, QStringLiteral("Truncamento de texto!")},
      {335544466, QStringLiteral("Violação de integridade!")},
      {335544665, QStringLiteral("Registro duplicado!")},
      {335544772, QStringLiteral("Erro de divisão de decimal por zero!")},
      {335544778, QStringLiteral("Erro de divisão de inteiro por zero!")},
      {336330798, QStringLiteral("Texto truncado!")},
  };
  for (const auto& [codigo, texto] : textos)
    if (AErro.Codigo() == codigo) return texto;
  // A lock or update conflict may come first; the constraint still decides.
  for (const auto& [codigo, texto] : textos)
    if (AErro.Contem(codigo)) return texto;
  // Any other engine error is shown with its code and the engine's message.
  return QStringLiteral("Ocorreu o erro %1: %2").arg(AErro.Codigo()).arg(AErro.Mensagem());
}

void TfzRegistro::MostraErroBanco(const FbError& AErro) { MensagemErro(TextoErroBanco(AErro)); }

// Used when the stored row no longer matches the one the edit began from, and for conflicts while
// saving a change.
QString TfzRegistro::TextoRegistroAlterado() {
  return QStringLiteral(
      "O registro foi alterado por outro usuário depois que você começou a editá-lo. Suas alterações não foram "
      "gravadas; cancele a edição e altere o registro novamente.");
}

QString TfzRegistro::TextoRegistroExcluido() { return QStringLiteral("O registro foi excluído por outro usuário."); }
