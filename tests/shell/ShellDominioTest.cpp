// Folders, shared texts, preference readers, help files and the clean-up
// after a version change.
#include "InstalacaoTeste.h"
#include "framework/Preferencias.h"
#include "data/ContextoDados.h"
#include "shell/Inicializacao.h"
#include "shell/TextosInterface.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

// The first path component spelled exactly "Bin" is swapped for Backup or Database, so /d/App/Bin
// gives /d/App/Backup/ and /d/Bin/App/Bin gives /d/Backup/App/Bin/; "bin" or "Binario" count as
// ordinary names and get subfolders, and Help always stays under the working folder.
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
    // Expected and given paths both pass through toNativeSeparators, so the table holds on either
    // separator.
    G().ConfiguraPastas(QDir::toNativeSeparators(c.trabalho), "/x");
    EXPECT_EQ(QDir::toNativeSeparators(c.backup), G().BackupFolder) << c.trabalho.toStdString();
    EXPECT_EQ(QDir::toNativeSeparators(c.database), G().DatabaseFolder);
    EXPECT_EQ(QDir::toNativeSeparators(c.help), G().HelpFolder);
    EXPECT_TRUE(G().AppFolder.endsWith(s));
  }
}

// Texts exist for numbers 1 to 4; 0 and 5, just outside, give an empty string.
TEST(Textos, SharedMessagesByNumber) {
  EXPECT_EQ("Excluir o registro?", MensagemExclusao(1));
  EXPECT_TRUE(MensagemExclusao(2).startsWith("Obrigação já realizada!\rOperação"));
  EXPECT_TRUE(MensagemExclusao(3).contains("\rDeseja continuar?"));
  EXPECT_TRUE(MensagemExclusao(4).startsWith("A operação eliminará"));
  EXPECT_TRUE(MensagemExclusao(0).isEmpty());
  EXPECT_TRUE(MensagemExclusao(5).isEmpty());
}

// Once InstalaTextosPadrao has run, the standard buttons take Portuguese captions, each with a
// mnemonic except Cancelar.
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

// Built with false, the installation has no connection file and the preference file is never
// written, so every reader falls back to its default.
TEST(Preferencias, EveryReaderGivesItsDefaultWithoutAFile) {
  InstalacaoTeste inst(false);
  const TPreferencias& p = Preferencias();
  EXPECT_EQ("LeftTop", p.PosicaoJanela());
  EXPECT_EQ("", p.EnderecoTabelas());  // the developer's site then
  EXPECT_EQ("", p.EnderecoAtualizacao());
  EXPECT_EQ("", p.ArquivoCA());
  EXPECT_EQ(std::nullopt, p.Pasta(PastaPreferida::Trabalho));  // the caller's folder then
  EXPECT_EQ(std::nullopt, p.Pasta(PastaPreferida::Backup));
  EXPECT_EQ(std::nullopt, p.Pasta(PastaPreferida::Download));
  EXPECT_EQ(-16777192, p.CorCampos());
  EXPECT_EQ("", p.FonteCampos());  // the platform's font
  EXPECT_TRUE(p.RealcaCampoSobMouse());
  EXPECT_TRUE(p.ExibeBoasVindas());
  EXPECT_EQ("0", p.VersaoProduto());
  EXPECT_EQ(1000, p.ValorMinimoGPS().Centavos());
  EXPECT_EQ(1000, p.ValorMinimoIR().Centavos());
  EXPECT_EQ(OpcaoLogo::Preto, p.Logo(GuiaColorida::GPS));
  EXPECT_EQ(OpcaoLogo::Preto, p.Logo(GuiaColorida::DARF));
  EXPECT_EQ(PreferenciasPadrao::SiteIRRF, p.Site(SiteTabela::IRRF));
  EXPECT_EQ(PreferenciasPadrao::SiteINSS, p.Site(SiteTabela::INSS));
  EXPECT_EQ(PreferenciasPadrao::SiteSESTSENAT, p.Site(SiteTabela::SESTSENAT));
  EXPECT_FALSE(p.AcessoDesabilitado());
  const TConfigInternet internet = p.CarregaConfigInternet();
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, internet.SiteDesenvolvedor);
  EXPECT_FALSE(internet.AcessoDesabilitado);
}

// An empty site reads as the default; "1.250,00" in Brazilian notation gives 125000 centavos; a
// lower-case "s" counts as set and is written back as "S", and loading the internet settings also
// writes the developer site key.
TEST(Preferencias, EmptySiteReadsAsDefaultAndAccessFlagIsUpperCasedBack) {
  InstalacaoTeste inst(false);
  GravaIni(Preferencias().Arquivo(), "Operacional", "Site INSS", "");
  GravaIni(Preferencias().Arquivo(), "Operacional", "Valor Mínimo IR", "1.250,00");
  GravaIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso", "s");
  const TPreferencias& p = Preferencias();
  EXPECT_EQ(PreferenciasPadrao::SiteINSS, p.Site(SiteTabela::INSS));
  EXPECT_EQ(125000, p.ValorMinimoIR().Centavos());
  EXPECT_TRUE(p.CarregaConfigInternet().AcessoDesabilitado);
  EXPECT_EQ("S", LeIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso"));
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, LeIni(Preferencias().Arquivo(), "Internet", "Site Desenvolvedor"));
  // Nothing is cached: a later change is read.
  GravaIni(Preferencias().Arquivo(), "Operacional", "Valor Mínimo IR", "20,00");
  EXPECT_EQ(2000, p.ValorMinimoIR().Centavos());
}

// AjustaPreferenciasPastas keeps a Work Folder already present and fills only the missing backup
// and download keys, from BackupFolder and TempFolder.
TEST(Inicio, FolderKeysAreWrittenOnlyWhenAbsent) {
  InstalacaoTeste inst(false);
  GravaIni(Preferencias().Arquivo(), "Interface", "Work Folder", "/outro/lugar/");
  G().AjustaPreferenciasPastas();
  EXPECT_EQ("/outro/lugar/", LeIni(Preferencias().Arquivo(), "Interface", "Work Folder"));
  EXPECT_EQ(G().BackupFolder, LeIni(Preferencias().Arquivo(), "Interface", "Backup Folder"));
  EXPECT_EQ(G().TempFolder, LeIni(Preferencias().Arquivo(), "Interface", "Download Folder"));
}

// The data layer and the report service see the installation's folders,
// including a reports folder moved by the installation settings.
TEST(Inicio, DataContextFollowsTheFoldersAndTheReportsKey) {
  // The data context must mirror G()'s folders, and a Reports key in the connection file, once
  // AjustaPreferenciasPastas runs, moves both to that folder with a trailing separator added.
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

// The first call removes the two old preference files and the grid layout file, keeps an unrelated
// profile file, records version 23.0 and returns true; a second call finds that version, returns
// false and deletes nothing.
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
  EXPECT_EQ("23.0", LeIni(Preferencias().Arquivo(), "Interface", "ProductVersion"));
  cria(G().AppFolder + "rzPreferences.ini");
  EXPECT_FALSE(LimpezaMudancaVersao());
  EXPECT_TRUE(QFile::exists(G().AppFolder + "rzPreferences.ini"));
}

// The connection file's HelpDir puts the help under it; a HelpDir key in cliente.ini is honoured
// even when empty, leaving only a relative path.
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

// From the shared folder named by the Help key, an index whose contents differ replaces the local
// one, a missing image is copied, and then HelpFolder itself points at the shared folder; the
// local path is kept first because HelpFolder changes.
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

// ServerType is compared without regard to case: "EmBedded" counts as embedded, "server" does not.
TEST(Inicio, ToolsKeyAndEmbeddedEngine) {
  InstalacaoTeste inst(false);
  EXPECT_EQ("\\Software\\Vornsoft\\Quintarel\\Tools", CalculaToolsPath("/programas/Quintarel.2/"));
  GravaIni(G().ConnectionFile, "Firebird", "ServerType", "EmBedded");
  EXPECT_TRUE(ServidorEmbarcado());
  GravaIni(G().ConnectionFile, "Firebird", "ServerType", "server");
  EXPECT_FALSE(ServidorEmbarcado());
}
