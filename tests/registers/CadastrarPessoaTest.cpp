// The person register and the list and record windows under it, driven
// through their real widgets on an embedded database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TextoErro.h"
#include "framework/ui/TfPesquisar.h"
#include "registers/ui/TfCadastrarPessoa.h"

#include "JanelaCadastroTeste.h"

namespace {

// Runs each test against a new database file in a temporary folder. SetUp prepares the engine
// environment, connects, requires the version check not to fail, moves layout and profile files
// into the folder, installs a message handler, and then builds a TfCadastrarPessoa window that
// takes over the connection. The handler records every message text and answers confirmations with
// resposta_, so a test sets the answer before clicking. Tests drive the window through its buttons
// and edits and check the database through connections of their own, so only committed rows count.
class CadastrarPessoaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before the first connection is made.
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath(QStringLiteral("QUINTAREL.FDB"));
    auto dac = std::make_unique<TfDAC>(params_);
    ASSERT_TRUE(dac->Conectado());
    // Only a failed version check stops the test; any other outcome goes on.
    ASSERT_NE(VerificaVersaoBanco(*dac).Estado, TResultadoVersao::Situacao::Falhou);
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    // Installed before the window is built, so messages raised while it opens are recorded too;
    // the previous handler is kept for TearDown.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      // Confirmations get resposta_, which starts as mbSim; every other kind of message gets mbOK.
      return p.Tipo == TipoMensagem::Confirmacao ? resposta_ : mbOK;
    });
    // The window takes ownership of the connection, and dac is empty after the move.
    janela_ = new TfCadastrarPessoa(std::move(dac));
    janela_->show();
  }
  void TearDown() override {
    // janela_ is a QPointer, so if the window was already destroyed data() is null and the delete
    // does nothing.
    delete janela_.data();
    // Restored after the window is gone, so messages raised while it closes still land in
    // mensagens_.
    DefineManipuladorMensagem(anterior_);
  }

  // Reads through a connection of its own, as another user would.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC outro(params_);
    // value(0) gives the first column of the first row, or an invalid QVariant when nothing
    // matched.
    return outro.ComandoSelectLista(ASQL, FbTipoTransacao::Leitura, AParams).value(0);
  }
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC outro(params_);
    // Uses its own transaction, committed at once, so the window's connection sees the change on
    // its next read.
    outro.UpdateTransaction().Start();
    outro.ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    outro.UpdateTransaction().Commit();
  }
  // From now on the database refuses to insert a person named ANome.
  void RecusaNome(const QString& ANome) {
    // The exception and the trigger are committed separately because the trigger uses the
    // exception. Each test's database is new, so both names are free. ANome is placed between
    // quotes in the trigger text.
    Executa(QStringLiteral("create exception E_NOME_RECUSADO 'nome recusado'"));
    Executa(QStringLiteral("create trigger T_NOME_RECUSADO for PESSOA before insert as begin "
                           "if (new.NOME = '%1') then exception E_NOME_RECUSADO; end")
                .arg(ANome));
  }
  qint64 Pessoas(const QString& ANome) {
    // Matches the exact name, so a count of 0 or 1 tells whether a save happened.
    return Valor(QStringLiteral("select count(*) from PESSOA where NOME = ?"), {ANome}).toLongLong();
  }
  void Clica(QToolButton* ABotao) { ABotao->click(); }
  bool Seleciona(int AId) { return janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QString::number(AId)}); }
  // The grid's model may load rows in batches, so all of them are fetched before rowCount is
  // trusted.
  int Linhas() const {
    auto* m = janela_->DBGrid->model();
    while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
    return m->rowCount();
  }
  void Pesquisa(const QString& ACampo, const QString& ATexto) {
    // Picks the column, enters the value and runs the same handler that Enter would, without a key
    // event.
    janela_->DefineColunaPesquisa(janela_->Modelo()->Coluna(ACampo));
    janela_->edSearch->setText(ATexto);
    janela_->edSearchEnter();
  }
  // Defaults to the Jurídica type and returns the key shown after saving, or 0 if the edit holds
  // no number.
  int Inclui(const QString& ANome, const QString& ATipo = QStringLiteral("Jurídica")) {
    Clica(janela_->btnIncluir);
    janela_->edNome->setText(ANome);
    janela_->cbTipo->setCurrentText(ATipo);
    Clica(janela_->btnSalvar);
    return janela_->edIdPessoa->text().toInt();
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  // Guarded pointer that becomes null if the window destroys itself, which the Esc test checks.
  QPointer<TfCadastrarPessoa> janela_;
  QStringList mensagens_;
  // The answer given to every confirmation until a test changes it.
  int resposta_ = mbSim;
  ManipuladorMensagem anterior_;
};

TEST_F(CadastrarPessoaTest, InsertStartsAsIndividualAndTakesTheNextKey) {
  Clica(janela_->btnIncluir);
  // "I" marks an insert, and "A" an alter, as the alter test checks.
  EXPECT_EQ(janela_->CurrentOperation, QStringLiteral("I"));
  EXPECT_EQ(janela_->cbTipo->currentText(), QStringLiteral("Física"));
  EXPECT_TRUE(janela_->edIdPessoa->isReadOnly());
  // The grid is disabled while editing, so the current row cannot change mid-insert.
  EXPECT_FALSE(janela_->DBGrid->isEnabled());
  janela_->edNome->setText(QStringLiteral("Maria D'Ávila"));
  janela_->edCPF->setText(QStringLiteral("12345678900"));  // wrong check digits: warned, saved when confirmed
  // Refusing the CPF warning keeps the window editing, moves focus to the CPF edit and writes
  // nothing.
  resposta_ = mbNao;
  Clica(janela_->btnSalvar);
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("O CPF 123.456.789-00 não confere"))) << mensagens_[0].toStdString();
  EXPECT_TRUE(janela_->EmEdicao());
  EXPECT_EQ(janela_->edCPF, janela_->focusWidget());
  EXPECT_EQ(Pessoas(QStringLiteral("Maria D'Ávila")), 0);
  resposta_ = mbSim;
  mensagens_.clear();
  Clica(janela_->btnSalvar);

  // On the second save the warning comes back once, and the Yes answer lets the row through.
  EXPECT_EQ(1, mensagens_.size());
  EXPECT_FALSE(janela_->EmEdicao());
  // The key is 3 because persons 1 and 2 are the standard rows. The CPF is stored as the typed
  // digits even though its check digits are wrong.
  EXPECT_EQ(Valor(QStringLiteral("select ID_PESSOA from PESSOA where NOME = ?"), {QStringLiteral("Maria D'Ávila")}), 3);
  EXPECT_EQ(Valor(QStringLiteral("select CPF from PESSOA where ID_PESSOA = 3")).toString().trimmed(),
            QStringLiteral("12345678900"));
  EXPECT_EQ(janela_->ValorCampo(QStringLiteral("ID_PESSOA")).toInt(), 3) << "the saved row is current";
}

TEST_F(CadastrarPessoaTest, RightOrBlankDocumentsAreSavedWithoutAWarning) {
  // Three cases save silently: a right CPF alone, a right CNPJ alone, or both blank. Two cases
  // warn: a wrong CNPJ, and a CPF that differs in its last digit placed next to a right CNPJ.
  // Every case is still saved, since confirmations are answered Yes.
  const struct {
    const char* Cpf;
    const char* Cnpj;
    bool Aviso;
  } casos[] = {{"52998224725", "", false}, {"", "11222333000181", false}, {"", "", false},
               {"", "11222333000180", true}, {"52998224724", "11222333000181", true}};
  int n = 0;
  for (const auto& c : casos) {
    mensagens_.clear();
    Clica(janela_->btnIncluir);
    // A distinct name per case lets each save be counted on its own.
    janela_->edNome->setText(QStringLiteral("Pessoa %1").arg(++n));
    janela_->edCPF->setText(QString::fromLatin1(c.Cpf));
    janela_->edCNPJ->setText(QString::fromLatin1(c.Cnpj));
    Clica(janela_->btnSalvar);
    EXPECT_EQ(c.Aviso, !mensagens_.isEmpty()) << n;
    EXPECT_EQ(1, Pessoas(QStringLiteral("Pessoa %1").arg(n))) << n;
  }
}

TEST_F(CadastrarPessoaTest, RepeatInsertStartsTheNextInsertAfterASave) {
  Clica(janela_->btnIncluir);
  // Switched on during the insert, so after the save the window starts another insert with empty
  // fields.
  Clica(janela_->btnRepeatInsert);
  janela_->edNome->setText(QStringLiteral("Primeira"));
  Clica(janela_->btnSalvar);
  EXPECT_EQ(Pessoas(QStringLiteral("Primeira")), 1);
  EXPECT_EQ(janela_->CurrentOperation, QStringLiteral("I"));
  EXPECT_TRUE(janela_->edNome->text().isEmpty());
}

TEST_F(CadastrarPessoaTest, AlterWritesTheEditedFields) {
  const int id = Inclui(QStringLiteral("Antigo Nome"));
  ASSERT_TRUE(Seleciona(id));
  Clica(janela_->btnAlterar);
  ASSERT_EQ(janela_->CurrentOperation, QStringLiteral("A"));
  janela_->edNome->setText(QStringLiteral("Novo Nome"));
  // A text edit and a combo box are both changed, so both kinds of field are written.
  janela_->cbUF->setCurrentText(QStringLiteral("SP"));
  Clica(janela_->btnSalvar);
  EXPECT_EQ(Valor(QStringLiteral("select NOME || '/' || UF from PESSOA where ID_PESSOA = ?"), {id}).toString(),
            QStringLiteral("Novo Nome/SP"));
  EXPECT_EQ(janela_->edNome->text(), QStringLiteral("Novo Nome"));
}

TEST_F(CadastrarPessoaTest, CancelDropsTheEditAndReturnsToTheRow) {
  const int id = Inclui(QStringLiteral("Fica Assim"));
  ASSERT_TRUE(Seleciona(id));
  Clica(janela_->btnAlterar);
  janela_->edNome->setText(QStringLiteral("Descartado"));
  // Cancel brings back the stored name in the edit and writes nothing.
  Clica(janela_->btnCancelar);
  EXPECT_FALSE(janela_->EmEdicao());
  EXPECT_EQ(janela_->edNome->text(), QStringLiteral("Fica Assim"));
  EXPECT_EQ(Pessoas(QStringLiteral("Descartado")), 0);
}

TEST_F(CadastrarPessoaTest, DeleteAsksAndRemovesTheRow) {
  const int id = Inclui(QStringLiteral("Sai Daqui"));
  // First refused, so the row must survive; then accepted, so it goes.
  resposta_ = mbNao;
  ASSERT_TRUE(Seleciona(id));
  Clica(janela_->btnExcluir);
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("Excluir o registro?")});
  EXPECT_EQ(Pessoas(QStringLiteral("Sai Daqui")), 1);
  resposta_ = mbSim;
  Clica(janela_->btnExcluir);
  EXPECT_EQ(Pessoas(QStringLiteral("Sai Daqui")), 0);
}

TEST_F(CadastrarPessoaTest, TheTwoStandardPersonsCannotBeDeleted) {
  // Persons 1 and 2 are each refused with one message and no confirmation.
  for (int id : {1, 2}) {
    mensagens_.clear();
    ASSERT_TRUE(Seleciona(id));
    Clica(janela_->btnExcluir);
    EXPECT_EQ(mensagens_, QStringList{QStringLiteral("Pessoa padrão do sistema não pode ser excluída!")}) << id;
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from PESSOA where ID_PESSOA = ?"), {id}), 1) << id;
  }
}

TEST_F(CadastrarPessoaTest, ValidationNamesTheFieldAndKeepsEditing) {
  struct Caso {
    QString Nome, Tipo, Mensagem;
  };
  const Caso casos[] = {
      {QString(), QStringLiteral("Física"), QStringLiteral("O campo \"Nome\" deve conter valor!")},
      {QStringLiteral("Sem Tipo"), QString(), QStringLiteral("O campo \"Tipo\" deve conter valor!")},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    Clica(janela_->btnIncluir);
    janela_->edNome->setText(c.Nome);
    // Index -1 leaves the type combo blank, since an insert starts with Física.
    if (c.Tipo.isEmpty()) janela_->cbTipo->setCurrentIndex(-1);
    Clica(janela_->btnSalvar);
    EXPECT_EQ(mensagens_, QStringList{c.Mensagem});
    EXPECT_TRUE(janela_->EmEdicao());
    // Leaves edit mode so the next case can start a new insert.
    Clica(janela_->btnCancelar);
  }
}

TEST_F(CadastrarPessoaTest, AFailedSaveKeepsTheInputAndTheEditMode) {
  // A name too long for its column no longer reaches the database (the edit
  // stops at the column's length): the database refuses this one itself.
  RecusaNome(QStringLiteral("Recusado"));
  Clica(janela_->btnIncluir);
  janela_->edNome->setText(QStringLiteral("Recusado"));
  janela_->edCidade->setText(QStringLiteral("Recife"));
  // The trigger refuses the insert. The user sees a general message, and the inputs and edit mode
  // stay.
  Clica(janela_->btnSalvar);
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_EQ(mensagens_.first(), QStringLiteral("O banco de dados recusou a operação.")) << mensagens_.first().toStdString();
  EXPECT_TRUE(janela_->EmEdicao());
  EXPECT_EQ(janela_->edNome->text(), QStringLiteral("Recusado"));
  EXPECT_EQ(janela_->edCidade->text(), QStringLiteral("Recife"));
  // The city typed together with the refused name was not stored either.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PESSOA where CIDADE = 'Recife'")), 0);

  // The user corrects the name and the same insert goes through.
  mensagens_.clear();
  janela_->edNome->setText(QStringLiteral("Corrigido"));
  // The same open insert is saved again, without clicking insert.
  Clica(janela_->btnSalvar);
  EXPECT_TRUE(mensagens_.isEmpty());
  EXPECT_EQ(Pessoas(QStringLiteral("Corrigido")), 1);
}

TEST_F(CadastrarPessoaTest, TextEditsStopAtTheirColumnsLength) {
  // The lengths as the database declares them, read apart from the window.
  QMap<QString, int> tamanhos;
  // Reads the declared character lengths of seven PESSOA columns from the system tables, through
  // another connection.
  for (const char* campo : {"NOME", "FANTASIA", "LOGRADOURO", "BAIRRO", "CIDADE", "PAIS", "EMAIL"})
    tamanhos.insert(QString::fromLatin1(campo),
                    Valor(QStringLiteral("select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
                                         "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                         "where rf.RDB$RELATION_NAME = 'PESSOA' and rf.RDB$FIELD_NAME = ?"),
                          {QString::fromLatin1(campo)})
                        .toInt());
  // NOME is 60 long; the truncation numbers below depend on it.
  ASSERT_EQ(tamanhos.value(QStringLiteral("NOME")), 60);
  int vistos = 0;
  for (QLineEdit* e : {janela_->edNome, janela_->edFantasia, janela_->edLogradouro, janela_->edBairro,
                       janela_->edCidade, janela_->edPais, janela_->edEmail}) {
    // Each edit names its column in the campo property, which is the key into the length table.
    const QString campo = e->property("campo").toString();
    EXPECT_EQ(e->maxLength(), tamanhos.value(campo)) << campo.toStdString();
    ++vistos;
  }
  EXPECT_EQ(vistos, 7);

  Clica(janela_->btnIncluir);
  // setText on a line edit is cut at maxLength, so 70 characters become 60. The city is entered
  // with Digita and stops at 40, the length the test expects for CIDADE.
  janela_->edNome->setText(QString(70, u'x'));
  Digita(janela_->edCidade, QString(45, u'y'));
  EXPECT_EQ(janela_->edNome->text().size(), 60);
  EXPECT_EQ(janela_->edCidade->text().size(), 40);
  Clica(janela_->btnSalvar);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  // The cut name is what the database holds.
  EXPECT_EQ(Pessoas(QString(60, u'x')), 1);
}

TEST_F(CadastrarPessoaTest, StoredTelephonesAreShownByTheirDigitCount) {
  struct Caso {
    QString Guardado, Mostrado;
  };
  // Only the digits count. 8 digits give 3222-1234, 9 give 98765-4321, and 10 or 11 add the
  // two-digit area in parentheses. Other counts, such as 5 or 13, are shown as bare digits.
  const Caso casos[] = {
      {QStringLiteral("32221234"), QStringLiteral("3222-1234")},
      {QStringLiteral("987654321"), QStringLiteral("98765-4321")},
      {QStringLiteral("1132221234"), QStringLiteral("(11) 3222-1234")},
      {QStringLiteral("(11) 3222-1234"), QStringLiteral("(11) 3222-1234")},
      {QStringLiteral("11 98765 4321"), QStringLiteral("(11) 98765-4321")},
      {QStringLiteral("1322-1"), QStringLiteral("13221")},
      {QStringLiteral("+55 11 98765-4321"), QStringLiteral("5511987654321")},
  };
  int id = 10;
  // Written from another connection with keys 11 to 17, so the grid is refreshed before they are
  // selected.
  for (const Caso& c : casos)
    Executa(QStringLiteral("insert into PESSOA (ID_PESSOA, NOME, TIPO, TELEFONE_FIXO) values (?, 'Tel', 'Física', ?)"),
            {++id, c.Guardado});
  Clica(janela_->btnRefresh);
  id = 10;
  for (const Caso& c : casos) {
    ASSERT_TRUE(Seleciona(++id));
    EXPECT_EQ(janela_->edTelefoneFixo->text(), c.Mostrado) << c.Guardado.toStdString();
  }

  // A longer old number is shown whole and can be shortened key by key.
  ASSERT_TRUE(Seleciona(id));
  Clica(janela_->btnAlterar);
  janela_->edTelefoneFixo->setCursorPosition(2);
  for (int i = 0; i < 2; ++i) {
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(janela_->edTelefoneFixo, &apaga);
  }
  EXPECT_EQ(janela_->edTelefoneFixo->text(), QStringLiteral("(11) 98765-4321"));
  Clica(janela_->btnSalvar);
  EXPECT_EQ(Valor(QStringLiteral("select TELEFONE_FIXO from PESSOA where ID_PESSOA = ?"), {id}).toString(),
            QStringLiteral("11987654321"));
}

TEST_F(CadastrarPessoaTest, AMaskedCnpjFitsItsEdit) {
  // A narrow window, so the edit's width comes from its own sizing rather than from spare room.
  janela_->resize(200, 200);
  Clica(janela_->btnIncluir);
  janela_->edCNPJ->setText(QStringLiteral("11222333000181"));
  // Lets the mask and the layout settle before measuring.
  QApplication::processEvents();
  ASSERT_EQ(janela_->edCNPJ->displayText(), QStringLiteral("11.222.333/0001-81"));
  const int texto = janela_->edCNPJ->fontMetrics().horizontalAdvance(janela_->edCNPJ->displayText());
  // The text, the line edit's inner margins and its frame.
  EXPECT_GE(janela_->edCNPJ->width(), texto + 8);
}

TEST_F(CadastrarPessoaTest, GravaRegistroLeavesTheTransactionToTheCaller) {
  // The window's own connection, whose update transaction the test now controls as the caller.
  TfDAC& dac = *janela_->fdm;
  RecusaNome(QStringLiteral("Recusado"));
  Clica(janela_->btnIncluir);
  janela_->edNome->setText(QStringLiteral("Recusado"));
  dac.UpdateTransaction().Start();
  // The trigger's refusal comes out as an FbError instead of a message.
  EXPECT_THROW(janela_->GravaRegistro(), FbError) << "an error reaches the caller";
  dac.UpdateTransaction().Rollback();

  janela_->edNome->setText(QStringLiteral("Do Chamador"));
  dac.UpdateTransaction().Start();
  // Returns the new row's key as text without committing. Other connections see nothing until the
  // caller commits, and a rollback leaves the window still editing.
  EXPECT_EQ(janela_->GravaRegistro(), QStringList{QStringLiteral("3")});
  EXPECT_TRUE(dac.UpdateTransaction().Active());
  EXPECT_EQ(Pessoas(QStringLiteral("Do Chamador")), 0) << "nothing is committed for the caller";
  dac.UpdateTransaction().Rollback();
  EXPECT_EQ(Pessoas(QStringLiteral("Do Chamador")), 0);
  EXPECT_TRUE(janela_->EmEdicao());

  dac.UpdateTransaction().Start();
  const QStringList chaves = janela_->GravaRegistro();
  dac.UpdateTransaction().Commit();
  // Only after the caller commits does ConcluiGravacao end edit mode and make the saved row
  // current.
  janela_->ConcluiGravacao(chaves);
  EXPECT_EQ(Pessoas(QStringLiteral("Do Chamador")), 1);
  EXPECT_FALSE(janela_->EmEdicao());
  EXPECT_EQ(janela_->ValorCampo(QStringLiteral("NOME")).toString(), QStringLiteral("Do Chamador"));
}

TEST_F(CadastrarPessoaTest, AlteringARowAnotherUserDeletedKeepsTheInput) {
  const int id = Inclui(QStringLiteral("Vai Sumir"));
  ASSERT_TRUE(Seleciona(id));
  Clica(janela_->btnAlterar);
  janela_->edNome->setText(QStringLiteral("Editado"));
  // Another user deletes the row while it is being edited.
  TfxDAC outro(params_);
  outro.ComandoExecute(QStringLiteral("delete from PESSOA where ID_PESSOA = ?"), FbTipoTransacao::Atualizacao, {id});
  outro.UpdateTransaction().Commit();
  Clica(janela_->btnSalvar);
  // The save finds the row gone, says so once, and keeps both edit mode and the typed name.
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("O registro foi excluído por outro usuário.")});
  EXPECT_TRUE(janela_->EmEdicao());
  EXPECT_EQ(janela_->edNome->text(), QStringLiteral("Editado"));
}

TEST_F(CadastrarPessoaTest, SearchValuesAreDataNotSql) {
  Inclui(QStringLiteral("Maria D'Ávila"));
  Inclui(QStringLiteral("João da Silva"));
  struct Caso {
    QString Campo, Texto;
    int Linhas;
    QString Mensagem;
  };
  // The rows are 1, 2 and the two added here, 4 in all. Text columns match part of the value
  // ignoring case, accented letters included, and a leading = asks for the whole value. Key
  // searches take comparison operators, so <>1 leaves 3 rows and >=3 leaves 2. Input that is not a
  // valid argument shows one message, keeps no filter and leaves all 4 rows. SQL-looking text
  // simply finds nothing.
  const Caso casos[] = {
      {QStringLiteral("NOME"), QStringLiteral("d'ávila"), 1, {}},
      {QStringLiteral("NOME"), QStringLiteral("silva"), 1, {}},
      {QStringLiteral("NOME"), QStringLiteral("x' or '1'='1"), 0, {}},
      {QStringLiteral("NOME"), QStringLiteral("'; delete from PESSOA; --"), 0, {}},
      {QStringLiteral("NOME"), QStringLiteral("=MARIA D'ÁVILA"), 1, {}},
      {QStringLiteral("ID_PESSOA"), QStringLiteral("<>1"), 3, {}},
      {QStringLiteral("ID_PESSOA"), QStringLiteral(">=3"), 2, {}},
      {QStringLiteral("ID_PESSOA"), QStringLiteral("=abc"), 4, QStringLiteral("Argumento inválido!")},
      {QStringLiteral("ID_PESSOA"), QStringLiteral("=<2"), 4, QStringLiteral("Argumento inválido!")},
      {QStringLiteral("ID_PESSOA"), QStringLiteral("1 or 1=1"), 4, QStringLiteral("Argumento inválido!")},
      // Longer than its short column: nothing found, no engine error.
      {QStringLiteral("UF"), QStringLiteral("Belo Horizonte"), 0, {}},
      {QStringLiteral("UF"), QStringLiteral(">=Belo"), 0, {}},
      {QStringLiteral("CEP"), QStringLiteral("01310-100 São Paulo"), 0, {}},
      {QStringLiteral("ID_PESSOA"), QStringLiteral("<99999999999"), 4, {}},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    Clica(janela_->btnRefresh);
    Pesquisa(c.Campo, c.Texto);
    EXPECT_EQ(Linhas(), c.Linhas) << c.Texto.toStdString();
    EXPECT_EQ(mensagens_.value(0), c.Mensagem) << c.Texto.toStdString();
    // A refused argument adds no filter.
    if (!c.Mensagem.isEmpty()) EXPECT_TRUE(janela_->ColumnFilter().isEmpty()) << c.Texto.toStdString();
  }
  // Nothing from the search text was run: the table still has 4 rows.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PESSOA")), 4);
}

TEST_F(CadastrarPessoaTest, SearchesNarrowAndTheSameSearchIsKeptOnce) {
  Inclui(QStringLiteral("Ana Souza"));
  Inclui(QStringLiteral("Ana Lima"));
  Clica(janela_->btnRefresh);
  Pesquisa(QStringLiteral("NOME"), QStringLiteral("ana"));
  // Repeating a search adds no second filter.
  Pesquisa(QStringLiteral("NOME"), QStringLiteral("ana"));
  EXPECT_EQ(janela_->ColumnFilter().size(), 1);
  EXPECT_EQ(Linhas(), 2);
  // A new search narrows the previous one, so both ana and lima must match.
  Pesquisa(QStringLiteral("NOME"), QStringLiteral("lima"));
  EXPECT_EQ(Linhas(), 1);
  // Refresh drops every filter.
  Clica(janela_->btnRefresh);
  EXPECT_TRUE(janela_->ColumnFilter().isEmpty());
  EXPECT_EQ(Linhas(), 4);
}

TEST_F(CadastrarPessoaTest, TitleClicksCycleTheOrder) {
  const int col = janela_->Modelo()->Coluna(QStringLiteral("ID_PESSOA"));
  // Clicks on one title go ascending, then descending, then to a state without desc, and the cycle
  // repeats. With keys 1 and 2, the first row shows which end comes first.
  const bool desc[] = {false, true, false, false, true, false, false};
  for (bool d : desc) {
    janela_->DBGridTitleClick(col);
    EXPECT_EQ(janela_->OrderText.contains(QStringLiteral(" desc")), d);
    EXPECT_EQ(janela_->ValorCampo(QStringLiteral("ID_PESSOA"), 0).toInt(), d ? 2 : 1);
  }
}

TEST_F(CadastrarPessoaTest, EscClosesOnlyWhenNotEditing) {
  Clica(janela_->btnIncluir);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(janela_->edNome, &esc);
  // Lets a deferred close run, if one was queued, before checking that the window still exists.
  QCoreApplication::processEvents();
  ASSERT_FALSE(janela_.isNull());
  EXPECT_TRUE(janela_->EmEdicao());
}

TEST_F(CadastrarPessoaTest, AKeyTakenByAnotherUserGivesTheNextNumber) {
  TfxDAC outro(params_);
  // Another connection takes key 3 in an open transaction and holds its lock.
  outro.UpdateTransaction().Start();
  outro.ComandoExecute(QStringLiteral("insert into PESSOA (ID_PESSOA, NOME, TIPO) values (3, 'Outro Usuário', 'Física')"),
                       FbTipoTransacao::Atualizacao);
  // The other user commits while this save waits for the key's lock.
  std::thread confirma([&outro] {
    // The delay lets the save below start waiting on the lock. The thread holds outro by
    // reference, so it is joined before outro goes out of scope.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    outro.UpdateTransaction().Commit();
  });
  Clica(janela_->btnIncluir);
  janela_->edNome->setText(QStringLiteral("Esta Janela"));
  Clica(janela_->btnSalvar);
  confirma.join();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  // The save ends up on the next free key, 4, with no message.
  EXPECT_EQ(Valor(QStringLiteral("select ID_PESSOA from PESSOA where NOME = 'Esta Janela'")), 4);
  EXPECT_EQ(Valor(QStringLiteral("select ID_PESSOA from PESSOA where NOME = 'Outro Usuário'")), 3);
}

TEST_F(CadastrarPessoaTest, PickDialogReturnsOnlyAChosenRow) {
  struct Caso {
    const char* Como;
    QString Filtro;
    bool Escolhe;
    int Esperado;  // 0: no choice
  };
  const Caso casos[] = {
      {"double click", QStringLiteral(" and ID_PESSOA = ?"), true, 2},
      {"close button", QStringLiteral(" and ID_PESSOA = ?"), false, 0},
      {"empty list", QStringLiteral(" and ID_PESSOA > ?"), true, 0},
  };
  for (const Caso& c : casos) {
    TfPesquisarPessoa dlg(nullptr, janela_->fdm);
    // Filters the list to person 2, or to keys above 2, which leaves it empty.
    dlg.AddWhere(c.Filtro, {2});
    // Runs once the modal loop has started. A double click chooses the current row, if there is
    // one, and the close button ends the dialog if it is still open.
    QTimer::singleShot(0, &dlg, [&] {
      if (c.Escolhe) dlg.DBGridDblClick();
      if (dlg.isVisible()) dlg.btnClose->click();
    });
    const int tecla = dlg.ExecutaModal();
    // The returned value differs by whether a row was chosen.
    EXPECT_EQ(tecla, c.Esperado ? 41 : 27) << c.Como;
    // Escolha gives 0 when nothing was chosen, including after a double click on the empty list.
    EXPECT_EQ(dlg.Escolha(QStringLiteral("ID_PESSOA")).toInt(), c.Esperado) << c.Como;
  }
}

TEST(ErroBanco, MessagesByEngineCodeWithTheEnginesTextAsTheDetail) {
  struct Caso {
    QVector<qint64> Codigos;  // the status vector, general code first
    QString Texto;
  };
  // A single code picks a general text, and a second code can narrow it, as with the two texts
  // that follow the first. An unknown code falls back to a text that quotes it.
  const Caso casos[] = {
      {{335544466}, QStringLiteral("Violação de integridade: o registro depende de outro cadastro.")},
      {{335544466, 335544838},
       QStringLiteral("O registro se refere a um cadastro que não existe (uma pessoa, conta ou profissional excluído "
                      "ou não informado).")},
      {{335544466, 335544839},
       QStringLiteral("O registro não pode ser excluído nem ter a chave alterada: outros registros dependem dele.")},
      {{335544665}, QStringLiteral("Registro duplicado: já existe um registro com a mesma chave.")},
      {{335544321, 335544914}, QStringLiteral("Texto longo demais para o campo.")},
      {{335544321, 335544916}, QStringLiteral("Número grande demais para o campo.")},
      {{335544347}, QStringLiteral("Um campo obrigatório ficou sem valor.")},
      // A lock conflict that comes with a constraint: the constraint decides.
      {{335544345, 335544665}, QStringLiteral("Registro duplicado: já existe um registro com a mesma chave.")},
      {{335544345, 335544878},
       QStringLiteral("O registro foi alterado ou excluído por outro usuário enquanto era gravado. Nada foi "
                      "gravado; atualize a lista e tente novamente.")},
      {{335544336}, QStringLiteral("O registro foi alterado ou excluído por outro usuário enquanto era gravado. Nada "
                                   "foi gravado; atualize a lista e tente novamente.")},
      {{335544721}, QStringLiteral("A conexão com o banco de dados falhou. Verifique se o servidor está ligado e "
                                   "acessível pela rede e tente novamente.")},
      {{335540000}, QStringLiteral("Ocorreu um erro no banco de dados (código 335540000).")},
  };
  for (const Caso& c : casos) {
    const FbError e(QStringLiteral("engine says"), c.Codigos);
    // TextoErroBanco gives the user's text, while TextoErro keeps the engine's own words and the
    // first code in its detail.
    EXPECT_EQ(TfzRegistro::TextoErroBanco(e), c.Texto);
    EXPECT_TRUE(TextoErro(e).Detalhe.contains(QStringLiteral("engine says")));
    EXPECT_TRUE(TextoErro(e).Detalhe.contains(QString::number(c.Codigos.first())));
  }
  // "cannot update erased record" has no code of its own: its words decide.
  EXPECT_EQ(TfzRegistro::TextoErroBanco(FbError(QStringLiteral("cannot update erased record"), {335544382, 335544842})),
            QStringLiteral("O registro foi alterado ou excluído por outro usuário enquanto era gravado. Nada foi "
                           "gravado; atualize a lista e tente novamente."));
  // The program's own refusal keeps its text and has no detail.
  EXPECT_EQ(TextoErro(FbError(QStringLiteral("O registro foi excluído por outro usuário."))).Texto,
            QStringLiteral("O registro foi excluído por outro usuário."));
}

}  // namespace
