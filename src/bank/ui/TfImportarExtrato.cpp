/*
 * Runs the window that imports a bank statement for the professional chosen in the list: the user
 * names a bank account and a file, a worker thread reads the file and turns it into proposed
 * lines, the user reviews and edits them in a grid, and a second worker run posts the ticked ones.
 * TModeloLinhasExtrato owns no data; it points at the window's prvLinhas list and prvNomesContas
 * map, so Define must be called again whenever that list is replaced or cleared. Executa and
 * FimTrabalho bracket every worker run: while prvTrabalho is set the commands stay disabled, and
 * the completion step runs on the GUI thread only after the thread has ended. prvContaLida and
 * prvProfissionalLido record whose statement the grid holds, and posting uses them rather than the
 * current choices on screen.
 */
#include "bank/ui/TfImportarExtrato.h"

#include "bank/ui/TfRegrasExtrato.h"
#include "data/TfDAC.h"
#include "framework/Direcao.h"
#include "framework/Mensagens.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TfPesquisar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

// Set by the constructor. Being a QPointer, it becomes null by itself once the window is
// destroyed.
QPointer<TfImportarExtrato> fImportarExtrato;

namespace {

// Day/month/year with zero padding. Used for a statement line's date in the grid and for the date
// of the matching book entry.
QString DataTexto(const QDate& AData) { return AData.toString(QStringLiteral("dd/MM/yyyy")); }

// Packs a ledger group and account into one combo and map key, e.g. group 5, account 12 gives
// 5012. cbContaEscolha splits it back with /1000 and %1000, so the round trip holds only for
// account numbers below 1000. Key 0 stands for no account.
int ChaveConta(int AGrupo, int AConta) { return AGrupo * 1000 + AConta; }

// Indexed by month minus one in the import summary, so a month must lie between 1 and 12.
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Space pressed on the grid (an editor open in a cell has its own keys).
class TFiltroEspaco : public QObject {
 public:
  // Holds the action to run. Parented to the grid it filters, so it is destroyed with the grid.
  TFiltroEspaco(std::function<void()> AAcao, QObject* APai) : QObject(APai), prvAcao(std::move(AAcao)) {}
  // Only a Space with no modifier is taken. Other keys, and Space with Shift or Ctrl, reach the
  // view as usual.
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvento)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(AEvento)->modifiers() == Qt::NoModifier) {
      prvAcao();
      // Consuming the event keeps the view from also acting on the Space, for instance opening an
      // editor through the AnyKeyPressed edit trigger.
      return true;
    }
    return QObject::eventFilter(AObjeto, AEvento);
  }

 private:
  std::function<void()> prvAcao;
};

}  // namespace

// ---- the chart of accounts --------------------------------------------------------

QList<TContaLivro> LeContasLivro(TfDAC& ADac) {
  // Reads the whole chart of accounts in a read transaction, ordered by group and then account. It
  // is also called from the reading worker with the window's DAC.
  QList<TContaLivro> l;
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO from CONTA order by ID_GRUPO, ID_CONTA"));
  // Rubric and description are trimmed, so padded database text does not show up in the grid or
  // the combos.
  while (rs.Next())
    l << TContaLivro{rs.Valor(0).toInt(), rs.Valor(1).toInt(), rs.Valor(2).toString().trimmed(),
                     rs.Valor(3).toString().trimmed()};
  return l;
}

// Rebuilds a combo of ledger accounts for one direction. Credits list only groups GrupoCredito
// accepts, and debits only the rest. For any other Sentido value no account is filtered out.
void CarregaContasLivro(QComboBox* ALista, const QList<TContaLivro>& AContas, TRegraExtrato::Sentido ASentido) {
  // Blocking signals keeps the clear and refill from firing currentIndexChanged. Otherwise
  // cbContaEscolha would overwrite the current line's account while the list is rebuilt.
  const QSignalBlocker b(ALista);
  ALista->clear();
  // The blank first item carries key 0. Choosing it clears the line's account, and LinhaAtualMudou
  // falls back to it when the line's account is not in the filtered list.
  ALista->addItem(QString(), 0);
  for (const TContaLivro& c : AContas) {
    if (ASentido == TRegraExtrato::Sentido::Credito && !GrupoCredito(c.Grupo)) continue;
    if (ASentido == TRegraExtrato::Sentido::Debito && GrupoCredito(c.Grupo)) continue;
    ALista->addItem(c.Texto(), ChaveConta(c.Grupo, c.Conta));
  }
}

// ---- the grid's model ----------------------------------------------------------------

void TModeloLinhasExtrato::Define(QList<TPropostaLinha>* ALinhas, const QHash<int, QString>* AContas) {
  // The pointers are not owned. The caller must keep the list and the map alive as long as the
  // model uses them, and call Define again after replacing the list, because a reset is the only
  // notice the view gets.
  beginResetModel();
  prvLinhas = ALinhas;
  prvContas = AContas;
  endResetModel();
}

void TModeloLinhasExtrato::LinhaAlterada(int ALinha) {
  // Repaints every column of one row. Through the connection made in Monta, this also refreshes
  // the summary line.
  emit dataChanged(index(ALinha, 0), index(ALinha, QtColunas - 1));
}

int TModeloLinhasExtrato::rowCount(const QModelIndex& APai) const {
  // A flat table: a valid parent has no children, and a model not yet given a list has no rows.
  return APai.isValid() || !prvLinhas ? 0 : int(prvLinhas->size());
}

QString TModeloLinhasExtrato::TextoSituacao(const TPropostaLinha& L) {
  switch (L.Situacao) {
    case TSituacaoLinha::Nova: return QStringLiteral("Novo");
    case TSituacaoLinha::JaLancada: return QStringLiteral("Já no livro");
    case TSituacaoLinha::Ignorada: return QStringLiteral("Ignorado");
    case TSituacaoLinha::Incompleta: return QStringLiteral("Incompleto");
  }
  return {};
}

// Empty unless the line is already in the book. A zero transaction number means the line's
// identity was recorded but its entry has since been deleted. Otherwise it gives the entry's
// number, its date and its description.
QString TModeloLinhasExtrato::TextoExistente(const TPropostaLinha& L) {
  if (L.Situacao != TSituacaoLinha::JaLancada) return {};
  if (L.NuTransacaoExistente == 0) return QStringLiteral("importada antes; o lançamento foi excluído");
  return QStringLiteral("nº %1 de %2: %3").arg(L.NuTransacaoExistente).arg(DataTexto(L.DataExistente), L.HistoricoExistente);
}

QVariant TModeloLinhasExtrato::data(const QModelIndex& AIndice, int ARole) const {
  // Rows past the end of the list give an empty value. The list can be shorter than the view
  // believes between a change and the next reset.
  if (!prvLinhas || !AIndice.isValid() || AIndice.row() >= prvLinhas->size()) return {};
  const TPropostaLinha& l = (*prvLinhas)[AIndice.row()];
  const int coluna = AIndice.column();
  // Only the Marca column has a check box. Every other column gives no check state, so Qt draws
  // none there.
  if (ARole == Qt::CheckStateRole && coluna == Marca) return l.Marcada ? Qt::Checked : Qt::Unchecked;
  if (ARole == Qt::DisplayRole || ARole == Qt::EditRole) {
    switch (coluna) {
      case Data: return DataTexto(l.Linha.Data);
      case Valor: return l.Linha.Valor.Formata();
      case Descricao: return l.Linha.Descricao;
      case Pessoa: return l.NomePessoa;
      case Conta:
        // The account name is looked up by its packed key. A line with no group shows empty rather
        // than the name stored under key 0.
        return l.IdGrupo > 0 && prvContas ? prvContas->value(ChaveConta(l.IdGrupo, l.IdConta)) : QString();
      case Historico: return l.Historico;
      // The " (!)" mark flags a line that carries warnings. The tooltip on this column and on the
      // description lists them.
      case Situacao: return l.Avisos.isEmpty() ? TextoSituacao(l) : TextoSituacao(l) + QStringLiteral(" (!)");
      case Existente: return TextoExistente(l);
    }
  } else if (ARole == Qt::TextAlignmentRole && coluna == Valor) {
    return int(Qt::AlignRight | Qt::AlignVCenter);
  } else if (ARole == Qt::ForegroundRole) {
    // Checked in order: a negative amount stays dark red even on a line that is already posted or
    // ignored, and only the other columns of such lines turn grey. An incomplete line reddens only
    // its status column.
    if (coluna == Valor && l.Linha.Valor.Negativo()) return QColor(Qt::darkRed);
    if (l.Situacao == TSituacaoLinha::JaLancada || l.Situacao == TSituacaoLinha::Ignorada) return QColor(Qt::darkGray);
    if (l.Situacao == TSituacaoLinha::Incompleta && coluna == Situacao) return QColor(Qt::darkRed);
  } else if (ARole == Qt::ToolTipRole && (coluna == Situacao || coluna == Descricao)) {
    // The tooltip always starts with the file line the entry came from, followed by each warning
    // on a line of its own.
    QStringList dica{QStringLiteral("Linha %1 do arquivo").arg(l.Linha.Linha)};
    dica << l.Avisos;
    return dica.join(u'\n');
  }
  return {};
}

bool TModeloLinhasExtrato::setData(const QModelIndex& AIndice, const QVariant& AValor, int ARole) {
  if (!prvLinhas || !AIndice.isValid() || AIndice.row() >= prvLinhas->size()) return false;
  TPropostaLinha& l = (*prvLinhas)[AIndice.row()];
  // Only two edits are accepted: the tick in Marca and the text in Historico. Every other column
  // and role is refused.
  if (AIndice.column() == Marca && ARole == Qt::CheckStateRole) {
    const bool marca = AValor.toInt() == Qt::Checked;
    // Only ticking is checked against PodeMarcar; unticking is always allowed. A refusal leaves
    // the line as it was. With no PodeMarcar set, any line can be ticked.
    if (marca && !l.Marcada && PodeMarcar && !PodeMarcar(AIndice.row())) return false;
    l.Marcada = marca;
  } else if (AIndice.column() == Historico && ARole == Qt::EditRole) {
    // The description is trimmed and cut to 80 characters. An empty result is refused, so clearing
    // the cell keeps the previous text.
    const QString h = AValor.toString().trimmed().left(80);
    if (h.isEmpty()) return false;
    l.Historico = h;
  } else {
    return false;
  }
  // Reached only after an accepted change. It repaints the row and, through dataChanged, updates
  // the counts shown in the summary.
  LinhaAlterada(AIndice.row());
  return true;
}

Qt::ItemFlags TModeloLinhasExtrato::flags(const QModelIndex& AIndice) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(AIndice);
  // Only these two columns take input, which is why setData accepts nothing else.
  if (AIndice.column() == Marca) f |= Qt::ItemIsUserCheckable;
  if (AIndice.column() == Historico) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TModeloLinhasExtrato::headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const {
  if (AOrientacao != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  // Indexed by column number. The order must match the column enum, and QtColunas must not exceed
  // these nine titles.
  static const char* const titulos[] = {"Importar", "Data",     "Valor",    "Descrição no extrato",
                                        "Pessoa",   "Conta",    "Histórico", "Situação",
                                        "Lançamento no livro"};
  return ASecao >= 0 && ASecao < QtColunas ? QString::fromUtf8(titulos[ASecao]) : QVariant();
}

// ---- the window ----------------------------------------------------------------------------

TfImportarExtrato::TfImportarExtrato(QWidget* AParent) : TfImportarExtrato(std::make_unique<TfDAC>(), AParent) {}

// Builds the widgets, then installs the file and layout dialogs as replaceable functions. Both are
// tested for emptiness before every use, so they can be swapped or cleared without touching the
// rest.
TfImportarExtrato::TfImportarExtrato(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fImportarExtrato"), QStringLiteral("Importar Extrato"),
                             185, AParent) {
  Monta();
  DialogoArquivo = [this](const QString& APasta) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Extrato bancário"), APasta,
                                        QStringLiteral("Extratos (*.ofx *.OFX *.csv *.CSV *.txt *.TXT);;Todos (*)"));
  };
  DialogoLayout = [this](const TLayoutCsv& AInicial, const QString& AArquivo) {
    return TfLayoutCsv::Escolhe(this, AInicial, AArquivo);
  };
  // Makes this instance reachable through the global pointer.
  fImportarExtrato = this;
}

TfImportarExtrato::~TfImportarExtrato() {
  // The worker uses this window's connection: it ends before the connection.
  if (prvTrabalho) prvTrabalho->wait();
  // The thread is deleted only after wait has returned, so it never dies while still running.
  delete prvTrabalho;
}

void TfImportarExtrato::Monta() {
  // The registration tab is renamed and reused as the import page.
  RzPageControl->setTabText(RzPageControl->indexOf(tabRegistro), QStringLiteral("Importação"));
  auto* pagina = PaginaApuracao();

  auto* origem = new QGridLayout;
  origem->addWidget(new QLabel(QStringLiteral("Conta &bancária"), tabRegistro), 0, 0);
  cbContaBancaria = new QComboBox(tabRegistro);
  cbContaBancaria->setObjectName(QStringLiteral("cbContaBancaria"));
  cbContaBancaria->setEditable(true);
  cbContaBancaria->setInsertPolicy(QComboBox::NoInsert);
  cbContaBancaria->setToolTip(QStringLiteral("O nome que você dá à conta; um nome novo cria a conta"));
  cbContaBancaria->setMinimumWidth(220);
  // The label just placed at row 0, column 0 is fetched back to give it its buddy, so its shortcut
  // letter focuses the bank account combo.
  static_cast<QLabel*>(origem->itemAtPosition(0, 0)->widget())->setBuddy(cbContaBancaria);
  origem->addWidget(cbContaBancaria, 0, 1);
  btnRegras = new QPushButton(QStringLiteral("&Regras..."), tabRegistro);
  btnRegras->setObjectName(QStringLiteral("btnRegras"));
  origem->addWidget(btnRegras, 0, 2);
  edAno = new QSpinBox(tabRegistro);
  edAno->setObjectName(QStringLiteral("edAno"));
  edAno->setRange(1990, 9999);
  auto* lbAno = new QLabel(QStringLiteral("A&no de trabalho"), tabRegistro);
  lbAno->setBuddy(edAno);
  origem->addWidget(lbAno, 0, 3);
  origem->addWidget(edAno, 0, 4);

  auto* lbArquivo = new QLabel(QStringLiteral("Arq&uivo"), tabRegistro);
  origem->addWidget(lbArquivo, 1, 0);
  edArquivo = new QLineEdit(tabRegistro);
  edArquivo->setObjectName(QStringLiteral("edArquivo"));
  lbArquivo->setBuddy(edArquivo);
  origem->addWidget(edArquivo, 1, 1);
  btnArquivo = new QPushButton(QStringLiteral("..."), tabRegistro);
  btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
  btnArquivo->setToolTip(QStringLiteral("Escolher o arquivo do extrato (OFX ou CSV)"));
  origem->addWidget(btnArquivo, 1, 2);
  btnLayout = new QPushButton(QStringLiteral("Colunas do &CSV..."), tabRegistro);
  btnLayout->setObjectName(QStringLiteral("btnLayout"));
  origem->addWidget(btnLayout, 1, 3);
  btnLer = new QPushButton(QStringLiteral("&Ler extrato"), tabRegistro);
  btnLer->setObjectName(QStringLiteral("btnLer"));
  origem->addWidget(btnLer, 1, 4);
  chkTransferencias =
      new QCheckBox(QStringLiteral("Lançar as &transferências entre contas próprias (grupos 5 e 6)"), tabRegistro);
  chkTransferencias->setObjectName(QStringLiteral("chkTransferencias"));
  origem->addWidget(chkTransferencias, 2, 1, 1, 4);
  origem->setColumnStretch(1, 1);
  pagina->addLayout(origem);

  auto* situacao = new QHBoxLayout;
  lbSituacao = new QLabel(tabRegistro);
  lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
  lbSituacao->setWordWrap(true);
  situacao->addWidget(lbSituacao, 1);
  pbTrabalho = new QProgressBar(tabRegistro);
  pbTrabalho->setObjectName(QStringLiteral("pbTrabalho"));
  // A 0 to 0 range makes the bar a busy indicator with no percentage. It is shown only while a
  // worker runs.
  pbTrabalho->setRange(0, 0);
  pbTrabalho->setMaximumWidth(200);
  pbTrabalho->hide();
  situacao->addWidget(pbTrabalho);
  pagina->addLayout(situacao);

  grdLinhas = new QTableView(tabRegistro);
  grdLinhas->setObjectName(QStringLiteral("grdLinhas"));
  // Parented to the grid, so the model is destroyed along with the view.
  prvModelo = new TModeloLinhasExtrato(grdLinhas);
  grdLinhas->setModel(prvModelo);
  grdLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdLinhas->setSelectionMode(QAbstractItemView::SingleSelection);
  grdLinhas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  grdLinhas->verticalHeader()->hide();
  grdLinhas->verticalHeader()->setDefaultSectionSize(grdLinhas->fontMetrics().height() + 6);
  grdLinhas->horizontalHeader()->setStretchLastSection(true);
  // The last column, the book entry, gets no width because it stretches to fill the grid.
  for (const auto& [c, w] : {std::pair{int(TModeloLinhasExtrato::Marca), 60}, {TModeloLinhasExtrato::Data, 80},
                             {TModeloLinhasExtrato::Valor, 90}, {TModeloLinhasExtrato::Descricao, 260},
                             {TModeloLinhasExtrato::Pessoa, 160}, {TModeloLinhasExtrato::Conta, 160},
                             {TModeloLinhasExtrato::Historico, 200}, {TModeloLinhasExtrato::Situacao, 90}})
    grdLinhas->setColumnWidth(c, w);
  // The filter is installed on the grid itself. An open cell editor is a separate widget, so its
  // own Space keys do not reach it.
  grdLinhas->installEventFilter(new TFiltroEspaco([this] { EspacoNaGrade(); }, grdLinhas));
  pagina->addWidget(grdLinhas, 1);
  // Refuses the tick only on a line whose own statement identity was imported before. A line that
  // merely matches a book entry can still be ticked, and btnImportarClick asks for confirmation.
  prvModelo->PodeMarcar = [this](int ALinha) {
    const TPropostaLinha& l = prvLinhas[ALinha];
    if (!l.MesmaIdentidade) return true;
    Aviso(QStringLiteral("Esta linha do extrato já foi importada (%1) e não pode ser lançada de novo.")
              .arg(TModeloLinhasExtrato::TextoExistente(l)));
    return false;
  };
  // Every change to a row, whether from the grid or from the editors below it, refreshes the
  // summary counts.
  connect(prvModelo, &QAbstractItemModel::dataChanged, this, [this] { MostraResumo(); });

  auto* linha = new QGridLayout;
  auto* lbPessoaRotulo = new QLabel(QStringLiteral("&Pessoa"), tabRegistro);
  linha->addWidget(lbPessoaRotulo, 0, 0);
  edPessoa = new QLineEdit(tabRegistro);
  edPessoa->setObjectName(QStringLiteral("edPessoa"));
  edPessoa->setMaximumWidth(80);
  edPessoa->setToolTip(QStringLiteral("ID da pessoa"));
  lbPessoaRotulo->setBuddy(edPessoa);
  linha->addWidget(edPessoa, 0, 1);
  btnPessoa = new QPushButton(QStringLiteral("..."), tabRegistro);
  btnPessoa->setObjectName(QStringLiteral("btnPessoa"));
  btnPessoa->setToolTip(QStringLiteral("Pesquisar a pessoa"));
  linha->addWidget(btnPessoa, 0, 2);
  lbPessoa = new QLabel(tabRegistro);
  lbPessoa->setObjectName(QStringLiteral("lbPessoa"));
  lbPessoa->setMinimumWidth(200);
  linha->addWidget(lbPessoa, 0, 3);
  auto* lbContaRotulo = new QLabel(QStringLiteral("C&onta"), tabRegistro);
  linha->addWidget(lbContaRotulo, 0, 4);
  cbConta = new QComboBox(tabRegistro);
  cbConta->setObjectName(QStringLiteral("cbConta"));
  cbConta->setMinimumWidth(260);
  lbContaRotulo->setBuddy(cbConta);
  linha->addWidget(cbConta, 0, 5);
  btnLembrar = new QPushButton(QStringLiteral("Le&mbrar para as próximas importações"), tabRegistro);
  btnLembrar->setObjectName(QStringLiteral("btnLembrar"));
  btnLembrar->setToolTip(QStringLiteral("Cria uma regra com a descrição, a pessoa, a conta e o histórico desta linha"));
  linha->addWidget(btnLembrar, 0, 6);
  lbExistente = new QLabel(tabRegistro);
  lbExistente->setObjectName(QStringLiteral("lbExistente"));
  linha->addWidget(lbExistente, 1, 0, 1, 7);
  linha->setColumnStretch(3, 1);
  pagina->addLayout(linha);

  auto* fim = new QHBoxLayout;
  btnImportar = new QPushButton(QStringLiteral("&Importar"), tabRegistro);
  btnImportar->setObjectName(QStringLiteral("btnImportar"));
  fim->addWidget(btnImportar);
  lbResultado = new QLabel(tabRegistro);
  lbResultado->setObjectName(QStringLiteral("lbResultado"));
  lbResultado->setWordWrap(true);
  lbResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fim->addWidget(lbResultado, 1);
  btnApurarLivro = new QPushButton(QStringLiteral("Apurar Li&vro Caixa"), tabRegistro);
  btnApurarLivro->setObjectName(QStringLiteral("btnApurarLivro"));
  fim->addWidget(btnApurarLivro);
  pagina->addLayout(fim);

  connect(btnLer, &QPushButton::clicked, this, [this] { btnLerClick(); });
  connect(btnArquivo, &QPushButton::clicked, this, [this] { btnArquivoClick(); });
  connect(btnLayout, &QPushButton::clicked, this, [this] { btnLayoutClick(); });
  connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
  connect(btnLembrar, &QPushButton::clicked, this, [this] { btnLembrarClick(); });
  connect(btnRegras, &QPushButton::clicked, this, [this] { btnRegrasClick(); });
  connect(btnApurarLivro, &QPushButton::clicked, this, [this] { btnApurarLivroClick(); });
  connect(edArquivo, &QLineEdit::returnPressed, this, [this] { btnLerClick(); });
  connect(edPessoa, &QLineEdit::editingFinished, this, [this] { edPessoaSaida(); });
  connect(btnPessoa, &QPushButton::clicked, this, [this] {
    TfPesquisarPessoa dialogo(this, fdm);
    // If a person is chosen in the search dialog, it is applied to the current line as if the id
    // had been typed.
    if (EscolheNoDialogo(dialogo, QStringLiteral("ID_PESSOA"), edPessoa)) edPessoaSaida();
    edPessoa->setFocus();
  });
  connect(cbConta, &QComboBox::currentIndexChanged, this, [this] { cbContaEscolha(); });
  connect(grdLinhas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LinhaAtualMudou(); });
  // When the professional chosen in the list is no longer the one whose statement was read,
  // everything read is dropped. prvProfissionalLido goes back to 0 so nothing can be posted for
  // the wrong professional.
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] {
    MostraProfissional();
    if (IdProfissional() != prvProfissionalLido) {
      prvLinhas.clear();
      prvModelo->Define(&prvLinhas, &prvNomesContas);
      prvResultado.reset();
      prvContaLida.reset();
      lbResultado->clear();
      lbSituacao->clear();
      prvProfissionalLido = 0;
      CarregaContasBancarias();
    }
    LinhaAtualMudou();
    HabilitaComandos(true);
  });
  // Gives the model its list from the start, so the empty grid has columns and headers before any
  // statement is read.
  prvModelo->Define(&prvLinhas, &prvNomesContas);
  LinhaAtualMudou();
}

void TfImportarExtrato::FormShow() {
  // The working year is reset to the current year each time the form is shown.
  edAno->setValue(QDate::currentDate().year());
  TfApuracaoProfissional::FormShow();
  HabilitaComandos(true);
}

void TfImportarExtrato::closeEvent(QCloseEvent* AEvento) {
  // If a worker is still running, the window waits for it and runs FimTrabalho directly. The
  // completion step runs before the close, and the queued finished signal later finds prvTrabalho
  // null and does nothing.
  if (prvTrabalho) {
    // Closing waits for the work: the reading or the posting must end
    // before the window and its connection go.
    prvTrabalho->wait();
    FimTrabalho();
  }
  TfApuracaoProfissional::closeEvent(AEvento);
}

void TfImportarExtrato::EspacoNaGrade() {
  // Space ticks and unticks the current line whatever its column.
  const int l = LinhaGrade();
  // Goes through setData rather than changing the flag itself, so the PodeMarcar refusal and the
  // row refresh still apply.
  if (l < 0) return;
  const QModelIndex i = prvModelo->index(l, TModeloLinhasExtrato::Marca);
  prvModelo->setData(i, prvLinhas[l].Marcada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  grdLinhas->setFocus();
}

int TfImportarExtrato::IdProfissional() const {
  // 0 when the professional list has no current row. Callers treat any value of 0 or less as no
  // professional chosen.
  return LinhaAtual() < 0 ? 0 : ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
}

void TfImportarExtrato::DBGridDblClick() {
  // A double click with no current row does nothing. Otherwise it opens the import page and loads
  // that professional's bank accounts.
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
  CarregaContasBancarias();
  cbContaBancaria->setFocus();
}

void TfImportarExtrato::CarregaContasBancarias() {
  // The typed name is saved before the reload, so it survives the clear below.
  const QString atual = cbContaBancaria->currentText();
  prvContasBancarias.clear();
  const int prof = IdProfissional();
  if (prof > 0) {
    try {
      // On failure the error is shown and the combo is left with no accounts, while the typed name
      // is still restored.
      prvContasBancarias = TImportaExtrato(*fdm).ContasBancarias(prof);
    } catch (const std::exception& e) {
      MensagemErro(MensagemDe(e));
    }
  }
  const QSignalBlocker b(cbContaBancaria);
  cbContaBancaria->clear();
  for (const TContaBancaria& c : prvContasBancarias) cbContaBancaria->addItem(c.Nome, c.Id);
  // MatchFixedString compares without case, so a typed "itau" selects a stored "Itau".
  const int i = cbContaBancaria->findText(atual, Qt::MatchFixedString);
  // The name typed stays; without one, the first account is proposed.
  if (i >= 0)
    cbContaBancaria->setCurrentIndex(i);
  else if (atual.trimmed().isEmpty() && !prvContasBancarias.isEmpty())
    cbContaBancaria->setCurrentIndex(0);
  else
    cbContaBancaria->setEditText(atual);
}

// Returns the stored account whose name matches without case. Otherwise it returns a new, unsaved
// account carrying only the professional and the name cut to 60 characters. It warns and moves the
// focus for a missing professional or an empty name.
std::optional<TContaBancaria> TfImportarExtrato::ContaEscolhida() {
  const int prof = IdProfissional();
  if (prof <= 0) {
    Aviso(QStringLiteral("Escolha o profissional na lista."));
    RzPageControl->setCurrentWidget(tabConsulta);
    DBGrid->setFocus();
    return std::nullopt;
  }
  const QString nome = cbContaBancaria->currentText().trimmed();
  if (nome.isEmpty()) {
    Aviso(QStringLiteral("Informe o nome da conta bancária."));
    cbContaBancaria->setFocus();
    return std::nullopt;
  }
  for (const TContaBancaria& c : prvContasBancarias)
    if (c.Nome.compare(nome, Qt::CaseInsensitive) == 0) return c;
  TContaBancaria nova;
  nova.IdProfissional = prof;
  nova.Nome = nome.left(60);
  return nova;
}

void TfImportarExtrato::btnArquivoClick() {
  const QString atual = edArquivo->text().trimmed();
  // The dialog opens in the folder of the file already named, or in the home folder when the field
  // is empty.
  const QString pasta = atual.isEmpty() ? QDir::homePath() : QFileInfo(atual).absolutePath();
  const QString escolhido = DialogoArquivo ? DialogoArquivo(pasta) : QString();
  // Cancelling leaves the field unchanged and returns the focus to it.
  if (!escolhido.isEmpty()) {
    edArquivo->setText(QDir::toNativeSeparators(escolhido));
    btnLer->setFocus();
  } else {
    edArquivo->setFocus();
  }
}

// Edits the CSV layout of the named account. It starts from the stored layout or the default one,
// and saves the account at once, which also creates it when the name is new.
void TfImportarExtrato::btnLayoutClick() {
  std::optional<TContaBancaria> conta = ContaEscolhida();
  if (!conta) return;
  const std::optional<TLayoutCsv> layout =
      DialogoLayout ? DialogoLayout(conta->Layout.value_or(TLayoutCsv{}), edArquivo->text().trimmed()) : std::nullopt;
  if (layout) {
    conta->Layout = layout;
    try {
      conta->Id = TImportaExtrato(*fdm).GravaContaBancaria(*conta);
      CarregaContasBancarias();
      lbSituacao->setText(QStringLiteral("As colunas do CSV da conta \"%1\" foram guardadas.").arg(conta->Nome));
    } catch (const std::exception& e) {
      MensagemErro(MensagemDe(e));
    }
  }
  btnLayout->setFocus();
}

void TfImportarExtrato::btnLerClick() {
  // Ignored while a worker runs, since the Enter key in the file field also calls this.
  if (prvTrabalho) return;
  std::optional<TContaBancaria> conta = ContaEscolhida();
  if (!conta) return;
  const QString arquivo = QDir::fromNativeSeparators(edArquivo->text().trimmed());
  // Checked before any worker starts, so a missing file gets a message and never reaches the
  // readers.
  if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
    Aviso(arquivo.isEmpty() ? QStringLiteral("Escolha o arquivo do extrato.")
                            : QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(QDir::toNativeSeparators(arquivo)));
    edArquivo->setFocus();
    return;
  }
  // Only a file that does not look like OFX needs a CSV layout.
  const bool ofx = PareceOfx(arquivo);
  bool layoutNovo = false;
  // Asked only when the account has none. Cancelling the dialog stops the reading without clearing
  // the grid.
  if (!ofx && !conta->Layout) {
    // A bank's CSV layout is asked once and remembered with the account.
    const std::optional<TLayoutCsv> layout = DialogoLayout ? DialogoLayout(TLayoutCsv{}, arquivo) : std::nullopt;
    if (!layout) {
      btnLer->setFocus();
      return;
    }
    conta->Layout = layout;
    layoutNovo = true;
  }
  // The old lines and result are dropped before reading, so a failed read leaves an empty grid
  // rather than lines of another statement.
  prvResultado.reset();
  lbResultado->clear();
  prvLinhas.clear();
  prvModelo->Define(&prvLinhas, &prvNomesContas);

  // Shared between the two steps: the worker fills it, and the completion step on the GUI thread
  // reads it after the thread has ended.
  struct Leitura {
    TExtrato Extrato;
    QList<TPropostaLinha> Linhas;
    QList<TContaLivro> Contas;
  };
  auto leitura = std::make_shared<Leitura>();
  // The worker receives copies and the raw DAC pointer, never widgets, because it must not touch
  // the interface.
  const TContaBancaria c = *conta;
  const int prof = IdProfissional();
  const TOpcoesProposta opcoes{chkTransferencias->isChecked(), edAno->value()};
  TfDAC* dac = fdm;
  Executa(
      QStringLiteral("Lendo o extrato..."),
      [leitura, c, prof, opcoes, dac, arquivo, ofx] {
        // Any exception from reading, proposing or loading the chart of accounts ends the worker.
        // Executa stores its message in prvErro.
        leitura->Extrato = ofx ? LeExtratoOfx(arquivo) : LeExtratoCsv(arquivo, *c.Layout);
        leitura->Linhas = TImportaExtrato(*dac).Propoe(prof, c.Id, leitura->Extrato, opcoes);
        leitura->Contas = LeContasLivro(*dac);
      },
      [this, leitura, c, prof, layoutNovo] {
        // The read failed. Nothing from the read is kept, and the grid stays empty as cleared
        // above.
        if (!prvErro.isEmpty()) {
          lbSituacao->setText(QStringLiteral("O extrato não foi lido."));
          MensagemErro(prvErro);
          edArquivo->setFocus();
          return;
        }
        TContaBancaria conta = c;
        // A non-empty warning means the statement may belong to another account. The default
        // answer is No, so an account is never mixed up by accident.
        const QString aviso = TImportaExtrato::AvisoOutraConta(conta, leitura->Extrato);
        if (!aviso.isEmpty() &&
            !Confirma(aviso + QStringLiteral("\n\nUsar este extrato com a conta \"%1\" assim mesmo?").arg(conta.Nome),
                      QStringLiteral("No"))) {
          lbSituacao->setText(QStringLiteral("O extrato não foi usado: escolha a conta bancária dele."));
          cbContaBancaria->setFocus();
          return;
        }
        // The account keeps the bank's ids of its first OFX file and the
        // layout of its CSV files.
        bool grava = conta.Id == 0 || layoutNovo;
        // The account is saved when it is new or has just got its layout, and also when it has no
        // bank number yet but the statement carries one. So the first OFX file read gives it its
        // bank and account ids.
        if (conta.Numero.isEmpty() && !leitura->Extrato.Conta.isEmpty()) {
          conta.Banco = leitura->Extrato.Banco;
          conta.Numero = leitura->Extrato.Conta;
          grava = true;
        }
        try {
          if (grava) {
            conta.Id = TImportaExtrato(*fdm).GravaContaBancaria(conta);
            CarregaContasBancarias();
            // After the reload, the combo is set by id so a newly created account becomes the
            // current choice.
            cbContaBancaria->setCurrentIndex(cbContaBancaria->findData(conta.Id));
          }
        } catch (const std::exception& e) {
          MensagemErro(MensagemDe(e));
          cbContaBancaria->setFocus();
          return;
        }
        // Recorded only once everything succeeded. Posting later uses this account and this
        // professional whatever the combos show by then.
        prvContaLida = conta;
        prvProfissionalLido = prof;
        prvContasLivro = leitura->Contas;
        prvNomesContas.clear();
        // Names are keyed the same way as the Conta column looks them up, so the grid shows each
        // line's ledger account.
        for (const TContaLivro& k : prvContasLivro) prvNomesContas.insert(ChaveConta(k.Grupo, k.Conta), k.Texto());
        prvLinhas = std::move(leitura->Linhas);
        prvModelo->Define(&prvLinhas, &prvNomesContas);
        MostraResumo();
        // The first line becomes current so the editors below the grid show it at once.
        if (!prvLinhas.isEmpty()) grdLinhas->setCurrentIndex(prvModelo->index(0, TModeloLinhasExtrato::Marca));
        LinhaAtualMudou();
        HabilitaComandos(true);
        (prvLinhas.isEmpty() ? static_cast<QWidget*>(edArquivo) : grdLinhas)->setFocus();
      });
}

void TfImportarExtrato::Executa(const QString& ASituacao, std::function<void()> ATrabalho,
                                std::function<void()> AConclusao) {
  // The previous run's error is cleared here. Each completion step reads prvErro to tell failure
  // from success.
  prvErro.clear();
  prvConclusao = std::move(AConclusao);
  lbSituacao->setText(ASituacao);
  pbTrabalho->show();
  // Commands are disabled before the thread starts, so no command can run against the DAC the
  // worker uses.
  HabilitaComandos(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // While the worker runs the window does not touch the connection: its
  // commands are disabled and closing waits for the worker.
  prvTrabalho = QThread::create([this, trabalho = std::move(ATrabalho)] {
    // Exceptions are turned into text on the worker thread. An empty message becomes "Erro
    // desconhecido." so that an empty prvErro always means success.
    try {
      trabalho();
    } catch (const std::exception& e) {
      prvErro = MensagemDe(e);
      if (prvErro.isEmpty()) prvErro = QStringLiteral("Erro desconhecido.");
    }
  });
  // Queued, so FimTrabalho runs on the GUI thread through the event loop and never on the worker
  // thread.
  connect(prvTrabalho, &QThread::finished, this, &TfImportarExtrato::FimTrabalho, Qt::QueuedConnection);
  prvTrabalho->start();
}

void TfImportarExtrato::FimTrabalho() {
  // It can be reached twice, from closeEvent and from the queued signal. The second call finds no
  // thread and returns.
  if (!prvTrabalho) return;
  prvTrabalho->wait();
  // deleteLater rather than delete, since the finished signal that led here may still be in
  // delivery.
  prvTrabalho->deleteLater();
  prvTrabalho = nullptr;
  QApplication::restoreOverrideCursor();
  pbTrabalho->hide();
  HabilitaComandos(true);
  // The completion step is taken out and cleared before it runs, so it can run only once.
  const std::function<void()> conclusao = std::move(prvConclusao);
  prvConclusao = nullptr;
  if (conclusao) conclusao();
  // Enabled again after the completion step, because it may have filled the lines or the result
  // that decide which buttons apply.
  HabilitaComandos(true);
  emit TrabalhoConcluido();
}

void TfImportarExtrato::HabilitaComandos(bool AHabilita) {
  // Nothing is enabled while a worker exists, even when AHabilita is true.
  const bool livre = AHabilita && !prvTrabalho;
  for (QWidget* w : std::initializer_list<QWidget*>{RzPageControl->tabBar(), DBGrid, RzToolBar, cbContaBancaria,
                                                    edArquivo, btnArquivo, btnLayout, edAno, chkTransferencias, btnLer,
                                                    btnRegras})
    w->setEnabled(livre);
  const bool linhas = livre && !prvLinhas.isEmpty();
  grdLinhas->setEnabled(livre);
  btnImportar->setEnabled(linhas);
  // The editors below the grid need a current line. Import needs at least one line.
  const bool linha = linhas && LinhaGrade() >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{edPessoa, btnPessoa, cbConta, btnLembrar}) w->setEnabled(linha);
  // Enabled only after a posting that touched at least one month.
  btnApurarLivro->setEnabled(livre && prvResultado && !prvResultado->Meses.isEmpty());
}

int TfImportarExtrato::LinhaGrade() const {
  const QModelIndex i = grdLinhas->currentIndex();
  // -1 when the grid has no current index, or when that index points past the list after it was
  // replaced.
  return i.isValid() && i.row() < prvLinhas.size() ? i.row() : -1;
}

void TfImportarExtrato::LinhaAtualMudou() {
  const int l = LinhaGrade();
  // While this is set, edPessoaSaida and cbContaEscolha ignore changes made here by filling the
  // editors, so showing a line never counts as editing it.
  prvMostrandoLinha = true;
  if (l < 0) {
    edPessoa->clear();
    lbPessoa->clear();
    cbConta->clear();
    lbExistente->clear();
  } else {
    const TPropostaLinha& p = prvLinhas[l];
    edPessoa->setText(p.IdPessoa > 0 ? QString::number(p.IdPessoa) : QString());
    lbPessoa->setText(p.NomePessoa);
    // The account list follows the sign of the amount: a positive amount offers the credit
    // accounts, and anything else offers the debit ones.
    CarregaContasLivro(cbConta, prvContasLivro,
                       p.Linha.Valor.Positivo() ? TRegraExtrato::Sentido::Credito : TRegraExtrato::Sentido::Debito);
    {
      const QSignalBlocker b(cbConta);
      // A line with no account, or with an account the filtered list lacks, selects the blank
      // item: findData gives -1, which max lifts to 0.
      cbConta->setCurrentIndex(std::max(0, cbConta->findData(p.IdGrupo > 0 ? ChaveConta(p.IdGrupo, p.IdConta) : 0)));
    }
    QStringList textos;
    if (p.Situacao == TSituacaoLinha::JaLancada)
      textos << QStringLiteral("Já no livro: %1%2")
                    .arg(TModeloLinhasExtrato::TextoExistente(p),
                         p.MesmaIdentidade ? QStringLiteral(" (esta linha do extrato já foi importada)")
                                           : QStringLiteral(" (marque a linha para lançar assim mesmo)"));
    else if (p.Situacao == TSituacaoLinha::Ignorada)
      textos << QStringLiteral("Transferência entre contas próprias: ignorada.");
    textos << p.Avisos;
    lbExistente->setText(textos.join(QStringLiteral("  ")));
  }
  prvMostrandoLinha = false;
  HabilitaComandos(true);
}

void TfImportarExtrato::edPessoaSaida() {
  const int l = LinhaGrade();
  // Also skipped while a missing person is being reported. The warning dialog moves the focus
  // away, which fires editingFinished again.
  if (prvMostrandoLinha || prvVerificandoPessoa || l < 0 || Fechando()) return;
  TPropostaLinha& p = prvLinhas[l];
  const QString texto = edPessoa->text().trimmed();
  const int id = texto.toInt();
  // Nothing changed: the same positive id, or an empty field on a line with no person. A text of
  // "0" or "abc" gives 0 but is not empty, so it goes on to the lookup below.
  if (id == p.IdPessoa && (id > 0 || texto.isEmpty())) return;
  if (texto.isEmpty()) {
    p.IdPessoa = 0;
    p.NomePessoa.clear();
    p.OrigemPessoa = TOrigemPessoa::Nenhuma;
  } else {
    QString nome;
    if (id > 0) {
      try {
        nome = fdm->RecuperaPessoa(id, QStringLiteral("NOME"));
      } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
      }
    }
    // No name means the id is not registered, or the text was not a number. The line keeps its old
    // person, and the field is selected for correction.
    if (nome.isEmpty()) {
      prvVerificandoPessoa = true;
      QApplication::beep();
      Aviso(QStringLiteral("Pessoa %1 não cadastrada!").arg(texto));
      edPessoa->setFocus();
      edPessoa->selectAll();
      prvVerificandoPessoa = false;
      return;
    }
    p.IdPessoa = id;
    p.NomePessoa = nome;
    p.OrigemPessoa = TOrigemPessoa::Usuario;
  }
  try {
    // The status is worked out again with the person just set. A failure is shown, but the person
    // stays assigned.
    TImportaExtrato(*fdm).ReavaliaLinha(p);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  prvModelo->LinhaAlterada(l);
  LinhaAtualMudou();
}

void TfImportarExtrato::cbContaEscolha() {
  const int l = LinhaGrade();
  if (prvMostrandoLinha || l < 0) return;
  TPropostaLinha& p = prvLinhas[l];
  const int chave = cbConta->currentData().toInt();
  // The packed key is split back apart. The blank item, key 0, gives group 0 and account 0,
  // meaning no account.
  p.IdGrupo = chave / 1000;
  p.IdConta = chave % 1000;
  // The status is worked out again only for an incomplete line, which may now have all it needs.
  if (p.Situacao == TSituacaoLinha::Incompleta) {
    try {
      TImportaExtrato(*fdm).ReavaliaLinha(p);
    } catch (const std::exception& e) {
      MensagemErro(MensagemDe(e));
    }
  }
  prvModelo->LinhaAlterada(l);
}

void TfImportarExtrato::MostraResumo() {
  // With no lines the label keeps what it shows, such as the message of a failed read.
  if (prvLinhas.isEmpty()) return;
  int novas = 0, ja = 0, ignoradas = 0, incompletas = 0, marcadas = 0;
  for (const TPropostaLinha& l : prvLinhas) {
    switch (l.Situacao) {
      case TSituacaoLinha::Nova: ++novas; break;
      case TSituacaoLinha::JaLancada: ++ja; break;
      case TSituacaoLinha::Ignorada: ++ignoradas; break;
      case TSituacaoLinha::Incompleta: ++incompletas; break;
    }
    if (l.Marcada) ++marcadas;
  }
  lbSituacao->setText(QStringLiteral("%1 linhas: %2 novas, %3 já no livro, %4 ignoradas, %5 incompletas; %6 marcadas "
                                     "para importar.")
                          .arg(prvLinhas.size())
                          .arg(novas)
                          .arg(ja)
                          .arg(ignoradas)
                          .arg(incompletas)
                          .arg(marcadas));
}

void TfImportarExtrato::SelecionaLinhaDoErro(const QString& AMensagem) {
  static const QRegularExpression linha(QStringLiteral("^Linha (\\d+):"));
  const QRegularExpressionMatch m = linha.match(AMensagem);
  if (!m.hasMatch()) return;
  const int n = m.captured(1).toInt();
  for (int i = 0; i < prvLinhas.size(); ++i)
    if (prvLinhas[i].Linha.Linha == n) {
      grdLinhas->setCurrentIndex(prvModelo->index(i, TModeloLinhasExtrato::Marca));
      grdLinhas->scrollTo(grdLinhas->currentIndex());
      return;
    }
}

void TfImportarExtrato::btnImportarClick() {
  // Posts only lines of a statement read successfully, and only when no worker is running.
  if (prvTrabalho || !prvContaLida || prvLinhas.isEmpty()) return;
  int marcadas = 0, repetidas = 0;
  for (const TPropostaLinha& l : prvLinhas)
    if (l.Marcada) {
      ++marcadas;
      if (l.Situacao == TSituacaoLinha::JaLancada) ++repetidas;
    }
  if (marcadas == 0) {
    Aviso(QStringLiteral("Marque as linhas a importar."));
    grdLinhas->setFocus();
    return;
  }
  // Lines already in the book are posted again only if the user confirms; the default answer is
  // No.
  if (repetidas > 0 &&
      !Confirma(QStringLiteral("%1 das linhas marcadas já estão no livro e serão lançadas de novo.\n\nImportar assim "
                               "mesmo?")
                    .arg(repetidas),
                QStringLiteral("No"))) {
    grdLinhas->setFocus();
    return;
  }
  auto resultado = std::make_shared<TResultadoImportacaoExtrato>();
  // The worker gets a copy of the lines, so edits in the grid during the run cannot reach it.
  const QList<TPropostaLinha> linhas = prvLinhas;
  const int prof = prvProfissionalLido;
  const int conta = prvContaLida->Id;
  TfDAC* dac = fdm;
  Executa(
      QStringLiteral("Importando %1 linhas...").arg(marcadas),
      [resultado, linhas, prof, conta, dac] { *resultado = TImportaExtrato(*dac).Importa(prof, conta, linhas); },
      [this, resultado] {
        if (!prvErro.isEmpty()) {
          // Nothing was posted; the lines stay as the user left them.
          lbSituacao->setText(QStringLiteral("Nada foi importado."));
          MensagemErro(QStringLiteral("Nada foi importado.\n") + prvErro);
          SelecionaLinhaDoErro(prvErro);
          grdLinhas->setFocus();
          return;
        }
        // The result is kept for the Apurar Livro Caixa button.
        prvResultado = *resultado;
        // The posted lines are in the book now, under their new numbers.
        qsizetype k = 0;
        for (TPropostaLinha& l : prvLinhas) {
          if (!l.Marcada) continue;
          l.Marcada = false;
          l.Situacao = TSituacaoLinha::JaLancada;
          // Once posted, these lines count as imported under their own identity, so PodeMarcar
          // refuses to tick them again.
          l.MesmaIdentidade = true;
          l.NuTransacaoExistente = resultado->Transacoes.value(k++);
          l.DataExistente = l.Linha.Data;
          l.HistoricoExistente = l.Historico;
        }
        prvModelo->Define(&prvLinhas, &prvNomesContas);
        MostraResumo();
        QStringList texto{QStringLiteral("Importação concluída: %1 lançadas, %2 puladas por já estarem no livro, %3 "
                                         "ignoradas.")
                              .arg(resultado->Lancadas)
                              .arg(resultado->Duplicadas)
                              .arg(resultado->Ignoradas)};
        // One line per month touched by the posting, with that month's cash and the balance at its
        // end.
        for (const TMesImportado& m : resultado->Meses)
          texto << QStringLiteral("%1/%2: caixa do mês %3; saldo no fim do mês %4.")
                       .arg(QString::fromUtf8(kMeses[m.Mes - 1]))
                       .arg(m.Ano)
                       .arg(m.SaldoMes.FormataMoeda(), m.SaldoFinal.FormataMoeda());
        lbResultado->setText(texto.join(u'\n'));
        // Names the first month of the result, with the month padded to two digits: month 3 shows
        // as 03.
        if (!resultado->Meses.isEmpty())
          btnApurarLivro->setText(QStringLiteral("Apurar Li&vro Caixa de %1/%2")
                                      .arg(resultado->Meses.first().Mes, 2, 10, QLatin1Char('0'))
                                      .arg(resultado->Meses.first().Ano));
        if (!prvLinhas.isEmpty()) grdLinhas->setCurrentIndex(prvModelo->index(0, TModeloLinhasExtrato::Marca));
        LinhaAtualMudou();
        HabilitaComandos(true);
        (btnApurarLivro->isEnabled() ? static_cast<QWidget*>(btnApurarLivro) : grdLinhas)->setFocus();
      });
}

void TfImportarExtrato::btnLembrarClick() {
  const int l = LinhaGrade();
  if (l < 0) return;
  try {
    TImportaExtrato im(*fdm);
    im.AprendeRegra(prvLinhas[l]);
    // The rule just created is taken as the last one in the list.
    const TRegraExtrato r = im.Regras().last();
    lbSituacao->setText(QStringLiteral("Regra criada: a descrição com \"%1\" propõe esta pessoa, esta conta e este "
                                       "histórico nas próximas importações.")
                            .arg(r.Texto));
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  grdLinhas->setFocus();
}

void TfImportarExtrato::btnRegrasClick() {
  // Modal. The window waits here until the rules dialog closes.
  TfRegrasExtrato regras(*fdm, this);
  regras.exec();
  btnRegras->setFocus();
}

void TfImportarExtrato::btnApurarLivroClick() {
  // Opens the cash book for the first month of the last posting, and only when a hook to open it
  // is set.
  if (!prvResultado || prvResultado->Meses.isEmpty() || !AbreLivroCaixa) return;
  const TMesImportado& m = prvResultado->Meses.first();
  AbreLivroCaixa(prvProfissionalLido, m.Ano, m.Mes);
}
