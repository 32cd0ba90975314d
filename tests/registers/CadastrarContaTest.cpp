// The account register driven through its widgets on an embedded database.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "JanelaCadastroTeste.h"
#include "registers/RegrasCadastro.h"
#include "data/FbClient.h"
#include "data/TabelaDataSet.h"
#include "framework/ui/TCampoNumerico.h"
#include "registers/ui/TfCadastrarConta.h"

#include <firebird/Interface.h>

namespace {

// Each test opens the account window against a seeded database and drives its buttons. Any message
// the window raises is collected in mensagens_.
class CadastrarContaTest : public JanelaCadastroTeste<TfCadastrarConta> {
 protected:
  // Moves the window to the account by its composite key, passed as text.
  bool Seleciona(int AGrupo, int AConta) {
    return janela_->LocalizaRegistro({QStringLiteral("ID_GRUPO"), QStringLiteral("ID_CONTA")},
                                     {QString::number(AGrupo), QString::number(AConta)});
  }
  // A new account of the group through the window; its code as shown.
  QString Inclui(int AGrupo, const QString& ADescricao) {
    janela_->btnIncluir->click();
    janela_->DefineGrupo(AGrupo);
    janela_->edDescricao->setText(ADescricao);
    janela_->btnSalvar->click();
    // The code field is returned even when the save is refused, so callers must check mensagens_
    // before trusting it.
    return janela_->edRubrica->text();
  }
  QString Rubrica(const QString& ADescricao) {
    // Trimmed so that padding stored in the column does not affect the comparison.
    return Valor(QStringLiteral("select RUBRICA from CONTA where DESCRICAO = ?"), {ADescricao}).toString().trimmed();
  }
};

// The group is joined to the account number padded to three digits. Both 0 and 1000 throw instead
// of producing a code.
TEST(RubricaConta, ThreeDigitsAfterTheGroup) {
  struct Caso {
    int Grupo, Conta;
    QString Rubrica;  // empty: refused
  };
  const Caso casos[] = {
      {3, 7, QStringLiteral("3-007")}, {6, 1, QStringLiteral("6-001")}, {3, 999, QStringLiteral("3-999")},
      {3, 1000, QString()},            {3, 0, QString()},
  };
  for (const Caso& c : casos) {
    if (c.Rubrica.isEmpty()) EXPECT_THROW(RubricaConta(c.Grupo, c.Conta), ErroCadastro) << c.Conta;
    else EXPECT_EQ(RubricaConta(c.Grupo, c.Conta), c.Rubrica) << c.Conta;
  }
}

TEST_F(CadastrarContaTest, TheFirstAccountOfAGroupIsG001AndTheNextFollows) {
  // Group 6 is emptied so that numbering starts from 1.
  Executa(QStringLiteral("delete from CONTA where ID_GRUPO = 6"));
  Abre();
  EXPECT_EQ(Inclui(6, QStringLiteral("Retirada")), QStringLiteral("6-001"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Inclui(6, QStringLiteral("Transferência")), QStringLiteral("6-002"));
  EXPECT_EQ(Rubrica(QStringLiteral("Retirada")), QStringLiteral("6-001"));
  // A new account gets cash-book code 0, limit N and origin U.
  EXPECT_EQ(Valor(QStringLiteral("select ID_CONTA || '/' || LIVRO_CAIXA || '/' || LIMITE || '/' || ORIGEM from CONTA "
                                 "where DESCRICAO = ?"),
                  {QStringLiteral("Transferência")})
                .toString(),
            QStringLiteral("2/0/N/U"));
  // Only the sum of the two default percentages is checked (100 + 100).
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select PERCENTUAL_IR + PERCENTUAL_INSS from CONTA where DESCRICAO = ?"),
                         {QStringLiteral("Transferência")})
                       .toDouble(),
                   200.0);
}

TEST_F(CadastrarContaTest, ANumberTakenByAnotherUserGivesTheNextOne) {
  Abre();
  // The second connection takes number 2 of group 6 and holds it uncommitted. Group 6 already has
  // 6-001, so this window's save must end up with 6-003.
  TfxDAC outro(params_);
  outro.UpdateTransaction().Start();
  outro.ComandoExecute(QStringLiteral("insert into CONTA (ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, "
                                      "ORIGEM) values (6, 2, '6-002', 'Outro usuário', '0', 'N', 'U')"),
                       FbTipoTransacao::Atualizacao);
  // The other user commits while this save waits for the number's lock.
  std::thread confirma([&outro] {
    // The delay lets the save start and wait on the uncommitted number before the commit releases
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    outro.UpdateTransaction().Commit();
  });
  const QString rubrica = Inclui(6, QStringLiteral("Esta janela"));
  confirma.join();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(rubrica, QStringLiteral("6-003"));
  EXPECT_EQ(Rubrica(QStringLiteral("Esta janela")), QStringLiteral("6-003"));
}

TEST_F(CadastrarContaTest, AnAccountNumberAbove999IsRefused) {
  // With 999 taken the next number would be 1000. No row may be written either under the
  // description or as 3-100, the code 1000 would give if cut to three digits.
  Executa(QStringLiteral("insert into CONTA (ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, ORIGEM) "
                         "values (3, 999, '3-999', 'Última', '0', 'N', 'U')"));
  Abre();
  Inclui(3, QStringLiteral("Não cabe"));
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_TRUE(mensagens_.first().contains(QStringLiteral("1000"))) << mensagens_.first().toStdString();
  // The refused input stays in edit mode with the text intact, so the user can correct it.
  EXPECT_TRUE(janela_->EmEdicao()) << "the input stays for the user";
  EXPECT_EQ(janela_->edDescricao->text(), QStringLiteral("Não cabe"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTA where DESCRICAO = ? or RUBRICA = '3-100'"),
                  {QStringLiteral("Não cabe")}),
            0);
}

TEST_F(CadastrarContaTest, ProtectedAccountsAreNotDeleted) {
  Abre();
  struct Caso {
    int Grupo, Conta;
    QString Mensagem;  // the refusal, or the confirmation of a deletable one
    bool Fica;
  };
  // Original system accounts are refused outright. An account used by an automatic posting mapping
  // is refused with the mapping's name. Account 3-016 only raises the deletion prompt, and after
  // it the row must be gone.
  const Caso casos[] = {
      {1, 1, QStringLiteral("Conta original do sistema! Operação não permitida."), true},
      {4, 2, QStringLiteral("Conta original do sistema! Operação não permitida."), true},
      {3, 15,
       QStringLiteral("A conta é usada pelo mapeamento \"INSS\" dos lançamentos automáticos e não pode ser excluída!"),
       true},
      {3, 16, QStringLiteral("Excluir o registro?"), false},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    ASSERT_TRUE(Seleciona(c.Grupo, c.Conta)) << c.Conta;
    janela_->btnExcluir->click();
    EXPECT_EQ(mensagens_, QStringList{c.Mensagem}) << c.Conta;
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
                    {c.Grupo, c.Conta}),
              c.Fica ? 1 : 0)
        << c.Conta;
  }
}

TEST_F(CadastrarContaTest, AlteringKeepsGroupNumberAndCode) {
  Abre();
  ASSERT_TRUE(Seleciona(4, 2));
  janela_->btnAlterar->click();
  // "A" is the operation the window reports while altering.
  ASSERT_EQ(janela_->CurrentOperation, QStringLiteral("A"));
  EXPECT_FALSE(janela_->cbIdGrupo->isEnabled());
  janela_->edDescricao->setText(QStringLiteral("Computador e periféricos"));
  janela_->btnSalvar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select RUBRICA || '/' || ORIGEM || '/' || DESCRICAO from CONTA "
                                 "where ID_GRUPO = 4 and ID_CONTA = 2"))
                .toString(),
            QStringLiteral("4.002/S/Computador e periféricos"));
}

TEST_F(CadastrarContaTest, CarneLeaoCodeIsCheckedAgainstTheGroupAndSaved) {
  Abre();
  const struct {
    int Grupo, Conta;
    const char* Codigo;
    const char* Origem;
    const char* Aviso;  // empty: saved
  } casos[] = {
      {3, 14, "P10.01.00099", "", "O código do Carnê-Leão \"P10.01.00099\" não existe"},
      {1, 1, "P10.01.00001", "PF", "Contas de rendimentos levam um código de rendimento (R01...)."},
      {1, 1, "R01.001.001", "", "Informe de quem vem o rendimento: PF, PJ ou EX (exterior)."},
      {6, 1, "P10.01.00001", "", "Contas de movimentos de entrada e saída não têm código do Carnê-Leão."},
      {1, 1, "R01.004.001", "EX", ""},
      {4, 2, "P11.COMPUTADOR", "", ""},
      {3, 14, "", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Codigo);
    mensagens_.clear();
    ASSERT_TRUE(Seleciona(c.Grupo, c.Conta));
    janela_->btnAlterar->click();
    janela_->edCodigoCarneLeao->setText(QString::fromLatin1(c.Codigo));
    janela_->cbOrigemCarneLeao->setCurrentText(QString::fromLatin1(c.Origem));
    janela_->btnSalvar->click();
    if (*c.Aviso) {
      ASSERT_EQ(1, mensagens_.size());
      EXPECT_TRUE(mensagens_[0].startsWith(QString::fromUtf8(c.Aviso))) << mensagens_[0].toStdString();
      EXPECT_TRUE(janela_->EmEdicao());
      janela_->btnCancelar->click();
    } else {
      EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
      // Empty code and origin are stored or read back as empty, thanks to the coalesce, so "/" is
      // what a cleared pair must give.
      EXPECT_EQ(QString::fromLatin1(c.Codigo) + u'/' + QString::fromLatin1(c.Origem),
                Valor(QStringLiteral("select coalesce(CODIGO_CARNE_LEAO, '') || '/' || trim(coalesce(ORIGEM_CARNE_LEAO, '')) "
                                     "from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
                      {c.Grupo, c.Conta})
                    .toString());
    }
  }
}

TEST_F(CadastrarContaTest, TheGroupSetsTheCashBookCodes) {
  Abre();
  janela_->btnIncluir->click();
  EXPECT_FALSE(janela_->cbLivroCaixa->isEnabled()) << "no group chosen yet";
  struct Caso {
    int Grupo;
    QString Valor;
    bool Editavel;
    int Itens;
  };
  // Each group fixes the default cash-book code, whether it can be changed, and how many choices
  // the combo offers; groups 4 and 6 are locked to 0.
  const Caso casos[] = {{1, QStringLiteral("1"), true, 4}, {4, QStringLiteral("0"), false, 1},
                        {2, QStringLiteral("3"), true, 3}, {3, QStringLiteral("0"), true, 3},
                        {6, QStringLiteral("0"), false, 1}};
  for (const Caso& c : casos) {
    janela_->DefineGrupo(c.Grupo);
    EXPECT_EQ(janela_->cbLivroCaixa->currentText(), c.Valor) << c.Grupo;
    EXPECT_EQ(janela_->cbLivroCaixa->isEnabled(), c.Editavel) << c.Grupo;
    EXPECT_EQ(janela_->cbLivroCaixa->count(), c.Itens) << c.Grupo;
  }
  EXPECT_EQ(janela_->cbLimite->currentText(), QStringLiteral("N"));
  // A new account shows 100,00 as the IR percentage, in the comma-decimal form.
  EXPECT_EQ(janela_->edPercentualIR->text(), QStringLiteral("100,00"));
}

TEST_F(CadastrarContaTest, ADescriptionIsRequired) {
  Abre();
  Inclui(5, QString());
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("O campo \"Descrição\" deve conter valor!")});
  EXPECT_TRUE(janela_->EmEdicao());
}

TEST_F(CadastrarContaTest, PercentagesTakeOnlyNumbersFrom0To100) {
  Abre();
  const QString recusa = QStringLiteral("O campo \"Percentual IR\" deve ser um número entre 0 e 100.");
  struct Caso {
    // The text is set directly, bypassing the typing filter, so malformed values reach the save's
    // validation.
    QString Texto;    // put in the field as it stands (pasted, or left by code)
    bool Grava;
    double Guardado;  // PERCENTUAL_IR when saved
    QString Mostrado; // the field after the save
  };
  // A dot alone is taken as the decimal point (2.5 is saved as 2,5), but a dot as thousands
  // separator is refused. Values outside 0 to 100 and a third decimal place are refused as well.
  // Accepted values are shown again with two decimals.
  const Caso casos[] = {
      {QStringLiteral("abc"), false, 0, {}},
      {QStringLiteral("-5"), false, 0, {}},
      {QStringLiteral("1.234,56"), false, 0, {}},
      {QStringLiteral("100,01"), false, 0, {}},
      {QStringLiteral("12,345"), false, 0, {}},
      {QStringLiteral("2.5"), true, 2.5, QStringLiteral("2,50")},
      {QStringLiteral("12,5"), true, 12.5, QStringLiteral("12,50")},
      {QStringLiteral("0"), true, 0, QStringLiteral("0,00")},
      {QStringLiteral("100"), true, 100, QStringLiteral("100,00")},
  };
  // Each case uses its own description, so its row is counted alone.
  int n = 0;
  for (const Caso& c : casos) {
    const QString descricao = QStringLiteral("Conta %1").arg(++n);
    mensagens_.clear();
    janela_->btnIncluir->click();
    janela_->DefineGrupo(3);
    janela_->edDescricao->setText(descricao);
    janela_->edPercentualIR->setText(c.Texto);
    janela_->btnSalvar->click();
    const std::string caso = c.Texto.toStdString();
    if (c.Grava) {
      EXPECT_TRUE(mensagens_.isEmpty()) << caso << ": " << mensagens_.join(u'|').toStdString();
      EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select PERCENTUAL_IR from CONTA where DESCRICAO = ?"), {descricao}).toDouble(),
                       c.Guardado)
          << caso;
      EXPECT_EQ(janela_->edPercentualIR->text(), c.Mostrado) << caso;
    } else {
      EXPECT_EQ(mensagens_, QStringList{recusa}) << caso;
      EXPECT_TRUE(janela_->EmEdicao()) << caso;
      // Focus returns to the offending field.
      EXPECT_EQ(janela_->focusWidget(), janela_->edPercentualIR) << caso;
      EXPECT_EQ(janela_->edPercentualIR->text(), c.Texto) << "the input stays for the user";
      EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTA where DESCRICAO = ?"), {descricao}), 0)
          << caso;
      // Cancelling ends the refused insert so the next case can begin a new one.
      janela_->btnCancelar->click();
    }
  }
}

TEST_F(CadastrarContaTest, TypingAPercentageKeepsOnlyWhatMakesANumber) {
  Abre();
  janela_->btnIncluir->click();
  struct Caso {
    QString Teclas, Digitado, AoSair;
  };
  // Keys that cannot form a number are dropped as they are typed, including the minus sign and a
  // third decimal, so "a-1x2,345" becomes 12,34. Leaving the field pads to two decimals. 250 is
  // left as typed, because the range is checked only on save.
  const Caso casos[] = {
      {QStringLiteral("a-1x2,345"), QStringLiteral("12,34"), QStringLiteral("12,34")},
      {QStringLiteral("2.5"), QStringLiteral("2.5"), QStringLiteral("2,50")},
      {QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("7,00")},
      {QStringLiteral("250"), QStringLiteral("250"), QStringLiteral("250")},  // out of range: left for validation
  };
  for (const Caso& c : casos) {
    janela_->edPercentualINSS->clear();
    Digita(janela_->edPercentualINSS, c.Teclas);
    EXPECT_EQ(janela_->edPercentualINSS->text(), c.Digitado) << c.Teclas.toStdString();
    Sai(janela_->edPercentualINSS);
    EXPECT_EQ(janela_->edPercentualINSS->text(), c.AoSair) << c.Teclas.toStdString();
  }
}

TEST_F(CadastrarContaTest, EveryRealNumberColumnIsEditedAsANumber) {
  Abre();
  ASSERT_NE(janela_->Modelo(), nullptr);
  int vistos = 0;
  for (const FbColuna& c : janela_->Modelo()->Query().Fields()) {
    // Floating types, and integer types with a negative scale (stored decimals), are the columns
    // that hold real numbers.
    const bool real = c.Tipo == SQL_DOUBLE || c.Tipo == SQL_FLOAT || c.Tipo == SQL_D_FLOAT ||
                      ((c.Tipo == SQL_LONG || c.Tipo == SQL_INT64 || c.Tipo == SQL_SHORT) && c.Escala < 0);
    QWidget* controle = janela_->ControleCampo(c.Nome);
    if (!real || !controle) continue;
    ++vistos;
    EXPECT_NE(qobject_cast<TCampoNumerico*>(controle), nullptr) << c.Nome.toStdString();
  }
  // Exactly two such columns have controls in this window.
  EXPECT_EQ(vistos, 2) << "PERCENTUAL_IR and PERCENTUAL_INSS";
}

}  // namespace
