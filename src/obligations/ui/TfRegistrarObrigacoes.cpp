/*
 * Lists a professional's obligations through the DSObrigacao dataset and edits one row at a time
 * on the TfzLancamento cycle. btnIncluirClick or btnAlterarClick opens the edit, btnSalvarClick
 * checks the controls and writes through IncluiObrigacao or AlteraObrigacao, and ConcluiGravacao
 * then returns to browsing on the saved key. An alteration keeps in prvVista the row as first
 * shown, and the save passes it together with the edited values. A row whose SITUACAO is "R"
 * cannot be altered or realised here. btnRealizarClick copies the current row into a
 * TDadosObrigacao, opens the receive or pay dialog according to the group's direction, and
 * afterwards refreshes and finds the row again.
 */
#include "obligations/ui/TfRegistrarObrigacoes.h"

#include "framework/Preferencias.h"
#include "framework/ui/TextoErro.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "obligations/Obrigacoes.h"
#include "obligations/ui/TfRealizarObrigacao.h"
#include "obligations/ui/TfzObrigacoesPeriodo.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

// Assigned at the end of the constructor; as a QPointer it reads null once the window is
// destroyed.
QPointer<TfRegistrarObrigacoes> fRegistrarObrigacoes;

TfRegistrarObrigacoes::TfRegistrarObrigacoes(QWidget* AParent)
    : TfRegistrarObrigacoes(std::make_unique<TfDAC>(), AParent) {}

TfRegistrarObrigacoes::TfRegistrarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzLancamento(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fRegistrarObrigacoes"));
  setWindowTitle(QStringLiteral("Registrar Obrigações"));
  HelpContextJanela = 220;
  // btnRealizarClick later splits these names on ';' to find the row again by professional and
  // number.
  KeyNames = fdm->GetKeyNames(QStringLiteral("OBRIGACAO"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSObrigacao"));
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.NU_OBRIGACAO ");
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_OBRIGACAO"), QStringLiteral("ANO"),
                         QStringLiteral("MES"), QStringLiteral("RUBRICA"), QStringLiteral("HISTORICO"),
                         QStringLiteral("DOCUMENTO"), QStringLiteral("VALOR"), QStringLiteral("DT_VENCIMENTO"),
                         QStringLiteral("DT_PAGAMENTO"), QStringLiteral("NO_PROFISSIONAL"),
                         QStringLiteral("NO_PESSOA")});
  ColoreObrigacoes(this);
  MostraDialogo = [](TfRealizarObrigacao& ADialogo) { ADialogo.exec(); };
  // Called once per realisation, so each dialog gets a data module of its own, apart from fdm.
  ModuloDialogo = [] { return std::make_unique<TfDAC>(); };
  Monta();
  // Assigned only after Monta has finished, so the global never points to a half-built window.
  fRegistrarObrigacoes = this;
}

TfRegistrarObrigacoes::~TfRegistrarObrigacoes() = default;

void TfRegistrarObrigacoes::Monta() {
  MontaFiltro();

  // The button exists only after Monta, which is why ModoEdicao and ModoConsulta check it for
  // null.
  btnRealizar = new QPushButton(QStringLiteral("Realizar (Receber ou Pagar)"), pnlRegistroSuperior);
  btnRealizar->setObjectName(QStringLiteral("btnRealizar"));
  pnlRegistroSuperior->layout()->addWidget(btnRealizar);
  connect(btnRealizar, &QPushButton::clicked, this, &TfRegistrarObrigacoes::btnRealizarClick);

  QFormLayout* form = MontaRegistro();
  MontaProfissional();

  edNuObrigacao = CampoNome(QStringLiteral("edNuObrigacao"), QStringLiteral("NU_OBRIGACAO"));
  edNuObrigacao->setMaximumWidth(90);
  edRubrica = CampoNome(QStringLiteral("edRubrica"), QStringLiteral("RUBRICA"));
  Linha(QStringLiteral("NU Obrigação"), {edNuObrigacao, edRubrica});

  MontaPessoa();

  edDtVencimento = new TCampoData(grpRegistro);
  Vincula(edDtVencimento, QStringLiteral("edDtVencimento"), QStringLiteral("Dt Vencimento"),
          QStringLiteral("DT_VENCIMENTO"));
  form->addRow(QStringLiteral("Data Vencimento"), edDtVencimento);

  // Only receivables and payables: groups 1 to 4.
  MontaGrupo(0, true, QStringLiteral(" and ID_GRUPO in (1, 2, 3, 4) "));
  MontaConta();

  edHistorico = new QLineEdit(grpRegistro);
  Vincula(edHistorico, QStringLiteral("edHistorico"), QStringLiteral("Histórico"), QStringLiteral("HISTORICO"));
  form->addRow(QStringLiteral("Histórico"), edHistorico);
  edDocumento = new QLineEdit(grpRegistro);
  Vincula(edDocumento, QStringLiteral("edDocumento"), QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"));
  form->addRow(QStringLiteral("Documento"), edDocumento);
  edValor = new TCampoNumerico(grpRegistro);
  Vincula(edValor, QStringLiteral("edValor"), QStringLiteral("Valor"), QStringLiteral("VALOR"));
  edValor->DefineValorMonetario();
  form->addRow(QStringLiteral("Valor"), edValor);
  edDtPagamento = new TCampoData(grpRegistro);
  Vincula(edDtPagamento, QStringLiteral("edDtPagamento"), QStringLiteral("Data Pagamento"),
          QStringLiteral("DT_PAGAMENTO"));
  // Payment date and effective value are read-only and take no focus; ObrigacaoDosControles does
  // not read either of them, so neither is ever saved from this window.
  DefineSomenteLeitura(edDtPagamento, true);
  edDtPagamento->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Data Pagamento"), edDtPagamento);
  edVrEfetivo = new TCampoNumerico(grpRegistro);
  Vincula(edVrEfetivo, QStringLiteral("edVrEfetivo"), QStringLiteral("Valor Efetivo"), QStringLiteral("VR_EFETIVO"));
  DefineSomenteLeitura(edVrEfetivo, true);
  edVrEfetivo->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Valor Efetivo"), edVrEfetivo);
}

void TfRegistrarObrigacoes::FormShow() {
  TfzLancamento::FormShow();
  // The list is not reloaded while an edit is open, so the values being typed are not replaced.
  if (!EmEdicao()) btnRefreshClick();
  edFiltroProfissional->setFocus();
}

void TfRegistrarObrigacoes::FiltroMudou() {
  if (!EmEdicao()) btnRefreshClick();
}

// ---- lookups --------------------------------------------------------------------

void TfRegistrarObrigacoes::ContaVerificada(bool AOk) {
  // Shown only; the rubric saved is built from group and account at save.
  if (AOk && !edIdConta->text().trimmed().isEmpty() && !edIdGrupo->text().trimmed().isEmpty())
    edRubrica->setText(RubricaObrigacao(Inteiro(edIdGrupo->text()), Inteiro(edIdConta->text())));
}

// ---- list -----------------------------------------------------------------------

void TfRegistrarObrigacoes::btnRefreshClick() { AtualizaComFiltroGuardado(AnoFiltro::Obrigacao); }

// ---- edit cycle -----------------------------------------------------------------

void TfRegistrarObrigacoes::DefineChaveEditavel(bool AInclusao) {
  // Professional and number form the key handed to ConcluiGravacao, so the professional is fixed
  // while altering; inclusion makes it editable again.
  DefineSomenteLeitura(edIdProfissional, !AInclusao);
  btnPesquisaProfissional->setEnabled(AInclusao);
}

void TfRegistrarObrigacoes::btnIncluirClick() {
  DefineChaveEditavel(true);
  TfzRegistro::btnIncluirClick();
  // When the base class did not enter inclusion, nothing is defaulted; the key has already been
  // made editable.
  if (CurrentOperation != u"I") return;
  ProfissionalDoFiltro();
  edDtVencimento->DefineData(QDate::currentDate());
  edIdProfissional->setFocus();
}

void TfRegistrarObrigacoes::btnAlterarClick() {
  // Needs a browsing state, a current row, and a professional on that row.
  if (EmEdicao() || LinhaAtual() < 0 || ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull()) return;
  if (ValorCampo(QStringLiteral("SITUACAO")).toString().trimmed() == u"R") {
    MensagemAviso(MensagemExclusao(2));
    return;
  }
  DefineChaveEditavel(false);
  TfzRegistro::btnAlterarClick();
  // When the base class refused the alteration, the key is made editable again, as it is for
  // browsing and inclusion.
  if (CurrentOperation != u"A") {
    DefineChaveEditavel(true);
    return;
  }
  // The base window has shown the row as it is stored now: that is what the
  // user alters.
  prvVista = ObrigacaoDosControles();
  edIdPessoa->setFocus();
}

// Each id is read with Inteiro from the control text. A value that is not a valid amount becomes a
// default Dinheiro. Rubric, payment date and effective value are not read. For an inclusion,
// NuObrigacao is replaced by the number IncluiObrigacao returns.
TObrigacao TfRegistrarObrigacoes::ObrigacaoDosControles() const {
  TObrigacao o;
  o.IdProfissional = Inteiro(edIdProfissional->text());
  o.NuObrigacao = Inteiro(edNuObrigacao->text());
  o.IdPessoa = Inteiro(edIdPessoa->text());
  o.IdGrupo = Inteiro(edIdGrupo->text());
  o.IdConta = Inteiro(edIdConta->text());
  o.DtVencimento = edDtVencimento->Data();
  o.Historico = edHistorico->text();
  o.Documento = edDocumento->text();
  o.Valor = edValor->ValorDinheiro().value_or(Dinheiro());
  return o;
}

bool TfRegistrarObrigacoes::btnSalvarClick() {
  if (!EmEdicao() || !btnSalvar->isEnabled()) return false;
  // Taking the focus away first lets the focused control finish its focus-out handling before any
  // value is read.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // Required fields, in this order; the first empty one is reported.
  const std::pair<QWidget*, const char16_t*> obrigatorios[] = {
      {edDocumento, u"Documento"}, {edHistorico, u"Histórico"}, {edIdPessoa, u"ID Pessoa"},
      {edDtVencimento, u"Dt Vencimento"}, {edIdGrupo, u"ID Grupo"}, {edIdConta, u"ID Conta"}};
  for (const auto& [controle, rotulo] : obrigatorios) {
    // A field counts as missing when its trimmed text is empty. When both Documento is "  " and
    // Histórico is empty, only Documento is reported.
    if (!static_cast<QLineEdit*>(controle)->text().trimmed().isEmpty()) continue;
    Aviso(QString(TextoCampoSemValor()).replace(QStringLiteral("%s"), QString::fromUtf16(rotulo)));
    controle->setFocus();
    return false;
  }
  // A true result means a control failed validation, and the save stops.
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  const QString grupo = edIdGrupo->text().trimmed();
  // This is an exact text match, so "01" or " 1 " with an inner space is refused even though it
  // reads as group 1.
  if (grupo != u"1" && grupo != u"2" && grupo != u"3" && grupo != u"4") {
    Aviso(QStringLiteral("Preencha o campo \"Grupo\" com valor entre \"1\" e \"4\"!"));
    edIdGrupo->setFocus();
    return false;
  }
  // The lookups run in this order; the first one that fails stops the rest.
  if (!VerificaProfissional() || !VerificaPessoa() || !VerificaGrupo() || !VerificaConta()) return false;

  TObrigacao o = ObrigacaoDosControles();
  try {
    if (CurrentOperation == u"I")
      o.NuObrigacao = IncluiObrigacao(*fdm, o);
    else
      AlteraObrigacao(*fdm, prvVista, o);
  } catch (const std::exception& e) {
    MostraErro(e);
    return false;
  }
  // Both are taken while the inclusion is still current, before ConcluiGravacao concludes it.
  const bool repete = CurrentOperation == u"I" && RepeteInclusao();
  const TRepeticao anterior = Repeticao(edDtVencimento);
  ConcluiGravacao({QString::number(o.IdProfissional), QString::number(o.NuObrigacao)});
  DefineChaveEditavel(true);
  if (repete) {
    // A repeated inclusion opens a fresh one and copies the kept values into it, due date
    // included.
    btnIncluirClick();
    RepeteDados(anterior, edDtVencimento);
  }
  return true;
}

void TfRegistrarObrigacoes::btnExcluirClick() {
  if (EmEdicao() || !btnExcluir->isEnabled() || LinhaAtual() < 0 ||
      ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull())
    return;
  const bool realizada = ValorCampo(QStringLiteral("SITUACAO")).toString().trimmed() == u"R";
  // A realised obligation gets message 3 instead of 1 in the confirmation.
  if (!Confirma(MensagemExclusao(realizada ? 3 : 1), QStringLiteral("Yes"))) return;
  const int prof = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  const int numero = ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt();
  try {
    ExcluiObrigacao(*fdm, prof, numero);
  } catch (const std::exception& e) {
    MostraErro(e);
    return;
  }
  // The list is reloaded only after a successful deletion.
  btnRefreshClick();
}

void TfRegistrarObrigacoes::ModoEdicao() {
  TfzLancamento::ModoEdicao();
  if (btnRealizar) btnRealizar->setEnabled(false);
}

void TfRegistrarObrigacoes::ModoConsulta() {
  TfzLancamento::ModoConsulta();
  if (btnRealizar) btnRealizar->setEnabled(true);
}

void TfRegistrarObrigacoes::btnRealizarClick() {
  // Acts only while browsing and with a current row.
  if (EmEdicao() || LinhaAtual() < 0) return;
  if (ValorCampo(QStringLiteral("SITUACAO")).toString().trimmed() == u"R") {
    MensagemAviso(MensagemExclusao(2));
    return;
  }
  TDadosObrigacao d;
  d.IdProfissional = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  d.NoProfissional = ValorCampo(QStringLiteral("NO_PROFISSIONAL")).toString();
  d.NuObrigacao = ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt();
  d.Rubrica = ValorCampo(QStringLiteral("RUBRICA")).toString();
  d.IdPessoa = ValorCampo(QStringLiteral("ID_PESSOA")).toInt();
  d.NoPessoa = ValorCampo(QStringLiteral("NO_PESSOA")).toString();
  d.IdGrupo = ValorCampo(QStringLiteral("ID_GRUPO")).toInt();
  d.DeGrupo = ValorCampo(QStringLiteral("DE_GRUPO")).toString();
  d.IdConta = ValorCampo(QStringLiteral("ID_CONTA")).toInt();
  d.DeConta = ValorCampo(QStringLiteral("DE_CONTA")).toString();
  // The due date goes as dd/MM/yyyy text; a null date gives an empty string.
  d.DtVencimento = ValorCampo(QStringLiteral("DT_VENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
  d.Historico = ValorCampo(QStringLiteral("HISTORICO")).toString();
  d.Documento = ValorCampo(QStringLiteral("DOCUMENTO")).toString();
  const QVariant valor = ValorCampo(QStringLiteral("VALOR"));
  d.Valor = FbLeDinheiro(valor);
  try {
    std::unique_ptr<TfRealizarObrigacao> dialogo;
    // The group's direction picks the dialog: credit groups receive, the others pay.
    if (ObrigacaoCredito(d.IdGrupo))
      dialogo = std::make_unique<TfReceberObrigacoes>(ModuloDialogo(), this);
    else
      dialogo = std::make_unique<TfPagarObrigacoes>(ModuloDialogo(), this);
    dialogo->Preenche(d);
    MostraDialogo(*dialogo);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  btnRefreshClick();
  // After the refresh the same professional and number are selected again, now showing whatever
  // state the dialog left.
  LocalizaRegistro(KeyNames.split(u';'), {QString::number(d.IdProfissional), QString::number(d.NuObrigacao)});
}
