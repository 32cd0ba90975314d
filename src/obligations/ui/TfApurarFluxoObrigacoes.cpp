/*
 * Computes a professional's obligations flow for the period fields and shows it as a fixed-width
 * text. The same flow can go to the report service for preview or printing. Monta reshapes the
 * base's register page into a header, three buttons and a read-only text. btnApurarClick computes
 * the flow for the current row's professional and keeps it in prvFluxo, with the name and period
 * texts it was computed for. Relatorio uses only that kept flow, so the report matches the text
 * even if the row or fields change afterwards. ListaAtualizada drops both text and flow whenever
 * the list is refreshed.
 */
#include "obligations/ui/TfApurarFluxoObrigacoes.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ui/TextoErro.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "reports/ReportDataSource.h"
#include "reports/TfReports.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor; as a QPointer it reads null once the window is destroyed.
QPointer<TfApurarFluxoObrigacoes> fApurarFluxoObrigacoes;

namespace {

// Five blanks that separate every column, in the headings and the rows alike, so both line up.
const QString kBrancos5 = QStringLiteral("     ");

// "%15.2n": thousands separator, two decimals, right-aligned in 15.
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

}  // namespace

TfApurarFluxoObrigacoes::TfApurarFluxoObrigacoes(TfReports& AReports, QWidget* AParent)
    : TfApurarFluxoObrigacoes(AReports, std::make_unique<TfDAC>(), AParent) {}

// The base takes ownership of the data module. prvReports is a reference, so the TfReports must
// outlive the window.
TfApurarFluxoObrigacoes::TfApurarFluxoObrigacoes(TfReports& AReports, std::unique_ptr<TfDAC> ADac,
                                                 QWidget* AParent)
    : TfzObrigacoesPeriodo(std::move(ADac), AParent), prvReports(AReports) {
  setObjectName(QStringLiteral("fApurarFluxoObrigacoes"));
  setWindowTitle(QStringLiteral("Apurar Fluxo de Obrigações"));
  HelpContextJanela = 230;
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_OBRIGACAO"), QStringLiteral("RUBRICA"),
                         QStringLiteral("HISTORICO"), QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR"),
                         QStringLiteral("NO_PROFISSIONAL"), QStringLiteral("NO_PESSOA")});
  // Monta ends with HabilitaSaidas, so the output buttons are disabled before the window is
  // published.
  Monta();
  fApurarFluxoObrigacoes = this;
}

TfApurarFluxoObrigacoes::~TfApurarFluxoObrigacoes() = default;

void TfApurarFluxoObrigacoes::Monta() {
  // No new tab: the flow lives on the base's register page, renamed here.
  tabApuracao = tabRegistro;
  RzPageControl->setTabText(RzPageControl->indexOf(tabRegistro), QStringLiteral("Apuração"));
  // The cast assumes the base gives the register page a vertical box layout.
  auto* pagina = static_cast<QVBoxLayout*>(tabRegistro->layout());

  auto* cabecalho = new QFormLayout;
  lbNome = new QLabel(tabRegistro);
  lbNome->setObjectName(QStringLiteral("lbNome"));
  lbOcupacao = new QLabel(tabRegistro);
  lbOcupacao->setObjectName(QStringLiteral("lbOcupacao"));
  cabecalho->addRow(QStringLiteral("Profissional"), lbNome);
  cabecalho->addRow(QStringLiteral("Ocupação"), lbOcupacao);
  // Index 0 puts the header above whatever the base already placed on the page. The buttons then
  // go at index 1 and the text at index 2.
  pagina->insertLayout(0, cabecalho);

  auto* botoes = new QHBoxLayout;
  btnApurar = new QPushButton(QStringLiteral("Apurar"), tabRegistro);
  btnApurar->setObjectName(QStringLiteral("btnApurar"));
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), tabRegistro);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), tabRegistro);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  botoes->addWidget(btnApurar);
  botoes->addWidget(btnVisualizar);
  botoes->addWidget(btnImprimir);
  botoes->addStretch();
  pagina->insertLayout(1, botoes);

  mmApuracao = new QPlainTextEdit(tabRegistro);
  mmApuracao->setObjectName(QStringLiteral("mmApuracao"));
  mmApuracao->setReadOnly(true);
  // No wrapping and a fixed-width font keep every character in its column, which the padded layout
  // of LinhasFluxo depends on.
  mmApuracao->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmApuracao->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The text takes the room the page's closing stretch would have taken.
  pagina->insertWidget(2, mmApuracao, 1);
  // Only a trailing spacer is removed. takeAt hands the item back, so it is deleted here.
  if (QLayoutItem* fim = pagina->itemAt(pagina->count() - 1); fim && fim->spacerItem())
    delete pagina->takeAt(pagina->count() - 1);
  HabilitaSaidas();

  connect(btnApurar, &QPushButton::clicked, this, &TfApurarFluxoObrigacoes::btnApurarClick);
  connect(btnVisualizar, &QPushButton::clicked, this, &TfApurarFluxoObrigacoes::btnVisualizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfApurarFluxoObrigacoes::btnImprimirClick);
}

// With no current row (LinhaAtual below zero) both labels are blanked.
void TfApurarFluxoObrigacoes::LinhaMudou() {
  const bool linha = LinhaAtual() >= 0;
  lbNome->setText(linha ? ValorCampo(QStringLiteral("NO_PROFISSIONAL")).toString() : QString());
  lbOcupacao->setText(linha ? ValorCampo(QStringLiteral("OCUPACAO")).toString() : QString());
}

// A refreshed list drops the computed flow and its text together, so the outputs never offer a
// flow the list no longer shows.
void TfApurarFluxoObrigacoes::ListaAtualizada() {
  mmApuracao->clear();
  prvFluxo.reset();
  HabilitaSaidas();
}

void TfApurarFluxoObrigacoes::HabilitaSaidas() {
  // Enabling follows the text, which is set or cleared together with prvFluxo.
  const bool temLinhas = !mmApuracao->toPlainText().isEmpty();
  btnVisualizar->setEnabled(temLinhas);
  btnImprimir->setEnabled(temLinhas);
}

void TfApurarFluxoObrigacoes::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
}

// Every row is 137 columns when amounts fit their 15. The heading is 25 + 70 + 5 + 16 + 5 + 16;
// the opening balance is 25 + 70 + 5 + 17 + 5 + 15; a detail row is 25 + 70 + 5 + 16 + 5 + 16. The
// 25 is rubric 5, gap 5, date 10, gap 5.
QStringList TfApurarFluxoObrigacoes::LinhasFluxo(const TFluxoObrigacoes& AFluxo) {
  QStringList l;
  l << QStringLiteral("Conta     Vencimento     ") + AjustaTexto(QStringLiteral("Histórico"), 70) + kBrancos5 +
           QStringLiteral("      Lançamento") + kBrancos5 + QStringLiteral("           Saldo");
  // Ten blanks put "Pagamento" under "Vencimento". Then 10 + 10 + 5 puts "Pessoa" at column 25,
  // under the history.
  l << kBrancos5 + kBrancos5 + QStringLiteral("Pagamento ") + kBrancos5 + AjustaTexto(QStringLiteral("Pessoa"), 70);
  l << QString();
  l << QString(25, u' ') + AjustaTexto(QStringLiteral("Saldo anterior"), 70) + kBrancos5 +
           QString(17, u' ') + kBrancos5 + Coluna(AFluxo.SaldoAnterior);
  l << QString();
  for (const TLinhaFluxoObrigacoes& o : AFluxo.Linhas) {
    l << AjustaTexto(o.Rubrica, 5) + kBrancos5 + DataParaTexto(o.Vencimento) + kBrancos5 +
             AjustaTexto(o.Historico, 70) + kBrancos5 + u' ' + Coluna(o.Valor) + kBrancos5 + u' ' + Coluna(o.Saldo);
    // A pending obligation has no payment date. Ten blanks keep the person's name at column 25.
    l << QString(10, u' ') + (o.Pagamento.isValid() ? DataParaTexto(o.Pagamento) : QString(10, u' ')) + kBrancos5 +
             AjustaTexto(o.NomePessoa, 70);
  }
  return l;
}

// Values arrive already formatted as text. The first row carries only the label and the opening
// balance.
std::shared_ptr<MemoryDataSource> TfApurarFluxoObrigacoes::LinhasRelatorio(const TFluxoObrigacoes& AFluxo) {
  auto linhas = std::make_shared<MemoryDataSource>(
      QStringList{QStringLiteral("Conta"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento"),
                  QStringLiteral("Historico"), QStringLiteral("Pessoa"), QStringLiteral("Valor"),
                  QStringLiteral("Saldo")});
  linhas->addRow({QString(), QString(), QString(), QStringLiteral("Saldo anterior"), QString(), QString(),
                  AFluxo.SaldoAnterior.Formata()});
  for (const TLinhaFluxoObrigacoes& o : AFluxo.Linhas)
    linhas->addRow({o.Rubrica, DataParaTexto(o.Vencimento), DataParaTexto(o.Pagamento), o.Historico, o.NomePessoa,
                    o.Valor.Formata(), o.Saldo.Formata()});
  return linhas;
}

void TfApurarFluxoObrigacoes::btnApurarClick() {
  if (QWidget* f = focusWidget()) f->clearFocus();
  // No current row means the period's list is empty.
  if (LinhaAtual() < 0) {
    MensagemAviso(QStringLiteral("Não existem registros de obrigações no período!"));
    return;
  }
  // The old result goes first, so a failing computation leaves no flow, an empty text and disabled
  // outputs.
  mmApuracao->clear();
  prvFluxo.reset();
  // The professional whose obligations are listed; the period as the fields
  // now give it.
  const int prof = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  const QDate inicio = Inicio(), fim = Fim();
  try {
    const TFluxoObrigacoes fluxo = ApuraFluxoObrigacoes(*fdm, prof, inicio, fim, PorPagamento());
    mmApuracao->setPlainText(LinhasFluxo(fluxo).join(u'\n'));
    // The flow and its descriptions are kept only after the text is set. A throw earlier leaves
    // them empty.
    prvFluxo = fluxo;
    prvNome = ValorCampo(QStringLiteral("NO_PROFISSIONAL")).toString();
    prvInicio = DataParaTexto(inicio);
    prvFim = DataParaTexto(fim);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  // Runs on success and failure alike, keeping the buttons in step with the text.
  HabilitaSaidas();
}

// Slashes in the period texts become hyphens, and spaces in the trimmed name become underscores.
QString TfApurarFluxoObrigacoes::NomeArquivo() const {
  // The report service keeps only safe characters and the work folder.
  return QStringLiteral("Fluxo_Obrigações_") + QString(prvInicio).replace(u'/', u'-') + QStringLiteral("_a_") +
         QString(prvFim).replace(u'/', u'-') + u'_' + prvNome.trimmed().replace(u' ', u'_');
}

void TfApurarFluxoObrigacoes::Relatorio(bool AImprimir) {
  // Nothing computed yet: there is nothing to preview or print.
  if (!prvFluxo) return;
  const QString subtitulo = prvNome + QStringLiteral(" - ") + prvInicio + QStringLiteral(" a ") + prvFim;
  try {
    // Only the preview gets a file name; printing passes an empty one.
    prvReports.Colunas(QStringLiteral("FluxoObrigacoes"), QStringLiteral("FLUXO DE OBRIGAÇÕES"), subtitulo,
                       QDate::currentDate(), LinhasRelatorio(*prvFluxo), AImprimir ? QString() : NomeArquivo(),
                       false, !AImprimir, AImprimir, 1);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

void TfApurarFluxoObrigacoes::btnVisualizarClick() { Relatorio(false); }

void TfApurarFluxoObrigacoes::btnImprimirClick() { Relatorio(true); }
