// The INI engine with Windows semantics and LeIni/GravaIni over it.
#include "framework/IniFile.h"
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"
#include "support/DiscoPequeno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary directory, removed with everything in it when the fixture ends.
// Escreve writes raw bytes so that line ends and encoding are exactly what the test chose. Bytes
// returns the raw content, or empty when the file cannot be opened.
class IniTest : public ::testing::Test {
 protected:
  QString Caminho(const QString& ANome = QStringLiteral("teste.ini")) const {
    return dir_.filePath(ANome);
  }
  // The ASSERT here only returns from this helper, so the calling test goes on even if the write
  // failed.
  void Escreve(const QByteArray& ABytes, const QString& ANome = QStringLiteral("teste.ini")) {
    QFile f(Caminho(ANome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  }
  QByteArray Bytes(const QString& ANome = QStringLiteral("teste.ini")) const {
    QFile f(Caminho(ANome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

// Names are matched ignoring case and blanks inside the brackets. Only the first of repeated keys
// and repeated sections is seen. A line with no "=" holds no key, and keys before the first
// section cannot be reached even with an empty section name.
TEST_F(IniTest, ReadsWithWindowsSemantics) {
  Escreve(
      "; comentário\r\n"
      "solto=antes da primeira seção\r\n"
      "[ Geral ]\r\n"
      "Chave=1\r\n"
      "chave=2\r\n"
      "Url = http://x/?a=b \r\n"
      "  Valor Minimo  =   1.250,00  \r\n"
      "Vazio=\r\n"
      "linha sem igual\r\n"
      "[geral]\r\n"
      "Outra=na seção repetida\r\n"
      "[Conexao]\r\n"
      "Chave=3\r\n");
  const QString f = Caminho();
  struct Caso {
    const char* secao;
    const char* chave;
    const char* esperado;
  } casos[] = {
      {"GERAL", "CHAVE", "1"},                  // case-insensitive, first duplicate wins
      {"Geral", "url", "http://x/?a=b"},        // split at the first "=", trimmed
      {"geral", "valor minimo", "1.250,00"},    // key with spaces, comma value
      {"Geral", "Vazio", ""},                   // present but empty: not the default
      {"Geral", "Outra", "<padrão>"},           // only the first of duplicate sections
      {"Geral", "linha sem igual", "<padrão>"},
      {"conexao", "chave", "3"},
      {"Nenhuma", "Chave", "<padrão>"},
      {"", "solto", "<padrão>"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(LeIni(f, QString::fromUtf8(c.secao), QString::fromUtf8(c.chave), QStringLiteral("<padrão>")),
              QString::fromUtf8(c.esperado))
        << c.secao << "/" << c.chave;
  }
}

// A blank or null section or key is a no-op. The output value keeps its old content, GravaIni
// still returns true, and no file is created.
TEST_F(IniTest, EmptySectionOrKeyLeavesTheValueAndWritesNothing) {
  QString valor = QStringLiteral("antes");
  LeIni(Caminho(), QStringLiteral("Geral"), QStringLiteral("  "), QStringLiteral("x"), valor);
  EXPECT_EQ(valor, QStringLiteral("antes"));
  LeIni(Caminho(), QString(), QStringLiteral("Chave"), QStringLiteral("x"), valor);
  EXPECT_EQ(valor, QStringLiteral("antes"));
  EXPECT_TRUE(GravaIni(Caminho(), QStringLiteral(" "), QStringLiteral("Chave"), QStringLiteral("1")));
  EXPECT_TRUE(GravaIni(Caminho(), QStringLiteral("Geral"), QString(), QStringLiteral("1")));
  EXPECT_FALSE(QFile::exists(Caminho()));
}

// A missing file yields the default, but a path that exists and cannot be read as a file, here a
// directory, yields an empty value. Writing to it, or into a folder that does not exist, returns
// false.
TEST_F(IniTest, MissingFileGivesDefaultAndUnreadableFileGivesEmpty) {
  QString valor = QStringLiteral("antes");
  LeIni(Caminho(QStringLiteral("nao-existe.ini")), QStringLiteral("A"), QStringLiteral("B"),
        QStringLiteral("padrão"), valor);
  EXPECT_EQ(valor, QStringLiteral("padrão"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("pasta.ini")));  // exists, cannot be read
  LeIni(Caminho(QStringLiteral("pasta.ini")), QStringLiteral("A"), QStringLiteral("B"),
        QStringLiteral("padrão"), valor);
  EXPECT_TRUE(valor.isEmpty());
  EXPECT_FALSE(GravaIni(Caminho(QStringLiteral("pasta.ini")), QStringLiteral("A"), QStringLiteral("B"),
                        QStringLiteral("1")));
  EXPECT_FALSE(GravaIni(dir_.filePath(QStringLiteral("sem/pasta.ini")), QStringLiteral("A"),
                        QStringLiteral("B"), QStringLiteral("1")));
}

// The matched key line is rewritten as Key=value with the file's own spelling of the key.
// Everything after the first "=" was value, so the old "; ..." text goes with it. New keys go
// after the section's last non-blank line, a new section is appended after a blank line, and line
// breaks inside a value become single blanks.
TEST_F(IniTest, WritingKeepsOtherLinesVerbatimAndAddsKeysAtTheEndOfTheirSection) {
  Escreve(
      "; cabeçalho\r\n"
      "[Geral]\r\n"
      "  Chave =  velho  ; não é comentário\r\n"
      "  linha estranha\r\n"
      "\r\n"
      "[Outra]\r\n"
      "x=1\r\n");
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("GERAL"), QStringLiteral("chave"), QStringLiteral("novo")));
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("geral"), QStringLiteral("Valor Minimo"),
                       QStringLiteral("1.250,00")));
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("Nova"), QStringLiteral("k"), QStringLiteral("v")));
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("Geral"), QStringLiteral("Quebra"),
                       QStringLiteral("a\r\nb\nc")));
  EXPECT_EQ(Bytes(),
            QByteArray("; cabe\xc3\xa7" "alho\r\n"
                       "[Geral]\r\n"
                       "Chave=novo\r\n"
                       "  linha estranha\r\n"
                       "Valor Minimo=1.250,00\r\n"
                       "Quebra=a b c\r\n"
                       "\r\n"
                       "[Outra]\r\n"
                       "x=1\r\n"
                       "\r\n"
                       "[Nova]\r\n"
                       "k=v\r\n"));
  EXPECT_EQ(LeIni(Caminho(), QStringLiteral("geral"), QStringLiteral("VALOR MINIMO")),
            QStringLiteral("1.250,00"));
}

// Bare LF files are read normally, but every line is written back ending in CRLF.
TEST_F(IniTest, LfFileIsReadAndWrittenBackWithCrLf) {
  Escreve("[A]\nk=1\n");
  EXPECT_EQ(LeIni(Caminho(), QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("1"));
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("2")));
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nk=1\r\nj=2\r\n"));
}

// Each file is written back in the encoding it was read in, BOM included. The new value therefore
// lands in the same encoding as the existing one.
TEST_F(IniTest, EncodingIsKeptAsFound) {
  const QString cidade = QStringLiteral("São Luís");
  const QString tipo = QStringLiteral("Jurídica");
  struct Caso {
    const char* nome;
    QByteArray original;
    QByteArray esperado;
  } casos[] = {
      {"utf8-bom", QByteArray("\xEF\xBB\xBF[A]\r\nCidade=S\xC3\xA3o Lu\xC3\xADs\r\n"),
       QByteArray("\xEF\xBB\xBF[A]\r\nCidade=S\xC3\xA3o Lu\xC3\xADs\r\nTipo=Jur\xC3\xAD" "dica\r\n")},
      {"utf8", QByteArray("[A]\r\nCidade=S\xC3\xA3o Lu\xC3\xADs\r\n"),
       QByteArray("[A]\r\nCidade=S\xC3\xA3o Lu\xC3\xADs\r\nTipo=Jur\xC3\xAD" "dica\r\n")},
      {"cp1252", QByteArray("[A]\r\nCidade=S\xE3o Lu\xEDs\r\n"),
       QByteArray("[A]\r\nCidade=S\xE3o Lu\xEDs\r\nTipo=Jur\xED" "dica\r\n")},
  };
  for (const Caso& c : casos) {
    Escreve(c.original);
    EXPECT_EQ(LeIni(Caminho(), QStringLiteral("A"), QStringLiteral("Cidade")), cidade) << c.nome;
    ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("A"), QStringLiteral("Tipo"), tipo));
    EXPECT_EQ(Bytes(), c.esperado) << c.nome;
    EXPECT_EQ(LeIni(Caminho(), QStringLiteral("A"), QStringLiteral("Tipo")), tipo) << c.nome;
  }
}

// The value outside the file's single-byte encoding must read back intact, and so must the older
// accented value. The file as a whole therefore changes encoding rather than dropping the
// character.
TEST_F(IniTest, Cp1252FileTakesUtf8RatherThanLosingACharacter) {
  Escreve("[A]\r\nCidade=S\xE3o Lu\xEDs\r\n");
  const QString nome = QStringLiteral("Łódź");  // not in Windows-1252
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("A"), QStringLiteral("Nome"), nome));
  EXPECT_EQ(LeIni(Caminho(), QStringLiteral("A"), QStringLiteral("Nome")), nome);
  EXPECT_EQ(LeIni(Caminho(), QStringLiteral("A"), QStringLiteral("Cidade")), QStringLiteral("São Luís"));
}

// A changed inode shows the file was replaced by a new one rather than rewritten in place. The
// listing shows no temporary file stays behind.
TEST_F(IniTest, WriteReplacesTheFileAtomically) {
  Escreve("[A]\r\nk=1\r\n");
  struct stat antes {}, depois {};
  ASSERT_EQ(::stat(QFile::encodeName(Caminho()).constData(), &antes), 0);
  ASSERT_TRUE(GravaIni(Caminho(), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
  ASSERT_EQ(::stat(QFile::encodeName(Caminho()).constData(), &depois), 0);
  EXPECT_NE(antes.st_ino, depois.st_ino) << "written in place instead of replaced";
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("teste.ini")});
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nk=2\r\n"));
}

// Runs AGrava in a child process whose files may not grow beyond ALimite
// bytes (the signal of the limit ignored, so the write itself fails): 1 when
// it reported success, 0 when it reported the failure.
int ComLimiteDeTamanho(rlim_t ALimite, const std::function<bool()>& AGrava) {
  // The child leaves through _exit so that it skips the parent's exit handlers and gtest teardown.
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{ALimite, ALimite};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    ::_exit(AGrava() ? 1 : 0);
  }
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  // A child killed by a signal gives -1, which matches neither answer.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Each case makes the write fail in a different way. It must report the failure, leave the old
// bytes and no temporary file, and then succeed once there is room again.
TEST(IniGravacao, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const QByteArray antigo = "[Firebird]\r\nConnectionName=Quintarel\r\nServerType=Embedded\r\n";
  const QString novo(400, u'x');
  struct Caso {
    const char* nome;
    bool disco;  // on a small file system of the test's own
    std::function<int(const QString& AArquivo, DiscoPequeno& ADisco)> grava;
  } casos[] = {
      {"file-size limit", false,
       [&](const QString& f, DiscoPequeno&) {
         // The limit of the old size plus 16 bytes lets the old content fit but not a
         // 400-character value.
         return ComLimiteDeTamanho(rlim_t(antigo.size() + 16),
                                   [&] { return GravaIni(f, "Firebird", "Password", novo); });
       }},
      {"full disk", true,
       [&](const QString& f, DiscoPequeno& d) {
         d.Enche();
         return int(GravaIni(f, "Firebird", "Password", novo));
       }},
      {"read-only disk", true,
       [&](const QString& f, DiscoPequeno& d) {
         // Returning -1 when the disk cannot be made read-only fails the check for 0 below.
         if (!d.SomenteLeitura(true)) return -1;
         IniFile ini(f);
         EXPECT_TRUE(ini.Carrega());
         ini.DefineValor("Firebird", "Password", novo);
         const bool ok = ini.Grava();
         // The failure reason must name the file.
         EXPECT_TRUE(ini.MotivoFalha().contains(f)) << ini.MotivoFalha().toStdString();
         // The disk is made writable again so that the follow-up write can succeed.
         d.SomenteLeitura(false);
         return int(ok);
       }},
  };
  for (Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QTemporaryDir dir;
    DiscoPequeno disco(256 * 1024);
    if (c.disco && !disco.Montado()) {
      ADD_FAILURE() << "no small file system could be mounted here (needs root)";
      continue;
    }
    const QString pasta = c.disco ? disco.Caminho() : dir.path();
    const QString arquivo = QDir(pasta).filePath("anydac.ini");
    {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(antigo);
    }
    // Mode 0600 is set explicitly so the check after the rewrite shows the replacement keeps the
    // old file's mode.
    ASSERT_TRUE(QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(0, c.grava(arquivo, disco)) << "the failed write was reported as done";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo, f.readAll());
    EXPECT_EQ(QStringList{"anydac.ini"}, QDir(pasta).entryList(QDir::Files)) << "a temporary was left behind";
    // Once the disk has room again the same write goes through and keeps the mode.
    disco.Esvazia();
    EXPECT_TRUE(GravaIni(arquivo, "Firebird", "Password", novo));
    EXPECT_EQ(novo, LeIni(arquivo, "Firebird", "Password"));
    struct stat st {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(arquivo).constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
  }
}

// Writing through a symbolic link updates its target and leaves the link a link. A file created
// from nothing gets the mode passed in.
TEST_F(IniTest, WriteGoesThroughALinkToItsFileAndANewFileTakesTheAskedMode) {
  Escreve("[A]\r\nk=1\r\n", "destino.ini");
  ASSERT_TRUE(QFile::link(Caminho("destino.ini"), Caminho("link.ini")));
  ASSERT_TRUE(GravaIni(Caminho("link.ini"), "A", "k", "2"));
  EXPECT_TRUE(QFileInfo(Caminho("link.ini")).isSymLink());
  EXPECT_EQ(QByteArray("[A]\r\nk=2\r\n"), Bytes("destino.ini"));

  ASSERT_TRUE(GravaArquivoAtomico(Caminho("novo.ini"), "[A]\r\n", 0600));
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(Caminho("novo.ini")).constData(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

// Sections and keys are listed in file order, each name once under the first spelling. Removal
// ignores case and a second removal returns false. The duplicate K=2 line is not touched by
// removing J, so it survives on disk.
TEST_F(IniTest, EngineListsSectionsAndKeysAndRemoves) {
  Escreve("[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nx=1\r\n");
  IniFile ini(Caminho());
  ASSERT_TRUE(ini.Carrega());
  EXPECT_EQ(ini.Secoes(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(ini.Chaves(QStringLiteral("a")), (QStringList{QStringLiteral("k"), QStringLiteral("j")}));
  EXPECT_TRUE(ini.RemoveChave(QStringLiteral("A"), QStringLiteral("J")));
  EXPECT_TRUE(ini.RemoveSecao(QStringLiteral("b")));
  EXPECT_FALSE(ini.RemoveSecao(QStringLiteral("b")));
  ASSERT_TRUE(ini.Grava());
  EXPECT_EQ(Bytes(), QByteArray("[A]\r\nk=1\r\nK=2\r\n"));
}

// IncluiBarra trims, turns empty or blank input into an empty text and adds the separator only
// when it is missing. RemoveBarra takes off a trailing separator. PastaWindows is expected to be
// /usr/bin/ here.
TEST(Barras, IncluiERemove) {
  const QString s = QDir::separator();
  EXPECT_EQ(IncluiBarra(QString()), QString());
  EXPECT_EQ(IncluiBarra(QStringLiteral("  ")), QString());
  EXPECT_EQ(IncluiBarra(QStringLiteral(" /tmp/Work ")), QStringLiteral("/tmp/Work") + s);
  EXPECT_EQ(IncluiBarra(QStringLiteral("/tmp/Work") + s), QStringLiteral("/tmp/Work") + s);
  EXPECT_EQ(RemoveBarra(QStringLiteral("/tmp/Work") + s), QStringLiteral("/tmp/Work"));
  EXPECT_EQ(RemoveBarra(QStringLiteral("/tmp/Work")), QStringLiteral("/tmp/Work"));
  EXPECT_EQ(PastaWindows(), QStringLiteral("/usr/bin/"));
}

}  // namespace
