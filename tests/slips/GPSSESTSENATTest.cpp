// A transport worker's SEST/SENAT on his own GPS, on a real database: 20 %
// of the freight and passenger income from individuals at 1,5 % + 1,0 %,
// what companies withheld left to them, the month's own rates, the carry
// below the minimum slip with the social security, quarters, and the
// SEST/SENAT history written with the GPS's in one transaction.
#include "slips/LancamentosTeste.h"
#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Erro.h"
#include "slips/GPS.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

class GPSSESTSENATTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("GPSSS.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(*dac_).Versao);
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (9001, 'Física', 'Cliente')");
  }

  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    dac_->ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    dac_->UpdateTransaction().Commit();
  }
  QVariantList Linha(const QString& ASQL, const QVariantList& AParams = {}) {
    return dac_->ComandoSelectLista(ASQL, FbTipoTransacao::Leitura, AParams);
  }
  void Profissional(int AId) {
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, NIT) values (?, ?, 'Motorista', "
            "'12345678901')",
            {AId, QStringLiteral("Transportador %1").arg(AId)});
  }
  void Lanca(int AId, int AAno, int AMes, const std::vector<Lancamento>& ALancamentos) {
    for (const Lancamento& l : ALancamentos)
      TLivroCaixa(*dac_).IncluiTransacao(
          {AId, QDate(AAno, AMes, 10), QStringLiteral("Frete"), QString(), R(l.Centavos), l.Grupo, l.Conta, 9001});
  }
  TApuracaoGPS Apura(int AId, int AAno, int AMes, TPeriodoGPS APeriodo = TPeriodoGPS::Mensal) {
    TEntradaGPS e;
    e.IdProfissional = AId;
    e.Ano = AAno;
    e.Mes = AMes;
    e.Periodo = APeriodo;
    return TApuradorGPS(*dac_).Apura(e);
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
};

}  // namespace

TEST_F(GPSSESTSENATTest, FreightMonthsCarryTheirSESTSENATOnTheSlip) {
  // 03/2025: minimum base 1.518,00. Accounts: 1-005 freight and 1-006
  // passengers from individuals, 2-005 freight from companies, 1-001 other
  // work; transport counts 20 % of the income as base.
  struct Caso {
    const char* Nome;
    std::vector<Lancamento> Lancamentos;
    qint64 BaseSS, SestSenat, Inss;
    bool Transporte;
  };
  const std::vector<Caso> casos = {
      {"fretes de pessoas físicas", {{1, 5, 1000000}}, 200000, 5000, 40000, true},
      {"passageiros, base do INSS no mínimo", {{1, 6, 500000}}, 100000, 2500, 30360, true},
      {"cargas e passageiros", {{1, 5, 100000}, {1, 6, 100000}}, 40000, 1000, 30360, true},
      // 2,5 % of 1.000,20 is 25,005: half a cent up.
      {"meio centavo", {{1, 5, 500100}}, 100020, 2501, 30360, true},
      // The company withheld on its RPA and answers for its part.
      {"fretes de empresas", {{2, 5, 1000000}}, 0, 0, 0, false},
      {"empresa e pessoa física", {{2, 5, 1000000}, {1, 5, 300000}}, 60000, 1500, 12000, true},
      {"sem transporte", {{1, 1, 300000}}, 0, 0, 60000, false},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Profissional(++id);
    Lanca(id, 2025, 3, c.Lancamentos);
    const TApuracaoGPS a = Apura(id, 2025, 3);
    ASSERT_EQ(1, a.Meses.size());
    EXPECT_EQ(R(c.BaseSS), a.Meses[0].SestSenat.BaseCalculo);
    EXPECT_DOUBLE_EQ(1.5, a.Meses[0].SestSenat.AliquotaSest);
    EXPECT_DOUBLE_EQ(1.0, a.Meses[0].SestSenat.AliquotaSenat);
    EXPECT_EQ(R(c.SestSenat), a.ValorSESTSENAT);
    EXPECT_EQ(R(c.SestSenat), a.OutrasEntidades);
    EXPECT_EQ(R(c.Inss), a.ValorPrincipal);
    EXPECT_EQ(R(c.Inss + c.SestSenat), a.ValorTotal());
    EXPECT_EQ(c.Transporte, a.TemTransporte);
    const QString resumo = TApuradorGPS::Resumo(a, id, QString(), QString()).join(u'\n');
    EXPECT_EQ(c.Transporte, resumo.contains(QStringLiteral("- SEST-SENAT (campo 9):"))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QStringLiteral("- Valor a recolher:        ") +
                                R(c.Inss + c.SestSenat).Formata().rightJustified(15)))
        << resumo.toStdString();
  }

  // Each month takes its own rates; a zero SEST rate falls back to 1,5 %.
  Executa("insert into SEST_SENAT (DATA, ANO, MES, ALIQUOTA_SEST, ALIQUOTA_SENAT) values ('2025-04-01', 2025, 4, 0, 2)");
  Lanca(1, 2025, 4, {{1, 5, 1000000}});
  EXPECT_EQ(R(7000), Apura(1, 2025, 4).OutrasEntidades);
  EXPECT_EQ(R(5000), Apura(1, 2025, 3).OutrasEntidades);
}

TEST_F(GPSSESTSENATTest, SlipBelowTheMinimumCarriesBothParts) {
  // Companies fill the minimum base: 20,00 of own base gives 4,00 of social
  // security and 0,50 of SEST/SENAT, a slip of 4,50.
  Profissional(1);
  for (int mes : {7, 8, 9}) Lanca(1, 2025, mes, {{2, 1, 200000}, {1, 5, 10000}});
  const TApuracaoGPS jul = Apura(1, 2025, 7);
  EXPECT_TRUE(jul.AbaixoMinimo);
  EXPECT_EQ(R(0), jul.ValorTotal());
  ASSERT_FALSE(jul.Avisos.isEmpty());
  EXPECT_TRUE(jul.Avisos.last().contains(QStringLiteral("O valor da GPS (R$ 4,50)"))) << jul.Avisos.last().toStdString();

  const TApuracaoGPS ago = Apura(1, 2025, 8);
  EXPECT_TRUE(ago.AbaixoMinimo);

  const TApuracaoGPS set = Apura(1, 2025, 9);
  EXPECT_FALSE(set.AbaixoMinimo);
  EXPECT_EQ(R(800), set.ValorAnterior);
  EXPECT_EQ(R(100), set.SESTSENATAnterior);
  EXPECT_EQ(R(1200), set.ValorPrincipal);
  EXPECT_EQ(R(150), set.OutrasEntidades);
  EXPECT_EQ(R(1350), set.ValorTotal());
}

TEST_F(GPSSESTSENATTest, QuarterAddsItsMonthsAndTheReportAgrees) {
  // 2024: minimum 1.412,00; 5.000,00 of freight a month is a base of
  // 1.000,00, so the quarter on the minimum is open.
  Profissional(1);
  for (int mes : {4, 5, 6}) Lanca(1, 2024, mes, {{1, 5, 500000}});
  const TApuracaoGPS t = Apura(1, 2024, 6, TPeriodoGPS::Trimestral);
  EXPECT_EQ(QStringLiteral("1104"), t.Codigo);
  EXPECT_EQ(R(84720), t.ValorPrincipal);
  EXPECT_EQ(R(7500), t.OutrasEntidades);
  EXPECT_EQ(R(92220), t.ValorTotal());

  // The quarterly window's report is the sum of the same months.
  const TApuracaoSESTSENAT q = TApuradorSESTSENAT(*dac_).Apura(1, 2024, 6);
  EXPECT_EQ(t.OutrasEntidades, q.Valor);
  EXPECT_EQ(R(300000), q.BaseCalculo);
  EXPECT_EQ(R(1500000), q.RendimentosCargas);
}

TEST_F(GPSSESTSENATTest, HistoryRowsPerMonthWrittenWithTheGPSInOneTransaction) {
  Profissional(1);
  Lanca(1, 2025, 3, {{1, 5, 1000000}});
  TApuradorGPS apurador(*dac_);
  apurador.GravaHistorico(Apura(1, 2025, 3));
  const QString sql = "select VR_REND_PF, VR_BASE, VR_SEST_SENAT, ALIQUOTA_SEST, ALIQUOTA_SENAT from H_SEST_SENAT "
                      "where ID_PROFISSIONAL = 1 and ANO_REF = 2025 and MES_REF = ?";
  auto confere = [&](int AMes, const QVariantList& AEsperada) {
    const QVariantList l = Linha(sql, {AMes});
    ASSERT_EQ(AEsperada.size(), l.size());
    for (int i = 0; i < l.size(); ++i) EXPECT_DOUBLE_EQ(AEsperada[i].toDouble(), l[i].toDouble()) << i;
  };
  const QVariantList marco{10000.0, 2000.0, 50.0, 1.5, 1.0};
  confere(3, marco);
  // Computing again replaces the row.
  apurador.GravaHistorico(Apura(1, 2025, 3));
  EXPECT_EQ(1, Linha("select count(*) from H_SEST_SENAT").value(0).toInt());

  // A quarter writes each of its months; a month without transport has none.
  Lanca(1, 2025, 4, {{1, 5, 100000}});
  Lanca(1, 2025, 6, {{1, 6, 200000}});
  apurador.GravaHistorico(Apura(1, 2025, 6, TPeriodoGPS::Trimestral));
  confere(4, {1000.0, 200.0, 5.0, 1.5, 1.0});
  confere(5, {});
  confere(6, {2000.0, 400.0, 10.0, 1.5, 1.0});

  // A failure on the SEST/SENAT row leaves the GPS's row as it was too.
  Lanca(1, 2025, 3, {{1, 5, 1000000}});
  const TApuracaoGPS nova = Apura(1, 2025, 3);
  EXPECT_EQ(R(10000), nova.OutrasEntidades);
  Executa("create exception E_HISTORICO 'gravação recusada'");
  Executa("create trigger T_H_SS_FALHA for H_SEST_SENAT before insert as begin exception E_HISTORICO; end");
  try {
    apurador.GravaHistorico(nova);
    ADD_FAILURE() << "history written";
  } catch (const Erro& e) {
    EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Erro ao gravar dados históricos!"))) << e.what();
  }
  confere(3, marco);
  EXPECT_DOUBLE_EQ(400.0, Linha("select VR_GPS from H_GPS where ANO_REF = 2025 and MES_REF = 3").value(0).toDouble());
  Executa("drop trigger T_H_SS_FALHA");

  // Once the freight is gone, the month's row goes with it.
  Executa("delete from TRANSACAO where ID_PROFISSIONAL = 1 and ANO = 2025 and MES = 3");
  apurador.GravaHistorico(Apura(1, 2025, 3));
  confere(3, {});
}
