#pragma once
// Helpers shared by the ktFuncs sources; not part of the public interface.
#include <QString>

namespace ktfuncs_interno {

// The value a person reads: the double taken to 15 significant digits.
double Valor15(double AValor);
// The value a person reads, rounded half away from zero to ADecimais places,
// as "-1234.56" (decimal point, no thousands, no "-" on a zero result).
QString TextoFixo(double AValor, int ADecimais);
// Letters, digits, '-', '_' and single dots not at the start or the end.
QString NomeSeguro(const QString& ANome);

}  // namespace ktfuncs_interno
