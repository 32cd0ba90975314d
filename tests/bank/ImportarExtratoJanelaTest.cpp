// The "Importar Extrato" window and the rules register on a real database,
// offscreen, driven by keys: a statement read for a new bank account (its
// bank's ids remembered), lines completed and imported with the months'
// cash figures, the same file again, the CSV layout asked once per account,
// a statement of another account, a bad file, a failure at the posting and
// a second user writing meanwhile (nothing posted, the window as it was),
// and the rules added, moved, refused and deleted.
#include "bank/ImportaExtrato.h"
#include "bank/ui/TfImportarExtrato.h"
#include "bank/ui/TfRegrasExtrato.h"
#include "cashbook/LivroCaixa.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ui/TfzForm.h"
#include "framework/QStringGTest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Id of the only professional seeded in SetUpTestSuite; every bank account, rule and posting the
// tests read back is looked up under it.
constexpr int kProfJanela = 1;
// Person ids seeded in SetUpTestSuite; tests type them as codes in the person fields and expect
// the window to resolve them to the seeded names.
constexpr int kPessoaMaria = 10, kPessoaPapelaria = 12;

// Builds the path of a statement fixture by appending the file name to the QUINTAREL_TESTES string
// literal plus the bank data folder.
QString ArquivoDados(const char* ANome) {
  return QStringLiteral(QUINTAREL_TESTES "/bank/dados/") + QLatin1String(ANome);
}

// One model database is seeded once per suite and copied for each test, so postings and rules made
// by one test never reach another. The message handler installed in SetUp records every message
// text, so tests can assert the exact wording and count of what the window showed.
class ImportarExtratoJanelaTest : public ::testing::Test {
 public:
  // Runs once before the suite's tests and writes the seed rows into MODELO.FDB, which each SetUp
  // later copies.
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    base_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = base_->filePath("MODELO.FDB");
    TfDAC dac(p);
    // The seed is only written after the database at that path reports the program's schema
    // version, so the inserts run against the expected tables.
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CPF) values (?, ?, ?)",
                       FbTipoTransacao::Atualizacao,
                       {kProfJanela, QStringLiteral("José da Silva"), QStringLiteral("11144477735")});
    // Two of the five people carry a CPF or CNPJ and three carry none. Ids 11, 13 and 14 appear
    // only as literals and are matched by name in the expected table of the first test.
    const struct {
      int Id;
      const char* Tipo;
      const char* Nome;
      const char* Cpf;
      const char* Cnpj;
    } pessoas[] = {{kPessoaMaria, "Física", "Maria Souza", "52998224725", ""},
                   {11, "Jurídica", "Clínica Boa Saúde Ltda", "", "11222333000181"},
                   {kPessoaPapelaria, "Jurídica", "Papelaria Central Ltda", "", ""},
                   {13, "Física", "Joana Prado", "", ""},
                   {14, "Física", "João da Silva", "12345678909", ""}};
    // Names and types are converted from UTF-8 because they hold accented letters; the digit-only
    // documents are converted as Latin-1.
    for (const auto& x : pessoas)
      dac.ComandoExecute("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF, CNPJ) values (?, ?, ?, ?, ?)",
                         FbTipoTransacao::Atualizacao,
                         {x.Id, QString::fromUtf8(x.Tipo), QString::fromUtf8(x.Nome), QString::fromLatin1(x.Cpf),
                          QString::fromLatin1(x.Cnpj)});
    // All inserts share the update transaction and become durable only with this commit, before
    // any SetUp copies the file.
    dac.UpdateTransaction().Commit();
  }
  // Deleting the QTemporaryDir removes the model database together with its folder.
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }

  void SetUp() override {
    // A fresh copy per test, placed in the test's own temporary folder.
    ASSERT_TRUE(QFile::copy(base_->filePath("MODELO.FDB"), pasta_.filePath("LIVRO.FDB")));
    // Owner read and write are set explicitly so the copied database can be opened for writing.
    QFile::setPermissions(pasta_.filePath("LIVRO.FDB"), QFile::ReadOwner | QFile::WriteOwner);
    // The fixture's own connection, used only for assertions and DDL, separate from the connection
    // the window opens.
    dac = NovoModulo();
    // Preferences and form layouts are pointed into the test folder, so remembered settings such
    // as CSV layouts start empty in every test.
    Preferencias().DefineArquivo(pasta_.filePath("preferencias.ini"));
    AmbienteForm().LayoutFile = pasta_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = pasta_.path() + u'/';
    // The previous handler is kept so TearDown can restore it. Confirmations get resposta_, which
    // defaults to mbSim, and every other message gets mbOK.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? resposta_ : mbOK;
    });
  }
  void TearDown() override {
    // The window is deleted before the handler is restored; janela_ may be null when a test
    // already deleted it.
    delete janela_;
    DefineManipuladorMensagem(anterior_);
    Preferencias().DefineArquivo({});
  }

  // Each call opens a separate connection to the test's copy. Tests use one for the window and
  // another to act as a second user writing meanwhile.
  std::unique_ptr<TfDAC> NovoModulo() const {
    FbParametrosConexao p;
    p.Database = pasta_.filePath("LIVRO.FDB");
    return std::make_unique<TfDAC>(p);
  }

  // The window on the professional's "Importação" tab.
  TfImportarExtrato* Abre() {
    // The window owns its own connection, so its transactions are separate from dac's.
    janela_ = new TfImportarExtrato(NovoModulo());
    // Opening the cash book is replaced by recording the requested professional, year and month,
    // which the first test compares after pressing btnApurarLivro.
    janela_->AbreLivroCaixa = [this](int AProf, int AAno, int AMes) { livroAberto_ = {AProf, AAno, AMes}; };
    janela_->resize(1200, 700);
    janela_->show();
    janela_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela_));
    // A current row must exist in the initial grid before the double click moves to the import tab
    // for it.
    EXPECT_GE(janela_->LinhaAtual(), 0);
    janela_->DBGridDblClick();
    janela_->edAno->setValue(2025);
    return janela_;
  }

  // Returns at once when no background work is running. Otherwise it waits for TrabalhoConcluido,
  // failing the test after 120 seconds.
  void Espera() {
    if (!janela_->Ocupada()) return;
    QSignalSpy fim(janela_, &TfImportarExtrato::TrabalhoConcluido);
    ASSERT_TRUE(fim.wait(120000));
  }

  // Types the account and the file and presses Enter in the file's field.
  void Le(const QString& AConta, const QString& AArquivo) {
    // Every field is selected before typing, so the new text replaces what an earlier reading left
    // there.
    janela_->cbContaBancaria->setFocus();
    janela_->cbContaBancaria->lineEdit()->selectAll();
    QTest::keyClicks(janela_->cbContaBancaria->lineEdit(), AConta);
    janela_->edArquivo->setFocus();
    janela_->edArquivo->selectAll();
    QTest::keyClicks(janela_->edArquivo, AArquivo);
    // Enter in the file field starts the reading in the background, which Espera then waits for.
    QTest::keyClick(janela_->edArquivo, Qt::Key_Return);
    Espera();
  }

  QString Celula(int ALinha, int AColuna) const {
    return janela_->Modelo()->index(ALinha, AColuna).data().toString();
  }
  // Focus is put on the grid first, so later key clicks such as Space reach it. The default column
  // is the description.
  void VaiParaLinha(int ALinha, int AColuna = TModeloLinhasExtrato::Descricao) {
    janela_->grdLinhas->setFocus();
    janela_->grdLinhas->setCurrentIndex(janela_->Modelo()->index(ALinha, AColuna));
  }
  // Person and account of the current line, typed in the fields below.
  void Completa(const QString& APessoa, const QString& AConta) {
    // Enter in the person field resolves the typed code. An unknown code is refused with a message
    // instead (see the 999 case). The account code is only typed into cbConta, with no Enter.
    janela_->edPessoa->setFocus();
    janela_->edPessoa->selectAll();
    QTest::keyClicks(janela_->edPessoa, APessoa);
    QTest::keyClick(janela_->edPessoa, Qt::Key_Return);
    janela_->cbConta->setFocus();
    QTest::keyClicks(janela_->cbConta, AConta);
  }

  // Returns the first column of the first row as an int, or -1 when the query yields no row. It
  // reads in its own read-only transaction.
  int Conta(const char* ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(ASQL));
    return rs.Next() ? rs.Valor(0).toInt() : -1;
  }
  // Snapshot of postings, monthly cash rows and statement lines, in a fixed order with each row's
  // values joined by '|'. Two snapshots are equal only if none of these tables changed.
  QStringList Livro() {
    QStringList linhas;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    for (const char* sql : {"select * from TRANSACAO order by NU_TRANSACAO", "select * from CAIXA order by ANO, MES",
                            "select * from LINHA_EXTRATO order by IDENTIDADE"}) {
      FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(sql));
      while (rs.Next()) {
        QStringList c;
        for (const QVariant& v : rs.Linha()) c << v.toString();
        linhas << c.join(u'|');
      }
    }
    return linhas;
  }
  // Runs one statement and commits at once, so the exception or trigger already exists for the
  // window's separate connection.
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  inline static QTemporaryDir* base_ = nullptr;
  QTemporaryDir pasta_;
  std::unique_ptr<TfDAC> dac;
  TfImportarExtrato* janela_ = nullptr;
  ManipuladorMensagem anterior_;
  QStringList mensagens_;
  // Answer given to every confirmation; tests switch it to mbNao to check that a refusal leaves
  // things unchanged.
  int resposta_ = mbSim;
  std::tuple<int, int, int> livroAberto_{};
};

TEST_F(ImportarExtratoJanelaTest, ReadCompleteImportAndTheSameFileAgain) {
  Abre();
  // No account of that name exists in the fresh copy, so the reading creates it.
  Le(QStringLiteral("Conta Itau"), ArquivoDados("extrato_v1.ofx"));
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join("|").toStdString();
  // After a reading the focus lands on the grid.
  ASSERT_EQ(7, janela_->Modelo()->rowCount());
  EXPECT_EQ(janela_->grdLinhas, QApplication::focusWidget());
  // The new account keeps the bank's ids of its first statement.
  const QList<TContaBancaria> contas = TImportaExtrato(*dac).ContasBancarias(kProfJanela);
  // The only account is the one the reading created, carrying the bank and number found in the
  // statement.
  ASSERT_EQ(1, contas.size());
  EXPECT_EQ(QStringLiteral("Conta Itau"), contas[0].Nome);
  EXPECT_EQ(QStringLiteral("0341"), contas[0].Banco);
  EXPECT_EQ(QStringLiteral("12345-6"), contas[0].Numero);

  // Lines with both a person and an account proposed are new and ticked. The -89,90 and -25,50
  // lines lack them, so they are incomplete and unticked, and the -1.000,00 line is ignored.
  const struct {
    const char* Valor;
    const char* Pessoa;
    const char* Conta;
    const char* Situacao;
    bool Marcada;
  } esperado[] = {{"350,00", "Maria Souza", "1-001", "Novo", true},
                  {"1.200,00", "Clínica Boa Saúde Ltda", "2-001", "Novo", true},
                  {"-89,90", "", "", "Incompleto", false},
                  {"-25,50", "", "", "Incompleto", false},
                  {"500,00", "Joana Prado", "1-001", "Novo", true},
                  {"-1.000,00", "", "", "Ignorado", false},
                  {"150,00", "João da Silva", "1-001", "Novo", true}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(QString::fromUtf8(esperado[i].Valor), Celula(i, TModeloLinhasExtrato::Valor));
    EXPECT_EQ(QString::fromUtf8(esperado[i].Pessoa), Celula(i, TModeloLinhasExtrato::Pessoa));
    // Only the first five characters are compared, since the cell begins with the account code,
    // such as 1-001.
    EXPECT_EQ(QString::fromUtf8(esperado[i].Conta), Celula(i, TModeloLinhasExtrato::Conta).left(5));
    EXPECT_EQ(QString::fromUtf8(esperado[i].Situacao), Celula(i, TModeloLinhasExtrato::Situacao));
    EXPECT_EQ(esperado[i].Marcada, janela_->Linhas()[i].Marcada);
  }

  // The card purchase completed with keys: person, account, history; the
  // line becomes new and ticked.
  VaiParaLinha(2);
  // Row 2 gets person 12 and account 3-012, and with both present it becomes new and ticked.
  Completa(QString::number(kPessoaPapelaria), QStringLiteral("3-012"));
  EXPECT_EQ(QStringLiteral("Papelaria Central Ltda"), Celula(2, TModeloLinhasExtrato::Pessoa));
  EXPECT_TRUE(Celula(2, TModeloLinhasExtrato::Conta).startsWith(QStringLiteral("3-012")));
  EXPECT_EQ(QStringLiteral("Novo"), Celula(2, TModeloLinhasExtrato::Situacao));
  EXPECT_TRUE(janela_->Linhas()[2].Marcada);
  // The history is edited in its cell; an empty one is refused.
  const QModelIndex historico = janela_->Modelo()->index(2, TModeloLinhasExtrato::Historico);
  EXPECT_TRUE(janela_->Modelo()->flags(historico) & Qt::ItemIsEditable);
  // A history of spaces only is refused: setData returns false and the cell keeps its earlier
  // text.
  EXPECT_FALSE(janela_->Modelo()->setData(historico, QStringLiteral("  "), Qt::EditRole));
  EXPECT_TRUE(janela_->Modelo()->setData(historico, QStringLiteral("Material de escritorio"), Qt::EditRole));
  EXPECT_EQ(QStringLiteral("Material de escritorio"), Celula(2, TModeloLinhasExtrato::Historico));
  // An unknown person is refused and the field keeps the focus.
  VaiParaLinha(3);
  // Code 999 matches none of the seeded ids 10 to 14. The result is one message, the focus stays
  // in the person field, and IdPessoa stays 0.
  janela_->edPessoa->setFocus();
  QTest::keyClicks(janela_->edPessoa, QStringLiteral("999"));
  QTest::keyClick(janela_->edPessoa, Qt::Key_Return);
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_EQ(QStringLiteral("Pessoa 999 não cadastrada!"), mensagens_[0]);
  EXPECT_EQ(janela_->edPessoa, QApplication::focusWidget());
  EXPECT_EQ(0, janela_->Linhas()[3].IdPessoa);
  // Cleared so the later checks for an empty list start from zero.
  mensagens_.clear();
  // Space unticks and ticks again the line João's Pix.
  VaiParaLinha(6);
  // Space in the grid toggles Marcada of the current row.
  QTest::keyClick(janela_->grdLinhas, Qt::Key_Space);
  EXPECT_FALSE(janela_->Linhas()[6].Marcada);
  QTest::keyClick(janela_->grdLinhas, Qt::Key_Space);
  EXPECT_TRUE(janela_->Linhas()[6].Marcada);
  // The seven lines split into 5 new (rows 0, 1, 2, 4 and 6), 1 ignored and 1 incomplete (row 3),
  // and the same 5 are ticked.
  EXPECT_TRUE(janela_->lbSituacao->text().startsWith(QStringLiteral("7 linhas: 5 novas, 0 já no livro, 1 ignoradas, "
                                                                    "1 incompletas; 5 marcadas")))
      << janela_->lbSituacao->text().toStdString();

  janela_->btnImportar->setFocus();
  // Space on the focused button presses it; the import runs in the background, hence Espera.
  QTest::keyClick(janela_->btnImportar, Qt::Key_Space);
  Espera();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join("|").toStdString();
  ASSERT_TRUE(janela_->Resultado());
  EXPECT_EQ(5, janela_->Resultado()->Lancadas);
  // Two lines are ignored: the ignored line and the still incomplete row 3. The month's cash is
  // 350,00 + 1.200,00 - 89,90 + 500,00 + 150,00 = 2.110,10, and the end-of-month balance equals it
  // because the copy holds no earlier months.
  EXPECT_EQ(QStringLiteral("Importação concluída: 5 lançadas, 0 puladas por já estarem no livro, 2 ignoradas.\n"
                           "Março/2025: caixa do mês R$ 2.110,10; saldo no fim do mês R$ 2.110,10."),
            janela_->lbResultado->text());
  EXPECT_EQ(5, Conta("select count(*) from TRANSACAO"));
  // The history typed into the cell reaches the posting dated 7 March 2025.
  EXPECT_EQ(QStringLiteral("Material de escritorio"),
            TLivroCaixa(*dac).ExtratoCaixa(kProfJanela, QDate(2025, 3, 7), QDate(2025, 3, 7)).Linhas.value(0).Historico);
  // An empty list from the integrity check means it found no inconsistency after the import.
  EXPECT_TRUE(VerificaIntegridade(*dac).empty());
  // The posted lines show their postings; the link opens the month.
  EXPECT_EQ(QStringLiteral("Já no livro"), Celula(0, TModeloLinhasExtrato::Situacao));
  // Once the import is done, the posted rows read "Já no livro" and the focus moves to the link
  // that opens the month.
  EXPECT_EQ(janela_->btnApurarLivro, QApplication::focusWidget());
  QTest::keyClick(janela_->btnApurarLivro, Qt::Key_Space);
  // The link passes the professional, year and month of the imported lines, here March 2025.
  EXPECT_EQ(std::make_tuple(kProfJanela, 2025, 3), livroAberto_);

  // The same file again: every posted line is in the book and cannot be
  // ticked; importing adds nothing.
  janela_->edArquivo->setFocus();
  // Enter in the unchanged file field reads the same file for the same account again.
  QTest::keyClick(janela_->edArquivo, Qt::Key_Return);
  Espera();
  ASSERT_EQ(7, janela_->Modelo()->rowCount());
  // These are the five rows posted above; Existente shows "nº " followed by the posting's number.
  for (int i : {0, 1, 2, 4, 6}) {
    EXPECT_EQ(QStringLiteral("Já no livro"), Celula(i, TModeloLinhasExtrato::Situacao)) << i;
    EXPECT_TRUE(Celula(i, TModeloLinhasExtrato::Existente).startsWith(QStringLiteral("nº "))) << i;
  }
  VaiParaLinha(0);
  // Ticking a posted row is refused with one message, the focus stays in the grid, and the
  // transaction count stays at 5.
  QTest::keyClick(janela_->grdLinhas, Qt::Key_Space);
  EXPECT_FALSE(janela_->Linhas()[0].Marcada);
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Esta linha do extrato já foi importada (nº ")));
  EXPECT_EQ(janela_->grdLinhas, QApplication::focusWidget());
  EXPECT_EQ(5, Conta("select count(*) from TRANSACAO"));
}

TEST_F(ImportarExtratoJanelaTest, CsvLayoutAskedOnceAndRemembered) {
  Abre();
  // Counts how many times the CSV layout dialog appeared across both readings.
  int perguntas = 0;
  // The real dialog, filled with keys when it comes up.
  QTimer vigia;
  // The dialog opens modally inside Le, so a 20 ms timer polls for it as the active modal widget
  // and fills it while the reading waits.
  vigia.setInterval(20);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TfLayoutCsv*>(QApplication::activeModalWidget());
    if (!d) return;
    ++perguntas;
    // The key clicks pick entries in the separator, decimal, date and encoding combos by the typed
    // characters.
    QTest::keyClicks(d->cbSeparador, QStringLiteral(","));
    QTest::keyClicks(d->cbDecimal, QStringLiteral("1,"));
    QTest::keyClicks(d->cbData, QStringLiteral("a"));
    QTest::keyClicks(d->cbCodificacao, QStringLiteral("W"));
    // The dialog shows a sample of the file, including its header line.
    EXPECT_TRUE(d->mmAmostra->toPlainText().contains(QStringLiteral("Data,Histórico,Crédito,Débito")));
    // Each numeric field is selected before typing, so the typed value replaces the default.
    for (auto [campo, valor] : {std::pair{d->edCabecalho, 2}, {d->edValor, 0}, {d->edCredito, 3}, {d->edDebito, 4}}) {
      campo->selectAll();
      QTest::keyClicks(campo, QString::number(valor));
    }
    // Enter accepts the dialog and lets the reading go on.
    QTest::keyClick(d, Qt::Key_Return);
  });
  vigia.start();
  Le(QStringLiteral("Banco Exemplo"), ArquivoDados("extrato_b.csv"));
  // Exactly one question for the first reading.
  EXPECT_EQ(1, perguntas);
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join("|").toStdString();
  ASSERT_EQ(7, janela_->Modelo()->rowCount());
  EXPECT_EQ(QStringLiteral("1.200,00"), Celula(1, TModeloLinhasExtrato::Valor));
  EXPECT_EQ(QStringLiteral("Maria Souza"), Celula(0, TModeloLinhasExtrato::Pessoa));
  const QList<TContaBancaria> contas = TImportaExtrato(*dac).ContasBancarias(kProfJanela);
  ASSERT_EQ(1, contas.size());
  // The layout is stored on the new account: the credit column as typed, and Utf8 false as the
  // chosen encoding implies.
  ASSERT_TRUE(contas[0].Layout);
  EXPECT_EQ(3, contas[0].Layout->ColunaCredito);
  EXPECT_FALSE(contas[0].Layout->Utf8);
  // The second reading of the bank's file asks nothing.
  Le(QStringLiteral("Banco Exemplo"), ArquivoDados("extrato_b.csv"));
  // The second reading of the same account reuses the stored layout, so the counter stays at 1.
  EXPECT_EQ(1, perguntas);
  EXPECT_EQ(7, janela_->Modelo()->rowCount());
}

TEST_F(ImportarExtratoJanelaTest, BadFileAndAnotherAccountsStatement) {
  Abre();
  // A file cut short: the reader's message naming the line, no lines.
  QFile v1(ArquivoDados("extrato_v1.ofx"));
  // The file is cut just before the first "TARIFA", so the statement loses its closing tag.
  ASSERT_TRUE(v1.open(QIODevice::ReadOnly));
  const QByteArray bytes = v1.readAll();
  QFile cortado(pasta_.filePath("cortado.ofx"));
  ASSERT_TRUE(cortado.open(QIODevice::WriteOnly));
  cortado.write(bytes.left(bytes.indexOf("TARIFA")));
  cortado.close();
  // The reader's single message names a line and the missing </OFX>, no rows are loaded, and the
  // focus goes back to the file field.
  Le(QStringLiteral("Conta Itau"), cortado.fileName());
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Linha "))) << mensagens_[0].toStdString();
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("sem o fechamento </OFX>")));
  EXPECT_EQ(0, janela_->Modelo()->rowCount());
  EXPECT_EQ(janela_->edArquivo, QApplication::focusWidget());

  // An account whose number is another: the user is asked; No uses nothing.
  TContaBancaria outra;
  // An account with a different bank and number is written directly, outside the window.
  outra.IdProfissional = kProfJanela;
  outra.Nome = QStringLiteral("Conta Bradesco");
  outra.Banco = QStringLiteral("237");
  outra.Numero = QStringLiteral("99999-0");
  TImportaExtrato(*dac).GravaContaBancaria(outra);
  // Going back to the first page and double-clicking again reopens the import tab after the
  // account was saved from outside.
  janela_->RzPageControl->setCurrentIndex(0);
  janela_->DBGridDblClick();
  // The mismatch question is asked on each reading: No loads 0 rows and Yes loads all 7.
  for (int resposta : {mbNao, mbSim}) {
    mensagens_.clear();
    resposta_ = resposta;
    Le(QStringLiteral("Conta Bradesco"), ArquivoDados("extrato_v2.ofx"));
    ASSERT_EQ(1, mensagens_.size());
    EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("O extrato é da conta 12345-6 do banco 0341, mas a conta "
                                                        "\"Conta Bradesco\" é a conta 99999-0 do banco 237.")))
        << mensagens_[0].toStdString();
    EXPECT_EQ(resposta == mbSim ? 7 : 0, janela_->Modelo()->rowCount());
  }
}

TEST_F(ImportarExtratoJanelaTest, FailureOrSecondUserLeavesBookAndWindowAsTheyWere) {
  // Created once, here, for both cases; each case's trigger raises it.
  Ddl(QStringLiteral("create exception E_FALHA_JANELA 'falha injetada'"));
  const struct {
    const char* Caso;
    std::function<void(ImportarExtratoJanelaTest&)> Antes;
    int Linha;  // the row of the grid whose posting fails
    const char* Mensagem;
  } casos[] = {
      {"failure injected at the third posting",
       [](ImportarExtratoJanelaTest& T) {
         // Counts inserts into TRANSACAO per user transaction in a context variable and raises on
         // the third. The first two postings therefore sit in the same transaction and must be
         // undone with it. With rows 0, 1, 2, 4 and 6 ticked, the third posting is grid row 2.
         T.Ddl(QStringLiteral("create or alter trigger T_FALHA_JANELA for TRANSACAO active after insert as "
                              "declare n integer; begin "
                              "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'N') as integer), 0) + 1; "
                              "rdb$set_context('USER_TRANSACTION', 'N', n); "
                              "if (n >= 3) then exception E_FALHA_JANELA; end"));
       },
       2, ""},
      {"a second user imported the same statement meanwhile",
       [](ImportarExtratoJanelaTest& T) {
         // A second connection imports only the 1.200,00 line, which is row 1, so the window's
         // later import fails at that row.
         std::unique_ptr<TfDAC> outro = T.NovoModulo();
         TImportaExtrato im(*outro);
         const int conta = im.ContasBancarias(kProfJanela).value(0).Id;
         QList<TPropostaLinha> p = im.Propoe(kProfJanela, conta, LeExtratoOfx(ArquivoDados("extrato_v1.ofx")));
         // Only the line whose value equals 1.200,00 is ticked.
         for (TPropostaLinha& l : p) l.Marcada = l.Linha.Valor == *Dinheiro::Le(QStringLiteral("1.200,00"));
         ASSERT_EQ(1, im.Importa(kProfJanela, conta, p).Lancadas);
       },
       1, "a linha já foi importada"},
  };
  // Each case opens a fresh window, reads the file and completes row 2, so rows 0, 1, 2, 4 and 6
  // are ticked before the case's action.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Caso);
    Abre();
    Le(QStringLiteral("Conta Itau"), ArquivoDados("extrato_v1.ofx"));
    ASSERT_EQ(7, janela_->Modelo()->rowCount());
    VaiParaLinha(2);
    Completa(QString::number(kPessoaPapelaria), QStringLiteral("3-012"));
    const QList<TPropostaLinha> escolhas = janela_->Linhas();
    c.Antes(*this);
    // The snapshot is taken after Antes, so a second user's posting is part of it. Equality
    // afterwards proves the window added nothing.
    const QStringList antes = Livro();
    mensagens_.clear();
    janela_->btnImportar->setFocus();
    QTest::keyClick(janela_->btnImportar, Qt::Key_Space);
    Espera();
    ASSERT_EQ(1, mensagens_.size());
    // The message gives the statement's own line number of the failed row, not its row in the
    // grid.
    EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Nada foi importado.\nLinha %1: %2")
                                             .arg(escolhas[c.Linha].Linha.Linha)
                                             .arg(QString::fromUtf8(c.Mensagem))))
        << mensagens_[0].toStdString();
    EXPECT_EQ(antes, Livro());
    EXPECT_FALSE(janela_->Resultado());
    // The window keeps every choice; the failed line is the current one.
    ASSERT_EQ(escolhas.size(), janela_->Linhas().size());
    for (int i = 0; i < escolhas.size(); ++i) {
      EXPECT_EQ(escolhas[i].Marcada, janela_->Linhas()[i].Marcada) << i;
      EXPECT_EQ(escolhas[i].IdPessoa, janela_->Linhas()[i].IdPessoa) << i;
      EXPECT_EQ(escolhas[i].IdGrupo, janela_->Linhas()[i].IdGrupo) << i;
      EXPECT_EQ(escolhas[i].Situacao, janela_->Linhas()[i].Situacao) << i;
    }
    EXPECT_EQ(janela_->grdLinhas, QApplication::focusWidget());
    EXPECT_EQ(c.Linha, janela_->grdLinhas->currentIndex().row());
    // Deleted and nulled here so neither the next Abre nor TearDown deletes it twice.
    delete janela_;
    janela_ = nullptr;
    // The trigger is made inactive so it fires neither in the next case nor in the final part;
    // create or alter lets the statement run whether or not the trigger exists.
    Ddl(QStringLiteral("create or alter trigger T_FALHA_JANELA for TRANSACAO inactive after insert as begin end"));
  }
  // A second user posting other entries meanwhile: both are kept.
  Abre();
  // By now this test's copy already holds the 1.200,00 posting the second user made in the second
  // case.
  Le(QStringLiteral("Conta Itau"), ArquivoDados("extrato_v1.ofx"));
  // Another connection posts 80,00 on 8 March after the reading and before the import.
  const int outra = TLivroCaixa(*NovoModulo())
                        .IncluiTransacao({kProfJanela, QDate(2025, 3, 8), QStringLiteral("Consulta avulsa"), {},
                                          *Dinheiro::Le(QStringLiteral("80,00")), 1, 1, kPessoaMaria});
  janela_->btnImportar->setFocus();
  QTest::keyClick(janela_->btnImportar, Qt::Key_Space);
  Espera();
  ASSERT_TRUE(janela_->Resultado());
  // Rows 0, 4 and 6 are posted. Row 2 was not completed in this window and row 1 is already in the
  // book. That gives 1 + 1 + 3 = 5 transactions.
  EXPECT_EQ(3, janela_->Resultado()->Lancadas);  // the Clínica's Pix was imported by the other user
  EXPECT_FALSE(janela_->Resultado()->Transacoes.contains(outra));
  EXPECT_EQ(5, Conta("select count(*) from TRANSACAO"));
  EXPECT_TRUE(VerificaIntegridade(*dac).empty());
}

TEST_F(ImportarExtratoJanelaTest, RulesRegisterAndOneClickLearning) {
  Abre();
  Le(QStringLiteral("Conta Itau"), ArquivoDados("extrato_v1.ofx"));
  // One click remembers the fee as the user completed it.
  VaiParaLinha(3);
  // Row 3 is the fee line; it is completed so that btnLembrar can make a rule from it.
  Completa(QStringLiteral("2"), QStringLiteral("4-001"));
  janela_->btnLembrar->setFocus();
  QTest::keyClick(janela_->btnLembrar, Qt::Key_Space);
  // The status names the rule made from the line's description, and the focus returns to the grid.
  EXPECT_TRUE(janela_->lbSituacao->text().startsWith(QStringLiteral("Regra criada: a descrição com \"TARIFA PACOTE "
                                                                    "SERVICOS\"")))
      << janela_->lbSituacao->text().toStdString();
  EXPECT_EQ(janela_->grdLinhas, QApplication::focusWidget());

  // The register uses the fixture's connection and is parented to the window.
  TfRegrasExtrato regras(*dac, janela_);
  regras.show();
  regras.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&regras));
  // Column 1 holds the rule's text and column 4 its direction.
  ASSERT_EQ(1, regras.grdRegras->rowCount());
  EXPECT_EQ(QStringLiteral("TARIFA PACOTE SERVICOS"), regras.grdRegras->item(0, 1)->text());
  EXPECT_EQ(QStringLiteral("Débitos"), regras.grdRegras->item(0, 4)->text());

  // A new rule typed in the form; a range from more to less is refused and
  // the form keeps what was typed.
  auto preenche = [](const QString& ATexto, const QString& AMinimo, const QString& AMaximo) {
    // Returns a callback the register runs on its form: it types the text, range, direction,
    // person 12 (with Enter), account and history, then accepts.
    return [=](TfRegraExtrato& F) {
      QTest::keyClicks(F.edTexto, ATexto);
      QTest::keyClicks(F.edMinimo, AMinimo);
      QTest::keyClicks(F.edMaximo, AMaximo);
      QTest::keyClicks(F.cbSentido, QStringLiteral("D"));
      QTest::keyClicks(F.edPessoa, QString::number(kPessoaPapelaria));
      QTest::keyClick(F.edPessoa, Qt::Key_Return);
      QTest::keyClicks(F.cbConta, QStringLiteral("3-012"));
      QTest::keyClicks(F.edHistorico, QStringLiteral("Material de escritorio"));
      F.accept();
    };
  };
  // A minimum of 100,00 above a maximum of 10,00 is refused with a message, and the rule count
  // stays at 1.
  regras.AoAbrirFormulario = preenche(QStringLiteral("PAPELARIA"), QStringLiteral("100,00"), QStringLiteral("10,00"));
  QTest::keyClick(regras.btnIncluir, Qt::Key_Space);
  ASSERT_EQ(1, mensagens_.size());
  EXPECT_EQ(QStringLiteral("O valor mínimo da regra é maior que o máximo."), mensagens_[0]);
  EXPECT_EQ(1, regras.Regras().size());
  // With the minimum left empty the rule is saved. It is appended at index 1 and becomes the
  // current row, and the assertions expect group 3 and account 12 from the typed code 3-012.
  regras.AoAbrirFormulario = preenche(QStringLiteral("PAPELARIA"), QString(), QStringLiteral("100,00"));
  QTest::keyClick(regras.btnIncluir, Qt::Key_Space);
  ASSERT_EQ(2, regras.Regras().size());
  EXPECT_EQ(QStringLiteral("PAPELARIA"), regras.Regras()[1].Texto);
  EXPECT_EQ(kPessoaPapelaria, regras.Regras()[1].IdPessoa);
  EXPECT_EQ(3, regras.Regras()[1].IdGrupo);
  EXPECT_EQ(12, regras.Regras()[1].IdConta);
  EXPECT_EQ(*Dinheiro::Le(QStringLiteral("100,00")), regras.Regras()[1].Maximo);
  EXPECT_EQ(1, regras.grdRegras->currentRow());
  // Column 3 shows the maximum in the same money format.
  EXPECT_EQ(QStringLiteral("100,00"), regras.grdRegras->item(1, 3)->text());

  // Up and down keep the selection on the moved rule.
  QTest::keyClick(regras.btnSubir, Qt::Key_Space);
  // btnSubir moves the current rule from 1 to 0; the selection follows it and the focus stays in
  // the grid.
  EXPECT_EQ(QStringLiteral("PAPELARIA"), regras.Regras()[0].Texto);
  EXPECT_EQ(0, regras.grdRegras->currentRow());
  EXPECT_EQ(regras.grdRegras, regras.focusWidget());
  // The window proposes by the new order.
  janela_->edArquivo->setFocus();
  // Reading the file again applies the rules in their new order. Row 2 gets the new rule's person
  // and history, and row 3, matched by the fee rule, is "Novo".
  QTest::keyClick(janela_->edArquivo, Qt::Key_Return);
  Espera();
  EXPECT_EQ(QStringLiteral("Papelaria Central Ltda"), Celula(2, TModeloLinhasExtrato::Pessoa));
  EXPECT_EQ(QStringLiteral("Material de escritorio"), Celula(2, TModeloLinhasExtrato::Historico));
  EXPECT_EQ(QStringLiteral("Novo"), Celula(3, TModeloLinhasExtrato::Situacao));

  // Deleting asks first.
  mensagens_.clear();
  // The current rule, now at row 0, is the new one. Answering No keeps both rules; Yes deletes it,
  // and the question is the first message recorded.
  resposta_ = mbNao;
  QTest::keyClick(regras.btnExcluir, Qt::Key_Space);
  EXPECT_EQ(2, regras.Regras().size());
  resposta_ = mbSim;
  QTest::keyClick(regras.btnExcluir, Qt::Key_Space);
  ASSERT_EQ(1, regras.Regras().size());
  EXPECT_EQ(QStringLiteral("TARIFA PACOTE SERVICOS"), regras.Regras()[0].Texto);
  EXPECT_EQ(QStringLiteral("Excluir a regra \"PAPELARIA\"?"), mensagens_[0]);
}

}  // namespace
