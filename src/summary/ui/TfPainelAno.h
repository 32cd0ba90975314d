#pragma once
// The dashboard of a year: income and expenses per month, the cash figure,
// the slips and withholdings stacked per month, and the year against the
// one before. The figures are the summary's; a click on a month's bar asks
// for that month's cash book.
#include <QImage>
#include <QWidget>

#include "summary/ResumoAno.h"

class QChart;
class QChartView;
class QBarSet;
class QLineSeries;

class TfPainelAno : public QWidget {
  Q_OBJECT
 public:
  explicit TfPainelAno(QWidget* AParent = nullptr);

  // Draws the charts of AResumo.
  void Mostra(const TResumoAno& AResumo);
  int Ano() const { return prvAno; }

  // The charts, in the order above.
  QChartView* Grafico(int AIndice) const { return prvVistas[AIndice]; }
  // A chart drawn on a picture of ALargura x AAltura pixels.
  QImage Imagem(int AIndice, int ALargura = 1100, int AAltura = 740) const;
  // Saves every chart as PNG in APasta ("Painel_<ano>_1.png" ...); the paths.
  QStringList SalvaPng(const QString& APasta) const;

  // The series, for whoever reads the figures drawn.
  QBarSet *setReceitas = nullptr, *setDespesas = nullptr;
  QLineSeries* serCaixa = nullptr;
  QBarSet *setGps = nullptr, *setDarf = nullptr, *setRetencoes = nullptr;
  QBarSet *setAnoAtual = nullptr, *setAnoAnterior = nullptr;

 signals:
  // A month's bar was clicked.
  void MesEscolhido(int AAno, int AMes);

 private:
  QChartView* prvVistas[4] = {};
  int prvAno = 0;
};
