// The pieces of the version update that need no network: the version file,
// the comparison of versions, the safe extraction, the replacement of the
// programs and the channel through which copies are asked to close.
#include "PacoteTeste.h"
#include "framework/Erro.h"
#include "maintenance/AtualizacaoVersao.h"
#include "maintenance/CanalInstalacao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

QString Erro_(const std::function<void()>& AF) {
  try {
    AF();
  } catch (const Erro& e) {
    return e.Mensagem();
  }
  return {};
}

// Every file under the folder, relative, with its content.
QMap<QString, QByteArray> Conteudo(const QString& APasta) {
  QMap<QString, QByteArray> r;
  QDirIterator it(APasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString c = it.next();
    r[QDir(APasta).relativeFilePath(c)] = QFileInfo(c).isSymLink() ? QByteArray("<link>") : LeArquivo(c);
  }
  return r;
}

const QByteArray kHash(64, 'a');

}  // namespace

TEST(VersaoPublicada, VersionsCompareAsNumbers) {
  struct Caso {
    const char* publicada;
    const char* instalada;
    ComparacaoVersao esperado;
  } casos[] = {
      {"9.0", "23.0", ComparacaoVersao::MaisAntiga},   {"23.0", "23.0", ComparacaoVersao::Igual},
      {"23", "23.0", ComparacaoVersao::Igual},         {"23.0.1", "23.0", ComparacaoVersao::MaisRecente},
      {"100.0", "23.0", ComparacaoVersao::MaisRecente}, {"23.10", "23.9", ComparacaoVersao::MaisRecente},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(c.esperado, ComparaVersoes(QVersionNumber::fromString(QString::fromLatin1(c.publicada)),
                                         QString::fromLatin1(c.instalada)))
        << c.publicada << " x " << c.instalada;
}

TEST(VersaoPublicada, VersionFileIsReadAndRefusedWhenIncomplete) {
  QTemporaryDir dir;
  const QString arq = dir.filePath("ProductVersion.txt");
  GravaArquivo(arq, "[Outro]\r\nRelease=99.0\r\n[Quintarel]\r\nVersion=24.0 (março)\r\nRelease=24.0\r\n"
                    "Package=Quintarel-24.zip\r\nSHA256=" + kHash + "\r\n");
  const VersaoPublicada v = LeArquivoVersao(arq, "Quintarel");
  EXPECT_EQ("24.0 (março)", v.Version);
  EXPECT_EQ(QVersionNumber(24, 0), v.Release);
  EXPECT_EQ("Quintarel-24.zip", v.Pacote);
  EXPECT_EQ(kHash, v.Sha256);

  struct Caso {
    QByteArray secao;
    const char* motivo;
  } casos[] = {
      {"Release=24.0\r\nSHA256=" + kHash, "sem seção"},
      {"[Quintarel]\r\nRelease=24.x\r\nSHA256=" + kHash, "versão inválida"},
      {"[Quintarel]\r\nRelease=24.0\r\n", "sem SHA-256"},
      {"[Quintarel]\r\nRelease=24.0\r\nSHA256=abc\r\n", "SHA-256 curto"},
      {"[Quintarel]\r\nRelease=24.0\r\nPackage=../fora.zip\r\nSHA256=" + kHash, "nome de pacote com .."},
      {"[Quintarel]\r\nRelease=24.0\r\nPackage=/tmp/x.zip\r\nSHA256=" + kHash, "nome absoluto"},
  };
  for (const Caso& c : casos) {
    GravaArquivo(arq, c.secao);
    EXPECT_FALSE(Erro_([&] { LeArquivoVersao(arq, "Quintarel"); }).isEmpty()) << c.motivo;
  }
}

TEST(PacoteSeguro, EntriesThatLeaveTheFolderRefuseTheWholePackage) {
  struct Caso {
    EntradaZip entrada;
    const char* motivo;
  } casos[] = {
      {{"../fora.txt", "x"}, "sobe um nível"},
      {{"sub/../../fora.txt", "x"}, "sobe no meio do nome"},
      {{"/tmp/quintarel-absoluto.txt", "x"}, "nome absoluto"},
      {{"C:/Windows/fora.txt", "x"}, "letra de unidade"},
      {{"..\\fora.txt", "x"}, "barra invertida"},
      {{"link", "/etc/passwd", S_IFLNK | 0777}, "link"},
  };
  for (const Caso& c : casos) {
    QTemporaryDir dir;
    const QString base = dir.filePath("download");
    const QString zip = dir.filePath("p.zip");
    CriaZip(zip, {{"Quintarel", "programa novo"}, c.entrada});
    const QString msg = Erro_([&] { ExtraiPacoteSeguro(zip, base); });
    EXPECT_TRUE(msg.contains("Nada foi instalado")) << c.motivo << ": " << msg.toStdString();
    EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.motivo;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fora.txt"))) << c.motivo;
    EXPECT_FALSE(QFileInfo::exists("/tmp/quintarel-absoluto.txt")) << c.motivo;
  }
}

TEST(PacoteSeguro, GoodPackageIsExtractedIntoAFreshFolderWithItsModes) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("p.zip");
  CriaZip(zip, {{"Quintarel", "programa", S_IFREG | 0755}, {"docs/", {}, S_IFDIR | 0755},
                {"docs/leiame.html", "<p>oi</p>"}, {"./lib/libx.so", "lib"}});
  const QString a = ExtraiPacoteSeguro(zip, dir.filePath("download"));
  const QString b = ExtraiPacoteSeguro(zip, dir.filePath("download"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.startsWith(QDir(dir.filePath("download")).canonicalPath() + "/"));
  const QMap<QString, QByteArray> esperado{
      {"Quintarel", "programa"}, {"docs/leiame.html", "<p>oi</p>"}, {"lib/libx.so", "lib"}};
  EXPECT_EQ(esperado, Conteudo(a));
  EXPECT_TRUE(QFileInfo(a + "/Quintarel").isExecutable());
  EXPECT_FALSE(QFileInfo(a + "/lib/libx.so").isExecutable());
}

TEST(PacoteSeguro, DamagedOrMissingPackageSaysSo) {
  QTemporaryDir dir;
  GravaArquivo(dir.filePath("lixo.zip"), "isto não é um zip");
  EXPECT_TRUE(Erro_([&] { ExtraiPacoteSeguro(dir.filePath("lixo.zip"), dir.filePath("d")); }).contains("ZIP"));
  EXPECT_TRUE(Erro_([&] { ExtraiPacoteSeguro(dir.filePath("nada.zip"), dir.filePath("d")); }).contains("ZIP"));
}

TEST(SubstituiProgramas, AFailedSwapPutsEveryPreviousFileBack) {
  QTemporaryDir dir;
  const QString inst = dir.filePath("inst"), novo = dir.filePath("novo");
  QDir().mkpath(inst + "/lib");
  QDir().mkpath(novo + "/lib");
  for (const char* n : {"Quintarel", "lib/libx.so", "z_ultimo"}) {
    GravaArquivo(inst + "/" + n, QByteArray("antigo ") + n);
    GravaArquivo(novo + "/" + n, QByteArray("novo ") + n);
  }
  GravaArquivo(novo + "/acrescentado", "novo");
  const auto antes = Conteudo(inst);
  // The last file cannot be set aside: a folder holds the name it would take.
  QDir().mkpath(inst + "/z_ultimo.atualizacao-anterior/ocupado");
  const QString msg = Erro_([&] { SubstituiProgramas(novo, inst); });
  EXPECT_TRUE(msg.contains("versão instalada foi mantida")) << msg.toStdString();
  QDir(inst + "/z_ultimo.atualizacao-anterior").removeRecursively();
  EXPECT_EQ(antes, Conteudo(inst));

  // Without the obstacle every file is replaced and nothing is left beside them.
  EXPECT_EQ(QStringList({"Quintarel", "acrescentado", "lib/libx.so", "z_ultimo"}), SubstituiProgramas(novo, inst));
  EXPECT_EQ(Conteudo(novo), Conteudo(inst));
}

TEST(TipoInstalacao, ProgramUnderUsrIsTheDebianPackage) {
  EXPECT_EQ(TipoInstalacao::PacoteDebian, DetectaTipoInstalacao("/usr/bin"));
  EXPECT_EQ(TipoInstalacao::PacoteDebian, DetectaTipoInstalacao("/usr/lib/quintarel/"));
  EXPECT_EQ(TipoInstalacao::Pasta, DetectaTipoInstalacao("/usrx/bin"));
  EXPECT_EQ(TipoInstalacao::Pasta, DetectaTipoInstalacao("/home/ana/Quintarel"));
}

// A copy of the program in its own thread, answering close requests.
class CopiaTeste {
 public:
  CopiaTeste(const QString& APasta, const QString& AId, bool AAceita) {
    thread_.start();
    canal_ = new CanalInstalacao(
        APasta,
        [this, AAceita] {
          ++pedidos;
          if (AAceita) canal_->deleteLater();  // the copy ends: its socket goes away
          return AAceita;
        },
        AId);
    canal_->moveToThread(&thread_);
    // A copy that refused or was never asked ends with its thread.
    QObject::connect(&thread_, &QThread::finished, canal_, &QObject::deleteLater);
    bool ok = false;
    QMetaObject::invokeMethod(canal_, [this, &ok] { ok = canal_->Inicia(); }, Qt::BlockingQueuedConnection);
    if (!ok) throw std::runtime_error("canal não iniciou");
  }
  ~CopiaTeste() {
    thread_.quit();
    thread_.wait();
  }
  std::atomic<int> pedidos = 0;

 private:
  QThread thread_;
  CanalInstalacao* canal_ = nullptr;
};

TEST(CanalInstalacao, OtherCopiesOfTheSameInstallationAreAskedToClose) {
  QTemporaryDir dir, outra;
  CopiaTeste aceita(dir.path(), "101", true);
  CopiaTeste recusa(dir.path(), "102", false);
  CopiaTeste alheia(outra.path(), "103", true);
  // A socket left by a copy that ended without closing it.
  GravaArquivo(CanalInstalacao::PastaCanais(dir.path()) + "/104", "");
  EXPECT_EQ(1, CanalInstalacao::PedeFechamento(dir.path(), "100", 3000));
  EXPECT_EQ(1, aceita.pedidos);
  EXPECT_EQ(1, recusa.pedidos);
  EXPECT_EQ(0, alheia.pedidos);
  EXPECT_FALSE(QFileInfo::exists(CanalInstalacao::PastaCanais(dir.path()) + "/104"));
  // The asking copy itself is never asked.
  EXPECT_EQ(0, CanalInstalacao::PedeFechamento(dir.path(), "102", 3000));
  EXPECT_EQ(1, recusa.pedidos);
}
