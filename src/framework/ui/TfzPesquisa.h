#pragma once
// The search and list window: the rows of one dataset in a grid, filtered by
// values typed for a chosen column, sorted by a click on a column title, with
// a column chooser and a detail page. The record-edit window and the pick
// dialogs derive from it.
#include "data/FbClient.h"
#include "framework/ui/TfzForm.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QTableView;
class QToolBar;
class QToolButton;
class QAction;
class TfDAC;
class TTabelaDataSet;

// One condition typed in the search box: the column as the SQL names it,
// the operator and the value, which always travels as a bound parameter.
// The parameter is cast to a type of its own (a text of the value's length,
// a big integer, a double): left to the engine it would take the column's
// type, and a value longer than a short column would be refused.
struct TCondicaoPesquisa {
  QString Coluna;    // "NOME", "A.VALOR" or "upper(NOME)"
  QString Operador;  // "containing", "=", "<>", "<", ">", "<=", ">="
  QVariant Valor;
  QString Parametro = QStringLiteral("?");  // "cast(? as varchar(12))"
  QString Sql() const { return QStringLiteral(" and %1 %2 %3").arg(Coluna, Operador, Parametro); }
  bool operator==(const TCondicaoPesquisa& AOutra) const {
    return Coluna == AOutra.Coluna && Operador == AOutra.Operador && Valor == AOutra.Valor &&
           Valor.typeId() == AOutra.Valor.typeId();
  }
};

// A stored value as the grid shows it under an edit mask kind: CPF
// 999.999.999-99, CNPJ 99.999.999/9999-99, CEP 99999-999, FONE (99) 9999-9999
// or (99) 99999-9999 (and 9999-9999 or 99999-9999 without the area code). A
// value that does not have the kind's digits is shown as stored.
QString TextoMascarado(const QString& ATipo, const QString& AValor);

// The icon of a list window's toolbar button by its name ("btnIncluir"...);
// null for a button without one.
QIcon IconeBotaoLista(const QString& ANome);

class TfzPesquisa : public TfzFormBar {
  Q_OBJECT
 public:
  explicit TfzPesquisa(QWidget* AParent = nullptr);
  ~TfzPesquisa() override;

  // ---- controls --------------------------------------------------------------
  QToolButton* btnRefresh = nullptr;
  QToolButton* btnReport = nullptr;
  QToolButton* btnSheet = nullptr;
  QAction* RzSpacer1 = nullptr;
  QWidget* pnlNavegador = nullptr;
  QLineEdit* edSearch = nullptr;
  QLabel* RzLabel1 = nullptr;
  QLabel* lbField = nullptr;
  QTabWidget* RzPageControl = nullptr;
  QWidget* tabConsulta = nullptr;
  QWidget* tabRegistro = nullptr;
  QWidget* pnlFiltrosColunas = nullptr;
  QTableView* DBGrid = nullptr;
  QTabWidget* RzPageFiltros = nullptr;
  QWidget* tabFiltros = nullptr;
  QWidget* pnlActions = nullptr;
  QWidget* pnlRegistroSuperior = nullptr;
  QToolBar* RzToolbarActions = nullptr;
  QMenu* mnuOpcoes = nullptr;

  // ---- query parts -------------------------------------------------------------
  // The base text (a select whose where clause every row satisfies), extra
  // conditions beginning with " and " with the values of their "?" in
  // FilterParams, and the order clause beginning with " order by ".
  QString QueryText;
  QString FilterText;
  QVariantList FilterParams;
  QString OrderText;
  QString EmptyQueryText;
  // 41 from creation; 27 when the window was closed without a choice.
  int LastKey = 41;
  bool NoActivate = false;
  // "FIELD:Title" per grid column, rebuilt at every refresh.
  QStringList ColumnsTitles;
  // The search column: field name and column index (-1 before a choice).
  QString prvFieldName;
  int prvFieldIndex = -1;
  QString prvOrigin;

  // The dataset the window lists, of the application module ADac (owned by
  // this window, see AdotaModuloDados, or by the caller for a dialog that
  // borrows one). Sets QueryText to the dataset's select text with
  // " where <key> is not null " when it is empty.
  void DefineDataSet(TfDAC* ADac, const QString& ANomeDataSet);
  // The window takes ownership of its data module. It is declared before the
  // grid's model, so every dataset is freed before its connection.
  TfDAC* AdotaModuloDados(std::unique_ptr<TfDAC> ADac);
  TfDAC* Dac() const { return prvDac; }
  const QString& NomeDataSet() const { return prvNomeDataSet; }
  TTabelaDataSet* Modelo() const { return prvModelo.get(); }

  // Search tags of the dataset's fields: -1 never a search or sort column;
  // 65..90/97..122 the alias letter; 6500..9099 alias letter and minimum
  // length; another positive value the minimum number of characters.
  void DefineTagCampo(const QString& ACampo, int ATag) { prvTags.insert(ACampo.toUpper(), ATag); }
  int TagCampo(const QString& ACampo) const { return prvTags.value(ACampo.toUpper(), 0); }
  // Grid columns shown; the others stay in the grid, hidden, for the chooser.
  void DefineColunasVisiveis(const QStringList& ACampos);
  // Width of a column where the user has stored none (the others open 100
  // pixels wide).
  void DefineLarguraColuna(const QString& ACampo, int ALargura) { prvLarguras.insert(ACampo.toUpper(), ALargura); }
  // The edit mask a column shows in the grid ("CPF", "CNPJ", "CEP", "FONE";
  // empty for none). Columns named CPF, CNPJ, CEP and TELEFONE_* take
  // theirs without being named here.
  void DefineMascaraColuna(const QString& ACampo, const QString& ATipo) { prvMascaras.insert(ACampo.toUpper(), ATipo); }
  QString MascaraColuna(const QString& ACampo) const;
  // The transaction the list reads in.
  FbTipoTransacao TransacaoConsulta = FbTipoTransacao::Leitura;
  // Rows a refresh or LocalizaRegistro reads at most while looking for a
  // row, so a huge table is never read through to find one; the whole
  // municipality register (the 5,570 of the IBGE list and the user's own)
  // stays within it, so a municipality just saved is found.
  static constexpr int kLimiteLocaliza = 8192;
  // Gives toolbar buttons tag -1 (disabled) or -9 (hidden).
  void AplicaTags();

  const QList<TCondicaoPesquisa>& ColumnFilter() const { return prvColumnFilter; }
  QString ColumnFilterText() const;

  // The refresh: QueryText + FilterText + column filter + order, reopened.
  virtual void AtualizaConsulta();
  // Reopens QueryText + FilterText + EmptyQueryText.
  virtual void ReabreConsulta();
  // Builds one condition from the search box; true when the list may be
  // refreshed.
  virtual bool CheckSearchText();
  // Empties the search box, the search label and the column filter, then
  // refreshes.
  virtual void btnRefreshClick();
  virtual void btnReportClick();
  virtual void btnSheetClick();
  // A double click on a row: in a list window it picks the row and closes.
  virtual void DBGridDblClick();
  void DBGridTitleClick(int AColuna);
  void DefineColunaPesquisa(int AColuna);
  // Enter in the search box.
  void edSearchEnter();
  // Opens the column chooser ("Selecionar Colunas").
  void EscolheColunas();

  // Current row (-1 without rows) and the value of a field in it.
  int LinhaAtual() const;
  QVariant ValorCampo(const QString& ACampo, int ALinha = -1) const;
  // Makes current the row whose fields ACampos hold AValores (compared as
  // text); searches the rows fetched so far and fetches on up to
  // kLimiteLocaliza rows. False when it is not among them.
  bool LocalizaRegistro(const QStringList& ACampos, const QStringList& AValores);
  // Sort state of the title clicks: column (-1 none) and 0 none, 1
  // ascending, 2 descending.
  int ColunaOrdenada() const { return prvColunaOrdenada; }
  int EstadoOrdem() const { return prvEstadoOrdem; }

  // Shows the window modally and returns LastKey when it closes.
  int ExecutaModal();

  // Widths the user set in the grid are stored shortly after, so the
  // stored widths that an activation loads again are his.
  void FormActivate() override;

 signals:
  void Fechada();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* AEvento) override;
  // Esc: LastKey 27 and close.
  virtual void TeclaEsc();
  // The first query of the window, at show time.
  virtual void PrimeiraConsulta();
  // Called after the grid's model was replaced (the current row moved).
  virtual void LinhaMudou() {}
  // A toolbar button with its shortcut, before the close button.
  QToolButton* NovoBotao(const QString& ANome, const QString& ATexto, const QString& ADica,
                         const QKeySequence& ATecla);
  // Message for a refresh that failed; the subclass decides the text.
  void MostraErroConsulta(const std::exception& AErro);
  // After a command of the toolbar (its button or its key): when no control
  // of the window holds the focus any more (a save cleared it, the focused
  // control was hidden or disabled) CampoFoco takes it, so that the
  // window's keys keep working. Nothing happens while another window is
  // the active one.
  void DevolveFoco();
  // Where the focus goes back to: the grid on the list page, else the first
  // control of the page shown.
  virtual QWidget* CampoFoco();
  // The first control of APagina in the Tab order that can take the focus
  // (and, with AEditavel, is not read-only); null when none.
  static QWidget* PrimeiroCampo(QWidget* APagina, bool AEditavel);
  // True when the command of a toolbar button may run: enabled and not
  // taken off the window, whether or not the toolbar has room to show it.
  static bool BotaoDisponivel(const QToolButton* ABotao);

  bool prvPicked = false;  // a row was chosen by double click

  // The column that takes the grid's free width: the first visible of
  // HISTORICO, DESCRICAO and NOME, else the last visible one; -1 without rows.
  int ColunaLivre() const;
  int LarguraGravada(const QHeaderView* AGrade, int AColuna) const override;

 private:
  void MontaJanela();
  QString SqlOrdem(int AColuna, bool ADesc) const;
  // Row whose fields hold the values, fetching up to the limit; -1 if none.
  int ProcuraLinha(const QList<int>& AColunas, const QStringList& AValores);
  void AplicaMascaras();
  // Widths of a new set of columns: the window's width for each, never less
  // than its title nor, up to a limit, than the rows in sight; then the
  // user's stored widths.
  void LargurasIniciais();
  // Widens the free column over the grid's empty width (and narrows it back
  // to its own width when the grid shrinks).
  void PreencheLargura();
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

  std::unique_ptr<TfDAC> prvModuloProprio;  // before the model: outlives it
  TfDAC* prvDac = nullptr;
  QString prvNomeDataSet;
  std::unique_ptr<TTabelaDataSet> prvModelo;
  QList<TCondicaoPesquisa> prvColumnFilter;
  QString prvOrderByText;
  QHash<QString, int> prvTags;
  QStringList prvVisiveis;
  QHash<QString, int> prvLarguras;
  QHash<QString, QString> prvMascaras;
  QTimer* prvGravaLarguras = nullptr;
  bool prvAjustandoLarguras = false;  // widths set by the window, not the user
  bool prvPreenchendo = false;        // PreencheLargura at work
  int prvLarguraLivre = -1;           // own width of the free column (without the filling)
  int prvColunaOrdenada = -1;
  int prvEstadoOrdem = 0;
  bool prvAberta = false;
};
