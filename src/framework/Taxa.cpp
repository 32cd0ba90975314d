/*
 * Converts doubles and text to and from the scaled integer, relying on the scaled helpers from
 * Dinheiro.h with eight decimals.
 */
#include "framework/Taxa.h"

#include "framework/Dinheiro.h"

Taxa::Taxa(double AValor) : prvEscalado(ArredondaEscalado(AValor, kDecimais).value_or(0)) {}

std::optional<Taxa> Taxa::Le(const QString& ATexto) {
  const std::optional<qint64> v = LeNumeroBrasileiro(ATexto, kDecimais);
  if (!v) return std::nullopt;
  return DeEscalado(*v);
}

QString Taxa::Formata() const {
  // Thousands points are removed, then trailing zeros and a bare comma are chopped: "15,00000000"
  // becomes "15" and "27,50000000" becomes "27,5".
  QString t = FormataEscalado(prvEscalado, kDecimais).remove(u'.');
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u',')) t.chop(1);
  return t;
}
