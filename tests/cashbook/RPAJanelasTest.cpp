// The RPA windows on a real database, offscreen: an RPA received is saved,
// altered and deleted with its postings and cash figure, the net value comes
// from the record, and an issued RPA takes its rates from their sources and
// is recomputed at saving with the change shown first.
#include "cashbook/LivroTeste.h"
#include "cashbook/RPA.h"
#include "cashbook/VerificaIntegridade.h"
#include "framework/Preferencias.h"
#include "cashbook/ui/TfEmitirRPAs.h"
#include "data/ContextoDados.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "shell/Globais.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TecladoTeste.h"

#include <optional>

namespace {



class RPAJanelasTest : public ::testing::Test {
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
    ImportaTabelas(dac);
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), dir_.filePath("RPA.FDB")));
    QFile::setPermissions(dir_.filePath("RPA.FDB"), QFile::ReadOwner | QFile::WriteOwner);
    params_.Database = dir_.filePath("RPA.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? int(mbSim) : int(mbOK);
    });
  }
  void TearDown() override {
    delete janela_;
    dac_.reset();
    DefineManipuladorMensagem(anterior_);
  }

  template <typename J>
  J* Abre() {
    auto* j = new J(std::make_unique<TfDAC>(params_));
    janela_ = j;
    j->show();
    j->edFiltroProfissional->setText(QString::number(kProf));
    j->VerificaFiltroProfissional();
    j->edFiltroAno->setValue(0);
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
    return j;
  }

  // Types a value and leaves the field, as the user does.
  static void Digita(QLineEdit* ACampo, const QString& ATexto) {
    ACampo->setText(ATexto);
    emit ACampo->editingFinished();
  }

  void Preenche(TfLancarRPAs* AJanela, const QDate& AData, const char* AServico) {
    AJanela->btnIncluirClick();
    ASSERT_EQ(QStringLiteral("I"), AJanela->CurrentOperation);
    EXPECT_EQ(QStringLiteral("2"), AJanela->edIdGrupo->text());
    EXPECT_EQ(QStringLiteral("1"), AJanela->edIdConta->text());
    Digita(AJanela->edIdPessoa, QStringLiteral("2"));
    AJanela->edData->DefineData(AData);
    Digita(AJanela->edIdConta, QStringLiteral("1"));
    AJanela->edHistorico->setText(QStringLiteral("Consultoria"));
    Digita(AJanela->edVrServico, QString::fromUtf8(AServico));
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
  QWidget* janela_ = nullptr;
  QStringList mensagens_;
  ManipuladorMensagem anterior_;
};
QTemporaryDir* RPAJanelasTest::modelo_ = nullptr;

TEST_F(RPAJanelasTest, AReceivedRPAIsSavedAlteredAndDeletedWithItsCashFigure) {
  TfLancarRPAs* j = Abre<TfLancarRPAs>();
  EXPECT_EQ(QStringLiteral("Lançar RPAs (de terceiros)"), j->windowTitle());

  // A negative withholding is refused and keeps the input.
  Preenche(j, QDate(2025, 3, 10), "1.000,00");
  Digita(j->edVrINSS, QStringLiteral("-10,00"));
  EXPECT_FALSE(j->btnSalvarClick());
  EXPECT_FALSE(mensagens_.isEmpty());
  EXPECT_EQ(QStringLiteral("I"), j->CurrentOperation);
  EXPECT_EQ(0, Valor("select count(*) from TRANSACAO").toInt());
  mensagens_.clear();

  Digita(j->edVrINSS, QStringLiteral("110,00"));
  EXPECT_EQ(R("890,00"), Dinheiro::DeCentavos(*j->edVrLiquido->Escalado()));
  ASSERT_TRUE(j->btnSalvarClick()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(1, j->ValorCampo(QStringLiteral("NU_RPA")).toInt());
  EXPECT_EQ(R("890,00"), *Figura(2025, 3));

  // An amount changed without leaving its field: the save still uses it and
  // the net value comes from the record.
  j->btnAlterarClick();
  ASSERT_EQ(QStringLiteral("A"), j->CurrentOperation);
  EXPECT_TRUE(j->edIdConta->isReadOnly());
  j->edVrINSS->setText(QStringLiteral("100,00"));
  ASSERT_TRUE(j->btnSalvarClick()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(R("900,00"), *Figura(2025, 3));
  EXPECT_EQ(1, j->ValorCampo(QStringLiteral("NU_RPA")).toInt());
  EXPECT_EQ(R("900,00"), Dinheiro::DeCentavos(*j->edVrLiquido->Escalado()));
  EXPECT_EQ(0u, Divergencias());

  // Another user raises the service while this one changes only the
  // description of the row he loaded: the save is refused, says why and
  // keeps the input; the other user's service stays.
  j->btnAlterarClick();
  ASSERT_EQ(QStringLiteral("A"), j->CurrentOperation);
  {
    const TRPA lido = *RecuperaRPA(*dac_, kProf, 1);
    TRPA outro = lido;
    outro.VrServico = R("2.000,00");
    ASSERT_TRUE(SalvaRPA(*dac_, outro, {}, lido));
  }
  j->edHistorico->setText(QStringLiteral("Consultoria de março"));
  mensagens_.clear();
  EXPECT_FALSE(j->btnSalvarClick());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("outro usuário"))) << mensagens_[0].toStdString();
  EXPECT_EQ(QStringLiteral("A"), j->CurrentOperation);
  EXPECT_EQ(QStringLiteral("Consultoria de março"), j->edHistorico->text());
  EXPECT_EQ(R("2.000,00"), RecuperaRPA(*dac_, kProf, 1)->VrServico);
  EXPECT_EQ(R("1.900,00"), *Figura(2025, 3));
  j->btnCancelarClick();

  j->btnExcluirClick();
  EXPECT_FALSE(Figura(2025, 3).has_value());
  EXPECT_EQ(0, Valor("select count(*) from TRANSACAO").toInt());
  EXPECT_EQ(0, j->Modelo()->rowCount());
  EXPECT_EQ(0u, Divergencias());
}

TEST_F(RPAJanelasTest, AnIssuedRPADerivesItsRatesAndIsRecomputedAtSaving) {
  TfEmitirRPAs* j = Abre<TfEmitirRPAs>();
  EXPECT_EQ(QStringLiteral("Lançar RPAs (para terceiros)"), j->windowTitle());

  Preenche(j, QDate(2024, 4, 10), "5.000,00");
  EXPECT_EQ(R("550,00"), Dinheiro::DeCentavos(*j->edVrINSS->Escalado()));
  EXPECT_EQ(R("335,15"), Dinheiro::DeCentavos(*j->edVrIRRF->Escalado()));
  EXPECT_EQ(R("250,00"), Dinheiro::DeCentavos(*j->edVrISS->Escalado()));
  EXPECT_EQ(R("3.864,85"), Dinheiro::DeCentavos(*j->edVrLiquido->Escalado()));

  // A rate typed by the user is replaced on leaving the field, and the window
  // says why.
  Digita(j->edAliqINSS, QStringLiteral("12"));
  EXPECT_EQ(11.0, j->edAliqINSS->Valor().value_or(0));
  EXPECT_TRUE(j->lbOrigemAliquotas->text().contains(QStringLiteral("não podem ser digitadas")));

  // Meanwhile another payer's RPA withholding 600,00 in April is saved
  // elsewhere: Salvar recomputes with it and shows the change first.
  TRPA recebido;
  recebido.IdProfissional = kProf;
  recebido.Data = QDate(2024, 4, 2);
  recebido.Historico = QStringLiteral("Outro");
  recebido.VrServico = R("6.000,00");
  recebido.VrINSS = R("600,00");
  recebido.IdPessoa = 2;
  ASSERT_TRUE(SalvaRPA(*dac_, recebido));

  j->edHistorico->setFocus();  // the last field typed computes nothing
  ASSERT_TRUE(j->btnSalvarClick()) << mensagens_.join('|').toStdString();
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("R$ 256,46"))) << mensagens_[0].toStdString();
  // Only issued RPAs are listed; both share one sequence.
  EXPECT_EQ(1, j->Modelo()->rowCount());
  const int numero = j->ValorCampo(QStringLiteral("NU_RPA")).toInt();
  EXPECT_EQ(2, numero);
  EXPECT_EQ(R("256,46"), RecuperaRPA(*dac_, kProf, numero)->VrINSS);
  EXPECT_EQ(0u, Divergencias());
}

// The line under the rates names why the ISS rate is what it is: none for a
// professional registered with his municipality, his own rate, or the
// default one.
TEST_F(RPAJanelasTest, TheISSRateNamesItsReason) {
  constexpr int kInscrito = 7, kComParametro = 8;
  dac_->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, INSCRICAO_MUNICIPAL) values (?, ?, ?)",
                       FbTipoTransacao::Atualizacao,
                       {kInscrito, QStringLiteral("Maria Luísa"), QStringLiteral("12345")});
  // A professional with a rate of his own, and one with the registration
  // and a rate: the registration wins.
  dac_->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kComParametro, QStringLiteral("Ana Costa")});
  for (int id : {kInscrito, kComParametro})
    dac_->ComandoExecute("insert into PARAMETROS (ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS) values (?, 'Mensal', 2)",
                         FbTipoTransacao::Atualizacao, {id});
  dac_->UpdateTransaction().Commit();
  struct Caso {
    int Profissional;
    const char* ISS;  // the part of the line about the ISS
    const char* Valor;
  };
  const Caso casos[] = {
      {kProf, "ISS 5,00 % (alíquota padrão)", "50,00"},
      {kInscrito, "ISS 0,00 % (inscrição municipal: sem retenção)", "0,00"},
      {kComParametro, "ISS 2,00 % (parâmetros do profissional)", "20,00"},
  };
  TfEmitirRPAs* j = Abre<TfEmitirRPAs>();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Profissional);
    j->btnIncluirClick();
    ASSERT_EQ(QStringLiteral("I"), j->CurrentOperation);
    Digita(j->edIdProfissional, QString::number(c.Profissional));
    Digita(j->edIdPessoa, QStringLiteral("2"));
    j->edData->DefineData(QDate(2025, 3, 10));
    Digita(j->edIdConta, QStringLiteral("1"));
    Digita(j->edVrServico, QStringLiteral("1.000,00"));
    const QString linha = j->lbOrigemAliquotas->text();
    EXPECT_TRUE(linha.contains(QString::fromUtf8(c.ISS))) << linha.toStdString();
    EXPECT_EQ(R(c.Valor), Dinheiro::DeCentavos(*j->edVrISS->Escalado()));
    EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
    j->btnCancelarClick();
    mensagens_.clear();
  }
}

// Issued RPAs typed through the window as the user does give the published
// withholdings of their month: the 2024, 2025 and 2026 tables, the ceiling,
// the minimum income tax (the preference's R$ 10,00), freight and passengers.
TEST_F(RPAJanelasTest, IssuedRPAsThroughTheWindowGiveThePublishedWithholdings) {
  struct Caso {
    const char* Nome;
    QDate Data;
    const char* Conta;
    const char* Servico;
    const char *INSS, *IRRF, *ISS, *SestSenat;
  };
  const Caso casos[] = {
      {"2024, work for a company", {2024, 3, 10}, "1", "5.000,00", "550,00", "335,15", "250,00", "0,00"},
      {"2024, tax of exactly the minimum", {2024, 3, 10}, "1", "2.957,33", "325,31", "0,00", "147,87", "0,00"},
      {"2024, one cent above the minimum", {2024, 3, 10}, "1", "2.957,47", "325,32", "10,01", "147,87", "0,00"},
      {"2024, freight", {2024, 3, 10}, "5", "10.000,00", "220,00", "0,00", "100,00", "50,00"},
      {"2025, simplified discount over the social security", {2025, 6, 10}, "1", "5.000,00", "550,00", "312,89",
       "250,00", "0,00"},
      {"2025, the ceiling", {2025, 6, 10}, "1", "10.000,00", "897,32", "1.594,51", "500,00", "0,00"},
      {"2026, passengers with the reduction", {2026, 2, 10}, "6", "10.000,00", "220,00", "394,54", "100,00",
       "50,00"},
  };
  TfEmitirRPAs* j = Abre<TfEmitirRPAs>();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    j->btnIncluirClick();
    Digita(j->edIdPessoa, QStringLiteral("2"));
    j->edData->DefineData(c.Data);
    Digita(j->edIdConta, QString::fromLatin1(c.Conta));
    j->edHistorico->setText(QString::fromUtf8(c.Nome));
    Digita(j->edVrServico, QString::fromLatin1(c.Servico));
    const auto valor = [](TCampoNumerico* ACampo) { return Dinheiro::DeCentavos(ACampo->Escalado().value_or(-1)); };
    EXPECT_EQ(R(c.INSS), valor(j->edVrINSS));
    EXPECT_EQ(R(c.IRRF), valor(j->edVrIRRF));
    EXPECT_EQ(R(c.ISS), valor(j->edVrISS));
    EXPECT_EQ(R(c.SestSenat), valor(j->edVrSestSenat));
    ASSERT_TRUE(j->btnSalvarClick()) << mensagens_.join('|').toStdString();
    // Stored as computed, and each RPA of its own month, so none saw another's
    // withholding: delete it before the next.
    const int numero = j->ValorCampo(QStringLiteral("NU_RPA")).toInt();
    const std::optional<TRPA> salvo = RecuperaRPA(*dac_, kProf, numero);
    ASSERT_TRUE(salvo.has_value());
    EXPECT_EQ(R(c.INSS), salvo->VrINSS);
    EXPECT_EQ(R(c.IRRF), salvo->VrIRRF);
    EXPECT_EQ(R(c.Servico) - R(c.INSS) - R(c.IRRF) - R(c.ISS) - R(c.SestSenat),
              *Figura(c.Data.year(), c.Data.month()));
    j->btnExcluirClick();
    EXPECT_FALSE(Figura(c.Data.year(), c.Data.month()).has_value());
  }
  mensagens_.removeAll(QStringLiteral("Excluir o registro?"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(0u, Divergencias());
}

// An RPA of a month after the last year of the shipped tables is computed
// on them; the window names both tables once and refuses nothing.
TEST_F(RPAJanelasTest, AnIssuedRPAOnTablesOlderThanItsMonthIsWarnedOnce) {
  TfEmitirRPAs* j = Abre<TfEmitirRPAs>();
  Preenche(j, QDate(2027, 1, 10), "5.000,00");
  ASSERT_FALSE(mensagens_.isEmpty());
  const QString aviso = mensagens_.first();
  for (const char* e : {"IRRF (última versão de 01/01/2026)", "INSS (última versão de 01/01/2026)", "01/2027",
                        "\"Sistema → Importar Alíquotas e Valores\""})
    EXPECT_TRUE(aviso.contains(QString::fromUtf8(e))) << e << "\n" << aviso.toStdString();
  EXPECT_EQ(1, mensagens_.count(aviso));
  EXPECT_EQ(R("550,00"), Dinheiro::DeCentavos(*j->edVrINSS->Escalado()));
  ASSERT_TRUE(j->btnSalvarClick()) << mensagens_.join('|').toStdString();

  mensagens_.clear();
  Preenche(j, QDate(2027, 2, 10), "3.000,00");
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
}

// Atualizar lists by the last professional and year used in any list window,
// and stores the ones it used.
TEST_F(RPAJanelasTest, RefreshUsesAndStoresTheLastFilter) {
  const Globais anterior = G();
  Preferencias().DefineArquivo(dir_.filePath(QStringLiteral("uxPreferences.ini")));
  TRPA r;
  r.IdProfissional = kProf;
  r.Data = QDate(2024, 5, 2);
  r.Historico = QStringLiteral("Antigo");
  r.VrServico = R("100,00");
  r.IdPessoa = 2;
  ASSERT_TRUE(SalvaRPA(*dac_, r));
  r.Data = QDate(2025, 5, 2);
  ASSERT_TRUE(SalvaRPA(*dac_, r));
  Preferencias().DefineProfissionalFiltro(kProf);
  Preferencias().DefineAno(AnoFiltro::RPA, 2024);

  // Opening refreshes: the stored professional fills the empty box, the year
  // box holds the current year.
  auto* j = new TfLancarRPAs(std::make_unique<TfDAC>(params_));
  janela_ = j;
  j->show();
  EXPECT_EQ(QString::number(kProf), j->edFiltroProfissional->text());
  EXPECT_EQ(QDate::currentDate().year(), j->edFiltroAno->value());
  // An emptied year box takes the year last stored.
  Preferencias().DefineAno(AnoFiltro::RPA, 2024);
  j->edFiltroProfissional->clear();
  j->edFiltroAno->setValue(0);
  j->btnRefreshClick();
  EXPECT_EQ(QString::number(kProf), j->edFiltroProfissional->text());
  EXPECT_EQ(QStringLiteral("José da Silva"), j->edFiltroNoProfissional->text());
  EXPECT_EQ(2024, j->edFiltroAno->value());
  ASSERT_EQ(1, j->Modelo()->rowCount());
  EXPECT_EQ(2024, j->ValorCampo(QStringLiteral("DATA")).toDate().year());

  j->edFiltroAno->setValue(2025);
  j->btnRefreshClick();
  EXPECT_EQ(2025, Preferencias().Ano(AnoFiltro::RPA));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  G() = anterior;
}

TEST_F(RPAJanelasTest, TheKeysAnswerAfterARefusalASaveAndACancelAndARepeatKeepsTheDate) {
  using teclado::FocoDentro;
  using teclado::Tecla;
  auto* j = Abre<TfLancarRPAs>();
  ASSERT_TRUE(teclado::Ativa(j));
  Tecla(Qt::Key_F2);
  ASSERT_EQ(QStringLiteral("I"), j->CurrentOperation);
  // Tab walks the record's fields as they stand on screen, each once.
  QList<QWidget*> campos;
  for (QWidget* w : teclado::CadeiaTab(j, j->edIdProfissional))
    if (j->grpRegistro->isAncestorOf(w)) campos << w;
  EXPECT_GE(campos.size(), 8);
  EXPECT_TRUE(campos.contains(j->edVrServico));
  for (int i = 0; i + 1 < campos.size(); ++i)
    EXPECT_TRUE(teclado::Depois(j, campos[i], campos[i + 1])) << campos[i]->objectName().toStdString();
  mensagens_.clear();
  Tecla(Qt::Key_F8);
  EXPECT_TRUE(j->RepeteInclusao());
  j->edData->DefineData(QDate(2025, 10, 3));
  j->edHistorico->setText(QStringLiteral("Consultoria"));
  Digita(j->edVrServico, QStringLiteral("1.000,00"));

  // Refused without a person: still inserting, and the keys still answer.
  Tecla(Qt::Key_F5);
  EXPECT_FALSE(mensagens_.isEmpty());
  EXPECT_EQ(QStringLiteral("I"), j->CurrentOperation);
  EXPECT_TRUE(FocoDentro(j));
  EXPECT_EQ(0, Valor("select count(*) from RPA").toInt());

  // Saved: the repeated inclusion keeps the professional and the date.
  mensagens_.clear();
  Digita(j->edIdPessoa, QStringLiteral("2"));
  Tecla(Qt::Key_F5);
  EXPECT_EQ(1, Valor("select count(*) from RPA where DATA = ?", {QDate(2025, 10, 3)}).toInt())
      << mensagens_.join('|').toStdString();
  ASSERT_EQ(QStringLiteral("I"), j->CurrentOperation);
  EXPECT_EQ(QString::number(kProf), j->edIdProfissional->text());
  EXPECT_EQ(QDate(2025, 10, 3), j->edData->Data());
  EXPECT_TRUE(FocoDentro(j));

  // Cancel, then alter, save and include in a row.
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(j->CurrentOperation.isEmpty());
  EXPECT_TRUE(FocoDentro(j));
  Tecla(Qt::Key_F3);
  ASSERT_EQ(QStringLiteral("A"), j->CurrentOperation);
  Tecla(Qt::Key_F5);
  EXPECT_TRUE(j->CurrentOperation.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_TRUE(FocoDentro(j));
  Tecla(Qt::Key_F2);
  EXPECT_EQ(QStringLiteral("I"), j->CurrentOperation);
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(j->CurrentOperation.isEmpty());
  EXPECT_EQ(0u, Divergencias());
}

}  // namespace
