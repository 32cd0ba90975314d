// The Carnê-Leão Web export of a busy year: one professional, 100,000
// postings in one calendar year (sessions paid by 200 patients, some by a
// parent for a child or for a patient without CPF, company income with IRRF
// withheld, rent, phone, social security and cash movements). Measures the
// preview alone, and the whole export as the window runs it (preview, then
// the files written in parts of 1,000 lines and every posting marked with
// the batch); each export run is undone afterwards, outside the timing, so
// every iteration writes the whole year. The figure to hold: the export,
// preview included, under 2 s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "BancoBench.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "exports/CarneLeaoWeb.h"

namespace {

constexpr int Lancamentos = 100000;
constexpr int Pacientes = 200;
constexpr int Ano = 2025;

struct AnoGrande {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;

  AnoGrande() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("ano.fdb");
    dac = std::make_unique<TfDAC>(p);
    if (VerificaVersaoBanco(*dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    auto executa = [this](const QString& ASQL) {
      dac->Attachment().ExecutaImediato(dac->UpdateTransaction(), ASQL);
      dac->UpdateTransaction().Commit();
    };
    executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CO_OCUPACAO_CLW, RECEITA_SAUDE) "
            "values (1, 'Ana Beatriz Souza', 255, 'S')");
    // Patients 3 .. 202 share one valid CPF (the export checks digits, not
    // uniqueness); 203 is a company with a valid CNPJ.
    executa(QStringLiteral("execute block as declare i integer = 3; begin while (i < %1) do begin "
                           "insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF) values (:i, 'Física', 'Paciente ' || :i, "
                           "'52998224725'); i = i + 1; end "
                           "insert into PESSOA (ID_PESSOA, TIPO, NOME, CNPJ) values (:i, 'Jurídica', 'Clínica', "
                           "'11222333000181'); end")
                .arg(3 + Pacientes));
    const int empresa = 3 + Pacientes;
    // Eight kinds of posting in turn: session paid by the patient, by a
    // parent for a child, for a patient without CPF, company income, IRRF
    // withheld on it (the same RPA number), rent, phone, a cash movement.
    executa(QStringLiteral(
                "execute block as declare i integer = 0; declare d date; declare k integer; declare g integer; "
                "declare c integer; declare pe integer; declare v double precision; begin "
                "while (i < %1) do begin "
                "d = dateadd(mod(:i, 365) day to date '%2-01-01'); k = mod(:i, 8); "
                "v = 50 + mod(:i, 997) + mod(:i, 100) / 100e0; pe = 3 + mod(:i, %3); "
                "g = decode(:k, 3, 2, 4, 4, 5, 3, 6, 3, 7, 5, 1); "
                "c = decode(:k, 4, 19, 5, 1, 6, 14, 1); "
                "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
                "NU_RPA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA, "
                "ID_BENEFICIARIO, BENEFICIARIO_SEM_CPF) values (1, :i + 1, :d, extract(year from :d), "
                "extract(month from :d), :g || '-' || lpad(:c, 3, '0'), 'Sessões; atendimento ' || :i, "
                "decode(:k, 4, 15, :v), decode(:k, 3, :i / 8 + 1, 4, :i / 8 + 1, null), '0', 'N', :v, :v, :v, "
                ":g, :c, decode(:k, 3, %4, 4, %4, :pe), decode(:k, 1, 3 + mod(:i + 1, %3), null), "
                "decode(:k, 2, 'S', 'N')); "
                "i = i + 1; end end")
                .arg(Lancamentos)
                .arg(Ano)
                .arg(Pacientes)
                .arg(empresa));
  }
};

AnoGrande& Livro() {
  static AnoGrande l;
  return l;
}

TOpcoesExportacaoCLW Opcoes() {
  TOpcoesExportacaoCLW o;
  o.IdProfissional = 1;
  o.Ano = Ano;
  o.MesInicial = 1;
  o.MesFinal = 12;
  return o;
}

void BM_PreviaAno(benchmark::State& AEstado) {
  AnoGrande& l = Livro();
  TExportacaoCarneLeao e(*l.dac);
  int prontas = 0;
  for (auto _ : AEstado) {
    l.dac->DefaultTransaction().Commit();  // a fresh read, as the window's "Atualizar prévia"
    const TPreviaCLW p = e.Previa(Opcoes());
    prontas = p.Quantas(TSituacaoLinhaCLW::Pronta);
    benchmark::DoNotOptimize(p.Totais.size());
  }
  AEstado.counters["linhas_prontas"] = prontas;
}
BENCHMARK(BM_PreviaAno)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportaAnoComPrevia(benchmark::State& AEstado) {
  AnoGrande& l = Livro();
  TExportacaoCarneLeao e(*l.dac);
  QTemporaryDir pasta;
  int arquivos = 0;
  for (auto _ : AEstado) {
    l.dac->DefaultTransaction().Commit();
    const TPreviaCLW p = e.Previa(Opcoes());
    const TResultadoExportacaoCLW r = e.Exporta(p, pasta.path());
    arquivos = int(r.Arquivos.size());
    AEstado.PauseTiming();
    e.DesfazLote(1, r.Lote.Numero);
    for (const QString& a : r.Arquivos) QFile::remove(a);
    AEstado.ResumeTiming();
  }
  AEstado.counters["arquivos"] = arquivos;
}
BENCHMARK(BM_ExportaAnoComPrevia)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

QUINTAREL_BENCHMARK_MAIN();
