// The three contribution histories offscreen on a real database: their
// columns, the filter by professional and year (bound, so a typed text never
// reaches the SQL), the year shared by the three windows, and a list longer
// than one fetch.
#include "DARFBaseTeste.h"
#include "framework/Preferencias.h"

#include "data/TabelaDataSet.h"
#include "framework/Mensagens.h"
#include "shell/Globais.h"
#include "tax/ui/TfHistorico.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>

#include <functional>
#include <set>

namespace darf_teste {
namespace {

class HistoricoTest : public DARFBaseTeste {
 protected:
  void SetUp() override {
    DARFBaseTeste::SetUp();
    preferencias_ = Preferencias().Arquivo();
    Preferencias().DefineArquivo(dir_.filePath(QStringLiteral("uxPreferences.ini")));
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    mensagem_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
    // Two professionals, 2023 and 2024, every month, in the three tables.
    Executa(QStringLiteral(
        "execute block as declare p integer; declare a integer; declare m integer; begin "
        "p = 1; while (p <= 2) do begin a = 2023; while (a <= 2024) do begin m = 1; while (m <= 12) do begin "
        "insert into H_IR (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_TRABALHO, VR_IR) values (:p, :a, :m, 1000 * :m, :m); "
        "insert into H_GPS (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_GPS) values (:p, :a, :m, 300); "
        "insert into H_SEST_SENAT (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_SEST_SENAT) values (:p, :a, :m, 25); "
        "m = m + 1; end a = a + 1; end p = p + 1; end end"));
  }
  void TearDown() override {
    DefineManipuladorMensagem(mensagem_);
    Preferencias().DefineArquivo(preferencias_);
  }

  // Rows of the list, every one fetched: (professional, year, month).
  static std::set<std::tuple<int, int, int>> Linhas(TfHistorico& AJanela) {
    TTabelaDataSet* m = AJanela.Modelo();
    while (m->canFetchMore({})) m->fetchMore({});
    std::set<std::tuple<int, int, int>> l;
    for (int i = 0; i < m->rowCount(); ++i)
      l.insert({AJanela.ValorCampo(QStringLiteral("ID_PROFISSIONAL"), i).toInt(),
                AJanela.ValorCampo(QStringLiteral("ANO_REF"), i).toInt(),
                AJanela.ValorCampo(QStringLiteral("MES_REF"), i).toInt()});
    return l;
  }
  static std::set<std::tuple<int, int, int>> Esperadas(std::initializer_list<int> AProfs, std::initializer_list<int> AAnos) {
    std::set<std::tuple<int, int, int>> l;
    for (int p : AProfs)
      for (int a : AAnos)
        for (int m = 1; m <= 12; ++m) l.insert({p, a, m});
    return l;
  }

  QString preferencias_;
  ManipuladorMensagem mensagem_;
  QStringList mensagens_;
};

// The columns of each window, in order, with the datasets' labels.
TEST_F(HistoricoTest, ColumnsOfTheThreeWindows) {
  struct Caso {
    std::function<TfHistorico*()> Cria;
    const char* Titulo;
    QStringList Colunas;
  };
  const Caso casos[] = {
      {[this] { return new TfHistPrevidenciaSocial(std::make_unique<TfDAC>(params_)); },
       "Histórico Previdência Social",
       {"ID Profissional", "Ano", "Mês", "Ano Recolhimento", "Mês Recolhimento", "Vr Rend PJ", "Vr Rend PF",
        "Vr Base GPS", "Vr GPS", "Vr INSS Fonte", "Alíquota", "Profissional", "Ocupação"}},
      {[this] { return new TfHistImpostoRenda(std::make_unique<TfDAC>(params_)); }, "Histórico Imposto de Renda",
       {"ID Profissional", "Ano", "Mês", "Vr Trabalho", "Vr Aluguéis", "Vr Outros", "Vr Exterior", "Vr Previdência",
        "Vr Dependentes", "Vr Pensão", "Vr Livro Caixa", "Vr IRRF", "Profissional", "Ocupação"}},
      {[this] { return new TfHistSESTSENAT(std::make_unique<TfDAC>(params_)); }, "Histórico SEST-SENAT",
       {"ID Profissional", "Ano", "Mês", "Vr Rend PF", "Vr Base", "Vr SEST-SENAT", "Alíquota SEST", "Alíquota SENAT",
        "Profissional", "Ocupação"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Titulo);
    std::unique_ptr<TfHistorico> j(c.Cria());
    j->show();
    EXPECT_EQ(QString::fromUtf8(c.Titulo), j->windowTitle());
    QStringList vistas;
    const QHeaderView* h = j->DBGrid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
      const int col = h->logicalIndex(v);
      if (!j->DBGrid->isColumnHidden(col))
        vistas << j->Modelo()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    EXPECT_EQ(c.Colunas, vistas);
    // Shown with the current year, of which there are no rows.
    EXPECT_EQ(QDate::currentDate().year(), j->edAno->value());
    EXPECT_TRUE(Linhas(*j).empty());
  }
}

// The filter by professional and year, each optional; a professional who is
// not registered is refused and the list keeps its filter.
TEST_F(HistoricoTest, FilterByProfessionalAndYear) {
  TfHistImpostoRenda j(std::make_unique<TfDAC>(params_));
  j.show();
  j.edAno->setValue(2024);
  EXPECT_EQ(Esperadas({kProf, kDependentes}, {2024}), Linhas(j));
  j.edIdProfissional->setText(QString::number(kDependentes));
  ASSERT_TRUE(j.VerificaProfissional());
  EXPECT_EQ(QStringLiteral("Maria Luísa"), j.edNoProfissional->text());
  j.btnRefreshClick();
  EXPECT_EQ(Esperadas({kDependentes}, {2024}), Linhas(j));
  // An emptied year box takes the stored year back at the refresh.
  j.edAno->setValue(0);
  EXPECT_EQ(2024, j.edAno->value());
  EXPECT_EQ(Esperadas({kDependentes}, {2024}), Linhas(j));
  EXPECT_DOUBLE_EQ(12000.0, j.ValorCampo(QStringLiteral("VR_TRABALHO"), 11).toDouble());

  j.edIdProfissional->setText(QStringLiteral("1 or 1=1"));
  EXPECT_FALSE(j.VerificaProfissional());
  EXPECT_EQ(QStringList{QStringLiteral("Profissional \"1 or 1=1\" não registrado!")}, mensagens_);
  // Refreshed anyway, the text is a bound value that matches nobody.
  j.btnRefreshClick();
  EXPECT_TRUE(Linhas(j).empty());
  j.edIdProfissional->clear();
  ASSERT_TRUE(j.VerificaProfissional());
  EXPECT_TRUE(j.edNoProfissional->text().isEmpty());
  j.edAno->setValue(2023);
  EXPECT_EQ(Esperadas({kProf, kDependentes}, {2023}), Linhas(j));
}

// A year of many professionals: more rows than one read of the list, all of
// them listed, and none of another year.
TEST_F(HistoricoTest, AYearLongerThanOneReadIsListedWhole) {
  Executa(QStringLiteral(
      "execute block as declare p integer = 10; declare m integer; begin "
      "while (p < 40) do begin insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (:p, 'Profissional ' || :p); "
      "m = 1; while (m <= 12) do begin "
      "insert into H_IR (ID_PROFISSIONAL, ANO_REF, MES_REF, VR_IR) values (:p, 2022, :m, :m); m = m + 1; end "
      "p = p + 1; end end"));
  TfHistImpostoRenda j(std::make_unique<TfDAC>(params_));
  j.show();
  j.edAno->setValue(2022);
  std::set<std::tuple<int, int, int>> esperadas;
  for (int p = 10; p < 40; ++p)
    for (int m = 1; m <= 12; ++m) esperadas.insert({p, 2022, m});
  EXPECT_EQ(esperadas, Linhas(j));
  EXPECT_EQ(360, j.Modelo()->rowCount());
}

// The year chosen in one history is offered by another open one when it is
// refreshed with an empty year box; the professional likewise.
TEST_F(HistoricoTest, YearSharedByTheThreeWindows) {
  TfHistPrevidenciaSocial gps(std::make_unique<TfDAC>(params_));
  gps.show();
  TfHistSESTSENAT ss(std::make_unique<TfDAC>(params_));
  ss.show();
  ss.edIdProfissional->setText(QString::number(kProf));
  ASSERT_TRUE(ss.VerificaProfissional());
  ss.edAno->setValue(2023);
  EXPECT_EQ(Esperadas({kProf}, {2023}), Linhas(ss));

  {
    const QSignalBlocker b(gps.edAno);
    gps.edAno->setValue(0);
  }
  gps.btnRefreshClick();
  EXPECT_EQ(2023, gps.edAno->value());
  EXPECT_EQ(QString::number(kProf), gps.edIdProfissional->text());
  EXPECT_EQ(QStringLiteral("José da Silva"), gps.edNoProfissional->text());
  EXPECT_EQ(Esperadas({kProf}, {2023}), Linhas(gps));
  EXPECT_DOUBLE_EQ(300.0, gps.ValorCampo(QStringLiteral("VR_GPS"), 0).toDouble());
}

}  // namespace
}  // namespace darf_teste
