/*
 * Builds the GPS window on the professional-computation base: a period row (month, year, rate,
 * monthly or quarterly), a read-only summary text, the amount fields and the Apurar, Visualizar
 * and Imprimir buttons. Apurar checks the period and the rate, runs TApuradorGPS on the window's
 * data module, keeps the result in prvApuracao, shows it and writes its history row. Visualizar
 * and Imprimir both go through Relatorio. Relatorio refuses to run unless a computation exists and
 * the total field is positive, and otherwise passes that computation's figures to the report
 * service.
 */
#include "slips/ui/TfEmitirGPS.h"
#include "cashbook/Tributos.h"

#include "data/ContextoDados.h"
#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ui/TCampoNumerico.h"
#include "reports/TfReports.h"
#include "tax/ServicoTributario.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the constructor. Being a QPointer, it becomes null when the window is destroyed.
QPointer<TfEmitirGPS> fEmitirGPS;

// Delegates to the data-module constructor with a fresh TfDAC, so both constructors share one
// setup path.
TfEmitirGPS::TfEmitirGPS(TfReports& AReports, QWidget* AParent)
    : TfEmitirGPS(AReports, std::make_unique<TfDAC>(), AParent) {}

TfEmitirGPS::TfEmitirGPS(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fEmitirGPS"), QStringLiteral("Emitir GPS"), 250,
                             AParent), prvReports(AReports) {
  // Builds every widget here, because FormShow and the click handlers dereference these pointers
  // without checking them.
  Monta();
  fEmitirGPS = this;
}

TfEmitirGPS::~TfEmitirGPS() = default;

void TfEmitirGPS::Monta() {
  auto* pagina = PaginaApuracao();

  auto* periodo = new QHBoxLayout;
  // The widgets are parented to tabRegistro, so Qt deletes them with the page and the raw pointer
  // members need no cleanup.
  spMes = new QSpinBox(tabRegistro);
  spMes->setObjectName(QStringLiteral("spMes"));
  spMes->setRange(1, 12);
  spAno = new QSpinBox(tabRegistro);
  spAno->setObjectName(QStringLiteral("spAno"));
  spAno->setRange(1985, 9999);
  edAliquota = new TCampoNumerico(tabRegistro, 2);
  edAliquota->setObjectName(QStringLiteral("edAliquota"));
  edAliquota->DefinePercentual();
  // The rate starts at zero. btnApurarClick passes zero on to the computation as "no rate given",
  // then writes back the rate the computation used.
  edAliquota->DefineValor(0);
  rbMensal = new QRadioButton(QStringLiteral("Apuração Mensal"), tabRegistro);
  rbMensal->setObjectName(QStringLiteral("rbMensal"));
  rbMensal->setChecked(true);
  rbTrimestral = new QRadioButton(QStringLiteral("Apuração Trimestral"), tabRegistro);
  rbTrimestral->setObjectName(QStringLiteral("rbTrimestral"));
  periodo->addWidget(new QLabel(QStringLiteral("Mês"), tabRegistro));
  periodo->addWidget(spMes);
  periodo->addWidget(new QLabel(QStringLiteral("Ano"), tabRegistro));
  periodo->addWidget(spAno);
  periodo->addWidget(new QLabel(QStringLiteral("Alíquota"), tabRegistro));
  periodo->addWidget(edAliquota);
  periodo->addWidget(rbMensal);
  periodo->addWidget(rbTrimestral);
  periodo->addStretch();
  pagina->addLayout(periodo);

  mmResumo = new QPlainTextEdit(tabRegistro);
  mmResumo->setObjectName(QStringLiteral("mmResumo"));
  mmResumo->setReadOnly(true);
  mmResumo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmResumo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pagina->addWidget(mmResumo, 1);

  auto* valores = new QHBoxLayout;
  // Makes one two-decimal money field starting at an empty Dinheiro. Only edMultaJuros is left
  // editable, and Relatorio reads it back as the fine sent to the slip.
  auto campo = [this](const char* ANome, bool ALeitura) {
    auto* e = new TCampoNumerico(tabRegistro, 2);
    e->setObjectName(QString::fromLatin1(ANome));
    e->DefineValorMonetario();
    e->setReadOnly(ALeitura);
    e->DefineDinheiro(Dinheiro());
    return e;
  };
  edValorPrincipal = campo("edValorPrincipal", true);
  edOutrasEntidades = campo("edOutrasEntidades", true);
  edMultaJuros = campo("edMultaJuros", false);
  edValorTotal = campo("edValorTotal", true);
  valores->addWidget(new QLabel(QStringLiteral("Valor Principal"), tabRegistro));
  valores->addWidget(edValorPrincipal);
  valores->addWidget(new QLabel(QStringLiteral("SEST-SENAT"), tabRegistro));
  valores->addWidget(edOutrasEntidades);
  valores->addWidget(new QLabel(QStringLiteral("Multa e Juros"), tabRegistro));
  valores->addWidget(edMultaJuros);
  valores->addWidget(new QLabel(QStringLiteral("Valor Total"), tabRegistro));
  valores->addWidget(edValorTotal);
  btnApurar = new QPushButton(QStringLiteral("Apurar"), tabRegistro);
  btnApurar->setObjectName(QStringLiteral("btnApurar"));
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), tabRegistro);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), tabRegistro);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  valores->addWidget(btnApurar);
  valores->addWidget(btnVisualizar);
  valores->addWidget(btnImprimir);
  pagina->addLayout(valores);

  connect(btnApurar, &QPushButton::clicked, this, &TfEmitirGPS::btnApurarClick);
  connect(btnVisualizar, &QPushButton::clicked, this, &TfEmitirGPS::btnVisualizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfEmitirGPS::btnImprimirClick);
  // Every tab change re-runs MostraProfissional, the same call that DBGridDblClick and
  // btnApurarClick make before they use the current row.
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] { MostraProfissional(); });
}

// Defaults the period to today's month and year before the base class's FormShow runs.
void TfEmitirGPS::FormShow() {
  const QDate hoje = QDate::currentDate();
  spMes->setValue(hoje.month());
  spAno->setValue(hoje.year());
  TfApuracaoProfissional::FormShow();
}

void TfEmitirGPS::DBGridDblClick() {
  // A LinhaAtual() below zero means there is no current row, so a double click on an empty grid
  // does nothing.
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
}

void TfEmitirGPS::btnApurarClick() {
  // Focus is cleared first so that a field still being edited leaves editing before the fields are
  // read.
  if (QWidget* f = focusWidget()) f->clearFocus();
  if (LinhaAtual() < 0) return;
  MostraProfissional();
  // A quarterly computation is keyed on the quarter's last month. For example, month 5 gives 5 % 3
  // = 2 and is refused, while month 6 gives 0 and passes.
  if (rbTrimestral->isChecked() && spMes->value() % 3 != 0) {
    MensagemAviso(QStringLiteral("Preencha o campo \"Mês\" corretamente (3, 6, 9 ou 12)!"));
    spMes->setFocus();
    return;
  }
  if (!edAliquota->Valido()) {
    MensagemAviso(edAliquota->MensagemInvalido(QStringLiteral("Alíquota")));
    edAliquota->setFocus();
    return;
  }
  // Old results are wiped before computing. If Apura throws, prvApuracao stays empty, and
  // Relatorio then refuses to issue a stale slip.
  prvApuracao.reset();
  mmResumo->clear();
  for (TCampoNumerico* c : {edValorPrincipal, edOutrasEntidades, edMultaJuros, edValorTotal})
    c->DefineDinheiro(Dinheiro());

  TEntradaGPS e;
  e.IdProfissional = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  e.Ano = spAno->value();
  e.Mes = spMes->value();
  e.Periodo = rbTrimestral->isChecked() ? TPeriodoGPS::Trimestral : TPeriodoGPS::Mensal;
  // An empty rate field reaches the computation as 0, the same as a typed zero.
  e.Aliquota = edAliquota->Valor().value_or(0);
  e.ValorMinimoGPS = Preferencias().ValorMinimoGPS();
  TApuradorGPS apurador(*fdm);
  try {
    // Any std::exception from the computation becomes a warning, and the window is left cleared.
    prvApuracao = apurador.Apura(e);
  } catch (const std::exception& ex) {
    MensagemAviso(MensagemDe(ex));
    return;
  }
  const TApuracaoGPS& a = *prvApuracao;
  // The rate used is kept in the field for the output and the next months.
  if (e.Aliquota <= 0) edAliquota->DefineValor(a.Aliquota);
  // lbNome and lbOcupacao hold the texts that MostraProfissional set just above.
  mmResumo->setPlainText(TApuradorGPS::Resumo(a, e.IdProfissional, lbNome->text(), lbOcupacao->text()).join(u'\n'));
  edValorPrincipal->DefineDinheiro(a.ValorPrincipal);
  edOutrasEntidades->DefineDinheiro(a.OutrasEntidades);
  edValorTotal->DefineDinheiro(a.ValorTotal());
  // A failed history write shows an error but keeps the computation on screen and in prvApuracao,
  // so the slip can still be issued.
  try {
    apurador.GravaHistorico(a);
  } catch (const std::exception& ex) {
    MensagemErro(MensagemDe(ex));
  }
  for (const QString& aviso : a.Avisos) MensagemAviso(aviso);
  AvisaTabelasAntigas(a);
}

// prvAvisoTabelas keeps its state across calls and is asked only about the INSS table for the
// computed month. An empty text means there is nothing to say.
void TfEmitirGPS::AvisaTabelasAntigas(const TApuracaoGPS& A) {
  try {
    FonteTributaria& fonte = Tributos(*fdm).Fonte();
    const QString aviso = prvAvisoTabelas.Aviso(fonte, A.Entrada.Ano, A.Entrada.Mes, {TTabelaAnual::INSS});
    if (!aviso.isEmpty()) MensagemAviso(aviso);
  } catch (const std::exception& ex) {
    MensagemErro(MensagemDe(ex));
  }
}

void TfEmitirGPS::Relatorio(bool AImprimir) {
  if (QWidget* f = focusWidget()) f->clearFocus();
  // The total is read from the field rather than from the computation, so a field left empty or at
  // zero blocks output.
  const Dinheiro total = edValorTotal->ValorDinheiro().value_or(Dinheiro());
  if (!prvApuracao || !total.Positivo()) {
    MensagemAviso(QStringLiteral("Não há valor a ser recolhido!"));
    return;
  }
  const TApuracaoGPS& a = *prvApuracao;
  const Dinheiro multa = edMultaJuros->ValorDinheiro().value_or(Dinheiro());
  try {
    // The principal and the SEST-SENAT amount come from the computation, and the fine comes from
    // the editable field. AImprimir decides which of the two flags is set, and one copy is asked
    // for.
    prvReports.GPS(a.Entrada.IdProfissional, a.Entrada.Ano, a.Entrada.Mes, a.Codigo, QString(), a.ValorPrincipal,
                   multa, false, false, !AImprimir, AImprimir, 1, a.OutrasEntidades);
  } catch (const std::exception& ex) {
    MensagemErro(MensagemDe(ex));
  }
}

void TfEmitirGPS::btnVisualizarClick() { Relatorio(false); }

void TfEmitirGPS::btnImprimirClick() { Relatorio(true); }
