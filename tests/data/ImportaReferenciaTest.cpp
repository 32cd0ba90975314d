/*
 * Tests the import of reference files into the rate, municipality and holiday tables. The fixture
 * brings the scratch database to the program's version and creates a Workspace folder. Tests write
 * files there in Windows-1252 with CR LF line ends, import one table's file with
 * ImportaArquivoReferencia, and read whole tables back as text to compare before and after. A good
 * file must be imported, counted and deleted, while a bad, cut or refused one leaves the table and
 * the file as they were. The start-up import runs files in order, and amounts and rates are parsed
 * by their own rules.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "BaseDadosTeste.h"
#include "data/ImportaReferencia.h"
#include "data/VersaoBanco.h"

namespace {

// The official rate files, as published (kept with the tests).
QString PastaReferenciaOficial() {
  // QUINTAREL_TESTES must be a string literal, since it is joined to "/data" inside
  // QStringLiteral; the official files sit in its "oficial" subfolder.
  QDir d = QDir(QStringLiteral(QUINTAREL_TESTES "/data"));  // tests/data
  return d.absoluteFilePath(QStringLiteral("oficial"));
}

class ImportaReferenciaTest : public BaseDadosTeste {
 protected:
  // The database is brought to VersaoBancoPrograma before anything is imported. Workspace, inside
  // the test's temporary folder, is where every file of these tests is written and read.
  void SetUp() override {
    BaseDadosTeste::SetUp();
    const TResultadoVersao r = VerificaVersaoBanco(*dac_);
    ASSERT_EQ(VersaoBancoPrograma, r.Versao) << r.Mensagem.toStdString();
    ASSERT_TRUE(QDir().mkpath(Pasta()));
  }
  QString Pasta() const { return dir_.filePath("Workspace"); }
  // The file name comes from the table's definition, so each table has one fixed file in
  // Workspace, and a second Grava for it replaces the first.
  QString Caminho(TTabelaReferencia t) const {
    return QDir(Pasta()).filePath(DefinicaoArquivoReferencia(t).Arquivo);
  }
  // Truncate drops earlier content. The QFile closes when it goes out of scope, so the bytes are
  // on disk before Importa opens the file.
  void Grava(TTabelaReferencia t, const QByteArray& ABytes) {
    QFile f(Caminho(t));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ABytes);
  }
  static QByteArray Win1252(const QString& s) { return QStringEncoder("windows-1252").encode(s); }
  // Lines joined with CR LF, in Windows-1252.
  static QByteArray Arquivo(const QStringList& ALinhas) { return Win1252(ALinhas.join("\r\n") + "\r\n"); }
  // Default options do not replace the whole table.
  TResultadoImportacao Importa(TTabelaReferencia t, const TOpcoesImportacao& o = {}) {
    return ImportaArquivoReferencia(*dac_, t, Caminho(t), o);
  }
  // Everything of the table, to see that a failed import changed nothing.
  QString Conteudo(const QString& ATabela) {
    // Reads in a transaction of its own. Rows are ordered by their first two columns so the same
    // contents always give the same text: values joined by "|" and rows by line ends.
    FbTransaction tr(dac_->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac_->Attachment().Abre(tr, "select * from " + ATabela + " order by 1, 2");
    QStringList linhas;
    while (rs.Next()) {
      QStringList v;
      for (const QVariant& x : rs.Linha()) v << x.toString();
      linhas << v.join('|');
    }
    return linhas.join('\n');
  }
};

// Each table is emptied, then its official file is copied in and imported: every line is read and
// written (IRRF 25, INSS 14, SEST_SENAT 1) and the file is deleted. A second copy of the same file
// is read in full again but writes 0 rows, leaving the count unchanged.
TEST_F(ImportaReferenciaTest, OfficialRateFilesImportCleanlyAndOnlyOnce) {
  struct Caso {
    TTabelaReferencia Tabela;
    const char* NomeTabela;
    int Linhas;
  };
  for (const Caso c : {Caso{TTabelaReferencia::IRRF, "IR", 25}, Caso{TTabelaReferencia::INSS, "INSS", 14},
                       Caso{TTabelaReferencia::SESTSENAT, "SEST_SENAT", 1}}) {
    SCOPED_TRACE(c.NomeTabela);
    Executa(QStringLiteral("delete from %1").arg(c.NomeTabela));
    const QString oficial =
        QDir(PastaReferenciaOficial()).filePath(DefinicaoArquivoReferencia(c.Tabela).Arquivo);
    ASSERT_TRUE(QFile::copy(oficial, Caminho(c.Tabela)));
    TResultadoImportacao r = Importa(c.Tabela);
    EXPECT_TRUE(r.Importado) << r.Erro.toStdString();
    EXPECT_TRUE(r.ArquivoExcluido);
    EXPECT_FALSE(QFile::exists(Caminho(c.Tabela)));
    EXPECT_EQ(c.Linhas, r.LinhasLidas);
    EXPECT_EQ(c.Linhas, r.RegistrosGravados);
    EXPECT_EQ(c.Linhas, Conta(c.NomeTabela));
    // The same file again writes nothing new.
    ASSERT_TRUE(QFile::copy(oficial, Caminho(c.Tabela)));
    r = Importa(c.Tabela);
    EXPECT_TRUE(r.Importado);
    EXPECT_EQ(c.Linhas, r.LinhasLidas);
    EXPECT_EQ(0, r.RegistrosGravados);
    EXPECT_EQ(c.Linhas, Conta(c.NomeTabela));
  }
  EXPECT_EQ(2112.0, Valor("select VR_FINAL from IR where DATA = '2023-05-01' and FAIXA = 1").toDouble());
  EXPECT_EQ(27.5, Valor("select PERCENTUAL from IR where DATA = '2023-05-01' and FAIXA = 5").toDouble());
  EXPECT_EQ(8475.55, Valor("select VR_MAXIMO from INSS where DATA = '2026-01-01'").toDouble());
  EXPECT_EQ(1.5, Valor("select ALIQUOTA_SEST from SEST_SENAT").toDouble());
  // The official file has no reduction columns; the shipped one completes them.
  EXPECT_EQ(25, Conta("IR", "where VR_REDUCAO_LIMITE is null"));
  // The embedded file carries the reduction columns the official file lacks. Importing it
  // afterwards writes 5 rows, and 5 rows then hold factor 0.133145 and ceiling 7350.
  Grava(TTabelaReferencia::IRRF, ArquivoReferenciaEmbutido(TTabelaReferencia::IRRF));
  const TResultadoImportacao r = Importa(TTabelaReferencia::IRRF);
  EXPECT_EQ(5, r.RegistrosGravados);
  EXPECT_EQ(5, Conta("IR", "where FATOR_REDUCAO = 0.133145 and VR_REDUCAO_TETO = 7350"));
}

TEST_F(ImportaReferenciaTest, RateRecordsFollowTheFileRules) {
  Executa("delete from IR");
  Executa("insert into IR (DATA, FAIXA, PERCENTUAL) values ('2024-02-01', 1, 99)");
  // An existing date and band with other amounts; a repeated line; amounts
  // with either separator and a trailing sign; empty fields present; older
  // lines without the reduction columns; text after the end marker.
  Grava(TTabelaReferencia::IRRF,
        Arquivo({"@@irrf_aliquotas", "Data;Faixa;...", "01/02/2024;1;2024;2;0;2.259,20;0;0;189,59;564,80",
                 "01/02/2024;2;2024;2;2.259,21;2826.65;7,5;169,44;189,59;564,80",
                 "01/02/2024;2;2024;2;2.259,21;2826.65;7,5;169,44;189,59;564,80", "",
                 "01/02/2024;3;2024;2;2826,66;3.751,05;15;381,44+;;",
                 "  01/02/2024 ; 4 ; 2024 ; 2 ; 3.751,06 ;0;22,5;662,77;189,59;564,80", "##irrf_aliquotas",
                 "qualquer coisa"}));
  // The header and the blank line are not counted and the text after the end marker is ignored,
  // leaving 5 record lines. Band 1 meets the existing 2024-02-01 row and keeps its PERCENTUAL of
  // 99. The repeated band 2 is written once, so bands 2 to 4 give 3 rows. "2826.65" is read with a
  // dot as decimal point, "381,44+" as 381.44, an empty field as 0, and band 4's padded fields are
  // trimmed.
  const TResultadoImportacao r = Importa(TTabelaReferencia::IRRF);
  ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
  EXPECT_EQ(5, r.LinhasLidas);
  EXPECT_EQ(3, r.RegistrosGravados);
  EXPECT_EQ("01/02/2024", r.UltimaData);
  EXPECT_EQ(99.0, Valor("select PERCENTUAL from IR where FAIXA = 1").toDouble());
  EXPECT_EQ(2259.21, Valor("select VR_INICIAL from IR where FAIXA = 2").toDouble());
  EXPECT_EQ(2826.65, Valor("select VR_FINAL from IR where FAIXA = 2").toDouble());
  EXPECT_EQ(381.44, Valor("select VR_DEDUCAO from IR where FAIXA = 3").toDouble());
  EXPECT_EQ(0.0, Valor("select VR_DEDUCAO_SIMPLES from IR where FAIXA = 3").toDouble());
  // Ten fields, without the reduction columns, leave VR_REDUCAO_LIMITE null rather than 0.
  EXPECT_TRUE(Valor("select VR_REDUCAO_LIMITE from IR where FAIXA = 4").isNull());
}

TEST_F(ImportaReferenciaTest, ReplacingTheTableHappensInTheImportsTransaction) {
  TOpcoesImportacao substitui;
  substitui.SubstituiTudo = true;
  const QString antes = Conteudo("INSS");
  Grava(TTabelaReferencia::INSS, Arquivo({"@@inss_quintar_aliquotas", "Data;x", "01/01/2030;2030;1;1;2;20;11",
                                          "01/01/2031;2031;1;1;x;20;11"}));
  // This file fails, since its second record's amount is "x" and it has no end line. Under
  // SubstituiTudo the removal of the old rows is undone with it, so INSS reads as before. The
  // complete file next leaves exactly its one row.
  EXPECT_FALSE(Importa(TTabelaReferencia::INSS, substitui).Importado);
  EXPECT_EQ(antes, Conteudo("INSS"));
  Grava(TTabelaReferencia::INSS,
        Arquivo({"@@inss_quintar_aliquotas", "Data;x", "01/01/2030;2030;1;1;2;20;11", "##inss_quintar_aliquotas"}));
  EXPECT_TRUE(Importa(TTabelaReferencia::INSS, substitui).Importado);
  EXPECT_EQ(1, Conta("INSS"));
}

// Replacing the whole table with a file of the older layout (no reduction
// columns) keeps each version's reduction; a file that carries the columns
// sets them, and a version the old table did not have gets none.
TEST_F(ImportaReferenciaTest, ReplacingWithTheOlderLayoutKeepsTheReductionOfEachVersion) {
  TOpcoesImportacao substitui;
  substitui.SubstituiTudo = true;
  Executa("delete from IR");
  Grava(TTabelaReferencia::IRRF, ArquivoReferenciaEmbutido(TTabelaReferencia::IRRF));
  ASSERT_TRUE(Importa(TTabelaReferencia::IRRF).Importado);
  const QString comReducao = Conteudo("IR");
  ASSERT_EQ(5, Conta("IR", "where FATOR_REDUCAO = 0.133145"));
  // A band edited by hand, replaced by the file's content.
  Executa("update IR set PERCENTUAL = 99 where DATA = '2026-01-01' and FAIXA = 5");

  const QString oficial = QDir(PastaReferenciaOficial()).filePath("irrf_aliquotas.txt");
  ASSERT_TRUE(QFile::copy(oficial, Caminho(TTabelaReferencia::IRRF)));
  // After the embedded import, 5 rows of 2026-01-01 carry factor 0.133145 and one band was edited
  // by hand. Replacing the table with the official file writes all 25 rows and yields exactly the
  // earlier snapshot: the hand edit is overwritten, and the reduction values of those versions
  // carry over.
  TResultadoImportacao r = Importa(TTabelaReferencia::IRRF, substitui);
  ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
  EXPECT_EQ(25, r.RegistrosGravados);
  EXPECT_EQ(comReducao, Conteudo("IR"));

  // The older layout with a new version: no reduction invented for it.
  QFile f(oficial);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  // A new version, 2026-02-01, goes in before the end line. It gets a null limit, while the
  // 2026-01-01 rows keep their factor.
  bytes.replace("##irrf_aliquotas", "01/02/2026;1;2026;2;0,00;3.000,00;0;0,00;189,59;607,20\r\n##irrf_aliquotas");
  Grava(TTabelaReferencia::IRRF, bytes);
  ASSERT_TRUE(Importa(TTabelaReferencia::IRRF, substitui).Importado);
  EXPECT_TRUE(Valor("select VR_REDUCAO_LIMITE from IR where DATA = '2026-02-01'").isNull());
  EXPECT_EQ(5, Conta("IR", "where FATOR_REDUCAO = 0.133145 and DATA = '2026-01-01'"));

  // A file that carries the columns sets them.
  Grava(TTabelaReferencia::IRRF,
        Arquivo({"@@irrf_aliquotas", "Data;x", "01/01/2026;1;2026;1;0,00;2.428,80;0;0,00;189,59;607,20;1;2;3;4;0,5",
                 "##irrf_aliquotas"}));
  // The last five of the 15 fields fill the reduction columns: the third, 3, becomes
  // VR_REDUCAO_TETO and the fifth, 0,5, FATOR_REDUCAO. The replacement leaves this single row.
  ASSERT_TRUE(Importa(TTabelaReferencia::IRRF, substitui).Importado);
  EXPECT_EQ(1, Conta("IR"));
  EXPECT_EQ(0.5, Valor("select FATOR_REDUCAO from IR").toDouble());
  EXPECT_EQ(3.0, Valor("select VR_REDUCAO_TETO from IR").toDouble());
}

// One rejected file: the table, the line placed in it and the text its error must contain.
struct CasoRuim {
  TTabelaReferencia Tabela;
  QString Linha;
  bool Identificacao;  // rejected for its markers or title, silently
  const char* Motivo = nullptr;  // the reason given, naming the field
};

// Each file holds a good record and then the bad line (or a bad first line).
TEST_F(ImportaReferenciaTest, BadFileChangesNothingAndIsKept) {
  // These cases cover several kinds of bad line. Some have unreadable fields: letters, 31/02,
  // month 13, a space or exponent in a number, three decimals, "1.234" as an amount, or dashes in
  // a date. Some have too few fields, or more than the 15 an IRRF line may have. Some break a
  // value rule, and the messages name the field and, for IRRF, the band. Others are municipality
  // or holiday lines that are not one plain insert of literal values into their own table, or that
  // hold impossible dates or control characters. The rest are wrong start markers.
  const CasoRuim casos[] = {
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;abc;7,5;0;0;0", false},
      CasoRuim{TTabelaReferencia::IRRF, "31/02/2030;2;2030;1;1;2;3;4;5;6", false},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;x;2030;1;1;2;3;4;5;6", false},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;13;1;2;3;4;5;6", false},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;1;2;3;4;5;6;1;2;3;4;5;99", false},
      CasoRuim{TTabelaReferencia::IRRF, "@@irrf", true},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1;2;20;1 1", false},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1e3;2;20;11", false},
      // An amount with more than two decimals is no amount.
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,001;200,00;7,5;0;0;0", false},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.234;2;20;11", false},
      CasoRuim{TTabelaReferencia::SESTSENAT, "01-01-2031;2031;1;1,5;1,0", false},
      CasoRuim{TTabelaReferencia::SESTSENAT, "2031;1;1,5;1,0", false, "linha incompleta: 4 campos, esperados 5"},
      // Lines cut short, and values no table can hold; each names its field.
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01", false, "linha incompleta: 5 campos"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;0;7,5;0;0;0;1;2", false, "linha incompleta"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;0;7,5;0;0;0;1;2;;4;0,5", false,
               "VR_REDUCAO_TETO deve ser informado"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;0;150;0;0;0", false,
               "Faixa 2: PERCENTUAL deve estar entre 0 e 100"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;0;-50;0;0;0", false,
               "Faixa 2: PERCENTUAL deve estar entre 0 e 100"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;200,00;0;7,5;0;0;0", false,
               "Faixa 2: VR_INICIAL deve ser o valor final da faixa anterior mais R$ 0,01 (R$ 100,01)"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;50,00;7,5;0;0;0", false,
               "Faixa 2: VR_FINAL deve ser maior que o valor inicial"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;3;2030;1;100,01;0;7,5;0;0;0", false,
               "Faixa 3: FAIXA fora de ordem: esperada a faixa 2"},
      CasoRuim{TTabelaReferencia::IRRF, "01/01/2030;2;2030;1;100,01;0;7,5;-10;0;0", false,
               "Faixa 2: VR_DEDUCAO não pode ser negativo"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;0;8.000,00;20;11", false,
               "VR_MINIMO deve ser maior que zero"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.000,00;;20;11", false,
               "VR_MAXIMO deve ser maior que zero"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.000,00;900,00;20;11", false,
               "VR_MAXIMO deve ser maior que o valor mínimo (R$ 1.000,00)"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.000,00;8.000,00;150;11", false,
               "ALIQUOTA_GERAL deve estar entre 0 e 100"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.000,00;8.000,00;20;-50", false,
               "ALIQUOTA_SIMPLIFICADO deve estar entre 0 e 100"},
      CasoRuim{TTabelaReferencia::INSS, "01/01/2031;2031;1;1.000,00;8.000,00", false, "linha incompleta"},
      CasoRuim{TTabelaReferencia::SESTSENAT, "01/01/2031;2031;1;-50;1", false, "ALIQUOTA_SEST deve estar entre 0 e 100"},
      CasoRuim{TTabelaReferencia::SESTSENAT, "01/01/2031;2031;1;1,5;150", false,
               "ALIQUOTA_SENAT deve estar entre 0 e 100"},
      CasoRuim{
          TTabelaReferencia::Municipios,
          "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values (901, 'X', 'SP', '1', '2'); "
          "delete from PARAMETROS;",
          false},
      CasoRuim{TTabelaReferencia::Municipios, "delete from MUNICIPIO where ID_MUNICIPIO > 0;", false},
      CasoRuim{
          TTabelaReferencia::Municipios,
          "insert into MUNICIPIO values ((select max(ID_MUNICIPIO) from MUNICIPIO), 'X', 'SP', '1', '2');",
          false},
      CasoRuim{TTabelaReferencia::Municipios, "insert into MUNICIPIO values (902, 'X', 'SP', '1', '2') -- x",
               false},
      CasoRuim{TTabelaReferencia::Municipios, "insert into MUNICIPIO (ID_MUNICIPIO, NOME) values (903, 'X');",
               false},
      CasoRuim{TTabelaReferencia::Municipios,
               "insert into PARAMETROS (ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS, ID_MUNICIPIO) values (1, "
               "'a', 2, 3);",
               false},
      CasoRuim{TTabelaReferencia::Municipios,
               "insert into MUNICIPIO values (904, 'Um nome muito comprido que passa de quarenta', 'SP', "
               "'1', '2');",
               false},
      CasoRuim{TTabelaReferencia::Municipios, "insert into MUNICIPIO values (905, 'X', 'SP', '1', '2'",
               false},
      CasoRuim{TTabelaReferencia::Municipios, "insert into MUNICIPIO values (906, 'It''s, 'SP', '1', '2');",
               false},
      CasoRuim{TTabelaReferencia::Municipios, "@@tab_municipio", true},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 2, 30, 'Fixo', 'Dia impossível', '30.02.4000');", false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'Outra data', '02.03.4000');", false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'Seis colunas');", false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'Texto', '01.03.4000'); commit;", false},
      // Control characters inside a quoted text, a NUL first.
      CasoRuim{TTabelaReferencia::Municipios,
               QStringLiteral("insert into MUNICIPIO values (907, 'Nu") + QChar(0) + "lo', 'SP', '1', '2');",
               false},
      CasoRuim{TTabelaReferencia::Municipios,
               QStringLiteral("insert into MUNICIPIO values (908, 'X', 'SP', '1") + QChar(0) + "', '2');", false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               QStringLiteral("insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'Com") + QChar(0x1B) +
                   "[2J', '01.03.4000');",
               false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'Com\ttabula\x0b', '01.03.4000');", false},
      CasoRuim{TTabelaReferencia::FeriadosFixos,
               "insert into FERIADO values (0, 4000, 3, 1, 'Fixo\x7f', 'Texto', '01.03.4000');", false}};
  // The file is the start marker, a header where the table has one, a good record, the bad line
  // and the end marker; with Identificacao the bad line takes the start marker's place instead.
  for (const CasoRuim& c : casos) {
    SCOPED_TRACE(c.Linha.toStdString());
    const TDefinicaoArquivoReferencia& def = DefinicaoArquivoReferencia(c.Tabela);
    QStringList linhas{def.Inicio};
    // In the IRRF good record band 1 ends at 100,00, so a band 2 must start at 100,01, the amount
    // the VR_INICIAL message quotes.
    if (c.Tabela == TTabelaReferencia::IRRF) {
      linhas << "Data;Faixa"
             << "01/01/2030;1;2030;1;0,00;100,00;0;0;0;0";
    } else if (c.Tabela == TTabelaReferencia::INSS) {
      linhas << "Data;Ano"
             << "01/01/2030;2030;1;1,00;2,00;20;11";
    } else if (c.Tabela == TTabelaReferencia::SESTSENAT) {
      linhas << "Data;Ano"
             << "01/01/2030;2030;1;1,5;1,0";
    } else if (c.Tabela == TTabelaReferencia::Municipios) {
      linhas << "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values (900, 'Boa Nova', 'BA', "
                "'45250000', '2903805');";
    } else {
      linhas << "insert into FERIADO values (5, 4000, 2, 2, 'Fixo', 'Iemanjá', '02.02.4000');";
    }
    if (c.Identificacao)
      linhas[0] = c.Linha;
    else
      linhas << c.Linha;
    linhas << def.Fim;
    Grava(c.Tabela, Arquivo(linhas));
    const QString antes = Conteudo(def.NomeTabela);
    // PARAMETROS is compared too because some bad municipality lines try to delete or insert into
    // it.
    const QString parametros = Conteudo("PARAMETROS");
    const TResultadoImportacao r = Importa(c.Tabela);
    EXPECT_TRUE(r.Encontrado);
    EXPECT_FALSE(r.Importado);
    EXPECT_EQ(c.Identificacao, r.ErroIdentificacao);
    if (!c.Identificacao) {
      // LinhaErro is the 1-based number of the bad line, the one before the end marker. It is 4
      // for the five IRRF lines (marker, header, good, bad, end) and 3 for the four municipality
      // lines.
      EXPECT_EQ(linhas.size() - 1, r.LinhaErro);
      EXPECT_TRUE(r.Erro.contains(QStringLiteral("Linha %1").arg(linhas.size() - 1))) << r.Erro.toStdString();
    }
    if (c.Motivo) EXPECT_TRUE(r.Erro.contains(QString::fromUtf8(c.Motivo))) << r.Erro.toStdString();
    EXPECT_TRUE(QFile::exists(Caminho(c.Tabela)));
    EXPECT_EQ(antes, Conteudo(def.NomeTabela));
    EXPECT_EQ(parametros, Conteudo("PARAMETROS"));
  }
}

TEST_F(ImportaReferenciaTest, MunicipalityAndHolidayLinesAreReadInAnyEncoding) {
  const QString mun = QStringLiteral(
      "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( %1, 'São Tomé D''Ávila', 'PR', "
      "'87220000', '4125803')");
  struct Caso {
    const char* Nome;
    int Id;
    QByteArray Bytes;
  };
  // The same two inserts go out in Windows-1252, UTF-8 and UTF-8 with a byte-order mark. The 901
  // insert ends with ";" and the 902 one does not, yet both are written. In every encoding the
  // doubled quote reads back as one and the accents survive.
  const QString linhas =
      "@@tab_municipios\r\n" + mun.arg(901) + ";\r\n" + mun.arg(902) + "\r\n##tab_municipios\r\n";
  const QList<Caso> casos{{"windows-1252", 901, Win1252(linhas)},
                          {"utf-8", 901, linhas.toUtf8()},
                          {"utf-8 com BOM", 901, "\xEF\xBB\xBF" + linhas.toUtf8()}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Removes the rows of the previous round so each round writes 2 again; municipality 901 stays
    // registered afterwards for the holiday part.
    Executa("delete from MUNICIPIO where ID_MUNICIPIO > 900");
    Grava(TTabelaReferencia::Municipios, c.Bytes);
    const TResultadoImportacao r = Importa(TTabelaReferencia::Municipios);
    ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
    EXPECT_EQ(2, r.RegistrosGravados);
    EXPECT_FALSE(QFile::exists(Caminho(TTabelaReferencia::Municipios)));
    EXPECT_EQ("São Tomé D'Ávila", Valor("select NOME from MUNICIPIO where ID_MUNICIPIO = 902"));
  }
  // Holidays: column list in another order, a municipality that is not
  // registered (read, not written), an existing holiday, a repeated line.
  Grava(
      TTabelaReferencia::FeriadosFixos,
      Arquivo({"@@tab_feriados_fixos",
               "INSERT INTO FERIADO (DATA, NOME, TIPO, DIA, MES, ANO, ID_MUNICIPIO) VALUES ('06.08.4000', "
               "'Bom Jesus', 'Fixo', 6, 8, 4000, 901);",
               "insert into FERIADO  values ( 999, 4000, 01, 02, 'Fixo', 'Em lugar nenhum', '02.01.4000');",
               "insert into FERIADO  values ( 0, 4000, 01, 01, 'Fixo', 'Outro nome', '01.01.4000');",
               "insert into FERIADO  values ( 901, 2027, 3, 26, 'Móvel', 'Sexta-feira Santa', '26.03.2027');",
               "insert into FERIADO  values ( 901, 2027, 3, 26, 'Móvel', 'Sexta-feira Santa', '26.03.2027');",
               "##tab_feriados_fixos"}));
  // 5 lines are read and 2 written. One is the reordered insert for municipality 901, registered
  // above, and the other is the 2027 holiday, taken once. Municipality 999 is not registered and
  // is skipped, and the existing 1 January holiday of 0 keeps its stored name. Leading zeros such
  // as "01" are accepted.
  const TResultadoImportacao r = Importa(TTabelaReferencia::FeriadosFixos);
  ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
  EXPECT_EQ(5, r.LinhasLidas);
  EXPECT_EQ(2, r.RegistrosGravados);
  EXPECT_EQ("Ano Novo", Valor("select NOME from FERIADO where ID_MUNICIPIO = 0 and MES = 1 and DIA = 1"));
  EXPECT_EQ("Móvel", Valor("select trim(TIPO) from FERIADO where ID_MUNICIPIO = 901 and ANO = 2027"));
  EXPECT_EQ(0, Conta("FERIADO", "where ID_MUNICIPIO = 999"));
}

TEST_F(ImportaReferenciaTest, DatabaseFailureInTheMiddleRollsBackEveryRow) {
  // The trigger throws for ID 903, the fourth of six inserts. Afterwards no ID from 900 up
  // remains, so the three before it are undone too. The file stays, and the update transaction is
  // left inactive.
  Ddl("create exception E_TESTE 'falha provocada'");
  Ddl("create trigger T_TESTE for MUNICIPIO before insert as begin "
      "if (new.ID_MUNICIPIO = 903) then exception E_TESTE; end");
  QStringList linhas{"@@tab_municipios"};
  for (int id = 900; id < 906; ++id)
    linhas << QStringLiteral("insert into MUNICIPIO values (%1, 'M%1', 'SP', '1', '2');").arg(id);
  Grava(TTabelaReferencia::Municipios, Arquivo(linhas));
  const TResultadoImportacao r = Importa(TTabelaReferencia::Municipios);
  EXPECT_FALSE(r.Importado);
  EXPECT_TRUE(r.Erro.startsWith("Erro ao importar municípios!")) << r.Erro.toStdString();
  EXPECT_EQ(0, Conta("MUNICIPIO", "where ID_MUNICIPIO >= 900"));
  EXPECT_TRUE(QFile::exists(Caminho(TTabelaReferencia::Municipios)));
  EXPECT_FALSE(dac_->UpdateTransaction().Active());
}

// The database refusing a row part-way through a rate file: nothing of the
// file is written, and a replacement of the whole table is undone with it.
TEST_F(ImportaReferenciaTest, DatabaseFailurePartWayThroughARateFileLeavesTheTableAsItWas) {
  struct Caso {
    TTabelaReferencia Tabela;
    const char* NomeTabela;
    const char* Condicao;  // of the row the trigger refuses
    QStringList Linhas;
  };
  // The refused row is the third IRRF line and the second INSS and SEST_SENAT line, so valid rows
  // precede it. The exception is created once, and each table gets its own trigger.
  const Caso casos[] = {
      {TTabelaReferencia::IRRF, "IR", "new.DATA = '2031-01-01' and new.FAIXA = 3",
       {"01/01/2031;1;2031;1;0,00;100,00;0;0,00;189,59;0,00", "01/01/2031;2;2031;1;100,01;200,00;7,5;7,50;189,59;0,00",
        "01/01/2031;3;2031;1;200,01;0,00;15;22,50;189,59;0,00"}},
      {TTabelaReferencia::INSS, "INSS", "new.DATA = '2031-01-01'",
       {"01/01/2030;2030;1;1.000,00;8.000,00;20;11", "01/01/2031;2031;1;1.100,00;8.100,00;20;11"}},
      {TTabelaReferencia::SESTSENAT, "SEST_SENAT", "new.DATA = '2031-01-01'",
       {"01/01/2030;2030;1;1,5;1,0", "01/01/2031;2031;1;1,5;1,0"}}};
  Ddl("create exception E_TESTE 'falha provocada'");
  for (const Caso& c : casos) {
    Ddl(QStringLiteral("create trigger T_%1 for %1 before insert as begin if (%2) then exception E_TESTE; end")
            .arg(QLatin1String(c.NomeTabela), QLatin1String(c.Condicao)));
    const TDefinicaoArquivoReferencia& def = DefinicaoArquivoReferencia(c.Tabela);
    // Run without and with SubstituiTudo. ArquivoValido shows that the file itself parsed, the
    // error carries the trigger's text, and under replacement the removal of the existing rows is
    // undone with the failed inserts.
    for (const bool substitui : {false, true}) {
      SCOPED_TRACE(std::string(c.NomeTabela) + (substitui ? " substituindo" : ""));
      Grava(c.Tabela, Arquivo(QStringList{def.Inicio, "Data;x"} + c.Linhas + QStringList{def.Fim}));
      const QString antes = Conteudo(def.NomeTabela);
      TOpcoesImportacao o;
      o.SubstituiTudo = substitui;
      const TResultadoImportacao r = Importa(c.Tabela, o);
      EXPECT_TRUE(r.ArquivoValido);
      EXPECT_FALSE(r.Importado);
      EXPECT_TRUE(r.Erro.startsWith("Erro na importação de alíquotas")) << r.Erro.toStdString();
      EXPECT_TRUE(r.Erro.contains("falha provocada")) << r.Erro.toStdString();
      EXPECT_EQ(antes, Conteudo(def.NomeTabela));
      EXPECT_TRUE(QFile::exists(Caminho(c.Tabela)));
      EXPECT_FALSE(dac_->UpdateTransaction().Active());
    }
  }
}

TEST_F(ImportaReferenciaTest, StartupImportsInOrderAndSkipsHolidaysAfterAFailedMunicipalityFile) {
  Grava(TTabelaReferencia::SESTSENAT,
        Arquivo({"@@sest_senat_aliquotas", "Data", "01/01/2030;2030;1;2;1", "##sest_senat_aliquotas"}));
  Grava(TTabelaReferencia::Municipios, Arquivo({"@@tab_municipios", "drop table MUNICIPIO;"}));
  Grava(TTabelaReferencia::FeriadosFixos,
        Arquivo({"@@tab_feriados_fixos",
                 "insert into FERIADO values (0, 4000, 3, 1, 'Fixo', 'X', '01.03.4000');"}));
  QStringList progresso;
  const auto rs = ImportaArquivosReferencia(*dac_, Pasta(), [&](const QString& s) { progresso << s; });
  ASSERT_EQ(2, rs.size());
  EXPECT_TRUE(rs[0].Importado);
  EXPECT_EQ(2.0, Valor("select ALIQUOTA_SEST from SEST_SENAT where DATA = '2030-01-01'").toDouble());
  EXPECT_FALSE(rs[1].Importado);
  EXPECT_TRUE(QFile::exists(Caminho(TTabelaReferencia::FeriadosFixos)));
  EXPECT_EQ(0, Conta("FERIADO", "where MES = 3 and DIA = 1 and ID_MUNICIPIO = 0"));
  EXPECT_TRUE(MensagemImportacaoInicial(rs).startsWith("Erro ao importar municípios!\r\nLinha 2:"))
      << MensagemImportacaoInicial(rs).toStdString();
  EXPECT_EQ(4, progresso.size());
}

TEST_F(ImportaReferenciaTest, AnAmountWithThreeDecimalsIsRefusedByLineAndChangesNothing) {
  const QString antes = Conteudo("IR");
  Grava(TTabelaReferencia::IRRF, Arquivo({"@@irrf_aliquotas", "Data;Faixa;...",
                                          "01/01/2030;1;2030;1;0,00;2.259,20;0;0;0;0",
                                          "01/01/2030;2;2030;1;2.259,21;2.826,655;7,5;169,44;189,59;564,80"}));
  const TResultadoImportacao r = Importa(TTabelaReferencia::IRRF);
  EXPECT_FALSE(r.Importado);
  EXPECT_EQ(4, r.LinhaErro);
  EXPECT_TRUE(r.Erro.contains(QStringLiteral("Linha 4: VR_FINAL com mais de duas casas decimais \"2.826,655\"")))
      << r.Erro.toStdString();
  EXPECT_EQ(antes, Conteudo("IR"));
  EXPECT_TRUE(QFile::exists(Caminho(TTabelaReferencia::IRRF)));
}

// The shipped files cut where a download closed early or a copy stopped:
// without the end marker nothing is taken, whatever the last line holds.
TEST_F(ImportaReferenciaTest, ARateFileCutShortIsRefusedWhereverItWasCut) {
  struct Caso {
    TTabelaReferencia Tabela;
    const char* NomeTabela;
    const char* CortaApos;  // the file ends right after this text (no line end)
    const char* Motivo;
  };
  const Caso casos[] = {
      {TTabelaReferencia::IRRF, "IR", "01/01/2026;5;2026;1;4.664,69", "linha incompleta: 5 campos"},
      // A number cut short in a complete-looking line.
      {TTabelaReferencia::IRRF, "IR", "01/01/2026;5;2026;1;4.664,69;0,00;27,5;908,73;189,59;607,20;5.000,00;312,89;"
                                      "7.350,00;978,62;0,13",
       "Arquivo incompleto: falta a linha final \"##irrf_aliquotas\""},
      // Cut at a line end: every line parses, the marker alone is missing.
      {TTabelaReferencia::IRRF, "IR", "01/05/2025;5;2025;5;4.664,69;0,00;27,5;908,73;189,59;607,20\r\n",
       "Arquivo incompleto"},
      {TTabelaReferencia::INSS, "INSS", "01/01/2026;2026;1;1.621,00;", "linha incompleta"},
      {TTabelaReferencia::INSS, "INSS", "01/01/2026;2026;1;1.621,00;8.475,55;20;11\r\n", "Arquivo incompleto"},
      {TTabelaReferencia::SESTSENAT, "SEST_SENAT", "01/01/2015;2015;1;1,5;1,0", "Arquivo incompleto"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.CortaApos);
    const QByteArray inteiro = ArquivoReferenciaEmbutido(c.Tabela);
    // The embedded file is cut just after the first match of CortaApos, keeping the start marker
    // and every line before it. The second case ends in "0,13", a number cut short that still
    // parses, so only the missing end line reveals the cut; the third ends at a line end, where
    // every record parses.
    const qsizetype fim = inteiro.indexOf(c.CortaApos);
    ASSERT_GT(fim, 0);
    Grava(c.Tabela, inteiro.left(fim + qsizetype(strlen(c.CortaApos))));
    for (const bool substitui : {false, true}) {
      // An empty table: any row taken from the cut file would show.
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(c.NomeTabela)));
      const QString antes = Conteudo(QString::fromLatin1(c.NomeTabela));
      TOpcoesImportacao o;
      o.SubstituiTudo = substitui;
      const TResultadoImportacao r = Importa(c.Tabela, o);
      EXPECT_FALSE(r.Importado);
      // The start marker is intact, so the refusal concerns the content, not the file's
      // identification.
      EXPECT_FALSE(r.ErroIdentificacao);
      EXPECT_TRUE(r.Erro.contains(QString::fromUtf8(c.Motivo))) << r.Erro.toStdString();
      EXPECT_EQ(antes, Conteudo(QString::fromLatin1(c.NomeTabela)));
      EXPECT_TRUE(QFile::exists(Caminho(c.Tabela)));
    }
  }
}

// At start-up a refused rate file leaves the rates in force and says so,
// naming the file that waits; the files after it are still imported.
TEST_F(ImportaReferenciaTest, AStartupImportThatRefusesKeepsThePreviousRowsAndSaysSo) {
  const QString ir = Conteudo("IR");
  const QString inss = Conteudo("INSS");
  QByteArray cortado = ArquivoReferenciaEmbutido(TTabelaReferencia::IRRF);
  cortado.truncate(cortado.indexOf("01/01/2026;5;2026;1;4.664,69") + 28);
  Grava(TTabelaReferencia::IRRF, cortado);
  Grava(TTabelaReferencia::INSS, Arquivo({"@@inss_quintar_aliquotas", "Data;x",
                                          "01/01/2027;2027;1;1.700,00;150,00;20;11", "##inss_quintar_aliquotas"}));
  Grava(TTabelaReferencia::SESTSENAT,
        Arquivo({"@@sest_senat_aliquotas", "Data", "01/01/2030;2030;1;2;1", "##sest_senat_aliquotas"}));
  const auto rs = ImportaArquivosReferencia(*dac_, Pasta());
  ASSERT_EQ(3, rs.size());
  EXPECT_FALSE(rs[0].Importado);
  EXPECT_FALSE(rs[1].Importado);
  EXPECT_TRUE(rs[2].Importado);
  EXPECT_EQ(ir, Conteudo("IR"));
  EXPECT_EQ(inss, Conteudo("INSS"));
  const QString mensagem = MensagemImportacaoInicial(rs);
  EXPECT_TRUE(mensagem.startsWith("Erro na importação de alíquotas IRRF!\r\nLinha 27: linha incompleta"))
      << mensagem.toStdString();
  EXPECT_TRUE(mensagem.contains("As alíquotas já gravadas foram mantidas; o arquivo \"irrf_aliquotas.txt\" continua "
                                "na pasta de trabalho."))
      << mensagem.toStdString();
  EXPECT_TRUE(mensagem.contains("Erro na importação de alíquotas INSS!\r\nLinha 3: VR_MAXIMO deve ser maior que o "
                                "valor mínimo (R$ 1.700,00)"))
      << mensagem.toStdString();
  EXPECT_TRUE(QFile::exists(Caminho(TTabelaReferencia::IRRF)));
  EXPECT_TRUE(QFile::exists(Caminho(TTabelaReferencia::INSS)));
}

// Amounts of the files are money read by the program's parser once the
// file's separators are put in the Brazilian form; rates keep their decimals.
TEST(LeValorReferencia, ReadsEitherDecimalSeparatorAndRefusesAnythingElse) {
  struct Caso {
    const char* Texto;
    std::optional<qint64> Centavos;
    std::optional<double> Taxa;
  };
  // Whichever separator comes last is the decimal one, so "2.112,00" and "2,112.00" both give
  // 211200 cents, and dots before a comma group digits, so "1.2.3,4" gives 12340. "1.234" and
  // "100,001" are rates but not amounts, which take at most two decimals. A leading or trailing
  // sign is kept ("5-" is -500) and empty text is 0. Letters, a doubled sign, a lone comma,
  // exponents, a currency sign, non-ASCII digits and nine decimals are refused.
  for (const Caso c :
       {Caso{"2.112,00", 211200, 2112}, Caso{"2,112.00", 211200, 2112}, Caso{"1.234", std::nullopt, 1.234},
        Caso{"0,133145", std::nullopt, 0.133145}, Caso{"-5", -500, -5}, Caso{"5-", -500, -5},
        Caso{"+7,5", 750, 7.5}, Caso{"", 0, 0}, Caso{"0", 0, 0}, Caso{"1.2.3,4", 12340, 123.4},
        Caso{"100,001", std::nullopt, 100.001}, Caso{"0,123456789", std::nullopt, std::nullopt},
        Caso{"12a", std::nullopt, std::nullopt}, Caso{"--5", std::nullopt, std::nullopt},
        Caso{",", std::nullopt, std::nullopt}, Caso{"1e5", std::nullopt, std::nullopt},
        Caso{"R$ 5", std::nullopt, std::nullopt}, Caso{"١٢", std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(c.Texto);
    const std::optional<Dinheiro> v = LeValorReferencia(QString::fromUtf8(c.Texto));
    ASSERT_EQ(c.Centavos.has_value(), v.has_value());
    if (v) EXPECT_EQ(*c.Centavos, v->Centavos());
    const std::optional<double> t = LeTaxaReferencia(QString::fromUtf8(c.Texto));
    ASSERT_EQ(c.Taxa.has_value(), t.has_value());
    if (t) EXPECT_DOUBLE_EQ(*c.Taxa, *t);
  }
}

}  // namespace
