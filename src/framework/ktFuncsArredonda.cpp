// The one rounding rule of the program: the decimal value a person reads (the
// double taken to 15 significant digits), halves of positive values up,
// negative values cut towards zero. Arredonda, money (Dinheiro) and every
// number shown in a window or a report go through RoundedDigits below.
#include "framework/Dinheiro.h"
#include "framework/ktFuncs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int kMaxDecimais = 30;

struct Rounded {
  std::string digits;  // |value| * 10^decimals after rounding, no leading zeros ("0" for zero)
  bool negative = false;  // the rounded value is below zero
};

// AValor must be finite.
Rounded RoundedDigits(double AValor, int ADecimais) {
  Rounded out;
  if (AValor == 0.0) {
    out.digits = "0";
    return out;
  }
  // d.dddddddddddddde±X: std::to_chars never looks at the C locale.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(AValor), std::chars_format::scientific, 14);
  const std::string s(buf, r.ptr);
  const auto e = s.find('e');
  std::string significant;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') significant.push_back(s[i]);
  const int exponent = std::stoi(s.substr(e + 1));
  const bool negative = AValor < 0;

  const int keep = exponent + 1 + ADecimais;  // significant digits kept
  std::string n;
  if (keep >= static_cast<int>(significant.size())) {
    n = significant + std::string(keep - significant.size(), '0');
  } else {
    if (keep > 0) n = significant.substr(0, keep);
    const char next = keep >= 0 ? significant[keep] : '0';
    if (!negative && next >= '5') {
      int i = static_cast<int>(n.size()) - 1;
      while (i >= 0 && n[i] == '9') n[i--] = '0';
      if (i >= 0) ++n[i];
      else n.insert(n.begin(), '1');
    }
  }
  const auto first = n.find_first_not_of('0');
  out.digits = first == std::string::npos ? "0" : n.substr(first);
  out.negative = negative && out.digits != "0";
  return out;
}

int Decimais(int ADecimais) { return ADecimais < 0 ? 0 : (ADecimais > kMaxDecimais ? kMaxDecimais : ADecimais); }

}  // namespace

double Arredonda(double AValor, int ADecimais) {
  if (!std::isfinite(AValor) || AValor == 0.0) return AValor;
  const Rounded r = RoundedDigits(AValor, Decimais(ADecimais));
  if (r.digits == "0") return 0.0;
  const std::string text = (r.negative ? "-" : "") + r.digits + "e-" + std::to_string(Decimais(ADecimais));
  double out = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

std::optional<qint64> ArredondaEscalado(double AValor, int ADecimais) {
  if (!std::isfinite(AValor)) return std::nullopt;
  const Rounded r = RoundedDigits(AValor, Decimais(ADecimais));
  if (r.digits.size() > 18) return std::nullopt;
  const qint64 v = std::stoll(r.digits);
  return r.negative ? -v : v;
}

QString FormataArredondado(double AValor, int ADecimais, bool AMilhares) {
  if (!std::isfinite(AValor)) return QString::number(AValor);
  const int decimais = Decimais(ADecimais);
  const Rounded r = RoundedDigits(AValor, decimais);
  std::string n = r.digits;
  if (n.size() < static_cast<std::size_t>(decimais) + 1) n.insert(0, decimais + 1 - n.size(), '0');
  const std::string inteiro = n.substr(0, n.size() - decimais);
  QString out = r.negative ? QStringLiteral("-") : QString();
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    if (AMilhares && i > 0 && (inteiro.size() - i) % 3 == 0) out += u'.';
    out += QLatin1Char(inteiro[i]);
  }
  if (decimais > 0) out += u',' + QString::fromLatin1(n.substr(n.size() - decimais));
  return out;
}
