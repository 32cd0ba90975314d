// "Importar Alíquotas e Valores" against a local HTTPS server with a test
// CA, on a real database with the official tables: the counts and log of an
// import, the replacement of the whole table only by a good file, the lines
// of municipalities and holidays read as data, and every refused download
// leaving the database and the waiting file as they were.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include "JanelaTributosTeste.h"
#include "support/ServidorHttpsTeste.h"
#include "tax/ui/TfImportarAliquotasValores.h"
#include "tax/ui/TfRegistrarAliquotasBase.h"

namespace {

// Index of the IRRF entries in the window's per-table arrays of boxes and buttons.
constexpr int kIRRF = static_cast<int>(TTabelaReferencia::IRRF);

// A missing file reads as a marker text, so a deleted workspace file fails the comparison instead
// of passing as empty.
QByteArray LeArquivo(const QString& ACaminho) {
  QFile f(ACaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Path of an official reference file; these are the files the server publishes unless a test
// replaces one.
QString Oficial(const char* ANome) { return QDir(QStringLiteral(OFFICIAL_REFERENCE_DIR)).filePath(QLatin1String(ANome)); }

class ImportarAliquotasValoresTest : public JanelaTributosTeste {
 protected:
  // One set of test certificates is created before a suite's first test and deleted after its
  // last, and every test in between shares it.
  static void SetUpTestSuite() { certs_ = new CertificadosTeste; }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }
  // Every test starts with the three official rate files in the served folder. Other files exist
  // there only once Publica writes them.
  void SetUp() override {
    JanelaTributosTeste::SetUp();
    ASSERT_TRUE(servido_.isValid());
    for (const char* n : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
      ASSERT_TRUE(QFile::copy(Oficial(n), servido_.filePath(QLatin1String(n))));
  }
  // The window goes first, then the server, and only then the base fixture, so neither outlives
  // what the base set up.
  void TearDown() override {
    janela_.reset();
    servidor_.reset();
    JanelaTributosTeste::TearDown();
  }
  // Starts the server and points the preferences at it.
  void Serve(ServidorHttpsTeste::Modo AModo = ServidorHttpsTeste::Modo::Normal) {
    // The mode decides how the server misbehaves. Its address and the CA path go into the
    // preferences that the download configuration reads.
    servidor_ = std::make_unique<ServidorHttpsTeste>(*certs_, servido_.path(), AModo);
    Preferencia(QStringLiteral("Internet"), QStringLiteral("Endereço Tabelas"), servidor_->Url());
    Preferencia(QStringLiteral("Internet"), QStringLiteral("Arquivo CA"), certs_->CaminhoCA());
  }
  // Encodes in Windows-1252 with CRLF after every line, the last included, replacing whatever was
  // served under that name.
  void Publica(const char* ANome, const QStringList& ALinhas) {
    QFile f(servido_.filePath(QLatin1String(ANome)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringEncoder("windows-1252").encode(ALinhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  // Built on first use, after whatever preferences and database changes the test made, and kept
  // until TearDown.
  TfImportarAliquotasValores* Janela() {
    if (!janela_) {
      janela_ = std::make_unique<TfImportarAliquotasValores>(NovoDac());
      janela_->show();
    }
    return janela_.get();
  }
  // Clicks the button and waits for the work to end; the log.
  QStringList Clica(QPushButton* ABotao) {
    QSignalSpy fim(Janela(), &TfImportarAliquotasValores::ImportacaoConcluida);
    ABotao->click();
    EXPECT_TRUE(Janela()->Ocupado());
    EXPECT_TRUE(fim.wait(60000));
    return Janela()->Log();
  }
  // Only the first three tables have an update-all box, so the flag is set for those and ignored
  // for the rest.
  QStringList Importa(TTabelaReferencia ATabela, bool AAtualizarTodos = false) {
    const int i = static_cast<int>(ATabela);
    if (i < 3) Janela()->chkAtualizarTodos[i]->setChecked(AAtualizarTodos);
    return Clica(Janela()->btnImportar[i]);
  }
  // Path in the workspace folder, where the import places the downloaded file.
  QString Workspace(const char* ANome) const {
    return QDir(ContextoDados().WorkspaceFolder).filePath(QLatin1String(ANome));
  }

  static CertificadosTeste* certs_;
  QTemporaryDir servido_;
  std::unique_ptr<ServidorHttpsTeste> servidor_;
  std::unique_ptr<TfImportarAliquotasValores> janela_;
};

CertificadosTeste* ImportarAliquotasValoresTest::certs_ = nullptr;

// With one version deleted and the box off, the import reads 25 records and writes only the 5 rows
// of the missing date. A second run finds nothing missing and writes 0.
TEST_F(ImportarAliquotasValoresTest, OfficialIRRFFileAddsOnlyWhatIsMissingThenReplacesEverythingKeepingTheReduction) {
  Serve();
  Executa("delete from IR where DATA = '2025-05-01'");
  EXPECT_TRUE(Janela()->chkAtualizarTodos[kIRRF]->isChecked());
  // The blank line sits at index 2, which puts "Registros atualizados" at index 6 of the log.
  const QStringList inicio{QStringLiteral("Tentando estabelecer conexão com o servidor..."),
                           QStringLiteral("Conexão estabelecida! (127.0.0.1)"), QString(),
                           QStringLiteral("Importação de alíquotas IRRF iniciada! Pode demorar um pouco. Aguarde..."),
                           QStringLiteral("Importação de alíquotas IRRF concluída!"),
                           QStringLiteral("Registros importados: 25")};
  const QStringList fim5{QStringLiteral("Registros atualizados: 5"),
                         QStringLiteral("Última data processada: 01/01/2026")};
  EXPECT_EQ(Importa(TTabelaReferencia::IRRF, false), inicio + fim5);
  // The same file again with the box off writes nothing.
  const QStringList fim0{QStringLiteral("Registros atualizados: 0"),
                         QStringLiteral("Última data processada: 01/01/2026")};
  EXPECT_EQ(Importa(TTabelaReferencia::IRRF, false), inicio + fim0);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();

  // With the box on a version edited by hand is replaced by the file's; the
  // file has no reduction columns, and the 2026 version keeps its reduction.
  Executa("update IR set PERCENTUAL = 99 where DATA = '2025-05-01' and FAIXA = 5");
  // This extra band brings the table to 26 rows. The count of 25 after the import shows the whole
  // table was replaced, not merged.
  Executa("insert into IR (DATA, FAIXA, ANO, MES, PERCENTUAL) values ('2025-05-01', 6, 2025, 5, 50)");
  const QStringList log = Importa(TTabelaReferencia::IRRF, true);
  EXPECT_EQ(log.value(6), QStringLiteral("Registros atualizados: 25"));
  EXPECT_EQ(Valor("select PERCENTUAL from IR where DATA = '2025-05-01' and FAIXA = 5").toDouble(), 27.5);
  EXPECT_EQ(Valor("select count(*) from IR").toInt(), 25);
  EXPECT_EQ(Valor("select count(*) from IR where DATA = '2026-01-01' and FATOR_REDUCAO = 0.133145 and "
                  "VR_REDUCAO_MAXIMA = 312.89 and VR_REDUCAO_LIMITE = 5000 and VR_REDUCAO_TETO = 7350 and "
                  "VR_REDUCAO_CONSTANTE = 978.62")
                .toInt(),
            5);
  // Nothing is left behind in the workspace.
  EXPECT_TRUE(QDir(ContextoDados().WorkspaceFolder).entryList(QDir::Files).isEmpty());
}

// Each table's latest version is marked with ANO = 1. After an import with the box on, no row
// keeps that mark, and the log counts 14 INSS lines or 1 SEST/SENAT line, both read and written.
TEST_F(ImportarAliquotasValoresTest, INSSAndSESTSENATReplaceTheirTablesAndSayWhichInTheLog) {
  Serve();
  struct Caso {
    TTabelaReferencia Tabela;
    const char* NomeTabela;
    const char* Concluida;
    int Linhas;
  };
  for (const Caso c : {Caso{TTabelaReferencia::INSS, "INSS", "Importação de alíquotas INSS concluída!", 14},
                       Caso{TTabelaReferencia::SESTSENAT, "SEST_SENAT",
                            "Importação de alíquotas SEST-SENAT concluída!", 1}}) {
    SCOPED_TRACE(c.NomeTabela);
    // The table name fills both %1 placeholders, so the marked rows are those of that table's
    // newest DATA.
    Executa(QStringLiteral("update %1 set ANO = 1 where DATA = (select max(DATA) from %1)").arg(c.NomeTabela));
    const QStringList log = Importa(c.Tabela, true);
    EXPECT_EQ(log.value(4), QString::fromUtf8(c.Concluida));
    EXPECT_EQ(log.value(5), QStringLiteral("Registros importados: %1").arg(c.Linhas));
    EXPECT_EQ(log.value(6), QStringLiteral("Registros atualizados: %1").arg(c.Linhas));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 where ANO = 1").arg(c.NomeTabela)).toInt(), 0);
  }
}

TEST_F(ImportarAliquotasValoresTest, MunicipalityAndHolidayLinesAreDataNeverStatements) {
  Serve();
  // The IR contents are kept to prove that the "delete from IR" after the second statement never
  // ran.
  const QString ir = Conteudo("IR");
  // A line that carries a second statement: the whole file is refused.
  Publica("tab_municipios.txt",
          {"@@tab_municipios",
           "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( 9001, 'São Luís', 'MA', "
           "'65000000', '2111300');",
           "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( 9002, 'X', 'SP', '1', '2'); "
           "delete from IR",
           "##tab_municipios"});
  QStringList log = Importa(TTabelaReferencia::Municipios);
  EXPECT_EQ(log.value(3), QStringLiteral("Importação de Municípios iniciada! Pode demorar um pouco. Aguarde..."));
  EXPECT_EQ(log.last(), QStringLiteral("Não foi possível realizar a importação!"));
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Erro na importação de Municípios!\r\nLinha 3")))
      << mensagens_[0].toStdString();
  EXPECT_EQ(Valor("select count(*) from MUNICIPIO where ID_MUNICIPIO >= 9001").toInt(), 0);
  EXPECT_EQ(Conteudo("IR"), ir);

  // Without it: one new municipality, one already there (read, not written).
  Publica("tab_municipios.txt",
          {"@@tab_municipios",
           "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( 9001, 'São Luís', 'MA', "
           "'65000000', '2111300');",
           "insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE) values ( 0, 'Outro', 'XX', '0', '0');",
           "##tab_municipios"});
  // Municipality 0 already exists, so of the 2 records read only 9001 is written.
  log = Importa(TTabelaReferencia::Municipios);
  EXPECT_EQ(log.mid(4), (QStringList{QStringLiteral("Importação de Municípios concluída!"),
                                     QStringLiteral("Registros importados: 2"),
                                     QStringLiteral("Registros atualizados: 1")}));
  EXPECT_EQ(Valor("select NOME from MUNICIPIO where ID_MUNICIPIO = 9001").toString(), QStringLiteral("São Luís"));

  // A holiday of a municipality that is not registered is read, not written.
  Publica("tab_feriados_fixos.txt",
          {"@@tab_feriados_fixos",
           "insert into FERIADO  values ( 9001, 4000, 09, 08, 'Fixo', 'Aniversário de São Luís', '08.09.4000');",
           "insert into FERIADO  values ( 9999, 4000, 01, 25, 'Fixo', 'Aniversário', '25.01.4000');",
           "##tab_feriados_fixos"});
  // With 9001 now registered, only its holiday is written and the one of 9999 is dropped. No new
  // error box appears, so mensagens_ still holds only the one from the refused file.
  log = Importa(TTabelaReferencia::FeriadosFixos);
  EXPECT_EQ(log.mid(4), (QStringList{QStringLiteral("Importação de Feriados concluída!"),
                                     QStringLiteral("Registros importados: 2"),
                                     QStringLiteral("Registros atualizados: 1")}));
  EXPECT_EQ(Valor("select count(*) from FERIADO where ID_MUNICIPIO in (9001, 9999)").toInt(), 1);
  EXPECT_EQ(mensagens_.size(), 1);
}

// Each refused download or file: the table and a file already waiting in
// the workspace stay as they were, and the log says why.
struct CasoRecusa {
  const char* Nome;
  // How the server misbehaves. Normal when the problem lies in the file itself.
  ServidorHttpsTeste::Modo Modo;
  QStringList Arquivo;  // published instead of the official file, when given
  const char* Log;
  bool Mensagem;  // an error box as well
};

// The same fixture, run once for each CasoRecusa.
class RecusaImportacaoTest : public ImportarAliquotasValoresTest,
                             public ::testing::WithParamInterface<CasoRecusa> {};

// The replacement is published before the server starts, and a file is placed in the workspace
// under the download's name. After the refusal, the table, that file's bytes, the workspace
// listing and an enabled import button must all be as before. The log must contain the case's
// text, compared in any case.
TEST_P(RecusaImportacaoTest, LeavesTheTableAndTheWaitingFileAsTheyWere) {
  const CasoRecusa& c = GetParam();
  if (!c.Arquivo.isEmpty()) Publica("irrf_aliquotas.txt", c.Arquivo);
  Serve(c.Modo);
  const QByteArray esperando = "@@irrf_aliquotas\r\nData;...\r\n01/01/2030;1;2030;1;0;1;0;0;0;0\r\n";
  {
    QFile f(Workspace("irrf_aliquotas.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(esperando);
  }
  const QString ir = Conteudo("IR");
  const QStringList log = Importa(TTabelaReferencia::IRRF, true);
  EXPECT_TRUE(log.join(u'\n').contains(QString::fromUtf8(c.Log), Qt::CaseInsensitive)) << log.join('\n').toStdString();
  EXPECT_EQ(log.last(), QStringLiteral("Não foi possível realizar a importação!"));
  EXPECT_EQ(mensagens_.size(), c.Mensagem ? 1 : 0) << mensagens_.join('\n').toStdString();
  EXPECT_EQ(Conteudo("IR"), ir);
  EXPECT_EQ(LeArquivo(Workspace("irrf_aliquotas.txt")), esperando);
  EXPECT_EQ(QDir(ContextoDados().WorkspaceFolder).entryList(QDir::Files), QStringList{"irrf_aliquotas.txt"});
  EXPECT_TRUE(Janela()->btnImportar[kIRRF]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaImportacaoTest,
    ::testing::Values(
        CasoRecusa{"CertificadoRecusado", ServidorHttpsTeste::Modo::Autoassinado, {}, "Certificado não confiável",
                   false},
        CasoRecusa{"RedirecionamentoHttp", ServidorHttpsTeste::Modo::RedirecionaHttp, {},
                   "Redirecionamento para HTTP recusado", false},
        CasoRecusa{"MaisDe32MB", ServidorHttpsTeste::Modo::Enorme, {}, "grande demais", false},
        CasoRecusa{"Truncado", ServidorHttpsTeste::Modo::Truncado, {}, "incompleto", false},
        // Half the official file, closed without a length or without the
        // last chunk: nothing of it reaches the table.
        CasoRecusa{"FechadoSemTamanho", ServidorHttpsTeste::Modo::SemTamanho, {}, "sem informar o tamanho", false},
        CasoRecusa{"ChunksSemFim", ServidorHttpsTeste::Modo::ChunksSemFim, {}, "incompleto", false},
        // Complete downloads of files that are not whole or not plausible.
        CasoRecusa{"SemLinhaFinal",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "Data;x", "01/01/2030;1;2030;1;0,00;0;0;0;0;0"},
                   "Arquivo incompleto: falta a linha final \"##irrf_aliquotas\".",
                   true},
        CasoRecusa{"LinhaCurta",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "Data;x", "01/01/2030;1;2030;1;0,00", "##irrf_aliquotas"},
                   "Linha 3: linha incompleta: 5 campos, esperados 10",
                   true},
        CasoRecusa{"Aliquota150",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "Data;x", "01/01/2030;1;2030;1;0,00;0;150;0;0;0", "##irrf_aliquotas"},
                   "Linha 3: Faixa 1: PERCENTUAL deve estar entre 0 e 100",
                   true},
        CasoRecusa{"FaixasDescontinuas",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "Data;x", "01/01/2030;1;2030;1;0,00;1.000,00;0;0;0;0",
                    "01/01/2030;2;2030;1;1.500,00;0;7,5;75,00;0;0", "##irrf_aliquotas"},
                   "Linha 4: Faixa 2: VR_INICIAL deve ser o valor final da faixa anterior mais R$ 0,01 (R$ 1.000,01)",
                   true},
        CasoRecusa{"MarcadorErrado",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@inss_quintar_aliquotas", "Data;x", "01/01/2030;1;2030;1;0;1;0;0;0;0"},
                   "Identificação do arquivo não reconhecida!",
                   false},
        CasoRecusa{"TituloErrado",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "data;x", "01/01/2030;1;2030;1;0;1;0;0;0;0"},
                   "Arquivo inconsistente!",
                   false},
        CasoRecusa{"RegistroRuim",
                   ServidorHttpsTeste::Modo::Normal,
                   {"@@irrf_aliquotas", "Data;x", "01/01/2030;1;2030;1;0;1;0;0;0;0", "31/02/2030;1;2030;2;0;1;0;0;0;0"},
                   "Linha 4",
                   true}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.Nome); });

// The stalled server never finishes. While the import button is disabled and cancel enabled, no
// end is signalled for half a second. Cancel then ends the work within 10 s, logs it, disables
// itself and leaves the workspace empty.
TEST_F(ImportarAliquotasValoresTest, CancelStopsADownloadThatHangs) {
  Serve(ServidorHttpsTeste::Modo::Travado);
  TfImportarAliquotasValores* j = Janela();
  QSignalSpy fim(j, &TfImportarAliquotasValores::ImportacaoConcluida);
  j->btnImportar[kIRRF]->click();
  EXPECT_FALSE(j->btnImportar[kIRRF]->isEnabled());
  ASSERT_TRUE(j->btnCancelarDownload->isEnabled());
  QTest::qWait(500);
  EXPECT_EQ(fim.count(), 0);
  j->btnCancelarDownload->click();
  ASSERT_TRUE(fim.wait(10000));
  EXPECT_TRUE(j->Log().contains(QStringLiteral("Download cancelado.")));
  EXPECT_FALSE(j->btnCancelarDownload->isEnabled());
  EXPECT_TRUE(QDir(ContextoDados().WorkspaceFolder).entryList(QDir::Files).isEmpty());
}

// With access disabled, the download button starts no work and shows exactly the disabled-access
// text. The button importing the program's own tables still runs: it restores band 5 of 2026 to
// 27,5 and brings the reduction factor on five rows.
TEST_F(ImportarAliquotasValoresTest, WithInternetOffNothingIsFetchedAndTheShippedTablesStillImport) {
  Preferencia(QStringLiteral("Internet"), QStringLiteral("Desabilitar Acesso"), QStringLiteral("S"));
  TfImportarAliquotasValores* j = Janela();
  j->btnImportar[kIRRF]->click();
  EXPECT_FALSE(j->Ocupado());
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_EQ(mensagens_[0], TextoAcessoDesabilitado());

  Executa("update IR set PERCENTUAL = 99 where DATA = '2026-01-01' and FAIXA = 5");
  j->chkAtualizarTodos[kIRRF]->setChecked(true);
  const QStringList log = Clica(j->btnImportarDoPrograma[kIRRF]);
  EXPECT_TRUE(log.contains(QStringLiteral("Importação de alíquotas IRRF concluída!"))) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Registros atualizados: 25")));
  EXPECT_EQ(Valor("select PERCENTUAL from IR where DATA = '2026-01-01' and FAIXA = 5").toDouble(), 27.5);
  EXPECT_EQ(Valor("select count(*) from IR where FATOR_REDUCAO = 0.133145").toInt(), 5);
}

TEST(ConfigDownloadReferencia, HttpsAddressFromTheSettingsWhateverSchemeTheSiteCarries) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("uxPreferences.ini"));
  EXPECT_EQ(TConfigDownloadReferencia::Le(ini).Endereco, QStringLiteral("https://www.vornsoft.com.br/download/"));
  GravaIni(ini, QStringLiteral("Internet"), QStringLiteral("Site Desenvolvedor"), QStringLiteral("http://exemplo.com.br/"));
  EXPECT_EQ(TConfigDownloadReferencia::Le(ini).Endereco, QStringLiteral("https://exemplo.com.br/download/"));
  GravaIni(ini, QStringLiteral("Internet"), QStringLiteral("Endereço Tabelas"), QStringLiteral("https://cdn.exemplo.com.br/t"));
  GravaIni(ini, QStringLiteral("Internet"), QStringLiteral("Arquivo CA"), QStringLiteral("/etc/empresa-ca.pem"));
  const TConfigDownloadReferencia c = TConfigDownloadReferencia::Le(ini);
  EXPECT_EQ(c.Endereco, QStringLiteral("https://cdn.exemplo.com.br/t/"));
  EXPECT_EQ(c.ArquivoCA, QStringLiteral("/etc/empresa-ca.pem"));
}

}  // namespace
