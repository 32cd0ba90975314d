// The receive and pay dialogs on a real database, offscreen: the derived
// amount follows the amounts typed, Salvar realises once with its postings
// and cash figure, refusals and failures write nothing and tell the user,
// and an obligation another user realised first is left as that user left
// it.
#include "BaseObrigacoes.h"
#include "framework/Preferencias.h"

#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfzForm.h"
#include "obligations/ui/TfRealizarObrigacao.h"
#include "obligations/ui/TfRegistrarObrigacoes.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "support/TecladoTeste.h"

namespace {

class ObrigacoesJanelasTest : public ObrigacoesBase {
 protected:
  // Confirmation questions get resposta_, which is Yes unless a case sets it otherwise, and every
  // other message gets OK. Each text is recorded so tests can compare the exact sequence, such as
  // a question followed by an error.
  void SetUp() override {
    ObrigacoesBase::SetUp();
    AmbienteForm().LayoutFile = dir2_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir2_.path() + u'/';
    Preferencias().DefineArquivo(dir2_.filePath(QStringLiteral("uxPreferences.ini")));
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      if (p.Tipo == TipoMensagem::Confirmacao) return resposta_;
      return int(mbOK);
    });
  }
  void TearDown() override {
    // Deleting a null registrar_ does nothing, so tests that never open the register are not
    // affected.
    delete registrar_;
    DefineManipuladorMensagem(anterior_);
  }

  // The register listing the professional's obligations of 2025.
  TfRegistrarObrigacoes* AbreRegistro() {
    registrar_ = new TfRegistrarObrigacoes(Abre());
    // Each realise dialog opened from the register gets its own data module.
    registrar_->ModuloDialogo = [this] { return Abre(); };
    registrar_->show();
    registrar_->edFiltroProfissional->setText(QString::number(kProf));
    registrar_->VerificaFiltroProfissional();
    registrar_->edFiltroAno->setValue(2025);
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
    return registrar_;
  }

  // Fills a new obligation in the register as the user would.
  void Preenche(int AGrupo, int AConta, const QString& AValor, const QDate& AVencimento = QDate(2025, 2, 20)) {
    registrar_->edIdPessoa->setText(QStringLiteral("1"));
    registrar_->edDtVencimento->DefineData(AVencimento);
    registrar_->edIdGrupo->setText(QString::number(AGrupo));
    registrar_->edIdConta->setText(QString::number(AConta));
    // Runs the account check as leaving the box would, which fills in the rubric: 3-001 for group
    // 3 and account 1.
    registrar_->VerificaConta();
    registrar_->edHistorico->setText(QStringLiteral("Consulta"));
    registrar_->edDocumento->setText(QStringLiteral("NF 1"));
    registrar_->edValor->setText(AValor);
  }
  QString Coluna(const char* AColuna, int ANumero) {
    // The column or expression is spliced into the query text. Values are trimmed so that padding
    // in the result does not affect comparisons such as "P".
    return Valor(QStringLiteral("select %1 from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?")
                     .arg(QLatin1String(AColuna)),
                 {kProf, ANumero})
        .toString()
        .trimmed();
  }

  // The dialog of the obligation's direction, filled as the register fills it.
  std::unique_ptr<TfRealizarObrigacao> Dialogo(int ANumero) {
    const int grupo =
        Valor("select ID_GRUPO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, ANumero})
            .toInt();
    std::unique_ptr<TfRealizarObrigacao> d;
    // Credit groups open the receive dialog and all other groups the pay dialog.
    if (ObrigacaoCredito(grupo))
      d = std::make_unique<TfReceberObrigacoes>(Abre());
    else
      d = std::make_unique<TfPagarObrigacoes>(Abre());
    TDadosObrigacao o;
    o.IdProfissional = kProf;
    o.NuObrigacao = ANumero;
    o.IdPessoa = 1;
    o.IdGrupo = grupo;
    o.IdConta =
        Valor("select ID_CONTA from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, ANumero}).toInt();
    o.Rubrica = RubricaObrigacao(o.IdGrupo, o.IdConta);
    o.Historico = QStringLiteral("Honorários");
    o.Documento = QStringLiteral("NF 12");
    o.Valor = Dinheiro::DeReais(
        Valor("select VALOR from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, ANumero})
            .toDouble());
    // Filling in the dialog derives the effective amount at once, which the first test checks
    // before any amount is typed.
    d->Preenche(o);
    return d;
  }

  QStringList mensagens_;
  int resposta_ = mbSim;
  TfRegistrarObrigacoes* registrar_ = nullptr;

 private:
  QTemporaryDir dir2_;
  ManipuladorMensagem anterior_;
};

TEST_F(ObrigacoesJanelasTest, SalvarRealisesOnceWithTheAmountsTypedAndTheDerivedAmountShown) {
  struct Caso {
    const char* Nome;
    int Grupo;
    const char* Valor;
    QStringList Parcelas;  // in the dialog's order
    const char* Derivado;
    const char* Pergunta;
    const char* Figura;
    int Lancamentos;
  };
  // Receive: 1.000,00 - 110,00 - 50,00 = 840,00, with three postings (the amount and two
  // withholdings). Pay: 500,00 + 10,00 = 510,00, with two postings. The March figure accumulates
  // across cases: 840,00, then 840,00 - 510,00 = 330,00, then 330,00 - 75,50 = 254,50.
  const Caso casos[] = {
      {"receive", 2, "1.000,00", {"110,00", "50,00", "", ""}, "840,00", "Confirma o recebimento?", "840,00", 3},
      {"pay", 3, "500,00", {"10,00", ""}, "510,00", "Confirma o pagamento?", "330,00", 2},
      {"pay untouched", 4, "75,50", {"", ""}, "75,50", "Confirma o pagamento?", "254,50", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    mensagens_.clear();
    const int n = Obrigacao(c.Grupo, 1, c.Valor);
    std::unique_ptr<TfRealizarObrigacao> d = Dialogo(n);
    // Receiving has four amount boxes and paying has two, and each case's list must match.
    ASSERT_EQ(c.Parcelas.size(), d->Parcelas.size());
    EXPECT_EQ(QString::fromUtf8(c.Valor), d->edValorEfetivo->text());  // filled: derived at once
    for (int i = 0; i < c.Parcelas.size(); ++i) d->Parcelas[i]->setText(c.Parcelas[i]);
    EXPECT_EQ(QString::fromUtf8(c.Derivado), d->edValorEfetivo->text());
    d->edHistorico->setText(QStringLiteral("Editado"));
    d->edDtPagamento->DefineData(QDate(2025, 3, 10));
    EXPECT_TRUE(d->btnSalvarClick());
    EXPECT_EQ(QStringList{QString::fromUtf8(c.Pergunta)}, mensagens_);
    EXPECT_FALSE(d->btnSalvar->isEnabled());
    // A second click finds Salvar disabled and returns false; the figure and posting count below
    // show that only one realisation was written.
    EXPECT_FALSE(d->btnSalvarClick());  // one dialog realises once
    EXPECT_EQ(R(c.Figura), Figura(2025, 3));
    EXPECT_EQ(c.Lancamentos, Lancamentos(n).size());
    // The edited history goes to the first posting, while the obligation keeps its own history.
    EXPECT_TRUE(Lancamentos(n).first().endsWith(QStringLiteral("Editado")));
    EXPECT_EQ(QStringLiteral("Honorários"),
              Valor("select HISTORICO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, n}));
  }
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, RefusedOrUnconfirmedSavesWriteNothingAndKeepTheDialogOpenForAnotherTry) {
  const int n = Obrigacao(1, 1, "100,00");
  struct Caso {
    const char* Nome;
    const char* Inss;
    QDate Data;
    int Resposta;
    const char* Mensagem;
  };
  // "100,01" is one cent above the 100,00 obligation. "abc" is refused with a message naming the
  // INSS field. In the No case the question itself is the only message.
  const Caso casos[] = {
      {"no payment date", "", QDate(), mbSim, "O campo \"Data Pagamento\" deve conter valor!"},
      {"withholdings above the amount", "100,01", QDate(2025, 3, 1), mbSim,
       "As retenções não podem ser maiores que o valor da obrigação!"},
      {"a withholding that is no amount", "abc", QDate(2025, 3, 1), mbSim, "Valor INSS"},
      {"answered No", "10,00", QDate(2025, 3, 1), mbNao, "Confirma o recebimento?"},
  };
  const QStringList antes = Retrato();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    mensagens_.clear();
    resposta_ = c.Resposta;
    std::unique_ptr<TfRealizarObrigacao> d = Dialogo(n);
    d->Parcelas[0]->setText(QString::fromUtf8(c.Inss));
    d->edDtPagamento->DefineData(c.Data);
    // Each refusal returns false, shows exactly one message and leaves Salvar enabled, so the same
    // dialog could save again.
    EXPECT_FALSE(d->btnSalvarClick());
    ASSERT_EQ(1, mensagens_.size());
    EXPECT_TRUE(mensagens_[0].contains(QString::fromUtf8(c.Mensagem))) << mensagens_[0].toStdString();
    EXPECT_TRUE(d->btnSalvar->isEnabled());
    // The database snapshot still equals the one taken before the first case, so no refusal wrote
    // anything.
    EXPECT_EQ(antes, Retrato());
  }
}

TEST_F(ObrigacoesJanelasTest, AnotherUserRealisingFirstLeavesTheirRealisationAndTheDialogSaysSo) {
  const int n = Obrigacao(2, 1, "1.000,00");
  std::unique_ptr<TfRealizarObrigacao> primeiro = Dialogo(n);
  // Two dialogs on the same pending obligation, each with its own data module, act as two users.
  std::unique_ptr<TfRealizarObrigacao> segundo = Dialogo(n);
  for (TfRealizarObrigacao* d : {primeiro.get(), segundo.get()}) {
    d->Parcelas[0]->setText(QStringLiteral("110,00"));
    d->edDtPagamento->DefineData(QDate(2025, 3, 10));
  }
  ASSERT_TRUE(primeiro->btnSalvarClick());
  const QStringList depois = Retrato();
  mensagens_.clear();
  EXPECT_FALSE(segundo->btnSalvarClick());
  // First the confirmation question, then the message naming another user.
  ASSERT_EQ(2, mensagens_.size());
  EXPECT_TRUE(mensagens_[1].contains(QStringLiteral("outro usuário"))) << mensagens_[1].toStdString();
  EXPECT_FALSE(segundo->btnSalvar->isEnabled());
  EXPECT_EQ(depois, Retrato());
  // The March figure holds only the first realisation: 1.000,00 - 110,00 = 890,00.
  EXPECT_EQ(R("890,00"), Figura(2025, 3));
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, AFailureInTheMiddleWritesNothingSaysSoAndTheSameDialogSucceedsAfterwards) {
  InstalaFalhas();
  const int n = Obrigacao(2, 1, "1.000,00");
  std::unique_ptr<TfRealizarObrigacao> d = Dialogo(n);
  d->Parcelas[0]->setText(QStringLiteral("110,00"));
  d->Parcelas[1]->setText(QStringLiteral("50,00"));
  d->edDtPagamento->DefineData(QDate(2025, 3, 10));
  const QStringList antes = Retrato();
  for (int passo : {1, 3, 5}) {  // the obligation, a posting, the cash figure
    SCOPED_TRACE(passo);
    mensagens_.clear();
    // The chosen write step is made to fail, and 0 is used for the final try, which succeeds.
    FalhaNo(passo);
    EXPECT_FALSE(d->btnSalvarClick());
    // First the confirmation, then the failure message saying that nothing was written.
    ASSERT_EQ(2, mensagens_.size());
    EXPECT_TRUE(mensagens_[1].contains(QStringLiteral("nada foi gravado"))) << mensagens_[1].toStdString();
    EXPECT_TRUE(d->btnSalvar->isEnabled());
    EXPECT_EQ(antes, Retrato());
    EXPECT_EQ(0, Divergencias());
  }
  FalhaNo(0);
  // After three failures, the same dialog realises with 1.000,00 - 110,00 - 50,00 = 840,00 and
  // three postings.
  EXPECT_TRUE(d->btnSalvarClick());
  EXPECT_EQ(R("840,00"), Figura(2025, 3));
  EXPECT_EQ(3, Lancamentos(n).size());
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, TheRegisterSavesPendingRowsWithTheRubricOfTheGroupAndAccountAtSave) {
  AbreRegistro();
  EXPECT_EQ(QStringLiteral("Registrar Obrigações"), registrar_->windowTitle());

  // Group changed after the account was left: the rubric follows the group.
  registrar_->btnIncluirClick();
  ASSERT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);
  // Incluir takes the professional from the list's filter.
  EXPECT_EQ(QString::number(kProf), registrar_->edIdProfissional->text());
  Preenche(3, 1, QStringLiteral("150,00"));
  EXPECT_EQ(QStringLiteral("3-001"), registrar_->edRubrica->text());
  // The group changes after the account check and without a new check, yet the saved rubric is
  // 4-001, so the rubric is worked out again on saving.
  registrar_->edIdGrupo->setText(QStringLiteral("4"));
  ASSERT_TRUE(registrar_->btnSalvarClick()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(QStringLiteral("4-001"), Coluna("RUBRICA", 1));
  EXPECT_EQ(QStringLiteral("P"), Coluna("SITUACAO", 1));
  // Due 20 February 2025, which gives year 2025 and month 2.
  EXPECT_EQ(QStringLiteral("2025|2"), Coluna("ANO || '|' || MES", 1));
  EXPECT_EQ(1, registrar_->ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt());

  // Refusals keep the row in edit mode and write nothing.
  struct Caso {
    const char* Nome;
    const char* Grupo;
    const char* Documento;
    const char* Mensagem;
  };
  // Group 5 lies outside the allowed range of 1 to 4, and the document is a required field.
  const Caso casos[] = {
      {"group 5", "5", "NF", "Preencha o campo \"Grupo\" com valor entre \"1\" e \"4\"!"},
      {"no document", "1", "", "O campo \"Documento\" deve conter valor!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    mensagens_.clear();
    const QStringList antes = Retrato();
    registrar_->btnIncluirClick();
    Preenche(1, 1, QStringLiteral("10,00"));
    registrar_->edIdGrupo->setText(QString::fromUtf8(c.Grupo));
    registrar_->edDocumento->setText(QString::fromUtf8(c.Documento));
    EXPECT_FALSE(registrar_->btnSalvarClick());
    EXPECT_EQ(QStringList{QString::fromUtf8(c.Mensagem)}, mensagens_);
    EXPECT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);
    EXPECT_EQ(antes, Retrato());
    // Realise stays disabled while a new row is being edited and comes back once the insertion is
    // cancelled.
    EXPECT_FALSE(registrar_->btnRealizar->isEnabled()) << "nothing saved to realise yet";
    registrar_->btnCancelarClick();
    EXPECT_TRUE(registrar_->btnRealizar->isEnabled());
  }

  // Altered while another user realises it: the save is refused and the
  // realisation stays whole.
  mensagens_.clear();
  registrar_->btnAlterarClick();
  ASSERT_EQ(QStringLiteral("A"), registrar_->CurrentOperation);
  registrar_->edHistorico->setText(QStringLiteral("Alterada"));
  // The realisation goes straight through dac while the register is altering obligation 1, as
  // another user's would.
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, Realizacao(1, QDate(2025, 3, 1))));
  const QStringList realizada = Retrato();
  // The save is refused with one message naming another user, and the snapshot shows the
  // realisation left whole.
  EXPECT_FALSE(registrar_->btnSalvarClick());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("outro usuário"))) << mensagens_[0].toStdString();
  EXPECT_EQ(realizada, Retrato());
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, RealisingFromTheRegisterThenAlteringOrRealisingAgainIsRefused) {
  const int n = Obrigacao(2, 1, "1.000,00");
  AbreRegistro();
  ASSERT_EQ(1, registrar_->Modelo()->rowCount());
  int dialogos = 0;
  // Stands in for showing the dialog. It checks what the register filled in, types the
  // withholdings and the date, saves, and counts how often it runs.
  registrar_->MostraDialogo = [&](TfRealizarObrigacao& d) {
    ++dialogos;
    EXPECT_EQ(QStringLiteral("Receber Obrigações"), d.windowTitle());
    EXPECT_EQ(QStringLiteral("2-001"), d.edRubrica->text());
    EXPECT_EQ(QStringLiteral("20/02/2025"), d.edDtVencimento->text());
    EXPECT_EQ(QStringLiteral("1.000,00"), d.edValorObrigacao->text());
    d.Parcelas[0]->setText(QStringLiteral("110,00"));
    d.Parcelas[1]->setText(QStringLiteral("50,00"));
    d.edDtPagamento->DefineData(QDate(2025, 3, 10));
    EXPECT_TRUE(d.btnSalvarClick());
  };
  registrar_->btnRealizarClick();
  EXPECT_EQ(1, dialogos);
  // The list shows the realised row, still current.
  EXPECT_EQ(QStringLiteral("R"), registrar_->ValorCampo(QStringLiteral("SITUACAO")).toString());
  // 1.000,00 - 110,00 - 50,00 = 840,00, seen both in the list's current row and in the March
  // figure.
  EXPECT_EQ(R("840,00"), Dinheiro::DeReais(registrar_->ValorCampo(QStringLiteral("VR_EFETIVO")).toDouble()));
  EXPECT_EQ(R("840,00"), Figura(2025, 3));
  EXPECT_EQ(3, Lancamentos(n).size());

  const QStringList antes = Retrato();
  // Altering or realising a realised obligation shows the catalogue's message 2 and leaves no
  // operation open.
  for (auto comando : {&TfRegistrarObrigacoes::btnAlterarClick, &TfRegistrarObrigacoes::btnRealizarClick}) {
    mensagens_.clear();
    (registrar_->*comando)();
    EXPECT_EQ(QStringList{MensagemExclusao(2)}, mensagens_);
    EXPECT_TRUE(registrar_->CurrentOperation.isEmpty());
  }
  // Still one dialog, because both refusals came before any dialog was shown.
  EXPECT_EQ(1, dialogos);
  EXPECT_EQ(antes, Retrato());
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, EveryDeletionAsksAndARealisedOneTakesItsPostingsAndCashFigureAlong) {
  const int realizada = Obrigacao(2, 1, "1.000,00");
  TRealizacaoObrigacao r = Realizacao(realizada, QDate(2025, 3, 10));
  r.Inss = R("110,00");
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
  const int pendente = Obrigacao(3, 1, "20,00");
  AbreRegistro();
  // Each row in the colour of its direction and state, away from the
  // current row.
  registrar_->resize(1000, 600);
  // The other obligation is made current so the target row shows its own colour rather than the
  // selection's. Of the two rows, the one that is not current is sampled, 3 pixels in from the
  // left of column 1 at mid-height.
  auto cor = [&](int ANumero) {
    const int outra = ANumero == realizada ? pendente : realizada;
    EXPECT_TRUE(registrar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_OBRIGACAO"}, {"1", QString::number(outra)}));
    const int linha = registrar_->LinhaAtual() == 0 ? 1 : 0;
    const QImage grade = registrar_->DBGrid->viewport()->grab().toImage();
    const QRect r = registrar_->DBGrid->visualRect(registrar_->Modelo()->index(linha, 1));
    return grade.pixelColor(r.left() + 3, r.center().y());
  };
  EXPECT_EQ(QColor(166, 202, 240), cor(realizada));  // sky blue
  EXPECT_EQ(QColor(Qt::darkGreen), cor(pendente));
  struct Caso {
    const char* Nome;
    int Numero;
    int Resposta;
    int Pergunta;  // of the deletion catalogue
    bool Excluida;
  };
  // Pending obligations ask catalogue question 1 and realised ones question 3. No keeps the row
  // and the snapshot, while Yes removes the row.
  const Caso casos[] = {
      {"pending, No", pendente, mbNao, 1, false},
      {"pending, Yes", pendente, mbSim, 1, true},
      {"realised, No", realizada, mbNao, 3, false},
      {"realised, Yes", realizada, mbSim, 3, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    mensagens_.clear();
    resposta_ = c.Resposta;
    ASSERT_TRUE(registrar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_OBRIGACAO"}, {"1", QString::number(c.Numero)}));
    const QStringList antes = Retrato();
    registrar_->btnExcluirClick();
    EXPECT_EQ(QStringList{MensagemExclusao(c.Pergunta)}, mensagens_);
    EXPECT_EQ(c.Excluida ? 0 : 1,
              Valor("select count(*) from OBRIGACAO where NU_OBRIGACAO = ?", {c.Numero}).toInt());
    if (!c.Excluida) EXPECT_EQ(antes, Retrato());
  }
  EXPECT_EQ(0, registrar_->Modelo()->rowCount());
  // After both deletions the list is empty, March has no cash figure at all and no transaction
  // remains, so the realised obligation's postings went with it.
  EXPECT_FALSE(Figura(2025, 3).has_value());
  EXPECT_EQ(0, Valor("select count(*) from TRANSACAO").toInt());
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesJanelasTest, TabInThePayAndReceiveDialogsFollowsTheScreenAndTheNamesFit) {
  TDadosObrigacao o;
  o.IdProfissional = kProf;
  o.NoProfissional = QStringLiteral("José da Silva");
  o.NuObrigacao = 1;
  o.IdPessoa = 1;
  // Long person and account names test that their boxes are wide enough to show them whole.
  o.NoPessoa = QStringLiteral("Maria Aparecida dos Santos Albuquerque Cavalcanti de Oliveira");
  o.IdConta = 1;
  o.DeConta = QStringLiteral("Honorários de consultas e atendimentos particulares em consultório");
  o.Historico = QStringLiteral("Honorários");
  o.Valor = R("500,00");
  for (bool credito : {true, false}) {
    SCOPED_TRACE(credito ? "receive" : "pay");
    std::unique_ptr<TfRealizarObrigacao> d;
    if (credito) d = std::make_unique<TfReceberObrigacoes>(Abre());
    else d = std::make_unique<TfPagarObrigacoes>(Abre());
    o.IdGrupo = credito ? 2 : 3;
    d->Preenche(o);
    ASSERT_TRUE(teclado::Ativa(d.get()));

    // The names are read whole.
    for (QLineEdit* e : {d->edNoPessoa, d->edDeConta})
      EXPECT_GE(e->contentsRect().width(), e->fontMetrics().horizontalAdvance(e->text())) << e->text().toStdString();

    // The chain from the history: every field typed, in the order on screen.
    const QList<QWidget*> cadeia = teclado::CadeiaTab(d.get(), d->edHistorico);
    QList<QWidget*> esperada{d->edHistorico, d->edDocumento};
    for (TCampoNumerico* p : d->Parcelas) esperada << p;
    esperada << d->edDtPagamento << d->btnSalvar << d->btnRetornar;
    EXPECT_EQ(esperada, cadeia);
    for (int i = 0; i + 1 < cadeia.size(); ++i)
      EXPECT_TRUE(teclado::Depois(d.get(), cadeia[i], cadeia[i + 1]))
          << cadeia[i]->objectName().toStdString() << " -> " << cadeia[i + 1]->objectName().toStdString();

    // The date typed after the last amount lands in its box; the history
    // stays as it was.
    d->Parcelas.last()->setFocus();
    teclado::Tecla(Qt::Key_Tab);
    ASSERT_EQ(d->edDtPagamento, QApplication::focusWidget());
    // Only digits are typed, and the date box reads 10032025 as 10 March 2025.
    QTest::keyClicks(d->edDtPagamento, QStringLiteral("10032025"));
    EXPECT_EQ(QDate(2025, 3, 10), d->edDtPagamento->Data());
    EXPECT_EQ(QStringLiteral("Honorários"), d->edHistorico->text());
  }
}

TEST_F(ObrigacoesJanelasTest, TheRegistersKeysAnswerAfterEveryCommandAndTabFollowsTheRecord) {
  using teclado::FocoDentro;
  using teclado::Tecla;
  AbreRegistro();
  ASSERT_TRUE(teclado::Ativa(registrar_));
  Tecla(Qt::Key_F2);
  ASSERT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);

  // Tab walks the record's fields top to bottom, left to right.
  QList<QWidget*> campos;
  // Only widgets inside the record group are kept, so other stops in the chain are ignored.
  for (QWidget* w : teclado::CadeiaTab(registrar_, registrar_->edIdProfissional))
    if (registrar_->grpRegistro->isAncestorOf(w)) campos << w;
  EXPECT_EQ((QList<QWidget*>{registrar_->edIdProfissional, registrar_->edIdPessoa, registrar_->edDtVencimento,
                             registrar_->edIdGrupo, registrar_->edIdConta, registrar_->edHistorico,
                             registrar_->edDocumento, registrar_->edValor}),
            campos);
  for (int i = 0; i + 1 < campos.size(); ++i)
    EXPECT_TRUE(teclado::Depois(registrar_, campos[i], campos[i + 1])) << campos[i]->objectName().toStdString();

  // Refused: a required field is empty; the keys still answer.
  Tecla(Qt::Key_F8);
  // F8 turns on repeated insertion, which keeps the window in insert mode after the later save.
  ASSERT_TRUE(registrar_->RepeteInclusao());
  // F5 saves, but with required fields empty the save is refused; the row stays in insert mode and
  // focus stays inside the window.
  Tecla(Qt::Key_F5);
  EXPECT_FALSE(mensagens_.isEmpty());
  EXPECT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);
  EXPECT_TRUE(FocoDentro(registrar_));

  // Saved: the repeated one keeps the professional and the due date.
  mensagens_.clear();
  Preenche(3, 1, QStringLiteral("80,00"), QDate(2025, 10, 3));
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(1, Valor("select count(*) from OBRIGACAO where DT_VENCIMENTO = ?", {QDate(2025, 10, 3)}).toInt());
  ASSERT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);
  EXPECT_EQ(QString::number(kProf), registrar_->edIdProfissional->text());
  EXPECT_EQ(QDate(2025, 10, 3), registrar_->edDtVencimento->Data());
  EXPECT_TRUE(FocoDentro(registrar_));

  Tecla(Qt::Key_F8);
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(registrar_->CurrentOperation.isEmpty());
  EXPECT_TRUE(FocoDentro(registrar_));
  Tecla(Qt::Key_F3);
  ASSERT_EQ(QStringLiteral("A"), registrar_->CurrentOperation);
  // Saving an unchanged alteration with F5 closes the operation.
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(registrar_->CurrentOperation.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_TRUE(FocoDentro(registrar_));
  // The keys still answer after that save: F2 starts another insertion and F6 cancels it.
  Tecla(Qt::Key_F2);
  EXPECT_EQ(QStringLiteral("I"), registrar_->CurrentOperation);
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(registrar_->CurrentOperation.isEmpty());
}

}  // namespace
