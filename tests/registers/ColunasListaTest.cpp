// The list grid's columns: document and phone values shown under their
// masks, the widths each register opens with, and widths the user set kept
// across closing and opening the window.
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "framework/ui/TfzPesquisa.h"
#include "registers/ui/TfCadastrarPessoa.h"
#include "registers/ui/TfCadastrarProfissional.h"

namespace {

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

class ColunasPessoaTest : public JanelaCadastroTeste<TfCadastrarPessoa> {
 protected:
  QHeaderView* Cabecalho() const { return janela_->DBGrid->horizontalHeader(); }
  int Coluna(const char* ACampo) const { return janela_->Modelo()->Coluna(QString::fromLatin1(ACampo)); }
  int Largura(const char* ACampo) const { return Cabecalho()->sectionSize(Coluna(ACampo)); }
  void Fecha() {
    janela_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(janela_.isNull());
  }
};

TEST_F(ColunasPessoaTest, GridShowsMasksAndKeepsTheStoredDigits) {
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
    EXPECT_EQ(m->data(i, Qt::EditRole).toString().trimmed(), c.Gravado) << c.Campo;
  }
  // The standard persons have no documents: empty cells stay empty.
  ASSERT_TRUE(janela_->LocalizaRegistro({QStringLiteral("ID_PESSOA")}, {QStringLiteral("1")}));
  EXPECT_EQ(m->data(m->index(janela_->LinhaAtual(), Coluna("CPF"))).toString(), QString());
}

TEST_F(ColunasPessoaTest, ListOpensWithTheRegistersWidthsAndVisibleColumns) {
  Abre();
  const struct {
    const char* Campo;
    int Largura;
  } visiveis[] = {{"ID_PESSOA", 80}, {"TIPO", 80}, {"CPF", 80}, {"CNPJ", 80}, {"NOME", 200}};
  for (const auto& c : visiveis) {
    EXPECT_FALSE(Cabecalho()->isSectionHidden(Coluna(c.Campo))) << c.Campo;
    EXPECT_EQ(Largura(c.Campo), c.Largura) << c.Campo;
  }
  ASSERT_TRUE(Cabecalho()->isSectionHidden(Coluna("FANTASIA")));
  Cabecalho()->setSectionHidden(Coluna("FANTASIA"), false);
  EXPECT_EQ(Largura("FANTASIA"), 100) << "a column without a width of its own";
}

TEST_F(ColunasPessoaTest, WidthsTheUserSetAreStoredAndRestored) {
  Abre();
  Cabecalho()->resizeSection(Coluna("NOME"), 333);
  Cabecalho()->setSectionHidden(Coluna("TIPO"), true);
  janela_->btnRefresh->click();
  EXPECT_EQ(Largura("NOME"), 333) << "a refresh keeps the widths";
  Fecha();

  QFile arquivo(dir_.filePath(QStringLiteral("fCadastrarPessoaDBGrid.txt")));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QStringList larguras = QString::fromUtf8(arquivo.readAll()).trimmed().split(u';');
  ASSERT_EQ(larguras.size(), 16);
  EXPECT_EQ(larguras.mid(0, 5), (QStringList{"80", "-1", "80", "80", "333"}));

  Abre();
  EXPECT_EQ(Largura("NOME"), 333);
  EXPECT_EQ(Largura("CPF"), 80);
  EXPECT_TRUE(Cabecalho()->isSectionHidden(Coluna("TIPO")));
  EXPECT_FALSE(Cabecalho()->isSectionHidden(Coluna("NOME")));

  // Activation (after a message box, another window) loads the stored
  // widths: a width the user set since is among them.
  Cabecalho()->resizeSection(Coluna("NOME"), 250);
  janela_->FormActivate();
  EXPECT_EQ(Largura("NOME"), 250);
  Fecha();
  Abre();
  EXPECT_EQ(Largura("NOME"), 250);
}

using ColunasProfissionalTest = JanelaCadastroTeste<TfCadastrarProfissional>;

TEST_F(ColunasProfissionalTest, ListOpensWithTheRegistersWidths) {
  Abre();
  QHeaderView* h = janela_->DBGrid->horizontalHeader();
  const struct {
    const char* Campo;
    int Largura;
  } visiveis[] = {{"ID_PROFISSIONAL", 80}, {"NOME", 200}, {"CPF", 80}, {"OCUPACAO", 150}};
  for (const auto& c : visiveis) {
    const int col = janela_->Modelo()->Coluna(QString::fromLatin1(c.Campo));
    EXPECT_FALSE(h->isSectionHidden(col)) << c.Campo;
    EXPECT_EQ(h->sectionSize(col), c.Largura) << c.Campo;
  }
}

}  // namespace
