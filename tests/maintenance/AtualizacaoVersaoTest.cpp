// The pieces of the version update that need no network: the version file,
// the comparison of versions, the safe extraction, the replacement of the
// programs and the channel through which copies are asked to close.
#include "PacoteTeste.h"
#include "framework/Erro.h"
#include "framework/ktFuncs.h"
#include "maintenance/AtualizacaoVersao.h"
#include "maintenance/CanalInstalacao.h"
#include "support/DiscoPequeno.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Returns the message of an Erro thrown by AF, or an empty string if AF returns; any other
// exception propagates.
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
  // Lists files only, hidden ones included; directories are not entries, so empty folders do not
  // count, and symbolic links are recorded as "<link>" without being followed.
  QMap<QString, QByteArray> r;
  QDirIterator it(APasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString c = it.next();
    r[QDir(APasta).relativeFilePath(c)] = QFileInfo(c).isSymLink() ? QByteArray("<link>") : LeArquivo(c);
  }
  return r;
}

// Has the 64-character length of a hex SHA-256; only the length matters here, as opposed to the
// short "abc" case.
const QByteArray kHash(64, 'a');

}  // namespace

// The numbers are compared field by field: 23.10 is newer than 23.9, 100.0 is newer than 23.0, and
// a missing trailing ".0" counts as equal.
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
  // Release in another section is ignored; Version is kept as free text while Release is parsed as
  // a number.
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
  // Each case overwrites the file; any error message counts as a refusal.
  for (const Caso& c : casos) {
    GravaArquivo(arq, c.secao);
    EXPECT_FALSE(Erro_([&] { LeArquivoVersao(arq, "Quintarel"); }).isEmpty()) << c.motivo;
  }
}

// A single bad entry refuses the whole package, including the valid Quintarel beside it.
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
      {{"Help/link", "/etc/passwd", S_IFLNK | 0777}, "link"},
  };
  // A fresh temporary folder per case, so a file written by one case cannot hide another's result.
  for (const Caso& c : casos) {
    QTemporaryDir dir;
    const QString base = dir.filePath("download");
    const QString zip = dir.filePath("p.zip");
    CriaZip(zip, {{"Quintarel", "programa novo"}, c.entrada});
    const QString msg = Erro_([&] { ExtraiPacoteSeguro(zip, base); });
    EXPECT_TRUE(msg.contains("Nada foi instalado")) << c.motivo << ": " << msg.toStdString();
    // entryList on a missing folder is also empty, so this holds whether the folder was never
    // created or was emptied.
    EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << c.motivo;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fora.txt"))) << c.motivo;
    EXPECT_FALSE(QFileInfo::exists("/tmp/quintarel-absoluto.txt")) << c.motivo;
  }
}

// The "Help/" directory entry is not listed and the "./" prefix disappears from the extracted
// name.
TEST(PacoteSeguro, GoodPackageIsExtractedIntoAFreshFolderWithItsModes) {
  QTemporaryDir dir;
  const QString zip = dir.filePath("p.zip");
  CriaZip(zip, {{"Quintarel", "programa", S_IFREG | 0755}, {"Help/", {}, S_IFDIR | 0755},
                {"Help/leiame.html", "<p>oi</p>"}, {"./firebird/plugins/libx.so", "lib"}});
  const QString a = ExtraiPacoteSeguro(zip, dir.filePath("download"));
  const QString b = ExtraiPacoteSeguro(zip, dir.filePath("download"));
  // Each extraction gets a new subfolder under the download folder, so a repeated extraction never
  // mixes with an earlier one.
  EXPECT_NE(a, b);
  // The result is compared against the canonical path, with symbolic links in the temporary path
  // resolved.
  EXPECT_TRUE(a.startsWith(QDir(dir.filePath("download")).canonicalPath() + "/"));
  const QMap<QString, QByteArray> esperado{
      {"Quintarel", "programa"}, {"Help/leiame.html", "<p>oi</p>"}, {"firebird/plugins/libx.so", "lib"}};
  EXPECT_EQ(esperado, Conteudo(a));
  EXPECT_TRUE(QFileInfo(a + "/Quintarel").isExecutable());
  // Entries without a mode given are not marked executable.
  EXPECT_FALSE(QFileInfo(a + "/firebird/plugins/libx.so").isExecutable());
}

TEST(PacoteSeguro, DamagedOrMissingPackageSaysSo) {
  QTemporaryDir dir;
  GravaArquivo(dir.filePath("lixo.zip"), "isto não é um zip");
  EXPECT_TRUE(Erro_([&] { ExtraiPacoteSeguro(dir.filePath("lixo.zip"), dir.filePath("d")); }).contains("ZIP"));
  // A missing file and bytes that are not an archive both produce a message mentioning ZIP.
  EXPECT_TRUE(Erro_([&] { ExtraiPacoteSeguro(dir.filePath("nada.zip"), dir.filePath("d")); }).contains("ZIP"));
}

TEST(SubstituiProgramas, AFailedSwapPutsEveryPreviousFileBack) {
  QTemporaryDir dir;
  const QString inst = dir.filePath("inst"), novo = dir.filePath("novo");
  QDir().mkpath(inst + "/firebird/plugins");
  QDir().mkpath(novo + "/firebird/plugins");
  QDir().mkpath(inst + "/Reports");
  QDir().mkpath(novo + "/Reports");
  for (const char* n : {"Quintarel", "Reports/RPA.xml", "firebird/plugins/libx.so"}) {
    GravaArquivo(inst + "/" + n, QByteArray("antigo ") + n);
    GravaArquivo(novo + "/" + n, QByteArray("novo ") + n);
  }
  GravaArquivo(novo + "/Reports/acrescentado.xml", "novo");
  const auto antes = Conteudo(inst);
  // The last file cannot be set aside: a folder holds the name it would take.
  QDir().mkpath(inst + "/firebird/plugins/libx.so.atualizacao-anterior/ocupado");
  const QString msg = Erro_([&] { SubstituiProgramas(novo, inst); });
  EXPECT_TRUE(msg.contains("versão instalada foi mantida")) << msg.toStdString();
  // The obstacle is removed so the second swap below can proceed.
  QDir(inst + "/firebird/plugins/libx.so.atualizacao-anterior").removeRecursively();
  EXPECT_EQ(antes, Conteudo(inst));

  // Without the obstacle every file is replaced and nothing is left beside them.
  EXPECT_EQ(QStringList({"Quintarel", "Reports/RPA.xml", "Reports/acrescentado.xml", "firebird/plugins/libx.so"}),
            SubstituiProgramas(novo, inst));
  // No file set aside or half-written remains beside the replaced ones.
  EXPECT_EQ(Conteudo(novo), Conteudo(inst));
}

TEST(PacoteSeguro, OnlyTheProgramsOwnFilesAreEverReplaced) {
  struct Caso {
    const char* nome;
    bool doPrograma;
  } casos[] = {
      {"Quintarel", true},
      {"Salvora", true},
      {"firebird/plugins/libEngine12.so", true},
      {"firebird/firebird.conf", true},
      {"Reports/RPA.xml", true},
      {"Help/Quintar/index.html", true},
      {"Workspace/irrf_aliquotas.txt", true},
      {"translations/qtbase_pt_BR.qm", true},
      {"Database/QUINTAREL.FDB", false},
      {"anydac.ini", false},
      {"Salvora.ini", false},
      {"uxPreferences.ini", false},
      {"password.conf", false},
      {"Backup/QUINTAREL_20260101.fbk", false},
      {"firebird/lock/fb_lock_x", false},
      {"firebird/security3.fdb", false},
      {"Help/QUINTAREL.FDB", false},
      {"Workspace/tab_municipios.txt", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.doPrograma, ArquivoDoPrograma(c.nome));
    // Only refused names go through the extraction and replacement checks below.
    if (c.doPrograma) continue;
    // Neither the extraction nor the replacement takes it.
    QTemporaryDir dir;
    const QString zip = dir.filePath("p.zip");
    CriaZip(zip, {{"Quintarel", "programa novo"}, {c.nome, "not a database"}});
    const QString msg = Erro_([&] { ExtraiPacoteSeguro(zip, dir.filePath("download")); });
    EXPECT_TRUE(msg.contains("não é um arquivo do programa")) << msg.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("download")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const QString novo = dir.filePath("novo"), inst = dir.filePath("inst");
    QDir().mkpath(QFileInfo(novo + "/" + c.nome).path());
    GravaArquivo(novo + "/Quintarel", "programa novo");
    GravaArquivo(novo + "/" + c.nome, "not a database");
    QDir().mkpath(QFileInfo(inst + "/" + c.nome).path());
    GravaArquivo(inst + "/Quintarel", "programa antigo");
    GravaArquivo(inst + "/" + c.nome, "o livro");
    const auto antes = Conteudo(inst);
    // The replacement refuses the name by itself, even when the new folder did not come from an
    // extraction.
    EXPECT_TRUE(Erro_([&] { SubstituiProgramas(novo, inst); }).contains("não é um arquivo do programa"));
    EXPECT_EQ(antes, Conteudo(inst));
  }
}

TEST(PacoteSeguro, SizesThatDoNotFitTheDiskAreRefusedBeforeAnythingIsWritten) {
  // A file system of 24 MB; mounting it needs root.
  DiscoPequeno disco(24 * 1024 * 1024);
  ASSERT_TRUE(disco.Montado()) << "no small file system could be mounted here (needs root)";
  QTemporaryDir dir;
  // A few kilobytes that unpack into 12 MB, more than the disk can spare.
  const QString grande = dir.filePath("grande.zip"), pequeno = dir.filePath("pequeno.zip");
  // Twelve megabytes of zero bytes compress to under 100 KB, so the refusal must come from the
  // sizes the entries declare, not from the archive's size.
  CriaZip(grande, {{"Quintarel", "programa"}, {"Help/enorme.pdf", QByteArray(12 * 1024 * 1024, '\0')}});
  CriaZip(pequeno, {{"Quintarel", "programa"}, {"Help/leiame.html", "<p>oi</p>"}});
  ASSERT_LT(QFileInfo(grande).size(), 100 * 1024);
  const QString download = disco.Caminho("download");
  // Free space before the refused extraction; an equal value afterwards shows nothing was written.
  const qint64 livre = EspacoLivre(disco.Caminho());
  const QString msg = Erro_([&] { ExtraiPacoteSeguro(grande, download); });
  // The needed size is given with a decimal comma, as in "12,0 MB".
  EXPECT_TRUE(msg.contains("A atualização precisa de 12,0 MB")) << msg.toStdString();
  EXPECT_TRUE(msg.contains("Nada foi instalado")) << msg.toStdString();
  EXPECT_TRUE(QDir(download).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(livre, EspacoLivre(disco.Caminho()));
  // What fits goes through on the same disk.
  EXPECT_EQ((QMap<QString, QByteArray>{{"Quintarel", "programa"}, {"Help/leiame.html", "<p>oi</p>"}}),
            Conteudo(ExtraiPacoteSeguro(pequeno, download)));

  // The installation must hold the new files beside the old ones until the swap.
  const QString novo = dir.filePath("novo"), inst = disco.Caminho("inst");
  QDir().mkpath(novo + "/Help");
  QDir().mkpath(inst);
  GravaArquivo(novo + "/Quintarel", "programa novo");
  GravaArquivo(novo + "/Help/enorme.pdf", QByteArray(12 * 1024 * 1024, 'x'));
  GravaArquivo(inst + "/Quintarel", "programa antigo");
  // The new folder is on another disk, and its 12 MB must still fit on the installation's disk
  // beside the old files.
  EXPECT_TRUE(Erro_([&] { SubstituiProgramas(novo, inst); }).contains("A atualização precisa de"));
  EXPECT_EQ((QMap<QString, QByteArray>{{"Quintarel", "programa antigo"}}), Conteudo(inst));
}

TEST(SubstituiProgramas, TheNextStartCleansWhatAnInterruptedUpdateLeft) {
  QTemporaryDir dir;
  const QString inst = dir.path();
  QDir().mkpath(inst + "/Help/Quintar");
  QDir().mkpath(inst + "/Database");
  GravaArquivo(inst + "/Quintarel", "programa antigo");
  // A half-written new copy with the old file still in place: the new copy is removed.
  GravaArquivo(inst + "/Quintarel.atualizacao-novo", "programa novo pela metade");
  // Set aside, and the new one never took its place.
  GravaArquivo(inst + "/Salvora.atualizacao-anterior", "backup antigo");
  // Set aside after the new one took its place.
  GravaArquivo(inst + "/Help/Quintar/index.html", "novo");
  // The new file is already in place: only the file set aside is removed.
  GravaArquivo(inst + "/Help/Quintar/index.html.atualizacao-anterior", "antigo");
  // Three hundred leftovers, enough that the cleanup must handle many files in one folder.
  for (int i = 0; i < 300; ++i) GravaArquivo(inst + QString("/Help/Quintar/p%1.html.atualizacao-novo").arg(i), "x");
  // Not the program's files: left alone.
  GravaArquivo(inst + "/Database/QUINTAREL.FDB.atualizacao-novo", "do usuário");

  {
    // While another copy updates the installation nothing is touched.
    QLockFile trava(CanalInstalacao::PastaCanais(inst) + ".atualizacao");
    // The lock is held only inside this block; tryLock(0) does not wait.
    ASSERT_TRUE(trava.tryLock(0));
    EXPECT_TRUE(LimpaSobrasAtualizacao(inst).isEmpty());
  }
  const QStringList linhas = LimpaSobrasAtualizacao(inst);
  // Three hundred p*.html leftovers plus Quintarel, Salvora and index.html gives 303 lines.
  EXPECT_EQ(303, linhas.size());
  EXPECT_TRUE(linhas.contains("Atualização interrompida: " + inst + "/Salvora voltou ao lugar."));
  EXPECT_TRUE(linhas.contains("Atualização interrompida: " + inst + "/Quintarel.atualizacao-novo removido."));
  const QMap<QString, QByteArray> esperado{{"Quintarel", "programa antigo"},
                                           {"Salvora", "backup antigo"},
                                           {"Help/Quintar/index.html", "novo"},
                                           {"Database/QUINTAREL.FDB.atualizacao-novo", "do usuário"}};
  EXPECT_EQ(esperado, Conteudo(inst));
  // A second run finds nothing left to clean.
  EXPECT_TRUE(LimpaSobrasAtualizacao(inst).isEmpty());
}

TEST(TipoInstalacao, ProgramUnderUsrIsTheDebianPackage) {
  EXPECT_EQ(TipoInstalacao::PacoteDebian, DetectaTipoInstalacao("/usr/bin"));
  EXPECT_EQ(TipoInstalacao::PacoteDebian, DetectaTipoInstalacao("/usr/lib/quintarel/"));
  // Only /usr as a whole path component counts; "/usrx" does not.
  EXPECT_EQ(TipoInstalacao::Pasta, DetectaTipoInstalacao("/usrx/bin"));
  EXPECT_EQ(TipoInstalacao::Pasta, DetectaTipoInstalacao("/home/ana/Quintarel"));
}

// A copy of the program in its own thread, answering close requests.
class CopiaTeste {
 public:
  // The channel is created in the calling thread, moved to the copy's thread, and Inicia runs
  // there while the constructor blocks until it returns.
  CopiaTeste(const QString& APasta, const QString& AId, bool AAceita) {
    thread_.start();
    canal_ = new CanalInstalacao(
        APasta,
        [this, AAceita] {
          // Counts every request, accepted or not.
          ++pedidos;
          if (AAceita) canal_->deleteLater();  // the copy ends: its socket goes away
          return AAceita;
        },
        AId);
    canal_->moveToThread(&thread_);
    // A copy that refused or was never asked ends with its thread.
    QObject::connect(&thread_, &QThread::finished, canal_, &QObject::deleteLater);
    bool ok = false;
    // BlockingQueuedConnection waits for Inicia in the channel's thread, so ok is set before it is
    // read.
    QMetaObject::invokeMethod(canal_, [this, &ok] { ok = canal_->Inicia(); }, Qt::BlockingQueuedConnection);
    if (!ok) throw std::runtime_error("canal não iniciou");
  }
  ~CopiaTeste() {
    thread_.quit();
    thread_.wait();
  }
  // Atomic because it is incremented in the copy's thread and read by the test thread.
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
  // Only the accepting copy closes: the refusing copy is asked but not counted, the copy of the
  // other folder is never asked, and the stale socket file is removed.
  EXPECT_EQ(1, CanalInstalacao::PedeFechamento(dir.path(), "100", 3000));
  EXPECT_EQ(1, aceita.pedidos);
  EXPECT_EQ(1, recusa.pedidos);
  EXPECT_EQ(0, alheia.pedidos);
  EXPECT_FALSE(QFileInfo::exists(CanalInstalacao::PastaCanais(dir.path()) + "/104"));
  // The asking copy itself is never asked.
  EXPECT_EQ(0, CanalInstalacao::PedeFechamento(dir.path(), "102", 3000));
  EXPECT_EQ(1, recusa.pedidos);
}
