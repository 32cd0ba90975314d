// Two users editing the same person, each in a register window over a
// connection of his own: a save writes only what its user changed and never
// puts back a row that the other user saved in the meantime.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "JanelaCadastroTeste.h"
#include "registers/ui/TfCadastrarPessoa.h"

namespace {

// Two register windows on person 3: janela_ from the base fixture and outra_ on a second TfDAC.
// Each has its own connection and transactions, so one window's commit is foreign to the other.
class ConcorrenciaRegistroTest : public JanelaCadastroTeste<TfCadastrarPessoa> {
 protected:
  void SetUp() override {
    JanelaCadastroTeste::SetUp();
    // Person 3 is committed before either window opens, so both lists contain it.
    Executa(QStringLiteral("insert into PESSOA (ID_PESSOA, NOME, TIPO, CIDADE, UF) "
                           "values (3, 'Ana Lima', 'Física', 'Recife', 'PE')"));
    Abre();
    outra_ = new TfCadastrarPessoa(std::make_unique<TfDAC>(params_));
    outra_->show();
  }
  void TearDown() override {
    // data() is null if the window is already gone, and deleting null does nothing. The window
    // goes before the base TearDown restores the previous message handler.
    delete outra_.data();
    JanelaCadastroTeste::TearDown();
  }

  // Finds person 3 in the given window and enters alteration mode. An ASSERT failure here returns
  // only from this helper.
  static void Altera(TfCadastrarPessoa* AJanela) {
    ASSERT_TRUE(AJanela->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("3")}));
    AJanela->btnAlterar->click();
    ASSERT_EQ(AJanela->CurrentOperation, QStringLiteral("A"));
  }
  // Reads name, city and state through a fresh connection. With the row deleted the select returns
  // nothing and the result is an empty string.
  QString Linha() {
    return Valor(QStringLiteral("select NOME || '/' || CIDADE || '/' || UF from PESSOA where ID_PESSOA = 3")).toString();
  }

  QPointer<TfCadastrarPessoa> outra_;
};

// The first save wins. The second is refused with the changed-row text, keeps its typed city and
// leaves its update transaction inactive.
TEST_F(ConcorrenciaRegistroTest, TheSecondSaveOfAChangedRowIsRefusedAndKeepsItsInput) {
  Altera(janela_);
  Altera(outra_);
  janela_->edNome->setText(QStringLiteral("Ana Maria Lima"));
  outra_->edCidade->setText(QStringLiteral("Olinda"));

  janela_->btnSalvar->click();
  ASSERT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Linha(), QStringLiteral("Ana Maria Lima/Recife/PE"));

  outra_->btnSalvar->click();
  // Exactly one message is expected, the refusal, and no engine error.
  EXPECT_EQ(mensagens_, QStringList{TfzRegistro::TextoRegistroAlterado()});
  EXPECT_EQ(Linha(), QStringLiteral("Ana Maria Lima/Recife/PE")) << "the first user's name stays";
  EXPECT_TRUE(outra_->EmEdicao());
  EXPECT_EQ(outra_->edCidade->text(), QStringLiteral("Olinda"));
  EXPECT_FALSE(outra_->fdm->UpdateTransaction().Active()) << "the refused save was rolled back";

  // Editing again starts from the row as stored now, and both changes stay.
  mensagens_.clear();
  // After Cancelar, the new Alterar reads the stored row, so the second user now sees the first
  // user's name and the city can be saved.
  outra_->btnCancelar->click();
  Altera(outra_);
  EXPECT_EQ(outra_->edNome->text(), QStringLiteral("Ana Maria Lima"));
  outra_->edCidade->setText(QStringLiteral("Olinda"));
  outra_->btnSalvar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Linha(), QStringLiteral("Ana Maria Lima/Olinda/PE"));
}

// Whether the save succeeds depends on when the other connection commits: before Alterar the edit
// starts from the new row, during the edit the save is refused.
TEST_F(ConcorrenciaRegistroTest, WhatTheOtherUserDidDecidesTheSave) {
  struct Caso {
    const char* Nome;
    bool AntesDeEditar;   // the other user acts after the list was read, before Alterar
    QString Sql;          // what the other user commits
    QString Mensagem;     // empty: saved
    QString Linha;        // the row afterwards ("" when gone)
    bool EmEdicao;
  };
  // Worked case: with UF set to PB before Alterar, the edit reads PB and the save writes Natal,
  // giving Ana Lima/Natal/PB. The same update made during the edit refuses the save even though
  // another field changed, leaving Ana Lima/Recife/PB.
  const Caso casos[] = {
      {"changed before the edit began", true, QStringLiteral("update PESSOA set UF = 'PB' where ID_PESSOA = 3"), {},
       QStringLiteral("Ana Lima/Natal/PB"), false},
      {"changed another field during the edit", false,
       QStringLiteral("update PESSOA set UF = 'PB' where ID_PESSOA = 3"), TfzRegistro::TextoRegistroAlterado(),
       QStringLiteral("Ana Lima/Recife/PB"), true},
      {"changed the same field during the edit", false,
       QStringLiteral("update PESSOA set CIDADE = 'Caruaru' where ID_PESSOA = 3"),
       TfzRegistro::TextoRegistroAlterado(), QStringLiteral("Ana Lima/Caruaru/PE"), true},
      {"deleted the row during the edit", false, QStringLiteral("delete from PESSOA where ID_PESSOA = 3"),
       TfzRegistro::TextoRegistroExcluido(), QString(), true},
  };
  for (const Caso& c : casos) {
    // Update or insert restores the original row before each case, including after the deletion
    // case. The refresh makes the window list it again.
    Executa(QStringLiteral("update or insert into PESSOA (ID_PESSOA, NOME, TIPO, CIDADE, UF) "
                           "values (3, 'Ana Lima', 'Física', 'Recife', 'PE') matching (ID_PESSOA)"));
    janela_->btnRefresh->click();
    mensagens_.clear();
    if (c.AntesDeEditar) Executa(c.Sql);
    Altera(janela_);
    if (!c.AntesDeEditar) Executa(c.Sql);
    janela_->edCidade->setText(QStringLiteral("Natal"));
    janela_->btnSalvar->click();
    EXPECT_EQ(mensagens_.join(u'|'), c.Mensagem) << c.Nome;
    EXPECT_EQ(Linha(), c.Linha) << c.Nome;
    EXPECT_EQ(janela_->EmEdicao(), c.EmEdicao) << c.Nome;
    if (c.EmEdicao) EXPECT_EQ(janela_->edCidade->text(), QStringLiteral("Natal")) << c.Nome;
    // Ends any edit left open, so the next case's Altera starts from browsing.
    if (janela_->EmEdicao()) janela_->btnCancelar->click();
  }
}

// The other connection holds an uncommitted update of the row. The save blocks on it until the
// thread commits about 500 ms later, and is then refused like any other conflict.
TEST_F(ConcorrenciaRegistroTest, ASaveThatWaitedForTheOtherUsersCommitIsRefused) {
  Altera(janela_);
  janela_->edCidade->setText(QStringLiteral("Natal"));
  // The other user's change is not yet committed when this save starts.
  TfxDAC outro(params_);
  outro.UpdateTransaction().Start();
  outro.ComandoExecute(QStringLiteral("update PESSOA set NOME = 'Outro Nome' where ID_PESSOA = 3"),
                       FbTipoTransacao::Atualizacao);
  // The thread captures outro by reference and is joined before outro leaves scope.
  std::thread confirma([&outro] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    outro.UpdateTransaction().Commit();
  });
  janela_->btnSalvar->click();
  confirma.join();
  EXPECT_EQ(mensagens_, QStringList{TfzRegistro::TextoRegistroAlterado()});
  EXPECT_EQ(Linha(), QStringLiteral("Outro Nome/Recife/PE"));
  EXPECT_TRUE(janela_->EmEdicao());
}

// A deletion that waited for the other user's change of the row: the
// program's own message, never the engine's.
TEST_F(ConcorrenciaRegistroTest, ADeletionThatWaitedForTheOtherUsersCommitSaysSoInItsOwnWords) {
  // The deletion starts from browsing with no Alterar. It blocks on the other connection's
  // uncommitted update in the same way.
  ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("3")}));
  TfxDAC outro(params_);
  outro.UpdateTransaction().Start();
  outro.ComandoExecute(QStringLiteral("update PESSOA set NOME = 'Outro Nome' where ID_PESSOA = 3"),
                       FbTipoTransacao::Atualizacao);
  std::thread confirma([&outro] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    outro.UpdateTransaction().Commit();
  });
  janela_->btnExcluir->click();
  confirma.join();
  ASSERT_EQ(1, mensagens_.count(u"O registro foi alterado ou excluído por outro usuário enquanto era gravado. Nada foi "
                                u"gravado; atualize a lista e tente novamente."))
      << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Linha(), QStringLiteral("Outro Nome/Recife/PE"));
}

// When the caller owns the transaction, GravaRegistro throws FbError carrying the changed-row text
// instead of showing a message. The unit leaves scope without Confirma.
TEST_F(ConcorrenciaRegistroTest, ASaveInTheCallersTransactionThrowsOnAChangedRow) {
  Altera(janela_);
  janela_->edCidade->setText(QStringLiteral("Natal"));
  Executa(QStringLiteral("update PESSOA set UF = 'PB' where ID_PESSOA = 3"));
  QString erro;
  {
    FbUnidadeAtualizacao unidade(janela_->fdm->UpdateTransaction());
    try {
      janela_->GravaRegistro();
      unidade.Confirma();
    } catch (const FbError& e) {
      erro = e.Mensagem();
    }
  }
  EXPECT_EQ(erro, TfzRegistro::TextoRegistroAlterado());
  EXPECT_EQ(Linha(), QStringLiteral("Ana Lima/Recife/PB"));
  EXPECT_TRUE(janela_->EmEdicao());
}

// With no field changed the save writes nothing, so the other user's UF change raises no conflict
// and the edit simply ends, leaving PB stored.
TEST_F(ConcorrenciaRegistroTest, ASaveWithoutChangesWritesNothing) {
  Altera(janela_);
  Executa(QStringLiteral("update PESSOA set UF = 'PB' where ID_PESSOA = 3"));
  janela_->btnSalvar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_FALSE(janela_->EmEdicao());
  EXPECT_EQ(Linha(), QStringLiteral("Ana Lima/Recife/PB"));
}

}  // namespace
