// The carnê-leão of one month on a book of 1,000,000 postings (20
// professionals over ten years, about 420 postings a month each) with the
// official rate tables: the whole computation of TApuraDARF::Apura (the
// month's book, the excess carried from every earlier month of its year, the
// previous month's tax for the carry below the minimum). Measured for June
// and for December (the longest chain), against the cash-book totals of the
// month alone (one ApuraLivroCaixa).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "BancoBench.h"
#include "cashbook/LivroCaixa.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "slips/DARF.h"

namespace {

constexpr int Profissionais = 20;
constexpr int Postagens = 1000000;

struct LivroGrande {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;

  LivroGrande() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("darf.fdb");
    dac = std::make_unique<TfDAC>(p);
    if (VerificaVersaoBanco(*dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    // The official tables, imported from a copy (an import consumes its files).
    const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES)).absoluteFilePath(QStringLiteral("tax/data")));
    QTemporaryDir copia;
    for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt"})
      QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome)));
    if (!ImportaAliquotasIRRF(*dac, copia.path()) || !ImportaAliquotasINSS(*dac, copia.path()))
      throw std::runtime_error("tables");
    for (int i = 1; i <= Profissionais; ++i)
      dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, QT_DEPENDENTES) values (?, ?, 1)",
                          FbTipoTransacao::Atualizacao, {i, QStringLiteral("Profissional %1").arg(i)});
    dac->UpdateTransaction().Commit();
    // Postings written by the engine itself, day after day for each
    // professional, in turn on five accounts: income from individuals and
    // companies with the limit flag, freight at 10 %, a deductible and a
    // non-deductible expense.
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; declare d date; declare k integer; "
            "declare v double precision; begin "
            "while (i < %1) do begin "
            "d = dateadd(mod(:i / %2, 3652) day to date '2015-01-01'); k = mod(:i / %2, 5); "
            "v = 10 + mod(:i, 997) + mod(:i, 100) / 100e0; "
            "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
            "LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) values ("
            "mod(:i, %2) + 1, :i / %2 + 1, :d, extract(year from :d), extract(month from :d), "
            "decode(:k, 0, '1-001', 1, '2-001', 2, '1-005', 3, '3-001', '4-007'), 'Consulta', :v, "
            "decode(:k, 0, '1', 1, '1', 2, '3', '0'), decode(:k, 0, 'S', 1, 'S', 'N'), "
            "decode(:k, 2, round(:v * 0.1, 2), :v), :v, :v, decode(:k, 0, 1, 1, 2, 2, 1, 3, 3, 4), "
            "decode(:k, 2, 5, 3, 1, 4, 7, 1), 1); "
            "i = i + 1; end end")
            .arg(Postagens)
            .arg(Profissionais));
    dac->UpdateTransaction().Commit();
    for (const char* i : {"IDX_TRANSACAO_MAX", "IDX_TRANSACAO_PERIODO", "IDX_TRANSACAO_DATA", "IDX_TRANSACAO_RPA",
                          "IDX_TRANSACAO_OBRIGACAO", "PK_TRANSACAO"})
      dac->ComandoExecute(QStringLiteral("set statistics index %1").arg(i), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

LivroGrande& Livro() {
  static LivroGrande l;
  return l;
}

// The month's carnê-leão: book, excess chain of the year, deductions, table,
// reduction and carried tax.
void BM_ApuraDARF(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  TApuraDARF darf(dac, Dinheiro::DeCentavos(1000));
  const int mes = int(state.range(0));
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    const TApuracaoDARF a = darf.Apura(prof, 2019, mes);
    if (!a.ImpostoPagar.Positivo()) state.SkipWithError("no tax");
    benchmark::DoNotOptimize(a);
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApuraDARF)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

// For comparison: the cash-book totals of the month alone.
void BM_ApuraLivroCaixaMes(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  int prof = 0;
  for (auto _ : state) {
    prof = prof % Profissionais + 1;
    benchmark::DoNotOptimize(TLivroCaixa(dac).ApuraLivroCaixa(prof, 2019, 12));
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApuraLivroCaixaMes)->Unit(benchmark::kMillisecond);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
