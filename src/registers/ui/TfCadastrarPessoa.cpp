/*
 * Runs the register of persons, individuals ("Física") and companies ("Jurídica"), on top of
 * TfzRegistro. The form has three field groups and a grid showing id, type, CPF, CNPJ and name.
 * Ids 1 and 2 are refused for deletion before any confirmation is asked. Saving validates the
 * three groups in order, then asks AvisoDocumentos about the CPF and CNPJ. A non-empty warning
 * must be confirmed, and declining it sends focus to the document field and cancels the save.
 */
#include "registers/ui/TfCadastrarPessoa.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "registers/RegrasCadastro.h"
#include "framework/ui/ktFuncsUi.h"
#include "registers/ui/FormularioCadastro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>

QPointer<TfCadastrarPessoa> fCadastrarPessoa;

namespace {
// Ids of the unidentified individual and company.
bool PessoaPadrao(const QString& AId) { return AId.trimmed() == u"1" || AId.trimmed() == u"2"; }
}  // namespace

TfCadastrarPessoa::TfCadastrarPessoa(QWidget* AParent)
    : TfCadastrarPessoa(std::make_unique<TfDAC>(), AParent) {}

TfCadastrarPessoa::TfCadastrarPessoa(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fCadastrarPessoa"));
  setWindowTitle(QStringLiteral("Cadastrar Pessoas"));
  HelpContextJanela = 120;
  // The window takes ownership of the module; KeyNames, the data set and the automatic key all
  // read fdm, so it is set first.
  fdm = AdotaModuloDados(std::move(ADac));
  KeyNames = fdm->GetKeyNames(QStringLiteral("PESSOA"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSPessoa"));
  OrderText = QStringLiteral(" order by ID_PESSOA ");
  // Only these five columns appear in the grid, with the widths given below.
  DefineColunasVisiveis({QStringLiteral("ID_PESSOA"), QStringLiteral("TIPO"), QStringLiteral("CPF"),
                         QStringLiteral("CNPJ"), QStringLiteral("NOME")});
  DefineLarguraColuna(QStringLiteral("ID_PESSOA"), 80);
  DefineLarguraColuna(QStringLiteral("TIPO"), 80);
  DefineLarguraColuna(QStringLiteral("CPF"), 80);
  DefineLarguraColuna(QStringLiteral("CNPJ"), 80);
  DefineLarguraColuna(QStringLiteral("NOME"), 200);
  // ID_PESSOA is filled automatically, hence the read-only id editor in Monta.
  DefineChaveAutomatica(QStringLiteral("ID_PESSOA"), QStringLiteral("PESSOA"));
  Monta();
  fCadastrarPessoa = this;
}

TfCadastrarPessoa::~TfCadastrarPessoa() = default;

void TfCadastrarPessoa::Monta() {
  const TFormularioCadastro f(this);
  grpDadosBasicos = f.Grupo(pnlRegistroSuperior, QStringLiteral("grpDadosBasicos"), QStringLiteral("Dados Básicos"));
  edIdPessoa =
      f.Edit(grpDadosBasicos, QStringLiteral("edIdPessoa"), QStringLiteral("ID Pessoa"), QStringLiteral("ID_PESSOA"));
  DefineSomenteLeitura(edIdPessoa, true);
  edNome = f.Edit(grpDadosBasicos, QStringLiteral("edNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), {}, -1);
  cbTipo = f.Combo(grpDadosBasicos, QStringLiteral("cbTipo"), QStringLiteral("Tipo"), QStringLiteral("TIPO"), -1);
  // btnIncluirClick picks the default type by this exact text, "Física".
  cbTipo->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
  edFantasia = f.Edit(grpDadosBasicos, QStringLiteral("edFantasia"), QStringLiteral("Nome Fantasia"),
                      QStringLiteral("FANTASIA"));
  edCPF = f.Edit(grpDadosBasicos, QStringLiteral("edCPF"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                 QStringLiteral("CPF"));
  edCNPJ = f.Edit(grpDadosBasicos, QStringLiteral("edCNPJ"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"),
                  QStringLiteral("CNPJ"));
  // The check digits are verified at saving, with a warning the user may pass.
  edCPF->setToolTip(QStringLiteral("Número do cadastro de pessoa física"));
  edCNPJ->setToolTip(QStringLiteral("Número do cadastro de pessoa jurídica"));

  grpEndereco = f.Grupo(pnlRegistroSuperior, QStringLiteral("grpEndereco"), QStringLiteral("Endereço"));
  edLogradouro = f.Edit(grpEndereco, QStringLiteral("edLogradouro"), QStringLiteral("Rua, Avenida, etc."),
                        QStringLiteral("LOGRADOURO"));
  edBairro = f.Edit(grpEndereco, QStringLiteral("edBairro"), QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
  cbUF = f.Combo(grpEndereco, QStringLiteral("cbUF"), QStringLiteral("UF"), QStringLiteral("UF"), 0);
  CarregaUF(cbUF, true);
  edCEP =
      f.Edit(grpEndereco, QStringLiteral("edCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"), QStringLiteral("CEP"));
  edCidade = f.Edit(grpEndereco, QStringLiteral("edCidade"), QStringLiteral("Cidade"), QStringLiteral("CIDADE"));
  edPais = f.Edit(grpEndereco, QStringLiteral("edPais"), QStringLiteral("País"), QStringLiteral("PAIS"));

  grpComunicacao = f.Grupo(pnlRegistroSuperior, QStringLiteral("grpComunicacao"), QStringLiteral("Comunicação"));
  edTelefoneFixo = f.Edit(grpComunicacao, QStringLiteral("edTelefoneFixo"), QStringLiteral("Telefone Fixo"),
                          QStringLiteral("TELEFONE_FIXO"), QStringLiteral("FONE"));
  edTelefoneCelular = f.Edit(grpComunicacao, QStringLiteral("edTelefoneCelular"), QStringLiteral("Telefone Celular"),
                             QStringLiteral("TELEFONE_CELULAR"), QStringLiteral("FONE"));
  edEmail = f.Edit(grpComunicacao, QStringLiteral("edEmail"), QStringLiteral("Email"), QStringLiteral("EMAIL"));
}

void TfCadastrarPessoa::btnIncluirClick() {
  TfzRegistro::btnIncluirClick();
  if (CurrentOperation != u"I") return;
  // The type defaults to Física only after the base class really started an insert ("I").
  cbTipo->setCurrentText(QStringLiteral("Física"));
  cbTipo->setFocus();
}

void TfCadastrarPessoa::btnAlterarClick() {
  if (edIdPessoa->text().trimmed().isEmpty()) return;
  TfzRegistro::btnAlterarClick();
  cbTipo->setFocus();
}

void TfCadastrarPessoa::btnExcluirClick() {
  const QString id = edIdPessoa->text();
  // A blank id means there is no row, so nothing happens.
  if (id.trimmed().isEmpty()) return;
  if (PessoaPadrao(id)) {
    MensagemAviso(QStringLiteral("Pessoa padrão do sistema não pode ser excluída!"));
    return;
  }
  if (Confirma(MensagemExclusao(1), QStringLiteral("Yes"))) TfzRegistro::btnExcluirClick();
}

bool TfCadastrarPessoa::btnSalvarClick() {
  // The || chain stops at the first group that fails, so later groups are not checked until that
  // one is fixed.
  if (DataValidateControl(grpDadosBasicos, tabRegistro) || DataValidateControl(grpEndereco, tabRegistro) ||
      DataValidateControl(grpComunicacao, tabRegistro))
    return false;
  const QString aviso = AvisoDocumentos(edCPF->text(), edCNPJ->text());
  // An empty warning skips the question entirely; a declined warning stops the save.
  if (!aviso.isEmpty() && !Confirma(aviso, QStringLiteral("No"))) {
    (ValidaCPF(edCPF->text()) ? edCNPJ : edCPF)->setFocus();
    return false;
  }
  // The base class saves only after both checks pass.
  return TfzRegistro::btnSalvarClick();
}
