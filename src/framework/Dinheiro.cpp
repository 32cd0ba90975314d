/*
 * Parses and formats numbers written the Brazilian way as integers scaled by a power of ten, and
 * builds the Dinheiro operations on them. Dinheiro::Le strips parentheses and the currency sign
 * before calling LeNumeroBrasileiro, which checks thousands groups through LeInteiro.
 * FormataEscalado writes the reverse form, and each product with a rate reaches DeFracao in
 * 128-bit arithmetic.
 */
#include "framework/Dinheiro.h"

#include "framework/ktFuncs.h"

#include <cmath>
#include <limits>

namespace {

// Indexed by the number of decimals, which is why every function here keeps decimals between 0 and
// 8.
constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

bool SoDigitosAscii(QStringView ATexto) {
  for (QChar c : ATexto)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Integer part with optional thousands points in groups of three.
std::optional<qint64> LeInteiro(QStringView ATexto) {
  if (ATexto.isEmpty()) return std::nullopt;
  QString digitos;
  // With points, the first group has one to three digits and each later group exactly three, so
  // "1.234.567" becomes 1234567 while "1.2345" and "1234.567" fail.
  if (ATexto.contains(u'.')) {
    const auto grupos = ATexto.split(u'.');
    if (grupos.first().isEmpty() || grupos.first().size() > 3) return std::nullopt;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
      if (i > 0 && grupos[i].size() != 3) return std::nullopt;
      if (!SoDigitosAscii(grupos[i])) return std::nullopt;
      digitos += grupos[i];
    }
  } else {
    if (!SoDigitosAscii(ATexto)) return std::nullopt;
    digitos = ATexto.toString();
  }
  if (digitos.size() > 15) return std::nullopt;
  return digitos.toLongLong();
}

}  // namespace

std::optional<qint64> LeNumeroBrasileiro(const QString& ATexto, int ADecimais) {
  if (ADecimais < 0 || ADecimais > 8) return std::nullopt;
  QString t = ATexto.trimmed();
  bool negativo = false;
  if (t.startsWith(u'-')) {
    negativo = true;
    t = t.mid(1).trimmed();
  } else if (t.startsWith(u'+')) {
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return std::nullopt;

  QStringView inteiro = t, fracao;
  bool temSeparador = false;
  const qsizetype virgula = t.indexOf(u',');
  if (virgula >= 0) {
    if (t.indexOf(u',', virgula + 1) >= 0) return std::nullopt;
    inteiro = QStringView(t).left(virgula);
    fracao = QStringView(t).mid(virgula + 1);
    temSeparador = true;
  } else {
    const qsizetype ponto = t.indexOf(u'.');
    // Without a comma, a single point followed by one or two digits is the decimal separator, so
    // "2.5" gives 250 at two decimals; with three digits after it the point stays for LeInteiro as
    // a thousands point, so "1.234" is 1234.
    if (ponto >= 0 && t.indexOf(u'.', ponto + 1) < 0) {
      const qsizetype depois = t.size() - ponto - 1;
      if (depois == 1 || depois == 2) {
        inteiro = QStringView(t).left(ponto);
        fracao = QStringView(t).mid(ponto + 1);
        temSeparador = true;
      }
    }
  }
  // A separator with nothing on either side is rejected, but one side may be empty: ",5" reads as
  // 0,50 and "5," as 5,00.
  if (temSeparador && fracao.isEmpty() && inteiro.isEmpty()) return std::nullopt;
  if (fracao.size() > ADecimais || !SoDigitosAscii(fracao)) return std::nullopt;

  qint64 parteInteira = 0;
  if (inteiro.isEmpty()) {
    if (!temSeparador) return std::nullopt;
  } else {
    const auto lido = LeInteiro(inteiro);
    if (!lido) return std::nullopt;
    parteInteira = *lido;
  }
  const qint64 escala = kPotencias[ADecimais];
  // The bound is divided by an extra 10, so adding a fraction smaller than escala can never
  // overflow the product.
  if (parteInteira > std::numeric_limits<qint64>::max() / escala / 10) return std::nullopt;
  qint64 valor = parteInteira * escala;
  // A short fraction is padded by the remaining power: "1234,5" at two decimals is 123400 + 5 * 10
  // = 123450.
  if (!fracao.isEmpty()) valor += fracao.toString().toLongLong() * kPotencias[ADecimais - fracao.size()];
  return negativo ? -valor : valor;
}

QString FormataEscalado(qint64 AEscalado, int ADecimais) {
  if (ADecimais < 0) ADecimais = 0;
  if (ADecimais > 8) ADecimais = 8;
  const bool negativo = AEscalado < 0;
  // Unsigned magnitude so that the most negative value formats too.
  const quint64 magnitude = negativo ? 0 - static_cast<quint64>(AEscalado) : static_cast<quint64>(AEscalado);
  const quint64 escala = static_cast<quint64>(kPotencias[ADecimais]);
  const QString inteiro = QString::number(magnitude / escala);
  QString out;
  if (negativo) out += u'-';
  for (qsizetype i = 0; i < inteiro.size(); ++i) {
    // A point goes before each digit that has a multiple of three digits after it: 1234567 becomes
    // "1.234.567".
    if (i > 0 && (inteiro.size() - i) % 3 == 0) out += u'.';
    out += inteiro[i];
  }
  if (ADecimais > 0)
    out += u',' + QString::number(magnitude % escala).rightJustified(ADecimais, u'0');
  return out;
}

Dinheiro Dinheiro::DeReais(double AReais) { return Dinheiro(ArredondaEscalado(AReais, 2).value_or(0)); }

std::optional<Dinheiro> Dinheiro::Le(const QString& ATexto) {
  QString t = ATexto.trimmed();
  bool parenteses = false;
  // Parentheses mark a negative amount; a sign inside them is refused below, so "(-3,10)" gives
  // nullopt while "(R$ 3,10)" gives -310 cents.
  if (t.startsWith(u'(') && t.endsWith(u')')) {
    parenteses = true;
    t = t.mid(1, t.size() - 2).trimmed();
  }
  if (t.startsWith(QLatin1String("R$"))) t = t.mid(2).trimmed();
  const auto centavos = LeNumeroBrasileiro(t, 2);
  if (!centavos) return std::nullopt;
  if (parenteses && *centavos < 0) return std::nullopt;
  return Dinheiro(parenteses ? -*centavos : *centavos);
}

Dinheiro Dinheiro::DeFracao(__int128 ANumerador, __int128 ADenominador) {
  if (ADenominador <= 0) return Dinheiro();
  // Division truncates towards zero; a positive remainder of half the
  // denominator or more takes the quotient one cent up.
  __int128 q = ANumerador / ADenominador;
  // Testing r >= d - r is the same as 2r >= d without doubling the remainder: DeFracao(7, 2) gives
  // 4, while DeFracao(-7, 2) stays at the truncated -3.
  if (ANumerador > 0 && ANumerador % ADenominador >= ADenominador - ANumerador % ADenominador) ++q;
  if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min()) return Dinheiro();
  return Dinheiro(static_cast<qint64>(q));
}

Dinheiro Dinheiro::Percentual(Taxa APercentual) const {
  // The product is built in 128 bits and divided by 100 times the rate scale, because a Taxa of 11
  // means 11 percent.
  return DeFracao(static_cast<__int128>(prvCentavos) * APercentual.Escalado(), static_cast<__int128>(100) * Taxa::kEscala);
}

Dinheiro Dinheiro::Vezes(Taxa AFator) const {
  return DeFracao(static_cast<__int128>(prvCentavos) * AFator.Escalado(), Taxa::kEscala);
}

QString Dinheiro::Formata() const { return FormataEscalado(prvCentavos, 2); }

QString Dinheiro::FormataMoeda() const {
  if (prvCentavos < 0) return QStringLiteral("(R$ ") + (-*this).Formata() + u')';
  return QStringLiteral("R$ ") + Formata();
}
