#include "obligations/ui/TfRegistrarObrigacoes.h"

#include "framework/Preferencias.h"
#include "framework/ui/ConsultaNome.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfPesquisar.h"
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

QPointer<TfRegistrarObrigacoes> fRegistrarObrigacoes;

namespace {

QLineEdit* NomeSomenteLeitura(QWidget* APai, const QString& ANome) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(ANome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QToolButton* BotaoPesquisa(QWidget* APai, const QString& ANome) {
  auto* b = new QToolButton(APai);
  b->setObjectName(ANome);
  b->setText(QStringLiteral("..."));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

int Inteiro(const QString& ATexto) { return ATexto.trimmed().toInt(); }


}  // namespace

TfRegistrarObrigacoes::TfRegistrarObrigacoes(QWidget* AParent)
    : TfRegistrarObrigacoes(std::make_unique<TfDAC>(), AParent) {}

TfRegistrarObrigacoes::TfRegistrarObrigacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent) : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fRegistrarObrigacoes"));
  setWindowTitle(QStringLiteral("Registrar Obrigações"));
  HelpContextJanela = 220;
  fdm = AdotaModuloDados(std::move(ADac));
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
  ModuloDialogo = [] { return std::make_unique<TfDAC>(); };
  Monta();
  fRegistrarObrigacoes = this;
}

TfRegistrarObrigacoes::~TfRegistrarObrigacoes() = default;

void TfRegistrarObrigacoes::Monta() {
  auto* filtro = static_cast<QHBoxLayout*>(pnlFiltrosColunas->layout());
  filtro->addWidget(new QLabel(QStringLiteral("ID Profissional"), pnlFiltrosColunas));
  edFiltroProfissional = new QLineEdit(pnlFiltrosColunas);
  edFiltroProfissional->setObjectName(QStringLiteral("edFiltroProfissional"));
  edFiltroProfissional->setMaximumWidth(80);
  btnFiltroProfissional = BotaoPesquisa(pnlFiltrosColunas, QStringLiteral("btnFiltroProfissional"));
  edFiltroNoProfissional = NomeSomenteLeitura(pnlFiltrosColunas, QStringLiteral("edFiltroNoProfissional"));
  filtro->addWidget(edFiltroProfissional);
  filtro->addWidget(btnFiltroProfissional);
  filtro->addWidget(edFiltroNoProfissional, 1);
  filtro->addWidget(new QLabel(QStringLiteral("Ano"), pnlFiltrosColunas));
  edFiltroAno = new QSpinBox(pnlFiltrosColunas);
  edFiltroAno->setObjectName(QStringLiteral("edFiltroAno"));
  edFiltroAno->setRange(0, 9999);
  edFiltroAno->setSpecialValueText(QStringLiteral(" "));
  filtro->addWidget(edFiltroAno);
  connect(edFiltroProfissional, &QLineEdit::editingFinished, this, [this] {
    if (isVisible() && !Fechando() && VerificaFiltroProfissional() && !EmEdicao()) btnRefreshClick();
  });
  connect(btnFiltroProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    if (dlg.ExecutaModal() != 41) return;
    const QVariant id = dlg.Escolha(QStringLiteral("ID_PROFISSIONAL"));
    if (!id.isValid()) return;
    edFiltroProfissional->setText(id.toString());
    if (VerificaFiltroProfissional() && !EmEdicao()) btnRefreshClick();
  });
  connect(edFiltroAno, &QSpinBox::valueChanged, this, [this] {
    if (isVisible() && !Fechando() && !EmEdicao()) btnRefreshClick();
  });

  btnRealizar = new QPushButton(QStringLiteral("Realizar (Receber ou Pagar)"), pnlRegistroSuperior);
  btnRealizar->setObjectName(QStringLiteral("btnRealizar"));
  pnlRegistroSuperior->layout()->addWidget(btnRealizar);
  connect(btnRealizar, &QPushButton::clicked, this, &TfRegistrarObrigacoes::btnRealizarClick);

  grpRegistro = new QGroupBox(pnlRegistroSuperior);
  grpRegistro->setObjectName(QStringLiteral("grpRegistro"));
  auto* form = new QFormLayout(grpRegistro);
  pnlRegistroSuperior->layout()->addWidget(grpRegistro);

  auto vincula = [this](QWidget* AControle, const QString& ANome, const QString& ARotulo, const QString& ACampo) {
    AControle->setObjectName(ANome);
    AControle->setProperty("rotulo", ARotulo);
    AControle->setToolTip(ARotulo);
    VinculaCampo(AControle, ACampo);
  };
  auto linha = [&](const QString& ARotulo, std::initializer_list<QWidget*> AControles) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : AControles)
      l->addWidget(w, qobject_cast<QLineEdit*>(w) && w->focusPolicy() == Qt::NoFocus ? 1 : 0);
    form->addRow(ARotulo, l);
  };
  auto id = [&](const QString& ANome, const QString& ARotulo, const QString& ACampo) {
    auto* e = new QLineEdit(grpRegistro);
    vincula(e, ANome, ARotulo, ACampo);
    e->setMaximumWidth(90);
    return e;
  };
  auto nome = [&](const QString& ANome, const QString& ACampo) {
    QLineEdit* e = NomeSomenteLeitura(grpRegistro, ANome);
    VinculaCampo(e, ACampo);
    DefineSomenteLeitura(e, true);
    return e;
  };

  edIdProfissional = id(QStringLiteral("edIdProfissional"), QStringLiteral("ID Profissional"),
                        QStringLiteral("ID_PROFISSIONAL"));
  btnPesquisaProfissional = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaProfissional"));
  edNoProfissional = nome(QStringLiteral("edNoProfissional"), QStringLiteral("NO_PROFISSIONAL"));
  linha(QStringLiteral("ID Profissional"), {edIdProfissional, btnPesquisaProfissional, edNoProfissional});

  edNuObrigacao = nome(QStringLiteral("edNuObrigacao"), QStringLiteral("NU_OBRIGACAO"));
  edNuObrigacao->setMaximumWidth(90);
  edRubrica = nome(QStringLiteral("edRubrica"), QStringLiteral("RUBRICA"));
  linha(QStringLiteral("NU Obrigação"), {edNuObrigacao, edRubrica});

  edIdPessoa = id(QStringLiteral("edIdPessoa"), QStringLiteral("ID Pessoa"), QStringLiteral("ID_PESSOA"));
  btnPesquisaPessoa = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaPessoa"));
  edNoPessoa = nome(QStringLiteral("edNoPessoa"), QStringLiteral("NO_PESSOA"));
  linha(QStringLiteral("ID Pessoa"), {edIdPessoa, btnPesquisaPessoa, edNoPessoa});

  edDtVencimento = new TCampoData(grpRegistro);
  vincula(edDtVencimento, QStringLiteral("edDtVencimento"), QStringLiteral("Dt Vencimento"),
          QStringLiteral("DT_VENCIMENTO"));
  form->addRow(QStringLiteral("Data Vencimento"), edDtVencimento);

  edIdGrupo = id(QStringLiteral("edIdGrupo"), QStringLiteral("ID Grupo"), QStringLiteral("ID_GRUPO"));
  btnPesquisaGrupo = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaGrupo"));
  edDeGrupo = nome(QStringLiteral("edDeGrupo"), QStringLiteral("DE_GRUPO"));
  linha(QStringLiteral("ID Grupo"), {edIdGrupo, btnPesquisaGrupo, edDeGrupo});

  edIdConta = id(QStringLiteral("edIdConta"), QStringLiteral("ID Conta"), QStringLiteral("ID_CONTA"));
  btnPesquisaConta = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaConta"));
  edDeConta = nome(QStringLiteral("edDeConta"), QStringLiteral("DE_CONTA"));
  linha(QStringLiteral("ID Conta"), {edIdConta, btnPesquisaConta, edDeConta});

  edHistorico = new QLineEdit(grpRegistro);
  vincula(edHistorico, QStringLiteral("edHistorico"), QStringLiteral("Histórico"), QStringLiteral("HISTORICO"));
  form->addRow(QStringLiteral("Histórico"), edHistorico);
  edDocumento = new QLineEdit(grpRegistro);
  vincula(edDocumento, QStringLiteral("edDocumento"), QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"));
  form->addRow(QStringLiteral("Documento"), edDocumento);
  edValor = new TCampoNumerico(grpRegistro);
  vincula(edValor, QStringLiteral("edValor"), QStringLiteral("Valor"), QStringLiteral("VALOR"));
  edValor->DefineValorMonetario();
  form->addRow(QStringLiteral("Valor"), edValor);
  edDtPagamento = new TCampoData(grpRegistro);
  vincula(edDtPagamento, QStringLiteral("edDtPagamento"), QStringLiteral("Data Pagamento"),
          QStringLiteral("DT_PAGAMENTO"));
  DefineSomenteLeitura(edDtPagamento, true);
  edDtPagamento->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Data Pagamento"), edDtPagamento);
  edVrEfetivo = new TCampoNumerico(grpRegistro);
  vincula(edVrEfetivo, QStringLiteral("edVrEfetivo"), QStringLiteral("Valor Efetivo"), QStringLiteral("VR_EFETIVO"));
  DefineSomenteLeitura(edVrEfetivo, true);
  edVrEfetivo->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Valor Efetivo"), edVrEfetivo);

  auto aoSair = [this](QLineEdit* AEdit, bool (TfRegistrarObrigacoes::*AVerifica)()) {
    connect(AEdit, &QLineEdit::editingFinished, this, [this, AVerifica] {
      if (isVisible() && !Fechando() && EmEdicao()) (this->*AVerifica)();
    });
  };
  aoSair(edIdProfissional, &TfRegistrarObrigacoes::VerificaProfissional);
  aoSair(edIdPessoa, &TfRegistrarObrigacoes::VerificaPessoa);
  aoSair(edIdGrupo, &TfRegistrarObrigacoes::VerificaGrupo);
  aoSair(edIdConta, &TfRegistrarObrigacoes::VerificaConta);

  connect(btnPesquisaProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_PROFISSIONAL"), edIdProfissional)) VerificaProfissional();
  });
  connect(btnPesquisaPessoa, &QToolButton::clicked, this, [this] {
    TfPesquisarPessoa dlg(nullptr, fdm);
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_PESSOA"), edIdPessoa)) VerificaPessoa();
  });
  connect(btnPesquisaGrupo, &QToolButton::clicked, this, [this] {
    TfPesquisarGrupo dlg(nullptr, fdm);
    dlg.AddWhere(QStringLiteral(" and ID_GRUPO in (1, 2, 3, 4) "));
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_GRUPO"), edIdGrupo)) VerificaGrupo();
  });
  connect(btnPesquisaConta, &QToolButton::clicked, this, [this] {
    if (!EmEdicao()) return;
    const QString grupo = edIdGrupo->text().trimmed();
    if (grupo.isEmpty()) {
      Aviso(QStringLiteral("Informe o ID Grupo!"));
      edIdGrupo->setFocus();
      return;
    }
    TfPesquisarConta dlg(nullptr, fdm);
    dlg.AddWhere(QStringLiteral(" and A.ID_GRUPO = ?"), {Inteiro(grupo)});
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_CONTA"), edIdConta)) VerificaConta();
  });
}

void TfRegistrarObrigacoes::FormShow() {
  {
    const QSignalBlocker bloqueio(edFiltroAno);
    edFiltroAno->setValue(QDate::currentDate().year());
  }
  TfzRegistro::FormShow();
  if (!EmEdicao()) btnRefreshClick();
  edFiltroProfissional->setFocus();
}

// ---- lookups --------------------------------------------------------------------

bool TfRegistrarObrigacoes::VerificaProfissional() {
  return ConsultaNome(this, edIdProfissional, edNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfRegistrarObrigacoes::VerificaFiltroProfissional() {
  return ConsultaNome(this, edFiltroProfissional, edFiltroNoProfissional,
                  QStringLiteral("Profissional \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfRegistrarObrigacoes::VerificaPessoa() {
  return ConsultaNome(this, edIdPessoa, edNoPessoa, QStringLiteral("Pessoa \"%1\" não registrada!"),
                  [this](const QString& id) { return fdm->RecuperaPessoa(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfRegistrarObrigacoes::VerificaGrupo() {
  return ConsultaNome(this, edIdGrupo, edDeGrupo, QStringLiteral("Grupo \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaGrupo(Inteiro(id), QStringLiteral("DESCRICAO")); },
                  prvVerificando);
}

bool TfRegistrarObrigacoes::VerificaConta() {
  const bool ok = ConsultaNome(
      this, edIdConta, edDeConta, QStringLiteral("Conta \"%1\" não registrada!"),
      [this](const QString& id) {
        return fdm->RecuperaConta(Inteiro(edIdGrupo->text()), Inteiro(id), QStringLiteral("DESCRICAO"));
      },
      prvVerificando);
  // Shown only; the rubric saved is built from group and account at save.
  if (ok && !edIdConta->text().trimmed().isEmpty() && !edIdGrupo->text().trimmed().isEmpty())
    edRubrica->setText(RubricaObrigacao(Inteiro(edIdGrupo->text()), Inteiro(edIdConta->text())));
  return ok;
}

// ---- list -----------------------------------------------------------------------

void TfRegistrarObrigacoes::btnRefreshClick() {
  TfzRegistro::btnRefreshClick();
  if (EmEdicao()) return;
  FilterText.clear();
  FilterParams.clear();
  const int guardado = Preferencias().ProfissionalFiltro();
  if (edFiltroProfissional->text().trimmed().isEmpty() && guardado > 0) {
    edFiltroProfissional->setText(QString::number(guardado));
    VerificaFiltroProfissional();
  }
  const int ano = Preferencias().Ano(AnoFiltro::Obrigacao);
  if (edFiltroAno->value() == 0 && ano > 0) {
    const QSignalBlocker bloqueio(edFiltroAno);
    edFiltroAno->setValue(ano);
  }
  const QString prof = edFiltroProfissional->text().trimmed();
  if (prof.isEmpty()) return;
  // Ids are bound, never pasted into the statement.
  FilterText = QStringLiteral(" and A.ID_PROFISSIONAL = ?");
  FilterParams << Inteiro(prof);
  if (edFiltroAno->value() > 0) {
    FilterText += QStringLiteral(" and A.ANO = ?");
    FilterParams << edFiltroAno->value();
  }
  AtualizaConsulta();
  Preferencias().DefineProfissionalFiltro(Inteiro(prof));
  Preferencias().DefineAno(AnoFiltro::Obrigacao, edFiltroAno->value());
}

// ---- edit cycle -----------------------------------------------------------------

void TfRegistrarObrigacoes::DefineChaveEditavel(bool AInclusao) {
  DefineSomenteLeitura(edIdProfissional, !AInclusao);
  btnPesquisaProfissional->setEnabled(AInclusao);
}

void TfRegistrarObrigacoes::btnIncluirClick() {
  DefineChaveEditavel(true);
  TfzRegistro::btnIncluirClick();
  if (CurrentOperation != u"I") return;
  edIdProfissional->setText(edFiltroProfissional->text().trimmed());
  edNoProfissional->setText(edFiltroNoProfissional->text());
  edDtVencimento->DefineData(QDate::currentDate());
  edIdProfissional->setFocus();
}

void TfRegistrarObrigacoes::btnAlterarClick() {
  if (EmEdicao() || LinhaAtual() < 0 || ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull()) return;
  if (ValorCampo(QStringLiteral("SITUACAO")).toString().trimmed() == u"R") {
    MensagemAviso(MensagemExclusao(2));
    return;
  }
  DefineChaveEditavel(false);
  TfzRegistro::btnAlterarClick();
  if (CurrentOperation != u"A") {
    DefineChaveEditavel(true);
    return;
  }
  // The base window has shown the row as it is stored now: that is what the
  // user alters.
  prvVista = ObrigacaoDosControles();
  edIdPessoa->setFocus();
}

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
  if (QWidget* f = focusWidget()) f->clearFocus();
  // Required fields, in this order; the first empty one is reported.
  const std::pair<QWidget*, const char16_t*> obrigatorios[] = {
      {edDocumento, u"Documento"}, {edHistorico, u"Histórico"}, {edIdPessoa, u"ID Pessoa"},
      {edDtVencimento, u"Dt Vencimento"}, {edIdGrupo, u"ID Grupo"}, {edIdConta, u"ID Conta"}};
  for (const auto& [controle, rotulo] : obrigatorios) {
    if (!static_cast<QLineEdit*>(controle)->text().trimmed().isEmpty()) continue;
    Aviso(QString(TextoCampoSemValor()).replace(QStringLiteral("%s"), QString::fromUtf16(rotulo)));
    controle->setFocus();
    return false;
  }
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  const QString grupo = edIdGrupo->text().trimmed();
  if (grupo != u"1" && grupo != u"2" && grupo != u"3" && grupo != u"4") {
    Aviso(QStringLiteral("Preencha o campo \"Grupo\" com valor entre \"1\" e \"4\"!"));
    edIdGrupo->setFocus();
    return false;
  }
  if (!VerificaProfissional() || !VerificaPessoa() || !VerificaGrupo() || !VerificaConta()) return false;

  TObrigacao o = ObrigacaoDosControles();
  try {
    if (CurrentOperation == u"I")
      o.NuObrigacao = IncluiObrigacao(*fdm, o);
    else
      AlteraObrigacao(*fdm, prvVista, o);
  } catch (const Erro& e) {
    MensagemErro(e.Mensagem());
    return false;
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    return false;
  }
  const bool repete = CurrentOperation == u"I" && RepeteInclusao();
  ConcluiGravacao({QString::number(o.IdProfissional), QString::number(o.NuObrigacao)});
  DefineChaveEditavel(true);
  if (repete) btnIncluirClick();
  return true;
}

void TfRegistrarObrigacoes::btnExcluirClick() {
  if (EmEdicao() || !btnExcluir->isEnabled() || LinhaAtual() < 0 ||
      ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull())
    return;
  const bool realizada = ValorCampo(QStringLiteral("SITUACAO")).toString().trimmed() == u"R";
  if (!Confirma(MensagemExclusao(realizada ? 3 : 1), QStringLiteral("Yes"))) return;
  const int prof = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  const int numero = ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt();
  try {
    ExcluiObrigacao(*fdm, prof, numero);
  } catch (const Erro& e) {
    MensagemErro(e.Mensagem());
    return;
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    return;
  }
  btnRefreshClick();
}

void TfRegistrarObrigacoes::btnRealizarClick() {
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
  d.DtVencimento = ValorCampo(QStringLiteral("DT_VENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
  d.Historico = ValorCampo(QStringLiteral("HISTORICO")).toString();
  d.Documento = ValorCampo(QStringLiteral("DOCUMENTO")).toString();
  const QVariant valor = ValorCampo(QStringLiteral("VALOR"));
  d.Valor = FbLeDinheiro(valor);
  try {
    std::unique_ptr<TfRealizarObrigacao> dialogo;
    if (ObrigacaoCredito(d.IdGrupo))
      dialogo = std::make_unique<TfReceberObrigacoes>(ModuloDialogo(), this);
    else
      dialogo = std::make_unique<TfPagarObrigacoes>(ModuloDialogo(), this);
    dialogo->Preenche(d);
    MostraDialogo(*dialogo);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  btnRefreshClick();
  LocalizaRegistro(KeyNames.split(u';'), {QString::number(d.IdProfissional), QString::number(d.NuObrigacao)});
}
