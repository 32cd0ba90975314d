// The professional register and its parameters dialog driven through their
// widgets on an embedded database.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "framework/ui/TCampoNumerico.h"
#include "registers/RegrasCadastro.h"
#include "registers/ui/TfCadastrarProfissional.h"

namespace {

class CadastrarProfissionalTest : public JanelaCadastroTeste<TfCadastrarProfissional> {
 protected:
  // Inserts through the buttons as a user would and returns the key that the save wrote back into
  // edIdProfissional. If that field is empty or not numeric, the result is 0, because
  // QString::toInt returns 0 on failure.
  int Inclui(const QString& ANome) {
    janela_->btnIncluir->click();
    janela_->edNome->setText(ANome);
    janela_->btnSalvar->click();
    return janela_->edIdProfissional->text().toInt();
  }
  // Positions the window's list on the row whose ID_PROFISSIONAL equals AId and returns whether
  // such a row was found.
  bool Seleciona(int AId) {
    return janela_->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL")}, {QString::number(AId)});
  }
  // Reads one number from a query through Valor. A null or non-numeric result comes back as 0
  // through toLongLong.
  qint64 Conta(const QString& ASQL, const QVariantList& AParams = {}) { return Valor(ASQL, AParams).toLongLong(); }
};

// The first save is tried from the Complementar tab with no name. This lets the test see the
// refusal bring the user back to the tab that holds the name field, while the window stays in edit
// mode.
TEST_F(CadastrarProfissionalTest, InsertNeedsANameAndStartsActive) {
  Abre();
  janela_->btnIncluir->click();
  janela_->PageDetalhe->setCurrentWidget(janela_->tabComplementar);
  janela_->btnSalvar->click();
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("O campo \"Nome\" deve conter valor!")});
  EXPECT_EQ(janela_->PageDetalhe->currentWidget(), janela_->tabCadastro);
  EXPECT_TRUE(janela_->EmEdicao());

  // Cleared so that the next checks see only what the second save raises.
  mensagens_.clear();
  janela_->edNome->setText(QStringLiteral("Ana D'Ávila"));
  janela_->edCPF->setText(QStringLiteral("12345678900"));  // wrong check digits: warned, saved when confirmed
  // 29 February 1980 is a real leap-day date, so it must pass and be stored in ISO form as
  // 1980-02-29.
  janela_->edDtNascimento->setText(QStringLiteral("29/02/1980"));
  janela_->btnSalvar->click();
  // Exactly one message, the CPF warning, is raised. The row found below shows that the warning
  // did not stop the save.
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("O CPF 123.456.789-00 não confere"))) << mensagens_[0].toStdString();
  // One concatenated query checks four columns at once: the key 1, SITUACAO 'A' for a new
  // professional, the CPF digits as typed without the mask shown in the warning, and the date in
  // ISO form.
  EXPECT_EQ(Valor(QStringLiteral("select ID_PROFISSIONAL || '/' || SITUACAO || '/' || CPF || '/' || DT_NASCIMENTO "
                                 "from PROFISSIONAL where NOME = ?"),
                  {QStringLiteral("Ana D'Ávila")})
                .toString(),
            QStringLiteral("1/A/12345678900/1980-02-29"));
}

// An unknown occupation code shows a label as soon as it is typed. It then blocks the save and
// returns focus to the code field. A known code shows its occupation name and is stored together
// with the RECEITA_SAUDE mark.
TEST_F(CadastrarProfissionalTest, OccupationCodeOfTheReceitasTableAndReceitaSaudeMark) {
  Abre();
  janela_->btnIncluir->click();
  janela_->edNome->setText(QStringLiteral("Paula Psicóloga"));
  // A new row starts with the mark at N, so leaving it alone would store N.
  EXPECT_EQ(QStringLiteral("N"), janela_->cbReceitaSaude->currentText());
  janela_->edCoOcupacao->setText(QStringLiteral("999"));
  EXPECT_EQ(QStringLiteral("Código fora da tabela da Receita"), janela_->lbOcupacaoCLW->text());
  // The refusal names the code and keeps the window in edit mode, so the user can correct the code
  // without retyping the rest.
  janela_->btnSalvar->click();
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("O código de ocupação 999 não existe na tabela da Receita.")});
  EXPECT_TRUE(janela_->EmEdicao());
  EXPECT_EQ(janela_->edCoOcupacao, janela_->focusWidget());
  janela_->edCoOcupacao->setText(QStringLiteral("255"));
  EXPECT_TRUE(janela_->lbOcupacaoCLW->text().startsWith(QStringLiteral("Psicólogo")));
  // Set to S before the second save, so the stored value below proves that the combo's text is
  // what gets written.
  janela_->cbReceitaSaude->setCurrentText(QStringLiteral("S"));
  janela_->btnSalvar->click();
  EXPECT_FALSE(janela_->EmEdicao());
  EXPECT_EQ(QStringLiteral("255/S"), Valor(QStringLiteral("select CO_OCUPACAO_CLW || '/' || RECEITA_SAUDE from "
                                                          "PROFISSIONAL where NOME = 'Paula Psicóloga'"))
                                         .toString());
}

// Each case starts an insert, types into the mobile field and checks the mask shown while typing.
// It then leaves the field and saves, and checks the stored digits and how the saved row is
// displayed.
TEST_F(CadastrarProfissionalTest, TelephonesAreStoredAsDigitsAndLaidOutByTheirCount) {
  Abre();
  struct Caso {
    QString Teclas, Guardado, Mostrado;
  };
  // Each case gives the keys typed, the digits stored and the text shown. Eight digits show as
  // 4-4, nine as 5-4, ten as (2) 4-4 and eleven as (2) 5-4. Punctuation the user types is dropped
  // on storage, so "(81) 3456-7890" stores 8134567890.
  const Caso casos[] = {
      {QStringLiteral("98765-4321"), QStringLiteral("987654321"), QStringLiteral("98765-4321")},
      {QStringLiteral("3456-7890"), QStringLiteral("34567890"), QStringLiteral("3456-7890")},
      {QStringLiteral("1132221234"), QStringLiteral("1132221234"), QStringLiteral("(11) 3222-1234")},
      {QStringLiteral("(81) 3456-7890"), QStringLiteral("8134567890"), QStringLiteral("(81) 3456-7890")},
      {QStringLiteral("11987654321"), QStringLiteral("11987654321"), QStringLiteral("(11) 98765-4321")},
      // No twelfth digit.
      {QStringLiteral("119876543210"), QStringLiteral("11987654321"), QStringLiteral("(11) 98765-4321")},
  };
  // The row is named after the keys typed so that the query below finds this pass's row. This
  // relies on every case having a different Teclas.
  for (const Caso& c : casos) {
    janela_->btnIncluir->click();
    janela_->edNome->setText(c.Teclas);
    Digita(janela_->edTelefoneCelular, c.Teclas);
    EXPECT_EQ(janela_->edTelefoneCelular->text(), c.Mostrado) << "while typing " << c.Teclas.toStdString();
    Sai(janela_->edTelefoneCelular);
    janela_->btnSalvar->click();
    // No message at all: each of these formats must save without a warning.
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
    // Trimmed so that trailing padding returned by the column does not affect the comparison with
    // the digits.
    EXPECT_EQ(Valor(QStringLiteral("select TELEFONE_CELULAR from PROFISSIONAL where NOME = ?"), {c.Teclas})
                  .toString()
                  .trimmed(),
              c.Guardado);
    // After the save, the stored digits are shown again under the same mask that was used while
    // typing.
    EXPECT_EQ(janela_->edTelefoneCelular->text(), c.Mostrado) << "the saved row " << c.Teclas.toStdString();
  }
}

// The delete question lists only the dependent rows that exist, with their counts. Answering no
// keeps everything. Answering yes removes the professional along with its CAIXA and PARAMETROS
// rows, but not the municipality they point to.
TEST_F(CadastrarProfissionalTest, DeletingSaysWhatGoesWithTheProfessional) {
  Abre();
  const int id = Inclui(QStringLiteral("Carlos Souza"));
  // One parameters row that points to municipality 25, which the last check expects to still exist
  // after the delete.
  Executa(QStringLiteral("insert into PARAMETROS (ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS, ID_MUNICIPIO) "
                         "values (?, 'Mensal', 5, 25)"),
          {id});
  // Two monthly cash balances, so the question must state a count of 2.
  for (int mes : {1, 2}) {
    Executa(QStringLiteral("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, SALDO) values (?, 2024, ?, 100)"),
            {id, mes});
  }
  ASSERT_TRUE(Seleciona(id));
  // resposta_ is the answer the fixture gives to the confirmation. With mbNao the first click must
  // delete nothing, and the CAIXA count of 2 below confirms that.
  resposta_ = mbNao;
  janela_->btnExcluir->click();
  ASSERT_EQ(mensagens_.size(), 1);
  const QString pergunta = mensagens_.first();
  // The generic question for one record comes first, then a newline, then the list of what goes
  // with the professional.
  EXPECT_TRUE(pergunta.startsWith(MensagemExclusao(1) + u'\n')) << "the shared question comes first";
  EXPECT_TRUE(pergunta.contains(QStringLiteral("Carlos Souza"))) << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(QStringLiteral("2 saldo(s) mensal(is) de caixa"))) << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(QStringLiteral("1 parametrização"))) << pergunta.toStdString();
  // No RPA rows were inserted, so that kind must not appear in the list.
  EXPECT_FALSE(pergunta.contains(QStringLiteral("RPA"))) << "only what exists is listed";
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from CAIXA where ID_PROFISSIONAL = ?"), {id}), 2);

  resposta_ = mbSim;
  // The same click, now answered mbSim, performs the delete.
  janela_->btnExcluir->click();
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from PROFISSIONAL where ID_PROFISSIONAL = ?"), {id}), 0);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from CAIXA where ID_PROFISSIONAL = ?"), {id}), 0);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from PARAMETROS where ID_PROFISSIONAL = ?"), {id}), 0);
  // Municipality 25 survives, so the delete removes only rows that belong to the professional.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from MUNICIPIO where ID_MUNICIPIO = 25")), 1);
}

TEST_F(CadastrarProfissionalTest, ParametersAreOpenedForTheCurrentRow) {
  Abre();
  // With an empty list the click must return without opening the modal dialog. No timer is set
  // yet, so a dialog opened here would block the test.
  janela_->btnParametrizar->click();  // an empty list: nothing opens
  const int id = Inclui(QStringLiteral("Beatriz Lima"));
  ASSERT_TRUE(Seleciona(id));
  QString idVisto, nomeVisto;
  // The modal dialog runs its own event loop inside click(). A zero-delay timer queues the
  // inspection to run inside that loop; it reads the two fields and rejects the dialog so that
  // click() returns.
  QTimer::singleShot(0, janela_, [&] {
    auto* dlg = qobject_cast<TfParametrizarProfissional*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    idVisto = dlg->edIdProfissional->text();
    nomeVisto = dlg->edNomeProfissional->text();
    dlg->reject();
  });
  janela_->btnParametrizar->click();
  EXPECT_EQ(idVisto, QString::number(id));
  EXPECT_EQ(nomeVisto, QStringLiteral("Beatriz Lima"));
}

TEST_F(CadastrarProfissionalTest, ParametersAreSavedWithTheirMunicipality) {
  Abre();
  const int id = Inclui(QStringLiteral("Davi Rocha"));
  // The dialog is built on the window's fdm and given the key directly, so it is driven without
  // the window's button.
  TfParametrizarProfissional dlg(janela_->fdm);
  dlg.edIdProfissional->setText(QString::number(id));
  dlg.show();
  // The professional has no PARAMETROS row yet, so showing the dialog leaves both fields empty.
  EXPECT_TRUE(dlg.cbApuracao->currentText().isEmpty()) << "no row yet";
  EXPECT_TRUE(dlg.edAliquota->text().isEmpty());

  struct Caso {
    QString Municipio;
    QString Mensagem;   // of leaving the field
    QString Guardado;   // ID_MUNICIPIO as stored, "null" for none
    QString Nome;       // name shown after the save
  };
  // Three saves follow each other on the same row. An empty municipality stores null. 17 stores 17
  // and shows its name. 99999 is refused both on leaving the field and on the save, so the 17 from
  // the previous pass is still stored.
  const Caso casos[] = {
      {QString(), QString(), QStringLiteral("null"), QString()},
      {QStringLiteral("17"), QString(), QStringLiteral("17"), QStringLiteral("Recife")},
      {QStringLiteral("99999"), QStringLiteral("Município \"99999\" não registrado!"), QStringLiteral("17"),
       QStringLiteral("Recife")},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    dlg.cbApuracao->setCurrentText(QStringLiteral("Trimestral"));
    dlg.edAliquota->setText(QStringLiteral("2,5"));
    dlg.edIdMunicipio->setText(c.Municipio);
    // edIdMunicipioExit returns true when the field is empty or names a municipality that exists.
    // Otherwise it reports the message checked on the next line.
    EXPECT_EQ(dlg.edIdMunicipioExit(), c.Mensagem.isEmpty()) << c.Municipio.toStdString();
    EXPECT_EQ(mensagens_.value(0), c.Mensagem);
    mensagens_.clear();
    // A municipality that does not exist is refused by the database.
    const bool gravou = dlg.btnGravarClick();
    EXPECT_EQ(gravou, c.Mensagem.isEmpty()) << c.Municipio.toStdString();
    EXPECT_EQ(mensagens_.value(0), gravou ? QStringLiteral("Dados gravados!") : QStringLiteral("Erro ao gravar parametrização!"));
    // The cast and coalesce turn the stored key into text and a null into "null", so every case
    // compares as a string.
    const QVariant m = Valor(QStringLiteral("select coalesce(cast(ID_MUNICIPIO as varchar(10)), 'null') from PARAMETROS "
                                            "where ID_PROFISSIONAL = ?"),
                             {id});
    EXPECT_EQ(m.toString(), c.Guardado) << c.Municipio.toStdString();
    // The municipality name is checked only after a save that succeeded.
    if (gravou) EXPECT_EQ(dlg.edNomeMunicipio->text(), c.Nome);
  }
  // "2,5", typed with a decimal comma, is stored as 2.5. left(13) keeps "Trimestral/2.", so the
  // digits the database prints after the point do not matter.
  EXPECT_EQ(Valor(QStringLiteral("select APURACAO || '/' || ALIQUOTA_ISS from PARAMETROS where ID_PROFISSIONAL = ?"),
                  {id})
                .toString()
                .left(13),
            QStringLiteral("Trimestral/2."));
  dlg.close();
}

TEST_F(CadastrarProfissionalTest, TheParameterRateTakesOnlyANumberFrom0To100) {
  Abre();
  const int id = Inclui(QStringLiteral("Elisa Prado"));
  // A row with rate 5 exists before the dialog opens. The dialog shows it, and the refused inputs
  // below can be seen to leave it untouched.
  Executa(QStringLiteral("insert into PARAMETROS (ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS) values (?, 'Mensal', 5)"),
          {id});
  TfParametrizarProfissional dlg(janela_->fdm);
  dlg.edIdProfissional->setText(QString::number(id));
  dlg.show();
  // The loaded rate is shown with a decimal comma and two decimal places.
  EXPECT_EQ(dlg.edAliquota->text(), QStringLiteral("5,00"));
  const QString recusa = QStringLiteral("O campo \"Alíquota\" deve ser um número entre 0 e 100.");
  struct Caso {
    QString Texto;
    double Guardado;  // ALIQUOTA_ISS afterwards
    QString Mensagem;
  };
  // Three inputs are refused: letters, a negative value and a value with a thousands separator.
  // They come before any accepted save, so 5 stays stored. Then 2.5 with a point, the bound 100,
  // and an empty field (stored as 0) are accepted.
  const Caso casos[] = {
      {QStringLiteral("abc"), 5, recusa},
      {QStringLiteral("-5"), 5, recusa},
      {QStringLiteral("1.234,56"), 5, recusa},
      {QStringLiteral("2.5"), 2.5, QStringLiteral("Dados gravados!")},
      {QStringLiteral("100"), 100, QStringLiteral("Dados gravados!")},
      {QString(), 0, QStringLiteral("Dados gravados!")},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    dlg.edAliquota->setText(c.Texto);
    // btnGravarClick returns whether it saved, which is true exactly when the input is not
    // refused.
    EXPECT_EQ(dlg.btnGravarClick(), c.Mensagem != recusa) << c.Texto.toStdString();
    // Each attempt raises exactly one message, either the refusal or the confirmation.
    EXPECT_EQ(mensagens_, QStringList{c.Mensagem}) << c.Texto.toStdString();
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select ALIQUOTA_ISS from PARAMETROS where ID_PROFISSIONAL = ?"), {id})
                         .toDouble(),
                     c.Guardado)
        << c.Texto.toStdString();
  }
  // The last case saved an empty field as 0, and the dialog reloads and shows it as 0,00.
  EXPECT_EQ(dlg.edAliquota->text(), QStringLiteral("0,00")) << "reloaded after the save";
  dlg.close();
}

// A date that fails on save brings the window to that field's tab and focuses the field. The
// message names the field with its on-screen label rather than its column. The window stays in
// edit mode and nothing is stored.
TEST_F(CadastrarProfissionalTest, AFieldThatFailsIsShownOnItsTabAndNamedAsOnScreen) {
  Abre();
  struct Caso {
    QLineEdit* Campo;
    QWidget* Aba;     // where the field is
    QWidget* Outra;   // where the user is when saving
    QString Rotulo;
  };
  // Each case saves from the other tab, so the switch to the field's own tab can be observed.
  const Caso casos[] = {
      {janela_->edDtNascimento, janela_->tabCadastro, janela_->tabComplementar, QStringLiteral("Data Nascimento")},
      {janela_->edDtInscricao, janela_->tabComplementar, janela_->tabCadastro,
       QStringLiteral("Data Inscrição Orgão de Classe")},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    janela_->btnIncluir->click();
    janela_->edNome->setText(QStringLiteral("Fábio Reis"));
    // 31 February does not exist, so the save must refuse it.
    c.Campo->setText(QStringLiteral("31/02/1980"));
    janela_->PageDetalhe->setCurrentWidget(c.Outra);
    janela_->btnSalvar->click();
    ASSERT_EQ(mensagens_.size(), 1) << c.Rotulo.toStdString();
    EXPECT_EQ(mensagens_.first(), QStringLiteral("O campo \"%1\" não contém valor válido!").arg(c.Rotulo));
    EXPECT_EQ(janela_->PageDetalhe->currentWidget(), c.Aba) << c.Rotulo.toStdString();
    EXPECT_EQ(janela_->focusWidget(), c.Campo) << c.Rotulo.toStdString();
    EXPECT_TRUE(janela_->EmEdicao());
    // The count stays 0 because each pass cancels its insert before the next one starts.
    EXPECT_EQ(Conta(QStringLiteral("select count(*) from PROFISSIONAL")), 0);
    // Cancelling leaves edit mode, so the next pass's insert starts from the list and not from an
    // unsaved row.
    janela_->btnCancelar->click();
  }
}

}  // namespace
