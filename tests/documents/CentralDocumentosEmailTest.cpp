// The e-mail pages of the document centre: accounts kept in emails.ini,
// checks before sending, and a sending through a real SMTP server with
// STARTTLS, a login and the test CA configured.
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "documents/ContaEmail.h"
#include "documents/ui/TfCentralDocumentos.h"
#include "framework/IniFile.h"
#include "framework/ktFuncs.h"
#include "framework/Mensagens.h"
#include "framework/QStringGTest.h"
#include "support/CertificadosTeste.h"
#include "support/ServidorMudo.h"
#include "support/ServidorSmtpTeste.h"

namespace {
// Typed as the password in every sending; the last sending test looks for it in every file under
// the temporary root.
const QString kSenhaConta = QStringLiteral("senha-Secreta-42");

// Each test runs the document centre in its own temporary directory, with message boxes captured
// and answered by the fixture.
class CentralDocumentosEmailTest : public ::testing::Test {
 protected:
  // The data context, preferences and form layout are all pointed at the temporary root, so the
  // window reads and writes nothing outside it.
  void SetUp() override {
    ASSERT_TRUE(raiz_.isValid());
    trabalho_ = raiz_.filePath(QStringLiteral("Trabalho")) + u'/';
    ASSERT_TRUE(QDir().mkpath(trabalho_));
    // A copy of the global context, restored in TearDown so that later tests see the original
    // folders again.
    contexto_ = ContextoDados();
    ContextoDados().WorkFolder = trabalho_;
    ContextoDados().AppFolder = raiz_.path() + u'/';
    Preferencias().DefineArquivo(raiz_.filePath(QStringLiteral("uxPreferences.ini")));
    AmbienteForm().LayoutFile = raiz_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = raiz_.path() + u'/';
    // Each message text is recorded; a confirmation gets resposta_ and any other box gets mbOK, so
    // a test can choose between Yes and No.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? resposta_ : static_cast<int>(mbOK);
    });
  }
  // The window is destroyed before the previous handler and context return, so anything it says
  // while closing still reaches this fixture.
  void TearDown() override {
    janela_.reset();
    DefineManipuladorMensagem(anterior_);
    ContextoDados() = contexto_;
  }

  void Abre() {
    janela_ = std::make_unique<TfCentralDocumentos>();
    janela_->show();
  }
  // emails.ini is kept in the folder that SetUp makes AppFolder.
  QString ArquivoContas() const { return raiz_.filePath(QStringLiteral("emails.ini")); }

  // ATLS must be one of the names in ModosTLS(), because its index there picks the radio button in
  // rbTLS.
  void Preenche(const QString& AAlias, const QString& AServidor, const QString& AEmail, const QString& APorta,
                bool AAutentica = true, const QString& ATLS = QStringLiteral("ExplicitTLS")) {
    janela_->edAlias->setText(AAlias);
    janela_->edServidorSMTP->setText(AServidor);
    janela_->edEmail->setText(AEmail);
    janela_->edPorta->setText(APorta);
    (AAutentica ? janela_->rbAutenticacaoSim : janela_->rbAutenticacaoNao)->setChecked(true);
    janela_->rbTLS.at(ModosTLS().indexOf(ATLS))->setChecked(true);
  }

  // Returns alias, server, e-mail, port and authentication from the text of columns 0 to 4; column
  // 5 shows a display name, so its UserRole value is read instead.
  QStringList Linha(int AIndice) const {
    QStringList out;
    const QTreeWidgetItem* item = janela_->ListEmails->topLevelItem(AIndice);
    for (int c = 0; c < 5; ++c) out << item->text(c);
    out << item->data(5, Qt::UserRole).toString();  // the stored TLS mode; the text is its name
    return out;
  }
  QStringList Aliases() const {
    QStringList out;
    for (int i = 0; i < janela_->ListEmails->topLevelItemCount(); ++i) out << janela_->ListEmails->topLevelItem(i)->text(0);
    return out;
  }
  // The selection is cleared first; -1 leaves no row selected.
  void SelecionaLinha(int AIndice) {
    janela_->ListEmails->clearSelection();
    if (AIndice >= 0) janela_->ListEmails->topLevelItem(AIndice)->setSelected(true);
  }
  // A right-button press near the top-left of the list viewport, which the page takes as a request
  // to delete the selected rows.
  void CliqueDireitoContas() {
    QTest::mousePress(janela_->ListEmails->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  }

  QTemporaryDir raiz_;
  QString trabalho_;
  TContextoDados contexto_;
  ManipuladorMensagem anterior_;
  QStringList mensagens_;
  // Answer given to confirmations; the default of Yes lets deletions go through unless a test sets
  // No.
  int resposta_ = mbSim;
  std::unique_ptr<TfCentralDocumentos> janela_;
};
}  // namespace

// The settings file: aliases in the order of section "Emails", an alias
// without a section reads with the defaults, and saving leaves the sections
// of aliases no longer listed alone.
TEST_F(CentralDocumentosEmailTest, ArquivoDeContas) {
  // CRLF lines: alias B has no section, A's value holds a second "=", C points to Velha with only
  // an old TLS mode, and section Antiga is named by no alias.
  QFile f(ArquivoContas());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Emails]\r\nB=Sem Seção\r\nA=Outra=lixo\r\nC=Velha\r\n[Velha]\r\nTLS=RequireTLS\r\n[Outra]\r\nSMTP=smtp.exemplo.com\r\nConta=a@exemplo.com\r\n"
          "Porta=465\r\nAutenticacao=N\r\nTLS=ImplicitTLS\r\n[Antiga]\r\nSMTP=velho\r\n");
  f.close();
  // The order of the accounts follows the keys of section Emails; the value "Outra=lixo" still
  // resolves to section Outra, as contas[1] shows.
  const std::vector<ContaEmail> contas = CarregaContasEmail(ArquivoContas());
  ASSERT_EQ(contas.size(), 3u);
  EXPECT_EQ(contas[0].Alias, QStringLiteral("Sem Seção"));
  // RequireTLS of older files is the same STARTTLS that ExplicitTLS asks for.
  EXPECT_EQ(contas[2].TLS, QStringLiteral("ExplicitTLS"));
  // An alias without a section reads with an empty server, address and port, S for authentication
  // and ExplicitTLS.
  EXPECT_EQ(QStringList({contas[0].ServidorSMTP, contas[0].Email, contas[0].Porta, contas[0].Autenticacao, contas[0].TLS}),
            QStringList({"", "", "", "S", "ExplicitTLS"}));
  EXPECT_EQ(QStringList({contas[1].Alias, contas[1].ServidorSMTP, contas[1].Porta, contas[1].Autenticacao, contas[1].TLS}),
            QStringList({"Outra", "smtp.exemplo.com", "465", "N", "ImplicitTLS"}));

  // Saving only Outra rewrites Emails with a single key, 0, and leaves the section of Antiga,
  // which no alias names, in place.
  GravaContasEmail(ArquivoContas(), {contas[1]});
  IniFile ini(ArquivoContas());
  ASSERT_TRUE(ini.Carrega());
  EXPECT_EQ(ini.Chaves(QStringLiteral("Emails")), QStringList({"0"}));
  EXPECT_EQ(ini.Valor(QStringLiteral("Antiga"), QStringLiteral("SMTP")), QStringLiteral("velho"));
  EXPECT_EQ(CarregaContasEmail(ArquivoContas()).size(), 1u);
  // A missing file gives an empty list.
  EXPECT_TRUE(CarregaContasEmail(raiz_.filePath(QStringLiteral("nao-existe.ini"))).empty());
}

// Adding, refusing, editing in place, cancelling, removing and saving
// accounts on the "E-mails" page.
TEST_F(CentralDocumentosEmailTest, ContasIncluirEditarExcluirSalvar) {
  Abre();
  Preenche("Escritório", "smtp.exemplo.com", "jose@exemplo.com.br", "587");
  janela_->btnIncluirEmail->click();
  Preenche("Pessoal", "smtp.pessoal.com", "ze@pessoal.com", "465", false, "ImplicitTLS");
  janela_->btnIncluirEmail->click();
  Preenche("Terceira", "mail.terceira.org", "t@terceira.org", "25", true, "ExplicitTLS");
  janela_->btnIncluirEmail->click();
  EXPECT_EQ(Aliases(), QStringList({"Escritório", "Pessoal", "Terceira"}));
  EXPECT_EQ(Linha(1), QStringList({"Pessoal", "smtp.pessoal.com", "ze@pessoal.com", "465", "N", "ImplicitTLS"}));
  // Column 5 shows a display name for the mode, so the same stored mode reads differently on
  // screen.
  EXPECT_EQ(janela_->ListEmails->topLevelItem(1)->text(5), QStringLiteral("TLS direto"));
  EXPECT_EQ(janela_->ListEmails->topLevelItem(2)->text(5), QStringLiteral("STARTTLS obrigatório"));
  EXPECT_TRUE(janela_->edAlias->text().isEmpty()) << "the fields are cleared after adding";
  // After adding, the TLS choice goes back to the button at index 1 of rbTLS.
  EXPECT_TRUE(janela_->rbTLS.at(1)->isChecked());

  // Each refused entry leaves three rows: the duplicate check ignores case, a blank port is
  // refused without a message, "=", "[" and "]" would break the ini keys and sections, and
  // "emails" clashes with the section name.
  const struct {
    const char* Alias;
    const char* Email;
    const char* Porta;
    const char* Mensagem;  // nullptr: nothing said
  } recusas[] = {
      {"PESSOAL", "p@exemplo.com", "25", "Já existe esse alias na lista!"},
      {"Nova", "p@exemplo.com", "  ", nullptr},
      {"a=b", "p@exemplo.com", "25", "O alias não pode conter \"=\", \"[\" ou \"]\"."},
      {"[x]", "p@exemplo.com", "25", "O alias não pode conter \"=\", \"[\" ou \"]\"."},
      {"emails", "p@exemplo.com", "25", "O alias \"emails\" é reservado; escolha outro nome."},
      {"Nova", "p exemplo.com", "25", "O e-mail da conta não é um endereço válido!"},
  };
  for (const auto& r : recusas) {
    // Cleared before each case so that only that case's messages are compared.
    mensagens_.clear();
    Preenche(QString::fromUtf8(r.Alias), "smtp.x.com", QString::fromUtf8(r.Email), QString::fromUtf8(r.Porta));
    janela_->btnIncluirEmail->click();
    EXPECT_EQ(mensagens_, r.Mensagem ? QStringList{QString::fromUtf8(r.Mensagem)} : QStringList()) << r.Alias;
    EXPECT_EQ(janela_->ListEmails->topLevelItemCount(), 3) << r.Alias;
  }
  // Clears the fields the last refused entry left filled.
  janela_->btnLimparConfiguracoes->click();

  mensagens_.clear();
  janela_->btnSalvar->click();
  EXPECT_EQ(mensagens_, QStringList({"Configurações salvas!"}));
  ASSERT_EQ(CarregaContasEmail(ArquivoContas()).size(), 3u);
  // Saving also fills the sending page: three aliases, with the first account's address as sender.
  EXPECT_EQ(janela_->cbAliases->count(), 3);
  EXPECT_EQ(janela_->edEmailOrigem->text(), QStringLiteral("jose@exemplo.com.br"));

  // Editing loads the row and writes it back in its place; nothing else moves.
  SelecionaLinha(1);
  janela_->btnEditar->click();
  EXPECT_EQ(janela_->edServidorSMTP->text(), QStringLiteral("smtp.pessoal.com"));
  EXPECT_TRUE(janela_->rbAutenticacaoNao->isChecked());
  EXPECT_TRUE(janela_->rbTLS.at(2)->isChecked());
  // Loading a row for editing leaves it in the list; the count stays 3.
  EXPECT_EQ(janela_->ListEmails->topLevelItemCount(), 3);
  janela_->edServidorSMTP->setText(QStringLiteral("smtp.novo.com"));
  janela_->rbAutenticacaoSim->setChecked(true);
  // Incluir now writes the loaded row back at its own position instead of adding one.
  janela_->btnIncluirEmail->click();
  EXPECT_EQ(Aliases(), QStringList({"Escritório", "Pessoal", "Terceira"}));
  EXPECT_EQ(Linha(1), QStringList({"Pessoal", "smtp.novo.com", "ze@pessoal.com", "465", "S", "ImplicitTLS"}));
  EXPECT_EQ(Linha(2), QStringList({"Terceira", "mail.terceira.org", "t@terceira.org", "25", "S", "ExplicitTLS"}));
  // An edited row may be renamed, but not onto another row's alias.
  SelecionaLinha(0);
  janela_->btnEditar->click();
  // Differs from the third row's alias only by case, which is enough to be refused.
  janela_->edAlias->setText(QStringLiteral("terceira"));
  mensagens_.clear();
  janela_->btnIncluirEmail->click();
  EXPECT_EQ(mensagens_, QStringList({"Já existe esse alias na lista!"}));
  janela_->edAlias->setText(QStringLiteral("Escritório Central"));
  janela_->btnIncluirEmail->click();
  EXPECT_EQ(Aliases(), QStringList({"Escritório Central", "Pessoal", "Terceira"}));

  // Unsaved changes never reach the current account, and Cancel brings the
  // file's list back.
  janela_->cbAliases->setCurrentText(QStringLiteral("Pessoal"));
  EXPECT_EQ(janela_->prvServidorSMTP, QStringLiteral("smtp.pessoal.com"));
  // Cancel rebuilds the list from emails.ini and drops both edits.
  janela_->btnCancelar->click();
  EXPECT_EQ(Aliases(), QStringList({"Escritório", "Pessoal", "Terceira"}));
  EXPECT_EQ(Linha(1), QStringList({"Pessoal", "smtp.pessoal.com", "ze@pessoal.com", "465", "N", "ImplicitTLS"}));

  // The right button asks every time; No keeps the rows.
  mensagens_.clear();
  resposta_ = mbNao;
  // With nothing selected the question is still asked, so two No answers give two questions and no
  // deletion.
  SelecionaLinha(-1);
  CliqueDireitoContas();
  SelecionaLinha(2);
  CliqueDireitoContas();
  EXPECT_EQ(mensagens_, QStringList({"Excluir o item selecionado?", "Excluir o item selecionado?"}));
  EXPECT_EQ(janela_->ListEmails->topLevelItemCount(), 3);
  resposta_ = mbSim;
  // With every row selected, one Yes removes them all.
  janela_->ListEmails->selectAll();
  CliqueDireitoContas();
  EXPECT_EQ(janela_->ListEmails->topLevelItemCount(), 0);
  // Saving an empty list leaves the file with no accounts and empties the alias box and the sender
  // field.
  janela_->btnSalvar->click();
  EXPECT_TRUE(CarregaContasEmail(ArquivoContas()).empty());
  EXPECT_EQ(janela_->cbAliases->count(), 0);
  EXPECT_TRUE(janela_->edEmailOrigem->text().isEmpty());

  mensagens_.clear();
  janela_->edEmailDestino->setText(QStringLiteral("cliente@exemplo.com"));
  janela_->edSenha->setText(kSenhaConta);
  // With no account saved, the sending stops before any other check.
  janela_->btnEnviarEmail->click();
  EXPECT_EQ(mensagens_, QStringList({"Conta de email não identificada!"}));
}

// Everything the sending checks before it starts: each case says why and
// nothing reaches the server.
TEST_F(CentralDocumentosEmailTest, EnviarConfereAntesDeEnviar) {
  // A server with default options; no case below may send it a single byte.
  ServidorSmtpTeste servidor({});
  GravaContasEmail(ArquivoContas(),
                   {ContaEmail{"Local", "127.0.0.1", "jose@exemplo.com.br", QString::number(servidor.Porta()), "N", "NoTLS"},
                    ContaEmail{"Porta ruim", "127.0.0.1", "jose@exemplo.com.br", "25a", "N", "NoTLS"},
                    ContaEmail{"Conta ruim", "127.0.0.1", "jose", "25", "N", "NoTLS"}});
  Abre();
  // Cases in which a check stops the sending. The port check is the only one reached after the
  // status line shows "Iniciando mensagem...", so it runs once the sending has begun, while all
  // the others run before.
  const struct {
    const char* Alias;
    const char* Destino;
    const char* Copia;
    QString Senha;
    const char* Mensagem;
    const char* Situacao;
  } casos[] = {
      {"Local", "  ", "", kSenhaConta, "E-mail do destinatário não indicado!", ""},
      {"Local", "cliente@exemplo.com", "", QStringLiteral("   "), "Digite a senha!", ""},
      {"Ninguém", "cliente@exemplo.com", "", kSenhaConta, "Conta de email não identificada!", ""},
      {"Local", "cliente@exemplo.com, a@b@c", "", kSenhaConta, "Endereço de e-mail inválido: \"a@b@c\"!", ""},
      {"Local", "cliente@exemplo.com\r\nBcc: x@y.com", "", kSenhaConta,
       "Endereço de e-mail inválido: \"cliente@exemplo.com\r\nBcc: x@y.com\"!", ""},
      {"Local", "cliente@exemplo.com", "copia@", kSenhaConta, "Endereço de e-mail inválido: \"copia@\"!", ""},
      {"Conta ruim", "cliente@exemplo.com", "", kSenhaConta, "O e-mail da conta \"jose\" não é um endereço válido!", ""},
      {"Porta ruim", "cliente@exemplo.com", "", kSenhaConta, "\"25a\" não é uma porta válida.", "Iniciando mensagem..."},
  };
  // Every field is set in each pass, so no value is left over from the case before.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Mensagem);
    janela_->cbAliases->setCurrentText(QString::fromUtf8(c.Alias));
    janela_->edEmailDestino->setText(QString::fromUtf8(c.Destino));
    janela_->edCopiaPara->setText(QString::fromUtf8(c.Copia));
    janela_->edSenha->setText(c.Senha);
    mensagens_.clear();
    janela_->btnEnviarEmail->click();
    EXPECT_EQ(mensagens_, QStringList{QString::fromUtf8(c.Mensagem)});
    EXPECT_EQ(janela_->pnlLogMensagem->text(), QString::fromUtf8(c.Situacao));
    // After a refusal the window is never left in a sending state.
    EXPECT_FALSE(janela_->Enviando());
  }
  EXPECT_TRUE(servidor.Trafego().isEmpty());
}

// A sending from the window: STARTTLS with the test CA added by the setting,
// a login with the typed password, the picked documents attached; the same
// message can be sent again, and a refused login is named on the status line.
TEST_F(CentralDocumentosEmailTest, EnviaPelaJanela) {
  AutoridadeCertificadoraTeste ca;
  // The certificate names localhost, which is why the account below uses "localhost" as its server
  // and not 127.0.0.1.
  const auto cert = ca.Emite(QStringLiteral("local"), {QStringLiteral("DNS:localhost")});
  ServidorSmtpTeste::Opcoes o;
  o.Modo = QStringLiteral("starttls");
  o.Certificado = cert.Arquivo;
  o.Chave = cert.Chave;
  o.Usuario = QStringLiteral("jose@exemplo.com.br");
  o.Senha = kSenhaConta;
  // The server offers STARTTLS and accepts only this user with kSenhaConta.
  ServidorSmtpTeste servidor(o);
  // The Arquivo CA preference under Internet names the test CA, which the sending adds so that the
  // server's certificate verifies.
  ASSERT_TRUE(GravaIni(Preferencias().Arquivo(), QStringLiteral("Internet"), QStringLiteral("Arquivo CA"),
                       ca.ArquivoCA()));
  GravaContasEmail(ArquivoContas(), {ContaEmail{"Escritório", "localhost", "jose@exemplo.com.br",
                                                QString::number(servidor.Porta()), "S", "ExplicitTLS"}});
  const QString nome = QStringLiteral("Relatório de Março – José.pdf");
  QByteArray pdf("%PDF-1.4\n");
  // 200,000 bytes of a non-ASCII value make the attachment large and binary, so it must survive
  // the encoding byte for byte, as checked further down.
  pdf += QByteArray(200000, '\xE9');
  QFile f(trabalho_ + nome);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pdf);
  f.close();

  Abre();
  // Every filtered document is moved to the list of documents to send.
  janela_->ListDocsFiltrados->selectAll();
  janela_->btnMoveSelecionado->click();
  janela_->edEmailDestino->setText(QStringLiteral("cliente@exemplo.com"));
  janela_->edCopiaPara->setText(QStringLiteral("contador@exemplo.com"));
  // An empty subject makes the sending use the application name followed by " - Remessa de
  // Documentos".
  janela_->edAssunto->clear();
  janela_->RichMensagem->setPlainText(QStringLiteral("Segue o relatório.\nAté mais."));
  janela_->edSenha->setText(kSenhaConta);
  EXPECT_EQ(janela_->edSenha->echoMode(), QLineEdit::Password);
  // Show password switches the echo mode both ways.
  janela_->chkMostrarSenha->setChecked(true);
  EXPECT_EQ(janela_->edSenha->echoMode(), QLineEdit::Normal);
  janela_->chkMostrarSenha->setChecked(false);
  EXPECT_EQ(janela_->edSenha->echoMode(), QLineEdit::Password);

  // EnvioConcluido is emitted once at the end of every sending, successful or not, so one spy can
  // wait for each of them.
  QSignalSpy concluido(janela_.get(), &TfCentralDocumentos::EnvioConcluido);
  janela_->btnEnviarEmail->click();
  // While a sending runs, Enviar is disabled and Cancelar envio is enabled.
  EXPECT_FALSE(janela_->btnEnviarEmail->isEnabled()) << "one sending at a time";
  EXPECT_TRUE(janela_->btnCancelarEnvio->isEnabled());
  ASSERT_TRUE(concluido.wait(15000));
  EXPECT_EQ(janela_->pnlLogMensagem->text(), QStringLiteral("Mensagem enviada!"));
  EXPECT_TRUE(janela_->btnEnviarEmail->isEnabled());

  // The same message again, now without the copy.
  janela_->edCopiaPara->clear();
  janela_->btnEnviarEmail->click();
  ASSERT_TRUE(concluido.wait(15000));
  ASSERT_EQ(servidor.Mensagens().size(), 2);
  // Recipients are the To and Cc addresses together; the second message has only the To.
  EXPECT_EQ(servidor.Destinatarios(0), QStringList({"cliente@exemplo.com", "contador@exemplo.com"}));
  EXPECT_EQ(servidor.Destinatarios(1), QStringList({"cliente@exemplo.com"}));
  // Analisa gives the parsed message of the given index as JSON.
  const QJsonObject lida = servidor.Analisa(0);
  EXPECT_EQ(lida["subject"].toString(), QCoreApplication::applicationName() + QStringLiteral(" - Remessa de Documentos"));
  // The sender's display name is the account's alias.
  EXPECT_EQ(lida["from_name"].toString(), QStringLiteral("Escritório"));
  EXPECT_EQ(lida["priority"].toString(), QStringLiteral("3"));
  const QJsonArray anexos = lida["attachments"].toArray();
  ASSERT_EQ(anexos.size(), 1);
  EXPECT_EQ(anexos[0].toObject()["name"].toString(), nome);
  // The attachment keeps its non-ASCII name and decodes back to the exact bytes written.
  EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()["data"].toString().toLatin1()), pdf);
  EXPECT_TRUE(servidor.Analisa(1)["cc"].toArray().isEmpty());
  EXPECT_TRUE(servidor.Trafego().contains("STARTTLS"));

  // Display and low priority are set together with a wrong password; the refused login ends the
  // sending before any of it matters.
  janela_->chkExibirEmail->setChecked(true);
  janela_->rbBaixa->setChecked(true);
  janela_->edSenha->setText(QStringLiteral("errada"));
  janela_->btnEnviarEmail->click();
  ASSERT_TRUE(concluido.wait(15000));
  EXPECT_EQ(janela_->pnlLogMensagem->text(),
            QStringLiteral("ERRO: Login recusado pelo servidor: confira a conta e a senha."));
  // The refused login adds no message on the server.
  EXPECT_EQ(servidor.Mensagens().size(), 2);
  EXPECT_TRUE(mensagens_.isEmpty()) << "a failed sending shows no box";

  // The password went to no file of the installation.
  QDirIterator arquivos(raiz_.path(), QDir::Files, QDirIterator::Subdirectories);
  while (arquivos.hasNext()) {
    QFile a(arquivos.next());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_FALSE(a.readAll().contains(kSenhaConta.toUtf8())) << a.fileName().toStdString();
  }
}

// A sending stuck on a server that never answers: "Cancelar envio" ends it at
// once and the window is usable again; closing the window during a sending
// stops it too.
TEST_F(CentralDocumentosEmailTest, CancelarEFecharDuranteOEnvio) {
  // A server that accepts connections but never answers, so the sending can only end by cancelling
  // or closing.
  ServidorMudo mudo;
  GravaContasEmail(ArquivoContas(), {ContaEmail{"Mudo", "127.0.0.1", "jose@exemplo.com.br",
                                                QString::number(mudo.Porta()), "N", "NoTLS"}});
  Abre();
  janela_->edEmailDestino->setText(QStringLiteral("cliente@exemplo.com"));
  janela_->edSenha->setText(kSenhaConta);
  QSignalSpy concluido(janela_.get(), &TfCentralDocumentos::EnvioConcluido);
  QElapsedTimer relogio;
  relogio.start();
  janela_->btnEnviarEmail->click();
  ASSERT_TRUE(janela_->Enviando());
  // The wait lets the sending reach the silent server before it is cancelled.
  QTest::qWait(300);
  janela_->btnCancelarEnvio->click();
  ASSERT_TRUE(concluido.wait(5000));
  // The cancel must end the sending well before any timeout; 5 seconds is the bound.
  EXPECT_LT(relogio.elapsed(), 5000);
  EXPECT_EQ(janela_->pnlLogMensagem->text(), QStringLiteral("ERRO: Envio cancelado."));
  EXPECT_TRUE(janela_->btnEnviarEmail->isEnabled());
  EXPECT_FALSE(janela_->btnCancelarEnvio->isEnabled());

  janela_->btnEnviarEmail->click();
  ASSERT_TRUE(janela_->Enviando());
  relogio.restart();
  // Destroying the window during a sending must stop it within the same bound.
  janela_.reset();
  EXPECT_LT(relogio.elapsed(), 5000);
}

// When emails.ini cannot be written the error is shown, nothing is said to be
// saved and the page keeps the unsaved rows.
TEST_F(CentralDocumentosEmailTest, FalhaAoGravarMantemAsLinhas) {
  // AppFolder points at a folder that does not exist, so emails.ini cannot be written there.
  ContextoDados().AppFolder = raiz_.filePath(QStringLiteral("nao-existe/pasta")) + u'/';
  Abre();
  Preenche("Escritório", "smtp.exemplo.com", "jose@exemplo.com.br", "587");
  janela_->btnIncluirEmail->click();
  janela_->btnSalvar->click();
  // Only the write error is shown; no "Configurações salvas!" follows it.
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_TRUE(mensagens_.first().startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << mensagens_.first().toStdString();
  EXPECT_EQ(Aliases(), QStringList({"Escritório"}));
}

// The attachments of one message are limited by the preference (25 MB when
// it is absent): above it the sending ends before connecting and says so on
// the status line.
TEST_F(CentralDocumentosEmailTest, AnexosAcimaDoLimiteDaPreferenciaNaoSaoEnviados) {
  ServidorSmtpTeste servidor({});
  GravaContasEmail(ArquivoContas(), {ContaEmail{"Local", "127.0.0.1", "jose@exemplo.com.br",
                                                QString::number(servidor.Porta()), "N", "NoTLS"}});
  QFile f(trabalho_ + QStringLiteral("Relatório.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One byte over 1 MiB: too much for a limit of 1 MB, within a limit of 2.
  f.write(QByteArray(1024 * 1024 + 1, 'x'));
  f.close();
  // With the preference absent the limit reads 25 MB.
  EXPECT_EQ(Preferencias().LimiteAnexosEmailMB(), 25);
  Abre();
  janela_->ListDocsFiltrados->selectAll();
  janela_->btnMoveSelecionado->click();
  janela_->edEmailDestino->setText(QStringLiteral("cliente@exemplo.com"));
  janela_->edSenha->setText(kSenhaConta);
  QSignalSpy concluido(janela_.get(), &TfCentralDocumentos::EnvioConcluido);
  // Absent, 0 and 2 all let the message go; only 1 stops it, before any connection is made.
  const struct {
    const char* Limite;  // as stored; nullptr: absent
    const char* Situacao;
  } casos[] = {
      {nullptr, "Mensagem enviada!"},
      {"1", "ERRO: Os anexos somam 1,1 MB, mais que o limite de 1 MB por mensagem. "
            "Envie os documentos em mais de uma mensagem."},
      {"0", "Mensagem enviada!"},
      {"2", "Mensagem enviada!"},
  };
  // Messages counted as sent, compared with the server after each case so that a refused case
  // reaches no server.
  int enviadas = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Limite ? c.Limite : "ausente");
    // The preference is written before each click, so the limit is read at the time of sending.
    if (c.Limite)
      ASSERT_TRUE(Preferencias().Grava(QStringLiteral("Internet"), QStringLiteral("Limite Anexos MB"),
                                       QString::fromLatin1(c.Limite)));
    janela_->btnEnviarEmail->click();
    ASSERT_TRUE(concluido.wait(15000));
    EXPECT_EQ(janela_->pnlLogMensagem->text(), QString::fromUtf8(c.Situacao));
    if (janela_->pnlLogMensagem->text() == QStringLiteral("Mensagem enviada!")) ++enviadas;
    EXPECT_EQ(servidor.Mensagens().size(), enviadas);
    EXPECT_TRUE(janela_->btnEnviarEmail->isEnabled());
  }
  // Neither a refused nor a sent message shows a message box; everything goes to the status line.
  EXPECT_TRUE(mensagens_.isEmpty());
}
