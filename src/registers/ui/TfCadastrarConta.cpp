/*
 * Implements the chart-of-accounts window on top of TfzRegistro. The constructor binds it to the
 * CONTA dataset, and Monta builds a colour legend and the detail form. The group combo is locked
 * except during an inclusion, when its changes refill the cash-book combo from LivroCaixaDoGrupo;
 * browsing, consulting and altering reload or lock that combo so stored codes stay showable. A
 * deletion first asks RegrasCadastro whether the account is protected. A save checks the group,
 * the fields and the Carnê-Leão code; an inclusion then goes through IncluiConta to get its
 * number, and an alteration goes through the base class.
 */
#include "registers/ui/TfCadastrarConta.h"

#include "data/TfDAC.h"
#include "exports/CarneLeaoWeb.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/CoresGrupo.h"
#include "framework/ui/TCampoNumerico.h"
#include "registers/RegrasCadastro.h"
#include "registers/ui/FormularioCadastro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

// QPointer becomes null when the window is destroyed, so callers can test whether one is open.
QPointer<TfCadastrarConta> fCadastrarConta;

TfCadastrarConta::TfCadastrarConta(QWidget* AParent) : TfCadastrarConta(std::make_unique<TfDAC>(), AParent) {}

TfCadastrarConta::TfCadastrarConta(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fCadastrarConta"));
  setWindowTitle(QStringLiteral("Cadastrar Contas"));
  HelpContextJanela = 130;
  // The module is handed over with the unique_ptr, and fdm keeps only its pointer.
  fdm = AdotaModuloDados(std::move(ADac));
  KeyNames = fdm->GetKeyNames(QStringLiteral("CONTA"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSConta"));
  OrderText = QStringLiteral(" order by A.ID_GRUPO, A.ID_CONTA ");
  DefineColunasVisiveis({QStringLiteral("ID_GRUPO"), QStringLiteral("ID_CONTA"), QStringLiteral("RUBRICA"),
                         QStringLiteral("DESCRICAO"), QStringLiteral("LIVRO_CAIXA"), QStringLiteral("LIMITE"),
                         QStringLiteral("PERCENTUAL_IR"), QStringLiteral("PERCENTUAL_INSS"), QStringLiteral("ORIGEM"),
                         QStringLiteral("DE_GRUPO")});
  ColoreLinhasPorGrupo(this);
  Monta();
  fCadastrarConta = this;
}

TfCadastrarConta::~TfCadastrarConta() = default;

void TfCadastrarConta::Monta() {
  auto* legenda = pnlActions->layout();
  legenda->addWidget(AmostraCor(pnlActions, CorCredito));
  legenda->addWidget(new QLabel(QStringLiteral("Conta de Receita"), pnlActions));
  legenda->addWidget(AmostraCor(pnlActions, CorDebito));
  legenda->addWidget(new QLabel(QStringLiteral("Conta de Despesa"), pnlActions));
  static_cast<QHBoxLayout*>(legenda)->addStretch();

  const TFormularioCadastro f(this);
  grpRegistro = f.Grupo(pnlRegistroSuperior, QStringLiteral("grpRegistro"));
  auto* form = static_cast<QFormLayout*>(grpRegistro->layout());

  cbIdGrupo = new QComboBox(grpRegistro);
  cbIdGrupo->setObjectName(QStringLiteral("cbIdGrupo"));
  const char* const grupos[] = {"Rendimentos recebidos de pessoa física", "Rendimentos recebidos de pessoa jurídica",
                                "Despesas dedutíveis", "Despesas não-dedutíveis", "Entrada de recursos",
                                "Saída de recursos"};
  // Item data holds the group number 1 to 6, which Grupo reads and DefineGrupo looks up.
  for (int g = 1; g <= 6; ++g)
    cbIdGrupo->addItem(QStringLiteral("%1: %2").arg(g).arg(QString::fromUtf8(grupos[g - 1])), g);
  cbIdGrupo->setEnabled(false);
  form->addRow(QStringLiteral("ID Grupo"), cbIdGrupo);
  // Only an inclusion reacts, since the group is chosen only then; the signal blockers elsewhere
  // keep programmatic changes from running this.
  connect(cbIdGrupo, &QComboBox::currentIndexChanged, this, [this] {
    if (CurrentOperation == u"I") edIdGrupoExit();
  });

  edIdConta = f.Edit(grpRegistro, QStringLiteral("edIdConta"), QStringLiteral("ID Conta"), QStringLiteral("ID_CONTA"));
  edRubrica = f.Edit(grpRegistro, QStringLiteral("edRubrica"), QStringLiteral("Rubrica"), QStringLiteral("RUBRICA"));
  // Number and code are filled in by SalvaInclusao, not typed.
  for (QLineEdit* e : {edIdConta, edRubrica}) {
    DefineSomenteLeitura(e, true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  edDescricao = f.Edit(grpRegistro, QStringLiteral("edDescricao"), QStringLiteral("Descrição"),
                       QStringLiteral("DESCRICAO"), {}, -1);
  cbLivroCaixa = f.Combo(grpRegistro, QStringLiteral("cbLivroCaixa"), QStringLiteral("Livro Caixa"),
                         QStringLiteral("LIVRO_CAIXA"), -1);
  // Starts with every code, so any stored value can be shown.
  cbLivroCaixa->addItems(LivroCaixaDoGrupo(0).Itens);
  cbLimite = f.Combo(grpRegistro, QStringLiteral("cbLimite"), QStringLiteral("Limite Livro Caixa"),
                     QStringLiteral("LIMITE"), -1);
  cbLimite->addItems({QStringLiteral("S"), QStringLiteral("N")});
  edPercentualIR = f.Numero(grpRegistro, QStringLiteral("edPercentualIR"), QStringLiteral("Percentual IR"),
                            QStringLiteral("PERCENTUAL_IR"));
  edPercentualINSS = f.Numero(grpRegistro, QStringLiteral("edPercentualINSS"), QStringLiteral("Percentual INSS"),
                              QStringLiteral("PERCENTUAL_INSS"));
  edPercentualIR->DefinePercentual();
  edPercentualINSS->DefinePercentual();
  // How the Carnê-Leão Web export writes the account's postings: an income
  // code with who pays it, or a payment code; none leaves them out.
  edCodigoCarneLeao = f.Edit(grpRegistro, QStringLiteral("edCodigoCarneLeao"), QStringLiteral("Código Carnê-Leão"),
                             QStringLiteral("CODIGO_CARNE_LEAO"));
  edCodigoCarneLeao->setToolTip(
      QStringLiteral("Rendimento R01.xxx.xxx; pagamento P10.01.xxxxx, P11.01.xxxxx ou P20.01.xxxxx; ou P10./P11. "
                     "seguido do código próprio. Vazio: a conta não é exportada."));
  cbOrigemCarneLeao = f.Combo(grpRegistro, QStringLiteral("cbOrigemCarneLeao"),
                              QStringLiteral("Recebido de (Carnê-Leão)"), QStringLiteral("ORIGEM_CARNE_LEAO"));
  // The empty first item lets the origin stay unset.
  cbOrigemCarneLeao->addItems({QString(), QStringLiteral("PF"), QStringLiteral("PJ"), QStringLiteral("EX")});
}

// No selection reads as group 0, which the checks below treat as no group.
int TfCadastrarConta::Grupo() const { return cbIdGrupo->currentIndex() < 0 ? 0 : cbIdGrupo->currentData().toInt(); }

// findData answers -1 for a group that is not listed, such as 0, and that clears the selection.
void TfCadastrarConta::DefineGrupo(int AGrupo) { cbIdGrupo->setCurrentIndex(cbIdGrupo->findData(AGrupo)); }

void TfCadastrarConta::MostraGrupo() {
  // Blocked so that showing a row's group does not count as a choice.
  const QSignalBlocker bloqueio(cbIdGrupo);
  DefineGrupo(LinhaAtual() < 0 ? 0 : ValorCampo(QStringLiteral("ID_GRUPO")).toInt());
}

void TfCadastrarConta::LinhaMudou() {
  if (!EmEdicao()) {
    // Any stored code must be showable.
    cbLivroCaixa->clear();
    cbLivroCaixa->addItems(LivroCaixaDoGrupo(0).Itens);
  }
  TfzRegistro::LinhaMudou();
  // The group is shown from the new row's ID_GRUPO after the base has moved to it.
  if (!EmEdicao()) MostraGrupo();
}

void TfCadastrarConta::ModoConsulta() {
  // Restores the full list and unlocks it, undoing what an inclusion or an alteration locked.
  cbLivroCaixa->clear();
  cbLivroCaixa->addItems(LivroCaixaDoGrupo(0).Itens);
  DefineSomenteLeitura(cbLivroCaixa, false);
  TfzRegistro::ModoConsulta();
  cbIdGrupo->setEnabled(false);
  MostraGrupo();
}

void TfCadastrarConta::edIdGrupoExit() {
  if (!EmEdicao()) return;
  // Example: group 2 offers 2, 3 and 4 with 3 chosen and editable; group 5 offers only 0, locked
  // and out of the tab order.
  const TLivroCaixaGrupo lc = LivroCaixaDoGrupo(Grupo());
  cbLivroCaixa->clear();
  cbLivroCaixa->addItems(lc.Itens);
  if (lc.Valor.isEmpty()) cbLivroCaixa->setCurrentIndex(-1);
  else cbLivroCaixa->setCurrentText(lc.Valor);
  DefineSomenteLeitura(cbLivroCaixa, !lc.Editavel);
  cbLivroCaixa->setEnabled(lc.Editavel);
  cbLivroCaixa->setFocusPolicy(lc.Editavel ? Qt::StrongFocus : Qt::NoFocus);
}

void TfCadastrarConta::btnIncluirClick() {
  TfzRegistro::btnIncluirClick();
  // The base may refuse to start an inclusion, and then nothing below runs.
  if (CurrentOperation != u"I") return;
  {
    const QSignalBlocker bloqueio(cbIdGrupo);
    // Cleared without a signal, so edIdGrupoExit does not fill the cash-book list before a group
    // is chosen.
    cbIdGrupo->setCurrentIndex(-1);
  }
  cbIdGrupo->setEnabled(true);
  // The cash-book code waits for the group.
  cbLivroCaixa->clear();
  cbLivroCaixa->addItems(LivroCaixaDoGrupo(0).Itens);
  cbLivroCaixa->setCurrentIndex(-1);
  DefineSomenteLeitura(cbLivroCaixa, true);
  cbLivroCaixa->setEnabled(false);
  cbLivroCaixa->setFocusPolicy(Qt::NoFocus);
  cbLimite->setCurrentText(QStringLiteral("N"));
  // Written in the form's decimal-comma notation.
  edPercentualIR->setText(QStringLiteral("100,00"));
  edPercentualINSS->setText(QStringLiteral("100,00"));
  // Any origin other than "S" keeps MotivoContaProtegida from refusing the account as a system
  // one.
  DefineValorCampo(QStringLiteral("ORIGEM"), QStringLiteral("U"));
  cbIdGrupo->setFocus();
}

void TfCadastrarConta::btnAlterarClick() {
  if (Grupo() == 0 || LinhaAtual() < 0) return;
  // Group, number, code and origin stay as they are ("4.002" keeps its point).
  DefineValorCampo(QStringLiteral("ID_GRUPO"), Grupo());
  DefineValorCampo(QStringLiteral("ORIGEM"), ValorCampo(QStringLiteral("ORIGEM")));
  TfzRegistro::btnAlterarClick();
  if (CurrentOperation != u"A") return;
  // During an alteration the cash-book code cannot change.
  DefineSomenteLeitura(cbLivroCaixa, true);
  cbLivroCaixa->setEnabled(false);
  cbLivroCaixa->setFocusPolicy(Qt::NoFocus);
  edDescricao->setFocus();
}

void TfCadastrarConta::btnExcluirClick() {
  if (Grupo() == 0 || LinhaAtual() < 0) return;
  // The reason is asked before the confirmation, so a protected account never reaches the
  // question.
  const QString motivo =
      MotivoContaProtegida(*fdm, Grupo(), ValorCampo(QStringLiteral("ID_CONTA")).toInt());
  if (!motivo.isEmpty()) {
    MensagemAviso(motivo);
    return;
  }
  if (Confirma(MensagemExclusao(1), QStringLiteral("Yes"))) TfzRegistro::btnExcluirClick();
}

bool TfCadastrarConta::btnSalvarClick() {
  if (!EmEdicao()) return false;
  // Moving focus off the current editor ends its editing before the checks read the fields.
  if (focusWidget()) focusWidget()->clearFocus();
  if (Grupo() == 0) {
    // The generic message has a %s slot, which is filled with the label.
    Aviso(TextoCampoSemValor().replace(QStringLiteral("%s"), QStringLiteral("ID Grupo")));
    cbIdGrupo->setFocus();
    return false;
  }
  // A true answer means a field failed its check.
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  // The Carnê-Leão code is checked against the embedded tables, with the chosen group and origin.
  const QString motivo = MotivoCodigoContaInvalido(TTabelasCarneLeao::Embutidas(), Grupo(),
                                                   edCodigoCarneLeao->text(), cbOrigemCarneLeao->currentText());
  if (!motivo.isEmpty()) {
    Aviso(motivo);
    edCodigoCarneLeao->setFocus();
    return false;
  }
  // An inclusion takes its own path to get the account number; an alteration uses the base save.
  if (CurrentOperation == u"I") return SalvaInclusao();
  const bool ok = TfzRegistro::btnSalvarClick();
  if (ok) cbIdGrupo->setEnabled(false);
  return ok;
}

// A new account takes the next number of its group, read in the save's own
// transaction; when another user took that number first, the next one.
bool TfCadastrarConta::SalvaInclusao() {
  const int grupo = Grupo();
  // The group is written into the record before any attempt.
  DefineValorCampo(QStringLiteral("ID_GRUPO"), grupo);
  // A failed attempt has been rolled back by its unit; the number shown
  // was not taken.
  auto desfaz = [this] {
    edIdConta->clear();
    edRubrica->clear();
  };
  try {
    QStringList chaves;
    // The callback may run again when its number was already taken; each run shows and writes the
    // number it is given.
    IncluiConta(*fdm, grupo, [&](int ANumero) {
      edIdConta->setText(QString::number(ANumero));
      edRubrica->setText(RubricaConta(grupo, ANumero));
      // The keys of the last write are kept for ConcluiGravacao, which runs only after IncluiConta
      // has returned.
      chaves = GravaRegistro();
    });
    ConcluiGravacao(chaves);
    // RepeteInclusao starts the next inclusion at once.
    if (RepeteInclusao()) btnIncluirClick();
    return true;
  } catch (const FbError& e) {
    desfaz();
    MostraErroBanco(e);
    return false;
  } catch (const ErroCadastro& e) {
    desfaz();
    Aviso(e.Mensagem());
    return false;
  } catch (const std::exception& e) {
    desfaz();
    Aviso(QString::fromUtf8(e.what()));
    return false;
  }
}
