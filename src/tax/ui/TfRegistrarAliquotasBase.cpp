/*
 * Base window for registering versions of a rate table, where each version is keyed by a reference
 * month and year. A subclass builds its field groups and passes them to Monta. It also supplies
 * the table, the loading, clearing, checking and saving of the fields, the link key and the editor
 * for each refused field. The toolbar switches between a consulting mode and an editing mode;
 * prvOperacao records whether a new version is being added or the shown one changed. prvCarregando
 * is raised around every programmatic change of month or year so that MesAnoAlterado does not
 * reload. prvMmBase and prvAaBase keep the month and year to return to after a change is saved.
 */
#include "tax/ui/TfRegistrarAliquotasBase.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/ContextoDados.h"
#include "framework/Erro.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/ktFuncsUi.h"

// Warning shown when Internet access is switched off; the import window uses it too.
QString TextoAcessoDesabilitado() {
  return QStringLiteral(
      "Acesso à Internet desabilitado!\r\nEntre na opção “Ferramentas | Preferências”.\r\nNa aba "
      "“Operacional”, procure pelo grupo de opções  “Internet”.\r\nDesmarque a opção “Desabilitar Acesso”");
}

bool AcessoInternetDesabilitado() {
  return Preferencias().AcessoDesabilitado();
}

TfRegistrarAliquotasBase::TfRegistrarAliquotasBase(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfzFormBar(AParent), prvDac(ADac ? std::move(ADac) : std::make_unique<TfxDAC>()) {
  // Kept in a replaceable member so that opening the link can be redirected without opening a real
  // page.
  AbreEndereco = [this](const QString& AEndereco) { return ExecutaArquivo(this, AEndereco); };
}

TfRegistrarAliquotasBase::~TfRegistrarAliquotasBase() = default;

// Fields start read-only, as the window opens in consulting mode.
TCampoNumerico* TfRegistrarAliquotasBase::NovoCampo(const QString& ANome, int ADecimais) {
  auto* c = new TCampoNumerico(this, ADecimais);
  c->setObjectName(ANome);
  c->setReadOnly(true);
  c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return c;
}

void TfRegistrarAliquotasBase::Monta(const QList<QWidget*>& AGrupos) {
  auto botao = [this](const char* ANome, const QString& ATexto, const QString& ADica, QStyle::StandardPixmap AIcone) {
    auto* b = new QToolButton(RzToolBar);
    b->setObjectName(QString::fromLatin1(ANome));
    b->setText(ATexto);
    b->setToolTip(ADica);
    b->setIcon(style()->standardIcon(AIcone));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
  };
  btnIncluir = botao("btnIncluir", QStringLiteral("Incluir"), QStringLiteral("Incluir uma nova versão da tabela"),
                     QStyle::SP_FileIcon);
  btnAlterar = botao("btnAlterar", QStringLiteral("Alterar"), QStringLiteral("Alterar a versão mostrada"),
                     QStyle::SP_FileDialogDetailedView);
  btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir a versão mostrada"),
                     QStyle::SP_TrashIcon);
  btnSalvar = botao("btnSalvar", QStringLiteral("Salvar"), QStringLiteral("Salvar a versão"),
                    QStyle::SP_DialogSaveButton);
  btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar a edição"),
                      QStyle::SP_DialogCancelButton);
  btnAtualizar = botao("btnAtualizar", QStringLiteral("Atualizar"), QStringLiteral("Mostrar a versão da referência"),
                       QStyle::SP_BrowserReload);
  // The new buttons go before the toolbar's first existing action, ahead of the base buttons. On
  // an empty toolbar primeiro is null and they are appended.
  QAction* primeiro = RzToolBar->actions().value(0);
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnSalvar, btnCancelar, btnAtualizar})
    RzToolBar->insertWidget(primeiro, b);
  RzToolBar->insertSeparator(primeiro);
  connect(btnIncluir, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::Incluir);
  connect(btnAlterar, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::Alterar);
  connect(btnExcluir, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::Excluir);
  // Wrapped because Salvar returns bool and the result is not needed here.
  connect(btnSalvar, &QToolButton::clicked, this, [this] { Salvar(); });
  connect(btnCancelar, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::Cancelar);
  connect(btnAtualizar, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::Atualizar);

  // "Referência": month and year; 0 shows empty (a new version's reference
  // still to be typed).
  auto* grpReferencia = new QGroupBox(QStringLiteral("Referência"), this);
  grpReferencia->setObjectName(QStringLiteral("grpReferencia"));
  edtMes = new QSpinBox(grpReferencia);
  edtMes->setObjectName(QStringLiteral("edtMes"));
  edtMes->setRange(0, 12);
  edtMes->setSpecialValueText(QStringLiteral(" "));
  edtAno = new QSpinBox(grpReferencia);
  edtAno->setObjectName(QStringLiteral("edtAno"));
  edtAno->setRange(0, 9999);
  edtAno->setSpecialValueText(QStringLiteral(" "));
  auto* lr = new QHBoxLayout(grpReferencia);
  lr->addWidget(new QLabel(QStringLiteral("Mês"), grpReferencia));
  lr->addWidget(edtMes);
  lr->addWidget(new QLabel(QStringLiteral("Ano"), grpReferencia));
  lr->addWidget(edtAno);
  lr->addStretch(1);
  connect(edtMes, &QSpinBox::valueChanged, this, &TfRegistrarAliquotasBase::MesAnoAlterado);
  // Both boxes reload through MesAnoAlterado, which ignores programmatic changes and edits.
  connect(edtAno, &QSpinBox::valueChanged, this, &TfRegistrarAliquotasBase::MesAnoAlterado);

  auto* grpReferencias = new QGroupBox(QStringLiteral("Referências"), this);
  grpReferencias->setObjectName(QStringLiteral("grpReferencias"));
  edtUltimaReferencia = new QLineEdit(grpReferencias);
  edtUltimaReferencia->setObjectName(QStringLiteral("edtUltimaReferencia"));
  edtUltimaReferencia->setReadOnly(true);
  edtUltimaReferencia->setMaximumWidth(90);
  edtLink = new QLineEdit(grpReferencias);
  edtLink->setObjectName(QStringLiteral("edtLink"));
  btnLink = new QToolButton(grpReferencias);
  btnLink->setObjectName(QStringLiteral("btnLink"));
  btnLink->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  btnLink->setToolTip(QStringLiteral("Abrir a página oficial das alíquotas"));
  connect(btnLink, &QToolButton::clicked, this, &TfRegistrarAliquotasBase::AbrirLink);
  auto* lref = new QHBoxLayout(grpReferencias);
  lref->addWidget(new QLabel(QStringLiteral("Última Referência"), grpReferencias));
  lref->addWidget(edtUltimaReferencia);
  lref->addWidget(new QLabel(QStringLiteral("Link para obtenção de alíquotas"), grpReferencias));
  lref->addWidget(edtLink, 1);
  lref->addWidget(btnLink);

  prvCorpo = new QVBoxLayout(this);
  prvCorpo->setContentsMargins(4, 4, 4, 4);
  prvCorpo->addWidget(RzToolBar);
  prvCorpo->addWidget(grpReferencia);
  for (QWidget* g : AGrupos) prvCorpo->addWidget(g);
  prvCorpo->addWidget(grpReferencias);
  prvCorpo->addStretch(1);

  const QDate hoje = QDate::currentDate();
  // Set to today's month and year without loading; the first load happens in FormShow.
  prvCarregando = true;
  edtMes->setValue(hoje.month());
  edtAno->setValue(hoje.year());
  prvCarregando = false;
  ModoConsulta();
}

void TfRegistrarAliquotasBase::FormShow() {
  TfzFormBar::FormShow();
  // Cleared on each show, so a Salvar of a change made after this point returns to the month and
  // year Alterar recorded.
  prvMmBase = prvAaBase = 0;
  const QString link = Preferencias().Texto(QStringLiteral("Operacional"), ChaveLink()).value_or(QString());
  // A blank stored link falls back to the subclass's LinkPadrao.
  edtLink->setText(link.trimmed().isEmpty() ? LinkPadrao() : link);
  if (!EmEdicao()) {
    const QDate hoje = QDate::currentDate();
    prvCarregando = true;
    edtMes->setValue(hoje.month());
    edtAno->setValue(hoje.year());
    prvCarregando = false;
    Atualizar();
  }
}

void TfRegistrarAliquotasBase::FormActivate() {
  TfzFormBar::FormActivate();
  // Each activation reloads the shown version unless an edit is open.
  if (!EmEdicao()) Atualizar();
}

void TfRegistrarAliquotasBase::ModoConsulta() {
  DefineEditavel(false);
  btnSalvar->setEnabled(false);
  btnCancelar->setEnabled(false);
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnAtualizar}) b->setEnabled(true);
}

void TfRegistrarAliquotasBase::ModoEdicao() {
  DefineEditavel(true);
  btnSalvar->setEnabled(true);
  btnCancelar->setEnabled(true);
  for (QToolButton* b : {btnIncluir, btnAlterar, btnExcluir, btnAtualizar}) b->setEnabled(false);
  PreparaEdicao();
}

void TfRegistrarAliquotasBase::MesAnoAlterado() {
  if (prvCarregando || EmEdicao()) return;
  Atualizar();
}

void TfRegistrarAliquotasBase::Atualizar() {
  const int mes = edtMes->value(), ano = edtAno->value();
  // A month of 0 or a year below 1000 leaves the fields as they are. This covers the blank
  // reference of a new version.
  if (mes == 0 || ano < 1000) return;
  LimpaCampos();
  edtUltimaReferencia->clear();
  // Reset before the lookup so Alterar and Excluir do nothing when no version is found.
  prvVersao = QDate();
  try {
    // Looks up the version date for the first day of the chosen month; month 3 is then shown
    // padded as "03/" plus the year.
    const QDate data = DataVersaoAliquotas(*prvDac, Tabela(), QDate(ano, mes, 1));
    if (data.isValid()) {
      prvVersao = data;
      prvMmBase = data.month();
      prvAaBase = data.year();
      edtUltimaReferencia->setText(QStringLiteral("%1/%2").arg(data.month(), 2, 10, QLatin1Char('0')).arg(data.year()));
      MostraVersao(data);
    }
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
}

void TfRegistrarAliquotasBase::Incluir() {
  if (EmEdicao()) return;
  prvOperacao = QStringLiteral("I");
  // The current reference is remembered, then cleared to blank so that the new version's month and
  // year are typed.
  prvMmBase = edtMes->value();
  prvAaBase = edtAno->value();
  LimpaCampos();
  prvCarregando = true;
  edtMes->setValue(0);
  edtAno->setValue(0);
  prvCarregando = false;
  ModoEdicao();
  edtMes->setFocus();
}

void TfRegistrarAliquotasBase::Alterar() {
  if (EmEdicao() || !prvVersao.isValid()) return;
  prvOperacao = QStringLiteral("A");
  prvMmBase = edtMes->value();
  prvAaBase = edtAno->value();
  prvCarregando = true;
  // The boxes show the version's own month and year, which can differ from the month being
  // consulted.
  edtMes->setValue(prvVersao.month());
  edtAno->setValue(prvVersao.year());
  prvCarregando = false;
  ModoEdicao();
  if (QWidget* w = FocoAlterar()) w->setFocus();
}

bool TfRegistrarAliquotasBase::Salvar() {
  if (!EmEdicao()) return false;
  const int mes = edtMes->value(), ano = edtAno->value();
  if (mes == 0 || ano < 1000) {
    MensagemAviso(QStringLiteral("Referência (mês ou ano) inválida!"));
    edtMes->setFocus();
    return false;
  }
  if (!CamposValidos()) return false;
  // Versions are keyed by the first day of the month.
  const QDate dia(ano, mes, 1);
  try {
    GravaVersao(dia);
  } catch (const ErroVersaoAliquotas& e) {
    // Nothing was written; the input stays for the user to mend.
    QStringList linhas;
    for (const TRecusaAliquotas& r : e.Recusas()) linhas << TextoRecusa(r);
    // Several refusals can give the same text, so duplicates are shown only once; focus goes to
    // the editor of the first refusal.
    linhas.removeDuplicates();
    MensagemAviso(linhas.join(QStringLiteral("\r\n")));
    if (QWidget* w = e.Recusas().isEmpty() ? nullptr : EditorDe(e.Recusas().first())) w->setFocus();
    return false;
  } catch (const std::exception& e) {
    MensagemErro(QStringLiteral("Erro ao gravar dados!\r\n") + MensagemDe(e));
    return false;
  }
  prvCarregando = true;
  // After a change the boxes return to the month and year Alterar recorded. After an addition they
  // keep the typed reference, so Atualizar shows the new version.
  if (prvOperacao == QLatin1String("A")) {
    edtMes->setValue(prvMmBase);
    edtAno->setValue(prvAaBase);
  }
  prvCarregando = false;
  prvOperacao.clear();
  ModoConsulta();
  Atualizar();
  return true;
}

void TfRegistrarAliquotasBase::Excluir() {
  if (EmEdicao() || !prvVersao.isValid()) return;
  const QDate dia = prvVersao;
  prvCarregando = true;
  // The boxes show the version about to be deleted before the user is asked.
  edtMes->setValue(dia.month());
  edtAno->setValue(dia.year());
  prvCarregando = false;
  if (!Confirma(PerguntaExclusao(), QStringLiteral("YES"))) return;
  try {
    ExcluiVersaoAliquotas(*prvDac, Tabela(), dia);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  // Reloads even after a failed delete, so the window shows what the database now holds.
  Atualizar();
}

void TfRegistrarAliquotasBase::Cancelar() {
  // Cancelling always returns to today's month and year, not to the reference shown before the
  // edit.
  const QDate hoje = QDate::currentDate();
  prvOperacao.clear();
  prvCarregando = true;
  edtMes->setValue(hoje.month());
  edtAno->setValue(hoje.year());
  prvCarregando = false;
  LimpaCampos();
  ModoConsulta();
  Atualizar();
}

void TfRegistrarAliquotasBase::AbrirLink() {
  if (AcessoInternetDesabilitado()) {
    MensagemAviso(TextoAcessoDesabilitado());
    return;
  }
  const QString endereco = edtLink->text().trimmed();
  // An empty link, or no AbreEndereco function, does nothing.
  if (!endereco.isEmpty() && AbreEndereco) AbreEndereco(endereco);
}

QString TfRegistrarAliquotasBase::TextoRecusa(const TRecusaAliquotas& ARecusa) const {
  return TextoRecusaAliquotas(ARecusa, NomeCampo(ARecusa.Campo));
}

bool TfRegistrarAliquotasBase::CampoValido(TCampoNumerico* ACampo, const QString& ARotulo) {
  if (ACampo->Valido()) return true;
  MensagemAviso(ACampo->MensagemInvalido(ARotulo));
  ACampo->setFocus();
  return false;
}

bool TfRegistrarAliquotasBase::CampoPreenchido(TCampoNumerico* ACampo, const QString& ARotulo) {
  // Validity is checked first, so an invalid entry gets its own message and not the "must be
  // filled" one.
  if (!CampoValido(ACampo, ARotulo)) return false;
  if (!ACampo->Vazio()) return true;
  MensagemAviso(QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(ARotulo));
  ACampo->setFocus();
  return false;
}
