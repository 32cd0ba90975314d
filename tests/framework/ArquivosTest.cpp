// Files, folders and the packed containers of the blob columns.
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <utility>
#include <vector>

namespace {


// Returns true only when the file opened for writing and every byte was written. The tests rely on
// opening with WriteOnly truncating an existing file, so a later, shorter content replaces the
// earlier one, as when 1025, then 1024, then 0 bytes are written to the same path.
bool Cria(const QString& ACaminho, const QByteArray& ADados) {
  QFile f(ACaminho);
  return f.open(QIODevice::WriteOnly) && f.write(ADados) == ADados.size();
}

// An unreadable or missing file yields an empty array, so comparing it against any non-empty
// expected content fails.
QByteArray Le(const QString& ACaminho) {
  QFile f(ACaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets an environment variable for the life of the object.
class Ambiente {
 public:
  // Records whether the variable existed and its old value before overwriting it, so the
  // destructor can put back exactly what was there.
  Ambiente(const char* ANome, const QByteArray& AValor)
      : nome_(ANome), tinha_(qEnvironmentVariableIsSet(ANome)), antes_(qgetenv(ANome)) {
    qputenv(ANome, AValor);
  }
  // A variable that did not exist is unset again rather than left set to an empty value.
  ~Ambiente() {
    if (tinha_) qputenv(nome_, antes_);
    else qunsetenv(nome_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every caller here passes a
  // string literal.
  const char* nome_;
  bool tinha_;
  QByteArray antes_;
};

// A missing file and a folder both give -1. With the second argument true the size is in bytes;
// with it false it is in KiB rounded up: 1025 bytes give 2, 1024 give 1, 0 give 0.
TEST(Arquivos, TamanhoArquivo) {
  QTemporaryDir dir;
  const QString f = dir.filePath(U("a.bin"));
  EXPECT_EQ(TamanhoArquivo(f), -1);
  EXPECT_EQ(TamanhoArquivo(dir.path()), -1);
  ASSERT_TRUE(Cria(f, QByteArray(1025, 'x')));
  EXPECT_EQ(TamanhoArquivo(f, true, false), 1025);
  EXPECT_EQ(TamanhoArquivo(f, false, false), 2);
  ASSERT_TRUE(Cria(f, QByteArray(1024, 'x')));
  EXPECT_EQ(TamanhoArquivo(f, false, false), 1);
  ASSERT_TRUE(Cria(f, QByteArray()));
  EXPECT_EQ(TamanhoArquivo(f, false, false), 0);

  // A sparse 3 GiB file: clamped to 2147483647 bytes when asked.
  QFile grande(dir.filePath(U("grande.bin")));
  ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
  // Some file systems cannot make a sparse file of this size, and the rest of the test is skipped
  // there.
  if (!grande.resize(3LL << 30)) GTEST_SKIP() << "[ pulado ] no sparse file here";
  grande.close();
  EXPECT_EQ(TamanhoArquivo(grande.fileName(), true, false), 3LL << 30);
  // The third argument clamps before the KiB rounding: 3 GiB is 3145728 KiB unclamped, while the
  // clamped 2147483647 bytes round up to 2097152 KiB.
  EXPECT_EQ(TamanhoArquivo(grande.fileName(), true, true), 2147483647LL);
  EXPECT_EQ(TamanhoArquivo(grande.fileName(), false, true), 2097152);
  EXPECT_EQ(TamanhoArquivo(grande.fileName(), false, false), 3145728);
}

// Names follow F<n>.<ext>, with n the first unused number from 1. The folder is accepted with or
// without its trailing separator and the extension with or without its dot. An empty extension
// gives no dot, and a blank folder falls back to the application's folder.
TEST(Arquivos, NomeArquivoUnico) {
  QTemporaryDir dir;
  const QString pasta = IncluiBarra(dir.path());
  EXPECT_EQ(NomeArquivoUnico(dir.path(), U("tmp")), pasta + U("F1.tmp"));
  ASSERT_TRUE(Cria(pasta + U("F1.tmp"), "1"));
  ASSERT_TRUE(Cria(pasta + U("F2.tmp"), "2"));
  EXPECT_EQ(NomeArquivoUnico(pasta, U(".tmp")), pasta + U("F3.tmp"));
  EXPECT_EQ(NomeArquivoUnico(pasta, QString()), pasta + U("F1"));
  EXPECT_EQ(NomeArquivoUnico(U("  "), U("x")),
            IncluiBarra(QCoreApplication::applicationDirPath()) + U("F1.x"));
}

// Masks match case-insensitively and the result is sorted by name. Hidden files and folders never
// appear, even a folder called pasta.txt. An empty mask acts like "*.*", which also matches a name
// with no extension. Masks are separated by ';'.
TEST(Arquivos, ListaArquivos) {
  QTemporaryDir dir;
  const QString pasta = IncluiBarra(dir.path());
  for (const char* nome : {"b.TXT", "a.txt", "c.dat", "semextensao", ".oculto.txt"})
    ASSERT_TRUE(Cria(pasta + U(nome), "x"));
  ASSERT_TRUE(QDir(pasta).mkdir(U("pasta.txt")));

  struct Caso {
    const char* mascara;
    QStringList esperado;
  } casos[] = {
      {"*.txt", {U("a.txt"), U("b.TXT")}},
      {"*.*", {U("a.txt"), U("b.TXT"), U("c.dat"), U("semextensao")}},
      {"", {U("a.txt"), U("b.TXT"), U("c.dat"), U("semextensao")}},
      {"*.dat;*.txt", {U("a.txt"), U("b.TXT"), U("c.dat")}},
      {"*.pdf", {}},
  };
  for (const Caso& c : casos) {
    QStringList lista;
    EXPECT_EQ(ListaArquivos(pasta, U(c.mascara), lista, false), !c.esperado.isEmpty()) << c.mascara;
    EXPECT_EQ(lista, c.esperado) << c.mascara;
  }
  // With the fourth argument true, entries come as full paths and are appended to what the list
  // already held. The result is true whenever the list ends non-empty, even when, as with "*.pdf",
  // nothing matched.
  QStringList lista{U("já estava")};
  EXPECT_TRUE(ListaArquivos(dir.path(), U("*.pdf"), lista, true));  // not cleared
  EXPECT_TRUE(ListaArquivos(dir.path(), U("*.dat"), lista, true));
  EXPECT_EQ(lista, (QStringList{U("já estava"), pasta + U("c.dat")}));
  QStringList vazia;
  EXPECT_FALSE(ListaArquivos(pasta + U("nao-existe"), U("*.*"), vazia, true));
}

// Deleting gives true once and false when the file is already gone or the path is a folder.
TEST(Arquivos, ExcluiArquivoEEnviaParaLixeira) {
  QTemporaryDir dir;
  const QString f = dir.filePath(U("apagar.txt"));
  ASSERT_TRUE(Cria(f, "x"));
  EXPECT_TRUE(ExcluiArquivo(f));
  EXPECT_FALSE(QFile::exists(f));
  EXPECT_FALSE(ExcluiArquivo(f));
  EXPECT_FALSE(ExcluiArquivo(dir.path()));

  // The desktop trash of a home on the same file system as the file.
  Ambiente home("HOME", QFile::encodeName(dir.path()));
  // With HOME and XDG_DATA_HOME inside the temporary folder, the file lands in dados/Trash/files
  // with its bytes intact, and a second send of the same path gives false.
  Ambiente dados("XDG_DATA_HOME", QFile::encodeName(dir.filePath(U("dados"))));
  ASSERT_TRUE(QDir(dir.path()).mkdir(U("dados")));
  const QString g = dir.filePath(U("lixo.txt"));
  ASSERT_TRUE(Cria(g, "conteúdo"));
  EXPECT_TRUE(EnviaParaLixeira(g));
  EXPECT_FALSE(QFile::exists(g));
  EXPECT_EQ(Le(dir.filePath(U("dados/Trash/files/lixo.txt"))), QByteArray("conteúdo"));
  EXPECT_FALSE(EnviaParaLixeira(g));
}

// Only matching files go; a subfolder whose name matches the mask survives.
TEST(Arquivos, ExcluiArquivosApagaSoOQuePediu) {
  QTemporaryDir dir;
  const QString pasta = IncluiBarra(dir.path());
  for (const char* nome : {"a.txt", "b.txt", "c.dat"}) ASSERT_TRUE(Cria(pasta + U(nome), "x"));
  ASSERT_TRUE(QDir(pasta).mkdir(U("sub.txt")));
  EXPECT_TRUE(ExcluiArquivos(dir.path(), U("*.txt")));
  QStringList resta;
  ListaArquivos(pasta, U("*.*"), resta, false);
  EXPECT_EQ(resta, QStringList{U("c.dat")});
  EXPECT_TRUE(QDir(pasta + U("sub.txt")).exists());
}

TEST(Arquivos, ExcluiArquivosRecusaRaizCasaEPastasCurtas) {
  QTemporaryDir dir;
  const QString casa = dir.filePath(U("casa"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(U("casa")));
  ASSERT_TRUE(Cria(casa + U("/guardar.txt"), "x"));
  ASSERT_TRUE(QFile::link(casa, dir.filePath(U("atalho"))));
  Ambiente home("HOME", QFile::encodeName(casa));
  // Confirms QDir::homePath follows the overridden HOME, so the refusals below are tested against
  // the temporary home.
  ASSERT_EQ(QDir::homePath(), casa);

  // A mask that matches nothing outside the temporary folder, in case a
  // refusal ever failed.
  const QString nada = U("nao-existe-*.quintarel");
  for (const QString& pasta : {U("/"), U("C:\\"), U("/tm"), U(""), U("/tmp/.."), U("/tmp/../")})
    EXPECT_FALSE(ExcluiArquivos(pasta, nada)) << pasta.toStdString();
  // The home is refused in every spelling: with a trailing separator, through a symbolic link, and
  // with a "../casa" detour, so the path must be resolved before it is compared.
  for (const QString& pasta : {casa, casa + U("/"), dir.filePath(U("atalho")), casa + U("/../casa")})
    EXPECT_FALSE(ExcluiArquivos(pasta, U("*.*"))) << pasta.toStdString();
  EXPECT_FALSE(ExcluiArquivos(dir.filePath(U("nao-existe")), U("*.*")));
  EXPECT_TRUE(QFile::exists(casa + U("/guardar.txt")));
}

// ---- Packed containers -----------------------------------------------------------

QByteArray Inteiro(qint32 AValor) {
  // Little-endian two's complement in four bytes: -1 becomes ff ff ff ff, and 0x7fffffff becomes
  // ff ff ff 7f.
  const quint32 v = static_cast<quint32>(AValor);
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return b;
}

QByteArray Zlib(const QByteArray& ADados) {
  // compressBound gives the worst-case size. compress2 lowers tamanho to the real length, which
  // the resize then trims to.
  uLongf tamanho = compressBound(static_cast<uLong>(ADados.size()));
  QByteArray out(static_cast<int>(tamanho), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &tamanho,
            reinterpret_cast<const Bytef*>(ADados.constData()), static_cast<uLong>(ADados.size()), 6);
  out.resize(static_cast<int>(tamanho));
  return out;
}

// The raw (uncompressed) layout; ATrailerPorEntrada false puts the single
// trailer byte after the last entry only.
QByteArray Layout(const std::vector<std::pair<QByteArray, QByteArray>>& AEntradas,
                  bool ATrailerPorEntrada = true) {
  // A count, then per entry the name length and name, the data length and data, then a zero byte.
  // For example {{"a", "1"}} takes 4+4+1+4+1+1 = 15 bytes.
  QByteArray b = Inteiro(static_cast<qint32>(AEntradas.size()));
  for (std::size_t i = 0; i < AEntradas.size(); ++i) {
    b += Inteiro(static_cast<qint32>(AEntradas[i].first.size())) + AEntradas[i].first;
    b += Inteiro(static_cast<qint32>(AEntradas[i].second.size())) + AEntradas[i].second;
    if (ATrailerPorEntrada || i + 1 == AEntradas.size()) b += '\0';
  }
  return b;
}

// Each test gets a fresh temporary folder. Arquivos lists only files, hidden ones included, sorted
// by name, so a test can assert that nothing stray was written.
class Container : public ::testing::Test {
 protected:
  QString Caminho(const char* ANome) const { return dir_.filePath(U(ANome)); }
  QStringList Arquivos() const {
    return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  QTemporaryDir dir_;
};

// The first entry is written under the target's name, and the others keep their own names in the
// target's folder. An empty file and binary data with NUL bytes survive the round trip, and the
// true flag deletes the container afterwards.
TEST_F(Container, IdaEVolta) {
  const QByteArray relatorio = QByteArray(200000, 'r') + QByteArray("\0\1\2fim", 6);
  ASSERT_TRUE(Cria(Caminho("Relatório Mensal.pdf"), relatorio));
  ASSERT_TRUE(Cria(Caminho("logo.png"), "PNG"));
  ASSERT_TRUE(Cria(Caminho("vazio.txt"), QByteArray()));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(U("saida")));
  ASSERT_TRUE(CompactaArquivo({Caminho("Relatório Mensal.pdf"), Caminho("logo.png"), Caminho("vazio.txt")},
                              Caminho("pacote.z")));

  EXPECT_TRUE(DescompactaArquivo(Caminho("pacote.z"), Caminho("saida/alvo.pdf"), true));
  EXPECT_FALSE(QFile::exists(Caminho("pacote.z")));
  EXPECT_EQ(Le(Caminho("saida/alvo.pdf")), relatorio);
  EXPECT_EQ(Le(Caminho("saida/logo.png")), QByteArray("PNG"));
  EXPECT_TRUE(QFile::exists(Caminho("saida/vazio.txt")));
  EXPECT_EQ(QDir(Caminho("saida")).entryList(QDir::Files, QDir::Name),
            (QStringList{U("alvo.pdf"), U("logo.png"), U("vazio.txt")}));
}

// A shorter entry replaces the longer old target completely, and with the flag false the container
// is kept.
TEST_F(Container, UmaEntradaSubstituiOAlvoEMantemOContainerSemFlag) {
  ASSERT_TRUE(Cria(Caminho("pacote.z"), Zlib(Layout({{"a.txt", "novo"}}))));
  ASSERT_TRUE(Cria(Caminho("alvo.txt"), "conteúdo antigo e mais longo"));
  EXPECT_TRUE(DescompactaArquivo(Caminho("pacote.z"), Caminho("alvo.txt"), false));
  EXPECT_EQ(Le(Caminho("alvo.txt")), QByteArray("novo"));
  EXPECT_TRUE(QFile::exists(Caminho("pacote.z")));
}

TEST_F(Container, TrailerUnicoNoFimTambemEAceito) {
  ASSERT_TRUE(Cria(Caminho("pacote.z"), Zlib(Layout({{"a", "1"}, {"b", "22"}}, false))));
  EXPECT_TRUE(DescompactaArquivo(Caminho("pacote.z"), Caminho("alvo")));
  EXPECT_EQ(Le(Caminho("alvo")), QByteArray("1"));
  EXPECT_EQ(Le(Caminho("b")), QByteArray("22"));
}

// Each entry name is cut to its last component: "../../fora.txt" gives fora.txt, the backslash
// path gives win.ini and "/etc/passwd" gives passwd. ".." has no usable name and becomes entrada4,
// its 1-based position. "alvo" clashes with the target and becomes alvo_2. The top folder still
// holds only pacote.z.
TEST_F(Container, NomesDasEntradasNaoSaemDaPasta) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(U("saida")));
  ASSERT_TRUE(Cria(Caminho("pacote.z"),
                   Zlib(Layout({{"primeiro", "0"},
                                {"../../fora.txt", "1"},
                                {"C:\\Windows\\win.ini", "2"},
                                {"..", "3"},
                                {"alvo", "4"},  // the target's own name
                                {"/etc/passwd", "5"}}))));
  EXPECT_TRUE(DescompactaArquivo(Caminho("pacote.z"), Caminho("saida/alvo")));
  EXPECT_EQ(QDir(Caminho("saida")).entryList(QDir::Files, QDir::Name),
            (QStringList{U("alvo"), U("alvo_2"), U("entrada4"), U("fora.txt"), U("passwd"), U("win.ini")}));
  EXPECT_EQ(Le(Caminho("saida/alvo")), QByteArray("0"));
  EXPECT_EQ(Le(Caminho("saida/alvo_2")), QByteArray("4"));
  EXPECT_EQ(Arquivos(), QStringList{U("pacote.z")});
}

// Each malformed container throws ErroArquivo before anything is written, and the container stays
// even though the delete flag is true. The cases cover negative sizes, sizes beyond the remaining
// bytes, cut streams and integers cut short, such as "meio inteiro" with two of four bytes.
TEST_F(Container, MalformadoLancaErroENadaEscreve) {
  const QByteArray bom = Layout({{"a.txt", "dados"}, {"b.txt", "mais"}});
  const QByteArray comprimido = Zlib(bom);
  struct Caso {
    const char* nome;
    QByteArray bytes;
  } casos[] = {
      {"vazio", QByteArray()},
      {"não é zlib", QByteArray("isto não é um fluxo zlib")},
      {"fluxo truncado", comprimido.left(comprimido.size() / 2)},
      {"dados truncados", Zlib(bom.left(bom.size() - 6))},
      {"quantidade negativa", Zlib(Inteiro(-1))},
      {"quantidade enorme", Zlib(Inteiro(0x7fffffff) + bom.mid(4))},
      {"nome enorme", Zlib(Inteiro(1) + Inteiro(0x7fffffff) + QByteArray("abc"))},
      {"nome negativo", Zlib(Inteiro(1) + Inteiro(-5) + QByteArray("abc"))},
      {"dados enormes", Zlib(Inteiro(1) + Inteiro(1) + "a" + Inteiro(0x7fffffff) + "xyz")},
      {"dados negativos", Zlib(Inteiro(1) + Inteiro(1) + "a" + Inteiro(-1) + "xyz")},
      {"sem tamanho de dados", Zlib(Inteiro(1) + Inteiro(1) + "a" + "xy")},
      {"meio inteiro", Zlib(QByteArray("\1\0", 2))},
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(Cria(Caminho("pacote.z"), c.bytes));
    EXPECT_THROW(DescompactaArquivo(Caminho("pacote.z"), Caminho("alvo"), true), ErroArquivo) << c.nome;
    EXPECT_EQ(Arquivos(), QStringList{U("pacote.z")}) << c.nome;  // nothing written, not deleted
  }
  // A container that does not exist throws as well, instead of returning false.
  EXPECT_THROW(DescompactaArquivo(Caminho("nao-existe.z"), Caminho("alvo")), ErroArquivo);
}

// A failed write makes the result false but does not stop the loop: with the target a folder,
// entry b is still written beside it.
TEST_F(Container, FalhaDeEscritaDaFalsoESegue) {
  ASSERT_TRUE(Cria(Caminho("pacote.z"), Zlib(Layout({{"a", "1"}, {"b", "2"}}))));
  EXPECT_FALSE(DescompactaArquivo(Caminho("pacote.z"), Caminho("nao-existe/alvo")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(U("alvo")));  // the target is a folder
  EXPECT_FALSE(DescompactaArquivo(Caminho("pacote.z"), Caminho("alvo")));
  EXPECT_EQ(Le(Caminho("b")), QByteArray("2"));  // the later entry still written
}

// A container with zero entries succeeds and writes nothing. Compressing from a missing source
// fails and leaves no container behind.
TEST_F(Container, ZeroEntradas) {
  ASSERT_TRUE(Cria(Caminho("pacote.z"), Zlib(Inteiro(0))));
  EXPECT_TRUE(DescompactaArquivo(Caminho("pacote.z"), Caminho("alvo")));
  EXPECT_EQ(Arquivos(), QStringList{U("pacote.z")});
  EXPECT_FALSE(CompactaArquivo({Caminho("nao-existe")}, Caminho("novo.z")));
  EXPECT_FALSE(QFile::exists(Caminho("novo.z")));
}

}  // namespace
