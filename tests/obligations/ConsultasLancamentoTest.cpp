// The lookups that the posting windows (transactions, RPAs received and
// issued, obligations) share, on a real database, offscreen: a registered id
// fills its name box, an unknown one is refused with its message and keeps
// the focus, and the window's keys still work after the refusal.
#include "BaseObrigacoes.h"

#include "cashbook/ui/TfEmitirRPAs.h"
#include "cashbook/ui/TfLancarRPAs.h"
#include "cashbook/ui/TfLancarTransacoes.h"
#include "framework/Mensagens.h"
#include "framework/ui/TfzForm.h"
#include "framework/ui/TfzLancamento.h"
#include "obligations/ui/TfRegistrarObrigacoes.h"

#include "framework/Preferencias.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class ConsultasLancamentoTest : public ObrigacoesBase {
 protected:
  // Points the form layout file, profiles folder and preferences file at the fixture's own
  // temporary folder. Replaces the message handler with one that records each text and answers OK,
  // so refusals never wait for a user.
  void SetUp() override {
    ObrigacoesBase::SetUp();
    AmbienteForm().LayoutFile = dir2_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir2_.path() + u'/';
    Preferencias().DefineArquivo(dir2_.filePath(QStringLiteral("uxPreferences.ini")));
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return int(mbOK);
    });
  }
  // Restores the handler SetUp replaced; the lambda captures this, so it must not outlive the
  // fixture.
  void TearDown() override { DefineManipuladorMensagem(anterior_); }

  QStringList mensagens_;

 private:
  QTemporaryDir dir2_;
  ManipuladorMensagem anterior_;
};

TEST_F(ConsultasLancamentoTest, RegisteredIdsShowTheirNamesUnknownOnesAreRefusedAndKeysStillWork) {
  struct Janela {
    const char* Nome;
    std::function<TfzLancamento*(std::unique_ptr<TfDAC>)> Cria;
  };
  const Janela janelas[] = {
      {"transactions", [](std::unique_ptr<TfDAC> d) { return new TfLancarTransacoes(std::move(d)); }},
      {"RPAs received", [](std::unique_ptr<TfDAC> d) { return new TfLancarRPAs(std::move(d)); }},
      {"RPAs issued", [](std::unique_ptr<TfDAC> d) { return new TfEmitirRPAs(std::move(d)); }},
      {"obligations", [](std::unique_ptr<TfDAC> d) { return new TfRegistrarObrigacoes(std::move(d)); }},
  };
  struct Consulta {
    const char* Nome;
    // Pointers to members let one loop reach the same id and name boxes on each of the four window
    // classes through their common base.
    QLineEdit* TfzLancamento::*Id;
    QLineEdit* TfzLancamento::*NomeCaixa;
    const char* Registrado;
    const char* Mensagem;  // of id 999
  };
  const Consulta consultas[] = {
      {"professional", &TfzLancamento::edIdProfissional, &TfzLancamento::edNoProfissional, "1",
       "Profissional \"999\" não registrado!"},
      {"person", &TfzLancamento::edIdPessoa, &TfzLancamento::edNoPessoa, "1", "Pessoa \"999\" não registrada!"},
      {"group", &TfzLancamento::edIdGrupo, &TfzLancamento::edDeGrupo, "2", "Grupo \"999\" não registrado!"},
      {"account", &TfzLancamento::edIdConta, &TfzLancamento::edDeConta, "1", "Conta \"999\" não registrada!"},
  };
  for (const Janela& j : janelas) {
    for (const Consulta& c : consultas) {
      const std::string caso = std::string(j.Nome) + " / " + c.Nome;
      // Each window and lookup pair gets a new window with its own data module, so nothing a
      // refusal leaves behind carries into the next case.
      std::unique_ptr<TfzLancamento> w(j.Cria(Abre()));
      w->show();
      w->activateWindow();
      // Key clicks reach the window's shortcuts only once it is active, so the wait must succeed
      // before F2 is sent.
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << caso;
      QTest::keyClick(w.get(), Qt::Key_F2);  // Incluir
      ASSERT_TRUE(w->EmEdicao()) << caso;
      mensagens_.clear();
      w->edIdGrupo->setText(QStringLiteral("2"));  // the account is looked up in its group
      QLineEdit* id = w.get()->*c.Id;
      QLineEdit* nome = w.get()->*c.NomeCaixa;

      id->setFocus();
      id->setText(QString::fromUtf8(c.Registrado));
      // Emitting editingFinished runs the lookup as leaving the box would, without relying on real
      // focus changes; at this point focus is still in the box.
      Q_EMIT id->editingFinished();
      EXPECT_FALSE(nome->text().trimmed().isEmpty()) << caso;
      EXPECT_TRUE(mensagens_.isEmpty()) << caso << ": " << mensagens_.join(u'|').toStdString();

      // The user has moved on to another field.
      (id == w->edIdPessoa ? w->edIdProfissional : w->edIdPessoa)->setFocus();
      // Focus has just moved to another box: the professional's when the id box is the person's,
      // so it is never the box being tested. The focus check below therefore shows that the
      // refusal brings focus back to the id box.
      id->setText(QStringLiteral("999"));
      Q_EMIT id->editingFinished();
      EXPECT_EQ(mensagens_, QStringList{QString::fromUtf8(c.Mensagem)}) << caso;
      // On refusal the name box is emptied and does not keep the name found by the first lookup.
      EXPECT_TRUE(nome->text().isEmpty()) << caso;
      EXPECT_EQ(QApplication::focusWidget(), id) << caso;

      // F6 is sent to the id box, where the refusal left focus, so the window's shortcut must
      // still answer from there.
      QTest::keyClick(id, Qt::Key_F6);  // Cancelar
      EXPECT_FALSE(w->EmEdicao()) << caso;
      QTest::keyClick(w.get(), Qt::Key_F2);  // Incluir again
      EXPECT_EQ(w->CurrentOperation, QStringLiteral("I")) << caso;
    }
  }
}

}  // namespace
