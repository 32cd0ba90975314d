/*
 * Builds and drives the window that lists cash postings and edits one of them. The constructor
 * binds the TRANSACAO data set, its order and its visible columns, and Monta lays out the colour
 * legend and the record fields, most of them bound to columns of the current row. The edit cycle
 * runs through the base class: btnIncluirClick or btnAlterarClick enters edit mode, btnSalvarClick
 * checks the fields and hands the posting to TLivroCaixa, and ModoConsulta returns to browsing. An
 * alteration keeps the row as it was read in prvVista, and the save passes it on with the new
 * values. The beneficiary's no-CPF check box is not bound, so LinhaMudou, ModoEdicao and
 * ModoConsulta keep it in step by hand.
 */
#include "cashbook/ui/TfLancarTransacoes.h"

#include "framework/Preferencias.h"
#include "framework/ui/TextoErro.h"

#include "cashbook/ui/TfEmitirReciboPadrao.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/CoresGrupo.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TfPesquisar.h"

#include <QKeyEvent>
#include <functional>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

// Alt+Down on a field runs its search.
class AtalhoPesquisa : public QObject {
 public:
  // The filter is parented to the field, so it is destroyed with the field. The moved-in callback
  // runs when the shortcut is pressed.
  AtalhoPesquisa(QWidget* ACampo, std::function<void()> APesquisa) : QObject(ACampo), prvPesquisa(std::move(APesquisa)) {
    ACampo->installEventFilter(this);
  }
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AEvento->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(AEvento);
    if (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)) {
        prvPesquisa();
        // Returning true consumes the key press, so the field never also receives Alt+Down.
        return true;
      }
    }
    // Every other event reaches the field unchanged.
    return QObject::eventFilter(AObjeto, AEvento);
  }

 private:
  std::function<void()> prvPesquisa;
};

}  // namespace

// The constructor sets this pointer. Being a QPointer, it reads null once the window is destroyed.
QPointer<TfLancarTransacoes> fLancarTransacoes;

TfLancarTransacoes::TfLancarTransacoes(QWidget* AParent)
    : TfLancarTransacoes(std::make_unique<TfDAC>(), AParent) {}

TfLancarTransacoes::TfLancarTransacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzLancamento(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fLancarTransacoes"));
  setWindowTitle(QStringLiteral("Lançar Transações"));
  HelpContextJanela = 180;
  // The key column names of TRANSACAO are read in a read transaction before the data set is bound.
  KeyNames = fdm->GetKeyNames(QStringLiteral("TRANSACAO"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSTransacao"));
  // Rows come grouped by professional and, within each professional, ordered by posting number.
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.NU_TRANSACAO ");
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_TRANSACAO"), QStringLiteral("DATA"),
                         QStringLiteral("RUBRICA"), QStringLiteral("HISTORICO"), QStringLiteral("DOCUMENTO"),
                         QStringLiteral("VALOR"), QStringLiteral("NU_OBRIGACAO"), QStringLiteral("NU_RPA"),
                         QStringLiteral("NO_PROFISSIONAL")});
  // Rows are coloured by group, matching the CorCredito and CorDebito samples that Monta puts in
  // the legend.
  ColoreLinhasPorGrupo(this);
  // The receipt opens the standard receipt of a credit posting.
  btnReport->setToolTip(QStringLiteral("Recibo"));
  btnReport->setProperty("tag", 0);
  // Monta binds its fields by column name, so it must run after the data set and visible columns
  // are defined above.
  Monta();
  fLancarTransacoes = this;
}

TfLancarTransacoes::~TfLancarTransacoes() = default;

void TfLancarTransacoes::Monta() {
  // The filter is built first. The cast below relies on pnlActions having a QHBoxLayout.
  MontaFiltro();

  // Legend of the row colours.
  auto* legenda = static_cast<QHBoxLayout*>(pnlActions->layout());
  legenda->addWidget(AmostraCor(pnlActions, CorCredito));
  legenda->addWidget(new QLabel(QStringLiteral("Transação a Crédito"), pnlActions));
  legenda->addWidget(AmostraCor(pnlActions, CorDebito));
  legenda->addWidget(new QLabel(QStringLiteral("Transação a Débito"), pnlActions));
  legenda->addStretch();

  // Record.
  QFormLayout* form = MontaRegistro();
  MontaProfissional(-1);

  edNuTransacao = CampoId(QStringLiteral("edNuTransacao"), QStringLiteral("NU Transação"), QStringLiteral("NU_TRANSACAO"));
  edRubrica = CampoId(QStringLiteral("edRubrica"), QStringLiteral("Rubrica"), QStringLiteral("RUBRICA"));
  edNuRPA = CampoId(QStringLiteral("edNuRPA"), QStringLiteral("NU RPA"), QStringLiteral("NU_RPA"));
  edNuObrigacao = CampoId(QStringLiteral("edNuObrigacao"), QStringLiteral("NU Obrigação"), QStringLiteral("NU_OBRIGACAO"));
  // These four numbers are shown but never typed: they are read-only and left out of the Tab
  // order.
  for (QLineEdit* e : {edNuTransacao, edRubrica, edNuRPA, edNuObrigacao}) {
    DefineSomenteLeitura(e, true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  Linha(QStringLiteral("NU Transação"), {edNuTransacao, new QLabel(QStringLiteral("Rubrica"), grpRegistro), edRubrica,
                                         new QLabel(QStringLiteral("NU RPA"), grpRegistro), edNuRPA,
                                         new QLabel(QStringLiteral("NU Obrigação"), grpRegistro), edNuObrigacao});

  // Every posting names its person: the book and the receipts need one.
  MontaPessoa(-1);

  edData = new TCampoData(grpRegistro);
  Vincula(edData, QStringLiteral("edData"), QStringLiteral("Data"), QStringLiteral("DATA"));
  form->addRow(QStringLiteral("Data"), edData);

  MontaGrupo();
  MontaConta();

  edHistorico = new QLineEdit(grpRegistro);
  Vincula(edHistorico, QStringLiteral("edHistorico"), QStringLiteral("Histórico"), QStringLiteral("HISTORICO"));
  form->addRow(QStringLiteral("Histórico"), edHistorico);
  edDocumento = new QLineEdit(grpRegistro);
  Vincula(edDocumento, QStringLiteral("edDocumento"), QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"));
  form->addRow(QStringLiteral("Documento"), edDocumento);
  edValor = new TCampoNumerico(grpRegistro);
  Vincula(edValor, QStringLiteral("edValor"), QStringLiteral("Valor"), QStringLiteral("VALOR"));
  // The field reads and shows amounts as money; ValorDigitado reads the value back through
  // ValorDinheiro.
  edValor->DefineValorMonetario();
  form->addRow(QStringLiteral("Valor"), edValor);
  // The beneficiary: a person of the register, looked up when the id is
  // left; the search opens from its button or with Alt+Down on the id.
  edIdBeneficiario =
      CampoId(QStringLiteral("edIdBeneficiario"), QStringLiteral("ID Beneficiário"), QStringLiteral("ID_BENEFICIARIO"));
  // Only whole numbers from 1 to 999999999 count as finished input, so editingFinished fires only
  // for such ids.
  edIdBeneficiario->setValidator(new QIntValidator(1, 999999999, edIdBeneficiario));
  edIdBeneficiario->setToolTip(
      QStringLiteral("ID da pessoa atendida quando outra pessoa pagou (Carnê-Leão Web); Alt+Seta abaixo pesquisa"));
  // The filter is parented to the field, so it needs no delete.
  new AtalhoPesquisa(edIdBeneficiario, [this] { PesquisaBeneficiario(); });
  btnPesquisaBeneficiario = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaBeneficiario"));
  edNoBeneficiario = CampoNome(QStringLiteral("edNoBeneficiario"), QStringLiteral("NO_BENEFICIARIO"));
  chkBeneficiarioSemCpf = new QCheckBox(QStringLiteral("Beneficiário sem CPF"), grpRegistro);
  chkBeneficiarioSemCpf->setObjectName(QStringLiteral("chkBeneficiarioSemCpf"));
  // The box stays disabled until ModoEdicao enables it.
  chkBeneficiarioSemCpf->setEnabled(false);
  Linha(QStringLiteral("Beneficiário"), {edIdBeneficiario, btnPesquisaBeneficiario, edNoBeneficiario, chkBeneficiarioSemCpf});
  connect(edIdBeneficiario, &QLineEdit::editingFinished, this, [this] {
    // The check is skipped while the window is hidden, closing or browsing, so leaving the field
    // in those states shows no "not registered" message.
    if (isVisible() && !Fechando() && EmEdicao()) VerificaBeneficiario();
  });
  // An erased id never finishes editing (the validator holds an empty text
  // as unfinished): the name goes with it.
  connect(edIdBeneficiario, &QLineEdit::textEdited, this, [this](const QString& ATexto) {
    if (ATexto.trimmed().isEmpty()) edNoBeneficiario->clear();
  });
  connect(btnPesquisaBeneficiario, &QToolButton::clicked, this, [this] { PesquisaBeneficiario(); });
}

bool TfLancarTransacoes::VerificaBeneficiario() {
  // The lookup reads column NOME of the person whose id is the field's integer value, and the name
  // goes into edNoBeneficiario.
  return ConsultaNome(
      this, edIdBeneficiario, edNoBeneficiario, QStringLiteral("Beneficiário \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaPessoa(Inteiro(id), QStringLiteral("NOME")); },
      prvVerificandoBeneficiario);
}

void TfLancarTransacoes::PesquisaBeneficiario() {
  // A disabled id field means no search is run.
  if (!edIdBeneficiario->isEnabled()) return;
  TfPesquisarPessoa dlg(nullptr, fdm);
  // Only a chosen code is checked. Focus returns to the id field whether or not a code was chosen.
  if (EscolheCodigo(this, dlg, QStringLiteral("ID_PESSOA"), edIdBeneficiario)) VerificaBeneficiario();
  edIdBeneficiario->setFocus();
}



// The rubric box follows the result of the account check, through MostraRubricaConta.
void TfLancarTransacoes::ContaVerificada(bool AOk) { MostraRubricaConta(edRubrica, AOk); }

// The no-CPF mark is no bound field (a check box): it follows the current
// row while browsing and may be changed only while a row is edited.
void TfLancarTransacoes::MostraSemCpf() {
  // With no current row (index below 0), the box is unchecked instead of a column being read.
  chkBeneficiarioSemCpf->setChecked(LinhaAtual() >= 0 && SemCpfLinhaAtual());
}

bool TfLancarTransacoes::SemCpfLinhaAtual() const {
  // Only the stored text "S", with blanks trimmed, counts as checked. A null or any other value
  // reads as unchecked.
  return ValorCampo(QStringLiteral("BENEFICIARIO_SEM_CPF")).toString().trimmed() == u"S";
}

void TfLancarTransacoes::LinhaMudou() {
  TfzLancamento::LinhaMudou();
  // While editing, the box holds the user's choice, so a row change must not overwrite it.
  if (!EmEdicao()) MostraSemCpf();
}

void TfLancarTransacoes::ModoEdicao() {
  TfzLancamento::ModoEdicao();
  chkBeneficiarioSemCpf->setEnabled(true);
}

void TfLancarTransacoes::ModoConsulta() {
  TfzLancamento::ModoConsulta();
  chkBeneficiarioSemCpf->setEnabled(false);
  // Leaving edit mode drops an unsaved tick by showing the current row's stored value again.
  MostraSemCpf();
}

// ---- list -----------------------------------------------------------------------

void TfLancarTransacoes::btnRefreshClick() { AtualizaComFiltroGuardado(AnoFiltro::Transacao); }

// ---- edit cycle -----------------------------------------------------------------

TTransacaoVista TfLancarTransacoes::VistaLinhaAtual() const {
  // This is a snapshot of the current row's stored values. A null column converts to 0, an invalid
  // date or an empty text.
  TTransacaoVista v;
  v.IdProfissional = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  v.NuTransacao = ValorCampo(QStringLiteral("NU_TRANSACAO")).toInt();
  v.Data = ValorCampo(QStringLiteral("DATA")).toDate();
  v.Rubrica = ValorCampo(QStringLiteral("RUBRICA")).toString();
  v.Historico = ValorCampo(QStringLiteral("HISTORICO")).toString();
  v.Documento = ValorCampo(QStringLiteral("DOCUMENTO")).toString();
  v.Valor = FbLeDinheiro(ValorCampo(QStringLiteral("VALOR")));
  v.IdBeneficiario = ValorCampo(QStringLiteral("ID_BENEFICIARIO")).toInt();
  v.BeneficiarioSemCpf = SemCpfLinhaAtual();
  return v;
}

void TfLancarTransacoes::DefineChaveEditavel(bool AEditavel) {
  // The key fields (professional, person, date, group and account) are locked and unlocked
  // together with their search buttons. The date has no button.
  for (QWidget* w : std::initializer_list<QWidget*>{edIdProfissional, edIdPessoa, edData, edIdGrupo, edIdConta})
    DefineSomenteLeitura(w, !AEditavel);
  for (QToolButton* b : {btnPesquisaProfissional, btnPesquisaPessoa, btnPesquisaGrupo, btnPesquisaConta})
    b->setEnabled(AEditavel);
}

void TfLancarTransacoes::btnIncluirClick() {
  // The key is unlocked before the base class opens the insert, so a new row's key can be typed.
  DefineChaveEditavel(true);
  TfzRegistro::btnIncluirClick();
  // The base class may refuse. In that case CurrentOperation is not "I" and nothing is prepared.
  if (CurrentOperation != u"I") return;
  prvVista = {};
  edIdBeneficiario->clear();
  edNoBeneficiario->clear();
  chkBeneficiarioSemCpf->setChecked(false);
  // The professional is prefilled from the filter, and the date is set to today.
  ProfissionalDoFiltro();
  edData->DefineData(QDate::currentDate());
  edIdProfissional->setFocus();
}

void TfLancarTransacoes::btnAlterarClick() {
  // The request is refused silently while editing, with no current row, or when the row has no
  // professional.
  if (EmEdicao() || LinhaAtual() < 0 || ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull()) return;
  // A posting linked to an obligation or an RPA (number 1 or more) is altered only in its own
  // window. A null number converts to 0 and passes.
  if (ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt() >= 1) {
    MensagemAviso(QStringLiteral("Transação oriunda de OBRIGAÇÃO!\rVer funcionalidade \"Registrar Obrigações\"."));
    return;
  }
  if (ValorCampo(QStringLiteral("NU_RPA")).toInt() >= 1) {
    MensagemAviso(QStringLiteral("Transação oriunda de RPA!\rVer funcionalidade \"Lançar RPAs\"."));
    return;
  }
  // The key is locked before entering edit mode. If the base class refuses, it is unlocked again
  // so a later inclusion starts with it editable.
  DefineChaveEditavel(false);
  TfzRegistro::btnAlterarClick();
  if (CurrentOperation != u"A") {
    DefineChaveEditavel(true);
    return;
  }
  // The base window has shown the row as it is stored now: that is what the
  // user alters.
  prvVista = VistaLinhaAtual();
  // The box gets the stored flag here explicitly, because LinhaMudou leaves it alone in edit mode.
  chkBeneficiarioSemCpf->setChecked(prvVista.BeneficiarioSemCpf);
  edHistorico->setFocus();
}

Dinheiro TfLancarTransacoes::ValorDigitado() const {
  const std::optional<Dinheiro> v = edValor->ValorDinheiro();
  // An empty or unreadable amount throws. btnSalvarClick catches the error inside its try, so the
  // window stays in edit mode.
  if (!v) throw ErroLivroCaixa(QStringLiteral("Valor \"%1\" inválido!").arg(edValor->text().trimmed()));
  return *v;
}

bool TfLancarTransacoes::btnSalvarClick() {
  if (!EmEdicao() || !btnSalvar->isEnabled()) return false;
  // Removing focus makes the field being typed in finish editing first, so its own checks run
  // before the validation below.
  if (QWidget* f = focusWidget()) f->clearFocus();
  // When this returns true (a field fails), the save stops.
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  if (CurrentOperation == u"I") {
    // Only an inclusion checks the key fields, because an alteration keeps them locked.
    if (!VerificaProfissional() || !VerificaPessoa() || !VerificaGrupo() || !VerificaConta()) return false;
    // The group is accepted only when its description box is filled; otherwise the message asks
    // for a group between 1 and 6.
    if (edDeGrupo->text().trimmed().isEmpty()) {
      Aviso(QStringLiteral("Preencha o campo \"Grupo\" com valor entre \"1\" e \"6\"!"));
      edIdGrupo->setFocus();
      return false;
    }
  }
  // Refusals and database errors leave the window in edit mode with the
  // user's input; the command has changed nothing.
  try {
    QStringList chaves;
    if (CurrentOperation == u"I") {
      TLancamento l;
      l.IdProfissional = Inteiro(edIdProfissional->text());
      l.Data = edData->Data();
      l.Historico = edHistorico->text();
      l.Documento = edDocumento->text();
      l.Valor = ValorDigitado();
      l.IdGrupo = Inteiro(edIdGrupo->text());
      l.IdConta = Inteiro(edIdConta->text());
      l.IdPessoa = Inteiro(edIdPessoa->text());
      l.IdBeneficiario = Inteiro(edIdBeneficiario->text());
      l.BeneficiarioSemCpf = chkBeneficiarioSemCpf->isChecked();
      // The beneficiary is checked again here, because editingFinished never fires for text the
      // validator leaves unfinished.
      if (!VerificaBeneficiario()) return false;
      // IncluiTransacao returns the new posting number. Together with the professional, it forms
      // the key of the row to show after the save.
      const int numero = TLivroCaixa(*fdm).IncluiTransacao(l);
      chaves = {QString::number(l.IdProfissional), QString::number(numero)};
    } else {
      if (!VerificaBeneficiario()) return false;
      // The alteration passes prvVista, the row as it was read, together with only the editable
      // values: history, document, amount, beneficiary and the no-CPF mark.
      TLivroCaixa(*fdm).AlteraTransacao(prvVista, edHistorico->text(), edDocumento->text(), ValorDigitado(),
                                        Inteiro(edIdBeneficiario->text()), chkBeneficiarioSemCpf->isChecked());
      chaves = {QString::number(prvVista.IdProfissional), QString::number(prvVista.NuTransacao)};
    }
    // Whether to repeat, and the previous entry's data, are read before ConcluiGravacao leaves
    // edit mode and refreshes the fields.
    const bool repete = CurrentOperation == u"I" && RepeteInclusao();
    const TRepeticao anterior = Repeticao(edData);
    // Clearing prvVista here means VistaAlteracao is empty once a save has succeeded.
    prvVista = {};
    ConcluiGravacao(chaves);
    DefineChaveEditavel(true);
    if (repete) {
      // On a repeated inclusion, a new insert opens and RepeteDados carries the remembered data
      // over into it.
      btnIncluirClick();
      RepeteDados(anterior, edData);
    }
    return true;
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  return false;
}

void TfLancarTransacoes::btnExcluirClick() {
  if (EmEdicao() || !btnExcluir->isEnabled() || LinhaAtual() < 0 ||
      ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull())
    return;
  // Nothing is deleted unless the user confirms.
  if (!Confirma(MensagemExclusao(4), QStringLiteral("Yes"))) return;
  if (ValorCampo(QStringLiteral("DATA")).isNull()) return;
  try {
    // The command receives the stored values of the current row.
    TLivroCaixa(*fdm).ExcluiTransacao(VistaLinhaAtual());
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  // The list is refreshed after the attempt, whether or not the deletion failed.
  AtualizaConsulta();
}

void TfLancarTransacoes::btnReportClick() {
  if (!btnReport->isEnabled()) return;
  // With no current row, there is no posting to print.
  if (LinhaAtual() < 0) {
    MensagemAviso(QStringLiteral("Não existem registros de transações!"));
    return;
  }
  // Only a posting whose group GrupoCredito accepts can have a receipt.
  if (!GrupoCredito(ValorCampo(QStringLiteral("ID_GRUPO")).toInt())) {
    MensagemAviso(QStringLiteral("Transação a débito não permite recibo!"));
    return;
  }
  // The receipt takes the professional, the person's name, the amount, the history and the date
  // from the current row.
  AbreReciboTransacao(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(),
                      ValorCampo(QStringLiteral("NO_PESSOA")).toString(),
                      FbLeDinheiro(ValorCampo(QStringLiteral("VALOR"))),
                      ValorCampo(QStringLiteral("HISTORICO")).toString(),
                      ValorCampo(QStringLiteral("DATA")).toDate());
}
