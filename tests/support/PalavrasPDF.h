#pragma once
// The words of a PDF with their boxes, read back with "pdftotext -bbox": the
// tests of printed documents check their columns with them.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>

struct PalavraPDF {
  QString Texto;
  int Pagina = 0;             // from 1
  double X0 = 0, Y0 = 0;      // top left, in points from the page's top left
  double X1 = 0, Y1 = 0;      // bottom right
  double Altura() const { return Y1 - Y0; }
};

inline QString TextoXmlPDF(QString ATexto) {
  return ATexto.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

inline QList<PalavraPDF> PalavrasPDF(const QString& AArquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), AArquivo, QStringLiteral("-")});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression pagina(QStringLiteral("<page "));
  static const QRegularExpression palavra(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  QList<PalavraPDF> l;
  int numero = 0;
  qsizetype inicio = 0;
  for (;;) {
    const qsizetype proxima = html.indexOf(pagina, inicio);
    if (proxima < 0) break;
    ++numero;
    const qsizetype fim = html.indexOf(pagina, proxima + 1);
    const QString trecho = html.mid(proxima, fim < 0 ? -1 : fim - proxima);
    for (auto it = palavra.globalMatch(trecho); it.hasNext();) {
      const auto m = it.next();
      l << PalavraPDF{TextoXmlPDF(m.captured(5)), numero, m.captured(1).toDouble(),
                      m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()};
    }
    if (fim < 0) break;
    inicio = fim;
  }
  return l;
}

// The words printed on the line of the AOcorrencia-th word ATexto (from 0),
// left to right; empty when there is no such word.
inline QList<PalavraPDF> LinhaPDF(const QList<PalavraPDF>& APalavras, const QString& ATexto, int AOcorrencia = 0) {
  const PalavraPDF* ancora = nullptr;
  for (const PalavraPDF& p : APalavras)
    if (p.Texto == ATexto && AOcorrencia-- == 0) {
      ancora = &p;
      break;
    }
  QList<PalavraPDF> l;
  if (!ancora) return l;
  // Words of one line share their baseline, whatever their size.
  for (const PalavraPDF& p : APalavras)
    if (p.Pagina == ancora->Pagina && std::abs(p.Y1 - ancora->Y1) < 1.0) l << p;
  std::sort(l.begin(), l.end(), [](const PalavraPDF& a, const PalavraPDF& b) { return a.X0 < b.X0; });
  return l;
}
