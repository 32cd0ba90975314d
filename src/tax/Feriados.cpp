/*
 * Computes Easter for a Gregorian year and the national holidays that follow from it, plus 20
 * November from 2024, and answers weekday questions about dates.
 */
#include "tax/Feriados.h"

QDate DomingoDePascoa(int AAno) {
  // Gregorian computus: golden number, century corrections, epact, then the
  // Sunday after the paschal full moon.
  const int a = AAno % 19;
  const int b = AAno / 100;
  const int c = AAno % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int mes = (h + l - 7 * m + 114) / 31;
  const int dia = (h + l - 7 * m + 114) % 31 + 1;
  return QDate(AAno, mes, dia);
}

QList<TFeriadoCalculado> FeriadosNacionaisCalculados(int AAno) {
  const QDate pascoa = DomingoDePascoa(AAno);
  // For 2024 Easter is 31 March, so these are 12 and 13 February, 29 March and 30 May.
  QList<TFeriadoCalculado> lista{
      {pascoa.addDays(-48), QStringLiteral("Carnaval")},
      {pascoa.addDays(-47), QStringLiteral("Carnaval")},
      {pascoa.addDays(-2), QStringLiteral("Sexta-feira Santa")},
      {pascoa.addDays(60), QStringLiteral("Corpus Christi")},
  };
  if (AAno >= 2024)
    lista.append({QDate(AAno, 11, 20), QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra")});
  return lista;
}

bool EhFeriadoNacionalCalculado(const QDate& ADia) {
  // An invalid date is rejected first, since it has no year; the year's list is then rebuilt on
  // every call.
  if (!ADia.isValid()) return false;
  for (const TFeriadoCalculado& f : FeriadosNacionaisCalculados(ADia.year()))
    if (f.Data == ADia) return true;
  return false;
}

// QDate numbers the days from Monday 1 to Sunday 7, and an invalid date gives 0, which is not a
// weekday.
bool EhDiaDeSemana(const QDate& ADia) { return ADia.dayOfWeek() >= 1 && ADia.dayOfWeek() <= 5; }

QString NomeDiaDaSemana(const QDate& ADia) {
  static const char* const nomes[] = {"Domingo", "Segunda", "Terça", "Quarta",
                                      "Quinta",  "Sexta",   "Sábado"};
  if (!ADia.isValid()) return QString();
  // Sunday's 7 wraps to index 0, "Domingo", and Monday's 1 maps to "Segunda".
  return QString::fromUtf8(nomes[ADia.dayOfWeek() % 7]);
}
