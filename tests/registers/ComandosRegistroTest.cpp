// The record window's "Cadastro" menu and its record navigator, on the person
// register over a list longer than one fetch batch.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "data/TabelaDataSet.h"
#include "registers/ui/TfCadastrarPessoa.h"

namespace {

// Person ids run 3..702 after the standard ids 1 and 2, so the list ends at id 702, which the
// navigator test calls ultimo.
constexpr int kPessoas = 700;  // with the two standard persons, more than two fetch batches

class ComandosRegistroTest : public JanelaCadastroTeste<TfCadastrarPessoa> {
 protected:
  // Rows are inserted and committed through a connection of the test's own before Abre, so the
  // window's first query already sees all 702 persons.
  void SetUp() override {
    JanelaCadastroTeste::SetUp();
    TfxDAC outro(params_);
    outro.UpdateTransaction().Start();
    for (int id = 3; id < 3 + kPessoas; ++id)
      outro.ComandoExecute(QStringLiteral("insert into PESSOA (ID_PESSOA, NOME, TIPO) values (?, ?, 'Física')"),
                           FbTipoTransacao::Atualizacao, {id, QStringLiteral("Pessoa %1").arg(id)});
    outro.UpdateTransaction().Commit();
    Abre();
  }
  // Looks an action up by its object name among the window's children; an unknown name gives a
  // null pointer.
  QAction* Menu(const QString& ANome) { return janela_->findChild<QAction*>(ANome); }
  // Id of the window's current record, read through its field values rather than through the grid
  // selection.
  int Atual() { return janela_->ValorCampo(QStringLiteral("ID_PESSOA")).toInt(); }
  // Button states in the order first, previous, next, last, the same order as Passo::Habilitados.
  QList<bool> Navegador() {
    return {janela_->btnPrimeiro->isEnabled(), janela_->btnAnterior->isEnabled(),
            janela_->btnPosterior->isEnabled(), janela_->btnUltimo->isEnabled()};
  }
};

// The menu bar holds a single top-level menu named after the window, and its visible commands come
// in a fixed order, each with its function key.
TEST_F(ComandosRegistroTest, TheCadastroMenuIsShownWithTheCommandsAndTheirKeys) {
  ASSERT_NE(janela_->MainMenu, nullptr);
  EXPECT_TRUE(janela_->MainMenu->isVisible());
  const QList<QAction*> menus = janela_->MainMenu->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus.first()->text(), QStringLiteral("Cadastrar Pessoas")) << "the menu takes the window's caption";

  struct Item {
    QString Texto;
    QKeySequence Tecla;
  };
  const QList<Item> esperados{
      {QStringLiteral("Incluir"), QKeySequence(Qt::Key_F2)},
      {QStringLiteral("Alterar"), QKeySequence(Qt::Key_F3)},
      {QStringLiteral("Excluir"), QKeySequence(Qt::Key_F4)},
      {QStringLiteral("Salvar"), QKeySequence(Qt::Key_F5)},
      {QStringLiteral("Cancelar"), QKeySequence(Qt::Key_F6)},
      {QStringLiteral("Atualizar"), QKeySequence(Qt::Key_F7)},
      {QStringLiteral("Repetir Inclusão"), QKeySequence(Qt::Key_F8)},
      {QStringLiteral("Sair"), QKeySequence(Qt::ALT | Qt::Key_F4)},
  };
  QList<Item> visiveis;
  // Hidden actions and separators are left out, so the comparison covers only what the user sees,
  // in menu order.
  for (QAction* a : menus.first()->menu()->actions())
    if (a->isVisible() && !a->isSeparator()) visiveis << Item{a->text(), a->shortcut()};
  ASSERT_EQ(visiveis.size(), esperados.size());
  for (int i = 0; i < esperados.size(); ++i) {
    EXPECT_EQ(visiveis[i].Texto, esperados[i].Texto) << i;
    EXPECT_EQ(visiveis[i].Tecla, esperados[i].Tecla) << esperados[i].Texto.toStdString();
  }
}

// Each menu item runs the same command as its button, and the six enabled states flip with the
// window's mode.
TEST_F(ComandosRegistroTest, MenuItemsRunTheCommandsAndFollowTheMode) {
  struct Estado {
    const char* Nome;
    bool Incluir, Alterar, Excluir, Salvar, Cancelar, Atualizar;
  };
  auto confere = [&](const Estado& e) {
    EXPECT_EQ(Menu("mnuIncluir")->isEnabled(), e.Incluir) << e.Nome;
    EXPECT_EQ(Menu("mnuAlterar")->isEnabled(), e.Alterar) << e.Nome;
    EXPECT_EQ(Menu("mnuExcluir")->isEnabled(), e.Excluir) << e.Nome;
    EXPECT_EQ(Menu("mnuSalvar")->isEnabled(), e.Salvar) << e.Nome;
    EXPECT_EQ(Menu("mnuCancelar")->isEnabled(), e.Cancelar) << e.Nome;
    EXPECT_EQ(Menu("mnuRefresh")->isEnabled(), e.Atualizar) << e.Nome;
  };
  // While browsing, only Salvar and Cancelar are off. Inserting reverses that, and a successful
  // save returns to the browsing pattern.
  confere({"browsing", true, true, true, false, false, true});
  Menu("mnuIncluir")->trigger();
  // CurrentOperation is "I" while inserting and "A" while altering.
  EXPECT_EQ(janela_->CurrentOperation, QStringLiteral("I"));
  confere({"inserting", false, false, false, true, true, false});
  janela_->edNome->setText(QStringLiteral("Pelo Menu"));
  Menu("mnuSalvar")->trigger();
  // mensagens_ gathers every message box text through the fixture's handler, so an empty list
  // means the save raised none.
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PESSOA where NOME = 'Pelo Menu'")), 1);
  confere({"saved", true, true, true, false, false, true});
  Menu("mnuAlterar")->trigger();
  EXPECT_EQ(janela_->CurrentOperation, QStringLiteral("A"));
  Menu("mnuIncluir")->trigger();  // disabled while editing: nothing happens
  EXPECT_EQ(janela_->CurrentOperation, QStringLiteral("A"));
  Menu("mnuCancelar")->trigger();
  EXPECT_FALSE(janela_->EmEdicao());
}

// The navigator reaches rows past the fetched batches, and its buttons enable or disable by
// position.
TEST_F(ComandosRegistroTest, TheNavigatorMovesOverTheWholeList) {
  const int ultimo = 2 + kPessoas;
  // The model must hold fewer than 702 rows at open, so Último has to go past the fetched rows to
  // reach id 702.
  ASSERT_LT(janela_->Modelo()->rowCount(), ultimo) << "the list is fetched in batches";
  EXPECT_EQ(janela_->btnPrimeiro->toolTip(), QStringLiteral("Primeiro registro"));
  EXPECT_EQ(janela_->btnAnterior->toolTip(), QStringLiteral("Registro anterior"));
  EXPECT_EQ(janela_->btnPosterior->toolTip(), QStringLiteral("Registro posterior"));
  EXPECT_EQ(janela_->btnUltimo->toolTip(), QStringLiteral("Último registro"));

  struct Passo {
    QToolButton* Botao;
    int Id;
    QList<bool> Habilitados;  // first, previous, next, last
  };
  // Starting at id 1: Posterior gives 2 with every button on; Último gives 702 with next and last
  // off; Anterior gives 701; Posterior gives 702 again; Primeiro returns to 1 with first and
  // previous off.
  const Passo passos[] = {
      {janela_->btnPosterior, 2, {true, true, true, true}},
      {janela_->btnUltimo, ultimo, {true, true, false, false}},
      {janela_->btnAnterior, ultimo - 1, {true, true, true, true}},
      {janela_->btnPosterior, ultimo, {true, true, false, false}},
      {janela_->btnPrimeiro, 1, {false, false, true, true}},
  };
  EXPECT_EQ(Atual(), 1);
  EXPECT_EQ(Navegador(), (QList<bool>{false, false, true, true}));
  for (const Passo& p : passos) {
    p.Botao->click();
    EXPECT_EQ(Atual(), p.Id) << p.Botao->objectName().toStdString();
    // edIdPessoa is the detail control bound to ID_PESSOA, so each step also checks that the form
    // follows the grid row.
    EXPECT_EQ(janela_->edIdPessoa->text().toInt(), p.Id) << "the detail follows the row";
    EXPECT_EQ(Navegador(), p.Habilitados) << p.Botao->objectName().toStdString() << " to " << p.Id;
  }

  // While editing the navigator is off and cannot move the row.
  janela_->btnAlterar->click();
  EXPECT_EQ(Navegador(), (QList<bool>{false, false, false, false}));
  // Navega is called directly, bypassing the disabled buttons, and still leaves the row at id 1.
  janela_->Navega(TfzRegistro::Movimento::Ultimo);
  EXPECT_EQ(Atual(), 1);
  janela_->btnCancelar->click();
  // After Cancelar the buttons match a record at the first row again.
  EXPECT_EQ(Navegador(), (QList<bool>{false, false, true, true}));
}

}  // namespace
