/*
 * Builds the cash statement window on the professional-listing base form: a period of two dates,
 * the Apurar, Visualizar and Imprimir buttons, and a fixed-width text. Apurar asks TLivroCaixa for
 * the current professional's statement over the period, writes it as padded text lines, and keeps
 * the statement and a subtitle. Visualizar and Imprimir send that kept copy to the report service
 * as columns, so both stay disabled until a statement has been written. The global pointer tracks
 * the open window.
 */
#include "cashbook/ui/TfApurarLivroCaixa.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "reports/ReportDataSource.h"
#include "reports/TfReports.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// A QPointer, so it becomes null by itself once the window is destroyed.
QPointer<TfApurarLivroCaixa> fApurarLivroCaixa;

namespace {

// The five-space gap between the text columns.
const QString kBrancos5 = QStringLiteral("     ");

// "%15.2n": the amount with thousands separator and two decimals,
// right-aligned in 15 characters.
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

}  // namespace

// Delegates with a fresh data module, which the window then owns.
TfApurarLivroCaixa::TfApurarLivroCaixa(TfReports& AReports, QWidget* AParent)
    : TfApurarLivroCaixa(AReports, std::make_unique<TfDAC>(), AParent) {}

TfApurarLivroCaixa::TfApurarLivroCaixa(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fApurarLivroCaixa"),
                             QStringLiteral("Apurar Livro Caixa"), 210, AParent),
      prvReports(AReports) {
  // The window is registered globally only after its widgets exist.
  Monta();
  fApurarLivroCaixa = this;
}

TfApurarLivroCaixa::~TfApurarLivroCaixa() = default;

void TfApurarLivroCaixa::Monta() {
  // The period controls and the text are placed on the base form's record tab, and tabApuracao
  // names that same tab.
  tabApuracao = tabRegistro;
  auto* pagina = PaginaApuracao();

  auto* periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel(QStringLiteral("Período"), tabRegistro));
  edDtInicial = new TCampoData(tabRegistro);
  edDtInicial->setObjectName(QStringLiteral("edDtInicial"));
  edDtInicial->setToolTip(QStringLiteral("Data Inicial"));
  edDtFinal = new TCampoData(tabRegistro);
  edDtFinal->setObjectName(QStringLiteral("edDtFinal"));
  edDtFinal->setToolTip(QStringLiteral("Data Final"));
  periodo->addWidget(edDtInicial);
  periodo->addWidget(new QLabel(QStringLiteral("a"), tabRegistro));
  periodo->addWidget(edDtFinal);
  btnApurar = new QPushButton(QStringLiteral("Apurar"), tabRegistro);
  btnApurar->setObjectName(QStringLiteral("btnApurar"));
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), tabRegistro);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), tabRegistro);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  // Disabled until Apurar has written some text.
  btnVisualizar->setEnabled(false);
  btnImprimir->setEnabled(false);
  periodo->addWidget(btnApurar);
  periodo->addWidget(btnVisualizar);
  periodo->addWidget(btnImprimir);
  periodo->addStretch();
  pagina->addLayout(periodo);

  mmApuracao = new QPlainTextEdit(tabRegistro);
  mmApuracao->setObjectName(QStringLiteral("mmApuracao"));
  mmApuracao->setReadOnly(true);
  mmApuracao->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font keeps the padded columns aligned.
  mmApuracao->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pagina->addWidget(mmApuracao, 1);

  connect(btnApurar, &QPushButton::clicked, this, &TfApurarLivroCaixa::btnApurarClick);
  connect(btnVisualizar, &QPushButton::clicked, this, &TfApurarLivroCaixa::btnVisualizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfApurarLivroCaixa::btnImprimirClick);
  // On any tab change the professional's header is refreshed from the current grid row.
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] { MostraProfissional(); });
}

void TfApurarLivroCaixa::FormShow() {
  const QDate hoje = QDate::currentDate();
  // The default period is the current month, from day 1 to daysInMonth (28 to 31).
  edDtInicial->DefineData(QDate(hoje.year(), hoje.month(), 1));
  edDtFinal->DefineData(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  TfApuracaoProfissional::FormShow();
}

void TfApurarLivroCaixa::DBGridDblClick() {
  // A double click with no current row does nothing.
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
}

QStringList TfApurarLivroCaixa::LinhasExtrato(const TExtratoCaixa& AExtrato) {
  // Twenty-five spaces match "Conta     Data           " (5+5+4+11), so the person line starts
  // under the history.
  const QString recuo = QString(25, u' ');
  QStringList l;
  // "      Lançamento" and "           Saldo" are 16 characters each, matching the rows' single
  // space plus the 15-character Coluna.
  l << QStringLiteral("Conta     Data           ") + AjustaTexto(QStringLiteral("Histórico"), 70) + kBrancos5 +
           QStringLiteral("      Lançamento") + kBrancos5 + QStringLiteral("           Saldo");
  l << recuo + AjustaTexto(QStringLiteral("Pessoa"), 70);
  l << QString();
  // The opening-balance line leaves the posting column blank and fills only the balance.
  l << QString(25, u' ') + AjustaTexto(QStringLiteral("Saldo anterior"), 70) + kBrancos5 +
           QString(17, u' ') + kBrancos5 + Coluna(AExtrato.SaldoAnterior);
  for (const TLinhaExtratoCaixa& t : AExtrato.Linhas) {
    // Each posting takes two lines: rubric, date, history, signed amount and running balance, then
    // the person under the history.
    l << t.Rubrica + kBrancos5 + DataParaTexto(t.Data) + kBrancos5 + AjustaTexto(t.Historico, 70) + kBrancos5 +
             u' ' + Coluna(t.Valor) + kBrancos5 + u' ' + Coluna(t.Saldo);
    l << recuo + AjustaTexto(t.NomePessoa, 70);
  }
  return l;
}

std::shared_ptr<MemoryDataSource> TfApurarLivroCaixa::LinhasRelatorio(const TExtratoCaixa& AExtrato) {
  // Amounts go in as already formatted text, not numbers.
  auto linhas = std::make_shared<MemoryDataSource>(QStringList{QStringLiteral("Conta"), QStringLiteral("Data"),
                                                               QStringLiteral("Historico"), QStringLiteral("Pessoa"),
                                                               QStringLiteral("Valor"), QStringLiteral("Saldo")});
  // The first row is the opening balance, with only the history and balance filled.
  linhas->addRow({QString(), QString(), QStringLiteral("Saldo anterior"), QString(), QString(),
                  AExtrato.SaldoAnterior.Formata()});
  for (const TLinhaExtratoCaixa& t : AExtrato.Linhas)
    linhas->addRow({t.Rubrica, DataParaTexto(t.Data), t.Historico, t.NomePessoa, t.Valor.Formata(),
                    t.Saldo.Formata()});
  return linhas;
}

void TfApurarLivroCaixa::btnApurarClick() {
  // Taking the focus away ends any edit in progress before the dates are read.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // Stops with a warning when no professional is selected.
  if (LinhaAtual() < 0) {
    MensagemAviso(QStringLiteral("Não existem registros no período!"));
    return;
  }
  MostraProfissional();
  const QDate hoje = QDate::currentDate();
  // An empty or invalid date falls back to the current month's bounds, as in FormShow.
  if (edDtInicial->text().trimmed().isEmpty() || !edDtInicial->Data().isValid())
    edDtInicial->DefineData(QDate(hoje.year(), hoje.month(), 1));
  if (edDtFinal->text().trimmed().isEmpty() || !edDtFinal->Data().isValid())
    edDtFinal->DefineData(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  // The text and the kept statement are cleared first. A failed query therefore leaves nothing to
  // print, and the buttons below are disabled.
  mmApuracao->clear();
  prvExtrato.reset();
  try {
    // A statement only reads: the read transaction.
    const TExtratoCaixa extrato = TLivroCaixa(*fdm).ExtratoCaixa(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(),
                                                                 edDtInicial->Data(), edDtFinal->Data());
    mmApuracao->setPlainText(LinhasExtrato(extrato).join(u'\n'));
    // The statement and its subtitle are stored only after the text is written, and the subtitle
    // is taken from the visible name and date texts.
    prvExtrato = extrato;
    prvSubtitulo = lbNome->text() + QStringLiteral(" - Período: ") + edDtInicial->text() + QStringLiteral(" a ") +
                   edDtFinal->text();
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  // The buttons follow whether any text was written.
  const bool temLinhas = !mmApuracao->toPlainText().isEmpty();
  btnVisualizar->setEnabled(temLinhas);
  btnImprimir->setEnabled(temLinhas);
}

QString TfApurarLivroCaixa::NomeArquivo() const {
  // "Livro-Caixa-", then both dates as DDMMAAAA joined by hyphens, then the professional's name
  // made fit for a file.
  return QStringLiteral("Livro-Caixa-") + FormataDataPadrao(QStringLiteral("DDMMAAAA"), edDtInicial->text()) +
         u'-' + FormataDataPadrao(QStringLiteral("DDMMAAAA"), edDtFinal->text()) + u'-' +
         NomeParaArquivo(lbNome->text());
}

void TfApurarLivroCaixa::Relatorio(bool AImprimir) {
  // Nothing happens before a successful Apurar.
  if (!prvExtrato) return;
  MostraProfissional();
  try {
    // Printing passes an empty file name with the print flag; preview passes the file name with
    // the preview flag. Both ask for one copy.
    prvReports.Colunas(QStringLiteral("ExtratoCaixa"), QStringLiteral("APURAÇÃO DO LIVRO CAIXA"), prvSubtitulo,
                       QDate::currentDate(), LinhasRelatorio(*prvExtrato), AImprimir ? QString() : NomeArquivo(),
                       false, !AImprimir, AImprimir, 1);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
}

void TfApurarLivroCaixa::btnVisualizarClick() { Relatorio(false); }

void TfApurarLivroCaixa::btnImprimirClick() { Relatorio(true); }
