// The typed preference store over a real INI file: what each stored text
// reads as, what each typed value is written as, and a store without a file.
#include "framework/Preferencias.h"
#include "framework/QStringGTest.h"
#include "framework/ktFuncs.h"

#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary INI file. SetUp points the shared Preferencias() store at that
// file and keeps the previous path, and TearDown hands that path back.
class PreferenciasTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    anterior_ = Preferencias().Arquivo();
    Preferencias().DefineArquivo(dir_.filePath(QStringLiteral("uxPreferences.ini")));
  }
  // TearDown runs before the fixture's members are destroyed, so the store is pointed back at its
  // old file before dir_ removes the temporary directory.
  void TearDown() override { Preferencias().DefineArquivo(anterior_); }

  QTemporaryDir dir_;
  QString anterior_;
};

// A stored text and what the typed reader makes of it, as a string to compare.
TEST_F(PreferenciasTeste, StoredTextsReadAsTypedValues) {
  using Leitor = std::function<QString(const TPreferencias&)>;
  // n turns every typed result into decimal text, so readers of any type are compared as one
  // QString. Bool results become "0" or "1" through the int parameter.
  const auto n = [](int v) { return QString::number(v); };
  const Leitor profissional = [&](const TPreferencias& p) { return n(p.ProfissionalFiltro()); };
  const Leitor anoRPA = [&](const TPreferencias& p) { return n(p.Ano(AnoFiltro::RPA)); };
  // Money is compared as a count of cents. "1.250,00" gives 125000 because the dot groups
  // thousands and the comma marks the decimals; "7,5" gives 750.
  const Leitor gps = [&](const TPreferencias& p) { return n(int(p.ValorMinimoGPS().Centavos())); };
  const Leitor ir = [&](const TPreferencias& p) { return n(int(p.ValorMinimoIR().Centavos())); };
  // The logo reader compares the enum's integer, so the expected column builds its text the same
  // way with n(int(OpcaoLogo::...)).
  const Leitor logo = [&](const TPreferencias& p) { return n(int(p.Logo(GuiaColorida::DARF))); };
  const Leitor realca = [&](const TPreferencias& p) { return n(p.RealcaCampoSobMouse()); };
  const Leitor boasVindas = [&](const TPreferencias& p) { return n(p.ExibeBoasVindas()); };
  const Leitor largura = [&](const TPreferencias& p) { return n(p.LarguraPainelLateral()); };
  const Leitor grupo = [&](const TPreferencias& p) { return n(p.GrupoAberto(QStringLiteral("grpCadastro"))); };
  const Leitor cor = [&](const TPreferencias& p) { return n(p.CorCampos()); };
  // The site is already text and is compared as read, with no conversion.
  const Leitor site = [&](const TPreferencias& p) { return p.Site(SiteTabela::SESTSENAT); };
  const Leitor acesso = [&](const TPreferencias& p) { return n(p.AcessoDesabilitado()); };
  // Each row stores one raw text under a section and key, then reads it back through one typed
  // reader. Later rows with the same key overwrite the earlier text, so each read sees only its
  // own row's text.
  const struct {
    const char* secao;
    const char* chave;
    const char* texto;
    Leitor leitor;
    QString esperado;
  } casos[] = {
      {"Queries", "id_profissional", " 7 ", profissional, "7"},
      {"Queries", "id_profissional", "", profissional, "0"},
      {"Queries", "id_profissional", "abc", profissional, "0"},
      {"Queries", "aa_rpa", "2024", anoRPA, "2024"},
      {"Queries", "aa_rpa", "-3", anoRPA, "0"},
      {"Operacional", "Valor Mínimo GPS", "1.250,00", gps, "125000"},
      {"Operacional", "Valor Mínimo GPS", "7,5", gps, "750"},
      {"Operacional", "Valor Mínimo GPS", "-5,00", gps, "1000"},  // a negative minimum is no minimum
      {"Operacional", "Valor Mínimo GPS", "abc", gps, "1000"},
      {"Operacional", "Valor Mínimo IR", "0,00", ir, "0"},
      {"Operacional", "Valor Mínimo IR", "", ir, "1000"},
      {"Operacional", "DARF Cores", "S", logo, n(int(OpcaoLogo::Colorido))},
      {"Operacional", "DARF Cores", "N", logo, n(int(OpcaoLogo::Preto))},
      {"Operacional", "DARF Cores", "s", logo, n(int(OpcaoLogo::Outra))},
      {"Operacional", "Site SEST-SENAT", "  ", site, PreferenciasPadrao::SiteSESTSENAT},
      {"Operacional", "Site SEST-SENAT", "https://sest.example", site, "https://sest.example"},
      {"Interface", "Hot Track", "0", realca, "0"},
      {"Interface", "Hot Track", "sim", realca, "0"},
      {"Interface", "Welcome", "N", boasVindas, "0"},
      {"Interface", "Welcome", "S", boasVindas, "1"},
      {"Interface", "Welcome", "", boasVindas, "1"},
      {"Interface", "Edit Color", "255", cor, "255"},
      {"Interface", "Edit Color", "vermelho", cor, "-16777192"},
      {"RzGroupBar", "RzSizePanel", "180", largura, "180"},
      {"RzGroupBar", "RzSizePanel", "0", largura, "250"},
      {"RzGroupBar", "grpCadastroOpened", "false", grupo, "0"},
      {"RzGroupBar", "grpCadastroOpened", "talvez", grupo, "1"},
      {"Internet", "Desabilitar Acesso", " s ", acesso, "1"},
      {"Internet", "Desabilitar Acesso", "N", acesso, "0"},
  };
  // The texts are written straight to the file with GravaIni, bypassing the typed setters. This
  // lets the readers meet texts no setter would produce, such as "abc", "-3" or a lowercase "s".
  for (const auto& c : casos) {
    const QString chave = QString::fromUtf8(c.chave);
    ASSERT_TRUE(GravaIni(Preferencias().Arquivo(), QString::fromUtf8(c.secao), chave, QString::fromUtf8(c.texto)));
    // Preferencias() is called afresh for each read. On failure the message names the key and
    // quotes the stored text, which shows blanks such as " 7 ".
    EXPECT_EQ(c.esperado, c.leitor(Preferencias())) << c.chave << " = \"" << c.texto << '"';
  }
}

// A typed value and the text it leaves in the file.
TEST_F(PreferenciasTeste, TypedValuesAreWrittenAsTheirTexts) {
  using Escritor = std::function<bool(const TPreferencias&)>;
  // Each row calls a typed setter, requires it to report success, then reads the raw text back
  // with LeIni. The "?" fallback means an expected empty text, written for a zero filter, is not
  // met by an absent key.
  const struct {
    Escritor escreve;
    const char* secao;
    const char* chave;
    const char* texto;
  } casos[] = {
      {[](const TPreferencias& p) { return p.DefineValorMinimoGPS(Dinheiro::DeCentavos(125000)); }, "Operacional",
       "Valor Mínimo GPS", "1.250,00"},
      {[](const TPreferencias& p) { return p.DefineLogoColorido(GuiaColorida::GPS, true); }, "Operacional",
       "GPS Cores", "S"},
      {[](const TPreferencias& p) { return p.DefineExibeBoasVindas(false); }, "Interface", "Welcome", "N"},
      {[](const TPreferencias& p) { return p.DefineRealcaCampoSobMouse(false); }, "Interface", "Hot Track", "0"},
      {[](const TPreferencias& p) { return p.DefineProfissionalFiltro(12); }, "Queries", "id_profissional", "12"},
      {[](const TPreferencias& p) { return p.DefineProfissionalFiltro(0); }, "Queries", "id_profissional", ""},
      {[](const TPreferencias& p) { return p.DefineAno(AnoFiltro::Historico, 2025); }, "Queries", "aa_historico",
       "2025"},
      {[](const TPreferencias& p) { return p.DefineAno(AnoFiltro::Obrigacao, 0); }, "Queries", "aa_obrigacao", ""},
      {[](const TPreferencias& p) { return p.DefineGrupoAberto(QStringLiteral("grpRegistros"), false); },
       "RzGroupBar", "grpRegistrosOpened", "0"},
      {[](const TPreferencias& p) { return p.DefineAcessoDesabilitado(true); }, "Internet", "Desabilitar Acesso",
       "S"},
  };
  for (const auto& c : casos) {
    // ASSERT ends the test at the first setter that reports failure, since its stored text would
    // then mean nothing.
    ASSERT_TRUE(c.escreve(Preferencias())) << c.chave;
    EXPECT_EQ(QString::fromUtf8(c.texto),
              LeIni(Preferencias().Arquivo(), QString::fromUtf8(c.secao), QString::fromUtf8(c.chave), "?"))
        << c.chave;
  }
  // The two stored filters of a list window do not disturb each other.
  EXPECT_EQ(2025, Preferencias().Ano(AnoFiltro::Historico));
  // Transacao was never written in this fresh file, so it must still read 0 after Historico stored
  // 2025.
  EXPECT_EQ(0, Preferencias().Ano(AnoFiltro::Transacao));
}

// Loading the internet settings also writes them. The lowercase "s" reads as disabled and is
// stored back as "S", and the absent developer site is read as its default and written to the
// file.
TEST_F(PreferenciasTeste, TheInternetSettingsAreWrittenBackUpperCased) {
  ASSERT_TRUE(GravaIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso", "s"));
  const TConfigInternet c = Preferencias().CarregaConfigInternet();
  EXPECT_TRUE(c.AcessoDesabilitado);
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, c.SiteDesenvolvedor);
  EXPECT_EQ("S", LeIni(Preferencias().Arquivo(), "Internet", "Desabilitar Acesso"));
  EXPECT_EQ(PreferenciasPadrao::SiteDesenvolvedor, LeIni(Preferencias().Arquivo(), "Internet", "Site Desenvolvedor"));
}

// With no file path, readers give their defaults: filter 0, 1000 cents for IR and "LeftTop".
// Setters return false, and the last read shows the refused write left no value behind.
TEST_F(PreferenciasTeste, WithoutAFileEveryReaderGivesItsDefaultAndNothingIsWritten) {
  // TearDown still restores the path saved in SetUp, so clearing it here does not reach other
  // tests.
  Preferencias().DefineArquivo(QString());
  EXPECT_EQ(0, Preferencias().ProfissionalFiltro());
  EXPECT_EQ(1000, Preferencias().ValorMinimoIR().Centavos());
  EXPECT_EQ("LeftTop", Preferencias().PosicaoJanela());
  EXPECT_FALSE(Preferencias().DefineProfissionalFiltro(3));
  EXPECT_EQ(0, Preferencias().ProfissionalFiltro());
}

}  // namespace
