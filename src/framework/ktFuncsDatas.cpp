// Dates, date texts and SQL literals.
#include "framework/ktFuncs.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {
// Indexed by QDate::month() - 1; DataPorExtenso lowercases these names and NomeDoMes can cut them
// to three upper-case letters.
const char16_t* const kMeses[12] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                    u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                    u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
// Sunday first, as the program numbers the weekdays.
const char16_t* const kDiasSemana[7] = {u"Domingo", u"Segunda", u"Terça", u"Quarta",
                                        u"Quinta",  u"Sexta",   u"Sábado"};
}  // namespace

// Only d/m/y with slashes is accepted after trimming, with one or two digits for day and month and
// two or four for the year; QDate itself makes an impossible day such as 31/02 invalid.
QDate TextoParaData(const QString& ATexto) {
  static const QRegularExpression forma(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
  const auto m = forma.match(ATexto.trimmed());
  if (!m.hasMatch()) return QDate();
  int ano = m.captured(3).toInt();
  if (m.captured(3).size() == 2) ano = AnoQuatroDigitos(m.captured(3));
  return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
}

QString DataParaTexto(const QDate& AData) {
  // Output is dd/MM/yyyy, e.g. 5 March 2024 as 05/03/2024; an invalid date gives an empty string.
  if (!AData.isValid()) return QString();
  return QStringLiteral("%1/%2/%3")
      .arg(AData.day(), 2, 10, QLatin1Char('0'))
      .arg(AData.month(), 2, 10, QLatin1Char('0'))
      .arg(AData.year(), 4, 10, QLatin1Char('0'));
}

QString DataPorExtenso(const QDate& AData) {
  if (!AData.isValid()) return QString();
  // Month names are common nouns in Portuguese: "13 de dezembro de 2024".
  return QStringLiteral("%1 de %2 de %3")
      .arg(AData.day())
      .arg(QString::fromUtf16(kMeses[AData.month() - 1]).toLower())
      .arg(AData.year(), 4, 10, QLatin1Char('0'));
}

QString NomeDoMes(bool AAbrevia, const QDate& AData) {
  if (!AData.isValid()) return QString();
  const QString nome = QString::fromUtf16(kMeses[AData.month() - 1]);
  return AAbrevia ? nome.left(3).toUpper() : nome;
}

QString DiaDaSemana(const QDate& AData) {
  if (!AData.isValid()) return QString();
  // Sunday's 7 % 7 lands on index 0, Monday's 1 on index 1.
  return QString::fromUtf16(kDiasSemana[AData.dayOfWeek() % 7]);  // Qt: Monday 1 .. Sunday 7
}

int AnoDe(const QDate& AData) { return AData.year(); }
int MesDe(const QDate& AData) { return AData.month(); }

int AnoQuatroDigitos(const QString& AAno) {
  return AnoQuatroDigitos(AAno, QDate::currentDate().year());
}

// Picks whichever of the current or the previous century puts the year nearest AAnoAtual, ties
// going to the earlier one, never a later century; with 2024, 24 gives 2024, 80 gives 1980 (44
// back against 56 ahead) and 74 gives 1974 on the 50/50 tie.
int AnoQuatroDigitos(const QString& AAno, int AAnoAtual) {
  static const QRegularExpression forma(QStringLiteral("^\\d{1,2}$"));
  const QString t = AAno.trimmed();
  if (!forma.match(t).hasMatch()) return 0;
  const int dois = t.toInt();
  const int seculo = AAnoAtual / 100;
  const int a = seculo * 100 + dois;
  const int b = (seculo - 1) * 100 + dois;
  return std::abs(AAnoAtual - b) <= std::abs(a - AAnoAtual) ? b : a;
}

QString NormalizaData(const QString& ATexto) {
  return NormalizaData(ATexto, QDate::currentDate().year());
}

QString NormalizaData(const QString& ATexto, int AAnoAtual) {
  const QString t = ATexto.trimmed();
  if (t.size() < 6) return QString();
  // Typed with separators: "1/3/2024", "01-03-24", "1.3.2024".
  static const QRegularExpression campos(
      QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})$"));
  QString dia, mes, ano;
  const auto m = campos.match(t);
  if (m.hasMatch()) {
    dia = m.captured(1);
    mes = m.captured(2);
    ano = m.captured(3);
  } else {
    // Without separators the digits are read by position as ddmmyy or ddmmyyyy, e.g. 010324
    // becomes 01/03/2024; any count other than 8 takes a two-digit year from the fifth and sixth
    // digits.
    const QString d = SoDigitos(t);
    if (d.size() < 6) return QString();
    dia = d.mid(0, 2);
    mes = d.mid(2, 2);
    ano = d.size() == 8 ? d.mid(4, 4) : d.mid(4, 2);
  }
  if (ano.size() == 2) ano = QString::number(AnoQuatroDigitos(ano, AAnoAtual));
  // Day and month are only padded, not checked, so the result can be an impossible date;
  // DataValida parses it to find out.
  return dia.rightJustified(2, u'0') + u'/' + mes.rightJustified(2, u'0') + u'/' + ano;
}

bool DataValida(const QString& ATexto, bool AVazioPermitido) {
  if (ATexto.trimmed().isEmpty()) return AVazioPermitido;
  return TextoParaData(NormalizaData(ATexto)).isValid();
}

QString Hoje() { return DataParaTexto(QDate::currentDate()); }

QString FormataDataPadrao(const QString& APadrao, const QString& AData) {
  // Blank text formats the current date; otherwise the text must already be in the slashed form,
  // since it is not normalized first.
  if (AData.trimmed().isEmpty()) return FormataDataPadrao(APadrao, QDateTime::currentDateTime());
  const QDate data = TextoParaData(AData);
  if (!data.isValid()) return QString();
  return FormataDataPadrao(APadrao, QDateTime(data, QTime(0, 0)));
}

QString FormataDataPadrao(const QString& APadrao, const QDateTime& AData) {
  const QDate d = AData.date();
  if (!d.isValid()) return QString();
  const QString padrao = APadrao.trimmed().toUpper();
  QString out, juntado;
  // Characters pile up in juntado until they spell DD, MM, AAAA or _, e.g. AAAAMMDD gives
  // 20240313; any other character stays in the buffer, so nothing after it matches and an
  // unmatched tail is dropped.
  for (QChar c : padrao) {
    juntado += c;
    if (juntado == u"DD") {
      out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    } else if (juntado == u"MM") {
      out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    } else if (juntado == u"AAAA") {
      out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    } else if (juntado == u"_") {
      out += u'_';
    } else {
      continue;
    }
    juntado.clear();
  }
  return out;
}

