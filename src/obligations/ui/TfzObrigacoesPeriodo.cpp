/*
 * Serves as the base for windows that list one professional's obligations over a date range, and
 * provides ColoreObrigacoes, which this window and the register both use for row colours and a
 * legend. The filter bar holds the professional id with its lookup, initial and final dates, and a
 * choice between due date and payment date. Changes to the id, the final date or the choice call
 * btnRefreshClick. That call builds a parameterised filter and stores the professional in
 * Preferencias, where a later empty filter picks it up again. Inicio and Fim supply dates when the
 * fields hold none, and prvAtualizando stops nested refreshes.
 */
#include "obligations/ui/TfzObrigacoesPeriodo.h"

#include "data/TfDAC.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfPesquisar.h"
#include "obligations/Obrigacoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

const QColor CorCreditoPrevisto(Qt::blue);
const QColor CorCreditoRealizado(166, 202, 240);  // sky blue
const QColor CorDebitoPrevisto(Qt::darkGreen);
const QColor CorDebitoRealizado(192, 220, 192);   // money green

// Reads ID_GRUPO and SITUACAO of the painted row from the window at paint time, so the colours
// follow the data after every refresh without being stored.
class TCoresObrigacao : public QStyledItemDelegate {
 public:
  explicit TCoresObrigacao(TfzPesquisa* AJanela) : QStyledItemDelegate(AJanela), prvJanela(AJanela) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* AOpcao, const QModelIndex& AIndice) const override {
    QStyledItemDelegate::initStyleOption(AOpcao, AIndice);
    const int grupo = prvJanela->ValorCampo(QStringLiteral("ID_GRUPO"), AIndice.row()).toInt();
    // Rows outside the obligation groups keep the default style.
    if (!GrupoObrigacao(grupo)) return;
    const bool realizada =
        prvJanela->ValorCampo(QStringLiteral("SITUACAO"), AIndice.row()).toString().trimmed() == u"R";
    const bool credito = ObrigacaoCredito(grupo);
    // Each background carries its own text colour, so that the rows read
    // the same under a light or a dark palette.
    if (realizada) {
      AOpcao->backgroundBrush = credito ? CorCreditoRealizado : CorDebitoRealizado;
      AOpcao->palette.setColor(QPalette::Text, Qt::black);
    } else {
      AOpcao->backgroundBrush = credito ? CorCreditoPrevisto : CorDebitoPrevisto;
      AOpcao->palette.setColor(QPalette::Text, Qt::white);
    }
  }

 private:
  TfzPesquisa* prvJanela;
};


}  // namespace

void ColoreObrigacoes(TfzPesquisa* AJanela) {
  // The delegate is parented to the window, which deletes it; setItemDelegate does not give
  // ownership to the view.
  AJanela->DBGrid->setItemDelegate(new TCoresObrigacao(AJanela));
  // pnlActions's layout is used as a horizontal box. Each item is a 24 by 14 swatch followed by
  // its text, and the final stretch keeps them to the left.
  auto* legenda = static_cast<QHBoxLayout*>(AJanela->pnlActions->layout());
  const std::pair<QColor, const char16_t*> itens[] = {{CorCreditoPrevisto, u"Crédito Previsto"},
                                                      {CorCreditoRealizado, u"Crédito Realizado"},
                                                      {CorDebitoPrevisto, u"Débito Previsto"},
                                                      {CorDebitoRealizado, u"Débito Realizado"}};
  for (const auto& [cor, texto] : itens) {
    auto* amostra = new QLabel(AJanela->pnlActions);
    amostra->setFixedSize(24, 14);
    amostra->setStyleSheet(
        QStringLiteral("background-color: %1; border-right: 2px solid black;").arg(cor.name()));
    legenda->addWidget(amostra);
    legenda->addWidget(new QLabel(QString::fromUtf16(texto), AJanela->pnlActions));
  }
  legenda->addStretch();
}

TfzObrigacoesPeriodo::TfzObrigacoesPeriodo(std::unique_ptr<TfDAC> ADac, QWidget* AParent) : TfzPesquisa(AParent) {
  // AdotaModuloDados takes ownership of the module and returns the pointer kept as fdm.
  fdm = AdotaModuloDados(std::move(ADac));
  DefineDataSet(fdm, QStringLiteral("DSObrigacao"));
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.NU_OBRIGACAO ");
  ColoreObrigacoes(this);
  MontaFiltros();
}

TfzObrigacoesPeriodo::~TfzObrigacoesPeriodo() = default;

void TfzObrigacoesPeriodo::MontaFiltros() {
  auto* filtro = static_cast<QHBoxLayout*>(pnlFiltrosColunas->layout());
  filtro->addWidget(new QLabel(QStringLiteral("ID Profissional"), pnlFiltrosColunas));
  edFiltroProfissional = new QLineEdit(pnlFiltrosColunas);
  edFiltroProfissional->setObjectName(QStringLiteral("edFiltroProfissional"));
  edFiltroProfissional->setMaximumWidth(80);
  btnFiltroProfissional = new QToolButton(pnlFiltrosColunas);
  btnFiltroProfissional->setObjectName(QStringLiteral("btnFiltroProfissional"));
  btnFiltroProfissional->setText(QStringLiteral("..."));
  btnFiltroProfissional->setFocusPolicy(Qt::NoFocus);
  edFiltroNoProfissional = new QLineEdit(pnlFiltrosColunas);
  edFiltroNoProfissional->setObjectName(QStringLiteral("edFiltroNoProfissional"));
  edFiltroNoProfissional->setReadOnly(true);
  edFiltroNoProfissional->setFocusPolicy(Qt::NoFocus);
  filtro->addWidget(edFiltroProfissional);
  filtro->addWidget(btnFiltroProfissional);
  filtro->addWidget(edFiltroNoProfissional, 1);

  filtro->addWidget(new QLabel(QStringLiteral("Período"), pnlFiltrosColunas));
  edDtInicial = new TCampoData(pnlFiltrosColunas);
  edDtInicial->setObjectName(QStringLiteral("edDtInicial"));
  edDtInicial->setToolTip(QStringLiteral("Data Inicial"));
  edDtFinal = new TCampoData(pnlFiltrosColunas);
  edDtFinal->setObjectName(QStringLiteral("edDtFinal"));
  edDtFinal->setToolTip(QStringLiteral("Data Final"));
  filtro->addWidget(edDtInicial);
  filtro->addWidget(new QLabel(QStringLiteral("a"), pnlFiltrosColunas));
  filtro->addWidget(edDtFinal);

  rbVencimento = new QRadioButton(QStringLiteral("Considerar Data de Vencimento"), pnlFiltrosColunas);
  rbVencimento->setObjectName(QStringLiteral("rbVencimento"));
  rbVencimento->setChecked(true);
  rbPagamento = new QRadioButton(QStringLiteral("Considerar Data de Pagamento"), pnlFiltrosColunas);
  rbPagamento->setObjectName(QStringLiteral("rbPagamento"));
  filtro->addWidget(rbVencimento);
  filtro->addWidget(rbPagamento);

  // editingFinished also fires on focus loss, so the check is skipped while the window is hidden
  // or closing.
  connect(edFiltroProfissional, &QLineEdit::editingFinished, this, [this] {
    if (isVisible() && !Fechando()) VerificaFiltroProfissional();
  });
  connect(btnFiltroProfissional, &QToolButton::clicked, this, [this] {
    // The search dialog runs on this window's module; only a chosen and verified id leads to a
    // refresh.
    TfPesquisarProfissional dlg(nullptr, fdm);
    if (!EscolheNoDialogo(dlg, QStringLiteral("ID_PROFISSIONAL"), edFiltroProfissional)) return;
    if (VerificaFiltroProfissional()) btnRefreshClick();
  });
  // Only confirming the final date refreshes; the initial date is read at the next refresh.
  connect(edDtFinal, &TCampoData::DataConfirmada, this, [this] {
    if (isVisible() && !Fechando()) btnRefreshClick();
  });
  // Switching fires toggled on both buttons; only the one being checked refreshes, so each switch
  // gives one query.
  connect(rbVencimento, &QRadioButton::toggled, this, [this](bool AMarcado) {
    if (AMarcado && isVisible() && !Fechando()) btnRefreshClick();
  });
  connect(rbPagamento, &QRadioButton::toggled, this, [this](bool AMarcado) {
    if (AMarcado && isVisible() && !Fechando()) btnRefreshClick();
  });
}

void TfzObrigacoesPeriodo::FormShow() {
  const QDate hoje = QDate::currentDate();
  // The default range runs from 1 January of the current year to the last day of the current
  // month; in month m it covers months 1 to m.
  edDtInicial->DefineData(QDate(hoje.year(), 1, 1));
  edDtFinal->DefineData(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  TfzPesquisa::FormShow();
  edFiltroProfissional->setFocus();
}

// An empty initial date means the first day of the current month.
QDate TfzObrigacoesPeriodo::Inicio() const {
  const QDate d = edDtInicial->Data();
  if (d.isValid()) return d;
  const QDate hoje = QDate::currentDate();
  return QDate(hoje.year(), hoje.month(), 1);
}

// An empty final date means the last day of Inicio's month. With both fields empty the range is
// the whole current month.
QDate TfzObrigacoesPeriodo::Fim() const {
  const QDate d = edDtFinal->Data();
  if (d.isValid()) return d;
  const QDate inicio = Inicio();
  return QDate(inicio.year(), inicio.month(), inicio.daysInMonth());
}

bool TfzObrigacoesPeriodo::PorPagamento() const { return rbPagamento->isChecked(); }

bool TfzObrigacoesPeriodo::VerificaFiltroProfissional() {
  return ConsultaNome(
      this, edFiltroProfissional, edFiltroNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaProfissional(id.trimmed().toInt(), QStringLiteral("NOME")); },
      prvVerificando);
}

void TfzObrigacoesPeriodo::btnRefreshClick() {
  // Taking the focus off the final date confirms it, which refreshes too.
  if (!btnRefresh->isEnabled() || prvAtualizando) return;
  // The flag is reset on every return, including the early ones.
  const QScopedValueRollback<bool> atualizando(prvAtualizando, true);
  if (QWidget* f = focusWidget()) f->clearFocus();
  // An empty filter takes the stored professional, but only when it is positive.
  if (edFiltroProfissional->text().trimmed().isEmpty()) {
    const int guardado = Preferencias().ProfissionalFiltro();
    if (guardado > 0) {
      edFiltroProfissional->setText(QString::number(guardado));
      VerificaFiltroProfissional();
    }
  }
  const QString prof = edFiltroProfissional->text().trimmed();
  // Without a professional no query runs, and the list stays as it was.
  if (prof.isEmpty()) return;
  // Every value is bound; the column is the program's own.
  const QString coluna = PorPagamento() ? QStringLiteral("A.DT_PAGAMENTO") : QStringLiteral("A.DT_VENCIMENTO");
  // Only the column name is inserted into the text; the three placeholders take professional,
  // start and end, and both ends are inclusive.
  FilterText = QStringLiteral(" and A.ID_PROFISSIONAL = ? and %1 >= ? and %1 <= ?").arg(coluna);
  FilterParams = {prof.toInt(), Inicio(), Fim()};
  TfzPesquisa::btnRefreshClick();
  ListaAtualizada();
  // The professional is stored only after a query has run with it.
  Preferencias().DefineProfissionalFiltro(prof.toInt());
}
