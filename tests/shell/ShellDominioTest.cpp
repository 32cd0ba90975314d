// Folders, shared texts, preference readers, help files and the clean-up
// after a version change.
#include "InstalacaoTeste.h"
#include "data/ContextoDados.h"
#include "shell/Inicializacao.h"
#include "shell/Preferencias.h"
#include "shell/TextosInterface.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Pastas, BinComponentGivesSiblingFoldersOnlyWhenSpelledExactly) {
  const QChar s = QDir::separator();
  const struct {
    QString trabalho, backup, database, help;
  } casos[] = {
      {"/d/App/Bin", "/d/App/Backup/", "/d/App/Database/", "/d/App/Bin/Help/"},
      {"/d/App/bin", "/d/App/bin/Backup/", "/d/App/bin/Database/", "/d/App/bin/Help/"},
      {"/d/Binario/x", "/d/Binario/x/Backup/", "/d/Binario/x/Database/", "/d/Binario/x/Help/"},
      {"/d/Bin/App/Bin", "/d/Backup/App/Bin/", "/d/Database/App/Bin/", "/d/Bin/App/Bin/Help/"},
  };
  for (const auto& c : casos) {
    G().ConfiguraPastas(QDir::toNativeSeparators(c.trabalho), "/x");
    EXPECT_EQ(QDir::toNativeSeparators(c.backup), G().BackupFolder) << c.trabalho.toStdString();
    EXPECT_EQ(QDir::toNativeSeparators(c.database), G().DatabaseFolder);
    EXPECT_EQ(QDir::toNativeSeparators(c.help), G().HelpFolder);
    EXPECT_TRUE(G().AppFolder.endsWith(s));
  }
}

TEST(Textos, SharedMessagesByNumber) {
  EXPECT_EQ("Excluir o registro?", MensagemExclusao(1));
  EXPECT_TRUE(MensagemExclusao(2).startsWith("Obrigação já realizada!\rOperação"));
  EXPECT_TRUE(MensagemExclusao(3).contains("\rDeseja continuar?"));
  EXPECT_TRUE(MensagemExclusao(4).startsWith("A operação eliminará"));
  EXPECT_TRUE(MensagemExclusao(0).isEmpty());
  EXPECT_TRUE(MensagemExclusao(5).isEmpty());
}

TEST(Textos, StandardButtonsSpeakPortuguese) {
  InstalaTextosPadrao();
  QDialogButtonBox caixa(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                         QDialogButtonBox::Close | QDialogButtonBox::Help);
  EXPECT_EQ("&Sim", caixa.button(QDialogButtonBox::Yes)->text());
  EXPECT_EQ("&Não", caixa.button(QDialogButtonBox::No)->text());
  EXPECT_EQ("Cancelar", caixa.button(QDialogButtonBox::Cancel)->text());
  EXPECT_EQ("&Fechar", caixa.button(QDialogButtonBox::Close)->text());
  EXPECT_EQ("&Ajuda", caixa.button(QDialogButtonBox::Help)->text());
}

TEST(Preferencias, EveryReaderGivesItsDefaultWithoutAFile) {
  InstalacaoTeste inst(false);
  TfPreferences p;
  p.uz_GetWindowPosition();
  p.uz_GetReportDate();
  p.uz_GetWorkFolder();
  p.uz_GetBackupFolder();
  p.uz_GetDownloadFolder();
  p.uz_GetEditColor();
  p.uz_GetEditFont();
  p.uz_GetHotTrack();
  EXPECT_EQ("LeftTop", p.uz_WindowPosition);
  EXPECT_EQ("3", p.uz_ReportDate);
  EXPECT_EQ(G().WorkFolder, p.uz_WorkFolder);
  EXPECT_EQ(G().BackupFolder, p.uz_BackupFolder);
  EXPECT_EQ(G().TempFolder, p.uz_DownloadFolder);
  EXPECT_EQ("-16777192", p.uz_EditColor);
  EXPECT_EQ("MS Sans Serif", p.uz_EditFont);
  EXPECT_EQ("1", p.uz_HotTrack);
  EXPECT_EQ("10,00", p.u_GetValorMinimoGPS());
  EXPECT_EQ("10,00", p.u_GetValorMinimoIR());
  EXPECT_EQ("N", p.u_GetGPSCores());
  EXPECT_EQ("N", p.u_GetDARFCores());
  EXPECT_EQ(PreferenciasPadrao::SiteIRRF, p.u_GetSiteIRRF());
  EXPECT_EQ(PreferenciasPadrao::SiteINSS, p.u_GetSiteINSS());
  EXPECT_EQ(PreferenciasPadrao::SiteSESTSENAT, p.u_GetSiteSESTSENAT());
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, p.u_GetSiteDesenvolvedor());
  EXPECT_EQ("N", p.u_GetDesabilitarAcesso());
}

TEST(Preferencias, EmptySiteReadsAsDefaultAndAccessFlagIsUpperCasedBack) {
  InstalacaoTeste inst(false);
  GravaIni(G().PreferencesFile, "Operacional", "Site INSS", "");
  GravaIni(G().PreferencesFile, "Operacional", "Valor Mínimo IR", "1.250,00");
  GravaIni(G().PreferencesFile, "Internet", "Desabilitar Acesso", "s");
  TfPreferences p;
  EXPECT_EQ(PreferenciasPadrao::SiteINSS, p.u_GetSiteINSS());
  EXPECT_EQ("1.250,00", p.u_GetValorMinimoIR());
  EXPECT_EQ("S", p.u_GetDesabilitarAcesso());
  EXPECT_EQ("S", LeIni(G().PreferencesFile, "Internet", "Desabilitar Acesso"));
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, LeIni(G().PreferencesFile, "Internet", "Site Desenvolvedor"));
  // Nothing is cached: a later change is read.
  GravaIni(G().PreferencesFile, "Operacional", "Valor Mínimo IR", "20,00");
  EXPECT_EQ("20,00", p.u_GetValorMinimoIR());
}

TEST(Inicio, FolderKeysAreWrittenOnlyWhenAbsent) {
  InstalacaoTeste inst(false);
  GravaIni(G().PreferencesFile, "Interface", "Work Folder", "/outro/lugar/");
  G().AjustaPreferenciasPastas();
  EXPECT_EQ("/outro/lugar/", LeIni(G().PreferencesFile, "Interface", "Work Folder"));
  EXPECT_EQ(G().BackupFolder, LeIni(G().PreferencesFile, "Interface", "Backup Folder"));
  EXPECT_EQ(G().TempFolder, LeIni(G().PreferencesFile, "Interface", "Download Folder"));
}

// The data layer and the report service see the installation's folders,
// including a reports folder moved by the installation settings.
TEST(Inicio, DataContextFollowsTheFoldersAndTheReportsKey) {
  InstalacaoTeste inst(false);
  const TContextoDados& c = ContextoDados();
  EXPECT_EQ(G().ConnectionFile, c.ConnectionFile);
  EXPECT_EQ(G().ExeFolder, c.ExeFolder);
  EXPECT_EQ(G().WorkspaceFolder, c.WorkspaceFolder);
  EXPECT_EQ(G().WorkFolder, c.WorkFolder);
  EXPECT_EQ(G().ReportsFolder, c.ReportsFolder);
  GravaIni(G().ConnectionFile, "Firebird", "Reports", inst.dir.filePath("Modelos"));
  G().AjustaPreferenciasPastas();
  EXPECT_EQ(IncluiBarra(inst.dir.filePath("Modelos")), c.ReportsFolder);
  EXPECT_EQ(G().ReportsFolder, c.ReportsFolder);
}

TEST(Inicio, VersionChangeDeletesOldLayoutsOnce) {
  InstalacaoTeste inst(false);
  auto cria = [](const QString& f) {
    QFile a(f);
    a.open(QIODevice::WriteOnly);
    a.write("x");
  };
  cria(G().AppFolder + "rzPreferences.ini");
  cria(G().AppFolder + "dxPreferences.ini");
  cria(G().ProfilesFolder + "fCadastrarPessoaDBGrid.txt");
  cria(G().ProfilesFolder + "outro.dat");
  EXPECT_TRUE(LimpezaMudancaVersao());
  EXPECT_FALSE(QFile::exists(G().AppFolder + "rzPreferences.ini"));
  EXPECT_FALSE(QFile::exists(G().AppFolder + "dxPreferences.ini"));
  EXPECT_FALSE(QFile::exists(G().ProfilesFolder + "fCadastrarPessoaDBGrid.txt"));
  EXPECT_TRUE(QFile::exists(G().ProfilesFolder + "outro.dat"));
  EXPECT_EQ("23.0", LeIni(G().PreferencesFile, "Interface", "ProductVersion"));
  cria(G().AppFolder + "rzPreferences.ini");
  EXPECT_FALSE(LimpezaMudancaVersao());
  EXPECT_TRUE(QFile::exists(G().AppFolder + "rzPreferences.ini"));
}

TEST(Inicio, HelpFolderFromClienteIniEvenWhenEmpty) {
  InstalacaoTeste inst(false);
  GravaIni(G().ConnectionFile, "Firebird", "HelpDir", "/ajuda/instalacao");
  DefineArquivosAjuda();
  EXPECT_EQ(QDir::toNativeSeparators("/ajuda/instalacao/Quintar/index.html"), G().HelpFile);
  EXPECT_EQ(QDir::toNativeSeparators("/ajuda/instalacao/Quintar.pdf"), G().ManualFile);
  GravaIni(G().AppFolder + "cliente.ini", "CurrentVersion", "HelpDir", "");
  DefineArquivosAjuda();
  EXPECT_EQ(QDir::toNativeSeparators("Quintar/index.html"), G().HelpFile);
}

TEST(Inicio, SharedHelpFolderCopiesMissingAndDifferingFiles) {
  InstalacaoTeste inst(false);
  QTemporaryDir compartilhada;
  auto escreve = [](const QString& f, const QByteArray& d) {
    QFile a(f);
    a.open(QIODevice::WriteOnly);
    a.write(d);
  };
  QDir(compartilhada.path()).mkpath("Quintar/imagens");
  escreve(compartilhada.filePath("Quintar/index.html"), "novo índice");
  escreve(compartilhada.filePath("Quintar/imagens/fMain.png"), "png");
  escreve(compartilhada.filePath("Quintar.pdf"), "pdf");
  escreve(G().HelpFolder + "Quintar.pdf", "pdf");  // same size: kept
  QDir(G().HelpFolder).mkpath("Quintar");
  escreve(G().HelpFolder + "Quintar/index.html", "velho");
  const QString local = G().HelpFolder;
  GravaIni(G().ConnectionFile, "Firebird", "Help", compartilhada.path());
  AplicaAjudaCompartilhada();
  QFile indice(local + "Quintar/index.html");
  ASSERT_TRUE(indice.open(QIODevice::ReadOnly));
  EXPECT_EQ("novo índice", QString::fromUtf8(indice.readAll()));
  EXPECT_TRUE(QFile::exists(local + "Quintar/imagens/fMain.png"));
  EXPECT_EQ(IncluiBarra(compartilhada.path()), G().HelpFolder);
}

TEST(Inicio, ToolsKeyAndEmbeddedEngine) {
  InstalacaoTeste inst(false);
  EXPECT_EQ("\\Software\\Vornsoft\\Quintarel\\Tools", CalculaToolsPath("/programas/Quintarel.2/"));
  GravaIni(G().ConnectionFile, "Firebird", "ServerType", "EmBedded");
  EXPECT_TRUE(ServidorEmbarcado());
  GravaIni(G().ConnectionFile, "Firebird", "ServerType", "server");
  EXPECT_FALSE(ServidorEmbarcado());
}
