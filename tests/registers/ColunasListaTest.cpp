// The list grid's columns: document and phone values shown under their
// masks, the widths each register opens with, and widths the user set kept
// across closing and opening the window.
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "framework/ui/TfzPesquisa.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "registers/ui/TfCadastrarProfissional.h"

namespace {

// Each case gives a kind, a stored value and the expected display. Values already under their mask
// come out unchanged. Values that are not exactly the kind's digits, an empty value and an empty
// kind are all returned as given.
TEST(TextoMascaradoTest, ShowsTheDigitsOfEachKindUnderItsMask) {
  struct Caso {
    const char* Tipo;
    QString Valor, Esperado;
  };
  const Caso casos[] = {
      {"CPF", QStringLiteral("12345678909"), QStringLiteral("123.456.789-09")},
      {"CPF", QStringLiteral("123.456.789-09"), QStringLiteral("123.456.789-09")},
      {"CNPJ", QStringLiteral("11222333000181"), QStringLiteral("11.222.333/0001-81")},
      {"CEP", QStringLiteral("01310100"), QStringLiteral("01310-100")},
      {"FONE", QStringLiteral("1133334444"), QStringLiteral("(11) 3333-4444")},
      {"FONE", QStringLiteral("11987654321"), QStringLiteral("(11) 98765-4321")},
      {"FONE", QStringLiteral("33334444"), QStringLiteral("3333-4444")},
      {"FONE", QStringLiteral("(11) 3333-4444"), QStringLiteral("(11) 3333-4444")},
      // Values without the kind's digits are shown as stored.
      {"CPF", QStringLiteral("1234567890"), QStringLiteral("1234567890")},
      {"CNPJ", QStringLiteral("12345678909"), QStringLiteral("12345678909")},
      {"FONE", QStringLiteral("0800 123"), QStringLiteral("0800 123")},
      {"FONE", QStringLiteral("ramal 12345678"), QStringLiteral("ramal 12345678")},
      {"CEP", QString(), QString()},
      {"", QStringLiteral("12345678909"), QStringLiteral("12345678909")},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TextoMascarado(QString::fromLatin1(c.Tipo), c.Valor), c.Esperado) << c.Tipo << " " << c.Valor.toStdString();
}

// Fixture over the person register, with helpers that read column positions and sizes from the
// grid's horizontal header.
class ColunasPessoaTest : public JanelaCadastroTeste<TfCadastrarPessoa> {
 protected:
  QHeaderView* Cabecalho() const { return janela_->DBGrid->horizontalHeader(); }
  // Finds a field's column through the window's model, so the checks do not depend on column
  // order.
  int Coluna(const char* ACampo) const { return janela_->Modelo()->Coluna(QString::fromLatin1(ACampo)); }
  int Largura(const char* ACampo) const { return Cabecalho()->sectionSize(Coluna(ACampo)); }
  // The column's title fits with room for its margins.
  bool TituloInteiro(const char* ACampo) const {
    // The title must be narrower than the section by more than 8 pixels, which leaves room for the
    // header's margins.
    const QString t = janela_->DBGrid->model()->headerData(Coluna(ACampo), Qt::Horizontal).toString();
    return QFontMetrics(Cabecalho()->font()).horizontalAdvance(t) + 8 < Largura(ACampo);
  }
  // Every value in sight fits.
  bool ConteudoInteiro(const char* ACampo) const {
    // Checks every row of the model, not only the rows on screen, and allows 6 pixels of cell
    // margin.
    QAbstractItemModel* m = janela_->DBGrid->model();
    const QFontMetrics fm(janela_->DBGrid->font());
    for (int r = 0; r < m->rowCount(); ++r)
      if (fm.horizontalAdvance(m->data(m->index(r, Coluna(ACampo))).toString()) + 6 > Largura(ACampo)) return false;
    return true;
  }
  int LarguraVisivel() const {
    // Adds up the sizes of the shown sections. Tests compare the result with the viewport width to
    // check that the columns fill the grid exactly.
    int soma = 0;
    for (int i = 0; i < Cabecalho()->count(); ++i)
      if (!Cabecalho()->isSectionHidden(i)) soma += Cabecalho()->sectionSize(i);
    return soma;
  }
  // A picture of the window for a person to look at, when
  // QUINTAREL_CAPTURAS names a folder.
  void Captura(const QString& ANome) const {
    const QString pasta = qEnvironmentVariable("QUINTAREL_CAPTURAS");
    // Without the environment variable, no picture is taken and the test is unaffected.
    if (!pasta.isEmpty()) janela_->grab().save(pasta + u'/' + ANome);
  }
  void Fecha() {
    // The assert requires the window to be deleted once it is closed. Delivering the pending
    // deferred deletes runs that deletion now, so anything done on closing, such as storing
    // widths, has happened before the file is read.
    janela_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(janela_.isNull());
  }
};

TEST_F(ColunasPessoaTest, GridShowsMasksAndKeepsTheStoredDigits) {
  // Row 3 holds every document and phone as bare digits. The display role can then be compared
  // with the masks and the edit role with the stored digits.
  Executa(QStringLiteral("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF, CNPJ, CEP, TELEFONE_FIXO, TELEFONE_CELULAR) "
                         "values (3, 'Física', 'Com Documentos', '12345678909', '11222333000181', '01310100', "
                         "'1133334444', '11987654321')"));
  Abre();
  ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("3")}));
  const int linha = janela_->LinhaAtual();
  const struct {
    const char* Campo;
    QString Exibido, Gravado;
  } casos[] = {
      {"CPF", QStringLiteral("123.456.789-09"), QStringLiteral("12345678909")},
      {"CNPJ", QStringLiteral("11.222.333/0001-81"), QStringLiteral("11222333000181")},
      {"CEP", QStringLiteral("01310-100"), QStringLiteral("01310100")},
      {"TELEFONE_FIXO", QStringLiteral("(11) 3333-4444"), QStringLiteral("1133334444")},
      {"TELEFONE_CELULAR", QStringLiteral("(11) 98765-4321"), QStringLiteral("11987654321")},
      {"NOME", QStringLiteral("Com Documentos"), QStringLiteral("Com Documentos")},
  };
  QAbstractItemModel* m = janela_->DBGrid->model();
  for (const auto& c : casos) {
    const QModelIndex i = m->index(linha, Coluna(c.Campo));
    EXPECT_EQ(m->data(i, Qt::DisplayRole).toString(), c.Exibido) << c.Campo;
    // Trimmed so that column padding does not affect the comparison with the stored digits.
    EXPECT_EQ(m->data(i, Qt::EditRole).toString().trimmed(), c.Gravado) << c.Campo;
  }
  // The standard persons have no documents: empty cells stay empty.
  ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("1")}));
  // Row 1 has no CPF, and its cell must show an empty string rather than an empty mask.
  EXPECT_EQ(m->data(m->index(janela_->LinhaAtual(), Coluna("CPF"))).toString(), QString());
}

TEST_F(ColunasPessoaTest, ListOpensWithTheRegistersWidthsHeadersWholeAndNomeTakesTheFreeWidth) {
  Executa(QStringLiteral("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF) "
                         "values (3, 'Física', 'Mariana Coutinho de Albuquerque Vasconcelos', '12345678909')"));
  // Created and sized here so that the first layout happens at 1100 pixels wide before any width
  // is checked.
  janela_ = new TfCadastrarPessoa(std::make_unique<TfDAC>(params_));
  janela_->resize(1100, 500);
  janela_->show();
  // The register's widths are the least a column opens with; a title or a
  // value in sight that needs more gets it.
  const struct {
    const char* Campo;
    int Largura;
  } visiveis[] = {{"ID_PESSOA", 80}, {"TIPO", 80}, {"CPF", 80}, {"CNPJ", 80}, {"NOME", 200}};
  for (const auto& c : visiveis) {
    SCOPED_TRACE(c.Campo);
    EXPECT_FALSE(Cabecalho()->isSectionHidden(Coluna(c.Campo)));
    EXPECT_GE(Largura(c.Campo), c.Largura);
    EXPECT_TRUE(TituloInteiro(c.Campo));
    EXPECT_TRUE(ConteudoInteiro(c.Campo));
  }
  // NOME takes what the other columns leave of the grid.
  EXPECT_EQ(LarguraVisivel(), janela_->DBGrid->viewport()->width());
  const int largo = Largura("NOME");
  janela_->resize(1300, 500);
  // Lets the resize reach the grid's layout before the widths are read again.
  QCoreApplication::processEvents();
  EXPECT_GT(Largura("NOME"), largo);
  EXPECT_EQ(LarguraVisivel(), janela_->DBGrid->viewport()->width());
  Captura(QStringLiteral("lista-pessoas.png"));
  // A narrow window gives NOME its own width back, never less.
  janela_->resize(500, 500);
  QCoreApplication::processEvents();
  EXPECT_GE(Largura("NOME"), 200);
  EXPECT_TRUE(ConteudoInteiro("NOME"));

  // FANTASIA opens hidden. Once shown, it must still get at least 100 pixels and a whole title.
  ASSERT_TRUE(Cabecalho()->isSectionHidden(Coluna("FANTASIA")));
  Cabecalho()->setSectionHidden(Coluna("FANTASIA"), false);
  EXPECT_GE(Largura("FANTASIA"), 100) << "a column without a width of its own";
  EXPECT_TRUE(TituloInteiro("FANTASIA"));
}

TEST_F(ColunasPessoaTest, WidthsTheUserSetAreStoredAndRestored) {
  Abre();
  Cabecalho()->resizeSection(Coluna("CPF"), 133);
  Cabecalho()->resizeSection(Coluna("NOME"), 333);
  Cabecalho()->setSectionHidden(Coluna("TIPO"), true);
  janela_->btnRefresh->click();
  EXPECT_EQ(Largura("CPF"), 133) << "a refresh keeps the widths";
  EXPECT_GE(Largura("NOME"), 333);
  QStringList esperado;
  // Builds the expected stored values for the first five columns: -1 marks a hidden column, and
  // any other value is that column's size.
  for (int i = 0; i < 5; ++i)
    esperado << QString::number(Cabecalho()->isSectionHidden(i) ? -1 : Cabecalho()->sectionSize(i));
  // On screen, NOME includes the free space it took. The file must instead keep the 333 the user
  // set.
  esperado[Coluna("NOME")] = QStringLiteral("333");  // its own width, not the free space it fills
  Fecha();

  QFile arquivo(dir_.filePath(QStringLiteral("fCadastrarPessoaDBGrid.txt")));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QStringList larguras = QString::fromUtf8(arquivo.readAll()).trimmed().split(u';');
  // 16 entries are expected, separated by semicolons, and only the first five are compared.
  ASSERT_EQ(larguras.size(), 16);
  EXPECT_EQ(larguras.mid(0, 5), esperado);

  Abre();
  EXPECT_EQ(Largura("CPF"), 133);
  EXPECT_GE(Largura("NOME"), 333);
  EXPECT_TRUE(Cabecalho()->isSectionHidden(Coluna("TIPO")));
  EXPECT_FALSE(Cabecalho()->isSectionHidden(Coluna("NOME")));

  // Activation (after a message box, another window) loads the stored
  // widths: a width the user set since is among them.
  Cabecalho()->resizeSection(Coluna("CPF"), 150);
  // If activation had reloaded the file without the current widths, CPF would fall back to 133
  // here.
  janela_->FormActivate();
  EXPECT_EQ(Largura("CPF"), 150);
  Fecha();
  // Closing stored the 150, so reopening restores it.
  Abre();
  EXPECT_EQ(Largura("CPF"), 150);
}

using ColunasProfissionalTest = JanelaCadastroTeste<TfCadastrarProfissional>;

// Each shown column must open at least at its register width, with a title narrower than the
// section.
TEST_F(ColunasProfissionalTest, ListOpensWithTheRegistersWidthsAndWholeTitles) {
  Abre();
  QHeaderView* h = janela_->DBGrid->horizontalHeader();
  const struct {
    const char* Campo;
    int Largura;
  } visiveis[] = {{"ID_PROFISSIONAL", 80}, {"NOME", 200}, {"CPF", 80}, {"OCUPACAO", 150}};
  for (const auto& c : visiveis) {
    const int col = janela_->Modelo()->Coluna(QString::fromLatin1(c.Campo));
    EXPECT_FALSE(h->isSectionHidden(col)) << c.Campo;
    EXPECT_GE(h->sectionSize(col), c.Largura) << c.Campo;
    const QString titulo = janela_->DBGrid->model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_LT(QFontMetrics(h->font()).horizontalAdvance(titulo), h->sectionSize(col)) << c.Campo;
  }
}

}  // namespace
