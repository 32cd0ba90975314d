/*
 * Builds the professional register window on the TfzRegistro base, and the modal dialog that edits
 * one professional's parameters. The register lays its controls out in two tabs through
 * TFormularioCadastro, passing each a group, an object name, a label and a column name. It
 * overrides the base's include, change, delete and save handlers: they set SITUACAO, check the
 * Carnê-Leão occupation code against the table embedded in the export code, and ask about the CPF.
 * The parameters dialog is opened from the register on the current row and shares the register's
 * data module. The register fills the dialog's ID and name before exec. The dialog reloads on each
 * programmatic show and writes through GravaParametros.
 */
#include "registers/ui/TfCadastrarProfissional.h"

#include "data/TfDAC.h"
#include "exports/CarneLeaoWeb.h"
#include "framework/Mensagens.h"
#include "framework/ui/OrdemTabulacao.h"
#include "framework/ui/TextoErro.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfPesquisar.h"
#include "framework/ui/ktFuncsUi.h"
#include "registers/RegrasCadastro.h"
#include "registers/ui/FormularioCadastro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The constructor points this at the window it has just built. QPointer turns null when that
// window is destroyed, so a reader can test it before use.
QPointer<TfCadastrarProfissional> fCadastrarProfissional;

// Delegates to the other constructor with a freshly made module, so both ways of opening run the
// same setup.
TfCadastrarProfissional::TfCadastrarProfissional(QWidget* AParent)
    : TfCadastrarProfissional(std::make_unique<TfDAC>(), AParent) {}

TfCadastrarProfissional::TfCadastrarProfissional(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fCadastrarProfissional"));
  setWindowTitle(QStringLiteral("Cadastrar Profissionais"));
  // btnParametrizarClick writes this value back into the shared help context after the parameters
  // dialog closes, because the dialog's constructor puts 112 there.
  HelpContextJanela = 110;
  resize(760, 680);
  // fdm is the pointer AdotaModuloDados returns after it takes ADac. It has to be set here, before
  // GetKeyNames and DefineDataSet use it on the next lines.
  fdm = AdotaModuloDados(std::move(ADac));
  KeyNames = fdm->GetKeyNames(QStringLiteral("PROFISSIONAL"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSProfissional"));
  OrderText = QStringLiteral(" order by ID_PROFISSIONAL ");
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NOME"), QStringLiteral("CPF"),
                         QStringLiteral("OCUPACAO")});
  DefineLarguraColuna(QStringLiteral("ID_PROFISSIONAL"), 80);
  DefineLarguraColuna(QStringLiteral("NOME"), 200);
  DefineLarguraColuna(QStringLiteral("CPF"), 80);
  DefineLarguraColuna(QStringLiteral("OCUPACAO"), 150);
  DefineChaveAutomatica(QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("PROFISSIONAL"));
  Monta();
  fCadastrarProfissional = this;
}

TfCadastrarProfissional::~TfCadastrarProfissional() = default;

// Order matters: the action button and the two tabs must exist before the groups are put into
// them. Each f.Grupo result is then the parent of the controls made after it.
void TfCadastrarProfissional::Monta() {
  btnParametrizar = new QPushButton(QStringLiteral("Parametrizar Profissional"), pnlActions);
  btnParametrizar->setObjectName(QStringLiteral("btnParametrizar"));
  pnlActions->layout()->addWidget(btnParametrizar);
  // With this as the context object, Qt drops the connection when the window is destroyed, so the
  // lambda never runs on a dead window.
  connect(btnParametrizar, &QPushButton::clicked, this, [this] { btnParametrizarClick(); });

  PageDetalhe = new QTabWidget(pnlRegistroSuperior);
  PageDetalhe->setObjectName(QStringLiteral("PageDetalhe"));
  pnlRegistroSuperior->layout()->addWidget(PageDetalhe);
  // Made without a parent; addTab then reparents the page to the tab widget, which owns and
  // deletes it.
  tabCadastro = new QWidget;
  tabCadastro->setObjectName(QStringLiteral("tabCadastro"));
  new QVBoxLayout(tabCadastro);
  PageDetalhe->addTab(tabCadastro, QStringLiteral("Cadastro"));
  tabComplementar = new QWidget;
  tabComplementar->setObjectName(QStringLiteral("tabComplementar"));
  new QVBoxLayout(tabComplementar);
  PageDetalhe->addTab(tabComplementar, QStringLiteral("Informações Complementares"));

  const TFormularioCadastro f(this);

  grpDadosBasicos = f.Grupo(tabCadastro, QStringLiteral("grpDadosBasicos"), QStringLiteral("Dados Básicos"));
  edIdProfissional = f.Edit(grpDadosBasicos, QStringLiteral("edIdProfissional"), QStringLiteral("ID Profissional"),
                            QStringLiteral("ID_PROFISSIONAL"));
  // The key cannot be typed. btnAlterarClick and btnExcluirClick test this field's trimmed text to
  // decide whether there is a row to act on.
  DefineSomenteLeitura(edIdProfissional, true);
  edNome = f.Edit(grpDadosBasicos, QStringLiteral("edNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), {}, -1);
  cbSexo = f.Combo(grpDadosBasicos, QStringLiteral("cbSexo"), QStringLiteral("Sexo"), QStringLiteral("SEXO"));
  CarregaSexo(cbSexo);
  edDtNascimento = f.Data(grpDadosBasicos, QStringLiteral("edDtNascimento"), QStringLiteral("Data Nascimento"),
                          QStringLiteral("DT_NASCIMENTO"));
  cbEstadoCivil = f.Combo(grpDadosBasicos, QStringLiteral("cbEstadoCivil"), QStringLiteral("Estado Civil"),
                          QStringLiteral("ESTADO_CIVIL"));
  CarregaEstadoCivil(cbEstadoCivil);
  edNomePai =
      f.Edit(grpDadosBasicos, QStringLiteral("edNomePai"), QStringLiteral("Nome Pai"), QStringLiteral("NOME_PAI"));
  edNomeMae =
      f.Edit(grpDadosBasicos, QStringLiteral("edNomeMae"), QStringLiteral("Nome Mãe"), QStringLiteral("NOME_MAE"));

  grpEndereco = f.Grupo(tabCadastro, QStringLiteral("grpEndereco"), QStringLiteral("Endereço"));
  edLogradouro = f.Edit(grpEndereco, QStringLiteral("edLogradouro"), QStringLiteral("Rua, Avenida, etc."),
                        QStringLiteral("LOGRADOURO"));
  edBairro = f.Edit(grpEndereco, QStringLiteral("edBairro"), QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
  cbUF = f.Combo(grpEndereco, QStringLiteral("cbUF"), QStringLiteral("UF"), QStringLiteral("UF"));
  CarregaUF(cbUF, true);
  edCEP =
      f.Edit(grpEndereco, QStringLiteral("edCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"), QStringLiteral("CEP"));
  edCidade = f.Edit(grpEndereco, QStringLiteral("edCidade"), QStringLiteral("Cidade"), QStringLiteral("CIDADE"));

  grpComunicacao = f.Grupo(tabCadastro, QStringLiteral("grpComunicacao"), QStringLiteral("Comunicação"));
  edTelefoneFixo = f.Edit(grpComunicacao, QStringLiteral("edTelefoneFixo"), QStringLiteral("Telefone Fixo"),
                          QStringLiteral("TELEFONE_FIXO"), QStringLiteral("FONE"));
  edTelefoneCelular = f.Edit(grpComunicacao, QStringLiteral("edTelefoneCelular"), QStringLiteral("Telefone Celular"),
                             QStringLiteral("TELEFONE_CELULAR"), QStringLiteral("FONE"));
  edEmail = f.Edit(grpComunicacao, QStringLiteral("edEmail"), QStringLiteral("Email"), QStringLiteral("EMAIL"));
  edSite = f.Edit(grpComunicacao, QStringLiteral("edSite"), QStringLiteral("Site"), QStringLiteral("SITE"));

  lbNomeProfissional = new QLabel(tabComplementar);
  lbNomeProfissional->setObjectName(QStringLiteral("lbNomeProfissional"));
  QFont negrito = lbNomeProfissional->font();
  negrito.setBold(true);
  lbNomeProfissional->setFont(negrito);
  tabComplementar->layout()->addWidget(lbNomeProfissional);
  // The bold label on the second tab repeats the name. QLineEdit emits textChanged on setText as
  // well as on typing, so a name shown by any means is copied.
  connect(edNome, &QLineEdit::textChanged, lbNomeProfissional, &QLabel::setText);

  // The CPF's check digits are verified at saving, with a warning the user
  // may pass.
  grpDocumentos = f.Grupo(tabComplementar, QStringLiteral("grpDocumentos"), QStringLiteral("Documentos"));
  edNIT = f.Edit(grpDocumentos, QStringLiteral("edNIT"), QStringLiteral("NIT"), QStringLiteral("NIT"),
                 QStringLiteral("NIT"));
  edPisPasep =
      f.Edit(grpDocumentos, QStringLiteral("edPisPasep"), QStringLiteral("PIS-PASEP"), QStringLiteral("PIS_PASEP"));
  edCPF = f.Edit(grpDocumentos, QStringLiteral("edCPF"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                 QStringLiteral("CPF"));
  edNIT->setToolTip(QStringLiteral("Número de inscrição do trabalhador"));
  edCPF->setToolTip(QStringLiteral("Número do cadastro de pessoa física"));
  edRG = f.Edit(grpDocumentos, QStringLiteral("edRG"), QStringLiteral("RG"), QStringLiteral("RG"));

  grpDadosProfissionais =
      f.Grupo(tabComplementar, QStringLiteral("grpDadosProfissionais"), QStringLiteral("Dados Profissionais"));
  edDtInscricao =
      f.Data(grpDadosProfissionais, QStringLiteral("edDtInscricao"), QStringLiteral("Data Inscrição Orgão de Classe"),
             QStringLiteral("DT_INSCRICAO"));
  // The spin box is made by hand, not through f. It is added as a row of the group's layout and
  // bound to QT_DEPENDENTES with VinculaCampo. The static_cast relies on f.Grupo having given the
  // group a QFormLayout.
  edQtDependentes = new QSpinBox(grpDadosProfissionais);
  edQtDependentes->setObjectName(QStringLiteral("edQtDependentes"));
  edQtDependentes->setRange(0, 99);
  edQtDependentes->setToolTip(QStringLiteral("Dependentes IR"));
  static_cast<QFormLayout*>(grpDadosProfissionais->layout())->addRow(QStringLiteral("Dependentes IR"), edQtDependentes);
  VinculaCampo(edQtDependentes, QStringLiteral("QT_DEPENDENTES"));
  edOcupacao = f.Edit(grpDadosProfissionais, QStringLiteral("edOcupacao"), QStringLiteral("Ocupação"),
                      QStringLiteral("OCUPACAO"));
  // The occupation code of the Receita's table, which the Carnê-Leão Web
  // export writes on work income; picked from the shipped table.
  edCoOcupacao = f.Edit(grpDadosProfissionais, QStringLiteral("edCoOcupacao"),
                        QStringLiteral("Código Ocupação (Carnê-Leão)"), QStringLiteral("CO_OCUPACAO_CLW"));
  // Typing is limited to whole numbers from 0 to 999. The text is still parsed with toInt where it
  // is read, so text that is empty or not a number is handled there.
  edCoOcupacao->setValidator(new QIntValidator(0, 999, edCoOcupacao));
  lbOcupacaoCLW = new QLabel(grpDadosProfissionais);
  lbOcupacaoCLW->setObjectName(QStringLiteral("lbOcupacaoCLW"));
  lbOcupacaoCLW->setWordWrap(true);
  btnOcupacaoCLW = new QToolButton(grpDadosProfissionais);
  btnOcupacaoCLW->setObjectName(QStringLiteral("btnOcupacaoCLW"));
  btnOcupacaoCLW->setText(QStringLiteral("..."));
  btnOcupacaoCLW->setToolTip(QStringLiteral("Escolher na tabela de ocupações da Receita"));
  {
    // The pick button and the occupation name share one unlabelled row under the code field; the
    // label takes the extra width and wraps.
    auto* form = static_cast<QFormLayout*>(grpDadosProfissionais->layout());
    auto* linha = new QHBoxLayout;
    linha->addWidget(btnOcupacaoCLW);
    linha->addWidget(lbOcupacaoCLW, 1);
    form->addRow(QString(), linha);
  }
  // Any change of the code's text, whether typed or set by EscolheOcupacaoCLW, refreshes the name
  // shown beside the button.
  connect(edCoOcupacao, &QLineEdit::textChanged, this, [this] { MostraOcupacaoCLW(); });
  connect(btnOcupacaoCLW, &QToolButton::clicked, this, [this] { EscolheOcupacaoCLW(); });
  cbReceitaSaude = f.Combo(grpDadosProfissionais, QStringLiteral("cbReceitaSaude"),
                           QStringLiteral("Emite Receita Saúde (profissional de saúde)"), QStringLiteral("RECEITA_SAUDE"));
  // The combo offers only N and S, and btnIncluirClick puts a new row on N.
  cbReceitaSaude->addItems({QStringLiteral("N"), QStringLiteral("S")});
  edOrgaoClasse = f.Edit(grpDadosProfissionais, QStringLiteral("edOrgaoClasse"), QStringLiteral("Orgão de Classe"),
                         QStringLiteral("ORGAO_CLASSE"));
  edInscricao = f.Edit(grpDadosProfissionais, QStringLiteral("edInscricao"),
                       QStringLiteral("Inscrição Orgão de Classe"), QStringLiteral("INSCRICAO"));
  edInscricaoMunicipal = f.Edit(grpDadosProfissionais, QStringLiteral("edInscricaoMunicipal"),
                                QStringLiteral("Inscrição Municipal"), QStringLiteral("INSCRICAO_MUNICIPAL"));
}

// Three outcomes. Text that does not parse, empty included, blanks the label. A code found in the
// embedded table shows its Nome. Any other number shows the out-of-table notice. For example " 42
// " is trimmed to 42 and looked up with Ocupacao(42).
void TfCadastrarProfissional::MostraOcupacaoCLW() {
  bool ok = false;
  const int codigo = edCoOcupacao->text().trimmed().toInt(&ok);
  const auto o = ok ? TTabelasCarneLeao::Embutidas().Ocupacao(codigo) : std::nullopt;
  lbOcupacaoCLW->setText(!ok ? QString() : o ? o->Nome : QStringLiteral("Código fora da tabela da Receita"));
}

// Works only while the row is being edited. It lists the occupations of the current year's table,
// preselects the entry whose code equals the field's trimmed text, or the first entry when none
// does, and writes back only the code.
void TfCadastrarProfissional::EscolheOcupacaoCLW() {
  if (!EmEdicao()) return;
  QStringList itens;
  const QList<TOcupacaoCLW> ocupacoes = TTabelasCarneLeao::Embutidas().OcupacoesDoAno(QDate::currentDate().year());
  int atual = 0;
  for (const TOcupacaoCLW& o : ocupacoes) {
    // itens.size() is read before the entry is appended, so atual is the index that entry will
    // have in the list.
    if (QString::number(o.Codigo) == edCoOcupacao->text().trimmed()) atual = int(itens.size());
    itens << QStringLiteral("%1 - %2").arg(o.Codigo).arg(o.Nome);
  }
  bool ok = false;
  // The list is not editable, so a choice is always one of the "code - name" entries. ok is false
  // when the dialog is cancelled.
  const QString escolha = QInputDialog::getItem(this, QStringLiteral("Ocupação"),
                                                QStringLiteral("Ocupação na tabela da Receita:"), itens, atual, false, &ok);
  // section keeps the text before the first " - ", so "5 - Name - Other" still yields "5" even
  // when a name holds the separator.
  if (ok) edCoOcupacao->setText(escolha.section(QStringLiteral(" - "), 0, 0));
  // Focus returns to the code field whether or not a choice was made.
  edCoOcupacao->setFocus();
}

// Every showing opens on the first tab, whatever tab was left open before.
void TfCadastrarProfissional::FormShow() {
  TfzRegistro::FormShow();
  PageDetalhe->setCurrentWidget(tabCadastro);
}

void TfCadastrarProfissional::ModoEdicao() {
  TfzRegistro::ModoEdicao();
  // The parameters button is off while a row is being edited. btnParametrizarClick also tests
  // EmEdicao, so a direct call is refused too.
  btnParametrizar->setEnabled(false);
}

void TfCadastrarProfissional::ModoConsulta() {
  TfzRegistro::ModoConsulta();
  btnParametrizar->setEnabled(true);
}

void TfCadastrarProfissional::btnIncluirClick() {
  // The base handler decides whether an insert really starts. When it does not, CurrentOperation
  // is not "I" and the defaults below are skipped.
  TfzRegistro::btnIncluirClick();
  if (CurrentOperation != u"I") return;
  // A new row starts with SITUACAO "A" and the health-receipt flag on N.
  DefineValorCampo(QStringLiteral("SITUACAO"), QStringLiteral("A"));
  cbReceitaSaude->setCurrentText(QStringLiteral("N"));
  PageDetalhe->setCurrentWidget(tabCadastro);
  edNome->setFocus();
}

void TfCadastrarProfissional::btnAlterarClick() {
  // With an empty key field there is no row to change, so the base handler is not reached.
  if (edIdProfissional->text().trimmed().isEmpty()) return;
  // The row keeps its own situation.
  DefineValorCampo(QStringLiteral("SITUACAO"), ValorCampo(QStringLiteral("SITUACAO")));
  TfzRegistro::btnAlterarClick();
  PageDetalhe->setCurrentWidget(tabCadastro);
  edNome->setFocus();
}

void TfCadastrarProfissional::btnExcluirClick() {
  // Both a key in the field and a non-negative LinhaAtual() are needed before anything is asked.
  const QString id = edIdProfissional->text().trimmed();
  if (id.isEmpty() || LinhaAtual() < 0) return;
  // The database deletes his books with him: the shared question names him
  // and says what goes with him.
  const QString detalhe = ConfirmacaoExclusaoProfissional(*fdm, id.toInt());
  // The detail is split at its first "?\n\n", and what follows the question mark is appended to
  // the standard question. For example "Q?\n\nL" contributes "\n\nL". A detail without that marker
  // is appended whole after a blank line.
  const qsizetype fim = detalhe.indexOf(QStringLiteral("?\n\n"));
  const QString pergunta = MensagemExclusao(1) + QStringLiteral("\n\nProfissional %1 - \"%2\"").arg(id,
                           ValorCampo(QStringLiteral("NOME")).toString().trimmed()) +
                           (fim < 0 ? QStringLiteral("\n\n") + detalhe : detalhe.mid(fim + 1));
  // The base handler deletes only when Confirma returns true.
  if (Confirma(pergunta, QStringLiteral("No"))) TfzRegistro::btnExcluirClick();
}

// The checks run in a fixed order, and the first failure ends the save on the tab that holds the
// problem. First the five groups through DataValidateControl, where true means a failure. Then the
// occupation code against the embedded table, then the CPF warning, which the user may accept.
// Only then does the base save.
bool TfCadastrarProfissional::btnSalvarClick() {
  // Taking focus away first gives the control being edited its focus-out, and QLineEdit emits
  // editingFinished then, before any field is checked.
  if (focusWidget()) focusWidget()->clearFocus();
  // The || stops at the first group that fails, so groups are checked in screen order. Each group
  // is passed with the tab page that holds it.
  if (DataValidateControl(grpDadosBasicos, tabCadastro) || DataValidateControl(grpEndereco, tabCadastro) ||
      DataValidateControl(grpComunicacao, tabCadastro) || DataValidateControl(grpDocumentos, tabComplementar) ||
      DataValidateControl(grpDadosProfissionais, tabComplementar))
    return false;
  const QString ocupacao = edCoOcupacao->text().trimmed();
  // An empty code is allowed. Any other code must be found by Ocupacao in the embedded table, or
  // the save stops on the second tab.
  if (!ocupacao.isEmpty() && !TTabelasCarneLeao::Embutidas().Ocupacao(ocupacao.toInt())) {
    Aviso(QStringLiteral("O código de ocupação %1 não existe na tabela da Receita.").arg(ocupacao));
    PageDetalhe->setCurrentWidget(tabComplementar);
    edCoOcupacao->setFocus();
    return false;
  }
  // AvisoDocumentos returning an empty string lets the save go on without a question. A non-empty
  // warning stops it unless the user confirms.
  const QString aviso = AvisoDocumentos(edCPF->text());
  if (!aviso.isEmpty() && !Confirma(aviso, QStringLiteral("No"))) {
    PageDetalhe->setCurrentWidget(tabComplementar);
    edCPF->setFocus();
    return false;
  }
  const bool ok = TfzRegistro::btnSalvarClick();
  // The first tab comes back only when the base reported success and the window has left edit
  // mode.
  if (ok && !EmEdicao()) PageDetalhe->setCurrentIndex(0);
  return ok;
}

void TfCadastrarProfissional::btnParametrizarClick() {
  // Needs browse mode and a current row. The dialog uses the same fdm as the register.
  if (EmEdicao() || LinhaAtual() < 0) return;
  TfParametrizarProfissional dlg(fdm, this);
  // The ID and trimmed name are filled before exec, because the dialog's FormShow runs when exec
  // shows it and reads the professional from the ID field.
  dlg.edIdProfissional->setText(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toString());
  dlg.edNomeProfissional->setText(ValorCampo(QStringLiteral("NOME")).toString().trimmed());
  dlg.exec();
  // Puts the register's help context back after the dialog has set its own.
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = HelpContextJanela;
}

// ---- parameters ---------------------------------------------------------------------

TfParametrizarProfissional::TfParametrizarProfissional(TfDAC* ADac, QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("fParametrizarProfissional"));
  setWindowTitle(QStringLiteral("Parametrizar Profissional"));
  // fdm is whatever ModuloDadosDialogo returns for ADac. prvProprio is the dialog's own slot for a
  // module and lives as long as the dialog.
  fdm = ModuloDadosDialogo(ADac, prvProprio);
  // Replaces the shared help context while the dialog is open. btnParametrizarClick restores the
  // register's value afterwards.
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = 112;

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo);
  edIdProfissional = CampoSomenteLeitura(this, QStringLiteral("edIdProfissional"));
  edNomeProfissional = CampoSomenteLeitura(this, QStringLiteral("edNomeProfissional"));
  topo->addWidget(new QLabel(QStringLiteral("ID Profissional"), this));
  topo->addWidget(edIdProfissional, 1);
  topo->addWidget(edNomeProfissional, 4);

  auto* grpINSS = new QGroupBox(QStringLiteral("Apuração INSS"), this);
  auto* fINSS = new QFormLayout(grpINSS);
  cbApuracao = new QComboBox(grpINSS);
  cbApuracao->setObjectName(QStringLiteral("cbApuracao"));
  // Editable and limited to 10 characters, so a stored period that is neither item can still be
  // shown by setCurrentText in FormShow and saved as typed.
  cbApuracao->setEditable(true);
  cbApuracao->addItems({QStringLiteral("Mensal"), QStringLiteral("Trimestral")});
  cbApuracao->lineEdit()->setMaxLength(10);
  fINSS->addRow(QStringLiteral("Período"), cbApuracao);
  raiz->addWidget(grpINSS);

  auto* grpISS = new QGroupBox(QStringLiteral("Imposto Sobre Serviços"), this);
  auto* fISS = new QFormLayout(grpISS);
  edAliquota = new TCampoNumerico(grpISS);
  edAliquota->setObjectName(QStringLiteral("edAliquota"));
  edAliquota->DefinePercentual();
  fISS->addRow(QStringLiteral("Alíquota"), edAliquota);
  raiz->addWidget(grpISS);

  auto* grpMun = new QGroupBox(QStringLiteral("Município para registro de feriados"), this);
  auto* fMun = new QFormLayout(grpMun);
  auto* linhaId = new QHBoxLayout;
  edIdMunicipio = new QLineEdit(grpMun);
  edIdMunicipio->setObjectName(QStringLiteral("edIdMunicipio"));
  btnPesquisarMunicipio = new QToolButton(grpMun);
  btnPesquisarMunicipio->setObjectName(QStringLiteral("btnPesquisarMunicipio"));
  btnPesquisarMunicipio->setText(QStringLiteral("..."));
  // The search button takes no focus, so Tab goes from the municipality ID straight to the next
  // field.
  btnPesquisarMunicipio->setFocusPolicy(Qt::NoFocus);
  linhaId->addWidget(edIdMunicipio);
  linhaId->addWidget(btnPesquisarMunicipio);
  fMun->addRow(QStringLiteral("ID Município"), linhaId);
  // Name, UF and CEP are display-only; MostraMunicipio fills them from the ID.
  edNomeMunicipio = CampoSomenteLeitura(this, QStringLiteral("edNomeMunicipio"));
  edUF = CampoSomenteLeitura(this, QStringLiteral("edUF"));
  edCEP = CampoSomenteLeitura(this, QStringLiteral("edCEP"));
  fMun->addRow(QStringLiteral("Município"), edNomeMunicipio);
  fMun->addRow(QStringLiteral("UF"), edUF);
  fMun->addRow(QStringLiteral("CEP"), edCEP);
  raiz->addWidget(grpMun);

  btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  // With auto-default off, Enter in a field does not press Gravar; saving needs a deliberate
  // click.
  btnGravar->setAutoDefault(false);
  raiz->addWidget(btnGravar, 0, Qt::AlignRight);

  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnPesquisarMunicipio, &QToolButton::clicked, this, [this] { edIdMunicipioButtonClick(); });
  // editingFinished also fires when the dialog hides and the field loses focus. The isVisible test
  // keeps the lookup and its warning from popping up then.
  connect(edIdMunicipio, &QLineEdit::editingFinished, this, [this] {
    if (isVisible()) edIdMunicipioExit();
  });
  OrdenaTabulacao(this);
}

TfParametrizarProfissional::~TfParametrizarProfissional() = default;

void TfParametrizarProfissional::showEvent(QShowEvent* AEvento) {
  QDialog::showEvent(AEvento);
  // Spontaneous show events come from the window system, for example restoring from minimised.
  // Reloading only on the program's own show keeps such a restore from discarding what was typed.
  if (!AEvento->spontaneous()) FormShow();
}

// Clears the municipality display, then reads the parameters of the ID in the top field. With no
// stored row, the period and the rate are blanked, and the municipality ID field keeps whatever
// text it held. A numeric ID in that field is then looked up to fill name, UF and CEP.
void TfParametrizarProfissional::FormShow() {
  edNomeMunicipio->clear();
  edUF->clear();
  edCEP->clear();
  const TParametrosProfissional p = LeParametros(*fdm, edIdProfissional->text().trimmed().toInt());
  if (p.Existe) {
    cbApuracao->setCurrentText(p.Apuracao);
    edAliquota->DefineValor(p.AliquotaISS);
    // A null municipality in the stored row leaves the field empty, and the lookup below is then
    // skipped.
    edIdMunicipio->setText(p.IdMunicipio.isNull() ? QString() : p.IdMunicipio.toString());
  } else {
    // Index -1 deselects the items, and setCurrentText empties the editable text as well.
    cbApuracao->setCurrentIndex(-1);
    cbApuracao->setCurrentText(QString());
    edAliquota->clear();
  }
  if (!edIdMunicipio->text().trimmed().isEmpty()) {
    bool ok = false;
    const int id = edIdMunicipio->text().trimmed().toInt(&ok);
    if (ok) MostraMunicipio(LeMunicipio(*fdm, id));
  }
}

void TfParametrizarProfissional::edIdMunicipioButtonClick() {
  TfPesquisarMunicipio dlg(nullptr, fdm);
  // Only the result 41 leads to reading the choice. Any other result leaves the field untouched.
  if (dlg.ExecutaModal() == 41) {
    const QVariant id = dlg.Escolha(QStringLiteral("ID_MUNICIPIO"));
    if (id.isValid()) {
      edIdMunicipio->setText(id.toString());
      // Runs the same lookup and warning as leaving the field by hand, then moves focus on.
      edIdMunicipioExit();
      focusNextChild();
    }
  }
}

void TfParametrizarProfissional::MostraMunicipio(const std::optional<TMunicipio>& AMunicipio) {
  // An absent municipality is shown through a default-built TMunicipio, so the three fields always
  // get written.
  const TMunicipio m = AMunicipio.value_or(TMunicipio{});
  edNomeMunicipio->setText(m.Nome);
  edUF->setText(m.UF);
  edCEP->setText(m.CEP);
}

// An empty field clears the display and is accepted. Otherwise the outcome rests only on whether a
// name came back. For example "abc" fails toInt, shows nothing and warns, and so does a number
// LeMunicipio does not find.
bool TfParametrizarProfissional::edIdMunicipioExit() {
  const QString texto = edIdMunicipio->text().trimmed();
  if (texto.isEmpty()) {
    edNomeMunicipio->clear();
    edUF->clear();
    edCEP->clear();
    return true;
  }
  bool ok = false;
  const int id = texto.toInt(&ok);
  MostraMunicipio(ok ? LeMunicipio(*fdm, id) : std::nullopt);
  if (edNomeMunicipio->text().isEmpty()) {
    MensagemAviso(QStringLiteral("Município \"%1\" não registrado!").arg(texto));
    edIdMunicipio->setFocus();
    return false;
  }
  return true;
}

bool TfParametrizarProfissional::btnGravarClick() {
  // A key that does not parse becomes 0 through toInt.
  const int id = edIdProfissional->text().trimmed().toInt();
  // Nothing is written while the rate is no number between 0 and 100.
  if (!edAliquota->Valido()) {
    MensagemAviso(edAliquota->MensagemInvalido(QStringLiteral("Alíquota")));
    edAliquota->setFocus();
    return false;
  }
  // When the field holds no value, the rate written is 0.
  const double aliquota = edAliquota->Valor().value_or(0.0);
  try {
    // The period text is trimmed, but the municipality ID is passed as typed. GravaParametros
    // reports a failure by throwing ErroCadastro, which MostraErro shows, and the dialog stays
    // open.
    GravaParametros(*fdm, id, cbApuracao->currentText().trimmed(), aliquota, edIdMunicipio->text());
  } catch (const ErroCadastro& e) {
    MostraErro(e);
    return false;
  }
  MensagemInformacao(QStringLiteral("Dados gravados!"));
  // Reloads from the database after a write, so the fields show what was stored.
  FormShow();
  return true;
}
