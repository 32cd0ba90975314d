// The RPA windows on a real database, offscreen: an RPA received is saved,
// altered and deleted with its postings and cash figure, the net value comes
// from the record, and an issued RPA takes its rates from their sources and
// is recomputed at saving with the change shown first.
#include "cashbook/VerificaIntegridade.h"
#include "cashbook/ui/TfEmitirRPAs.h"
#include "data/ContextoDados.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kProf = 1;

Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

// The official rate tables imported from a copy: an import consumes its
// files.
void ImportaTabelas(TfDAC& ADac) {
  const QDir origem(QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../tax/data")));
  QTemporaryDir copia;
  ASSERT_TRUE(copia.isValid());
  for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
    ASSERT_TRUE(QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome))));
  ASSERT_TRUE(ImportaAliquotasIRRF(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasINSS(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasSESTSENAT(ADac, copia.path()));
  ASSERT_TRUE(QFile::exists(origem.filePath(QStringLiteral("irrf_aliquotas.txt"))));
}

class RPAJanelasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", "Update",
                       {kProf, QStringLiteral("José da Silva")});
    dac.CommitUpdateTransaction();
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

}  // namespace
