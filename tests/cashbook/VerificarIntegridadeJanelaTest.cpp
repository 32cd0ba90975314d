// The "Verificar Integridade" window on a real database, offscreen: it runs
// the check without blocking, lists what it finds, says when nothing is
// found and exports the findings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "cashbook/ui/TfVerificarIntegridade.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"

namespace {

class VerificarIntegridadeJanelaTest : public ::testing::Test {
 protected:
  // Each test gets its own database, created or brought to the program's version by a connection
  // that is closed before the window opens its own.
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath(QStringLiteral("QUINTAREL.FDB"));
    {
      TfDAC dac(params_);
      ASSERT_NE(VerificaVersaoBanco(dac).Estado, TResultadoVersao::Situacao::Falhou);
    }
    // Layout and profile files go to the temporary folder, so showing the window writes nothing
    // outside it.
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    // Messages are collected instead of shown and answered with OK, so nothing waits on a dialog;
    // the handler that was installed before is kept for TearDown.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return mbOK;
    });
    // One professional with a credit of 100,00 in March and no cash figure.
    Executa(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (7, 'Ana')"));
    // With no CAIXA row for March 2025, this single posting gives one LancamentosSemSaldo finding,
    // 100,00 expected and 0,00 found.
    Executa(QStringLiteral("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
                           "NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                           "values (7, 1, '2025-03-10', 2025, 3, '1-001', 100, 0, 0, 1, 1, 1)"));
  }
  // The window is deleted while this fixture's handler, which writes to mensagens_, is still
  // installed.
  void TearDown() override {
    delete janela_;
    DefineManipuladorMensagem(anterior_);
  }
  // Writes through a connection of its own and commits, so the window's connection sees the change
  // at its next check.
  void Executa(const QString& ASQL) {
    TfxDAC dac(params_);
    dac.UpdateTransaction().Start();
    dac.ComandoExecute(ASQL, FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
  }
  // Clicks "Verificar" and waits for the check to end.
  void Verifica() {
    // The spy is set up before the click, so the completion signal cannot be missed.
    QSignalSpy fim(janela_, &TfVerificarIntegridade::VerificacaoConcluida);
    janela_->btnVerificar->click();
    // Busy until the worker reports back on the interface thread.
    EXPECT_TRUE(janela_->pbOcupado->isVisible());
    EXPECT_FALSE(janela_->btnVerificar->isEnabled());
    // QSignalSpy::wait keeps processing events for up to 60 seconds, so the worker's report can
    // arrive on this thread.
    ASSERT_TRUE(fim.wait(60000));
    EXPECT_FALSE(janela_->pbOcupado->isVisible());
    EXPECT_TRUE(janela_->btnVerificar->isEnabled());
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  TfVerificarIntegridade* janela_ = nullptr;
  QStringList mensagens_;
  ManipuladorMensagem anterior_;
};

TEST_F(VerificarIntegridadeJanelaTest, ListaExportaEDepoisNadaEncontra) {
  // The window takes ownership of its data module; no check has run yet, so there is nothing to
  // export.
  janela_ = new TfVerificarIntegridade(std::make_unique<TfxDAC>(params_));
  janela_->show();
  EXPECT_FALSE(janela_->btnExportar->isEnabled());
  Verifica();

  QAbstractItemModel* m = janela_->grdAchados->model();
  ASSERT_EQ(m->rowCount(), 1);
  // Column 3, the number, is not checked: this finding is about a month, and the export below
  // leaves that field empty.
  auto celula = [m](int AColuna) { return m->data(m->index(0, AColuna)).toString(); };
  EXPECT_EQ(celula(0), QStringLiteral("7"));
  EXPECT_EQ(celula(1), QStringLiteral("2025"));
  EXPECT_EQ(celula(2), QStringLiteral("3"));
  EXPECT_EQ(celula(4), QStringLiteral("Lançamentos sem saldo"));
  // Amounts are shown with a comma for decimals.
  EXPECT_EQ(celula(6), QStringLiteral("100,00"));
  EXPECT_EQ(celula(7), QStringLiteral("0,00"));
  EXPECT_EQ(janela_->lblSituacao->text(), QStringLiteral("1 inconsistência encontrada no livro caixa."));
  EXPECT_TRUE(mensagens_.isEmpty());

  // Export to the file the user picks; a cancelled dialog writes nothing.
  const QString arquivo = dir_.filePath(QStringLiteral("achados.csv"));
  // An empty path from the file dialog counts as cancelled.
  janela_->DialogoArquivo = [](const QString&) { return QString(); };
  janela_->btnExportar->click();
  EXPECT_FALSE(QFile::exists(arquivo));
  janela_->DialogoArquivo = [arquivo](const QString&) { return arquivo; };
  janela_->btnExportar->click();
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is read as UTF-8, its byte-order mark dropped, and split on CRLF into one header line
  // and one finding.
  const QStringList linhas = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"),
                                                                                          Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 2);
  EXPECT_EQ(linhas[0], QStringLiteral("Profissional;Ano;Mês;Número;Tipo;Descrição;Esperado;Encontrado"));
  EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("7;2025;3;;Lançamentos sem saldo;"))) << linhas[1].toStdString();
  EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(";100,00;0,00"))) << linhas[1].toStdString();
  // Only the export that wrote the file produced a message, and it names the file.
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_TRUE(mensagens_[0].contains(QStringLiteral("achados.csv")));

  // The book mended elsewhere: the next check finds nothing and says so.
  Executa(QStringLiteral("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (7, 2025, 3, '2025-03-31', 100)"));
  // The new CAIXA row of 100,00 matches the posting, so this check finds nothing, and the model
  // read before is the same object, now empty.
  Verifica();
  EXPECT_EQ(m->rowCount(), 0);
  EXPECT_EQ(janela_->lblSituacao->text(), QStringLiteral("Nenhuma inconsistência encontrada no livro caixa."));
  EXPECT_FALSE(janela_->btnExportar->isEnabled());
}

TEST_F(VerificarIntegridadeJanelaTest, ExportacaoQuePodeFalharDizPorque) {
  janela_ = new TfVerificarIntegridade(std::make_unique<TfxDAC>(params_));
  janela_->show();
  Verifica();
  // The folder sem-pasta is never created, so writing the file fails and the only message says
  // why.
  janela_->DialogoArquivo = [this](const QString&) { return dir_.filePath(QStringLiteral("sem-pasta/achados.csv")); };
  janela_->btnExportar->click();
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << mensagens_[0].toStdString();
}

}  // namespace
