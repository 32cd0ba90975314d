// The cash book's printed documents on a real database, offscreen: the RPA
// and the standard receipt read back from their PDFs, file names made from
// people's names kept safe inside the work folder, the receipt window's
// checks, and the receipt opened from a credit posting.
#include "cashbook/ui/DocumentosCaixa.h"
#include "cashbook/ui/TfEmitirRPAs.h"
#include "cashbook/ui/TfEmitirReciboPadrao.h"
#include "cashbook/ui/TfLancarTransacoes.h"
#include "data/ContextoDados.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "reports/TfReports.h"

#include <QAction>
#include <QCoreApplication>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The text of a PDF, blanks and line breaks reduced to single blanks.
QString TextoPDF(const QString& AArquivo) {
  QProcess p;
  // With -layout pdftotext keeps the page's lines as printed, and the "-" target sends the text to
  // standard output, which is read whole once the process ends.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AArquivo, QStringLiteral("-")});
  // Waits up to a minute; if pdftotext cannot run, the output is empty and the callers' contains
  // checks fail instead of hanging.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Each test gets a fresh database with professional 1, people 11 and 12 and RPA 7 of professional
// 1, plus global hooks that record previews and messages and turn printing into a PDF; TearDown
// puts every hook and the data context back.
class DocumentosCaixaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath("DOCUMENTOS.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    // The database file is new, so this checks that the connection left it at the program's schema
    // version before any row is inserted.
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(*dac_).Versao);
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, ORGAO_CLASSE, INSCRICAO, LOGRADOURO, BAIRRO, CIDADE, "
            "UF, CPF, NIT) values (1, 'Maria Souza', 'CRM', '1234', 'Rua A, 10', 'Centro', 'São Luís', 'MA', "
            "'52998224725', '12345678901')");
    // The name is bound as a parameter because it holds a quote; its slash and quote must not
    // reach file names, where it becomes Josedavila.
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME, CNPJ) values (11, 'Jurídica', ?, '11222333000181')",
            {QStringLiteral("José/D'Ávila")});
    // A name shaped like a relative path, used to show that file names built from it stay in the
    // work folder.
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME) values (12, 'Física', '../../fora')");
    // Service 1000 less INSS 110, IRRF 0, ISS 50 and SEST/SENAT 0 gives the net 840,00 that the
    // first test reads in the PDF.
    Executa("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, VR_ISS, "
            "VR_SEST_SENAT, ID_GRUPO, ID_CONTA, ID_PESSOA, RUBRICA) values (1, 7, '2024-03-05', 'Consultoria', "
            "1000, 110, 0, 50, 0, 2, 1, 11, '2-001')");

    // Saves the global context before the next lines point its folders into the temporary
    // directory; TearDown copies it back.
    contexto_ = ContextoDados();
    ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/cashbook")).filePath("../../resources/reports/");
    // Two levels deep on purpose: "../../fora" taken as a path from here would land as fora in
    // dir_ itself, which the tests check stays free of PDFs.
    trabalho_ = dir_.filePath("trabalho/trabalho/");
    ASSERT_TRUE(QDir().mkpath(trabalho_));
    ContextoDados().WorkFolder = trabalho_;
    // Window layouts and profiles go to the temporary folder too, so state the forms save lands
    // there.
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';

    TJanelasRelatorio j;
    // Previews only record the file name they were given, so no window opens.
    j.Visualiza = [this](Report&, const QString&, const QString& AArquivo, bool) { visualizados_ << AArquivo; };
    // Printing goes to a PDF at Impresso(), which the tests read back with TextoPDF.
    j.ConfiguraImpressora = [this](QPrinter& AImpressora) {
      AImpressora.setOutputFormat(QPrinter::PdfFormat);
      AImpressora.setOutputFileName(Impresso());
    };
    // The hooks returned here and by DefineManipuladorMensagem are the ones TearDown puts back.
    janelas_ = DefineJanelasRelatorio(j);
    // Every message is recorded and answered with its default, so no dialog waits for a user.
    mensagem_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
    reports_ = std::make_unique<TfReports>(params_);
  }

  void TearDown() override {
    // The receipt window was built on *reports_, so it goes first; a test that deleted it already
    // set recibo_ to nullptr.
    delete recibo_;
    reports_.reset();
    dac_.reset();
    DefineManipuladorMensagem(mensagem_);
    DefineJanelasRelatorio(janelas_);
    ContextoDados() = contexto_;
  }

  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    // Each statement is committed at once, so the other connections, the report service's and the
    // windows' own, see the rows.
    dac_->ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    dac_->UpdateTransaction().Commit();
  }

  QString Impresso() const { return dir_.filePath("impresso.pdf"); }
  // Every file under the temporary folder except the database and the
  // window stores.
  QStringList Escritos() const {
    QStringList l;
    // Only PDFs at the top level, where the database and rzPreferences.ini also live; both work
    // folders count in full, the outer one catching names that climbed one level.
    for (const QFileInfo& f : QDir(dir_.path()).entryInfoList(QDir::Files))
      if (f.suffix() == QLatin1String("pdf")) l << f.fileName();
    for (const QString& d : {dir_.filePath("trabalho"), trabalho_})
      for (const QFileInfo& f : QDir(d).entryInfoList(QDir::Files)) l << f.fileName();
    return l;
  }

  // The receipt window filled as the user would, ready to be issued.
  TfEmitirReciboPadrao* AbreRecibo() {
    // Kept in recibo_ so TearDown deletes it; a test that opens a second one deletes the first
    // itself.
    recibo_ = new TfEmitirReciboPadrao(*reports_);
    recibo_->show();
    recibo_->edIdProfissional->setText(QStringLiteral("1"));
    // Fills name, council, registration, CPF and Local from professional 1, as the next test
    // checks.
    recibo_->VerificaProfissional();
    recibo_->edPara->setText(QStringLiteral("José/D'Ávila"));
    recibo_->mmReferente->setPlainText(QStringLiteral("Consulta de março"));
    recibo_->edValor->setText(QStringLiteral("1.250,00"));
    recibo_->edData->DefineData(QDate(2024, 3, 5));
    return recibo_;
  }

  QTemporaryDir dir_;
  QString trabalho_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
  std::unique_ptr<TfReports> reports_;
  TfEmitirReciboPadrao* recibo_ = nullptr;
  TContextoDados contexto_;
  TJanelasRelatorio janelas_;
  ManipuladorMensagem mensagem_;
  QStringList mensagens_, visualizados_;
};

TEST_F(DocumentosCaixaTest, RpaReadBackFromItsPdfWithItsSafeFileName) {
  // The name joins the RPA number, its date as dd-MM-yyyy and the payer's name reduced to letters.
  const QString arquivo = ImprimeRPA(*reports_, 1, 7, TSaidaDocumento::PDF);
  EXPECT_EQ(trabalho_ + QStringLiteral("RPA_7_05-03-2024_Josedavila.pdf"), arquivo);
  const QString t = TextoPDF(arquivo);
  for (const char* e : {"Nº 7", "José/D'Ávila", "11.222.333/0001-81", "Maria Souza", "Rua A, 10 - Centro - São Luís/MA",
                        "NIT: 1.234.567.890-1", "Consultoria", "Valor do serviço 1.000,00", "INSS 110,00",
                        "IRRF 0,00", "ISS 50,00", "SEST/SENAT 0,00", "CPF: 529.982.247-25",
                        "Valor líquido 840,00 (oitocentos e quarenta reais)", "Data: 05/03/2024"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
  // Posted by hand, the RPA keeps no rates: none is printed blank.
  EXPECT_FALSE(t.contains(QStringLiteral("%"))) << t.toStdString();

  // Issued with its rates and base, the RPA names them; a PIS/PASEP stands
  // for a missing NIT with its own mask.
  Executa("update RPA set ALIQ_INSS = 11, VR_BASE_INSS = 1000, ALIQ_ISS = 5, ALIQ_SS = 0");
  // With the NIT empty, the PIS/PASEP takes its line, masked as 123.45678.90-1 rather than as a
  // NIT.
  Executa("update PROFISSIONAL set NIT = '', PIS_PASEP = '12345678901'");
  const QString comTaxas = TextoPDF(ImprimeRPA(*reports_, 1, 7, TSaidaDocumento::PDF));
  for (const char* e : {"INSS (11 %) sobre base 1.000,00 110,00", "ISS (5 %) 50,00", "SEST/SENAT 0,00",
                        "NIT: 123.45678.90-1"})
    EXPECT_TRUE(comTaxas.contains(QString::fromUtf8(e))) << e << "\n" << comTaxas.toStdString();
  Executa("update PROFISSIONAL set NIT = '12345678901', PIS_PASEP = ''");

  // Preview and print go through the same service.
  ImprimeRPA(*reports_, 1, 7, TSaidaDocumento::Visualizar);
  // The preview hook receives the name without the .pdf extension.
  EXPECT_EQ(QStringList{QStringLiteral("RPA_7_05-03-2024_Josedavila")}, visualizados_);
  // Imprimir goes through the printer hook, which writes Impresso().
  ImprimeRPA(*reports_, 1, 7, TSaidaDocumento::Imprimir);
  EXPECT_TRUE(TextoPDF(Impresso()).contains(QStringLiteral("Maria Souza")));

  // Both files are removed so the last check shows the failing calls below wrote nothing.
  QFile::remove(Impresso());
  QFile::remove(arquivo);
  // Professional 1 has no RPA 8 and professional 2 has none at all; each call must throw before
  // writing.
  for (const auto& [prof, nu] : {std::pair{1, 8}, std::pair{2, 7}}) {
    try {
      ImprimeRPA(*reports_, prof, nu, TSaidaDocumento::PDF);
      ADD_FAILURE() << "printed RPA " << nu << " of " << prof;
    } catch (const Erro& e) {
      EXPECT_EQ(QStringLiteral("Não existem registros de RPA!"), e.Mensagem());
    }
  }
  EXPECT_EQ(QStringList(), Escritos());
}

// The report button of both RPA windows previews the current RPA through the
// program's report service; an empty list says so and writes nothing.
TEST_F(DocumentosCaixaTest, RpaWindowsPreviewTheCurrentRpa) {
  // RPA 7 becomes a posted RPA of March 2024 and RPA 8, issued, is for person 12 in April;
  // filtered to 2024, each window shows one row, RPA 7 in TfLancarRPAs and RPA 8 in TfEmitirRPAs.
  Executa("update RPA set ORIGEM = 'L', ANO = 2024, MES = 3");
  Executa("insert into RPA (ID_PROFISSIONAL, NU_RPA, DATA, ANO, MES, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, "
          "VR_ISS, VR_SEST_SENAT, ID_GRUPO, ID_CONTA, ID_PESSOA, RUBRICA, ORIGEM) values (1, 8, '2024-04-02', 2024, "
          "4, 'Aula', 500, 55, 0, 25, 0, 2, 1, 12, '2-001', 'E')");
  // Registers reports_ for the windows' report actions; it is cleared at the end, before TearDown
  // destroys reports_.
  DefineServicoRecibo(reports_.get());
  struct Caso {
    bool Emitido;
    const char* Esperado;
  };
  for (const Caso& c : {Caso{false, "RPA_7_05-03-2024_Josedavila"}, Caso{true, "RPA_8_02-04-2024_fora"}}) {
    SCOPED_TRACE(c.Esperado);
    visualizados_.clear();
    // Each window owns a connection of its own; TfEmitirRPAs is held through its TfLancarRPAs
    // base.
    std::unique_ptr<TfLancarRPAs> j(c.Emitido ? new TfEmitirRPAs(std::make_unique<TfDAC>(params_))
                                              : new TfLancarRPAs(std::make_unique<TfDAC>(params_)));
    j->show();
    // Lets the shown window finish its pending events before the filters change.
    QCoreApplication::processEvents();
    j->edFiltroProfissional->setText(QStringLiteral("1"));
    j->VerificaFiltroProfissional();
    j->edFiltroAno->setValue(2024);
    ASSERT_EQ(1, j->Modelo()->rowCount());
    // The button is on the toolbar, as F9.
    auto* acao = qobject_cast<QAction*>(j->btnReport->property("acaoBarra").value<QObject*>());
    ASSERT_TRUE(acao);
    EXPECT_TRUE(acao->isVisible());
    j->btnReportClick();
    EXPECT_EQ(QStringList{QString::fromLatin1(c.Esperado)}, visualizados_);
    j->ImprimeAtual(TSaidaDocumento::PDF);
    EXPECT_TRUE(TextoPDF(j->UltimoArquivo()).contains(QStringLiteral("Maria Souza")));
    // Removed right after reading, so the final Escritos check stays empty.
    QFile::remove(j->UltimoArquivo());

    // A year without RPAs.
    j->edFiltroAno->setValue(2023);
    ASSERT_EQ(0, j->Modelo()->rowCount());
    mensagens_.clear();
    visualizados_.clear();
    j->btnReportClick();
    // An empty list gives one message and no preview.
    EXPECT_EQ(QStringList{QStringLiteral("Não existem registros de RPA!")}, mensagens_);
    EXPECT_TRUE(visualizados_.isEmpty());
  }
  DefineServicoRecibo(nullptr);
  EXPECT_EQ(QStringList(), Escritos());
}

TEST_F(DocumentosCaixaTest, FileNamesFromPeopleStayInsideTheWorkFolder) {
  // Expected names per payer: path parts, slashes, quotes, accents and spaces vanish, and "Maria
  // da Silva" becomes MariaSilva.
  const struct {
    const char* Para;
    const char* Recibo;
    const char* RPA;
  } casos[] = {
      {"../../fora", "Recibo_fora", "RPA_3_01-02-2025_fora"},
      {"José/D'Ávila", "Recibo_Josedavila", "RPA_3_01-02-2025_Josedavila"},
      {"Maria da Silva", "Recibo_MariaSilva", "RPA_3_01-02-2025_MariaSilva"},
      {"/etc/passwd", "Recibo_etcpasswd", "RPA_3_01-02-2025_etcpasswd"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Para);
    EXPECT_EQ(QString::fromUtf8(c.Recibo), NomeArquivoRecibo(QString::fromUtf8(c.Para)));
    // RPA 3 of 1 February 2025 puts 01-02-2025 in the name.
    EXPECT_EQ(QString::fromUtf8(c.RPA), NomeArquivoRPA(3, QDate(2025, 2, 1), QString::fromUtf8(c.Para)));

    TDadosRecibo d;
    d.Profissional = QStringLiteral("Maria Souza");
    d.Para = QString::fromUtf8(c.Para);
    d.Referente = QStringLiteral("Consulta");
    d.Local = QStringLiteral("São Luís, MA");
    d.Data = QDate(2024, 3, 5);
    // 15000 centavos, that is R$ 150,00.
    d.Valor = Dinheiro::DeCentavos(15000);
    const QString arquivo = ImprimeRecibo(*reports_, d, TSaidaDocumento::PDF);
    // Written straight into trabalho_, whatever the name held.
    EXPECT_EQ(trabalho_ + QString::fromUtf8(c.Recibo) + QStringLiteral(".pdf"), arquivo);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
  }
  // The person named "../../fora" printed an RPA too: still in the work folder.
  Executa("update RPA set ID_PESSOA = 12");
  EXPECT_EQ(trabalho_ + QStringLiteral("RPA_7_05-03-2024_fora.pdf"), ImprimeRPA(*reports_, 1, 7, TSaidaDocumento::PDF));
  // dir_/fora.pdf is where "../../fora" from trabalho_ would have resolved.
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("fora.pdf")));
  EXPECT_EQ(QStringList(), QDir(dir_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files));
  EXPECT_EQ(QStringList(), QDir(dir_.filePath("trabalho")).entryList(QDir::Files));
}

TEST_F(DocumentosCaixaTest, ReceiptWindowIssuesTheProfessionalsReceipt) {
  AbreRecibo();
  EXPECT_EQ(QStringLiteral("Emitir Recibo Padrão"), recibo_->windowTitle());
  EXPECT_EQ(QStringLiteral("Maria Souza"), recibo_->edNome->text());
  EXPECT_EQ(QStringLiteral("CRM"), recibo_->edOrgaoClasse->text());
  EXPECT_EQ(QStringLiteral("1234"), recibo_->edInscricao->text());
  // CPF comes masked, and Local is joined from the city and UF.
  EXPECT_EQ(QStringLiteral("529.982.247-25"), recibo_->edCPF->text());
  EXPECT_EQ(QStringLiteral("São Luís, MA"), recibo_->edLocal->text());

  recibo_->Emite(TSaidaDocumento::PDF);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  EXPECT_EQ(trabalho_ + QStringLiteral("Recibo_Josedavila.pdf"), recibo_->UltimoArquivo());
  const QString t = TextoPDF(recibo_->UltimoArquivo());
  // The amount 1.250,00 is printed both in figures and in words.
  for (const char* e : {"RECIBO", "R$ 1.250,00",
                        "Recebi de José/D'Ávila a importância de 1.250,00 (mil duzentos e cinquenta reais) "
                        "referente a: Consulta de março.",
                        "São Luís, MA, 5 de março de 2024", "Maria Souza", "CRM - 1234", "CPF 529.982.247-25"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();

  recibo_->btnVisualizarClick();
  EXPECT_EQ(QStringList{QStringLiteral("Recibo_Josedavila")}, visualizados_);
  recibo_->btnImprimirClick();
  EXPECT_TRUE(TextoPDF(Impresso()).contains(QStringLiteral("mil duzentos e cinquenta reais")));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();

  // An unknown professional is refused and leaves no derived data; an empty
  // id clears them all, "Local" included.
  recibo_->edIdProfissional->setText(QStringLiteral("99"));
  recibo_->VerificaProfissional();
  EXPECT_EQ(QStringList{QStringLiteral("Profissional \"99\" não registrado!")}, mensagens_);
  EXPECT_EQ(QString(), recibo_->edNome->text());
  EXPECT_EQ(QString(), recibo_->edLocal->text());
  // Reloads professional 1 so that clearing the id has fields to empty.
  recibo_->edIdProfissional->setText(QStringLiteral("1"));
  recibo_->VerificaProfissional();
  recibo_->edIdProfissional->clear();
  recibo_->VerificaProfissional();
  for (QLineEdit* e : {recibo_->edNome, recibo_->edOrgaoClasse, recibo_->edInscricao, recibo_->edCPF, recibo_->edLocal})
    EXPECT_EQ(QString(), e->text()) << e->objectName().toStdString();
}

TEST_F(DocumentosCaixaTest, ReceiptRefusedUntilItsDataIsCompleteWritingNothing) {
  const struct {
    const char* Caso;
    // Muda breaks one field of a complete form; Mensagem is the expected refusal, or nullptr where
    // only the mention of "Valor" is checked.
    std::function<void(TfEmitirReciboPadrao&)> Muda;
    const char* Mensagem;
  } casos[] = {
      {"no professional", [](TfEmitirReciboPadrao& f) { f.edIdProfissional->setText("99"); f.VerificaProfissional(); },
       "Forneça o número do profissional!"},
      {"no payer", [](TfEmitirReciboPadrao& f) { f.edPara->setText("  "); }, "Forneça o nome do Favorecido!"},
      {"zero", [](TfEmitirReciboPadrao& f) { f.edValor->setText("0,00"); }, "Forneça um valor para o recibo!"},
      {"empty amount", [](TfEmitirReciboPadrao& f) { f.edValor->clear(); }, "Forneça um valor para o recibo!"},
      {"negative", [](TfEmitirReciboPadrao& f) { f.edValor->setText("-10,00"); }, nullptr},
      {"nothing it pays for", [](TfEmitirReciboPadrao& f) { f.mmReferente->clear(); },
       "Preencha o campo \"Referente a:\"!"},
      {"no place", [](TfEmitirReciboPadrao& f) { f.edLocal->clear(); }, "Preencha o campo \"Local\"!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Caso);
    AbreRecibo();
    c.Muda(*recibo_);
    // Cleared after Muda, since looking up professional 99 already posted its own message.
    mensagens_.clear();
    recibo_->Emite(TSaidaDocumento::PDF);
    recibo_->btnVisualizarClick();
    recibo_->btnImprimirClick();
    // Emite, preview and print each refuse once: three messages, no file, no preview.
    ASSERT_EQ(3, mensagens_.size()) << mensagens_.join('|').toStdString();
    if (c.Mensagem) EXPECT_EQ(QString::fromUtf8(c.Mensagem), mensagens_[0]);
    else EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("\"Valor\""))) << mensagens_[0].toStdString();
    EXPECT_EQ(QString(), recibo_->UltimoArquivo());
    EXPECT_TRUE(visualizados_.isEmpty());
    EXPECT_EQ(QStringList(), Escritos());
    // Deleted and nulled so that neither the next AbreRecibo nor TearDown meets a stale window.
    delete recibo_;
    recibo_ = nullptr;
  }

  // Whoever calls the service directly meets the same refusal.
  TDadosRecibo d;
  d.Profissional = QStringLiteral("Maria Souza");
  d.Para = QStringLiteral("Fulano");
  d.Referente = QStringLiteral("Consulta");
  d.Local = QStringLiteral("São Luís, MA");
  // Zero, one centavo below zero and a larger negative are refused by the service itself, not only
  // by the form.
  for (qint64 centavos : {0LL, -1LL, -15000LL}) {
    d.Valor = Dinheiro::DeCentavos(centavos);
    EXPECT_THROW(ImprimeRecibo(*reports_, d, TSaidaDocumento::PDF), Erro) << centavos;
  }
  for (qint64 centavos : {0LL, -15000LL})
    EXPECT_THROW(reports_->ReciboPadrao("Maria Souza", "CRM", "1234", "52998224725", "Fulano", "Consulta",
                                        "São Luís", QDate(2024, 3, 5), QString(), Dinheiro::DeCentavos(centavos),
                                        true, false, false, false, 1),
                 Erro)
        << centavos;
  EXPECT_EQ(QStringList(), Escritos());
}

TEST_F(DocumentosCaixaTest, CreditPostingOpensItsReceiptFilled) {
  // A credit of 150.5 for person 11 in March 2025, the posting the receipt is built from.
  Executa("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
          "ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, 1, '2025-03-10', 2025, 3, '1-001', 'Honorários de março', "
          "150.5, 1, 1, 11)");
  DefineServicoRecibo(reports_.get());
  // Deleted by hand at the end; its report button opens the receipt window.
  auto* lancar = new TfLancarTransacoes(std::make_unique<TfDAC>(params_));
  lancar->show();
  lancar->edFiltroProfissional->setText(QStringLiteral("1"));
  lancar->VerificaFiltroProfissional();
  lancar->edFiltroAno->setValue(2025);
  ASSERT_TRUE(lancar->btnReport->isEnabled());
  lancar->btnReportClick();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('|').toStdString();
  // The opened window is taken into recibo_ so TearDown deletes it.
  recibo_ = fEmitirReciboPadrao;
  ASSERT_NE(nullptr, recibo_);
  EXPECT_TRUE(recibo_->isVisible());
  EXPECT_EQ(QStringLiteral("Maria Souza"), recibo_->edNome->text());
  EXPECT_EQ(QStringLiteral("José/D'Ávila"), recibo_->edPara->text());
  // The 150.5 from the database shows as 150,50.
  EXPECT_EQ(QStringLiteral("150,50"), recibo_->edValor->text());
  EXPECT_EQ(QStringLiteral("Honorários de março"), recibo_->mmReferente->toPlainText());
  EXPECT_EQ(QStringLiteral("São Luís, MA"), recibo_->edLocal->text());
  // Dated as the posting, not today.
  EXPECT_EQ(QDate(2025, 3, 10), recibo_->edData->Data());
  recibo_->Emite(TSaidaDocumento::PDF);
  const QString texto = TextoPDF(recibo_->UltimoArquivo());
  for (const char* e : {"R$ 150,50", "cento e cinquenta reais e cinquenta centavos", "São Luís, MA, 10 de março de 2025"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();

  // Asked again, the same window takes the posting.
  lancar->btnReportClick();
  EXPECT_EQ(recibo_, fEmitirReciboPadrao.data());
  delete lancar;
  // Unregistered before TearDown destroys reports_.
  DefineServicoRecibo(nullptr);
}

}  // namespace
