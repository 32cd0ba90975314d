#include "registers/ui/TfCadastrarPessoa.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ui/ktFuncsUi.h"

#include <QComboBox>
#include <QFormLayout>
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
    : TfzRegistro(AParent), prvDac(std::move(ADac)) {
  setObjectName(QStringLiteral("fCadastrarPessoa"));
  setWindowTitle(QStringLiteral("Cadastrar Pessoas"));
  HelpContextJanela = 120;
  fdm = prvDac.get();
  KeyNames = fdm->GetKeyNames(QStringLiteral("PESSOA"), QStringLiteral("Default"));
  DefineDataSet(fdm, QStringLiteral("DSPessoa"));
  OrderText = QStringLiteral(" order by ID_PESSOA ");
  DefineColunasVisiveis({QStringLiteral("ID_PESSOA"), QStringLiteral("TIPO"), QStringLiteral("CPF"),
                         QStringLiteral("CNPJ"), QStringLiteral("NOME")});
  DefineChaveAutomatica(QStringLiteral("ID_PESSOA"), QStringLiteral("PESSOA"));
  Monta();
  fCadastrarPessoa = this;
}

TfCadastrarPessoa::~TfCadastrarPessoa() {
  // The grid's model reads through the data module: let it go first.
  if (DBGrid) DBGrid->setModel(nullptr);
}

void TfCadastrarPessoa::Monta() {
  auto grupo = [this](const QString& ANome, const QString& ATitulo) {
    auto* g = new QGroupBox(ATitulo, pnlRegistroSuperior);
    g->setObjectName(ANome);
    new QFormLayout(g);
    pnlRegistroSuperior->layout()->addWidget(g);
    return g;
  };
  auto edit = [this](QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                     const QString& AMascara = {}, int ATag = 0) {
    auto* e = new QLineEdit(AGrupo);
    e->setObjectName(ANome);
    e->setProperty("tag", ATag);
    e->setToolTip(ARotulo);
    static_cast<QFormLayout*>(AGrupo->layout())->addRow(ARotulo, e);
    VinculaCampo(e, ACampo, AMascara);
    return e;
  };
  auto combo = [this](QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo, int ATag) {
    auto* c = new QComboBox(AGrupo);
    c->setObjectName(ANome);
    c->setProperty("tag", ATag);
    c->setToolTip(ARotulo);
    static_cast<QFormLayout*>(AGrupo->layout())->addRow(ARotulo, c);
    VinculaCampo(c, ACampo);
    return c;
  };

  grpDadosBasicos = grupo(QStringLiteral("grpDadosBasicos"), QStringLiteral("Dados Básicos"));
  edIdPessoa = edit(grpDadosBasicos, QStringLiteral("edIdPessoa"), QStringLiteral("ID Pessoa"), QStringLiteral("ID_PESSOA"));
  DefineSomenteLeitura(edIdPessoa, true);
  edNome = edit(grpDadosBasicos, QStringLiteral("edNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), {}, -1);
  cbTipo = combo(grpDadosBasicos, QStringLiteral("cbTipo"), QStringLiteral("Tipo"), QStringLiteral("TIPO"), -1);
  cbTipo->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
  edFantasia = edit(grpDadosBasicos, QStringLiteral("edFantasia"), QStringLiteral("Nome Fantasia"), QStringLiteral("FANTASIA"));
  edCPF = edit(grpDadosBasicos, QStringLiteral("edCPF"), QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("CPF"));
  edCNPJ = edit(grpDadosBasicos, QStringLiteral("edCNPJ"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ"));
  // No check-digit rule here: the hints carry no kind.
  edCPF->setToolTip(QStringLiteral("Número do cadastro de pessoa física"));
  edCNPJ->setToolTip(QStringLiteral("Número do cadastro de pessoa jurídica"));

  grpEndereco = grupo(QStringLiteral("grpEndereco"), QStringLiteral("Endereço"));
  edLogradouro = edit(grpEndereco, QStringLiteral("edLogradouro"), QStringLiteral("Rua, Avenida, etc."),
                      QStringLiteral("LOGRADOURO"));
  edBairro = edit(grpEndereco, QStringLiteral("edBairro"), QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
  cbUF = combo(grpEndereco, QStringLiteral("cbUF"), QStringLiteral("UF"), QStringLiteral("UF"), 0);
  CarregaUF(cbUF, true);
  edCEP = edit(grpEndereco, QStringLiteral("edCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"), QStringLiteral("CEP"));
  edCidade = edit(grpEndereco, QStringLiteral("edCidade"), QStringLiteral("Cidade"), QStringLiteral("CIDADE"));
  edPais = edit(grpEndereco, QStringLiteral("edPais"), QStringLiteral("País"), QStringLiteral("PAIS"));

  grpComunicacao = grupo(QStringLiteral("grpComunicacao"), QStringLiteral("Comunicação"));
  edTelefoneFixo = edit(grpComunicacao, QStringLiteral("edTelefoneFixo"), QStringLiteral("Telefone Fixo"),
                        QStringLiteral("TELEFONE_FIXO"), QStringLiteral("FONE"));
  edTelefoneCelular = edit(grpComunicacao, QStringLiteral("edTelefoneCelular"), QStringLiteral("Telefone Celular"),
                           QStringLiteral("TELEFONE_CELULAR"), QStringLiteral("FONE"));
  edEmail = edit(grpComunicacao, QStringLiteral("edEmail"), QStringLiteral("Email"), QStringLiteral("EMAIL"));
}

void TfCadastrarPessoa::btnIncluirClick() {
  TfzRegistro::btnIncluirClick();
  if (CurrentOperation != u"I") return;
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
  if (id.trimmed().isEmpty()) return;
  if (PessoaPadrao(id)) {
    MensagemAviso(QStringLiteral("Pessoa padrão do sistema não pode ser excluída!"));
    return;
  }
  if (Confirma(QStringLiteral("Excluir o registro?"), QStringLiteral("Yes"))) TfzRegistro::btnExcluirClick();
}

bool TfCadastrarPessoa::btnSalvarClick() {
  if (DataValidateControl(grpDadosBasicos, tabRegistro) || DataValidateControl(grpEndereco, tabRegistro) ||
      DataValidateControl(grpComunicacao, tabRegistro))
    return false;
  return TfzRegistro::btnSalvarClick();
}
