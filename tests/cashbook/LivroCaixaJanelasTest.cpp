// The posting window and the cash statement window on a real database,
// offscreen: postings saved through the window move the month's cash
// figure, refused amounts and postings another user changed write nothing
// and keep the user's input, and the statement opens with everything dated
// before its start and lists the postings by date.
#include "cashbook/LivroTeste.h"
#include "cashbook/LivroCaixa.h"
#include "cashbook/VerificaIntegridade.h"
#include "cashbook/ui/TfApurarLivroCaixa.h"
#include "cashbook/ui/TfLancarTransacoes.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "data/ContextoDados.h"
#include "reports/ReportPages.h"
#include "reports/TfReports.h"
#include "framework/ui/TextoErro.h"
#include "support/TecladoTeste.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <QFileInfo>
#include <QPrinter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support/PalavrasPDF.h"

#include <optional>

namespace {



class LivroCaixaJanelasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva")});
    dac.UpdateTransaction().Commit();
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), dir_.filePath("LIVRO.FDB")));
    QFile::setPermissions(dir_.filePath("LIVRO.FDB"), QFile::ReadOwner | QFile::WriteOwner);
    params_.Database = dir_.filePath("LIVRO.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? int(mbSim) : int(mbOK);
    });
  }
  void TearDown() override {
    delete lancar_;
    delete apurar_;
    reports_.reset();
    dac_.reset();
    DefineManipuladorMensagem(anterior_);
  }

  TfLancarTransacoes* AbreLancar() {
    lancar_ = new TfLancarTransacoes(std::make_unique<TfDAC>(params_));
    lancar_->show();
    lancar_->edFiltroProfissional->setText(QString::number(kProf));
    lancar_->VerificaFiltroProfissional();
    lancar_->edFiltroAno->setValue(2025);  // lists again
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
    return lancar_;
  }

  // Fills a new posting in the window as the user would and saves it.
  bool Lanca(const QDate& AData, int AGrupo, int AConta, const QString& AValor) {
    lancar_->btnIncluirClick();
    EXPECT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
    EXPECT_EQ(QString::number(kProf), lancar_->edIdProfissional->text());
    lancar_->edIdPessoa->setText(QStringLiteral("1"));
    lancar_->edData->DefineData(AData);
    lancar_->edIdGrupo->setText(QString::number(AGrupo));
    lancar_->edIdConta->setText(QString::number(AConta));
    lancar_->edHistorico->setText(QStringLiteral("Lançado na janela"));
    lancar_->edValor->setText(AValor);
    return lancar_->btnSalvarClick();
  }

  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac_->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  std::optional<Dinheiro> Figura(int AAno, int AMes) {
    const QVariant v =
        Valor("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?", {kProf, AAno, AMes});
    if (!v.isValid()) return std::nullopt;
    return Dinheiro::DeReais(v.toDouble());
  }
  int Postagens() { return Valor("select count(*) from TRANSACAO").toInt(); }
  // The findings of the book's integrity check (each one reported).
  size_t Divergencias() {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Leitura);
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(dac_->Attachment(), t);
    for (const TAchadoIntegridade& a : achados)
      ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
    return achados.size();
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
  std::unique_ptr<TfReports> reports_;
  TfLancarTransacoes* lancar_ = nullptr;
  TfApurarLivroCaixa* apurar_ = nullptr;
  QStringList mensagens_;
  ManipuladorMensagem anterior_;
};
QTemporaryDir* LivroCaixaJanelasTest::modelo_ = nullptr;

TEST_F(LivroCaixaJanelasTest, PostingsSavedInTheWindowMoveTheMonthsCashFigure) {
  AbreLancar();
  EXPECT_EQ(QStringLiteral("Lançar Transações"), lancar_->windowTitle());
  EXPECT_TRUE(lancar_->btnReport->isEnabled());  // the receipt of a credit posting
  auto* recibo = qobject_cast<QAction*>(lancar_->btnReport->property("acaoBarra").value<QObject*>());
  ASSERT_TRUE(recibo);
  EXPECT_TRUE(recibo->isVisible());
  struct Caso {
    QDate Data;
    int Grupo, Conta;
    const char* Valor;
    std::optional<const char*> Figura;  // the month's figure after the save
  };
  const Caso casos[] = {
      {QDate(2025, 3, 5), 1, 1, "100,00", "100,00"},     // a credit opens the month
      {QDate(2025, 3, 9), 4, 19, "30,25", "69,75"},      // a debit lowers it
      {QDate(2025, 3, 20), 4, 19, "69,75", std::nullopt},  // zero to the cent: no row
      {QDate(2025, 3, 31), 1, 1, "1.234,56", "1.234,56"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Valor);
    ASSERT_TRUE(Lanca(c.Data, c.Grupo, c.Conta, QString::fromUtf8(c.Valor))) << mensagens_.join('|').toStdString();
    ++n;
    EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());
    // The saved posting is the current row of the refreshed list.
    EXPECT_EQ(n, lancar_->ValorCampo(QStringLiteral("NU_TRANSACAO")).toInt());
    EXPECT_EQ(n, lancar_->Modelo()->rowCount());
    const std::optional<Dinheiro> f = Figura(2025, 3);
    ASSERT_EQ(c.Figura.has_value(), f.has_value());
    if (c.Figura) {
      EXPECT_EQ(R(*c.Figura), *f);
    }
  }
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  // Credits are drawn sky blue and debits money green, away from the
  // current row.
  lancar_->resize(1000, 600);
  auto cor = [&](int ALinha) {
    const QImage grade = lancar_->DBGrid->viewport()->grab().toImage();
    const QRect r = lancar_->DBGrid->visualRect(lancar_->Modelo()->index(ALinha, 1));
    return grade.pixelColor(r.left() + 3, r.center().y());
  };
  EXPECT_EQ(QColor(192, 220, 192), cor(1));
  EXPECT_EQ(QColor(192, 220, 192), cor(2));
  ASSERT_TRUE(lancar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_TRANSACAO"}, {"1", "4"}));
  EXPECT_EQ(QColor(166, 202, 240), cor(0));
  // The year filters the list; no year lists them all.
  lancar_->edFiltroAno->setValue(2024);
  EXPECT_EQ(0, lancar_->Modelo()->rowCount());
  lancar_->edFiltroAno->setValue(0);
  EXPECT_EQ(4, lancar_->Modelo()->rowCount());

  // Deleting the debit of 30,25 asks first and takes it out of the month.
  ASSERT_TRUE(lancar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_TRANSACAO"}, {"1", "2"}));
  lancar_->btnExcluirClick();
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("A operação eliminará o registro")));
  EXPECT_EQ(R("1.264,81"), *Figura(2025, 3));
  EXPECT_EQ(3, lancar_->Modelo()->rowCount());
  EXPECT_EQ(0u, Divergencias());
}

TEST_F(LivroCaixaJanelasTest, TheBeneficiaryIsAPersonOfTheRegisterChosenByKeyboard) {
  using teclado::Tecla;
  dac_->ComandoExecute("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (77, 'Física', 'Lia Mendes')",
                       FbTipoTransacao::Atualizacao);
  dac_->UpdateTransaction().Commit();
  AbreLancar();
  ASSERT_TRUE(teclado::Ativa(lancar_));
  struct Caso {
    const char* Id;
    bool SemCpf;
    bool Salva;
    const char* Nome;  // shown beside the id
  };
  const Caso casos[] = {
      {"77", false, true, "Lia Mendes"},  // a child paid for by a parent
      {"", true, true, ""},               // the payer's patient without CPF
      {"78", false, false, ""},           // not registered: refused, focus back
  };
  int salvos = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Id);
    mensagens_.clear();
    lancar_->btnIncluirClick();
    lancar_->edIdPessoa->setText(QStringLiteral("1"));
    lancar_->edData->DefineData(QDate(2025, 5, 6));
    lancar_->edIdGrupo->setText(QStringLiteral("1"));
    lancar_->edIdConta->setText(QStringLiteral("1"));
    lancar_->edHistorico->setText(QStringLiteral("Sessão"));
    lancar_->edValor->setText(QStringLiteral("150,00"));
    // Tab from the amount reaches the beneficiary, Space marks "sem CPF".
    lancar_->edValor->setFocus(Qt::TabFocusReason);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(lancar_->edIdBeneficiario, QApplication::focusWidget());
    QTest::keyClicks(lancar_->edIdBeneficiario, QString::fromLatin1(c.Id));
    Tecla(Qt::Key_Tab);
    if (c.Salva) {
      EXPECT_EQ(QString::fromUtf8(c.Nome), lancar_->edNoBeneficiario->text());
      ASSERT_EQ(lancar_->chkBeneficiarioSemCpf, QApplication::focusWidget());
      if (c.SemCpf) Tecla(Qt::Key_Space);
      EXPECT_EQ(c.SemCpf, lancar_->chkBeneficiarioSemCpf->isChecked());
    }
    Tecla(Qt::Key_F5);
    if (!c.Salva) {
      EXPECT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
      ASSERT_FALSE(mensagens_.isEmpty());
      EXPECT_EQ(QStringLiteral("Beneficiário \"78\" não registrado!"), mensagens_.last());
      EXPECT_EQ(lancar_->edIdBeneficiario, QApplication::focusWidget());
      lancar_->btnCancelarClick();
      continue;
    }
    ASSERT_TRUE(lancar_->CurrentOperation.isEmpty()) << mensagens_.join('|').toStdString();
    ++salvos;
  }
  // Saved through the engine as the export reads them.
  const QList<TLancamentoExportacao> l = TLivroCaixa(*dac_).LancamentosExportacao(kProf, 2025, 5, 5);
  ASSERT_EQ(salvos, l.size());
  EXPECT_EQ(77, l[0].IdBeneficiario);
  EXPECT_FALSE(l[0].BeneficiarioSemCpf);
  EXPECT_EQ(0, l[1].IdBeneficiario);
  EXPECT_TRUE(l[1].BeneficiarioSemCpf);
}

TEST_F(LivroCaixaJanelasTest, AmountsNotAboveZeroAreRefusedKeepingTheInput) {
  AbreLancar();
  for (const char* valor : {"abc", "", "1,005", "0", "0,00", "-5,00"}) {
    SCOPED_TRACE(valor);
    mensagens_.clear();
    EXPECT_FALSE(Lanca(QDate(2025, 3, 5), 1, 1, QString::fromUtf8(valor)));
    EXPECT_EQ(1, mensagens_.size());
    // Still inserting, with what the user typed.
    EXPECT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
    EXPECT_EQ(QStringLiteral("Lançado na janela"), lancar_->edHistorico->text());
    EXPECT_EQ(0, Postagens());
    EXPECT_FALSE(Figura(2025, 3).has_value());
    lancar_->btnCancelarClick();
  }
  // A posting the account chart does not know is refused the same way.
  mensagens_.clear();
  EXPECT_FALSE(Lanca(QDate(2025, 3, 5), 1, 999, QStringLiteral("10,00")));
  EXPECT_FALSE(mensagens_.isEmpty());
  EXPECT_EQ(0, Postagens());
  EXPECT_EQ(0u, Divergencias());
}

TEST_F(LivroCaixaJanelasTest, TheKeysAnswerAfterEverySaveCancelAndRefusal) {
  using teclado::FocoDentro;
  using teclado::Tecla;
  AbreLancar();
  ASSERT_TRUE(teclado::Ativa(lancar_));
  ASSERT_TRUE(FocoDentro(lancar_));
  auto preenche = [&](const QString& APessoa, const QString& AHistorico) {
    lancar_->edIdPessoa->setText(APessoa);
    lancar_->edIdGrupo->setText(QStringLiteral("1"));
    lancar_->edIdConta->setText(QStringLiteral("1"));
    lancar_->edHistorico->setText(AHistorico);
    lancar_->edValor->setText(QStringLiteral("200,00"));
  };

  // F2 includes, F8 turns "Repetir Inclusão" on.
  Tecla(Qt::Key_F2);
  ASSERT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
  // Tab walks the record's fields as they stand on screen.
  QList<QWidget*> campos;
  for (QWidget* w : teclado::CadeiaTab(lancar_, lancar_->edIdProfissional))
    if (lancar_->grpRegistro->isAncestorOf(w)) campos << w;
  EXPECT_EQ((QList<QWidget*>{lancar_->edIdProfissional, lancar_->edIdPessoa, lancar_->edData, lancar_->edIdGrupo,
                             lancar_->edIdConta, lancar_->edHistorico, lancar_->edDocumento, lancar_->edValor,
                             lancar_->edIdBeneficiario, lancar_->chkBeneficiarioSemCpf}),
            campos);
  for (int i = 0; i + 1 < campos.size(); ++i)
    EXPECT_TRUE(teclado::Depois(lancar_, campos[i], campos[i + 1])) << campos[i]->objectName().toStdString();
  Tecla(Qt::Key_F8);
  EXPECT_TRUE(lancar_->RepeteInclusao());
  // October's receipts typed in another month.
  lancar_->edData->DefineData(QDate(2025, 10, 3));

  // Without a person the save is refused by the window, before the
  // database, and the focus waits on the person's box.
  preenche(QString(), QStringLiteral("Consulta de outubro"));
  Tecla(Qt::Key_F5);
  EXPECT_EQ(QStringList{QStringLiteral("O campo \"ID Pessoa\" deve conter valor!")}, mensagens_);
  EXPECT_EQ(0, Postagens());
  EXPECT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
  EXPECT_EQ(lancar_->edIdPessoa, QApplication::focusWidget());

  // Saved by F5: the next inclusion keeps the professional and the date of
  // the one just saved.
  mensagens_.clear();
  lancar_->edIdPessoa->setText(QStringLiteral("1"));
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(1, Postagens());
  ASSERT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
  EXPECT_EQ(QString::number(kProf), lancar_->edIdProfissional->text());
  EXPECT_EQ(QStringLiteral("José da Silva"), lancar_->edNoProfissional->text());
  EXPECT_EQ(QDate(2025, 10, 3), lancar_->edData->Data());
  EXPECT_EQ(lancar_->edIdPessoa, QApplication::focusWidget());
  preenche(QStringLiteral("1"), QStringLiteral("Segunda consulta de outubro"));
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(2, Valor("select count(*) from TRANSACAO where DATA = ?", {QDate(2025, 10, 3)}).toInt());
  EXPECT_EQ(R("400,00"), *Figura(2025, 10));

  // F8 turns it off, F6 cancels the inclusion repeated.
  Tecla(Qt::Key_F8);
  EXPECT_FALSE(lancar_->RepeteInclusao());
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());
  EXPECT_TRUE(FocoDentro(lancar_));

  // F3, F5 and F2 in a row: alter, save, include.
  Tecla(Qt::Key_F3);
  ASSERT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
  lancar_->edHistorico->setText(QStringLiteral("Alterado pelo teclado"));
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());
  EXPECT_TRUE(FocoDentro(lancar_));
  EXPECT_EQ(1, Valor("select count(*) from TRANSACAO where HISTORICO = 'Alterado pelo teclado'").toInt());
  Tecla(Qt::Key_F2);
  EXPECT_EQ(QStringLiteral("I"), lancar_->CurrentOperation);
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();

  // Esc closes the window.
  ASSERT_TRUE(FocoDentro(lancar_));
  Tecla(Qt::Key_Escape);
  EXPECT_FALSE(lancar_->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  lancar_ = nullptr;
}

TEST_F(LivroCaixaJanelasTest, TheEngineRefusingAPostingIsToldInPortuguese) {
  // A person that is not registered reaches the engine only from outside
  // the window: its refusal is said in Portuguese, the engine's own text
  // kept as the detail.
  try {
    TLivroCaixa(*dac_).IncluiTransacao({kProf, QDate(2025, 3, 5), "Consulta", "", R("100,00"), 1, 1, 999});
    FAIL() << "a posting without its person was saved";
  } catch (const std::exception& e) {
    const TTextoErro t = TextoErro(e);
    EXPECT_TRUE(t.Texto.startsWith(QStringLiteral("O registro se refere a um cadastro que não existe")))
        << t.Texto.toStdString();
    EXPECT_TRUE(t.Detalhe.contains(QStringLiteral("PESSOA"))) << t.Detalhe.toStdString();
  }
  EXPECT_EQ(0, Postagens());
}

TEST_F(LivroCaixaJanelasTest, AnAlterationOfAPostingAnotherUserChangedIsRefused) {
  TLivroCaixa(*dac_).IncluiTransacao({kProf, QDate(2025, 3, 5), "Consulta", "", R("100,00"), 1, 1, 1});
  AbreLancar();
  ASSERT_EQ(1, lancar_->Modelo()->rowCount());

  // An alteration by the window alone moves the figure by the difference.
  lancar_->btnAlterarClick();
  ASSERT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
  EXPECT_TRUE(lancar_->edIdConta->isReadOnly());
  lancar_->edValor->setText(QStringLiteral("150,00"));
  ASSERT_TRUE(lancar_->btnSalvarClick()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(R("150,00"), *Figura(2025, 3));

  // Another user changes it while this window alters it.
  lancar_->btnAlterarClick();
  ASSERT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
  {
    TfDAC outro(params_);
    TLivroCaixa(outro).AlteraTransacao(lancar_->VistaAlteracao(), "Outro usuário", "", R("120,00"), 0, false);
  }
  lancar_->edValor->setText(QStringLiteral("90,00"));
  EXPECT_FALSE(lancar_->btnSalvarClick());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
  EXPECT_EQ(QStringLiteral("90,00"), lancar_->edValor->text());
  EXPECT_EQ(R("120,00"), *Figura(2025, 3));
  EXPECT_EQ(QStringLiteral("Outro usuário"), Valor("select HISTORICO from TRANSACAO").toString());

  // A deletion of a row another user changed since the list was read is
  // refused too.
  lancar_->btnCancelarClick();
  lancar_->AtualizaConsulta();
  {
    TfDAC outro(params_);
    TTransacaoVista v;
    v.IdProfissional = kProf;
    v.NuTransacao = 1;
    v.Data = QDate(2025, 3, 5);
    v.Rubrica = QStringLiteral("1-001");
    v.Historico = QStringLiteral("Outro usuário");
    v.Valor = R("120,00");
    TLivroCaixa(outro).AlteraTransacao(v, "Outro usuário", "", R("80,00"), 0, false);
  }
  mensagens_.clear();
  lancar_->btnExcluirClick();
  ASSERT_EQ(2, mensagens_.size());  // the confirmation and the refusal
  EXPECT_EQ(1, Postagens());
  EXPECT_EQ(R("80,00"), *Figura(2025, 3));
  EXPECT_EQ(0u, Divergencias());
}

TEST_F(LivroCaixaJanelasTest, PostingsOfAnRpaOrObligationAreNotAlteredHere) {
  dac_->ComandoExecute("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, VR_SERVICO, VR_IRRF, ID_PESSOA) "
                       "values (?, 1, ?, 2025, 3, 100, 0, 1)",
                       FbTipoTransacao::Atualizacao, {kProf, QDate(2025, 3, 5)});
  dac_->UpdateTransaction().Commit();
  {
    FbUnidadeAtualizacao u(dac_->UpdateTransaction());
    TLivroCaixa livro(*dac_);
    livro.LancaTransacao(u, {kProf, QDate(2025, 3, 5), "RPA", "", R("100,00"), 1, 1, 1}, TVinculoLancamento::RPA(1));
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 3, "1-001", R("100,00"), false);
    u.Confirma();
  }
  AbreLancar();
  lancar_->btnAlterarClick();
  EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Transação oriunda de RPA!")));
}

TEST_F(LivroCaixaJanelasTest, StatementOpensWithEverythingBeforeItsStartAndFollowsTheDates) {
  struct Lancamento {
    QDate Data;
    int Grupo, Conta;
    const char* Valor;
  };
  // Entered in this order: the posting of the 11th after that of the 12th.
  const Lancamento lancamentos[] = {
      {QDate(2025, 2, 20), 1, 1, "1.000,00"},  // an earlier month
      {QDate(2025, 3, 1), 1, 1, "100,00"},
      {QDate(2025, 3, 9), 4, 19, "30,00"},
      {QDate(2025, 3, 12), 1, 1, "50,00"},
      {QDate(2025, 3, 11), 4, 19, "10,00"},
      {QDate(2025, 3, 25), 1, 1, "7,00"},  // after the period
  };
  for (const Lancamento& l : lancamentos)
    TLivroCaixa(*dac_).IncluiTransacao({kProf, l.Data, "Histórico", "", R(l.Valor), l.Grupo, l.Conta, 1});

  reports_ = std::make_unique<TfReports>(params_);
  apurar_ = new TfApurarLivroCaixa(*reports_, std::make_unique<TfDAC>(params_));
  apurar_->show();
  EXPECT_EQ(QStringLiteral("Apurar Livro Caixa"), apurar_->windowTitle());
  ASSERT_TRUE(apurar_->LocalizaRegistro({"ID_PROFISSIONAL"}, {QString::number(kProf)}));
  apurar_->DBGridDblClick();
  EXPECT_EQ(QStringLiteral("José da Silva"), apurar_->lbNome->text());
  EXPECT_FALSE(apurar_->btnVisualizar->isEnabled());

  apurar_->edDtInicial->DefineData(QDate(2025, 3, 10));
  apurar_->edDtFinal->DefineData(QDate(2025, 3, 20));
  apurar_->btnApurarClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_TRUE(apurar_->btnVisualizar->isEnabled());
  EXPECT_TRUE(apurar_->btnImprimir->isEnabled());

  const QStringList linhas = apurar_->mmApuracao->toPlainText().split(u'\n');
  ASSERT_EQ(8, linhas.size());
  EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Conta     Data           Histórico")));
  // Opening: February's 1.000,00 and the 1st to the 9th (100,00 - 30,00).
  // The opening balance has no account and no date.
  EXPECT_TRUE(linhas[3].startsWith(QString(25, u' ') + QStringLiteral("Saldo anterior")));
  EXPECT_TRUE(linhas[3].endsWith(QStringLiteral("       1.070,00"))) << linhas[3].toStdString();
  struct Linha {
    const char* Inicio;
    const char* Lancamento;
    const char* Saldo;
  };
  const Linha esperadas[] = {
      {"4-019     11/03/2025     Histórico", "         -10,00", "       1.060,00"},
      {"1-001     12/03/2025     Histórico", "          50,00", "       1.110,00"},
  };
  for (int i = 0; i < 2; ++i) {
    const QString l = linhas[4 + 2 * i];
    SCOPED_TRACE(l.toStdString());
    EXPECT_TRUE(l.startsWith(QString::fromUtf8(esperadas[i].Inicio)));
    EXPECT_TRUE(l.endsWith(QString::fromUtf8(esperadas[i].Lancamento) + QStringLiteral("      ") +
                           QString::fromUtf8(esperadas[i].Saldo)));
    EXPECT_EQ(QString(25, u' '), linhas[5 + 2 * i].left(25));
  }
  EXPECT_EQ(QStringLiteral("Livro-Caixa-10032025-20032025-JoseSilva"), apurar_->NomeArquivo());

  // The statement as a document of the report service: previewed under its
  // file name, printed, and its lines taken out of the service afterwards.
  const TContextoDados contexto = ContextoDados();
  ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/cashbook")).filePath("../../resources/reports/");
  ContextoDados().WorkFolder = dir_.path() + u'/';
  QStringList visualizados;
  TJanelasRelatorio j;
  j.Visualiza = [&](Report& ARel, const QString&, const QString& AArquivo, bool) {
    QString texto;
    for (const ReportPage& pg : ARel.pages().pages)
      for (const ReportItem& it : pg.items) texto += it.text + u'\n';
    visualizados << AArquivo + u'|' + ARel.variable("titulo").toString() + u'|' +
                        ARel.variable("subtitulo").toString() + u'|' +
                        QString::number(texto.contains(QStringLiteral("Saldo anterior")));
  };
  const QString impresso = dir_.filePath("impresso.pdf");
  j.ConfiguraImpressora = [&](QPrinter& AImpressora) {
    AImpressora.setOutputFormat(QPrinter::PdfFormat);
    AImpressora.setOutputFileName(impresso);
  };
  const TJanelasRelatorio anteriores = DefineJanelasRelatorio(j);
  apurar_->btnVisualizarClick();
  apurar_->btnImprimirClick();
  DefineJanelasRelatorio(anteriores);
  ContextoDados() = contexto;
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("Livro-Caixa-10032025-20032025-JoseSilva|APURAÇÃO DO LIVRO CAIXA|"
                                       "José da Silva - Período: 10/03/2025 a 20/03/2025|1")},
            visualizados);
  EXPECT_GT(QFileInfo(impresso).size(), 0);
  EXPECT_EQ(0, reports_->cdsPadrao().rowCount());

  // Printed in columns: amounts and balances end where their headings end,
  // the person under the history.
  const QList<PalavraPDF> palavras = PalavrasPDF(impresso);
  const auto linha = [&](const QString& APrimeira, int AOcorrencia) {
    QStringList l;
    for (const PalavraPDF& p : LinhaPDF(palavras, APrimeira, AOcorrencia)) l << p.Texto;
    return l.join(u' ');
  };
  EXPECT_EQ(QStringLiteral("Saldo anterior 1.070,00"), linha(QStringLiteral("anterior"), 0));
  EXPECT_EQ(QStringLiteral("4-019 11/03/2025 Histórico -10,00 1.060,00"), linha(QStringLiteral("4-019"), 0));
  EXPECT_EQ(QStringLiteral("1-001 12/03/2025 Histórico 50,00 1.110,00"), linha(QStringLiteral("1-001"), 0));
  const QList<PalavraPDF> cabecalho = LinhaPDF(palavras, QStringLiteral("Lançamento"));
  ASSERT_EQ(5, cabecalho.size());
  const char* const primeiras[] = {"4-019", "1-001"};
  for (int i = 0; i < 2; ++i) {
    const QList<PalavraPDF> l = LinhaPDF(palavras, QString::fromLatin1(primeiras[i]));
    ASSERT_EQ(5, l.size());
    SCOPED_TRACE(primeiras[i]);
    for (int c : {0, 1, 2}) EXPECT_NEAR(cabecalho[c].X0, l[c].X0, 0.3);  // Conta, Data, Histórico
    for (int c : {3, 4}) EXPECT_NEAR(cabecalho[c].X1, l[c].X1, 0.3);     // Lançamento, Saldo
    // The person, on the line below, starts under the history.
    const QList<PalavraPDF> pessoa = LinhaPDF(palavras, QStringLiteral("Identificada"), i);
    ASSERT_EQ(QStringLiteral("Pessoa Física Não Identificada"),
              QStringList({pessoa.value(0).Texto, pessoa.value(1).Texto, pessoa.value(2).Texto, pessoa.value(3).Texto}).join(u' '));
    EXPECT_NEAR(l[2].X0, pessoa[0].X0, 0.3);
    EXPECT_GT(pessoa[0].Y0, l[2].Y0);
    EXPECT_LT(pessoa[0].Altura(), l[2].Altura());
  }
  EXPECT_NEAR(cabecalho[4].X1, LinhaPDF(palavras, QStringLiteral("anterior")).last().X1, 0.3);
}

}  // namespace
