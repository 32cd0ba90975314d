// The version update against a local HTTPS server with a test CA: a good
// package is installed and its version reported; every faulty one leaves the
// installation as it was and says why.
#include "PacoteTeste.h"
#include "framework/Preferencias.h"
#include "framework/Erro.h"
#include "framework/Transferencia.h"
#include "maintenance/AtualizacaoVersao.h"
#include "maintenance/ui/TfAtualizarVersao.h"
#include "shell/InstalacaoTeste.h"
#include "support/ServidorHttpsTeste.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Hex SHA-256 of the bytes, the form written after SHA256= in the version file; the "hash errado"
// case hashes other text so it never matches the package.
QByteArray Sha256(const QByteArray& ADados) { return QCryptographicHash::hash(ADados, QCryptographicHash::Sha256).toHex(); }

// The temporary folder and its p.zip are deleted when d goes out of scope, so only the returned
// bytes outlive the call.
QByteArray Zip(const QList<EntradaZip>& AEntradas) {
  QTemporaryDir d;
  CriaZip(d.filePath("p.zip"), AEntradas);
  return LeArquivo(d.filePath("p.zip"));
}

// Each test starts from an installed 23.0 with the user's database and settings beside the
// programs, and a site folder that the HTTPS test servers serve.
class AtualizacaoRede : public ::testing::Test {
 protected:
  // Certificates are made once and shared by every test of the suite; Opcoes points each download
  // at their CA file.
  static void SetUpTestSuite() { certs_ = new CertificadosTeste; }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }

  void SetUp() override {
    programa_ = inst_.dir.filePath("programa");
    QDir().mkpath(programa_);
    GravaArquivo(programa_ + "/Quintarel", "programa 23.0");
    GravaArquivo(programa_ + "/Salvora", "backup 23.0");
    // The user's book and settings beside the programs.
    QDir().mkpath(programa_ + "/Database");
    GravaArquivo(programa_ + "/Database/QUINTAREL.FDB", "o livro");
    GravaArquivo(programa_ + "/anydac.ini", "[Firebird]\r\nPassword=segredo\r\n");
    QDir().mkpath(Publicado());
    // bom_ passes every check: both programs executable (0755), a new Help page, and neither the
    // database nor the settings, so the window test can verify the new Help page and the
    // executable bit.
    bom_ = Zip({{"Quintarel", "programa 24.0", S_IFREG | 0755}, {"Salvora", "backup 24.0", S_IFREG | 0755},
                {"Help/leiame.html", "<p>24</p>"}});
  }

  // Servers are rooted at "site", so this folder is what the URLs end in "download/".
  QString Publicado() const { return inst_.dir.filePath("site/download"); }

  // Publishes a version file and its package.
  void Publica(const QString& ARelease, const QByteArray& APacote, const QByteArray& AHash) {
    // Both Version and Release take ARelease; AHash is passed apart from the package, so a test
    // can publish a hash that does not match.
    GravaArquivo(Publicado() + "/Quintarel.zip", APacote);
    GravaArquivo(Publicado() + "/ProductVersion.txt",
                 "[Quintarel]\r\nVersion=" + ARelease.toUtf8() + "\r\nRelease=" + ARelease.toUtf8() +
                     "\r\nPackage=Quintarel.zip\r\nSHA256=" + AHash + "\r\n");
  }

  // Downloads land in Temp inside the test installation, which the failure checks inspect for
  // leftovers.
  ContextoAtualizacao Contexto(const QString& ABase) const {
    ContextoAtualizacao c;
    c.Produto = "Quintarel";
    c.VersaoInstalada = "23.0";
    c.PastaPrograma = programa_;
    c.NomePrograma = "Quintarel";
    c.PastaDownload = inst_.dir.filePath("Temp");
    c.EnderecoBase = ABase;
    return c;
  }

  OpcoesTransferencia Opcoes() const {
    OpcoesTransferencia o;
    // With only the test CA accepted, a self-signed server (Modo::Autoassinado) is refused.
    o.ArquivoCA = certs_->CaminhoCA();
    o.TempoConexaoSegundos = 5;
    o.TempoLentoSegundos = 2;
    return o;
  }

  // Programs, Help page, database and settings read together; comparing two snapshots shows
  // whether a failed update touched any of them.
  QMap<QString, QByteArray> Instalado() const {
    return {{"Quintarel", LeArquivo(programa_ + "/Quintarel")}, {"Salvora", LeArquivo(programa_ + "/Salvora")},
            {"Help", LeArquivo(programa_ + "/Help/leiame.html")},
            {"base", LeArquivo(programa_ + "/Database/QUINTAREL.FDB")},
            {"conexao", LeArquivo(programa_ + "/anydac.ini")}};
  }

  static CertificadosTeste* certs_;
  InstalacaoTeste inst_{false};
  QString programa_;
  QByteArray bom_;
};

CertificadosTeste* AtualizacaoRede::certs_ = nullptr;

// Each case publishes a faulty package or version file and runs the same check, download and
// install sequence, expecting an Erro whose message names the cause.
TEST_F(AtualizacaoRede, FaultyUpdatesLeaveTheInstallationAndSayWhy) {
  // Valid packages whose only fault is one entry: one leaves the folder, one is absolute, one
  // lacks the program, and one carries the user's database or connection settings.
  const QByteArray fora = Zip({{"Quintarel", "programa 24.0"}, {"../fora.txt", "escapou"}});
  const QByteArray absoluto = Zip({{"Quintarel", "programa 24.0"}, {"/tmp/quintarel-fora.txt", "escapou"}});
  const QByteArray semPrograma = Zip({{"Salvora", "backup 24.0"}});
  const QByteArray comBase = Zip({{"Quintarel", "programa 24.0"}, {"Database/QUINTAREL.FDB", "not a database"}});
  const QByteArray comConexao = Zip({{"Quintarel", "programa 24.0"}, {"anydac.ini", "[Firebird]\r\n"}});
  using Modo = ServidorHttpsTeste::Modo;
  struct Caso {
    const char* nome;
    QString release;
    QByteArray pacote;
    QByteArray hash;
    Modo modoPacote;  // the server of the package (the version file is always served well)
    // Mode of the server that answers for the version file; only "servidor travado" sets it to
    // something other than Normal.
    Modo modoVersao;
    // Text that must appear in the error message.
    const char* motivo;
  } casos[] = {
      {"hash errado", "24.0", bom_, Sha256("outro"), Modo::Normal, Modo::Normal, "SHA-256"},
      {"download truncado", "24.0", bom_, Sha256(bom_), Modo::Truncado, Modo::Normal, "download"},
      {"entrada ../", "24.0", fora, Sha256(fora), Modo::Normal, Modo::Normal, "../fora.txt"},
      {"entrada absoluta", "24.0", absoluto, Sha256(absoluto), Modo::Normal, Modo::Normal, "/tmp/quintarel-fora.txt"},
      {"sem o programa", "24.0", semPrograma, Sha256(semPrograma), Modo::Normal, Modo::Normal, "não contém o programa"},
      {"a base de dados", "24.0", comBase, Sha256(comBase), Modo::Normal, Modo::Normal,
       "\"Database/QUINTAREL.FDB\", que não é um arquivo do programa"},
      {"as configurações", "24.0", comConexao, Sha256(comConexao), Modo::Normal, Modo::Normal,
       "\"anydac.ini\", que não é um arquivo do programa"},
      {"versão anterior", "9.0", bom_, Sha256(bom_), Modo::Normal, Modo::Normal, "anterior à instalada"},
      {"certificado sem CA", "24.0", bom_, Sha256(bom_), Modo::Autoassinado, Modo::Normal, "download"},
      {"servidor travado", "24.0", bom_, Sha256(bom_), Modo::Normal, Modo::Travado, "verificar a versão"},
  };
  // Taken once: every case must leave this same state, so a leak in one case also fails the cases
  // after it.
  const auto antes = Instalado();
  for (const Caso& c : casos) {
    // Overwrites the files of the previous case in the shared site folder.
    Publica(c.release, c.pacote, c.hash);
    ServidorHttpsTeste versao(*certs_, inst_.dir.filePath("site"), c.modoVersao);
    // Two servers over the same folder, each with its own mode, so the version file and the
    // package can fail independently.
    ServidorHttpsTeste pacote(*certs_, inst_.dir.filePath("site"), c.modoPacote);
    const OpcoesTransferencia o = Opcoes();
    // The version file from one server, the package from the other.
    AtualizadorVersao a(Contexto(versao.Url("download/")), [&](const QString& AUrl, const QString& ADestino) {
      QString url = AUrl;
      // Everything except the version file is redirected from the version server's base URL to the
      // package server.
      if (!AUrl.endsWith("ProductVersion.txt")) url.replace(versao.Url(), pacote.Url());
      BaixaArquivo(url, ADestino, o);
    });
    // Stays empty when nothing throws, so a faulty case that installed without error fails the
    // first expectation.
    QString msg;
    int fechamentos = 0;
    try {
      const VersaoPublicada v = a.Verifica();
      // The close callback counts calls and returns 0; a refused package must fail before
      // InstalaPasta gets as far as asking other copies to close.
      a.InstalaPasta(a.BaixaPacote(v), [&] { return ++fechamentos, 0; });
    } catch (const Erro& e) {
      msg = e.Mensagem();
    }
    EXPECT_TRUE(msg.contains(QString::fromUtf8(c.motivo))) << c.nome << ": " << msg.toStdString();
    EXPECT_EQ(antes, Instalado()) << c.nome;
    EXPECT_EQ(0, fechamentos) << c.nome << ": no copy is asked to close for a package that is not installed";
    EXPECT_FALSE(QFileInfo::exists(inst_.dir.filePath("fora.txt"))) << c.nome;
    EXPECT_FALSE(QFileInfo::exists(inst_.dir.filePath("Temp/Quintarel.zip"))) << c.nome << ": a bad package is not kept";
    // No leftover atualizacao-* extraction folder may stay in Temp.
    EXPECT_TRUE(QDir(inst_.dir.filePath("Temp")).entryList({"atualizacao-*"}, QDir::Dirs).isEmpty()) << c.nome;
  }
  // The target of the absolute entry is checked after every case has run.
  EXPECT_FALSE(QFileInfo::exists("/tmp/quintarel-fora.txt"));
}

TEST_F(AtualizacaoRede, WindowInstallsAGoodPackageAndReportsTheNewVersion) {
  Publica("24.0", bom_, Sha256(bom_));
  ServidorHttpsTeste servidor(*certs_, inst_.dir.filePath("site"));
  TfAtualizarVersao w;
  // The window builds its context through this factory, so it points at the server started above.
  w.FabricaContexto = [&] { return Contexto(servidor.Url("download/")); };
  w.Opcoes = Opcoes();
  int fechamentos = 0, reinicios = 0;
  w.FechaCopias = [&](const ContextoAtualizacao&) { return ++fechamentos, 0; };
  w.Reinicia = [&](const ContextoAtualizacao&) { ++reinicios; };
  w.show();
  QTest::mouseClick(w.btnVerificar, Qt::LeftButton);
  // The work runs while the window is busy; QTRY keeps processing events until it finishes or 30 s
  // pass.
  QTRY_VERIFY_WITH_TIMEOUT(!w.Ocupado(), 30000);
  EXPECT_EQ("programa 24.0", LeArquivo(programa_ + "/Quintarel"));
  EXPECT_EQ("<p>24</p>", LeArquivo(programa_ + "/Help/leiame.html"));
  EXPECT_TRUE(QFileInfo(programa_ + "/Quintarel").isExecutable());
  EXPECT_EQ(1, fechamentos);
  EXPECT_EQ(1, reinicios);
  EXPECT_TRUE(w.Resultado().contains("versão 24.0 foi instalada")) << w.Resultado().toStdString();
  // inst_.mensagens records every message shown: the download question, the install question, and
  // last the result text.
  ASSERT_GE(inst_.mensagens.size(), 3);
  EXPECT_TRUE(inst_.mensagens[0].contains("Deseja baixar a versão mais recente 24.0?"));
  EXPECT_TRUE(inst_.mensagens[1].startsWith("Deseja instalar agora a nova versão?"));
  EXPECT_EQ(w.Resultado(), inst_.mensagens.last());
  EXPECT_EQ("Versão 24.0 instalada.", w.lblProgress->text());
}

TEST_F(AtualizacaoRede, WindowRefusesAWrongHashAndKeepsTheProgram) {
  // The package is good, but the published hash belongs to other text.
  Publica("24.0", bom_, Sha256("outro pacote"));
  ServidorHttpsTeste servidor(*certs_, inst_.dir.filePath("site"));
  TfAtualizarVersao w;
  w.FabricaContexto = [&] { return Contexto(servidor.Url("download/")); };
  w.Opcoes = Opcoes();
  int reinicios = 0;
  // Nothing asks to close, but installation must stop before it.
  w.FechaCopias = [](const ContextoAtualizacao&) { return 0; };
  w.Reinicia = [&](const ContextoAtualizacao&) { ++reinicios; };
  w.show();
  QTest::mouseClick(w.btnVerificar, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!w.Ocupado(), 30000);
  EXPECT_EQ("programa 23.0", LeArquivo(programa_ + "/Quintarel"));
  EXPECT_EQ(0, reinicios);
  EXPECT_TRUE(inst_.mensagens.last().contains("SHA-256")) << inst_.mensagens.last().toStdString();
}

// Debian installs take the .deb named by DebPackage and check it against DebSHA256 instead of
// replacing the program folder.
TEST_F(AtualizacaoRede, DebianInstallHandsTheVerifiedPackageToTheSystemInstaller) {
  const QByteArray deb = "!<arch>\ndebian-binary pacote de teste";
  GravaArquivo(Publicado() + "/quintarel_24.0_amd64.deb", deb);
  // SHA256 is kept because a version file without it is refused, as the incomplete-file test
  // shows.
  GravaArquivo(Publicado() + "/ProductVersion.txt",
               "[Quintarel]\r\nRelease=24.0\r\nSHA256=" + Sha256(bom_) + "\r\nDebPackage=quintarel_24.0_amd64.deb\r\n"
               "DebSHA256=" + Sha256(deb) + "\r\n");
  ServidorHttpsTeste servidor(*certs_, inst_.dir.filePath("site"));
  struct Caso {
    bool consente;  // to the question before the system installer
    int saida;      // of the installer
    bool executa;
    const char* resultado;
  } casos[] = {
      {true, 0, true, "versão 24.0 foi instalada"},
      {true, 126, true, "não foi autorizada"},
      {false, 0, false, "O pacote conferido ficou na pasta"},
  };
  for (const Caso& c : casos) {
    QStringList perguntas;
    // Installs a handler that records each question and answers only the install question; it
    // returns the previous handler, which is restored at the end of each case.
    const ManipuladorMensagem anterior = DefineManipuladorMensagem([&](const PedidoMensagem& p) {
      perguntas << p.Texto;
      if (p.Texto.startsWith("Deseja instalar agora")) return c.consente ? int(mbSim) : int(mbNao);
      return p.Padrao;
    });
    TfAtualizarVersao w;
    w.FabricaContexto = [&] {
      ContextoAtualizacao ctx = Contexto(servidor.Url("download/"));
      ctx.Tipo = TipoInstalacao::PacoteDebian;
      return ctx;
    };
    w.Opcoes = Opcoes();
    QStringList chamadas;
    // Replaces the real installer: nothing runs, the command line is recorded and the case's exit
    // code is returned.
    w.ExecutaInstalador = [&](const QString& AProg, const QStringList& AArgs) {
      chamadas << AProg + " " + AArgs.join(' ');
      return c.saida;
    };
    w.FechaCopias = [](const ContextoAtualizacao&) { return 0; };
    w.Reinicia = [](const ContextoAtualizacao&) {};
    w.show();
    w.btnVerificarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Ocupado(), 30000);
    // The verified .deb is passed from Temp to apt through pkexec exactly once.
    if (c.executa)
      EXPECT_EQ(QStringList{"pkexec apt install --yes " + inst_.dir.filePath("Temp/quintarel_24.0_amd64.deb")},
                chamadas);
    else
      EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(w.Resultado().contains(QString::fromUtf8(c.resultado))) << w.Resultado().toStdString();
    EXPECT_TRUE(perguntas.join('\n').contains("instalador de pacotes do sistema"));
    // In every case the program folder keeps 23.0; the system installer, not this code, would
    // replace it.
    EXPECT_EQ("programa 23.0", LeArquivo(programa_ + "/Quintarel"));
    DefineManipuladorMensagem(anterior);
  }
}

TEST_F(AtualizacaoRede, DisabledInternetAndPlainHttpAddressDownloadNothing) {
  // A lower-case "s" still disables access, and afterwards the setting reads back as "S".
  GravaIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso", "s");
  TfAtualizarVersao w;
  // No context factory is set: the window must stop before building any context or download.
  w.btnVerificarClick();
  EXPECT_FALSE(w.Ocupado());
  EXPECT_TRUE(w.Resultado().startsWith("Acesso à Internet desabilitado!"));
  EXPECT_EQ("S", LeIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso"));

  GravaIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso", "N");
  GravaIni(Preferencias().Arquivo(), "Internet", "Site Desenvolvedor", "http://www.exemplo.com.br/");
  // An http developer site becomes an https address with "download/" appended.
  EXPECT_EQ("https://www.exemplo.com.br/download/", EnderecoAtualizacao());
  GravaIni(Preferencias().Arquivo(), "Internet", "Endereço Atualização", "http://www.exemplo.com.br/download/");
  // An explicit update address in plain http is refused outright instead of being upgraded.
  EXPECT_THROW(EnderecoAtualizacao(), Erro);
  w.btnVerificarClick();
  EXPECT_FALSE(w.Ocupado());
  EXPECT_TRUE(inst_.mensagens.last().contains("não é um endereço https válido")) << inst_.mensagens.last().toStdString();
}

TEST_F(AtualizacaoRede, CancelStopsTheDownloadSayingSoOnlyOnTheLabel) {
  Publica("24.0", bom_, Sha256(bom_));
  ServidorHttpsTeste versao(*certs_, inst_.dir.filePath("site"));
  ServidorHttpsTeste lento(*certs_, inst_.dir.filePath("site"), ServidorHttpsTeste::Modo::Enorme);
  TfAtualizarVersao w;
  w.FabricaContexto = [&] { return Contexto(versao.Url("download/")); };
  w.Opcoes = Opcoes();
  // Size limit for the download, since the endless stream has no end of its own.
  w.Opcoes.TamanhoMaximo = 64LL * 1024 * 1024;
  // The package comes from a server that streams without end.
  w.Transfere = [&](const QString& AUrl, const QString& ADestino, const OpcoesTransferencia& AOpcoes) {
    QString url = AUrl;
    if (!AUrl.endsWith("ProductVersion.txt")) url.replace(versao.Url(), lento.Url());
    BaixaArquivo(url, ADestino, AOpcoes);
  };
  w.FechaCopias = [](const ContextoAtualizacao&) { return 0; };
  w.Reinicia = [](const ContextoAtualizacao&) {};
  w.show();
  QTest::mouseClick(w.btnVerificar, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(w.lblProgress->text().startsWith("Download em ... "), 30000);
  EXPECT_TRUE(w.ProgressBar->isVisible());
  EXPECT_TRUE(w.btnCancelar->isEnabled());
  // Number of messages before cancelling; cancelling must add none and report only on the label.
  const qsizetype perguntas = inst_.mensagens.size();
  QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!w.Ocupado(), 30000);
  EXPECT_EQ("Download cancelado!", w.lblProgress->text());
  EXPECT_FALSE(w.ProgressBar->isVisible());
  EXPECT_EQ(perguntas, inst_.mensagens.size()) << inst_.mensagens.join('|').toStdString();
  EXPECT_EQ("programa 23.0", LeArquivo(programa_ + "/Quintarel"));
  // The partial package is removed after the cancel.
  EXPECT_FALSE(QFileInfo::exists(inst_.dir.filePath("Temp/Quintarel.zip")));
}

}  // namespace
