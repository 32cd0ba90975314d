// 20 November as the database keeps it: a national holiday from 2024 on,
// never before, both in a new database and in one that an earlier release
// left with a fixed national row.
#include <QDate>

#include "BaseDadosTeste.h"
#include "support/FonteTabelasBanco.h"
#include "data/VersaoBanco.h"
#include "tax/ServicoTributario.h"

namespace {

const QString kNome = QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra");

class FeriadoConscienciaNegraTest : public BaseDadosTeste {
 protected:
  void Inicia() {
    const TResultadoVersao r = VerificaVersaoBanco(*dac_);
    ASSERT_NE(TResultadoVersao::Situacao::Falhou, r.Estado) << r.Mensagem.toStdString();
    ASSERT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join("\n").toStdString();
  }
  // The rows an earlier release wrote: 20 November fixed in every year.
  void ComoReleaseAnterior() {
    Executa("delete from FERIADO where ID_MUNICIPIO = 0 and MES = 11 and DIA = 20");
    Executa("insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
            "values (0, 4000, 11, 20, 'Fixo', ?, '4000-11-20')",
            {kNome});
  }
  qint64 Nacionais(const QString& AWhere) {
    return Conta("FERIADO", "where ID_MUNICIPIO = 0 and MES = 11 and DIA = 20 and " + AWhere);
  }
  void EsperaPrazos() {
    FonteTabelasBanco fonte(*dac_);
    TServicoTributario tributos(fonte);
    const struct {
      QDate nominal;
      const char* sentido;
      QDate prazo;
    } casos[] = {
        {QDate(2023, 11, 20), "+", QDate(2023, 11, 20)},  // a Monday, an ordinary day then
        {QDate(2023, 11, 20), "-", QDate(2023, 11, 20)},
        {QDate(2024, 11, 20), "+", QDate(2024, 11, 21)},  // a Wednesday, a holiday since
        {QDate(2024, 11, 20), "-", QDate(2024, 11, 19)},
        {QDate(2030, 11, 20), "+", QDate(2030, 11, 21)},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(c.nominal.toString(Qt::ISODate).toStdString() + c.sentido);
      EXPECT_EQ(c.prazo, tributos.CalculaDataPrazo("0", c.nominal, c.sentido));
      EXPECT_EQ(c.prazo, tributos.CalculaDataPrazo("", c.nominal, c.sentido));
    }
    EXPECT_FALSE(tributos.VerificaFeriado("0", QDate(2023, 11, 20)));
    EXPECT_TRUE(tributos.VerificaFeriado("0", QDate(2024, 11, 20)));
    // São Paulo kept its own recurring 20 November before 2024.
    EXPECT_TRUE(tributos.VerificaFeriado("25", QDate(2023, 11, 20)));
    EXPECT_EQ(QDate(2023, 11, 21), tributos.CalculaDataPrazo("25", QDate(2023, 11, 20), "+"));
  }
  void EsperaLinhasPorAno() {
    EXPECT_EQ(0, Nacionais("ANO = 4000"));
    EXPECT_EQ(0, Nacionais("ANO < 2024"));
    EXPECT_EQ(1, Conta("FERIADO",
                       "where ID_MUNICIPIO = 0 and ANO = 2024 and MES = 11 and DIA = 20 and TIPO = 'Móvel' "
                       "and DATA = '2024-11-20' and NOME = ?",
                       {kNome}));
    EXPECT_EQ(1, Nacionais("ANO = 2031 and DATA = '2031-11-20'"));
  }
};

TEST_F(FeriadoConscienciaNegraTest, NewDatabaseKeepsItFrom2024Only) {
  Inicia();
  EsperaLinhasPorAno();
  EsperaPrazos();
}

TEST_F(FeriadoConscienciaNegraTest, FixedRowOfAnEarlierReleaseIsConvertedOnce) {
  Inicia();
  ComoReleaseAnterior();
  Inicia();
  EsperaLinhasPorAno();
  EsperaPrazos();

  // Converted once: a year the user deleted afterwards is not written back.
  Executa("delete from FERIADO where ID_MUNICIPIO = 0 and ANO = 2031 and MES = 11 and DIA = 20");
  Inicia();
  EXPECT_EQ(0, Nacionais("ANO = 2031"));
  EXPECT_EQ(1, Nacionais("ANO = 2032"));
}

TEST_F(FeriadoConscienciaNegraTest, FixedRowTheUserNamedIsLeftAlone) {
  Inicia();
  Executa("delete from FERIADO where ID_MUNICIPIO = 0 and MES = 11 and DIA = 20");
  Executa("insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
          "values (0, 4000, 11, 20, 'Fixo', 'Feriado da casa', '4000-11-20')");
  Inicia();
  EXPECT_EQ(1, Nacionais("ANO = 4000"));
  EXPECT_EQ(0, Nacionais("ANO <> 4000"));
}

}  // namespace
