/*
 * A line edit for numbers held as integers scaled by ten to the number of decimals.
 * ValidadorNumero filters each keystroke, the range is stored scaled through ArredondaEscalado,
 * Escalado reads the text through LeNumeroBrasileiro, and Formata rewrites a valid number through
 * FormataEscalado when focus leaves. The validator is rebuilt whenever the range changes, because
 * whether a minus may be typed depends on the minimum.
 */
#include "framework/ui/TCampoNumerico.h"

#include "framework/Dinheiro.h"

#include <QValidator>

#include <cmath>

namespace {

// Ten to the powers 0 through 8, one for each number of decimals the constructor allows.
constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Lets through only what can become a number of the field: digits, points,
// one comma with at most ADecimais digits after it and, when negatives are
// allowed, a leading minus. Whether the whole is a number in range is
// decided on validation, so a half-typed "1." is not in the way.
class ValidadorNumero : public QValidator {
 public:
  ValidadorNumero(int ADecimais, bool ANegativos, QObject* APai)
      : QValidator(APai), prvDecimais(ADecimais), prvNegativos(ANegativos) {}

  State validate(QString& ATexto, int&) const override {
    qsizetype virgula = -1;
    for (qsizetype i = 0; i < ATexto.size(); ++i) {
      const QChar c = ATexto[i];
      // Only ASCII digits; digits of other scripts are refused.
      if (c.isDigit() && c.unicode() < 128) continue;
      if (c == u'.' || c == u' ') continue;
      // A minus is allowed only with nothing but blanks before it.
      if (c == u'-' && prvNegativos && ATexto.left(i).trimmed().isEmpty()) continue;
      if (c == u',' && virgula < 0 && prvDecimais > 0) {
        virgula = i;
        continue;
      }
      return Invalid;
    }
    // Too many digits after the comma: with two decimals "1,234" is refused, 3 being more than 2.
    if (virgula >= 0 && ATexto.size() - virgula - 1 > prvDecimais) return Invalid;
    return Acceptable;
  }

 private:
  int prvDecimais;
  bool prvNegativos;
};

qint64 Escala(double AValor, int ADecimais) {
  // A value ArredondaEscalado cannot scale becomes 0.
  return ArredondaEscalado(AValor, ADecimais).value_or(0);
}

// A bound as the user reads it: "100" rather than "100,00".
QString TextoLimite(qint64 AEscalado, int ADecimais) {
  // With two decimals 10000 divides by 100 and is shown with no decimals as 100; 250 keeps its
  // decimals.
  if (AEscalado % kPotencias[ADecimais] == 0) return FormataEscalado(AEscalado / kPotencias[ADecimais], 0);
  return FormataEscalado(AEscalado, ADecimais);
}

}  // namespace

// The decimals are clamped to 0..8 so kPotencias is never read out of range.
TCampoNumerico::TCampoNumerico(QWidget* AParent, int ADecimais)
    : QLineEdit(AParent), prvDecimais(qBound(0, ADecimais, 8)) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AtualizaValidador();
}

void TCampoNumerico::DefineFaixa(std::optional<double> AMinimo, std::optional<double> AMaximo) {
  prvMinimo = AMinimo ? std::optional<qint64>(Escala(*AMinimo, prvDecimais)) : std::nullopt;
  prvMaximo = AMaximo ? std::optional<qint64>(Escala(*AMaximo, prvDecimais)) : std::nullopt;
  AtualizaValidador();
}

void TCampoNumerico::AtualizaValidador() {
  // Negatives may be typed when there is no minimum or it is below zero.
  const bool negativos = !prvMinimo || *prvMinimo < 0;
  // Each validator is a child of the field, so the old one is deleted rather than left behind.
  if (validator()) delete validator();
  setValidator(new ValidadorNumero(prvDecimais, negativos, this));
}

std::optional<qint64> TCampoNumerico::Escalado() const {
  QString t = text().trimmed();
  t.remove(u' ');
  return LeNumeroBrasileiro(t, prvDecimais);
}

std::optional<double> TCampoNumerico::Valor() const {
  const auto e = Escalado();
  if (!e) return std::nullopt;
  // Example: 12345 with two decimals is 123.45.
  return static_cast<double>(*e) / static_cast<double>(kPotencias[prvDecimais]);
}

std::optional<Dinheiro> TCampoNumerico::ValorDinheiro() const {
  if (prvDecimais != 2) return std::nullopt;
  QString t = text().trimmed();
  t.remove(u' ');
  return Dinheiro::Le(t);
}

void TCampoNumerico::DefineDinheiro(Dinheiro AValor) { DefineEscalado(AValor.Centavos()); }

void TCampoNumerico::DefineEscalado(qint64 AEscalado) { setText(FormataEscalado(AEscalado, prvDecimais)); }

void TCampoNumerico::DefineValor(double AValor) {
  if (std::isnan(AValor)) clear();
  else DefineEscalado(Escala(AValor, prvDecimais));
}

void TCampoNumerico::DefineTexto(const QString& ATexto) {
  setText(ATexto.trimmed());
  Formata();
}

bool TCampoNumerico::Valido() const {
  if (Vazio()) return true;
  const auto e = Escalado();
  if (!e) return false;
  if (prvMinimo && *e < *prvMinimo) return false;
  if (prvMaximo && *e > *prvMaximo) return false;
  return true;
}

QString TCampoNumerico::MensagemInvalido(const QString& ARotulo) const {
  QString faixa;
  if (prvMinimo && prvMaximo)
    faixa = QStringLiteral(" entre %1 e %2").arg(TextoLimite(*prvMinimo, prvDecimais), TextoLimite(*prvMaximo, prvDecimais));
  else if (prvMinimo)
    faixa = QStringLiteral(" maior ou igual a %1").arg(TextoLimite(*prvMinimo, prvDecimais));
  else if (prvMaximo)
    faixa = QStringLiteral(" menor ou igual a %1").arg(TextoLimite(*prvMaximo, prvDecimais));
  return QStringLiteral("O campo \"%1\" deve ser um número%2.").arg(ARotulo, faixa);
}

void TCampoNumerico::Formata() {
  if (Vazio() || !Valido()) return;
  // Valido on a non-empty field implies Escalado has a value, so the dereference holds.
  DefineEscalado(*Escalado());
}

void TCampoNumerico::focusOutEvent(QFocusEvent* AEvento) {
  Formata();
  QLineEdit::focusOutEvent(AEvento);
}
