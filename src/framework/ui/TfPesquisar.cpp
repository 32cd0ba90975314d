/*
 * Pick dialogs built on the list window. TfPesquisarDialogo binds a dataset, an order clause and
 * the visible columns, and each subclass only fixes those three for one table. The caller may set
 * an extra condition with AddWhere, shows the dialog, then reads the picked row with Escolha.
 * closeEvent sets LastKey to 27 unless a row was picked, and Escolha then returns an invalid
 * value.
 */
#include "framework/ui/TfPesquisar.h"

#include "data/TfDAC.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

TfPesquisarDialogo::TfPesquisarDialogo(const QString& ACaption, const QString& ADataSet, const QString& AOrdem,
                                       const QStringList& AVisiveis, QWidget* AParent, TfDAC* ADac)
    : TfzPesquisa(AParent) {
  // The name drops the dataset's first two characters: "DSPessoa" gives "fPesquisarPessoa".
  setObjectName(QStringLiteral("fPesquisar") + ADataSet.mid(2));
  setWindowTitle(ACaption);
  // Without a module, the dialog creates a TfDAC and adopts it. A module that is passed in is used
  // as it is and not adopted here.
  if (!ADac) ADac = AdotaModuloDados(std::make_unique<TfDAC>());
  fdm = ADac;
  DefineDataSet(fdm, ADataSet);
  OrderText = AOrdem;
  DefineColunasVisiveis(AVisiveis);
}

TfPesquisarDialogo::~TfPesquisarDialogo() = default;

void TfPesquisarDialogo::AddWhere(const QString& ACondicao, const QVariantList& AParams) {
  // A second call replaces both the condition and its values instead of adding to them.
  FilterText = ACondicao;
  FilterParams = AParams;
}

QVariant TfPesquisarDialogo::Escolha(const QString& ACampo) const {
  // A value comes back only when LastKey is 41 and there is a current row; any other case gives an
  // invalid QVariant.
  if (LastKey != 41 || LinhaAtual() < 0) return QVariant();
  return ValorCampo(ACampo);
}

void TfPesquisarDialogo::closeEvent(QCloseEvent* AEvento) {
  // A close without prvPicked set, or with no current row, counts as no choice.
  if (!prvPicked || LinhaAtual() < 0) LastKey = 27;
  TfzPesquisa::closeEvent(AEvento);
}

void TfPesquisarDialogo::keyPressEvent(QKeyEvent* AEvento) {
  // Enter on the grid picks the row as a double click does.
  if ((AEvento->key() == Qt::Key_Return || AEvento->key() == Qt::Key_Enter) && DBGrid->hasFocus()) {
    // Enter is handled here when the grid has focus and does not reach the base window.
    DBGridDblClick();
    return;
  }
  // Any other key, and Enter outside the grid, goes to the base window.
  TfzPesquisa::keyPressEvent(AEvento);
}

TfPesquisarProfissional::TfPesquisarProfissional(QWidget* AParent, TfDAC* ADac)
    : TfPesquisarDialogo(QStringLiteral("Pesquisar Profissionais"), QStringLiteral("DSProfissional"),
                         QStringLiteral(" order by ID_PROFISSIONAL "),
                         {QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NOME"), QStringLiteral("OCUPACAO")},
                         AParent, ADac) {}

TfPesquisarPessoa::TfPesquisarPessoa(QWidget* AParent, TfDAC* ADac)
    : TfPesquisarDialogo(QStringLiteral("Pesquisar Pessoas"), QStringLiteral("DSPessoa"),
                         QStringLiteral(" order by ID_PESSOA "),
                         {QStringLiteral("ID_PESSOA"), QStringLiteral("TIPO"), QStringLiteral("CPF"),
                          QStringLiteral("CNPJ"), QStringLiteral("NOME")},
                         AParent, ADac) {}

TfPesquisarGrupo::TfPesquisarGrupo(QWidget* AParent, TfDAC* ADac)
    : TfPesquisarDialogo(QStringLiteral("Pesquisar Grupos"), QStringLiteral("DSGrupo"),
                         QStringLiteral(" order by ID_GRUPO "), {QStringLiteral("ID_GRUPO"), QStringLiteral("DESCRICAO")},
                         AParent, ADac) {}

// Accounts are sorted by group first and then by account within it.
TfPesquisarConta::TfPesquisarConta(QWidget* AParent, TfDAC* ADac)
    : TfPesquisarDialogo(QStringLiteral("Pesquisar Contas"), QStringLiteral("DSConta"),
                         QStringLiteral(" order by A.ID_GRUPO, A.ID_CONTA "),
                         {QStringLiteral("ID_GRUPO"), QStringLiteral("ID_CONTA"), QStringLiteral("RUBRICA"),
                          QStringLiteral("DESCRICAO"), QStringLiteral("DE_GRUPO")},
                         AParent, ADac) {
  btnReport->setProperty("tag", 0);
  btnSheet->setProperty("tag", 0);
}

// Municipalities are listed by name, not by identifier.
TfPesquisarMunicipio::TfPesquisarMunicipio(QWidget* AParent, TfDAC* ADac)
    : TfPesquisarDialogo(QStringLiteral("Pesquisar Município"), QStringLiteral("DSMunicipio"),
                         QStringLiteral(" order by NOME "),
                         {QStringLiteral("ID_MUNICIPIO"), QStringLiteral("NOME"), QStringLiteral("UF"),
                          QStringLiteral("CEP")},
                         AParent, ADac) {}
