// List windows on an embedded database holding 100,000 persons and
// 1,000,000 postings: the time from opening the window to its first rows
// shown, and from Salvar in the record window to the refreshed list showing
// its first rows again, in the person register and in a record window over
// the posting dataset.
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TfzPesquisa.h"
#include "framework/ui/TfzRegistro.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "shell/Globais.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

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

// Shows the window and waits for its first rows.
bool EsperaLinhas(TfzPesquisa* AJanela) {
  AJanela->show();
  QElapsedTimer relogio;
  relogio.start();
  while (!AJanela->Modelo() || AJanela->Modelo()->rowCount() == 0) {
    QCoreApplication::processEvents();
    if (relogio.elapsed() > 30000) return false;
  }
  return true;
}

// Each iteration puts the window in edit mode (AComeca: Alterar on a row of
// the first batch, or Incluir), changes the text of AEdicao and measures
// Salvar: the write, its commit, the refresh and the saved row found again,
// until the grid has painted its first rows.
void MedeSalvar(benchmark::State& state, TfzRegistro* AJanela, QLineEdit* AEdicao,
                const std::function<void()>& AComeca) {
  if (!EsperaLinhas(AJanela)) {
    state.SkipWithError("a lista não mostrou linhas");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    AComeca();
    if (!AJanela->EmEdicao()) {
      state.SkipWithError("a janela não entrou em edição");
      break;
    }
    AEdicao->setText(QStringLiteral("Gravado %1").arg(++n));
    QElapsedTimer relogio;
    relogio.start();
    AJanela->btnSalvar->click();
    QCoreApplication::processEvents();
    state.SetIterationTime(relogio.nsecsElapsed() / 1e9);
    if (AJanela->EmEdicao() || AJanela->Modelo()->rowCount() == 0) {
      state.SkipWithError("a gravação falhou");
      break;
    }
  }
}

void BM_SalvarPessoa100mil(benchmark::State& state) {
  auto* j = new TfCadastrarPessoa(std::make_unique<TfDAC>(gParams));
  MedeSalvar(state, j, j->edNome, [j] {
    j->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("203")});
    j->btnAlterar->click();
  });
  delete j;
}
BENCHMARK(BM_SalvarPessoa100mil)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A new person takes the largest key: its row is the last of the list.
void BM_IncluirPessoa100mil(benchmark::State& state) {
  auto* j = new TfCadastrarPessoa(std::make_unique<TfDAC>(gParams));
  MedeSalvar(state, j, j->edNome, [j] { j->btnIncluir->click(); });
  delete j;
}
BENCHMARK(BM_IncluirPessoa100mil)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The record window over the postings, its history bound to an edit.
class RegistroTransacoes : public TfzRegistro {
 public:
  RegistroTransacoes() : dac_(gParams) {
    KeyNames = dac_.GetKeyNames(QStringLiteral("TRANSACAO"), FbTipoTransacao::Leitura);
    DefineDataSet(&dac_, QStringLiteral("DSTransacao"));
    edHistorico = new QLineEdit(pnlRegistroSuperior);
    VinculaCampo(edHistorico, QStringLiteral("HISTORICO"));
  }
  QLineEdit* edHistorico = nullptr;

 private:
  TfDAC dac_;
};

void BM_SalvarTransacao1milhao(benchmark::State& state) {
  auto* j = new RegistroTransacoes;
  MedeSalvar(state, j, j->edHistorico, [j] {
    j->LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_TRANSACAO")},
                        {QStringLiteral("1"), QStringLiteral("200")});
    j->btnAlterar->click();
  });
  delete j;
}
BENCHMARK(BM_SalvarTransacao1milhao)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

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
