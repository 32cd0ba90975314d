// The dashboard and the document of the worked year: the charts' series are
// the summary's figures, the charts are written as PNG, a click on a month
// asks for that month's cash book, and the document is written as PDF and
// spreadsheet through the report service.
#include "AnoTrabalhado.h"

#include <QBarSet>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QFileInfo>
#include <QLineSeries>
#include <QSignalSpy>

#include "data/ContextoDados.h"
#include "reports/TfReports.h"
#include "summary/RelatorioResumoAno.h"
#include "summary/ui/TfPainelAno.h"
#include "summary/ui/TfResumoAno.h"
#include "summary/ui/LivroCaixaMes.h"
#include "cashbook/ui/TfApurarLivroCaixa.h"
#include "framework/ui/TCampoData.h"

#include <QBarSet>
#include "framework/QStringGTest.h"

#include <QDir>
#include <QSpinBox>
#include <QLineEdit>
#include "reports/ReportDataSource.h"

namespace resumo_teste {
namespace {

class PainelAnoTest : public AnoTrabalhadoTeste {
 protected:
  void SetUp() override {
    AnoTrabalhadoTeste::SetUp();
    ContextoDados().ReportsFolder = QDir(QStringLiteral(QUINTAREL_TESTES "/summary")).filePath("../../resources/reports/");
    ContextoDados().WorkFolder = dir_.path() + u'/';
  }
};

TEST_F(PainelAnoTest, SeriesAreTheSummaryFigures) {
  PostaAno();
  const TResumoAno r = TApuraResumoAno(*dac, R("10,00")).Apura(kProf, kAno);
  TfPainelAno painel;
  painel.Mostra(r);
  const TSeriesResumo& s = r.Series;
  struct Serie {
    const char* Nome;
    QBarSet* Set;
    const std::array<Dinheiro, 12>& Valores;
  };
  const Serie series[] = {{"receitas", painel.setReceitas, s.Receitas},   {"despesas", painel.setDespesas, s.Despesas},
                          {"gps", painel.setGps, s.Gps},                  {"darf", painel.setDarf, s.Darf},
                          {"retencoes", painel.setRetencoes, s.Retencoes}, {"ano", painel.setAnoAtual, s.Receitas},
                          {"anterior", painel.setAnoAnterior, s.ReceitasAnterior}};
  for (const Serie& x : series) {
    SCOPED_TRACE(x.Nome);
    ASSERT_EQ(12, x.Set->count());
    for (int m = 0; m < 12; ++m) EXPECT_EQ(x.Valores[m].Reais(), x.Set->at(m)) << m;
  }
  ASSERT_EQ(12, painel.serCaixa->count());
  for (int m = 0; m < 12; ++m) EXPECT_EQ(s.Caixa[m].Reais(), painel.serCaixa->at(m).y());
  // The hand-worked figures behind them: May's income, March's DARF paid.
  EXPECT_EQ(3000.0, painel.setReceitas->at(4));
  EXPECT_EQ(335.15, painel.setDarf->at(2));
  EXPECT_EQ(375.0, painel.setRetencoes->at(3));

  QSignalSpy mes(&painel, &TfPainelAno::MesEscolhido);
  emit painel.setReceitas->clicked(6);
  ASSERT_EQ(1, mes.count());
  EXPECT_EQ(kAno, mes.at(0).at(0).toInt());
  EXPECT_EQ(7, mes.at(0).at(1).toInt());

  QTemporaryDir pasta;
  const QStringList png = painel.SalvaPng(pasta.path());
  ASSERT_EQ(4, png.size());
  for (const QString& p : png) {
    EXPECT_GT(QFileInfo(p).size(), 1000) << p.toStdString();
    const QImage img(p);
    EXPECT_FALSE(img.isNull());
  }
}

TEST_F(PainelAnoTest, DocumentWrittenAsPdfAndSpreadsheet) {
  PostaAno();
  const TResumoAno r = TApuraResumoAno(*dac, R("10,00")).Apura(kProf, kAno);
  // The rows: twelve months and the total, the company and its total, the
  // months of the GPS, and the checks.
  auto linhas = LinhasResumoAno(r);
  linhas->open();
  QVariantList l;
  QStringList secoes;
  int meses = 0;
  while (linhas->next(l)) {
    if (!secoes.contains(l[0].toString())) secoes << l[0].toString();
    if (l[0].toString().startsWith(QStringLiteral("Carnê-leão"))) ++meses;
  }
  EXPECT_EQ(13, meses);
  EXPECT_EQ(4, secoes.size());

  TfPainelAno painel;
  painel.Mostra(r);
  painel.resize(1000, 700);
  TfReports reports(params_);
  for (const char* formato : {"pdf", "xls"}) {
    SCOPED_TRACE(formato);
    const QString arquivo =
        EmiteResumoAno(reports, r, {painel.Imagem(0), painel.Imagem(2)}, QString::fromLatin1(formato), false);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_GT(QFileInfo(arquivo).size(), 1000);
    QFile::remove(arquivo);
  }
}

// A month clicked on the dashboard opens the cash book of that professional
// and month, its statement page shown and "Apurar" ready.
TEST_F(PainelAnoTest, MonthClickedOpensTheCashBookOfTheProfessional) {
  PostaAno();
  TfReports reports(params_);
  TfResumoAno janela(reports);
  janela.edIdProfissional->setText(QString::number(kProf));
  janela.edAno->setValue(kAno);
  std::unique_ptr<TfApurarLivroCaixa> livro;
  TfResumoAno::DefineAbreLivroCaixa([&](int AIdProfissional, int AAno, int AMes) {
    livro = std::make_unique<TfApurarLivroCaixa>(reports, std::make_unique<TfDAC>(params_));
    livro->show();
    EXPECT_TRUE(PreparaLivroCaixaMes(*livro, AIdProfissional, AAno, AMes));
  });
  TfPainelAno* painel = janela.MostraPainel();
  ASSERT_NE(nullptr, painel);
  emit painel->setReceitas->clicked(2);  // March
  TfResumoAno::DefineAbreLivroCaixa({});
  ASSERT_TRUE(livro);
  EXPECT_EQ(QVariant(kProf).toString(), livro->ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toString());
  EXPECT_EQ(QDate(kAno, 3, 1), livro->edDtInicial->Data());
  EXPECT_EQ(QDate(kAno, 3, 31), livro->edDtFinal->Data());
  EXPECT_EQ(livro->btnApurar, livro->focusWidget());
}

// The window's labels name their keys: Alt+P reaches the professional's id,
// Alt+A the year, and no label shows its "&".
TEST_F(PainelAnoTest, LabelsTakeTheirKeys) {
  TfReports reports(params_);
  TfResumoAno janela(reports);
  janela.show();
  QApplication::setActiveWindow(&janela);
  for (QLabel* l : janela.findChildren<QLabel*>())
    if (l->text().contains(u'&')) EXPECT_NE(nullptr, l->buddy()) << l->text().toStdString();
  QTest::keyClick(&janela, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(janela.edIdProfissional, QApplication::focusWidget());
  QTest::keyClick(&janela, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(janela.edAno, QApplication::focusWidget());
}

// The pictures of the manual: the window and the dashboard of the worked year.
TEST_F(PainelAnoTest, ManualPictures) {
  PostaAno();
  TfReports reports(params_);
  TfResumoAno janela(reports);
  janela.edIdProfissional->setText(QString::number(kProf));
  janela.edAno->setValue(kAno);
  janela.show();
  QDir().mkpath(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR));
  EXPECT_TRUE(janela.grab().save(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR) + "/fResumoAno.png"));
  TfPainelAno* painel = janela.MostraPainel();
  ASSERT_NE(nullptr, painel);
  EXPECT_TRUE(painel->grab().save(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR) + "/PainelAno.png"));
  EXPECT_GT(QFileInfo(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR) + "/PainelAno.png").size(), 1000);
}

}  // namespace
}  // namespace resumo_teste
