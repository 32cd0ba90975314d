// The beneficiary of a posting changed in the posting window by keys, after
// the month was exported: the engine stores the new beneficiary and its
// no-CPF mark, the list shows them when browsing, and the export's preview
// flags the posting as altered since its batch.
#include "BaseExportacaoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "cashbook/ui/TfLancarTransacoes.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ui/TfzForm.h"
#include "support/TecladoTeste.h"

using namespace exportacao_teste;

namespace {

class BeneficiarioAlteradoJanelaTest : public BaseExportacaoTeste {
 protected:
  void SetUp() override {
    BaseExportacaoTeste::SetUp();
    Preferencias().DefineArquivo(dir_.filePath("preferencias.ini"));
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      avisos_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? int(mbSim) : int(mbOK);
    });
  }
  void TearDown() override {
    delete lancar_;
    DefineManipuladorMensagem(anterior_);
    Preferencias().DefineArquivo({});
  }

  TfLancarTransacoes* AbreLancar() {
    lancar_ = new TfLancarTransacoes(BaseExportacaoTeste::Abre());
    lancar_->show();
    lancar_->edFiltroProfissional->setText(QString::number(kProf));
    lancar_->VerificaFiltroProfissional();
    lancar_->edFiltroAno->setValue(2025);
    return lancar_;
  }

  int Numero(const char* AHistorico) {
    return Valor("select NU_TRANSACAO from TRANSACAO where HISTORICO = ?", {QString::fromUtf8(AHistorico)}).toInt();
  }

  TfLancarTransacoes* lancar_ = nullptr;
  QStringList avisos_;
  ManipuladorMensagem anterior_;
};

TEST_F(BeneficiarioAlteradoJanelaTest, ChangedByKeysStoredByTheEngineAndFlaggedByTheExport) {
  using teclado::Tecla;
  LivroPsicologa();
  TExportacaoCarneLeao exportacao(*dac);
  ASSERT_EQ(1, exportacao.Exporta(exportacao.Previa(Opcoes(2025, 1, 1)), Pasta()).Lote.Numero);

  AbreLancar();
  ASSERT_TRUE(teclado::Ativa(lancar_));
  struct Caso {
    const char* Historico;
    // What the row shows when browsing, before the alteration.
    const char* IdAntes;
    const char* NomeAntes;
    bool SemCpfAntes;
    // Typed over the id (empty: erased), and Space on the mark.
    const char* Digitado;
    bool MudaSemCpf;
    int IdGravado;
    bool SemCpfGravado;
    const char* NomeDepois;
  };
  const Caso casos[] = {
      // The patient turns out to be the payer's son.
      {"Sessões de psicoterapia - janeiro", "", "", false, "5", false, 5, false, "Lucas Alves"},
      // The father paid for himself after all: the payer is the beneficiary.
      {"Sessões de Lucas; pagas pelo pai", "5", "Lucas Alves", false, "", false, 0, false, ""},
      // The sessions were the mother's own: she has a CPF, the mark goes.
      {"Sessões de Sofia", "6", "Sofia Rocha", true, "7", true, 7, false, "Helena Rocha"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Historico);
    avisos_.clear();
    const int n = Numero(c.Historico);
    ASSERT_TRUE(lancar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_TRANSACAO"}, {QString::number(kProf), QString::number(n)}));
    EXPECT_EQ(QString::fromLatin1(c.IdAntes), lancar_->edIdBeneficiario->text());
    EXPECT_EQ(QString::fromUtf8(c.NomeAntes), lancar_->edNoBeneficiario->text());
    EXPECT_EQ(c.SemCpfAntes, lancar_->chkBeneficiarioSemCpf->isChecked());
    EXPECT_FALSE(lancar_->chkBeneficiarioSemCpf->isEnabled());

    // F3 alters; Tab from the history reaches the beneficiary.
    Tecla(Qt::Key_F3);
    ASSERT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
    ASSERT_EQ(lancar_->edHistorico, QApplication::focusWidget());
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Tab);
    ASSERT_EQ(lancar_->edIdBeneficiario, QApplication::focusWidget());
    if (*c.Digitado)
      QTest::keyClicks(lancar_->edIdBeneficiario, QString::fromLatin1(c.Digitado));
    else
      Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(QString::fromUtf8(c.NomeDepois), lancar_->edNoBeneficiario->text());
    ASSERT_EQ(lancar_->chkBeneficiarioSemCpf, QApplication::focusWidget());
    if (c.MudaSemCpf) Tecla(Qt::Key_Space);
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(lancar_->CurrentOperation.isEmpty()) << avisos_.join('|').toStdString();
    EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
    EXPECT_TRUE(teclado::FocoDentro(lancar_));

    // What the engine stored, and the row shown again after the save.
    bool achado = false;
    for (const TLancamentoExportacao& l : TLivroCaixa(*dac).LancamentosExportacao(kProf, 2025, 1, 1)) {
      if (l.NuTransacao != n) continue;
      achado = true;
      EXPECT_EQ(c.IdGravado, l.IdBeneficiario);
      EXPECT_EQ(c.SemCpfGravado, l.BeneficiarioSemCpf);
    }
    EXPECT_TRUE(achado);
    EXPECT_EQ(n, lancar_->ValorCampo(QStringLiteral("NU_TRANSACAO")).toInt());
    EXPECT_EQ(c.IdGravado ? QString::number(c.IdGravado) : QString(), lancar_->edIdBeneficiario->text());
    EXPECT_EQ(QString::fromUtf8(c.NomeDepois), lancar_->edNoBeneficiario->text());
    EXPECT_EQ(c.SemCpfGravado, lancar_->chkBeneficiarioSemCpf->isChecked());
  }

  // An unknown beneficiary is refused at save; nothing changes.
  avisos_.clear();
  const int carla = Numero("Sessões de psicoterapia - janeiro");
  ASSERT_TRUE(lancar_->LocalizaRegistro({"ID_PROFISSIONAL", "NU_TRANSACAO"}, {QString::number(kProf), QString::number(carla)}));
  Tecla(Qt::Key_F3);
  ASSERT_EQ(QStringLiteral("A"), lancar_->CurrentOperation);
  lancar_->edIdBeneficiario->setText(QStringLiteral("99"));
  EXPECT_FALSE(lancar_->btnSalvarClick());
  EXPECT_EQ(QStringList{QStringLiteral("Beneficiário \"99\" não registrado!")}, avisos_);
  EXPECT_EQ(lancar_->edIdBeneficiario, QApplication::focusWidget());
  EXPECT_EQ(5, Valor("select ID_BENEFICIARIO from TRANSACAO where NU_TRANSACAO = ?", {carla}).toInt());
  Tecla(Qt::Key_F6);
  EXPECT_TRUE(lancar_->CurrentOperation.isEmpty());

  // The preview holds the three back as altered after batch 1; the postings
  // of that batch left as they were stay out of it.
  const TPreviaCLW p = exportacao.Previa(Opcoes(2025, 1, 1));
  QStringList alteradas;
  for (const TLinhaExportacaoCLW& l : p.Linhas) {
    if (!l.AlteradaDepoisExportada) continue;
    alteradas << l.Historico;
    EXPECT_EQ(TSituacaoLinhaCLW::Recusada, l.Situacao);
    EXPECT_EQ(1, l.LoteAnterior);
    EXPECT_EQ(QStringLiteral("Alterado depois de exportado no lote 1: desfaça o lote e exporte de novo"), l.Motivo);
  }
  alteradas.sort();
  EXPECT_EQ((QStringList{"Sessões de Lucas; pagas pelo pai", "Sessões de Sofia", "Sessões de psicoterapia - janeiro"}),
            alteradas);
  EXPECT_EQ(0, p.Quantas(TSituacaoLinhaCLW::Pronta));
}

}  // namespace
