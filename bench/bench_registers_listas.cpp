// Time from opening a list window to its first rows shown, on an embedded
// database holding 100,000 persons and 1,000,000 postings: the person
// register and a list window over the posting dataset.
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TfzPesquisa.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "shell/Globais.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QTemporaryDir* gDir = nullptr;
FbParametrosConexao gParams;

void PreparaBanco() {
  gDir = new QTemporaryDir;
  G().ConfiguraPastas(gDir->path(), QCoreApplication::applicationDirPath());
  G().CriaPastas();
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  gParams.Database = gDir->filePath("LISTAS.FDB");
  TfDAC dac(gParams);
  VerificaVersaoBanco(dac);
  FbAttachment& att = dac.Attachment();
  FbTransaction t(att, FbTipoTransacao::Atualizacao);
  att.Executa(t, "insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'Profissional de Teste')");
  for (int i = 3; i <= 100000; ++i)
    att.Executa(t, "insert into PESSOA (ID_PESSOA, TIPO, NOME, FANTASIA) values (?, ?, ?, ?)",
                {i, i % 2 ? QStringLiteral("Física") : QStringLiteral("Jurídica"),
                 QStringLiteral("Pessoa %1 da Silva").arg(i), QStringLiteral("Fantasia %1").arg(i)});
  t.CommitRetaining();
  const QDate inicio(2015, 1, 1);
  for (int n = 1; n <= 1000000; ++n) {
    const QDate d = inicio.addDays(n % 4000);
    att.Executa(t,
                "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
                "ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, ?, ?, ?, ?, '1-001', ?, ?, 1, 1, ?)",
                {n, d, d.year(), d.month(), QStringLiteral("Lançamento %1").arg(n), (n % 100000) / 100.0,
                 3 + n % 99998});
    if (n % 100000 == 0) t.CommitRetaining();
  }
  t.Commit();
}

// Opens the window, shows it and returns when its grid has rows.
template <typename Janela>
void MedePrimeirasLinhas(benchmark::State& state, std::function<Janela*()> ACria) {
  for (auto _ : state) {
    QElapsedTimer relogio;
    relogio.start();
    Janela* j = ACria();
    j->show();
    while (!j->DBGrid->model() || j->DBGrid->model()->rowCount() == 0) {
      QCoreApplication::processEvents();
      if (relogio.elapsed() > 30000) {
        state.SkipWithError("a lista não mostrou linhas");
        break;
      }
    }
    QCoreApplication::processEvents();
    state.SetIterationTime(relogio.nsecsElapsed() / 1e9);
    state.PauseTiming();
    delete j;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_ListaPessoas100mil(benchmark::State& state) {
  MedePrimeirasLinhas<TfCadastrarPessoa>(
      state, [] { return new TfCadastrarPessoa(std::make_unique<TfDAC>(gParams)); });
}
BENCHMARK(BM_ListaPessoas100mil)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

class JanelaTransacoes : public TfzPesquisa {
 public:
  JanelaTransacoes() : dac_(gParams) { DefineDataSet(&dac_, QStringLiteral("DSTransacao")); }

 private:
  TfDAC dac_;
};

void BM_ListaTransacoes1milhao(benchmark::State& state) {
  MedePrimeirasLinhas<JanelaTransacoes>(state, [] { return new JanelaTransacoes; });
}
BENCHMARK(BM_ListaTransacoes1milhao)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  DefineManipuladorMensagem([](const PedidoMensagem& p) {
    std::fprintf(stderr, "%s\n", p.Texto.toUtf8().constData());
    return p.Padrao;
  });
  std::fprintf(stderr, "Preparando 100.000 pessoas e 1.000.000 de lançamentos...\n");
  PreparaBanco();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gDir;
  return 0;
}
