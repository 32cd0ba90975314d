// CPF/CNPJ, masks, dates, SQL literals and texts.
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"

#include <gtest/gtest.h>

namespace {


// The expected results agree with the usual mod-11 check digits. For 529982247 the weights 10 down
// to 2 sum to 295, and 295 mod 11 is 9, so the digit is 11 - 9 = 2. Adding that 2 with weights 11
// down to 2 sums to 347, and 347 mod 11 is 6, giving 5. Text with no digits, blanks and all zeros
// count as valid. Fewer than eleven digits fail.
TEST(Documentos, ValidaCPF) {
  struct Caso {
    const char* texto;
    bool valido;
  } casos[] = {
      {"529.982.247-25", true},  {"52998224725", true},   {"529.982.247-24", false},
      {"529.982.247-35", false}, {"", true},              {"   ", true},
      {"abc.def", true},         {"00000000000", true},   {"123", false},
      {"5299822472", false},     {"529982247250", true},  // further digits ignored
      {"111.444.777-35", true},  {"111.444.777-53", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidaCPF(U(c.texto)), c.valido) << c.texto;
}

// Same mod-11 scheme with the CNPJ weights. Over 112223330001 the weights 5,4,3,2,9,8,7,6,5,4,3,2
// sum to 102, and 102 mod 11 is 3, so the digit is 8. With that 8 appended, the weights 6 down to
// 2 sum to 120, and 120 mod 11 is 10, giving 1. Empty, non-digit and all-zero texts count as
// valid.
TEST(Documentos, ValidaCNPJ) {
  struct Caso {
    const char* texto;
    bool valido;
  } casos[] = {
      {"11.222.333/0001-81", true}, {"11222333000181", true},   {"11.222.333/0001-80", false},
      {"11.222.333/0001-91", false},  // first check digit wrong, whatever the last
      {"11.222.333/0001-98", false},
      {"", true},                     {"x", true},               {"00000000000000", true},
      {"1122233300018", false},       {"45.723.174/0001-10", true},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidaCNPJ(U(c.texto)), c.valido) << c.texto;
}

// Short inputs are padded with leading zeros to the full document length before the mask is
// applied ("1234" becomes 00000001234). Inputs longer than eleven digits come back unchanged. An
// already masked CNPJ keeps its mask. SoDigitosZeros pads to the width but never cuts a longer
// number.
TEST(Documentos, FormatosEDigitos) {
  EXPECT_EQ(FormataCPF(U("52998224725")), U("529.982.247-25"));
  EXPECT_EQ(FormataCPF(U("1234")), U("000.000.012-34"));
  EXPECT_EQ(FormataCPF(U("529982247250")), U("529982247250"));
  EXPECT_EQ(FormataCNPJ(U("11.222.333/0001-81")), U("11.222.333/0001-81"));
  EXPECT_EQ(FormataCNPJ(U("181")), U("00.000.000/0001-81"));
  EXPECT_EQ(SoDigitos(U("a1b2-3")), U("123"));
  EXPECT_EQ(SoDigitosZeros(U(" 12 "), 5), U("00012"));
  EXPECT_EQ(SoDigitosZeros(U("123456"), 3), U("123456"));
}

// Matching of the type name ignores case, and "cgc" is a second name for CNPJ. In each pair the
// entry text swaps the mask's 9 and 0 placeholders, drops the backslashes and the leading "!", and
// ends with "; ". VALOR has a display format but no entry text. Unknown types give two empty
// texts.
TEST(Documentos, Mascaras) {
  struct Caso {
    const char* tipo;
    const char* mascara;
    const char* entrada;
  } casos[] = {
      {"data", "!99/99/9999;1; ", "00/00/0000; "},
      {"CPF", "999\\.999\\.999\\-99;0; ", "000.000.000-00; "},
      {"CNPJ", "99\\.999\\.999\\/9999\\-00;0; ", "00.000.000/0000-99; "},
      {"cgc", "99\\.999\\.999\\/9999\\-00;0; ", "00.000.000/0000-99; "},
      {"CEP", "99999\\-999;0; ", "00000-000; "},
      {"Fone", "9999\\-9999;0; ", "0000-0000; "},
      {"FONE9", "99999\\-9999;0; ", "00000-0000; "},
      {"NIT", "9\\.999\\.999\\.999\\-0;0; ", "0.000.000.000-9; "},
      {"PIS", "999\\.99999\\.99\\-0;0; ", "000.00000.00-9; "},
      {"VALOR", "#,##0.00", ""},
      {"OUTRO", "", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(GetMascara(U(c.tipo)), U(c.mascara)) << c.tipo;
    EXPECT_EQ(MascaraEntrada(U(c.tipo)), U(c.entrada)) << c.tipo;
  }
}

// A two-digit year that would land 50 or more years after the current year goes to the previous
// century. For "73" in 2023, 2073 - 2023 = 50, so the result is 1973. For "72" the gap is 49, so
// 2072 stands. A single digit still counts as a two-digit year. Letters or three digits give 0.
TEST(Datas, NormalizaDataEAnoQuatroDigitos) {
  struct Ano {
    const char* texto;
    int atual;
    int esperado;
  } anos[] = {
      {"73", 2023, 1973}, {"72", 2023, 2072}, {"23", 2023, 2023}, {"00", 2023, 2000},
      {"99", 2023, 1999}, {"50", 2000, 1950},  // exactly 50 both ways: earlier century
      {"5", 2024, 2005},  {"ab", 2023, 0},     {"123", 2023, 0},
  };
  for (const Ano& a : anos)
    EXPECT_EQ(AnoQuatroDigitos(U(a.texto), a.atual), a.esperado) << a.texto << " " << a.atual;

  // Accepted forms are eight or six bare digits, or day/month/year split by "/" or "-". One-digit
  // parts get a leading zero, and two-digit years go through the same widening as above. Any other
  // shape gives an empty text.
  struct Data {
    const char* texto;
    const char* esperado;
  } datas[] = {
      {"31122023", "31/12/2023"}, {"311223", "31/12/2023"},   {"31/12/23", "31/12/2023"},
      {"31/12/2023", "31/12/2023"}, {"1/3/2024", "01/03/2024"}, {"01-03-73", "01/03/1973"},
      {"12345", ""},              {"ab/cd/ef", ""},           {"", ""},
      {"99/99/9999", "99/99/9999"},  // no check of the values here
  };
  // The current year is passed as 2023 so the widened years do not depend on the clock.
  for (const Data& d : datas)
    EXPECT_EQ(NormalizaData(U(d.texto), 2023), U(d.esperado)) << d.texto;
}

// An empty text counts as valid only when the second argument allows it. Leap years are honoured,
// 31 April is rejected, and eight bare digits are accepted. Non-date text fails even when empty is
// allowed.
TEST(Datas, DataValidaEConversoes) {
  EXPECT_TRUE(DataValida(QString(), true));
  EXPECT_FALSE(DataValida(QString(), false));
  EXPECT_TRUE(DataValida(U("29/02/2024"), false));
  EXPECT_FALSE(DataValida(U("29/02/2023"), false));
  EXPECT_FALSE(DataValida(U("31/04/2024"), false));
  EXPECT_TRUE(DataValida(U("05032024"), false));
  EXPECT_FALSE(DataValida(U("abc"), true));

  // TextoParaData trims and takes one-digit parts, but only in day/month/year order. A null QDate
  // prints as an empty text rather than as a placeholder.
  EXPECT_EQ(TextoParaData(U("05/03/2024")), QDate(2024, 3, 5));
  EXPECT_EQ(TextoParaData(U(" 5/3/2024 ")), QDate(2024, 3, 5));
  EXPECT_FALSE(TextoParaData(U("2024-03-05")).isValid());
  EXPECT_EQ(DataParaTexto(QDate(2024, 3, 5)), U("05/03/2024"));
  EXPECT_EQ(DataParaTexto(QDate()), QString());
  EXPECT_EQ(Hoje(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

  // The day is written without a leading zero and the month in lower case. NomeDoMes gives either
  // the capitalised full name or an upper-case three-letter form. 5 March 2024 falls on a Tuesday,
  // so the 3rd is a Sunday and the 9th a Saturday.
  const QDate d(2024, 3, 5);
  EXPECT_EQ(DataPorExtenso(d), U("5 de março de 2024"));
  EXPECT_EQ(DataPorExtenso(QDate(2024, 12, 13)), U("13 de dezembro de 2024"));
  EXPECT_EQ(NomeDoMes(false, d), U("Março"));
  EXPECT_EQ(NomeDoMes(true, d), U("MAR"));
  EXPECT_EQ(NomeDoMes(true, QDate(2024, 1, 1)), U("JAN"));
  EXPECT_EQ(DiaDaSemana(d), U("Terça"));
  EXPECT_EQ(DiaDaSemana(QDate(2024, 3, 3)), U("Domingo"));
  EXPECT_EQ(DiaDaSemana(QDate(2024, 3, 9)), U("Sábado"));
  EXPECT_EQ(AnoDe(d), 2024);
  EXPECT_EQ(MesDe(d), 3);
}

// The pattern is trimmed and read without regard to case. DD, MM and AAAA are replaced in the
// order they appear, "_" is copied as is, and an impossible date gives an empty text.
TEST(Datas, FormataDataPadrao) {
  struct Caso {
    const char* padrao;
    const char* data;
    const char* esperado;
  } casos[] = {
      {"DDMMAAAA", "05/03/2024", "05032024"},
      {" ddmmaaaa ", "05/03/2024", "05032024"},
      {"DD_MM_AAAA", "05/03/2024", "05_03_2024"},
      {"AAAAMMDD", "05/03/2024", "20240305"},
      {"MMAAAA", "31/12/2023", "122023"},
      {"DD/MM/AAAA", "05/03/2024", "05"},  // "/" never written and blocks the rest
      {"DDMMAAAA", "31/02/2024", ""},      // not a date
  };
  for (const Caso& c : casos)
    EXPECT_EQ(FormataDataPadrao(U(c.padrao), U(c.data)), U(c.esperado)) << c.padrao << " " << c.data;
  // An empty date stands for today.
  EXPECT_EQ(FormataDataPadrao(U("DDMMAAAA"), QString()),
            QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
}

// Field numbers start at 1. Field 0 and any field past the last give an empty text, and an empty
// field between two separators stays empty, as field 3 shows.
TEST(Textos, ExtraiCampoEContaOcorrencias) {
  const QString t = U("a;b;;c");
  const char* esperados[] = {"", "a", "b", "", "c", ""};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(ExtraiCampo(t, i, u';'), U(esperados[i])) << i;
  EXPECT_EQ(ExtraiCampo(U(" x ;y"), 1, u';'), U(" x "));  // untrimmed
  EXPECT_EQ(ExtraiCampo(QString(), 1, u';'), QString());

  // The third argument sets where the search starts and the fourth turns on case-insensitive
  // matching. A blank pattern or an empty text counts nothing.
  EXPECT_EQ(ContaOcorrencias(U("aa"), U("aaaa")), 2);  // non-overlapping
  EXPECT_EQ(ContaOcorrencias(U("a"), U("banana"), 3), 2);
  EXPECT_EQ(ContaOcorrencias(U("A"), U("banana"), 1, false), 0);
  EXPECT_EQ(ContaOcorrencias(U("A"), U("banana"), 1, true), 3);
  EXPECT_EQ(ContaOcorrencias(U(" "), U("a b"), 1), 0);
  EXPECT_EQ(ContaOcorrencias(U("a"), U(""), 1), 0);
}

// The text is trimmed before fitting, so "  ab  " becomes "ab" plus one fill character. Longer
// text keeps its first characters whichever side is padded, and width 0 gives an empty text.
TEST(Textos, AjustaTexto) {
  struct Caso {
    const char* texto;
    int largura;
    char enchimento;
    bool direita;
    const char* esperado;
  } casos[] = {
      {"abc", 5, '0', true, "00abc"}, {"abc", 5, '0', false, "abc00"},
      {"abcdef", 4, ' ', false, "abcd"}, {"abcdef", 4, ' ', true, "abcd"},
      {"  ab  ", 3, '.', false, "ab."}, {"abc", 0, ' ', false, ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(AjustaTexto(U(c.texto), c.largura, QLatin1Char(c.enchimento), c.direita), U(c.esperado))
        << c.texto << " " << c.largura;
}

// A letter is raised after a blank or after any of , . : ; but not after "-". The rest of each
// word, accented letters included, is lowered. A text of blanks alone becomes empty.
TEST(Textos, CapitalizaRemoveAcentosInverte) {
  struct Caso {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"maria DA silva", "Maria Da Silva"}, {"a,b.c:d;e", "A,B.C:D;E"}, {"ÉDSON ação", "Édson Ação"},
      {"   ", ""},                           {"x-y", "X-y"},
  };
  for (const Caso& c : casos) EXPECT_EQ(CapitalizaPalavras(U(c.texto)), U(c.esperado)) << c.texto;

  // Outer blanks are trimmed, yet a text of blanks alone comes back unchanged. InverteTexto
  // reverses whole code points, so the surrogate pair of the emoji keeps its order.
  EXPECT_EQ(RemoveAcentos(U("  São João, Ação Ü ")), U("Sao Joao, Acao U"));
  EXPECT_EQ(RemoveAcentos(U("   ")), U("   "));
  EXPECT_EQ(InverteTexto(U("abcã")), U("ãcba"));
  EXPECT_EQ(InverteTexto(U("a\U0001F600b")), U("b\U0001F600a"));
}

// RemoveParticulas drops the particles and collapses repeated blanks. NomeParaArquivo keeps only
// the first letter of each word upper case, strips accents, joins the words, and removes slashes,
// backslashes, apostrophes and outer dots while keeping inner ones.
TEST(Textos, RemoveParticulasENomeParaArquivo) {
  struct Caso {
    const char* nome;
    const char* semParticulas;
    const char* arquivo;
  } casos[] = {
      {"maria das dores e souza", "maria dores souza", "MariaDoresSouza"},
      {"José da Silva", "José Silva", "JoseSilva"},
      {"Ana", "Ana", "Ana"},
      {"Ana dos  Santos", "Ana Santos", "AnaSantos"},  // a double blank
      {"da", "", ""},                                  // only a particle
      {"a", "a", "A"},                                 // dropped, then the name itself
      {"", "", ""},
      {"João D'Ávila", "João D'Ávila", "JoaoDavila"},
      {"../../etc/passwd", "../../etc/passwd", "etcpasswd"},
      {"Fulano/Beltrano\\Ciclano", "Fulano/Beltrano\\Ciclano", "Fulanobeltranociclano"},
      {"..", "..", ""},
      {"Dr. Pedro  Alves.", "Dr. Pedro Alves.", "Dr.PedroAlves"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(RemoveParticulas(U(c.nome), 10), U(c.semParticulas)) << c.nome;
    EXPECT_EQ(NomeParaArquivo(U(c.nome)), U(c.arquivo)) << c.nome;
  }
  // At most capacity - 1 words are kept.
  EXPECT_EQ(RemoveParticulas(U("um dois tres quatro"), 3), U("um dois"));
}

// Exactly 11 marital states and 27 states are expected. Indices 8 and 24 pin the order of the
// lists, not just their contents.
TEST(Listas, ItensDaDescricao) {
  const QStringList civil = ListaEstadoCivil();
  ASSERT_EQ(civil.size(), 11);
  EXPECT_EQ(civil.first(), U("Solteiro"));
  EXPECT_EQ(civil[8], U("Viúvo"));
  EXPECT_EQ(civil.last(), U("União Estável"));
  EXPECT_EQ(ListaSexo(), (QStringList{U("Masculino"), U("Feminino")}));
  const QStringList uf = ListaUF();
  ASSERT_EQ(uf.size(), 27);
  EXPECT_EQ(uf.first(), U("AC"));
  EXPECT_EQ(uf.last(), U("TO"));
  EXPECT_EQ(uf.indexOf(U("SP")), 24);
}

}  // namespace
