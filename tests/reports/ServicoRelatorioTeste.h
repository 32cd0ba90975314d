/*
 * SetUp runs in a fixed order: it points the program's folders at a temporary directory, copies
 * the XML templates, opens the database and requires its schema to be current, and fills it
 * through Dados. Only after that does it install recording handlers and create the TfReports under
 * test. TearDown undoes this in reverse order: it destroys the service, then restores the window
 * and message handlers that were saved. Tests check mensagens_, visualizados_, dialogos_ and
 * abertos_, plus the work folder and the printed PDF, to see what the service did.
 */
#pragma once
// The report service on a new embedded database in a temporary folder: the
// whole schema with its reference rows, two professionals and a month of
// obligations and transactions; the templates in the Reports folder; the
// windows of the service answered as a user would, writing what they saw.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "ReportTestSupport.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "reports/TfReports.h"
#include "reports/ui/JanelasRelatorio.h"
#include "shell/Globais.h"

class ServicoRelatorioTeste : public ::testing::Test {
 protected:
  // Rows of transactions of professional 1 in March 2024; row i is a credit
  // of 100 + i unless i % 3 == 0, then a debit of 25,50.
  static constexpr int kTransacoes = 200;

  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    G().ConfiguraPastas(dir_.path(), dir_.path());
    G().CriaPastas();
    // The target is built by plain concatenation, so ReportsFolder must end in a separator. Copy
    // results are not checked, so a missing template only fails the test that uses it.
    for (const QString& f : QDir(templatesDir()).entryList({"*.xml"}))
      QFile::copy(QDir(templatesDir()).filePath(f), G().ReportsFolder + f);

    params_.Database = dir_.filePath("QUINTAREL.FDB");
    dac_ = std::make_unique<TfDAC>(params_);
    // A fatal assertion here stops SetUp, and gtest then skips the test body.
    ASSERT_TRUE(dac_->Conectado());
    const TResultadoVersao v = VerificaVersaoBanco(*dac_);
    ASSERT_EQ(TResultadoVersao::Situacao::Atualizada, v.Estado) << v.Mensagem.toStdString();
    Dados();

    // Every message is answered with its default choice, so no dialog ever waits for input. The
    // previous handler is kept for TearDown.
    mensagemAnterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& APedido) {
      mensagens_ << APedido.Texto;
      return APedido.Padrao;
    });
    InstalaJanelasRelatorio();
    // Only the members set below are replaced; the rest keep what InstalaJanelasRelatorio
    // installed.
    TJanelasRelatorio j = JanelasRelatorio();
    j.Visualiza = [this](Report& AReport, const QString& AFolder, const QString& AArquivo, bool ALiberaPDF) {
      visualizados_ << QStringLiteral("%1|%2|%3|%4")
                           .arg(AFolder, AArquivo, ALiberaPDF ? "pdf" : "-")
                           .arg(AReport.pages().pages.size());
    };
    // The export path suggested by the service is accepted unchanged, and the print dialog is
    // always confirmed.
    j.DialogoExportacao = [this](ReportExportFormat, const QString& APath) {
      dialogos_ << APath;
      return APath;
    };
    j.AbreArquivo = [this](const QString& APath) { abertos_ << APath; };
    j.DialogoImpressao = [this](QPrinter&) {
      dialogos_ << QStringLiteral("impressora");
      return true;
    };
    j.ConfiguraImpressora = [this](QPrinter& APrinter) {
      APrinter.setOutputFormat(QPrinter::PdfFormat);
      // Printing goes to a PDF file in the temporary folder, where pdfPages can read it back.
      APrinter.setOutputFileName(Impresso());
    };
    janelasAnteriores_ = DefineJanelasRelatorio(j);
    reports_ = std::make_unique<TfReports>(params_);
  }

  void TearDown() override {
    // The service is destroyed while the recording handlers are still installed.
    reports_.reset();
    DefineJanelasRelatorio(janelasAnteriores_);
    DefineManipuladorMensagem(mensagemAnterior_);
  }

  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    // Each statement runs and commits in a transaction of its own.
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    dac_->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }

  void Dados() {
    // The name contains a quote and brackets, so it is passed as a parameter rather than written
    // into the SQL.
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF, CNPJ) values (11, 'Jurídica', ?, '52998224725', "
            "'11222333000181')",
            {QStringLiteral("Padaria D'Ávila [Centro]")});
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF) values (12, 'Física', 'João da Silva', '52998224725')");
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, "
            "TELEFONE_FIXO, CPF, NIT, PIS_PASEP) values (1, 'Maria Souza', 'Motorista', 'Rua A, 10', 'Centro', "
            "'São Luís', 'MA', '65010000', '(98) 3222-1111', '52998224725', '12345678901', '99999999999')");
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (2, 'José Ninguém')");
    // Obligations of March 2024: a receivable paid, a payable still pending,
    // and one of April.
    const char* obrigacao =
        "insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, RUBRICA, HISTORICO, VALOR, DT_VENCIMENTO, "
        "DT_PAGAMENTO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 11)";
    Executa(obrigacao, {1, "1-001", "Honorários de março", 1000.0, QDate(2024, 3, 5), QDate(2024, 3, 6), "R", 1, 1});
    Executa(obrigacao, {2, "3-006", "Cartório", 250.5, QDate(2024, 3, 10), QVariant(), "P", 3, 6});
    Executa(obrigacao, {3, "1-001", "Honorários de abril", 777.0, QDate(2024, 4, 5), QVariant(), "P", 1, 1});

    // All 200 inserts share one transaction. Dates run through every day of March (i % 31). That
    // gives 133 credits totalling 26.567,00 (39.900 for all rows minus 13.333 for the 67 multiples
    // of 3) and 67 debits totalling 1.708,50.
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    for (int i = 0; i < kTransacoes; ++i) {
      const bool credito = i % 3 != 0;
      dac_->Attachment().Executa(
          t,
          "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
          "ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, ?, ?, 2024, 3, ?, ?, ?, ?, ?, 12)",
          {i + 1, QDate(2024, 3, 1).addDays(i % 31), credito ? "1-001" : "3-006",
           QStringLiteral("Serviço %1").arg(i + 1), credito ? 100.0 + i : 25.5, credito ? 1 : 3,
           credito ? 1 : 6});
    }
    t.Commit();
  }

  QString Impresso() const { return dir_.filePath("impresso.pdf"); }
  QStringList ArquivosTrabalho() const { return QDir(G().WorkFolder).entryList(QDir::Files); }

  // dir_ is declared first, so it is destroyed last, after the service and the connection that use
  // files inside it.
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac_;
  std::unique_ptr<TfReports> reports_;
  QStringList mensagens_, visualizados_, dialogos_, abertos_;
  ManipuladorMensagem mensagemAnterior_;
  TJanelasRelatorio janelasAnteriores_;
};
