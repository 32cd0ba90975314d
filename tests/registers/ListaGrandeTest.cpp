// A record window over more rows than one fetch batch: the list is scrolled
// to its end, then rows are altered, inserted and deleted and the list
// refreshed, with the list read in either transaction of the data module.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "registers/ui/TfCadastrarPessoa.h"

namespace {

constexpr int kPessoasGrande = 1000;  // ids 3..1002, after the two standard persons

class ListaGrandeTest : public JanelaCadastroTeste<TfCadastrarPessoa>,
                        public ::testing::WithParamInterface<FbTipoTransacao> {
 protected:
  void SetUp() override {
    JanelaCadastroTeste::SetUp();
    if (HasFatalFailure()) return;
    TfxDAC dac(params_);
    dac.UpdateTransaction().Start();
    for (int id = 3; id < 3 + kPessoasGrande; ++id)
      dac.ComandoExecute(QStringLiteral("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (?, 'Física', ?)"),
                         FbTipoTransacao::Atualizacao, {id, QStringLiteral("Pessoa %1").arg(id, 4, 10, QChar(u'0'))});
    dac.UpdateTransaction().Commit();
    janela_ = new TfCadastrarPessoa(std::make_unique<TfDAC>(params_));
    janela_->TransacaoConsulta = GetParam();
    janela_->show();
  }

  // Scrolls the grid down until every batch has been fetched.
  void RolaAteOFim() {
    QTableView* g = janela_->DBGrid;
    for (int guarda = 0; g->model()->canFetchMore(QModelIndex()) && guarda < 50; ++guarda) {
      g->scrollToBottom();
      QCoreApplication::processEvents();
    }
    ASSERT_FALSE(g->model()->canFetchMore(QModelIndex())) << "scrolling did not fetch the rows";
  }
  // The ids the grid lists, fetching the rest of the rows.
  QList<int> Ids() {
    TTabelaDataSet* m = janela_->Modelo();
    while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
    QList<int> out;
    for (int i = 0; i < m->rowCount(); ++i) out << m->Valor(i, m->Coluna(QStringLiteral("ID_PESSOA"))).toInt();
    return out;
  }
  QList<int> IdsNoBanco() {
    TfxDAC dac(params_);
    auto q = dac.GetSelectDataSet(QStringLiteral("select ID_PESSOA from PESSOA order by ID_PESSOA"),
                                  FbTipoTransacao::Leitura);
    q->FetchAll();
    QList<int> out;
    for (int i = 0; i < q->Fetched(); ++i) out << q->ValueAt(i, 0).toInt();
    return out;
  }
  int IdAtual() const { return janela_->ValorCampo(QStringLiteral("ID_PESSOA")).toInt(); }
  void Altera(int AId, const QString& ANome) {
    ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QString::number(AId)}));
    janela_->btnAlterar->click();
    janela_->edNome->setText(ANome);
    janela_->btnSalvar->click();
  }
};

TEST_P(ListaGrandeTest, SaveInsertDeleteAndRefreshAfterTheLastBatch) {
  RolaAteOFim();
  ASSERT_EQ(janela_->Modelo()->rowCount(), kPessoasGrande + 2);

  // An alteration of a row far past the first batch.
  Altera(700, QStringLiteral("Alterada no Fim"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_FALSE(janela_->EmEdicao());
  EXPECT_EQ(Valor(QStringLiteral("select NOME from PESSOA where ID_PESSOA = 700")).toString(),
            QStringLiteral("Alterada no Fim"));
  EXPECT_EQ(IdAtual(), 700);
  EXPECT_EQ(janela_->ValorCampo(QStringLiteral("NOME")).toString(), QStringLiteral("Alterada no Fim"));

  // The refreshed list still has an open cursor: the next commands reopen
  // the same query over it.
  Altera(701, QStringLiteral("Outra Alterada"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(IdAtual(), 701);

  janela_->btnIncluir->click();
  janela_->edNome->setText(QStringLiteral("Nova no Fim"));
  janela_->btnSalvar->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  const int nova = kPessoasGrande + 3;
  EXPECT_EQ(Valor(QStringLiteral("select NOME from PESSOA where ID_PESSOA = ?"), {nova}).toString(),
            QStringLiteral("Nova no Fim"));
  EXPECT_EQ(IdAtual(), nova) << "the new row at the end is current";

  ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("700")}));
  janela_->btnExcluir->click();
  EXPECT_EQ(mensagens_.size(), 1) << "only the confirmation: " << mensagens_.join(u'|').toStdString();
  mensagens_.clear();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from PESSOA where ID_PESSOA = 700")), 0);
  EXPECT_EQ(IdAtual(), 701) << "the row that took the deleted row's place is current";

  janela_->btnRefresh->click();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(IdAtual(), 701) << "a refresh keeps the current row";
  EXPECT_EQ(Ids(), IdsNoBanco());
  EXPECT_EQ(Ids().size(), kPessoasGrande + 2);  // 1,000 + 2 standard + 1 new - 1 deleted

  // Scrolled to the end again, a refresh and a save still work.
  RolaAteOFim();
  janela_->btnRefresh->click();
  Altera(nova, QStringLiteral("Nova Alterada"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(IdAtual(), nova);
  EXPECT_EQ(Ids(), IdsNoBanco());
}

INSTANTIATE_TEST_SUITE_P(Transacoes, ListaGrandeTest, ::testing::Values(FbTipoTransacao::Leitura, FbTipoTransacao::Atualizacao),
                         [](const ::testing::TestParamInfo<FbTipoTransacao>& AInfo) {
                           return std::string(AInfo.param == FbTipoTransacao::Leitura ? "Leitura" : "Atualizacao");
                         });

}  // namespace
