// The warning about rate tables older than the computed month: which tables
// it names, with the date of their last version, and that a window hears
// of each table once.
#include "tax/AvisoTabelas.h"

#include "FonteMemoria.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The official tables cut after AUltimoAno (0: the table is empty).
FonteMemoria TabelasAte(int AUltimoAnoIR, int AUltimoAnoINSS) {
  FonteMemoria f = FonteMemoria::Oficial();
  f.IR.removeIf([&](const TLinhaIR& l) { return l.Data.year() > AUltimoAnoIR; });
  f.INSS.removeIf([&](const TLinhaINSS& l) { return l.Data.year() > AUltimoAnoINSS; });
  return f;
}

}  // namespace

TEST(AvisoTabelas, NamesEachTableOlderThanTheYearWithItsLastVersion) {
  struct Caso {
    const char* Nome;
    int AnoIR, AnoINSS;  // last year kept of each official table
    int Ano, Mes;
    std::vector<const char*> Contem;
    std::vector<const char*> NaoContem;
  };
  const std::vector<Caso> casos = {
      {"tabelas do ano", 2026, 2026, 2026, 12, {}, {}},
      {"janeiro seguinte", 2026, 2026, 2027, 1,
       {"As tabelas de alíquotas IRRF (última versão de 01/01/2026) e INSS (última versão de 01/01/2026) são "
        "anteriores a 2027: o cálculo de 01/2027",
        "Atualize as tabelas em \"Sistema → Importar Alíquotas e Valores\"."},
       {}},
      {"só o INSS antigo", 2026, 2025, 2026, 3,
       {"A tabela de alíquotas INSS (última versão de 01/01/2025) é anterior a 2026: o cálculo de 03/2026"},
       {"IRRF"}},
      {"versão de maio cobre o ano", 2025, 2025, 2025, 1, {}, {}},
      {"tabela vazia", 0, 2026, 2026, 6,
       {"A tabela de alíquotas IRRF está vazia: o cálculo de 06/2026 foi feito sem ela.", "Importar Alíquotas"},
       {"INSS"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    FonteMemoria f = TabelasAte(c.AnoIR, c.AnoINSS);
    TAvisoTabelasAntigas aviso;
    const QString texto = aviso.Aviso(f, c.Ano, c.Mes, {TTabelaAnual::IRRF, TTabelaAnual::INSS});
    EXPECT_EQ(c.Contem.empty(), texto.isEmpty()) << texto.toStdString();
    for (const char* e : c.Contem) EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
    for (const char* e : c.NaoContem) EXPECT_FALSE(texto.contains(QString::fromUtf8(e))) << e;
  }
}

TEST(AvisoTabelas, EachTableIsNamedOncePerWindow) {
  FonteMemoria f = TabelasAte(2026, 2026);
  TAvisoTabelasAntigas janela;
  // The window computes INSS first: only that table is named.
  const QString inss = janela.Aviso(f, 2027, 1, {TTabelaAnual::INSS});
  EXPECT_TRUE(inss.contains(QStringLiteral("INSS (última versão de 01/01/2026)"))) << inss.toStdString();
  EXPECT_FALSE(inss.contains(QStringLiteral("IRRF")));
  // Later computations name only what was not said yet, in any month.
  const QString ambas = janela.Aviso(f, 2027, 2, {TTabelaAnual::IRRF, TTabelaAnual::INSS});
  EXPECT_TRUE(ambas.contains(QStringLiteral("A tabela de alíquotas IRRF (última versão de 01/01/2026)")))
      << ambas.toStdString();
  EXPECT_FALSE(ambas.contains(QStringLiteral("INSS")));
  EXPECT_TRUE(janela.Aviso(f, 2028, 5, {TTabelaAnual::IRRF, TTabelaAnual::INSS}).isEmpty());
  // Another window is told again.
  EXPECT_FALSE(TAvisoTabelasAntigas().Aviso(f, 2027, 1, {TTabelaAnual::INSS}).isEmpty());
}
