/*
 * Inspects a professional's obligations over a period without writing anything. Under the list, a
 * read-only grid shows the current obligation's postings. The register page shows the obligation
 * in read-only fields. When the current row moves, LinhaMudou fills those fields from the row's
 * columns. It then reloads the postings through prvLeitor, a reader on the window's own data
 * module. With no current row both are emptied.
 */
#include "obligations/ui/TfFiscalizarObrigacoes.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ui/TextoErro.h"
#include "framework/ktFuncs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Set by the constructor; as a QPointer it reads null once the window is destroyed.
QPointer<TfFiscalizarObrigacoes> fFiscalizarObrigacoes;

namespace {

// Cells can't be edited. Numbers are right-aligned.
QStandardItem* Celula(const QString& ATexto, bool ADireita = false) {
  auto* i = new QStandardItem(ATexto);
  i->setEditable(false);
  if (ADireita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

// A null or invalid value shows as blank. Dates go through DataParaTexto; anything else is shown
// as text trimmed of surrounding blanks.
QString Texto(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return QString();
  if (AValor.typeId() == QMetaType::QDate) return DataParaTexto(AValor.toDate());
  return AValor.toString().trimmed();
}

// A null amount shows blank rather than as zero. Any other value is read as money and formatted.
QString TextoValor(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return QString();
  return FbLeDinheiro(AValor).Formata();
}

}  // namespace

TfFiscalizarObrigacoes::TfFiscalizarObrigacoes(QWidget* AParent)
    : TfFiscalizarObrigacoes(std::make_unique<TfDAC>(), AParent) {}

TfFiscalizarObrigacoes::TfFiscalizarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzObrigacoesPeriodo(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fFiscalizarObrigacoes"));
  setWindowTitle(QStringLiteral("Fiscalizar Obrigações"));
  HelpContextJanela = 240;
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_OBRIGACAO"), QStringLiteral("ANO"),
                         QStringLiteral("MES"), QStringLiteral("RUBRICA"), QStringLiteral("HISTORICO"),
                         QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR"), QStringLiteral("DT_VENCIMENTO"),
                         QStringLiteral("DT_PAGAMENTO"), QStringLiteral("VR_EFETIVO"),
                         QStringLiteral("NO_PROFISSIONAL"), QStringLiteral("DE_CONTA"), QStringLiteral("NO_PESSOA")});
  // Built on the data module the base now holds. CarregaTransacoes dereferences it with no check.
  prvLeitor = std::make_unique<TTransacoesObrigacao>(*fdm);
  Monta();
  fFiscalizarObrigacoes = this;
}

TfFiscalizarObrigacoes::~TfFiscalizarObrigacoes() = default;

void TfFiscalizarObrigacoes::Monta() {
  // Under the list: the current obligation's postings.
  auto* lista = static_cast<QVBoxLayout*>(tabConsulta->layout());
  lbTransacoes = new QLabel(QStringLiteral("Transações associadas"), tabConsulta);
  lbTransacoes->setObjectName(QStringLiteral("lbTransacoes"));
  DBGridTransacoes = new QTableView(tabConsulta);
  DBGridTransacoes->setObjectName(QStringLiteral("DBGridTransacoes"));
  // Read-only, with whole-row single selection.
  DBGridTransacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridTransacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridTransacoes->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridTransacoes->setAlternatingRowColors(true);
  // Rows of 17 pixels and a 160-pixel cap keep the postings to a few rows, leaving the page to the
  // list.
  DBGridTransacoes->verticalHeader()->setDefaultSectionSize(17);
  DBGridTransacoes->setMaximumHeight(160);
  // Eight columns, matching the eight headers and the eight cells each posting adds in
  // CarregaTransacoes.
  Transacoes = new QStandardItemModel(0, 8, this);
  Transacoes->setHorizontalHeaderLabels({QStringLiteral("NU Transação"), QStringLiteral("Data"),
                                         QStringLiteral("Rubrica"), QStringLiteral("Histórico"),
                                         QStringLiteral("Documento"), QStringLiteral("Valor"),
                                         QStringLiteral("NU Obrigação"), QStringLiteral("NU RPA")});
  DBGridTransacoes->setModel(Transacoes);
  // Column 3 is the history.
  DBGridTransacoes->setColumnWidth(3, 220);
  // The label and grid go just above the action panel. If the panel weren't in this layout,
  // indexOf would give -1 and the widgets would be appended at the end.
  const int antesDaLegenda = lista->indexOf(pnlActions);
  lista->insertWidget(antesDaLegenda, lbTransacoes);
  lista->insertWidget(antesDaLegenda + 1, DBGridTransacoes);
  // Double-clicking a posting acts like double-clicking the list: it opens the current
  // obligation's detail page.
  connect(DBGridTransacoes, &QTableView::doubleClicked, this, [this] { DBGridDblClick(); });

  // The detail page: the obligation as the register shows it, for reading.
  auto* grupo = new QWidget(tabRegistro);
  grupo->setObjectName(QStringLiteral("grpDetalhe"));
  auto* form = new QFormLayout(grupo);
  // Each detail box is read-only, with its width capped when a width is given.
  auto campo = [grupo](const QString& ANome, int ALargura = 0) {
    auto* e = new QLineEdit(grupo);
    e->setObjectName(ANome);
    e->setReadOnly(true);
    if (ALargura > 0) e->setMaximumWidth(ALargura);
    return e;
  };
  // An id box with its name box beside it; the name takes the spare width.
  auto linha = [form](const QString& ARotulo, QLineEdit* AId, QLineEdit* ANome) {
    auto* l = new QHBoxLayout;
    l->addWidget(AId);
    if (ANome) l->addWidget(ANome, 1);
    form->addRow(ARotulo, l);
  };
  edIdProfissional = campo(QStringLiteral("edIdProfissional"), 90);
  edNoProfissional = campo(QStringLiteral("edNoProfissional"));
  linha(QStringLiteral("ID Profissional"), edIdProfissional, edNoProfissional);
  edNuObrigacao = campo(QStringLiteral("edNuObrigacao"), 90);
  edRubrica = campo(QStringLiteral("edRubrica"));
  linha(QStringLiteral("NU Obrigação"), edNuObrigacao, edRubrica);
  edIdPessoa = campo(QStringLiteral("edIdPessoa"), 90);
  edNoPessoa = campo(QStringLiteral("edNoPessoa"));
  linha(QStringLiteral("ID Pessoa"), edIdPessoa, edNoPessoa);
  edDtVencimento = campo(QStringLiteral("edDtVencimento"), 110);
  linha(QStringLiteral("Data Vencimento"), edDtVencimento, nullptr);
  edIdGrupo = campo(QStringLiteral("edIdGrupo"), 90);
  edDeGrupo = campo(QStringLiteral("edDeGrupo"));
  linha(QStringLiteral("ID Grupo"), edIdGrupo, edDeGrupo);
  edIdConta = campo(QStringLiteral("edIdConta"), 90);
  edDeConta = campo(QStringLiteral("edDeConta"));
  linha(QStringLiteral("ID Conta"), edIdConta, edDeConta);
  edHistorico = campo(QStringLiteral("edHistorico"));
  form->addRow(QStringLiteral("Histórico"), edHistorico);
  edDocumento = campo(QStringLiteral("edDocumento"));
  form->addRow(QStringLiteral("Documento"), edDocumento);
  edValor = campo(QStringLiteral("edValor"), 140);
  edValor->setAlignment(Qt::AlignRight);
  linha(QStringLiteral("Valor"), edValor, nullptr);
  edDtPagamento = campo(QStringLiteral("edDtPagamento"), 110);
  linha(QStringLiteral("Data Pagamento"), edDtPagamento, nullptr);
  edVrEfetivo = campo(QStringLiteral("edVrEfetivo"), 140);
  edVrEfetivo->setAlignment(Qt::AlignRight);
  linha(QStringLiteral("Valor Efetivo"), edVrEfetivo, nullptr);
  // Position 1 places the detail after the first item of the register page's layout, which the
  // cast assumes is a vertical box.
  static_cast<QVBoxLayout*>(tabRegistro->layout())->insertWidget(1, grupo);
}

void TfFiscalizarObrigacoes::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
}

// The detail is shown first, so a failure reading the postings still leaves the obligation
// visible.
void TfFiscalizarObrigacoes::LinhaMudou() {
  MostraDetalhe();
  CarregaTransacoes();
}

void TfFiscalizarObrigacoes::MostraDetalhe() {
  // Column names for the plain fields. The two amounts are set apart because they are formatted as
  // money.
  const std::pair<QLineEdit*, const char*> campos[] = {
      {edIdProfissional, "ID_PROFISSIONAL"}, {edNoProfissional, "NO_PROFISSIONAL"}, {edNuObrigacao, "NU_OBRIGACAO"},
      {edRubrica, "RUBRICA"},                {edIdPessoa, "ID_PESSOA"},             {edNoPessoa, "NO_PESSOA"},
      {edDtVencimento, "DT_VENCIMENTO"},     {edIdGrupo, "ID_GRUPO"},               {edDeGrupo, "DE_GRUPO"},
      {edIdConta, "ID_CONTA"},               {edDeConta, "DE_CONTA"},               {edHistorico, "HISTORICO"},
      {edDocumento, "DOCUMENTO"},            {edDtPagamento, "DT_PAGAMENTO"}};
  const bool linha = LinhaAtual() >= 0;
  for (const auto& [edit, coluna] : campos)
    edit->setText(linha ? Texto(ValorCampo(QLatin1String(coluna))) : QString());
  edValor->setText(linha ? TextoValor(ValorCampo(QStringLiteral("VALOR"))) : QString());
  edVrEfetivo->setText(linha ? TextoValor(ValorCampo(QStringLiteral("VR_EFETIVO"))) : QString());
}

void TfFiscalizarObrigacoes::CarregaTransacoes() {
  // The grid is emptied first. No row, or a read that fails, then leaves it empty instead of
  // showing the previous obligation's postings.
  Transacoes->removeRows(0, Transacoes->rowCount());
  if (LinhaAtual() < 0) return;
  QList<TTransacaoObrigacao> lidas;
  try {
    // Postings are looked up by professional and obligation number of the current row.
    lidas = prvLeitor->Le(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(),
                          ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt());
  } catch (const std::exception& e) {
    MostraErro(e);
    return;
  }
  // One row per posting, in the header order. Numbers are right-aligned.
  for (const TTransacaoObrigacao& t : lidas)
    Transacoes->appendRow({Celula(QString::number(t.NuTransacao), true), Celula(DataParaTexto(t.Data)),
                           Celula(t.Rubrica), Celula(t.Historico), Celula(t.Documento),
                           Celula(t.Valor.Formata(), true), Celula(QString::number(t.NuObrigacao), true),
                           Celula(QString::number(t.NuRPA), true)});
}
