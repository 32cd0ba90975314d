// The obligations' flow and inspection on a book of 100,000 obligations: 20
// professionals, five years, a thousand obligations a year each; those due
// before July 2025 realised, each with its posting and receivables with a
// withholding posting too. Measures the flow of one professional's year (by
// due date and by payment date, with and without writing its text) and the
// inspection's read of the current obligation's postings as the cursor
// moves: one prepared statement run again with the new key, against a new
// statement prepared for every move; and both windows doing the same on the
// offscreen platform (Apurar with its text, a move of the current row with
// its detail and postings).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "data/TfDAC.h"
#include "framework/Preferencias.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfzForm.h"
#include "obligations/FluxoObrigacoes.h"
#include "obligations/ui/TfApurarFluxoObrigacoes.h"
#include "obligations/ui/TfFiscalizarObrigacoes.h"
#include "reports/TfReports.h"

namespace {

constexpr int Profissionais = 20;
constexpr int Obrigacoes = 100000;
constexpr int PorProfissional = Obrigacoes / Profissionais;

struct LivroObrigacoes {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;

  LivroObrigacoes() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("obrigacoes.fdb");
    dac = std::make_unique<TfDAC>(p);
    if (VerificaVersaoBanco(*dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    for (int i = 1; i <= Profissionais; ++i)
      dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                          {i, QStringLiteral("Profissional %1").arg(i)});
    dac->UpdateTransaction().Commit();
    // Obligation n of a professional is due on day n * 1826 / 5000 from
    // 2021-01-01: groups 1 to 4 in turn, amounts from 10,00 to 1.006,99.
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; declare n integer; declare d date; declare g integer; "
            "declare v double precision; begin "
            "while (i < %1) do begin "
            "n = :i / %2 + 1; d = dateadd((:n * 1826) / %3 day to date '2021-01-01'); g = mod(:n, 4) + 1; "
            "v = 10 + mod(:i, 997) + mod(:i, 100) / 100e0; "
            "insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, VALOR, "
            "DT_VENCIMENTO, DT_PAGAMENTO, VR_EFETIVO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values ("
            "mod(:i, %2) + 1, :n, extract(year from :d), extract(month from :d), :g || '-001', 'Obrigação', "
            "'NF', :v, :d, iif(:d < date '2025-07-01', dateadd(5 day to :d), null), "
            "iif(:d < date '2025-07-01', iif(:g < 3, :v - 1, :v), null), "
            "iif(:d < date '2025-07-01', 'R', 'P'), :g, 1, 1); "
            "i = i + 1; end end")
            .arg(Obrigacoes)
            .arg(Profissionais)
            .arg(PorProfissional));
    dac->UpdateTransaction().Commit();
    // The postings of the realised ones: the amount, and for receivables a
    // withholding of 1,00.
    for (const char* sql :
         {"insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, "
          "VALOR, NU_OBRIGACAO, NU_RPA, LIVRO_CAIXA, LIMITE, ID_GRUPO, ID_CONTA, ID_PESSOA) "
          "select ID_PROFISSIONAL, NU_OBRIGACAO * 2, DT_PAGAMENTO, extract(year from DT_PAGAMENTO), "
          "extract(month from DT_PAGAMENTO), RUBRICA, HISTORICO, DOCUMENTO, VALOR, NU_OBRIGACAO, 0, '0', 'N', "
          "ID_GRUPO, ID_CONTA, ID_PESSOA from OBRIGACAO where SITUACAO = 'R'",
          "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, "
          "VALOR, NU_OBRIGACAO, NU_RPA, LIVRO_CAIXA, LIMITE, ID_GRUPO, ID_CONTA, ID_PESSOA) "
          "select ID_PROFISSIONAL, NU_OBRIGACAO * 2 + 1, DT_PAGAMENTO, extract(year from DT_PAGAMENTO), "
          "extract(month from DT_PAGAMENTO), '3-015', 'INSS', DOCUMENTO, 1, NU_OBRIGACAO, 0, '0', 'N', 3, 15, "
          "ID_PESSOA from OBRIGACAO where SITUACAO = 'R' and ID_GRUPO < 3"})
      dac->ComandoExecute(QString::fromLatin1(sql), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
    for (const char* i : {"IDX_OBRIGACAO_MAX", "IDX_OBRIGACAO_VENCIMENTO", "PK_OBRIGACAO", "IDX_TRANSACAO_OBRIGACAO",
                          "IDX_TRANSACAO_MAX"})
      dac->ComandoExecute(QStringLiteral("set statistics index %1").arg(i), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
  }
};

LivroObrigacoes& Livro() {
  static LivroObrigacoes l;
  return l;
}

// One professional's 2024 (about 1,000 obligations); 0 by due date, 1 by
// payment date.
void BM_FluxoAno(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  const bool porPagamento = state.range(0) != 0;
  for (auto _ : state) {
    const TFluxoObrigacoes f = ApuraFluxoObrigacoes(dac, 7, QDate(2024, 1, 1), QDate(2024, 12, 31), porPagamento);
    if (f.Linhas.size() < 900) state.SkipWithError("short flow");
    benchmark::DoNotOptimize(f);
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FluxoAno)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What Apurar does: the flow and its text.
void BM_FluxoAnoComTexto(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  for (auto _ : state) {
    const QStringList l = TfApurarFluxoObrigacoes::LinhasFluxo(
        ApuraFluxoObrigacoes(dac, 7, QDate(2024, 1, 1), QDate(2024, 12, 31), false));
    benchmark::DoNotOptimize(l.join(u'\n'));
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FluxoAnoComTexto)->Unit(benchmark::kMillisecond);

// The inspection's move to the next obligation: its postings read again on
// the statement prepared once.
void BM_MovimentoFiscalizacao(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  TTransacoesObrigacao leitor(dac);
  int n = 0;
  for (auto _ : state) {
    n = n % 4000 + 1;
    benchmark::DoNotOptimize(leitor.Le(7, n));
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovimentoFiscalizacao)->Unit(benchmark::kMicrosecond);

// The same moves with a new statement for each: the key written into the
// text (integers of this program), so each text is prepared anew.
void BM_MovimentoNovaInstrucao(benchmark::State& state) {
  TfDAC& dac = *Livro().dac;
  int n = 0;
  for (auto _ : state) {
    n = n % 4000 + 1;
    FbResultSet rs = dac.Attachment().Abre(
        dac.DefaultTransaction(),
        QStringLiteral("select ID_PROFISSIONAL, NU_TRANSACAO, DATA, RUBRICA, HISTORICO, DOCUMENTO, VALOR, "
                       "NU_OBRIGACAO, NU_RPA from TRANSACAO where ID_PROFISSIONAL = 7 and NU_OBRIGACAO = %1 "
                       "order by NU_TRANSACAO")
            .arg(n));
    int linhas = 0;
    while (rs.Next()) ++linhas;
    benchmark::DoNotOptimize(linhas);
  }
  dac.DefaultTransaction().Commit();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovimentoNovaInstrucao)->Unit(benchmark::kMicrosecond);

// A window on professional 7's 2024, shown and listed.
template <typename J>
J* Janela(J* AJanela) {
  AJanela->show();
  AJanela->edFiltroProfissional->setText(QStringLiteral("7"));
  AJanela->VerificaFiltroProfissional();
  AJanela->edDtInicial->DefineData(QDate(2024, 1, 1));
  AJanela->edDtFinal->DefineData(QDate(2024, 12, 31));
  AJanela->btnRefreshClick();
  QCoreApplication::processEvents();
  return AJanela;
}

void BM_JanelaApurarFluxo(benchmark::State& state) {
  const FbParametrosConexao p = Livro().dac->Attachment().Parametros();
  TfReports reports(p);
  std::unique_ptr<TfApurarFluxoObrigacoes> j(Janela(new TfApurarFluxoObrigacoes(reports, std::make_unique<TfDAC>(p))));
  if (j->LinhaAtual() < 0) state.SkipWithError("empty list");
  for (auto _ : state) {
    j->btnApurarClick();
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JanelaApurarFluxo)->Unit(benchmark::kMillisecond);

// The current row moves one down (wrapping within the first 500 rows).
void BM_JanelaFiscalizarMovimento(benchmark::State& state) {
  const FbParametrosConexao p = Livro().dac->Attachment().Parametros();
  std::unique_ptr<TfFiscalizarObrigacoes> j(Janela(new TfFiscalizarObrigacoes(std::make_unique<TfDAC>(p))));
  while (j->Modelo()->rowCount() < 500 && j->Modelo()->canFetchMore(QModelIndex()))
    j->Modelo()->fetchMore(QModelIndex());
  if (j->Modelo()->rowCount() < 500) state.SkipWithError("short list");
  int linha = 0;
  for (auto _ : state) {
    linha = (linha + 1) % 500;
    j->DBGrid->setCurrentIndex(j->Modelo()->index(linha, 1));
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JanelaFiscalizarMovimento)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir preferencias;
  AmbienteForm().LayoutFile = preferencias.filePath(QStringLiteral("rzPreferences.ini"));
  AmbienteForm().ProfilesFolder = preferencias.path() + u'/';
  Preferencias().DefineArquivo(preferencias.filePath(QStringLiteral("uxPreferences.ini")));
  DefineManipuladorMensagem([](const PedidoMensagem& p) {
    std::fprintf(stderr, "%s\n", p.Texto.toUtf8().constData());
    return p.Padrao;
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
