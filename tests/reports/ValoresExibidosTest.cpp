// An amount stored in a DOUBLE PRECISION column shows the same text in a
// window's grid and in a printed report, rounded as a person reads it; and a
// report's totals are the sums of the lines it prints.
#include <gtest/gtest.h>

#include <QMap>
#include <QXmlStreamReader>

#include "../data/BaseDadosTeste.h"
#include "ReportTestSupport.h"
#include "data/TabelaDataSet.h"
#include "framework/Dinheiro.h"
#include "framework/ktFuncs.h"
#include "reports/DataSourceConsulta.h"
#include "reports/ReportFormat.h"

namespace {

// The numeric cells of the first sheet of a spreadsheet, in sheet order.
QList<double> NumerosPlanilha(const QString& APath) {
  QList<double> out;
  QXmlStreamReader x(runTool("unzip", {"-p", APath, "xl/worksheets/sheet1.xml"}));
  bool numero = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"c") numero = x.attributes().value(QLatin1String("t")).isEmpty();
    if (x.isStartElement() && x.name() == u"v" && numero) out << x.readElementText().toDouble();
  }
  return out;
}

class ValoresExibidosTest : public BaseDadosTeste {
 protected:
  void SetUp() override {
    BaseDadosTeste::SetUp();
    Ddl("create table VALORES (ID integer not null primary key, G integer, V double precision)");
  }

  void Grava(const QList<double>& AValores, int AGrupos = 1) {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    for (int i = 0; i < AValores.size(); ++i)
      dac_->Attachment().Executa(t, "insert into VALORES (ID, G, V) values (?, ?, ?)",
                                 {i + 1, i * AGrupos / int(AValores.size()) + 1, AValores[i]});
    t.Commit();
  }

  // The window path: the grid's model over the column, every row fetched.
  QStringList TextosJanela() {
    static const TDataSetDescritor descritor{
        "DSValores", "select ID, V from VALORES order by ID", "",
        {TCampoDataSet{"ID", "Id"}, TCampoDataSet{"V", "Valor", false, false, false, QChar(), "#,##0.00"}}};
    TTabelaDataSet m(*dac_, dac_->GetSelectDataSet(descritor.SQL, FbTipoTransacao::Leitura), descritor);
    while (m.canFetchMore({})) m.fetchMore({});
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, m.Coluna("V"))).toString();
    return out;
  }

  // The report path: a template printing the column with the money format,
  // a total per group and a grand total, laid out by the engine.
  struct Impresso {
    QStringList linhas;
    QMap<int, QString> somaGrupo;  // group -> printed total
    QString somaGeral;
    QList<double> celulas;  // the numbers of the spreadsheet export
  };
  Impresso TextosRelatorio() {
    Report r;
    EXPECT_TRUE(r.loadTemplateFromData(R"(<report>
        <group by="[c.G]">
          <footer height="6"><text x="0" y="0" w="100" h="6" format="#,##0.00">[sum(c.V)]</text></footer>
        </group>
        <masterData dataset="c" height="6">
          <text x="0" y="0" w="100" h="6" format="#,##0.00">[c.V]</text>
        </masterData>
        <summary height="6"><text x="0" y="0" w="100" h="6" format="R$ #,##0.00">[sum(c.V)]</text></summary>
      </report>)")
                    .ok());
    r.setDataSource("c", std::make_shared<DataSourceConsulta>(*dac_, "select G, V from VALORES order by ID"));
    EXPECT_TRUE(r.prepare().ok());
    QTemporaryDir pasta;
    const QString planilha = pasta.filePath("valores.xlsx");
    EXPECT_TRUE(r.exportTo(ReportExportFormat::Xlsx, planilha).ok());
    Impresso out;
    out.celulas = NumerosPlanilha(planilha);
    int grupo = 1;
    for (const auto& page : r.pages().pages)
      for (const auto& it : page.items) {
        if (it.band == ReportBandKind::MasterData) out.linhas << it.text;
        else if (it.band == ReportBandKind::GroupFooter) out.somaGrupo[grupo++] = it.text;
        else if (it.band == ReportBandKind::Summary) out.somaGeral = it.text;
      }
    return out;
  }
};

TEST_F(ValoresExibidosTest, HalfCentsShowTheSameInWindowsAndReports) {
  // The amount as a person writes it, and the text every path must show:
  // exact decimal halves go up, negative amounts are cut towards zero.
  const struct {
    double valor;
    const char* texto;
  } casos[] = {
      {0.285, "0,29"},       {1.005, "1,01"},         {2.675, "2,68"},   {135.795, "135,80"},
      {0.125, "0,13"},       {-0.285, "-0,28"},       {-1.005, "-1,00"}, {1234567.895, "1.234.567,90"},
      {8.345, "8,35"},       {1.015, "1,02"},         {999.995, "1.000,00"}, {-2.675, "-2,67"},
      {0.005, "0,01"},       {-0.005, "0,00"},        {0.1 + 0.2, "0,30"}, {1e-9, "0,00"},
      {-1234567.899, "-1.234.567,89"}, {12345678901.235, "12.345.678.901,24"},
  };
  QList<double> valores;
  for (const auto& c : casos) valores << c.valor;
  Grava(valores);

  const QStringList janela = TextosJanela();
  const Impresso relatorio = TextosRelatorio();
  ASSERT_EQ(janela.size(), int(std::size(casos)));
  ASSERT_EQ(relatorio.linhas.size(), int(std::size(casos)));
  for (int i = 0; i < int(std::size(casos)); ++i) {
    const auto& c = casos[i];
    const QString esperado = QString::fromUtf8(c.texto);
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(janela[i], esperado);
    EXPECT_EQ(relatorio.linhas[i], esperado);
    // The spreadsheet cell holds the number shown, not the stored one.
    EXPECT_EQ(relatorio.celulas.value(i), Dinheiro::Le(esperado)->Reais());
    // The formatters themselves, and the money type, agree.
    EXPECT_EQ(FormataValor(c.valor), esperado);
    EXPECT_EQ(ReportFormatValue(c.valor, "#,##0.00"), esperado);
    EXPECT_EQ(Dinheiro::DeReais(c.valor).Formata(), esperado);
    EXPECT_EQ(FormataMoeda(c.valor), Dinheiro::DeReais(c.valor).FormataMoeda());
    EXPECT_EQ(ReportFormatValue(c.valor, "R$ #,##0.00"), "R$ " + esperado);
  }
}

TEST(ValoresExibidos, OtherDecimalPlacesFollowTheSameRule) {
  const struct {
    double valor;
    int decimais;
    const char* texto;
    const char* formato;
  } casos[] = {
      {2.5, 0, "3", "#,##0"},        {-2.5, 0, "-2", "#,##0"},      {1.25, 1, "1,3", "0.0"},
      {-1.25, 1, "-1,2", "0.0"},     {0.0625, 3, "0,063", "0.000"}, {1234.5, 0, "1.235", "#,##0"},
      {-0.4, 0, "0", "#,##0"},       {11.0, 2, "11,00", "0.00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(FormataValor(c.valor, c.decimais), QString::fromUtf8(c.texto));
    EXPECT_EQ(ReportFormatValue(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.texto));
  }
}

TEST_F(ValoresExibidosTest, TotalsAreTheSumsOfThePrintedLines) {
  // More rows than one fetch batch, most of them on a half cent: summed as
  // doubles and rounded once, the totals would differ from the lines.
  QList<double> valores;
  const double meios[] = {0.285, 1.005, 2.675, 0.125, 135.795, 10.005, -0.285, 7.5};
  for (int i = 0; i < 1500; ++i) valores << meios[i % std::size(meios)] + (i % 13) * 100;
  Grava(valores, 3);

  const Impresso impresso = TextosRelatorio();
  const QStringList janela = TextosJanela();
  ASSERT_EQ(impresso.linhas.size(), valores.size());
  EXPECT_EQ(impresso.linhas, janela);

  QMap<int, Dinheiro> porGrupo;
  Dinheiro geral;
  double somaDouble = 0;
  for (int i = 0; i < impresso.linhas.size(); ++i) {
    const std::optional<Dinheiro> linha = Dinheiro::Le(impresso.linhas[i]);
    ASSERT_TRUE(linha.has_value()) << impresso.linhas[i].toStdString();
    porGrupo[i * 3 / int(valores.size()) + 1] += *linha;
    geral += *linha;
    somaDouble += valores[i];
  }
  ASSERT_EQ(impresso.somaGrupo.size(), 3);
  for (auto it = porGrupo.cbegin(); it != porGrupo.cend(); ++it)
    EXPECT_EQ(impresso.somaGrupo.value(it.key()), it.value().Formata()) << "group " << it.key();
  EXPECT_EQ(impresso.somaGeral, geral.FormataMoeda());
  // The data are such that the naive total is wrong.
  EXPECT_NE(Dinheiro::DeReais(somaDouble).Formata(), geral.Formata());
}

}  // namespace
