// Importing a bank statement into a large book: one professional with
// 1,000,000 postings over ten years and 1,000 registered persons. Measures
// reading a 10,000-line OFX file (libofx and the exact amounts), reading and
// proposing it (persons by CPF and name, rules, duplicates against the
// year's 100,000 postings), and posting 1,000 ticked lines in one update
// unit; and filling the import window's grid with the 10,000 proposals, alone
// and after the reading (what the user waits for between "Ler extrato" and
// the lines on screen). The targets: under 2 s to read, propose and show
// 10,000 lines, under 3 s to post 1,000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "BancoBench.h"
#include "bank/ImportaExtrato.h"
#include "bank/LeituraExtrato.h"
#include "bank/ui/TfImportarExtrato.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/ktFuncs.h"

namespace {

constexpr int Postagens = 1000000;
constexpr int Pessoas = 1000;
constexpr int LinhasExtrato = 10000;

// A valid CPF made from nine digits.
QString Cpf(int ABase) {
  QString d = QStringLiteral("%1").arg(100000000 + ABase, 9, 10, QLatin1Char('0'));
  for (int n : {9, 10}) {
    int s = 0;
    for (int i = 0; i < n; ++i) s += d.at(i).digitValue() * (n + 1 - i);
    d += QString::number(s * 10 % 11 % 10);
  }
  return d;
}

// A year of statement lines: Pix with a patient's CPF, Pix with a name,
// card purchases and fees.
void EscreveOfx(const QString& AArquivo) {
  QFile f(AArquivo);
  f.open(QIODevice::WriteOnly);
  f.write("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
          "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0"
          "<SEVERITY>INFO</STATUS><DTSERVER>20241231<LANGUAGE>POR</SONRS></SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
          "<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>BRL<BANKACCTFROM><BANKID>0341<ACCTID>1-1"
          "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20240101<DTEND>20241231\r\n");
  for (int i = 0; i < LinhasExtrato; ++i) {
    const QDate d = QDate(2024, 1, 1).addDays(i % 365);
    const int k = i % 4;
    const QString memo = k == 0   ? QStringLiteral("PIX RECEBIDO %1").arg(FormataCPF(Cpf(i % Pessoas)))
                         : k == 1 ? QStringLiteral("PIX RECEBIDO PACIENTE NUMERO %1 SILVA").arg(i % Pessoas)
                         : k == 2 ? QStringLiteral("COMPRA CARTAO POSTO %1").arg(i)
                                  : QStringLiteral("TARIFA %1").arg(i);
    const QString valor = k < 2 ? QStringLiteral("%1.%2").arg(50 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0'))
                                : QStringLiteral("-%1.%2").arg(5 + i % 90).arg(i % 100, 2, 10, QLatin1Char('0'));
    f.write(QStringLiteral("<STMTTRN><TRNTYPE>%1<DTPOSTED>%2<TRNAMT>%3<FITID>F%4<MEMO>%5</STMTTRN>\r\n")
                .arg(k < 2 ? QStringLiteral("CREDIT") : QStringLiteral("DEBIT"), d.toString(QStringLiteral("yyyyMMdd")),
                     valor)
                .arg(i)
                .arg(memo)
                .toLatin1());
  }
  f.write("</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n");
}

// The statement alone, for the reading benchmark.
struct Arquivo {
  QTemporaryDir dir;
  QString Ofx = dir.filePath("extrato.ofx");
  Arquivo() { EscreveOfx(Ofx); }
};

struct Cenario {
  QTemporaryDir dir;
  std::unique_ptr<TfDAC> dac;
  QString Ofx;
  int Conta = 0;

  Cenario() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("livro.fdb");
    dac = std::make_unique<TfDAC>(p);
    if (VerificaVersaoBanco(*dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
    dac->ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CPF) values (1, 'Profissional', ?)",
                        FbTipoTransacao::Atualizacao, {Cpf(999)});
    for (int i = 0; i < Pessoas; ++i)
      dac->ComandoExecute("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF) values (?, ?, ?, ?)",
                          FbTipoTransacao::Atualizacao,
                          {100 + i, QStringLiteral("Física"), QStringLiteral("Paciente Numero %1 Silva").arg(i), Cpf(i)});
    dac->UpdateTransaction().Commit();
    // Ten years of postings, a hundred a day, between the persons.
    dac->Attachment().ExecutaImediato(
        dac->UpdateTransaction(),
        QStringLiteral(
            "execute block as declare i integer = 0; declare d date; declare v double precision; begin "
            "while (i < %1) do begin "
            "d = dateadd(mod(:i, 3650) day to date '2015-01-01'); v = 10 + mod(:i, 997) + mod(:i, 100) / 100e0; "
            "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
            "LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) values ("
            "1, :i + 1, :d, extract(year from :d), extract(month from :d), '1-001', 'Consulta', :v, '1', 'S', "
            ":v, :v, :v, 1, 1, 100 + mod(:i, %2)); i = i + 1; end end")
            .arg(Postagens)
            .arg(Pessoas));
    dac->UpdateTransaction().Commit();
    dac->ComandoExecute(
        "insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) select ID_PROFISSIONAL, ANO, MES, max(DATA), "
        "round(sum(VALOR), 2) from TRANSACAO group by ID_PROFISSIONAL, ANO, MES",
        FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();
    for (const char* i : {"IDX_TRANSACAO_MAX", "IDX_TRANSACAO_PERIODO", "IDX_TRANSACAO_DATA", "PK_TRANSACAO"})
      dac->ComandoExecute(QStringLiteral("set statistics index %1").arg(i), FbTipoTransacao::Atualizacao);
    dac->UpdateTransaction().Commit();

    TImportaExtrato im(*dac);
    for (const char* t : {"TARIFA", "IFOOD", "POSTO", "FARMACIA", "ALUGUEL"}) {
      TRegraExtrato r;
      r.Texto = QString::fromLatin1(t);
      r.Direcao = TRegraExtrato::Sentido::Debito;
      r.IdPessoa = 2;
      r.IdGrupo = 4;
      r.IdConta = 1;
      im.GravaRegra(r);
    }
    TContaBancaria c;
    c.IdProfissional = 1;
    c.Nome = QStringLiteral("Conta");
    Conta = im.GravaContaBancaria(c);
    Ofx = dir.filePath("extrato.ofx");
    EscreveOfx(Ofx);

  }
};

Cenario& C() {
  static Cenario c;
  return c;
}

void BM_LeOfx10000(benchmark::State& state) {
  static Arquivo a;
  for (auto _ : state) benchmark::DoNotOptimize(LeExtratoOfx(a.Ofx));
  state.SetItemsProcessed(state.iterations() * LinhasExtrato);
}
BENCHMARK(BM_LeOfx10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window waits for before it shows the grid.
void BM_LeEPropoe10000(benchmark::State& state) {
  TImportaExtrato im(*C().dac);  // the book is built before the clock starts
  for (auto _ : state) {
    const QList<TPropostaLinha> p = im.Propoe(1, C().Conta, LeExtratoOfx(C().Ofx));
    if (p.size() != LinhasExtrato) state.SkipWithError("linhas");
    C().dac->DefaultTransaction().Commit();
  }
  state.SetItemsProcessed(state.iterations() * LinhasExtrato);
}
BENCHMARK(BM_LeEPropoe10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 ticked lines posted with their figures, identities and confirmed
// persons, committed once; each round imports into a new bank account.
void BM_Importa1000(benchmark::State& state) {
  TImportaExtrato im(*C().dac);
  QList<TPropostaLinha> p = im.Propoe(1, C().Conta, LeExtratoOfx(C().Ofx)).mid(0, 1000);
  for (TPropostaLinha& l : p) {
    if (l.IdGrupo == 0) {
      l.IdPessoa = 2;
      l.IdGrupo = l.Linha.Valor.Positivo() ? 2 : 4;
      l.IdConta = 1;
    }
    l.Marcada = true;
    l.MesmaIdentidade = false;
  }
  int rodada = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TContaBancaria c;
    c.IdProfissional = 1;
    c.Nome = QStringLiteral("Conta %1").arg(++rodada);
    const int conta = im.GravaContaBancaria(c);
    state.ResumeTiming();
    if (im.Importa(1, conta, p).Lancadas != 1000) state.SkipWithError("lancadas");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Importa1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import window's grid (its model in a table view of the window's
// size) filled with the proposals and painted.
struct Grade {
  QTableView view;
  TModeloLinhasExtrato modelo;
  QHash<int, QString> contas;
  Grade() {
    view.setModel(&modelo);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.horizontalHeader()->setStretchLastSection(true);
    view.resize(1200, 500);
    view.show();
    for (const TContaLivro& c : LeContasLivro(*C().dac)) contas.insert(c.Grupo * 1000 + c.Conta, c.Texto());
  }
  void Mostra(QList<TPropostaLinha>* ALinhas) {
    modelo.Define(ALinhas, &contas);
    view.scrollToTop();
    view.grab();  // lays out and paints the rows in sight
  }
};

void BM_PreencheGrade10000(benchmark::State& state) {
  TImportaExtrato im(*C().dac);
  QList<TPropostaLinha> p = im.Propoe(1, C().Conta, LeExtratoOfx(C().Ofx));
  C().dac->DefaultTransaction().Commit();
  Grade g;
  for (auto _ : state) {
    g.Mostra(nullptr);
    g.Mostra(&p);
  }
  state.SetItemsProcessed(state.iterations() * LinhasExtrato);
}
BENCHMARK(BM_PreencheGrade10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the file to the lines on screen.
void BM_LeProporEMostrar10000(benchmark::State& state) {
  TImportaExtrato im(*C().dac);
  Grade g;
  for (auto _ : state) {
    g.Mostra(nullptr);
    QList<TPropostaLinha> p = im.Propoe(1, C().Conta, LeExtratoOfx(C().Ofx));
    C().dac->DefaultTransaction().Commit();
    g.Mostra(&p);
    g.Mostra(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * LinhasExtrato);
}
BENCHMARK(BM_LeProporEMostrar10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
