// The municipality import (file read, decoded, every line tokenised and
// checked, existing keys read, rows written through one prepared INSERT in
// one transaction, file deleted) against the plain load of the same 5,570
// rows with one prepared INSERT in one transaction. Each iteration runs on a
// new database holding the 28 reference municipalities, so both sides write
// into the same state.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "BancoBench.h"
#include "data/FbClient.h"
#include "data/ImportaReferencia.h"
#include "data/TfxDAC.h"

namespace {

// The 5,570 rows both benchmarks write. It is also the RegistrosGravados count the import must
// report.
constexpr int Linhas = 5570;

struct Municipio {
  int Id;
  QString Nome, UF, CEP, Ibge;
};

// Built once, on first use, and shared by both benchmarks. Ids start at 1000, so they never meet
// the 28 reference rows keyed 0..27. Each name carries an apostrophe and non-ASCII letters. CEP
// and Ibge stay eight and seven digits for every i: at i = 5569 they are 10061259 and 1138983.
const QVector<Municipio>& Municipios() {
  static const QVector<Municipio> m = [] {
    QVector<Municipio> v;
    const char* ufs[] = {"SP", "MG", "BA", "RS", "PR", "SC", "GO", "PA", "MA", "PI"};
    for (int i = 0; i < Linhas; ++i)
      v.push_back({1000 + i, QStringLiteral("São João d'Aliança %1").arg(i), QString::fromLatin1(ufs[i % 10]),
                   QStringLiteral("%1").arg(10000000 + i * 11), QStringLiteral("%1").arg(1100000 + i * 7)});
    return v;
  }();
  return m;
}

// The text the import reads opens with @@tab_municipios and closes with ##tab_municipios, with one
// INSERT statement per CRLF-ended line. Doubling each apostrophe keeps the name a single SQL
// literal, so d'Aliança becomes d''Aliança. The text is encoded as windows-1252, the character set
// of the table's columns.
QByteArray ArquivoMunicipios() {
  QString t = QStringLiteral("@@tab_municipios\r\n");
  for (const Municipio& m : Municipios()) {
    QString nome = m.Nome;
    nome.replace(u'\'', QStringLiteral("''"));
    t += QStringLiteral(
             "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( %1, '%2', '%3', "
             "'%4', '%5');\r\n")
             .arg(m.Id)
             .arg(nome, m.UF, m.CEP, m.Ibge);
  }
  t += QStringLiteral("##tab_municipios\r\n");
  return QStringEncoder("windows-1252").encode(t);
}

// The table has WIN1252 columns and 28 committed rows with ids 0..27. Each iteration of both
// benchmarks starts from a new copy of this state.
struct Banco : BancoBench {
  Banco() {
    dac->Attachment().ExecutaImediato(dac->UpdateTransaction(),
                                      "create table MUNICIPIO (ID_MUNICIPIO integer not null, "
                                      "NOME varchar(40) character set WIN1252 collate WIN_PTBR, UF char(2) "
                                      "character set WIN1252 collate WIN_PTBR, "
                                      "CEP char(8) character set WIN1252 collate WIN_PTBR, CO_IBGE char(8) "
                                      "character set WIN1252 collate WIN_PTBR, "
                                      "constraint PK_MUNICIPIO primary key (ID_MUNICIPIO))");
    dac->UpdateTransaction().Commit();
    for (int i = 0; i < 28; ++i)
      dac->ComandoExecute("insert into MUNICIPIO values (?, ?, 'BR', '00000000', '0000000')", FbTipoTransacao::Atualizacao,
                          {i, QStringLiteral("Capital %1").arg(i)});
    dac->UpdateTransaction().Commit();
  }
};

// The file's content is built once, before the loop. The new database and the file on disk are
// made while timing is paused, so only ImportaArquivoReferencia is timed.
void BM_ImportaMunicipios(benchmark::State& state) {
  const QByteArray conteudo = ArquivoMunicipios();
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Banco>();
    const QString arquivo = b->dir.filePath("tab_municipios.txt");
    {
      QFile f(arquivo);
      f.open(QIODevice::WriteOnly);
      f.write(conteudo);
    }
    state.ResumeTiming();
    const TResultadoImportacao r = ImportaArquivoReferencia(*b->dac, TTabelaReferencia::Municipios, arquivo);
    state.PauseTiming();
    // The iteration is marked as failed when the import reports failure or a row count other than
    // 5,570. Its error text goes with it.
    if (!r.Importado || r.RegistrosGravados != Linhas) state.SkipWithError(r.Erro.toStdString().c_str());
    // Dropping the Banco removes the database and its temporary folder while timing is still
    // paused.
    b.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Linhas);
}
BENCHMARK(BM_ImportaMunicipios)->Unit(benchmark::kMillisecond)->Iterations(8);

// The timed part is every row written through the attachment in the update transaction, plus the
// single commit. Setup and teardown are excluded as in the import benchmark.
void BM_InsertPreparadoMunicipios(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Banco>();
    state.ResumeTiming();
    FbAttachment& att = b->dac->Attachment();
    FbTransaction& tr = b->dac->UpdateTransaction();
    for (const Municipio& m : Municipios())
      att.Executa(tr, "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values (?, ?, ?, ?, ?)",
                  {m.Id, m.Nome, m.UF, m.CEP, m.Ibge});
    b->dac->UpdateTransaction().Commit();
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Linhas);
}
BENCHMARK(BM_InsertPreparadoMunicipios)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

QUINTAREL_BENCHMARK_MAIN()
