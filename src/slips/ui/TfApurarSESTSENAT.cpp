/*
 * A professional-list form with a quarter report page. The user picks a row, sets month and year
 * and presses Apurar. The button handler checks the month, runs TApuradorSESTSENAT::Apura on the
 * form's data access object and shows the Texto lines in a read-only, fixed-font, unwrapped memo.
 * The result is only displayed.
 */
#include "slips/ui/TfApurarSESTSENAT.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Points to the most recently built instance; QPointer turns null when that form is destroyed.
QPointer<TfApurarSESTSENAT> fApurarSESTSENAT;

// Builds a TfDAC of its own and hands it to the base class.
TfApurarSESTSENAT::TfApurarSESTSENAT(QWidget* AParent) : TfApurarSESTSENAT(std::make_unique<TfDAC>(), AParent) {}

TfApurarSESTSENAT::TfApurarSESTSENAT(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fApurarSESTSENAT"), QStringLiteral("Apurar SEST-SENAT"), 270,
                             AParent) {
  Monta();
  fApurarSESTSENAT = this;
}

TfApurarSESTSENAT::~TfApurarSESTSENAT() = default;

void TfApurarSESTSENAT::Monta() {
  auto* pagina = PaginaApuracao();

  auto* periodo = new QHBoxLayout;
  spMes = new QSpinBox(tabRegistro);
  spMes->setObjectName(QStringLiteral("spMes"));
  spMes->setRange(1, 12);
  spAno = new QSpinBox(tabRegistro);
  spAno->setObjectName(QStringLiteral("spAno"));
  spAno->setRange(1985, 9999);
  btnApurar = new QPushButton(QStringLiteral("Apurar"), tabRegistro);
  btnApurar->setObjectName(QStringLiteral("btnApurar"));
  periodo->addWidget(new QLabel(QStringLiteral("Mês"), tabRegistro));
  periodo->addWidget(spMes);
  periodo->addWidget(new QLabel(QStringLiteral("Ano"), tabRegistro));
  periodo->addWidget(spAno);
  periodo->addWidget(btnApurar);
  periodo->addStretch();
  pagina->addLayout(periodo);

  mmApuracao = new QPlainTextEdit(tabRegistro);
  mmApuracao->setObjectName(QStringLiteral("mmApuracao"));
  mmApuracao->setReadOnly(true);
  mmApuracao->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmApuracao->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pagina->addWidget(mmApuracao, 1);

  connect(btnApurar, &QPushButton::clicked, this, &TfApurarSESTSENAT::btnApurarClick);
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] { MostraProfissional(); });
}

void TfApurarSESTSENAT::FormShow() {
  const QDate hoje = QDate::currentDate();
  // Starts on the current month, which the quarter check rejects unless it is 3, 6, 9 or 12.
  spMes->setValue(hoje.month());
  spAno->setValue(hoje.year());
  TfApuracaoProfissional::FormShow();
}

void TfApurarSESTSENAT::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
}

void TfApurarSESTSENAT::btnApurarClick() {
  if (QWidget* f = focusWidget()) f->clearFocus();
  if (LinhaAtual() < 0) return;
  MostraProfissional();
  // spMes only holds 1 to 12, so a multiple of 3 leaves exactly 3, 6, 9 and 12, the months Apura
  // accepts. The user gets this warning and focus instead of an Erro from Apura.
  if (spMes->value() % 3 != 0) {
    MensagemAviso(QStringLiteral("Preencha campo \"Mês\" corretamente (3, 6, 9 ou 12)!"));
    spMes->setFocus();
    return;
  }
  // Cleared before computing, so a failed Apura leaves an empty memo rather than the previous
  // report.
  mmApuracao->clear();
  TApuradorSESTSENAT apurador(*fdm);
  TApuracaoSESTSENAT a;
  try {
    a = apurador.Apura(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(), spAno->value(), spMes->value());
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    return;
  }
  // A report only: each month's contribution is paid and recorded by its GPS.
  mmApuracao->setPlainText(TApuradorSESTSENAT::Texto(a, lbNome->text(), lbOcupacao->text()).join(u'\n'));
}
