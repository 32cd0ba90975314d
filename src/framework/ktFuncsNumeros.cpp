// Money, numbers, regional number formats, CPF/CNPJ and edit masks.
#include "framework/Dinheiro.h"
#include "framework/ktFuncs.h"
#include "framework/ktFuncsInterno.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace ktfuncs_interno {

namespace {
// The 15 significant digits and the decimal exponent of |AValor|, with
// std::to_chars so that the C locale never matters.
void Digitos15(double AValor, std::string* ADigitos, int* AExpoente) {
  // to_chars with 14 digits after the point yields 15 significant digits; they are kept without
  // the point, e.g. 0.25 gives 250000000000000 and exponent -1.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(AValor),
                         std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  const auto e = s.find('e');
  ADigitos->clear();
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') ADigitos->push_back(s[i]);
  *AExpoente = std::stoi(s.substr(e + 1));
}
}  // namespace

// Round-trips the double through 15 significant digits, dropping binary noise: 0.1 + 0.2, stored
// as 0.30000000000000004, comes back as 0.3.
double Valor15(double AValor) {
  if (!std::isfinite(AValor) || AValor == 0.0) return AValor;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, AValor, std::chars_format::scientific, 14);
  double out = 0.0;
  std::from_chars(buf, r.ptr, out);
  return out;
}

// Builds N = |value| * 10^decimals as a digit string and only then places the point; halves round
// away from zero for negatives too, so -2.675 gives -2.68, unlike RoundedDigits.
QString TextoFixo(double AValor, int ADecimais) {
  if (ADecimais < 0) ADecimais = 0;
  if (ADecimais > 30) ADecimais = 30;
  if (!std::isfinite(AValor)) return QString::number(AValor);
  std::string digitos;
  int expoente = 0;
  Digitos15(AValor, &digitos, &expoente);
  // The integer N = |value| * 10^decimals, as decimal digits.
  const int manter = expoente + 1 + ADecimais;  // significant digits kept
  std::string n;
  if (manter >= static_cast<int>(digitos.size())) {
    n = digitos + std::string(manter - digitos.size(), '0');
  } else if (manter >= 0) {
    n = digitos.substr(0, manter);
    if (digitos[manter] >= '5') {  // half away from zero
      int i = static_cast<int>(n.size()) - 1;
      while (i >= 0 && n[i] == '9') n[i--] = '0';
      if (i >= 0) ++n[i];
      else n.insert(n.begin(), '1');
    }
  }
  // Left-pads N so a digit precedes the point, as 1 becomes 001 and prints 0.01.
  if (n.size() < static_cast<std::size_t>(ADecimais) + 1)
    n.insert(0, ADecimais + 1 - n.size(), '0');
  const bool zero = n.find_first_not_of('0') == std::string::npos;
  std::string out = (AValor < 0 && !zero) ? "-" : "";
  out += n.substr(0, n.size() - ADecimais);
  if (ADecimais > 0) out += "." + n.substr(n.size() - ADecimais);
  return QString::fromLatin1(out);
}

}  // namespace ktfuncs_interno

using namespace ktfuncs_interno;

// ---- Regional formats ------------------------------------------------------

QString FormataValor(double AValor, int ADecimais) { return FormataArredondado(AValor, ADecimais); }

QString FormataMoeda(double AValor) { return Dinheiro::DeReais(AValor).FormataMoeda(); }

// ---- Money in words --------------------------------------------------------

namespace {
// Indexed 0 to 19; entry 0 is empty so zero adds no word.
const std::array<const char16_t*, 20> kUnidades = {
    u"",        u"um",     u"dois",      u"três",      u"quatro",   u"cinco",    u"seis",
    u"sete",    u"oito",   u"nove",      u"dez",       u"onze",     u"doze",     u"treze",
    u"quatorze", u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const std::array<const char16_t*, 10> kDezenas = {
    u"", u"", u"vinte", u"trinta", u"quarenta", u"cinquenta", u"sessenta", u"setenta",
    u"oitenta", u"noventa"};
const std::array<const char16_t*, 10> kCentenas = {
    u"",           u"cento",      u"duzentos",  u"trezentos",  u"quatrocentos",
    u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};
// Singular and plural of trillions, billions, millions, thousands.
const std::array<std::array<const char16_t*, 2>, 4> kEscalas = {{
    {u"trilhão", u"trilhões"}, {u"bilhão", u"bilhões"}, {u"milhão", u"milhões"}, {u"mil", u"mil"}}};

// Spells 0 to 99 with a trailing space after each word, e.g. 45 as "quarenta e cinco ";
// AjustaExtenso later trims and collapses the spaces.
QString DezenaPorExtenso(int n) {
  if (n < 20) return QString::fromUtf16(kUnidades[n]) + u' ';
  QString s = QString::fromUtf16(kDezenas[n / 10]) + u' ';
  if (n % 10 > 0) s += QStringLiteral("e ") + QString::fromUtf16(kUnidades[n % 10]) + u' ';
  return s;
}

// Exactly 100 is cem, but cento when tens or units follow: 101 gives "cento e um "; 0 gives an
// empty string.
QString CentenaPorExtenso(int d) {
  if (d == 100) return QStringLiteral("cem ");
  QString s;
  if (d / 100 > 0) s = QString::fromUtf16(kCentenas[d / 100]) + u' ';
  if (d % 100 > 0) {
    if (!s.isEmpty()) s += QStringLiteral("e ");
    s += DezenaPorExtenso(d % 100);
  }
  return s;
}

// Collapses doubled spaces, drops the leading um of um mil, and unless the text ends in hundreds
// or mil before reais, removes the e between mil and a hundreds word and inserts de between a
// million-scale word and reais.
QString AjustaExtenso(QString s) {
  s.replace(QStringLiteral("  "), QStringLiteral(" "));
  s = s.trimmed();
  if (s.startsWith(QStringLiteral("um mil "))) s.replace(QStringLiteral("um mil"), QStringLiteral("mil"));
  const QString fim = s.right(9);
  if (fim != QStringLiteral("tos reais") && fim != QStringLiteral("mil reais")) {
    for (int h = 1; h <= 9; ++h) {
      const QString centena = QString::fromUtf16(kCentenas[h]);
      s.replace(QStringLiteral("mil e ") + centena, QStringLiteral("mil ") + centena);
    }
    s.replace(QStringLiteral("ão reais"), QStringLiteral("ão de reais"));
    s.replace(QStringLiteral("ões reais"), QStringLiteral("ões de reais"));
  }
  return s;
}
}  // namespace

// Spells whole centavos from one centavo up to just below 10^15 reais; zero, negative or larger
// amounts give ***. Reais are padded to 15 digits and read in five three-digit groups, trillions
// down to units, each non-zero group joined with e and given its scale word, singular when the
// group is 1; 2,000,000.00 yields dois milhões reais, then dois milhões de reais.
QString ValorPorExtenso(Dinheiro AValor) {
  const QString nada = QStringLiteral("***");
  const qint64 centavosTotal = AValor.Centavos();
  if (centavosTotal <= 0 || centavosTotal >= 100'000'000'000'000'000LL) return nada;
  const long long reais = centavosTotal / 100;
  const int centavos = static_cast<int>(centavosTotal % 100);
  const QString texto = QString::number(reais).rightJustified(15, u'0');
  QString out;
  for (int g = 0; g < 5; ++g) {
    const int d = texto.mid(g * 3, 3).toInt();
    if (d <= 0) continue;
    if (!out.isEmpty()) out += QStringLiteral(" e ");
    out += CentenaPorExtenso(d);
    if (g < 4) out += QString::fromUtf16(kEscalas[g][d == 1 ? 0 : 1]);
  }
  if (!out.isEmpty()) out += reais == 1 ? QStringLiteral("real ") : QStringLiteral(" reais ");
  if (centavos > 0) {
    if (!out.isEmpty()) out += QStringLiteral(" e ");
    out += centavos == 1 ? QStringLiteral("um centavo")
                         : DezenaPorExtenso(centavos) + QStringLiteral("centavos");
  }
  return AjustaExtenso(out);
}

// ---- Numbers -----------------------------------------------------------------

double ArredondaParaCima(double AValor) {
  if (!std::isfinite(AValor)) return AValor;
  // Rounds to 15 digits before ceil so binary noise cannot push a whole number up:
  // 2.0000000000000004 gives 2, not 3.
  return std::ceil(Valor15(AValor));
}

QString ZerosEsquerda(qint64 AValor, int ALargura) {
  // Negating as unsigned keeps the most negative qint64 representable; the width counts digits
  // only, so -5 at width 3 gives -005.
  const quint64 absoluto = AValor < 0 ? 0 - static_cast<quint64>(AValor) : static_cast<quint64>(AValor);
  QString s = QString::number(absoluto).rightJustified(qMax(ALargura, 0), u'0');
  return AValor < 0 ? u'-' + s : s;
}

QString Percentual(double ATotal, double AParte) {
  // Zero or non-finite input yields 0%; otherwise the percentage is rounded to the nearest whole
  // number, halves away from zero, e.g. 1 of 3 gives 33%.
  if (ATotal == 0.0 || !std::isfinite(ATotal) || !std::isfinite(AParte)) return QStringLiteral("0%");
  const double p = Valor15(AParte * 100.0 / ATotal);
  if (!std::isfinite(p) || std::fabs(p) > 9e18) return QStringLiteral("0%");
  return QString::number(std::llround(p)) + u'%';
}

// Only digits, commas and dots pass, so a sign fails and an empty string passes.
bool SoNumerico(const QString& ATexto) {
  for (QChar c : ATexto)
    if (!(c >= u'0' && c <= u'9') && c != u',' && c != u'.') return false;
  return true;
}

// Same as TextoFixo with the arguments swapped: decimal point, no thousands separators.
QString FloatParaTexto(int ADecimais, double AValor) { return TextoFixo(AValor, ADecimais); }

// ---- Document numbers ----------------------------------------------------------

QString SoDigitos(const QString& ATexto) {
  QString out;
  for (QChar c : ATexto)
    if (c >= u'0' && c <= u'9') out += c;
  return out;
}

QString SoDigitosZeros(const QString& ATexto, int ALargura) {
  return SoDigitos(ATexto.trimmed()).rightJustified(qMax(ALargura, 0), u'0');
}

namespace {
// Weighted sum of the first AQuantidade digits, plus the first check digit at weight 2 on the
// second pass, then (sum * 10) % 11 with 10 taken as 0; a sum of 162 gives 1620 % 11 = 3.
int DigitoVerificador(const QString& ADigitos, const int* APesos, int AQuantidade, int APrimeiro) {
  int s = APrimeiro * 2;
  for (int i = 0; i < AQuantidade; ++i) s += (ADigitos[i].unicode() - u'0') * APesos[i];
  const int c = (s * 10) % 11;
  return c == 10 ? 0 : c;
}

bool ValidaDocumento(const QString& ATexto, int ATamanho, const int* APesos1, const int* APesos2) {
  // Blank or digit-free text counts as valid, so empty fields pass; fewer than ATamanho digits
  // fail, and digits beyond ATamanho are not checked.
  if (ATexto.trimmed().isEmpty()) return true;
  const QString d = SoDigitos(ATexto);
  if (d.isEmpty()) return true;
  if (d.size() < ATamanho) return false;
  const int base = ATamanho - 2;
  const int c1 = DigitoVerificador(d, APesos1, base, 0);
  if (c1 != d[base].unicode() - u'0') return false;
  const int c2 = DigitoVerificador(d, APesos2, base, c1);
  return c2 == d[base + 1].unicode() - u'0';
}

QString AplicaLayout(const QString& ADigitos, const QString& ALayout) {
  QString out;
  int i = 0;
  // Each 9 in the layout takes the next digit, so ADigitos must hold at least as many digits as
  // the layout has 9s.
  for (QChar c : ALayout) out += c == u'9' ? ADigitos[i++] : c;
  return out;
}
}  // namespace

bool ValidaCPF(const QString& ATexto) {
  static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3};
  return ValidaDocumento(ATexto, 11, p1, p2);
}

bool ValidaCNPJ(const QString& ATexto) {
  static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
  return ValidaDocumento(ATexto, 14, p1, p2);
}

QString FormataCPF(const QString& ATexto) {
  const QString d = SoDigitos(ATexto);
  // Over 11 digits the bare digits come back unformatted; fewer are left-padded, so 123 gives
  // 000.000.001-23.
  if (d.size() > 11) return d;
  return AplicaLayout(d.rightJustified(11, u'0'), QStringLiteral("999.999.999-99"));
}

QString FormataCNPJ(const QString& ATexto) {
  const QString d = SoDigitos(ATexto);
  if (d.size() > 14) return d;
  return AplicaLayout(d.rightJustified(14, u'0'), QStringLiteral("99.999.999/9999-99"));
}

// ---- Masks ---------------------------------------------------------------------

QString GetMascara(const QString& ATipo) {
  // Type names are matched case-insensitively, CGC is an alias for CNPJ, and unknown types give an
  // empty string.
  const QString t = ATipo.trimmed().toUpper();
  if (t == u"DATA") return QStringLiteral("!99/99/9999;1; ");
  if (t == u"CPF") return QStringLiteral("999\\.999\\.999\\-99;0; ");
  if (t == u"CNPJ" || t == u"CGC") return QStringLiteral("99\\.999\\.999\\/9999\\-00;0; ");
  if (t == u"CEP") return QStringLiteral("99999\\-999;0; ");
  if (t == u"FONE") return QStringLiteral("9999\\-9999;0; ");
  if (t == u"FONE9") return QStringLiteral("99999\\-9999;0; ");
  if (t == u"NIT") return QStringLiteral("9\\.999\\.999\\.999\\-0;0; ");
  if (t == u"PIS") return QStringLiteral("999\\.99999\\.99\\-0;0; ");
  if (t == u"VALOR") return QStringLiteral("#,##0.00");
  return QString();
}

// Translates a GetMascara pattern into a Qt input mask, e.g. DATA becomes 00/00/0000; types with
// no ';', such as VALOR, give an empty string.
QString MascaraEntrada(const QString& ATipo) {
  const QString mascara = GetMascara(ATipo);
  if (mascara.isEmpty() || !mascara.contains(u';')) return QString();
  const QString padrao = mascara.section(u';', 0, 0);
  // In the masks '9' is an optional and '0' a required digit;
  // in Qt's input masks it is the other way round. '!' has no Qt meaning here.
  QString out;
  for (int i = 0; i < padrao.size(); ++i) {
    const QChar c = padrao[i];
    if (c == u'\\' && i + 1 < padrao.size()) {
      // An escaped character is copied as a plain literal without its backslash.
      out += padrao[++i];
    } else if (c == u'9') {
      out += u'0';
    } else if (c == u'0') {
      out += u'9';
    } else if (c != u'!') {
      out += c;
    }
  }
  return out + QStringLiteral("; ");
}
