// Every base of every version of the IR table whose exact tax ends in half a
// cent, up to R$ 60.000,00, and every income of the 2026 partial reduction
// whose exact reduction does: the program against a computation of its own
// in integers (rates in basis points, the factor in millionths), half a cent
// rounding up.
#include "FonteMemoria.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr qint64 kAteCentavos = 6000000;  // R$ 60.000,00

struct Arquivo {
  const char* Nome;
  const char* Caminho;
};

const Arquivo kArquivos[] = {
    {"shipped", SHIPPED_REFERENCE_DIR "/irrf_aliquotas.txt"},
    {"published", OFFICIAL_REFERENCE_DIR "/irrf_aliquotas.txt"},
};

qint64 Escalado(const QStringList& ACampos, int AIndice, int ADecimais) {
  if (AIndice >= ACampos.size()) return 0;
  const std::optional<qint64> v = LeNumeroBrasileiro(ACampos[AIndice], ADecimais);
  EXPECT_TRUE(v.has_value()) << ACampos.join(';').toStdString();
  return v.value_or(0);
}

// n / d cents, n positive, halves up.
qint64 MeioParaCima(qint64 ANumerador, qint64 ADenominador) { return (ANumerador + ADenominador / 2) / ADenominador; }

TEST(MeioCentavo, TaxOfEveryHalfCentBaseRoundsUp) {
  for (const Arquivo& arquivo : kArquivos) {
    SCOPED_TRACE(arquivo.Nome);
    const QString caminho = QString::fromLatin1(arquivo.Caminho);
    std::map<QDate, QList<TLinhaIR>> versoes;
    for (const TLinhaIR& l : TabelaIROficial(caminho)) versoes[l.Data].append(l);
    const QList<QStringList> registros = LeRegistrosReferencia(caminho);
    ASSERT_FALSE(registros.isEmpty());

    for (const auto& [data, linhas] : versoes) {
      SCOPED_TRACE(data.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
      const TTabelaIRRF tabela(linhas);
      int meios = 0, erros = 0;
      for (const QStringList& c : registros) {
        if (DataReferenciaArquivo(c[0]) != data) continue;
        const qint64 inicial = Escalado(c, 4, 2);
        const qint64 final = Escalado(c, 5, 2);
        const qint64 pontosBase = Escalado(c, 6, 2);  // 7,5 % is 750
        const qint64 deducao = Escalado(c, 7, 2);
        const qint64 ate = final == 0 ? kAteCentavos : std::min(final, kAteCentavos);
        for (qint64 base = inicial; base <= ate; ++base) {
          // The tax in ten-thousandths of a cent.
          const qint64 exato = base * pontosBase - deducao * 10000;
          if (exato <= 0 || exato % 10000 != 5000) continue;
          ++meios;
          const Dinheiro obtido = tabela.ImpostoTabela(Dinheiro::DeCentavos(base));
          const Dinheiro esperado = Dinheiro::DeCentavos(MeioParaCima(exato, 10000));
          if (obtido != esperado && ++erros <= 5)
            ADD_FAILURE() << "base " << Dinheiro::DeCentavos(base).Formata().toStdString() << ": "
                          << obtido.Formata().toStdString() << ", expected " << esperado.Formata().toStdString();
        }
      }
      EXPECT_GT(meios, 0) << "no half-cent base in the version";
      EXPECT_EQ(erros, 0);
    }
  }
}

TEST(MeioCentavo, ReductionOfEveryHalfCentIncomeRoundsUp) {
  int versoesComReducao = 0;
  for (const QStringList& c : LeRegistrosReferencia(QString::fromLatin1(kArquivos[0].Caminho))) {
    if (c[1] != QLatin1String("1") || c.size() < 15) continue;  // one band per version
    ++versoesComReducao;
    TReducaoIR r;
    r.LimiteIntegral = ValorReferencia(c, 10);
    r.ReducaoMaxima = ValorReferencia(c, 11);
    r.LimiteParcial = ValorReferencia(c, 12);
    r.Constante = ValorReferencia(c, 13);
    r.Fator = TaxaReferencia(c, 14);
    const qint64 constante = Escalado(c, 13, 2);
    const qint64 milionesimos = Escalado(c, 14, 6);  // 0,133145 is 133145
    const Dinheiro semTeto = Dinheiro::DeCentavos(kAteCentavos);
    int meios = 0, erros = 0;
    for (qint64 renda = r.LimiteIntegral.Centavos() + 1; renda <= r.LimiteParcial.Centavos(); ++renda) {
      // The reduction in millionths of a cent.
      const qint64 exato = constante * 1000000 - milionesimos * renda;
      if (exato <= 0 || exato % 1000000 != 500000) continue;
      ++meios;
      const Dinheiro obtido = ReducaoMensalIR(r, Dinheiro::DeCentavos(renda), semTeto);
      const Dinheiro esperado = Dinheiro::DeCentavos(MeioParaCima(exato, 1000000));
      if (obtido != esperado && ++erros <= 5)
        ADD_FAILURE() << "income " << Dinheiro::DeCentavos(renda).Formata().toStdString() << ": "
                      << obtido.Formata().toStdString() << ", expected " << esperado.Formata().toStdString();
    }
    EXPECT_GT(meios, 0) << c[0].toStdString();
    EXPECT_EQ(erros, 0) << c[0].toStdString();
  }
  EXPECT_GT(versoesComReducao, 0);
}

}  // namespace
