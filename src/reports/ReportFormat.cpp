/*
 * Turns report values into text without the machine's locale. ReportFormatValue chooses a date or
 * a number path by the value's type. Numeric formats are split into prefix, digit pattern and
 * suffix, and the digits go to the shared FormataArredondado formatter. Date formats are read run
 * by run of repeated letters. ReportFormatDecimals and ReportShownNumber reuse the same pattern
 * parser, so the decimals a number shows and its rounding match the printed text.
 */
#include "reports/ReportFormat.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "framework/Dinheiro.h"

// The one number formatter of the program (that of the windows): the rounding
// rule of Arredonda, our separators, the machine's locale never involved.
QString ReportFormatNumber(double AValue, int ADecimais, bool AThousands) {
  return FormataArredondado(AValue, ADecimais, AThousands);
}

namespace {

bool isNumericFormat(const QString& f) {
  // Date letters never include '#' or '0'.
  return f.contains(u'#') || f.contains(u'0');
}

struct NumericPattern {
  QString prefix, suffix;
  int decimals = 0;
  bool thousands = false;
};

// The pattern starts at the first '#' or '0' and takes each following '#', '0', ',' or '.'; the
// first other character ends it. For example, "R$ #,##0.00 un" gives prefix "R$ ", pattern
// "#,##0.00", suffix " un", 2 decimals, and thousands on. Callers pass only formats that contain
// '#' or '0', so first is always found.
NumericPattern numericPattern(const QString& f) {
  int first = -1, last = -1;
  for (int i = 0; i < f.size(); ++i) {
    QChar c = f[i];
    if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && first >= 0)) {
      if (first < 0) first = i;
      last = i;
    } else if (first >= 0) {
      break;
    }
  }
  QString prefix = f.left(first);
  QString suffix = f.mid(last + 1);
  QString pattern = f.mid(first, last - first + 1);
  int point = pattern.indexOf(u'.');
  int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
  // Grouping is on only when a comma appears before the point, or anywhere in the pattern when
  // there is no point.
  bool thousands = pattern.left(point < 0 ? pattern.size() : point).contains(u',');
  return {prefix, suffix, decimals, thousands};
}

QString formatNumeric(double v, const QString& f) {
  const NumericPattern p = numericPattern(f);
  return p.prefix + ReportFormatNumber(v, p.decimals, p.thousands) + p.suffix;
}

QString formatDate(const QDateTime& dt, bool hasTime, const QString& f) {
  QString out;
  // Reads the format in runs of one repeated letter, ignoring case, and emits each run as one
  // field. For "dd/m/yy" with day 7, month 3 and year 1999, it yields "07/3/99".
  for (int i = 0; i < f.size();) {
    QChar c = f[i].toLower();
    int n = 1;
    while (i + n < f.size() && f[i + n].toLower() == c) ++n;
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto pad = [](int v, int w) { return QString::number(v).rightJustified(w, u'0'); };
    if (c == u'd') {
      out += n >= 2 ? pad(d.day(), 2) : QString::number(d.day());
    } else if (c == u'm') {
      out += n >= 2 ? pad(d.month(), 2) : QString::number(d.month());
    } else if (c == u'y') {
      // Fewer than four y's print the year modulo 100 in two digits, so "yyy" also gives two
      // digits.
      out += n >= 4 ? pad(d.year(), 4) : pad(d.year() % 100, 2);
    } else if (c == u'h') {
      // 'n' is minutes; "mm" always means month here. A QDate has hasTime false, so h, n and s
      // print "00".
      out += hasTime ? pad(t.hour(), 2) : QStringLiteral("00");
    } else if (c == u'n') {
      out += hasTime ? pad(t.minute(), 2) : QStringLiteral("00");
    } else if (c == u's') {
      out += hasTime ? pad(t.second(), 2) : QStringLiteral("00");
    } else {
      // Any other run, separators and unknown letters included, is copied as written.
      out += QString(f.mid(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace

int ReportFormatDecimals(const QString& AFormat) {
  if (AFormat.isEmpty() || !isNumericFormat(AFormat)) return -1;
  return numericPattern(AFormat).decimals;
}

double ReportShownNumber(double AValue, const QString& AFormat) {
  const int decimals = ReportFormatDecimals(AFormat);
  if (decimals < 0) return AValue;
  const std::optional<qint64> shown = ArredondaEscalado(AValue, decimals);
  // The scaled integer is divided back by 10^decimals; when ArredondaEscalado gives no value, the
  // unrounded AValue is kept.
  return shown ? double(*shown) / std::pow(10.0, decimals) : AValue;
}

QString ReportFormatValue(const QVariant& AValue, const QString& AFormat) {
  if (!AValue.isValid() || AValue.isNull()) return QString();
  const int type = AValue.typeId();
  const bool isDate = type == QMetaType::QDate || type == QMetaType::QDateTime;
  const bool isNumber = type == QMetaType::Double || type == QMetaType::Float ||
                        type == QMetaType::Int || type == QMetaType::LongLong ||
                        type == QMetaType::UInt || type == QMetaType::ULongLong;
  if (isDate) {
    // A QDate becomes the start of its day, and its time fields print as zeros.
    QDateTime dt = type == QMetaType::QDate ? AValue.toDate().startOfDay() : AValue.toDateTime();
    // A numeric format given to a date is ignored in favour of dd/mm/yyyy.
    QString f = AFormat.isEmpty() || isNumericFormat(AFormat) ? QStringLiteral("dd/mm/yyyy") : AFormat;
    return formatDate(dt, type == QMetaType::QDateTime, f);
  }
  if (isNumber) {
    double v = AValue.toDouble();
    if (!AFormat.isEmpty() && isNumericFormat(AFormat)) return formatNumeric(v, AFormat);
    if (type == QMetaType::Double || type == QMetaType::Float) {
      // Without a numeric format, floating values print up to 15 significant digits with a decimal
      // comma, e.g. 1234.5 gives "1234,5". Very large or small values switch to exponent form.
      // Integers print through toString, with no grouping.
      QString s = QString::number(v, 'g', 15);
      return s.replace(u'.', u',');
    }
    return AValue.toString();
  }
  return AValue.toString();
}
