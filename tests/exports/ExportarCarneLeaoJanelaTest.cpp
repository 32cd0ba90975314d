// The "Exportar para o Carnê-Leão Web" window on a real database, offscreen:
// the preview with statuses and totals, the export that lands in the work
// folder and opens the document centre, the question before a re-export
// naming the batch, "Desfazer exportação", and the manual's picture of the
// worked book's year.
#include "BaseExportacaoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

#include "data/ContextoDados.h"
#include "exports/ui/TfExportarCarneLeao.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ui/TfzForm.h"

using namespace exportacao_teste;

namespace {

class ExportarCarneLeaoJanelaTest : public BaseExportacaoTeste {
 protected:
  void SetUp() override {
    BaseExportacaoTeste::SetUp();
    contexto_ = ContextoDados();
    ContextoDados().WorkFolder = Pasta() + u'/';
    Preferencias().DefineArquivo(dir_.filePath("preferencias.ini"));
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? resposta_ : mbOK;
    });
  }
  // March 2025: a patient, a payer without CPF and the phone.
  void LivroMarco() {
    Pessoa(3, "Física", "Carla Mendes", "52998224725");
    Pessoa(4, "Física", "Sem CPF");
    Lanca(QDate(2025, 3, 10), 1, 1, 3, R("400"), "Sessões de março");
    Lanca(QDate(2025, 3, 11), 1, 1, 4, R("200"), "Sessões sem CPF");
    Lanca(QDate(2025, 3, 12), 3, 14, 2, R("99,90"), "Telefone");
  }
  void TearDown() override {
    delete janela_;
    DefineManipuladorMensagem(anterior_);
    ContextoDados() = contexto_;
    Preferencias().DefineArquivo({});
  }

  // The window on the professional, previewing the months of 2025.
  TfExportarCarneLeao* Abre(int AMesInicial = 3, int AMesFinal = 3) {
    janela_ = new TfExportarCarneLeao(BaseExportacaoTeste::Abre());
    janela_->AbreCentralDocumentos = [this] { ++centrais_; };
    janela_->show();
    EXPECT_GE(janela_->LinhaAtual(), 0);
    janela_->DBGridDblClick();
    janela_->edAno->setValue(2025);
    janela_->edMesInicial->setValue(AMesInicial);
    janela_->edMesFinal->setValue(AMesFinal);
    janela_->btnPrevia->click();
    return janela_;
  }

  TfExportarCarneLeao* janela_ = nullptr;
  TContextoDados contexto_;
  ManipuladorMensagem anterior_;
  QStringList mensagens_;
  int resposta_ = mbSim;
  int centrais_ = 0;
};

TEST_F(ExportarCarneLeaoJanelaTest, PreviewShowsEveryLineWithItsStatusAndTheTotals) {
  LivroMarco();
  Abre();
  ASSERT_TRUE(janela_->Previa());
  auto* m = janela_->grdLinhas->model();
  ASSERT_EQ(3, m->rowCount());
  EXPECT_EQ(QStringLiteral("Pronta"), m->index(0, TModeloPreviaCLW::Situacao).data().toString());
  EXPECT_EQ(QStringLiteral("10/03/2025;R01.001.001;255;400,00;;Sessões de março;PF;52998224725;52998224725;;;;"),
            m->index(0, TModeloPreviaCLW::Linha).data().toString());
  EXPECT_EQ(QStringLiteral("Recusada"), m->index(1, TModeloPreviaCLW::Situacao).data().toString());
  EXPECT_EQ(QStringLiteral("Pagador sem CPF"), m->index(1, TModeloPreviaCLW::Linha).data().toString());
  EXPECT_TRUE(janela_->lbResumo->text().startsWith(QStringLiteral("2 prontas (1 de rendimentos, 1 de pagamentos), 1 recusadas")))
      << janela_->lbResumo->text().toStdString();
  EXPECT_TRUE(janela_->lbResumo->text().contains(QStringLiteral("Receita Saúde: a importação emite 1 recibos.")));
  // The refused line leaves a difference in its code's total.
  ASSERT_EQ(2, janela_->grdTotais->rowCount());
  const QStringList totais[] = {{"03/2025", "P10.01.00014", "99,90", "99,90", "0,00"},
                                {"03/2025", "R01.001.001", "600,00", "400,00", "200,00"}};
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(totais[i][c], janela_->grdTotais->item(i, c)->text()) << i << " " << c;
  EXPECT_TRUE(janela_->btnExportar->isEnabled());
  EXPECT_EQ(janela_->btnExportar, janela_->focusWidget());
  // Changing an option drops the preview.
  janela_->chkPagamentos->setChecked(false);
  EXPECT_FALSE(janela_->Previa());
  EXPECT_FALSE(janela_->btnExportar->isEnabled());
}

TEST_F(ExportarCarneLeaoJanelaTest, ExportWritesTheFilesAsksBeforeAgainAndUndoes) {
  LivroMarco();
  Abre();
  // Refused lines are named before anything is written; "No" writes nothing.
  resposta_ = mbNao;
  EXPECT_FALSE(janela_->btnExportarClick());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("1 linhas recusadas não serão gravadas")));
  EXPECT_FALSE(QDir(Pasta()).exists() && !QDir(Pasta()).isEmpty());

  resposta_ = mbSim;
  mensagens_.clear();
  ASSERT_TRUE(janela_->btnExportarClick());
  EXPECT_EQ(1, centrais_);
  const QStringList arquivos = QDir(Pasta()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ((QStringList{"CarneLeao-AnaBeatrizSouza-2025-03-Lote1-Pagamentos.txt",
                         "CarneLeao-AnaBeatrizSouza-2025-03-Lote1-Rendimentos.txt"}),
            arquivos);
  ASSERT_EQ(2, mensagens_.size());
  EXPECT_TRUE(mensagens_[1].startsWith(QStringLiteral("Exportação gravada como lote 1:")));
  // The preview was read again: nothing left but the refused line.
  EXPECT_EQ(0, janela_->Previa()->Quantas(TSituacaoLinhaCLW::Pronta));
  EXPECT_FALSE(janela_->btnExportar->isEnabled());
  ASSERT_EQ(1, janela_->grdLotes->rowCount());
  EXPECT_EQ(QStringLiteral("1"), janela_->grdLotes->item(0, 0)->text());

  // Everything again: the question names the batch; "No" keeps it.
  janela_->chkSomenteNaoExportados->setChecked(false);
  janela_->btnPrevia->click();
  mensagens_.clear();
  resposta_ = mbNao;
  EXPECT_FALSE(janela_->btnExportarClick());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Lançamentos destes meses já foram exportados (lote 1 de ")))
      << mensagens_[0].toStdString();
  EXPECT_EQ(2, QDir(Pasta()).entryList(QDir::Files).size());

  // Undone after the question: the postings are exportable again.
  janela_->grdLotes->selectRow(0);
  janela_->grdLotes->setCurrentCell(0, 0);
  mensagens_.clear();
  resposta_ = mbSim;
  ASSERT_TRUE(janela_->btnDesfazerClick());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Desfazer a exportação do lote 1 de ")));
  EXPECT_EQ(0, janela_->grdLotes->rowCount());
  janela_->chkSomenteNaoExportados->setChecked(true);
  janela_->btnPrevia->click();
  EXPECT_EQ(2, janela_->Previa()->Quantas(TSituacaoLinhaCLW::Pronta));
  // The files stay; the encoding chosen is remembered.
  EXPECT_EQ(2, QDir(Pasta()).entryList(QDir::Files).size());
  janela_->cbCodificacao->setCurrentText(QStringLiteral("ISO-8859-1"));
  EXPECT_EQ(QStringLiteral("ISO-8859-1"), Preferencias().Texto("Operacional", "CarneLeaoCodificacao").value_or(""));
  EXPECT_EQ(TCodificacaoCLW::Latin1, janela_->Opcoes().Codificacao);
}

// The manual's picture: the worked book's year previewed, every line ready.
TEST_F(ExportarCarneLeaoJanelaTest, ManualPictureShowsTheWorkedBooksYear) {
  LivroPsicologa();
  Executa("update PROFISSIONAL set OCUPACAO = ? where ID_PROFISSIONAL = ?", {QStringLiteral("Psicóloga"), kProf});
  Abre(1, 12);
  janela_->resize(1100, 720);
  janela_->btnPrevia->click();
  ASSERT_TRUE(janela_->Previa());
  EXPECT_EQ(0, janela_->Previa()->Quantas(TSituacaoLinhaCLW::Recusada));
  EXPECT_EQ(13, janela_->Previa()->Quantas(TSituacaoLinhaCLW::Pronta));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  QApplication::processEvents();
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR)));
  const QImage imagem = janela_->grab().toImage();
  EXPECT_GE(imagem.width(), 1000);
  EXPECT_TRUE(imagem.save(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR "/fExportarCarneLeao.png")));
}

}  // namespace
