// The quarterly SEST/SENAT report of a transport worker on a real database:
// the stored bases of the cargo and passenger postings, the default rates
// and each month's own, a posting named by both mappings counted once; the
// window shows the quarter and writes nothing (each month's GPS does).
#include "slips/LancamentosTeste.h"
#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/ui/TfzPesquisa.h"
#include "slips/SESTSENAT.h"
#include "slips/ui/TfApurarSESTSENAT.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One posting of the year given to Lanca: the month it falls in, the group and account it goes to,
// and its amount in cents.
struct LancamentoMes {
  int Mes, Grupo, Conta;
  qint64 Centavos;
};

// Each test gets its own database file in a temporary folder, checked against the program's schema
// version before anything is written. Messages are caught into mensagens_ and answered with their
// default, so a refusal can be checked instead of waiting on a dialog. TearDown puts the previous
// handler back.
class SESTSENATApuracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("SS.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(*dac_).Versao);
    // Person 9001 is the client named by every posting that Lanca makes.
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (9001, 'Física', 'Cliente')");
    mensagem_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
  }
  void TearDown() override { DefineManipuladorMensagem(mensagem_); }

  // Each statement is committed at once, so the reads that follow see it.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    dac_->ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    dac_->UpdateTransaction().Commit();
  }
  QVariantList Linha(const QString& ASQL) { return dac_->ComandoSelectLista(ASQL, FbTipoTransacao::Leitura); }

  // The name "Transportador N" is what the window's report prints after the id.
  void Profissional(int AId) {
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO) values (?, ?, 'Motorista')",
            {AId, QStringLiteral("Transportador %1").arg(AId)});
  }
  // Every posting lands on day 5 of its month.
  void Lanca(int AId, int AAno, const std::vector<LancamentoMes>& ALancamentos) {
    for (const LancamentoMes& l : ALancamentos)
      TLivroCaixa(*dac_).IncluiTransacao(
          {AId, QDate(AAno, l.Mes, 5), QStringLiteral("Frete"), QString(), R(l.Centavos), l.Grupo, l.Conta, 9001});
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
  ManipuladorMensagem mensagem_;
  QStringList mensagens_;
};

}  // namespace

TEST_F(SESTSENATApuracaoTest, QuarterFromTheStoredBases) {
  // Freight and passenger accounts carry 20 % of the income as base.
  struct Caso {
    const char* Nome;
    std::vector<LancamentoMes> Lancamentos;
    qint64 Cargas, Passageiros, Base, Valor;
  };
  // Cents throughout. Take the first case: 4.000,00 + 3.000,00 + 3.000,00 of freight gives
  // 10.000,00, a base of 20 %, which is 2.000,00, and 2,5 % of that, which is 50,00. Group 2 never
  // counts, and neither does account 1 of group 1.
  const std::vector<Caso> casos = {
      {"cargas do trimestre", {{1, 1, 5, 400000}, {2, 1, 5, 300000}, {3, 1, 5, 300000}}, 1000000, 0, 200000, 5000},
      {"cargas e passageiros", {{4, 1, 5, 100000}, {6, 1, 6, 500000}}, 100000, 500000, 120000, 3000},
      {"empresas nunca contam", {{3, 2, 5, 1000000}, {3, 2, 6, 1000000}, {3, 1, 1, 500000}}, 0, 0, 0, 0},
      {"fora do trimestre", {{12, 1, 5, 100000}}, 0, 0, 0, 0},
      {"sem transporte", {}, 0, 0, 0, 0},
  };
  // A new professional for each case keeps its postings apart. Professional 1 carries the first
  // case's January to March freight, and the later checks reuse it.
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Profissional(++id);
    Lanca(id, 2024, c.Lancamentos);
    // The quarter's last month is 3 when there are no postings or the first falls in the first
    // quarter, otherwise 6. So December's posting is read for June and counts nothing.
    const int mes = c.Lancamentos.empty() || c.Lancamentos.front().Mes <= 3 ? 3 : 6;
    const TApuracaoSESTSENAT a = TApuradorSESTSENAT(*dac_).Apura(id, 2024, mes);
    EXPECT_EQ(R(c.Cargas), a.RendimentosCargas);
    EXPECT_EQ(R(c.Passageiros), a.RendimentosPassageiros);
    EXPECT_EQ(R(c.Base), a.BaseCalculo);
    EXPECT_EQ(R(c.Valor), a.Valor);
    ASSERT_EQ(3, a.Meses.size());
    for (const TMesSESTSENAT& m : a.Meses) {
      EXPECT_DOUBLE_EQ(1.5, m.AliquotaSest);
      EXPECT_DOUBLE_EQ(1.0, m.AliquotaSenat);
    }
  }

  // Both mappings naming the freight account count each posting once.
  Executa("update MAPEAMENTO set ID_CONTA = 5, RUBRICA = '1-005' where SIGLA = 'PASSAG_PF'");
  const TApuracaoSESTSENAT uma = TApuradorSESTSENAT(*dac_).Apura(1, 2024, 3);
  // Pointing the passenger mapping at account 5 too must still total 10.000,00 and 50,00, not
  // twice that.
  EXPECT_EQ(R(1000000), uma.RendimentosCargas + uma.RendimentosPassageiros);
  EXPECT_EQ(R(5000), uma.Valor);

  // A zero SEST rate in the table falls back to 1,5 %; each month is
  // computed with its own rates, as its GPS collects it: bases 800,00 and
  // 600,00 at 2,5 %, then 600,00 at 3,5 %.
  Executa("insert into SEST_SENAT (DATA, ALIQUOTA_SEST, ALIQUOTA_SENAT) values ('2024-03-01', 0, 2)");
  const TApuracaoSESTSENAT taxa = TApuradorSESTSENAT(*dac_).Apura(1, 2024, 3);
  ASSERT_EQ(3, taxa.Meses.size());
  EXPECT_DOUBLE_EQ(1.0, taxa.Meses[1].AliquotaSenat);
  EXPECT_DOUBLE_EQ(1.5, taxa.Meses[2].AliquotaSest);
  EXPECT_DOUBLE_EQ(2.0, taxa.Meses[2].AliquotaSenat);
  // 600,00 at 3,5 % is 21,00. Added to 20,00 for January and 15,00 for February, that makes 56,00.
  EXPECT_EQ(R(2100), taxa.Meses[2].Valor);
  EXPECT_EQ(R(5600), taxa.Valor);

  // Without the mappings nothing counts.
  Executa("delete from MAPEAMENTO where SIGLA in ('CARGA_PF', 'PASSAG_PF')");
  EXPECT_EQ(R(0), TApuradorSESTSENAT(*dac_).Apura(1, 2024, 3).Valor);

  // Only 3, 6, 9 and 12 close a quarter. Month 5 must throw Erro, and if it returns instead, the
  // test fails.
  try {
    TApuradorSESTSENAT(*dac_).Apura(1, 2024, 5);
    ADD_FAILURE() << "month 5 accepted";
  } catch (const Erro& e) {
    EXPECT_EQ(QStringLiteral("Preencha campo \"Mês\" corretamente (3, 6, 9 ou 12)!"), e.Mensagem());
  }
}

TEST_F(SESTSENATApuracaoTest, WindowReportsTheQuarterAndWritesNothing) {
  Profissional(1);
  // October brings 5.000,00 of passengers and November 10.000,00 of freight. The base is 20 % of
  // 15.000,00, so 3.000,00, and 75,00 is due. October alone has a base of 1.000,00 and 25,00 due.
  Lanca(1, 2024, {{10, 1, 6, 500000}, {11, 1, 5, 1000000}});
  auto* w = new TfApurarSESTSENAT(std::make_unique<TfDAC>(params_));
  w->show();
  // A professional must be current before the double click chooses it; the report below names
  // professional 1.
  ASSERT_GE(w->LinhaAtual(), 0);
  w->DBGridDblClick();
  w->spAno->setValue(2024);
  w->spMes->setValue(11);
  // In the window, month 11 is refused through a message, not an exception, and nothing reaches
  // the history.
  w->btnApurarClick();
  EXPECT_EQ(QStringList{QStringLiteral("Preencha campo \"Mês\" corretamente (3, 6, 9 ou 12)!")}, mensagens_);
  EXPECT_EQ(0, Linha("select count(*) from H_SEST_SENAT").value(0).toInt());

  w->spMes->setValue(12);
  w->btnApurarClick();
  const QString texto = w->mmApuracao->toPlainText();
  for (const char* e : {"PROFISSIONAL: 1 - Transportador 1", "Referência:   12/2024",
                        "- Base de Cálculo:                 3.000,00", "- Valor SEST-SENAT:                   75,00",
                        "- Transporte de Cargas:           10.000,00", "- Transporte de Passageiros:       5.000,00",
                        "- Total:                          15.000,00",
                        "- 10/2024 base        1.000,00  SEST 1,50% + SENAT 1,00%            25,00",
                        "- 12/2024 base            0,00  SEST 1,50% + SENAT 1,00%             0,00"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
  // Even a valid report leaves H_SEST_SENAT empty.
  EXPECT_EQ(0, Linha("select count(*) from H_SEST_SENAT").value(0).toInt());
  delete w;
}
