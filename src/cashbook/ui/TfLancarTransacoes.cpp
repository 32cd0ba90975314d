#include "cashbook/ui/TfLancarTransacoes.h"

#include "framework/Preferencias.h"
#include "framework/ui/ConsultaNome.h"

#include "cashbook/ui/TfEmitirReciboPadrao.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfPesquisar.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

QPointer<TfLancarTransacoes> fLancarTransacoes;

namespace {

const QColor CorCredito(166, 202, 240);  // sky blue
const QColor CorDebito(192, 220, 192);   // money green

// Paints each posting in the colour of its direction.
class TCoresTransacao : public QStyledItemDelegate {
 public:
  explicit TCoresTransacao(TfLancarTransacoes* AJanela) : QStyledItemDelegate(AJanela), prvJanela(AJanela) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* AOpcao, const QModelIndex& AIndice) const override {
    QStyledItemDelegate::initStyleOption(AOpcao, AIndice);
    const int grupo = prvJanela->ValorCampo(QStringLiteral("ID_GRUPO"), AIndice.row()).toInt();
    if (grupo > 0) AOpcao->backgroundBrush = GrupoCredito(grupo) ? CorCredito : CorDebito;
  }

 private:
  TfLancarTransacoes* prvJanela;
};

QLabel* Amostra(QWidget* APai, const QColor& ACor) {
  auto* l = new QLabel(APai);
  l->setFixedSize(24, 14);
  l->setStyleSheet(QStringLiteral("background-color: %1; border-right: 2px solid black;").arg(ACor.name()));
  return l;
}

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

TfLancarTransacoes::TfLancarTransacoes(QWidget* AParent)
    : TfLancarTransacoes(std::make_unique<TfDAC>(), AParent) {}

TfLancarTransacoes::TfLancarTransacoes(std::unique_ptr<TfDAC> ADac, QWidget* AParent) : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fLancarTransacoes"));
  setWindowTitle(QStringLiteral("Lançar Transações"));
  HelpContextJanela = 180;
  fdm = AdotaModuloDados(std::move(ADac));
  KeyNames = fdm->GetKeyNames(QStringLiteral("TRANSACAO"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSTransacao"));
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.NU_TRANSACAO ");
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_TRANSACAO"), QStringLiteral("DATA"),
                         QStringLiteral("RUBRICA"), QStringLiteral("HISTORICO"), QStringLiteral("DOCUMENTO"),
                         QStringLiteral("VALOR"), QStringLiteral("NU_OBRIGACAO"), QStringLiteral("NU_RPA"),
                         QStringLiteral("NO_PROFISSIONAL")});
  DBGrid->setItemDelegate(new TCoresTransacao(this));
  // The receipt opens the standard receipt of a credit posting.
  btnReport->setToolTip(QStringLiteral("Recibo"));
  btnReport->setProperty("tag", 0);
  Monta();
  fLancarTransacoes = this;
}

TfLancarTransacoes::~TfLancarTransacoes() = default;

void TfLancarTransacoes::Monta() {
  // Filter bar.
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
    if (isVisible() && !Fechando() && VerificaFiltroProfissional()) AplicaFiltro();
  });
  connect(btnFiltroProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    if (dlg.ExecutaModal() != 41) return;
    const QVariant id = dlg.Escolha(QStringLiteral("ID_PROFISSIONAL"));
    if (!id.isValid()) return;
    edFiltroProfissional->setText(id.toString());
    if (VerificaFiltroProfissional()) AplicaFiltro();
  });
  connect(edFiltroAno, &QSpinBox::valueChanged, this, [this] {
    if (isVisible() && !Fechando() && !EmEdicao()) AplicaFiltro();
  });

  // Legend of the row colours.
  auto* legenda = static_cast<QHBoxLayout*>(pnlActions->layout());
  legenda->addWidget(Amostra(pnlActions, CorCredito));
  legenda->addWidget(new QLabel(QStringLiteral("Transação a Crédito"), pnlActions));
  legenda->addWidget(Amostra(pnlActions, CorDebito));
  legenda->addWidget(new QLabel(QStringLiteral("Transação a Débito"), pnlActions));
  legenda->addStretch();

  // Record.
  grpRegistro = new QGroupBox(pnlRegistroSuperior);
  grpRegistro->setObjectName(QStringLiteral("grpRegistro"));
  auto* form = new QFormLayout(grpRegistro);
  pnlRegistroSuperior->layout()->addWidget(grpRegistro);

  // A control bound to its field, captioned for the messages.
  auto vincula = [this](QWidget* AControle, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                        int ATag = 0) {
    AControle->setObjectName(ANome);
    AControle->setProperty("tag", ATag);
    AControle->setProperty("rotulo", ARotulo);
    AControle->setToolTip(ARotulo);
    VinculaCampo(AControle, ACampo);
  };
  auto linha = [&](const QString& ARotulo, std::initializer_list<QWidget*> AControles) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : AControles) l->addWidget(w, qobject_cast<QLineEdit*>(w) && w->focusPolicy() == Qt::NoFocus ? 1 : 0);
    form->addRow(ARotulo, l);
  };
  auto id = [&](const QString& ANome, const QString& ARotulo, const QString& ACampo, int ATag = 0) {
    auto* e = new QLineEdit(grpRegistro);
    vincula(e, ANome, ARotulo, ACampo, ATag);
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
                        QStringLiteral("ID_PROFISSIONAL"), -1);
  btnPesquisaProfissional = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaProfissional"));
  edNoProfissional = nome(QStringLiteral("edNoProfissional"), QStringLiteral("NO_PROFISSIONAL"));
  linha(QStringLiteral("ID Profissional"), {edIdProfissional, btnPesquisaProfissional, edNoProfissional});

  edNuTransacao = id(QStringLiteral("edNuTransacao"), QStringLiteral("NU Transação"), QStringLiteral("NU_TRANSACAO"));
  edRubrica = id(QStringLiteral("edRubrica"), QStringLiteral("Rubrica"), QStringLiteral("RUBRICA"));
  edNuRPA = id(QStringLiteral("edNuRPA"), QStringLiteral("NU RPA"), QStringLiteral("NU_RPA"));
  edNuObrigacao = id(QStringLiteral("edNuObrigacao"), QStringLiteral("NU Obrigação"), QStringLiteral("NU_OBRIGACAO"));
  for (QLineEdit* e : {edNuTransacao, edRubrica, edNuRPA, edNuObrigacao}) {
    DefineSomenteLeitura(e, true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  linha(QStringLiteral("NU Transação"), {edNuTransacao, new QLabel(QStringLiteral("Rubrica"), grpRegistro), edRubrica,
                                         new QLabel(QStringLiteral("NU RPA"), grpRegistro), edNuRPA,
                                         new QLabel(QStringLiteral("NU Obrigação"), grpRegistro), edNuObrigacao});

  edIdPessoa = id(QStringLiteral("edIdPessoa"), QStringLiteral("ID Pessoa"), QStringLiteral("ID_PESSOA"));
  btnPesquisaPessoa = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaPessoa"));
  edNoPessoa = nome(QStringLiteral("edNoPessoa"), QStringLiteral("NO_PESSOA"));
  linha(QStringLiteral("ID Pessoa"), {edIdPessoa, btnPesquisaPessoa, edNoPessoa});

  edData = new TCampoData(grpRegistro);
  vincula(edData, QStringLiteral("edData"), QStringLiteral("Data"), QStringLiteral("DATA"));
  form->addRow(QStringLiteral("Data"), edData);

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

  // Lookups on leaving an id, only while editing.
  auto aoSair = [this](QLineEdit* AEdit, bool (TfLancarTransacoes::*AVerifica)()) {
    connect(AEdit, &QLineEdit::editingFinished, this, [this, AVerifica] {
      if (isVisible() && !Fechando() && EmEdicao()) (this->*AVerifica)();
    });
  };
  aoSair(edIdProfissional, &TfLancarTransacoes::VerificaProfissional);
  aoSair(edIdPessoa, &TfLancarTransacoes::VerificaPessoa);
  aoSair(edIdGrupo, &TfLancarTransacoes::VerificaGrupo);
  aoSair(edIdConta, &TfLancarTransacoes::VerificaConta);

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

void TfLancarTransacoes::FormShow() {
  {
    const QSignalBlocker bloqueio(edFiltroAno);
    edFiltroAno->setValue(QDate::currentDate().year());
  }
  TfzRegistro::FormShow();
  edFiltroProfissional->setFocus();
}

// ---- lookups --------------------------------------------------------------------

bool TfLancarTransacoes::VerificaProfissional() {
  return ConsultaNome(this, edIdProfissional, edNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfLancarTransacoes::VerificaFiltroProfissional() {
  return ConsultaNome(this, edFiltroProfissional, edFiltroNoProfissional,
                  QStringLiteral("Profissional \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfLancarTransacoes::VerificaPessoa() {
  return ConsultaNome(this, edIdPessoa, edNoPessoa, QStringLiteral("Pessoa \"%1\" não registrada!"),
                  [this](const QString& id) { return fdm->RecuperaPessoa(Inteiro(id), QStringLiteral("NOME")); },
                  prvVerificando);
}

bool TfLancarTransacoes::VerificaGrupo() {
  return ConsultaNome(this, edIdGrupo, edDeGrupo, QStringLiteral("Grupo \"%1\" não registrado!"),
                  [this](const QString& id) { return fdm->RecuperaGrupo(Inteiro(id), QStringLiteral("DESCRICAO")); },
                  prvVerificando);
}

bool TfLancarTransacoes::VerificaConta() {
  const bool ok = ConsultaNome(
      this, edIdConta, edDeConta, QStringLiteral("Conta \"%1\" não registrada!"),
      [this](const QString& id) {
        return fdm->RecuperaConta(Inteiro(edIdGrupo->text()), Inteiro(id), QStringLiteral("DESCRICAO"));
      },
      prvVerificando);
  if (edIdConta->text().trimmed().isEmpty() || !ok) edRubrica->clear();
  else edRubrica->setText(fdm->RecuperaConta(Inteiro(edIdGrupo->text()), Inteiro(edIdConta->text()),
                                             QStringLiteral("RUBRICA")));
  return ok;
}

// ---- list -----------------------------------------------------------------------

void TfLancarTransacoes::AplicaFiltro() {
  if (EmEdicao()) return;
  FilterText.clear();
  FilterParams.clear();
  const QString prof = edFiltroProfissional->text().trimmed();
  if (!prof.isEmpty()) {
    FilterText = QStringLiteral(" and A.ID_PROFISSIONAL = ?");
    FilterParams << Inteiro(prof);
    if (edFiltroAno->value() > 0) {
      FilterText += QStringLiteral(" and A.ANO = ?");
      FilterParams << edFiltroAno->value();
    }
  }
  AtualizaConsulta();
}

void TfLancarTransacoes::btnRefreshClick() {
  TfzRegistro::btnRefreshClick();
  // The last filter used in any list window fills the boxes left empty.
  if (edFiltroProfissional->text().trimmed().isEmpty()) {
    const int guardado = Preferencias().ProfissionalFiltro();
    if (guardado > 0) {
      edFiltroProfissional->setText(QString::number(guardado));
      if (!VerificaFiltroProfissional()) return;
    }
  }
  if (edFiltroAno->value() == 0) {
    const int ano = Preferencias().Ano(AnoFiltro::Transacao);
    const QSignalBlocker bloqueio(edFiltroAno);
    if (ano > 0) edFiltroAno->setValue(ano);
  }
  const QString prof = edFiltroProfissional->text().trimmed();
  if (prof.isEmpty()) return;
  AplicaFiltro();
  Preferencias().DefineProfissionalFiltro(prof.toInt());
  Preferencias().DefineAno(AnoFiltro::Transacao, edFiltroAno->value());
}

// ---- edit cycle -----------------------------------------------------------------

TTransacaoVista TfLancarTransacoes::VistaLinhaAtual() const {
  TTransacaoVista v;
  v.IdProfissional = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  v.NuTransacao = ValorCampo(QStringLiteral("NU_TRANSACAO")).toInt();
  v.Data = ValorCampo(QStringLiteral("DATA")).toDate();
  v.Rubrica = ValorCampo(QStringLiteral("RUBRICA")).toString();
  v.Historico = ValorCampo(QStringLiteral("HISTORICO")).toString();
  v.Documento = ValorCampo(QStringLiteral("DOCUMENTO")).toString();
  v.Valor = FbLeDinheiro(ValorCampo(QStringLiteral("VALOR")));
  return v;
}

void TfLancarTransacoes::DefineChaveEditavel(bool AEditavel) {
  for (QWidget* w : std::initializer_list<QWidget*>{edIdProfissional, edIdPessoa, edData, edIdGrupo, edIdConta})
    DefineSomenteLeitura(w, !AEditavel);
  for (QToolButton* b : {btnPesquisaProfissional, btnPesquisaPessoa, btnPesquisaGrupo, btnPesquisaConta})
    b->setEnabled(AEditavel);
}

void TfLancarTransacoes::btnIncluirClick() {
  DefineChaveEditavel(true);
  TfzRegistro::btnIncluirClick();
  if (CurrentOperation != u"I") return;
  prvVista = {};
  edIdProfissional->setText(edFiltroProfissional->text().trimmed());
  edNoProfissional->setText(edFiltroNoProfissional->text());
  edData->DefineData(QDate::currentDate());
  edIdProfissional->setFocus();
}

void TfLancarTransacoes::btnAlterarClick() {
  if (EmEdicao() || LinhaAtual() < 0 || ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull()) return;
  if (ValorCampo(QStringLiteral("NU_OBRIGACAO")).toInt() >= 1) {
    MensagemAviso(QStringLiteral("Transação oriunda de OBRIGAÇÃO!\rVer funcionalidade \"Registrar Obrigações\"."));
    return;
  }
  if (ValorCampo(QStringLiteral("NU_RPA")).toInt() >= 1) {
    MensagemAviso(QStringLiteral("Transação oriunda de RPA!\rVer funcionalidade \"Lançar RPAs\"."));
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
  prvVista = VistaLinhaAtual();
  edHistorico->setFocus();
}

Dinheiro TfLancarTransacoes::ValorDigitado() const {
  const std::optional<Dinheiro> v = edValor->ValorDinheiro();
  if (!v) throw ErroLivroCaixa(QStringLiteral("Valor \"%1\" inválido!").arg(edValor->text().trimmed()));
  return *v;
}

bool TfLancarTransacoes::btnSalvarClick() {
  if (!EmEdicao() || !btnSalvar->isEnabled()) return false;
  if (QWidget* f = focusWidget()) f->clearFocus();
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  if (CurrentOperation == u"I") {
    if (!VerificaProfissional() || !VerificaPessoa() || !VerificaGrupo() || !VerificaConta()) return false;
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
      const int numero = TLivroCaixa(*fdm).IncluiTransacao(l);
      chaves = {QString::number(l.IdProfissional), QString::number(numero)};
    } else {
      TLivroCaixa(*fdm).AlteraTransacao(prvVista, edHistorico->text(), edDocumento->text(), ValorDigitado());
      chaves = {QString::number(prvVista.IdProfissional), QString::number(prvVista.NuTransacao)};
    }
    const bool repete = CurrentOperation == u"I" && RepeteInclusao();
    prvVista = {};
    ConcluiGravacao(chaves);
    DefineChaveEditavel(true);
    if (repete) btnIncluirClick();
    return true;
  } catch (const Erro& e) {
    MensagemErro(e.Mensagem());
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  return false;
}

void TfLancarTransacoes::btnExcluirClick() {
  if (EmEdicao() || !btnExcluir->isEnabled() || LinhaAtual() < 0 ||
      ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull())
    return;
  if (!Confirma(MensagemExclusao(4), QStringLiteral("Yes"))) return;
  if (ValorCampo(QStringLiteral("DATA")).isNull()) return;
  try {
    TLivroCaixa(*fdm).ExcluiTransacao(VistaLinhaAtual());
  } catch (const Erro& e) {
    MensagemErro(e.Mensagem());
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  AtualizaConsulta();
}

void TfLancarTransacoes::btnReportClick() {
  if (!btnReport->isEnabled()) return;
  if (LinhaAtual() < 0) {
    MensagemAviso(QStringLiteral("Não existem registros de transações!"));
    return;
  }
  if (!GrupoCredito(ValorCampo(QStringLiteral("ID_GRUPO")).toInt())) {
    MensagemAviso(QStringLiteral("Transação a débito não permite recibo!"));
    return;
  }
  AbreReciboTransacao(ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(),
                      ValorCampo(QStringLiteral("NO_PESSOA")).toString(),
                      FbLeDinheiro(ValorCampo(QStringLiteral("VALOR"))),
                      ValorCampo(QStringLiteral("HISTORICO")).toString());
}
