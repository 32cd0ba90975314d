// The preferences window on the real settings file: what it shows, what it
// writes (line ends and encoding kept), what it refuses, and the folders
// taking effect.
#include "PacoteTeste.h"
#include "framework/Preferencias.h"
#include "framework/ui/TCampoNumerico.h"
#include "maintenance/ui/CorWindows.h"
#include "maintenance/AtualizacaoVersao.h"
#include "maintenance/ui/TfPreferencesJanela.h"
#include "shell/InstalacaoTeste.h"

#include <gtest/gtest.h>

#include "support/TecladoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture that writes a known settings file before each test, so each test starts from the same
// bytes and from the folders read from them.
class JanelaPreferencias : public ::testing::Test {
 protected:
  void SetUp() override {
    // A file as the program has always written it: Windows-1252 and CRLF,
    // with a comment, a key this window does not know and the issue-date
    // choice of older versions, which nothing reads any more.
    arquivo_ = QStringLiteral(
                   "; preferências do usuário\r\n"
                   "[Interface]\r\n"
                   "Window Position=Top\r\n"
                   "Report Date=2\r\n"
                   "Outra Chave=Atenção\r\n"
                   "Edit Color=-16777192\r\n"
                   "[Operacional]\r\n"
                   "Valor Mínimo GPS=10,00\r\n"
                   "GPS Cores=s\r\n"
                   "Site INSS=\r\n"
                   "[Internet]\r\n"
                   "Desabilitar Acesso=s\r\n")
                   .toLatin1();
    // toLatin1 gives single-byte accented letters, the same bytes as Windows-1252 for these
    // characters; GravaArquivo writes them exactly, CRLF included.
    GravaArquivo(Preferencias().Arquivo(), arquivo_);
    // The folders in force are read again after the file is replaced.
    G().AjustaPreferenciasPastas();
  }
  // Raw bytes are returned so encoding and line ends can be compared exactly.
  QByteArray Arquivo() const { return LeArquivo(Preferencias().Arquivo()); }

  InstalacaoTeste inst_{false};
  QByteArray arquivo_;
};

TEST_F(JanelaPreferencias, ShowsTheFileAndWritesBothTabsKeepingEncodingAndLineEnds) {
  TfPreferencesJanela w;
  w.show();
  // "Window Position=Top" selects only the matching button.
  EXPECT_TRUE(w.rbTop->isChecked());
  EXPECT_FALSE(w.rbLeftTop->isChecked());
  // These three keys are absent from the file, so their fields start empty.
  for (QLineEdit* e : {w.edEnderecoTabelas, w.edEnderecoAtualizacao, w.edArquivoCA}) EXPECT_EQ("", e->text());
  EXPECT_EQ(G().WorkFolder, w.edWorkFolder->text());
  EXPECT_EQ("Fonte do sistema", w.cbFonte->currentText());
  // The stored negative number names a system colour, shown as the palette's tool-tip base.
  EXPECT_EQ(w.palette().color(QPalette::ToolTipBase), w.btnCor->property("cor").value<QColor>());
  EXPECT_FALSE(w.chkGPSCores->isChecked());  // "s" is not "S"
  EXPECT_TRUE(w.chkDesabilitarAcesso->isChecked());  // upper-cased by the internet settings
  // An empty stored site shows the default address.
  EXPECT_EQ(PreferenciasPadrao::SiteINSS, w.edSiteINSS->text());

  const QString trabalho = inst_.dir.filePath("Relatórios");
  QDir().mkpath(trabalho);
  w.edWorkFolder->setText(trabalho);
  w.rbNoPosition->setChecked(true);
  // Typed without separators, the value is saved as "1.250,00".
  w.edValorMinimoGPS->setText("1250");
  // The colour is stored by its Windows number: (0x12, 0x34, 0x56) read as blue-green-red is
  // 0x563412 = 5649426.
  w.DefineValorCor(ValorWindowsDaCor(QColor(0x12, 0x34, 0x56)));
  w.chkHotTrack->setChecked(false);
  QTest::mouseClick(w.btnAplicar, Qt::LeftButton);
  EXPECT_TRUE(inst_.mensagens.isEmpty()) << inst_.mensagens.join('\n').toStdString();

  const QByteArray f = Arquivo();
  // 0xC3 is the UTF-8 lead byte of these accented letters, so its absence shows the file stayed
  // single-byte.
  EXPECT_FALSE(f.contains("\xc3"));  // still Windows-1252, not UTF-8
  // Every newline belongs to a CRLF pair.
  EXPECT_EQ(f.count('\n'), f.count("\r\n"));
  // The comment and section head stay first, the unknown key and the old "Report Date" survive,
  // changed values replace their lines in place, and flags are written upper-case.
  for (const QByteArray& linha :
       {QStringLiteral("; preferências do usuário\r\n[Interface]\r\nWindow Position=NoPosition\r\n").toLatin1(),
        QStringLiteral("Outra Chave=Atenção\r\n").toLatin1(), QByteArray("Window Position=NoPosition\r\nReport Date=2\r\n"),
        QByteArray("Edit Color=5649426\r\n"), QByteArray("Hot Track=0\r\n"),
        QStringLiteral("Valor Mínimo GPS=1.250,00\r\n").toLatin1(), QByteArray("GPS Cores=N\r\n"),
        QStringLiteral("Work Folder=%1\r\n").arg(trabalho).toLatin1(), QByteArray("Desabilitar Acesso=S\r\n")})
    EXPECT_TRUE(f.contains(linha)) << linha.toStdString() << "\n--\n" << f.toStdString();

  // What was written is what the next window shows.
  TfPreferencesJanela outra;
  outra.show();
  EXPECT_TRUE(outra.rbNoPosition->isChecked());
  EXPECT_EQ("1.250,00", outra.edValorMinimoGPS->text());
  EXPECT_EQ(QColor(0x12, 0x34, 0x56), outra.btnCor->property("cor").value<QColor>());
  EXPECT_EQ(trabalho, outra.edWorkFolder->text());
  EXPECT_FALSE(outra.chkHotTrack->isChecked());
  // The work folder is in force at once.
  EXPECT_EQ(IncluiBarra(trabalho), G().WorkFolder);
}

// Each case spoils one field on a fresh window: Apply must refuse, show exactly one message naming
// that field, and leave the file's bytes unchanged.
TEST_F(JanelaPreferencias, EveryFieldIsCheckedBeforeAnythingIsWritten) {
  // An existing plain file, so the download case names a path that exists but is not a folder.
  GravaArquivo(inst_.dir.filePath("um-arquivo"), "x");
  struct Caso {
    std::function<void(TfPreferencesJanela&)> altera;
    const char* campo;
  } casos[] = {
      {[](TfPreferencesJanela& w) { w.edWorkFolder->clear(); }, "\"Trabalho\""},
      {[](TfPreferencesJanela& w) { w.edWorkFolder->setText("Work"); }, "\"Trabalho\""},
      {[&](TfPreferencesJanela& w) { w.edBackupFolder->setText(inst_.dir.filePath("não-existe")); }, "\"Backup\""},
      {[&](TfPreferencesJanela& w) { w.edDownloadFolder->setText(inst_.dir.filePath("um-arquivo")); }, "\"Download\""},
      {[](TfPreferencesJanela& w) { w.edValorMinimoGPS->setText("abc"); }, "\"Valor Mínimo GPS\""},
      {[](TfPreferencesJanela& w) { w.edValorMinimoIR->setText("-5,00"); }, "\"Valor Mínimo IR\""},
      {[](TfPreferencesJanela& w) { w.edSiteIRRF->setText("receita"); }, "IRRF"},
      {[](TfPreferencesJanela& w) { w.edSiteINSS->setText("ftp://www.inss.gov.br"); }, "Previdência Social"},
      {[](TfPreferencesJanela& w) { w.edSiteSESTSENAT->clear(); }, "SEST-SENAT"},
      {[](TfPreferencesJanela& w) { w.edSiteDesenvolvedor->setText("https://www.vornsoft.com.br/"); },
       "\"Site do Desenvolvedor\""},
      {[](TfPreferencesJanela& w) { w.edSiteDesenvolvedor->setText("www.vornsoft.com.br/download"); },
       "\"Site do Desenvolvedor\""},
      {[](TfPreferencesJanela& w) { w.edEnderecoTabelas->setText("http://tabelas.exemplo.com.br/"); },
       "\"Endereço das Tabelas\""},
      {[](TfPreferencesJanela& w) { w.edEnderecoAtualizacao->setText("atualiza.exemplo.com.br"); },
       "\"Endereço de Atualização\""},
      {[](TfPreferencesJanela& w) { w.edEnderecoAtualizacao->setText("https://"); }, "\"Endereço de Atualização\""},
      {[&](TfPreferencesJanela& w) { w.edArquivoCA->setText(inst_.dir.filePath("sem-ca.pem")); }, "\"Arquivo CA\""},
      {[&](TfPreferencesJanela& w) { w.edArquivoCA->setText(inst_.dir.path()); }, "\"Arquivo CA\""},
  };
  for (const Caso& c : casos) {
    inst_.mensagens.clear();
    TfPreferencesJanela w;
    w.show();
    const QByteArray antes = Arquivo();
    // Every case starts from the same tab.
    w.pgcPreferences->setCurrentIndex(0);
    c.altera(w);
    EXPECT_FALSE(w.btnAplicarClick()) << c.campo;
    // One message per case shows that checking stops at the first bad field.
    ASSERT_EQ(1, inst_.mensagens.size()) << c.campo;
    EXPECT_TRUE(inst_.mensagens[0].contains(QString::fromUtf8(c.campo))) << inst_.mensagens[0].toStdString();
    EXPECT_EQ(antes, Arquivo()) << c.campo;
  }
  // The refused "Work" never took effect; the folder in force is still the default under
  // AppFolder.
  EXPECT_EQ(G().AppFolder + "Work" + QDir::separator(), G().WorkFolder);
}

// The internet settings that lived only in the file are typed in the group
// "Internet" after the developer's site, in the order they stand; a wrong
// one keeps the focus, and the right ones reach the readers of the downloads.
TEST_F(JanelaPreferencias, InternetAddressesAndCAFileAreTypedCheckedAndSaved) {
  // The CA file only needs to exist here; an absent one and a folder are refused in the previous
  // test.
  const QString ca = inst_.dir.filePath("empresa-ca.pem");
  GravaArquivo(ca, "-----BEGIN CERTIFICATE-----\n");
  TfPreferencesJanela w;
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  // Key presses reach the focus widget of the active window, so the window is activated first.
  ASSERT_TRUE(teclado::Ativa(&w));
  w.pgcPreferences->setCurrentWidget(w.tabOperacional);
  // The Tab order is read from the developer's site on, and its first six widgets are compared.
  const QList<QWidget*> cadeia = teclado::CadeiaTab(&w, w.edSiteDesenvolvedor);
  const QList<QWidget*> esperada{w.edSiteDesenvolvedor,   w.chkDesabilitarAcesso, w.edEnderecoTabelas,
                                 w.edEnderecoAtualizacao, w.edArquivoCA,          w.btnArquivoCA};
  EXPECT_EQ(esperada, cadeia.mid(0, esperada.size()));

  // Typed as the user does, from the developer's site on.
  w.edSiteDesenvolvedor->setFocus();
  // Two Tabs pass the checkbox and land on the tables address.
  teclado::Tecla(Qt::Key_Tab);
  teclado::Tecla(Qt::Key_Tab);
  // Typing goes to whatever has focus, so the text checks also prove each Tab reached the intended
  // field.
  QTest::keyClicks(QApplication::focusWidget(), "https://espelho.exemplo.com.br/tabelas");
  teclado::Tecla(Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "http://espelho.exemplo.com.br/versoes/");
  teclado::Tecla(Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), ca);
  EXPECT_EQ("https://espelho.exemplo.com.br/tabelas", w.edEnderecoTabelas->text());
  EXPECT_EQ(ca, w.edArquivoCA->text());

  // Plain http is refused: the focus goes to the field, nothing is written.
  const QByteArray antes = Arquivo();
  // Applying from another tab shows that a refusal switches back to the tab of the bad field and
  // focuses it.
  w.pgcPreferences->setCurrentWidget(w.tabInterface);
  w.btnAplicar->setFocus();
  // Space on the focused button presses it, as a user would.
  teclado::Tecla(Qt::Key_Space);
  ASSERT_EQ(1, inst_.mensagens.size());
  EXPECT_TRUE(inst_.mensagens[0].contains("\"Endereço de Atualização\"")) << inst_.mensagens[0].toStdString();
  EXPECT_EQ(w.tabOperacional, w.pgcPreferences->currentWidget());
  EXPECT_EQ(w.edEnderecoAtualizacao, QApplication::focusWidget());
  EXPECT_EQ(antes, Arquivo());

  inst_.mensagens.clear();
  // Selecting all makes the typing replace the refused http address.
  w.edEnderecoAtualizacao->selectAll();
  QTest::keyClicks(w.edEnderecoAtualizacao, "https://espelho.exemplo.com.br/versoes/");
  w.btnAplicar->setFocus();
  teclado::Tecla(Qt::Key_Space);
  EXPECT_TRUE(inst_.mensagens.isEmpty()) << inst_.mensagens.join('\n').toStdString();
  const TPreferencias& p = Preferencias();
  EXPECT_EQ("https://espelho.exemplo.com.br/tabelas", p.EnderecoTabelas());
  EXPECT_EQ("https://espelho.exemplo.com.br/versoes/", p.EnderecoAtualizacao());
  EXPECT_EQ(ca, p.ArquivoCA());
  // The function the downloads use returns the new address right after Apply.
  EXPECT_EQ("https://espelho.exemplo.com.br/versoes/", EnderecoAtualizacao());

  // What was saved is what the next window shows; "Padrão" empties them
  // again, back to the developer's addresses.
  TfPreferencesJanela outra;
  outra.setAttribute(Qt::WA_DeleteOnClose, false);
  outra.show();
  EXPECT_EQ("https://espelho.exemplo.com.br/tabelas", outra.edEnderecoTabelas->text());
  EXPECT_EQ(ca, outra.edArquivoCA->text());
  outra.pgcPreferences->setCurrentWidget(outra.tabOperacional);
  // On the Operacional tab the defaults empty the three internet fields, and applying saves them
  // empty.
  outra.btnDefaultClick();
  for (QLineEdit* e : {outra.edEnderecoTabelas, outra.edEnderecoAtualizacao, outra.edArquivoCA})
    EXPECT_EQ("", e->text()) << e->objectName().toStdString();
  ASSERT_TRUE(outra.btnAplicarClick()) << inst_.mensagens.join('\n').toStdString();
  EXPECT_EQ("", Preferencias().EnderecoAtualizacao());
  EXPECT_EQ("", Preferencias().ArquivoCA());
}

// Defaults reset only the tab on screen: the position on Interface, then the values and the access
// flag on Operacional, while the work folder keeps what was typed; leaving changes nothing in the
// file.
TEST_F(JanelaPreferencias, DefaultsFillOnlyTheTabShownAndWriteNothing) {
  TfPreferencesJanela w;
  w.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
  w.show();
  // The file as it stood when the window was shown, compared again after Sair.
  const QByteArray mostrado = Arquivo();
  w.edValorMinimoIR->setText("99,00");
  w.pgcPreferences->setCurrentWidget(w.tabInterface);
  w.btnDefaultClick();
  EXPECT_TRUE(w.rbLeftTop->isChecked());
  EXPECT_FALSE(w.rbTop->isChecked());
  EXPECT_EQ("99,00", w.edValorMinimoIR->text());
  w.pgcPreferences->setCurrentWidget(w.tabOperacional);
  w.edWorkFolder->setText("outra");
  w.btnDefaultClick();
  // The IR field returns to its default only when its own tab is the current one.
  EXPECT_EQ("10,00", w.edValorMinimoIR->text());
  EXPECT_FALSE(w.chkDesabilitarAcesso->isChecked());
  // The work folder is not among the defaults.
  EXPECT_EQ("outra", w.edWorkFolder->text());
  QTest::mouseClick(w.btnSair, Qt::LeftButton);
  EXPECT_EQ(mostrado, Arquivo());
}

// A stored backup folder that exists is taken at start-up; a stored work folder that no longer
// exists falls back to the default under AppFolder.
TEST_F(JanelaPreferencias, StoredFoldersTakeEffectAtStartUpWhileTheyExist) {
  const QString backup = inst_.dir.filePath("copias");
  QDir().mkpath(backup);
  GravaIni(Preferencias().Arquivo(), "Interface", "Backup Folder", backup);
  GravaIni(Preferencias().Arquivo(), "Interface", "Work Folder", inst_.dir.filePath("sumiu"));
  // The folders are reset for the installation before the stored ones are applied, as at start-up.
  G().ConfiguraPastas(inst_.dir.path(), inst_.dir.path());
  G().AjustaPreferenciasPastas();
  EXPECT_EQ(IncluiBarra(backup), G().BackupFolder);
  EXPECT_EQ(G().AppFolder + "Work" + QDir::separator(), G().WorkFolder);
}

// Colour numbers are read as blue-green-red: "255" is red and 16711680 (0xFF0000) is blue.
// Negative numbers name system colours taken from the given palette, and unreadable text falls
// back to the tool-tip base.
TEST(CorWindows, SignedBgrNumbersAndSystemColours) {
  QPalette p;
  p.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
  p.setColor(QPalette::Base, QColor(4, 5, 6));
  EXPECT_EQ(QColor(1, 2, 3), CorDoValorWindows("-16777192", p));
  // Base is the palette entry the test expects for this index.
  EXPECT_EQ(QColor(4, 5, 6), CorDoValorWindows("-16777211", p));  // window colour, index 5
  EXPECT_EQ(QColor(1, 2, 3), CorDoValorWindows("azul", p));
  EXPECT_EQ(QColor(0xFF, 0, 0), CorDoValorWindows("255", p));
  EXPECT_EQ(QColor(0, 0, 0xFF), CorDoValorWindows("16711680", p));
  EXPECT_EQ("16711680", ValorWindowsDaCor(QColor(0, 0, 0xFF)));
  EXPECT_EQ("5649426", ValorWindowsDaCor(QColor(0x12, 0x34, 0x56)));
}

}  // namespace
