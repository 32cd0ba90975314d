/*
 * Draws a year's summary series as four Qt charts in a two-by-two grid and turns bar clicks into a
 * month request. Mostra builds fresh charts on every call and swaps them into the views made by
 * the constructor, so the public set pointers always refer to the latest charts. Imagem renders
 * one chart offscreen, and SalvaPng uses it to write all four as PNG files named after the year
 * last shown.
 */
#include "summary/ui/TfPainelAno.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGridLayout>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace {

QStringList SiglasMeses() {
  return {QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"), QStringLiteral("Abr"),
          QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"),
          QStringLiteral("Set"), QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
}

// A chart's axis shows reais: the figures are drawn, never added.
QBarSet* Conjunto(const QString& ANome, const std::array<Dinheiro, 12>& AValores) {
  auto* s = new QBarSet(ANome);
  // One bar value per month in reais, with January at index 0.
  for (const Dinheiro& v : AValores) s->append(v.Reais());
  return s;
}

QChart* NovoGrafico(const QString& ATitulo) {
  auto* g = new QChart;
  g->setTitle(ATitulo);
  g->setAnimationOptions(QChart::NoAnimation);
  g->legend()->setAlignment(Qt::AlignBottom);
  return g;
}

// The series must already be in the chart before attachAxis; the month abbreviations go below and
// the labels in whole reais go on the left.
void Eixos(QChart* AGrafico, QAbstractSeries* ASerie) {
  auto* x = new QBarCategoryAxis;
  x->append(SiglasMeses());
  auto* y = new QValueAxis;
  y->setLabelFormat(QStringLiteral("%.0f"));
  AGrafico->addAxis(x, Qt::AlignBottom);
  AGrafico->addAxis(y, Qt::AlignLeft);
  ASerie->attachAxis(x);
  ASerie->attachAxis(y);
}

}  // namespace

TfPainelAno::TfPainelAno(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("TfPainelAno"));
  setWindowTitle(QStringLiteral("Painel do Ano"));
  auto* grade = new QGridLayout(this);
  // Row i / 2, column i % 2: charts 1 and 2 on top, 3 and 4 below.
  for (int i = 0; i < 4; ++i) {
    prvVistas[i] = new QChartView(this);
    prvVistas[i]->setObjectName(QStringLiteral("grafico%1").arg(i + 1));
    prvVistas[i]->setRenderHint(QPainter::Antialiasing);
    prvVistas[i]->setMinimumSize(360, 240);
    grade->addWidget(prvVistas[i], i / 2, i % 2);
  }
}

void TfPainelAno::Mostra(const TResumoAno& R) {
  prvAno = R.Ano;
  const TSeriesResumo& s = R.Series;
  // QBarSet reports a zero-based bar index, so the third bar emits month 3; the year is read from
  // prvAno when the click arrives.
  auto aoClicar = [this](QBarSet* ASet) {
    connect(ASet, &QBarSet::clicked, this, [this](int AIndice) { emit MesEscolhido(prvAno, AIndice + 1); });
  };

  QChart* g1 = NovoGrafico(QStringLiteral("Receitas e despesas de %1").arg(R.Ano));
  auto* barras = new QBarSeries;
  setReceitas = Conjunto(QStringLiteral("Receitas"), s.Receitas);
  setDespesas = Conjunto(QStringLiteral("Despesas"), s.Despesas);
  barras->append(setReceitas);
  barras->append(setDespesas);
  g1->addSeries(barras);
  Eixos(g1, barras);
  aoClicar(setReceitas);
  aoClicar(setDespesas);

  QChart* g2 = NovoGrafico(QStringLiteral("Caixa no fim de cada mês"));
  serCaixa = new QLineSeries;
  serCaixa->setName(QStringLiteral("Caixa"));
  // The cash line uses the month numbers 1 to 12 as x, so it takes a value axis instead of the
  // category axis, and its points do not respond to clicks.
  for (int m = 0; m < 12; ++m) serCaixa->append(m + 1, s.Caixa[m].Reais());
  g2->addSeries(serCaixa);
  {
    auto* x = new QValueAxis;
    x->setRange(1, 12);
    x->setTickCount(12);
    x->setLabelFormat(QStringLiteral("%.0f"));
    x->setTitleText(QStringLiteral("Mês"));
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    g2->addAxis(x, Qt::AlignBottom);
    g2->addAxis(y, Qt::AlignLeft);
    serCaixa->attachAxis(x);
    serCaixa->attachAxis(y);
  }

  QChart* g3 = NovoGrafico(QStringLiteral("Impostos pagos e retidos"));
  auto* pilha = new QStackedBarSeries;
  setGps = Conjunto(QStringLiteral("GPS"), s.Gps);
  setDarf = Conjunto(QStringLiteral("DARF"), s.Darf);
  setRetencoes = Conjunto(QStringLiteral("Retenções"), s.Retencoes);
  for (QBarSet* b : {setGps, setDarf, setRetencoes}) {
    pilha->append(b);
    aoClicar(b);
  }
  g3->addSeries(pilha);
  Eixos(g3, pilha);

  QChart* g4 = NovoGrafico(QStringLiteral("Receitas de %1 e de %2").arg(R.Ano).arg(R.Ano - 1));
  auto* comparacao = new QBarSeries;
  setAnoAtual = Conjunto(QString::number(R.Ano), s.Receitas);
  setAnoAnterior = Conjunto(QString::number(R.Ano - 1), s.ReceitasAnterior);
  // The previous year is appended first so it draws on the left; only the current year's bars ask
  // for a month.
  comparacao->append(setAnoAnterior);
  comparacao->append(setAnoAtual);
  g4->addSeries(comparacao);
  Eixos(g4, comparacao);
  aoClicar(setAnoAtual);

  QChart* graficos[] = {g1, g2, g3, g4};
  for (int i = 0; i < 4; ++i) {
    // setChart releases the view's old chart without deleting it, so it is deleted here once it
    // has been replaced.
    QChart* antigo = prvVistas[i]->chart();
    prvVistas[i]->setChart(graficos[i]);
    delete antigo;
  }
}

// Expects AIndice from 0 to 3. The chart is resized to the picture, the scene area from the origin
// is painted on a white image, and the former size is restored so the view on screen keeps its
// layout.
QImage TfPainelAno::Imagem(int AIndice, int ALargura, int AAltura) const {
  QImage img(ALargura, AAltura, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QChart* g = prvVistas[AIndice]->chart();
  const QRectF antes = g->geometry();
  g->resize(ALargura, AAltura);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QGraphicsScene* cena = g->scene();
  cena->render(&p, QRectF(0, 0, ALargura, AAltura), QRectF(0, 0, ALargura, AAltura));
  p.end();
  g->resize(antes.size());
  return img;
}

QStringList TfPainelAno::SalvaPng(const QString& APasta) const {
  QStringList l;
  const QDir pasta(APasta);
  for (int i = 0; i < 4; ++i) {
    // Year 2024 gives Painel_2024_1.png to Painel_2024_4.png; a file that fails to save is left
    // out of the returned list.
    const QString caminho = pasta.filePath(QStringLiteral("Painel_%1_%2.png").arg(prvAno).arg(i + 1));
    if (Imagem(i).save(caminho, "PNG")) l << caminho;
  }
  return l;
}
