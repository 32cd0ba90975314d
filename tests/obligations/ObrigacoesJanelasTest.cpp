// The receive and pay dialogs on a real database, offscreen: the derived
// amount follows the amounts typed, Salvar realises once with its postings
// and cash figure, refusals and failures write nothing and tell the user,
// and an obligation another user realised first is left as that user left
// it.
#include "BaseObrigacoes.h"

#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfzForm.h"
#include "obligations/ui/TfRealizarObrigacao.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ObrigacoesJanelasTest : public ObrigacoesBase {
 protected:
  void SetUp() override {
    ObrigacoesBase::SetUp();
    AmbienteForm().LayoutFile = dir2_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir2_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      if (p.Tipo == TipoMensagem::Confirmacao) return resposta_;
      return int(mbOK);
    });
  }
  void TearDown() override { DefineManipuladorMensagem(anterior_); }

  // The dialog of the obligation's direction, filled as the register fills it.
  std::unique_ptr<TfRealizarObrigacao> Dialogo(int ANumero) {
    const int grupo =
        Valor("select ID_GRUPO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, ANumero})
            .toInt();
    std::unique_ptr<TfRealizarObrigacao> d;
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
    d->Preenche(o);
    return d;
  }

  QStringList mensagens_;
  int resposta_ = mbSim;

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
    ASSERT_EQ(c.Parcelas.size(), d->Parcelas.size());
    EXPECT_EQ(QString::fromUtf8(c.Valor), d->edValorEfetivo->text());  // filled: derived at once
    for (int i = 0; i < c.Parcelas.size(); ++i) d->Parcelas[i]->setText(c.Parcelas[i]);
    EXPECT_EQ(QString::fromUtf8(c.Derivado), d->edValorEfetivo->text());
    d->edHistorico->setText(QStringLiteral("Editado"));
    d->edDtPagamento->DefineData(QDate(2025, 3, 10));
    EXPECT_TRUE(d->btnSalvarClick());
    EXPECT_EQ(QStringList{QString::fromUtf8(c.Pergunta)}, mensagens_);
    EXPECT_FALSE(d->btnSalvar->isEnabled());
    EXPECT_FALSE(d->btnSalvarClick());  // one dialog realises once
    EXPECT_EQ(R(c.Figura), Figura(2025, 3));
    EXPECT_EQ(c.Lancamentos, Lancamentos(n).size());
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
    EXPECT_FALSE(d->btnSalvarClick());
    ASSERT_EQ(1, mensagens_.size());
    EXPECT_TRUE(mensagens_[0].contains(QString::fromUtf8(c.Mensagem))) << mensagens_[0].toStdString();
    EXPECT_TRUE(d->btnSalvar->isEnabled());
    EXPECT_EQ(antes, Retrato());
  }
}

TEST_F(ObrigacoesJanelasTest, AnotherUserRealisingFirstLeavesTheirRealisationAndTheDialogSaysSo) {
  const int n = Obrigacao(2, 1, "1.000,00");
  std::unique_ptr<TfRealizarObrigacao> primeiro = Dialogo(n);
  std::unique_ptr<TfRealizarObrigacao> segundo = Dialogo(n);
  for (TfRealizarObrigacao* d : {primeiro.get(), segundo.get()}) {
    d->Parcelas[0]->setText(QStringLiteral("110,00"));
    d->edDtPagamento->DefineData(QDate(2025, 3, 10));
  }
  ASSERT_TRUE(primeiro->btnSalvarClick());
  const QStringList depois = Retrato();
  mensagens_.clear();
  EXPECT_FALSE(segundo->btnSalvarClick());
  ASSERT_EQ(2, mensagens_.size());
  EXPECT_TRUE(mensagens_[1].contains(QStringLiteral("outro usuário"))) << mensagens_[1].toStdString();
  EXPECT_FALSE(segundo->btnSalvar->isEnabled());
  EXPECT_EQ(depois, Retrato());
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
    FalhaNo(passo);
    EXPECT_FALSE(d->btnSalvarClick());
    ASSERT_EQ(2, mensagens_.size());
    EXPECT_TRUE(mensagens_[1].contains(QStringLiteral("nada foi gravado"))) << mensagens_[1].toStdString();
    EXPECT_TRUE(d->btnSalvar->isEnabled());
    EXPECT_EQ(antes, Retrato());
    EXPECT_EQ(0, Divergencias());
  }
  FalhaNo(0);
  EXPECT_TRUE(d->btnSalvarClick());
  EXPECT_EQ(R("840,00"), Figura(2025, 3));
  EXPECT_EQ(3, Lancamentos(n).size());
  EXPECT_EQ(0, Divergencias());
}

}  // namespace
