/*
 * Builds the posting window's filter bar and record rows, and ties each id box to a lookup that
 * fills its read-only name box. MontaFiltro adds the professional and year boxes to the list
 * page's filter strip. MontaRegistro has to run before the Monta* row builders, because CampoId,
 * CampoNome and Linha place their controls in grpRegistro and prvForm. In each lookup row, leaving
 * the id while editing, or picking from the search dialog, runs the matching Verifica method; each
 * one hands ConsultaNome the id box, the name box, the message and the shared prvVerificando flag.
 * AplicaFiltro and AtualizaComFiltroGuardado turn the filter boxes into bound SQL conditions and
 * keep the stored preferences in step.
 */
#include "framework/ui/TfzLancamento.h"

#include "data/TfDAC.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfPesquisar.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

// AdotaModuloDados keeps ownership of the data module in the list window, so fdm is only a
// borrowed pointer that lives as long as the window.
TfzLancamento::TfzLancamento(std::unique_ptr<TfDAC> ADac, QWidget* AParent) : TfzRegistro(AParent) {
  fdm = AdotaModuloDados(std::move(ADac));
}

TfzLancamento::~TfzLancamento() = default;

// Surrounding spaces are dropped, and text that is not an integer gives 0: " 42 " gives 42 and
// "4a" gives 0.
int TfzLancamento::Inteiro(const QString& ATexto) { return ATexto.trimmed().toInt(); }

// NoFocus keeps the search button out of the tab order, so Tab goes from the id box past it.
QToolButton* TfzLancamento::BotaoPesquisa(QWidget* APai, const QString& ANome) {
  auto* b = new QToolButton(APai);
  b->setObjectName(ANome);
  b->setText(QStringLiteral("..."));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

namespace {

// Linha looks for exactly this pair, a QLineEdit with NoFocus, when it gives a box the row's spare
// width.
QLineEdit* NomeSomenteLeitura(QWidget* APai, const QString& ANome) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(ANome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// Visibility is not checked here, so a box on a page not currently shown still counts if it is
// enabled and takes Tab focus.
bool RecebeFocoTab(const QWidget* W) { return W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

}  // namespace

// ---- filter bar -----------------------------------------------------------------

void TfzLancamento::MontaFiltro() {
  // This is the QHBoxLayout that the list window gave pnlFiltrosColunas when it was built; the
  // cast holds only for that layout.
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
  // The range starts at 0 so that the special value text " " shows 0 as an empty box, which means
  // every year.
  edFiltroAno->setRange(0, 9999);
  edFiltroAno->setSpecialValueText(QStringLiteral(" "));
  filtro->addWidget(edFiltroAno);
  // Focus-outs that come from hiding or closing the window are ignored, and only a registered
  // professional lists again.
  connect(edFiltroProfissional, &QLineEdit::editingFinished, this, [this] {
    if (isVisible() && !Fechando() && VerificaFiltroProfissional()) FiltroMudou();
  });
  connect(btnFiltroProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    // A cancelled or empty pick leaves the filter as it was.
    if (!EscolheNoDialogo(dlg, QStringLiteral("ID_PROFISSIONAL"), edFiltroProfissional)) return;
    if (VerificaFiltroProfissional()) FiltroMudou();
  });
  // A year changed during an edit does not list again; AplicaFiltro would return anyway while
  // EmEdicao holds.
  connect(edFiltroAno, &QSpinBox::valueChanged, this, [this] {
    if (isVisible() && !Fechando() && !EmEdicao()) FiltroMudou();
  });
}

void TfzLancamento::AplicaFiltro() {
  // The list is not rebuilt while a row is edited; the boxes keep their text, and it is applied at
  // the next call.
  if (EmEdicao()) return;
  FilterText.clear();
  FilterParams.clear();
  const QString prof = edFiltroProfissional->text().trimmed();
  // The year is applied only together with a professional. With professional 12 and a year Y set,
  // the text is " and A.ID_PROFISSIONAL = ? and A.ANO = ?" with parameters [12, Y]. With the
  // professional box empty there is no condition at all, whatever the year.
  if (!prof.isEmpty()) {
    // Ids are bound, never pasted into the statement.
    FilterText = QStringLiteral(" and A.ID_PROFISSIONAL = ?");
    FilterParams << Inteiro(prof);
    if (edFiltroAno->value() > 0) {
      FilterText += QStringLiteral(" and A.ANO = ?");
      FilterParams << edFiltroAno->value();
    }
  }
  AtualizaConsulta();
}

void TfzLancamento::AtualizaComFiltroGuardado(AnoFiltro AAno) {
  // The base refresh always runs first; during an edit nothing below it happens.
  TfzRegistro::btnRefreshClick();
  if (EmEdicao()) return;
  // The last filter used in any list window fills the boxes left empty.
  if (edFiltroProfissional->text().trimmed().isEmpty()) {
    const int guardado = Preferencias().ProfissionalFiltro();
    if (guardado > 0) {
      edFiltroProfissional->setText(QString::number(guardado));
      // A stored id that is not registered stays in the box, and the method stops before filtering
      // or storing anything.
      if (!VerificaFiltroProfissional()) return;
    }
  }
  if (edFiltroAno->value() == 0) {
    const int ano = Preferencias().Ano(AAno);
    // The blocker keeps valueChanged from listing on its own, so AplicaFiltro below runs once with
    // both values in place.
    const QSignalBlocker bloqueio(edFiltroAno);
    if (ano > 0) edFiltroAno->setValue(ano);
  }
  const QString prof = edFiltroProfissional->text().trimmed();
  // Without a professional nothing is filtered or stored, so the stored preferences keep their
  // former values.
  if (prof.isEmpty()) return;
  AplicaFiltro();
  Preferencias().DefineProfissionalFiltro(Inteiro(prof));
  Preferencias().DefineAno(AAno, edFiltroAno->value());
}

void TfzLancamento::FormShow() {
  {
    // Blocked so that setting this year does not call FiltroMudou before the window's first query.
    const QSignalBlocker bloqueio(edFiltroAno);
    edFiltroAno->setValue(QDate::currentDate().year());
  }
  TfzRegistro::FormShow();
  edFiltroProfissional->setFocus();
}

// ---- record builders ----------------------------------------------------------------

QFormLayout* TfzLancamento::MontaRegistro() {
  // grpRegistro and prvForm stay null until this runs, and CampoId, CampoNome and Linha all depend
  // on them.
  grpRegistro = new QGroupBox(pnlRegistroSuperior);
  grpRegistro->setObjectName(QStringLiteral("grpRegistro"));
  prvForm = new QFormLayout(grpRegistro);
  pnlRegistroSuperior->layout()->addWidget(grpRegistro);
  return prvForm;
}

void TfzLancamento::Vincula(QWidget* AControle, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                            int ATag) {
  AControle->setObjectName(ANome);
  // "tag" carries the validation rule that the base window reads (-1 required, -2 optional), and
  // "rotulo" is the caption its messages name.
  AControle->setProperty("tag", ATag);
  AControle->setProperty("rotulo", ARotulo);
  AControle->setToolTip(ARotulo);
  // An empty ACampo leaves the control unbound.
  if (!ACampo.isEmpty()) VinculaCampo(AControle, ACampo);
}

QLineEdit* TfzLancamento::CampoId(const QString& ANome, const QString& ARotulo, const QString& ACampo, int ATag) {
  auto* e = new QLineEdit(grpRegistro);
  Vincula(e, ANome, ARotulo, ACampo, ATag);
  e->setMaximumWidth(90);
  return e;
}

QLineEdit* TfzLancamento::CampoNome(const QString& ANome, const QString& ACampo) {
  QLineEdit* e = NomeSomenteLeitura(grpRegistro, ANome);
  VinculaCampo(e, ACampo);
  DefineSomenteLeitura(e, true);
  return e;
}

void TfzLancamento::Linha(const QString& ARotulo, std::initializer_list<QWidget*> AControles) {
  auto* l = new QHBoxLayout;
  for (QWidget* w : AControles)
    l->addWidget(w, qobject_cast<QLineEdit*>(w) && w->focusPolicy() == Qt::NoFocus ? 1 : 0);
  prvForm->addRow(ARotulo, l);
}

// ---- lookup rows --------------------------------------------------------------------

void TfzLancamento::VerificaAoSair(QLineEdit* AEdit, bool (TfzLancamento::*AVerifica)()) {
  // The check runs only during an edit; while browsing, the boxes show the current row and leaving
  // them does nothing.
  connect(AEdit, &QLineEdit::editingFinished, this, [this, AVerifica] {
    if (isVisible() && !Fechando() && EmEdicao()) (this->*AVerifica)();
  });
}

void TfzLancamento::MontaProfissional(int ATag) {
  edIdProfissional = CampoId(QStringLiteral("edIdProfissional"), QStringLiteral("ID Profissional"),
                             QStringLiteral("ID_PROFISSIONAL"), ATag);
  btnPesquisaProfissional = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaProfissional"));
  edNoProfissional = CampoNome(QStringLiteral("edNoProfissional"), QStringLiteral("NO_PROFISSIONAL"));
  Linha(QStringLiteral("ID Profissional"), {edIdProfissional, btnPesquisaProfissional, edNoProfissional});
  VerificaAoSair(edIdProfissional, &TfzLancamento::VerificaProfissional);
  connect(btnPesquisaProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    // After a successful pick, the name is looked up at once rather than when the box is left.
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_PROFISSIONAL"), edIdProfissional)) VerificaProfissional();
  });
}

void TfzLancamento::MontaPessoa(int ATag) {
  edIdPessoa = CampoId(QStringLiteral("edIdPessoa"), QStringLiteral("ID Pessoa"), QStringLiteral("ID_PESSOA"), ATag);
  btnPesquisaPessoa = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaPessoa"));
  edNoPessoa = CampoNome(QStringLiteral("edNoPessoa"), QStringLiteral("NO_PESSOA"));
  Linha(QStringLiteral("ID Pessoa"), {edIdPessoa, btnPesquisaPessoa, edNoPessoa});
  VerificaAoSair(edIdPessoa, &TfzLancamento::VerificaPessoa);
  connect(btnPesquisaPessoa, &QToolButton::clicked, this, [this] {
    TfPesquisarPessoa dlg(nullptr, fdm);
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_PESSOA"), edIdPessoa)) VerificaPessoa();
  });
}

void TfzLancamento::MontaGrupo(int ATag, bool APesquisa, const QString& AGruposPesquisa) {
  edIdGrupo = CampoId(QStringLiteral("edIdGrupo"), QStringLiteral("ID Grupo"), QStringLiteral("ID_GRUPO"), ATag);
  // Without APesquisa, btnPesquisaGrupo stays null, and any code using it must test for that.
  if (APesquisa) btnPesquisaGrupo = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaGrupo"));
  edDeGrupo = CampoNome(QStringLiteral("edDeGrupo"), QStringLiteral("DE_GRUPO"));
  if (APesquisa) Linha(QStringLiteral("ID Grupo"), {edIdGrupo, btnPesquisaGrupo, edDeGrupo});
  else Linha(QStringLiteral("ID Grupo"), {edIdGrupo, edDeGrupo});
  // With or without a search button, the group id is checked when its box is left.
  VerificaAoSair(edIdGrupo, &TfzLancamento::VerificaGrupo);
  if (!APesquisa) return;
  connect(btnPesquisaGrupo, &QToolButton::clicked, this, [this, AGruposPesquisa] {
    TfPesquisarGrupo dlg(nullptr, fdm);
    // An empty AGruposPesquisa leaves the pick list unrestricted.
    if (!AGruposPesquisa.isEmpty()) dlg.AddWhere(AGruposPesquisa);
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_GRUPO"), edIdGrupo)) VerificaGrupo();
  });
}

void TfzLancamento::MontaConta(int ATag) {
  edIdConta = CampoId(QStringLiteral("edIdConta"), QStringLiteral("ID Conta"), QStringLiteral("ID_CONTA"), ATag);
  btnPesquisaConta = BotaoPesquisa(grpRegistro, QStringLiteral("btnPesquisaConta"));
  edDeConta = CampoNome(QStringLiteral("edDeConta"), QStringLiteral("DE_CONTA"));
  Linha(QStringLiteral("ID Conta"), {edIdConta, btnPesquisaConta, edDeConta});
  VerificaAoSair(edIdConta, &TfzLancamento::VerificaConta);
  connect(btnPesquisaConta, &QToolButton::clicked, this, [this] {
    // The account list depends on the group, so it is offered only while editing and once a group
    // is typed; otherwise the warning is shown and the focus goes to the group box.
    if (!EmEdicao()) return;
    const QString grupo = edIdGrupo->text().trimmed();
    if (grupo.isEmpty()) {
      Aviso(QStringLiteral("Informe o ID Grupo!"));
      edIdGrupo->setFocus();
      return;
    }
    TfPesquisarConta dlg(nullptr, fdm);
    // The group id is bound as a parameter; text that is not an integer is bound as 0.
    dlg.AddWhere(QStringLiteral(" and A.ID_GRUPO = ?"), {Inteiro(grupo)});
    if (EscolheCodigo(this, dlg, QStringLiteral("ID_CONTA"), edIdConta)) VerificaConta();
  });
}

// ---- lookups --------------------------------------------------------------------

bool TfzLancamento::VerificaProfissional() {
  // All five lookups pass the same prvVerificando to ConsultaNome.
  return ConsultaNome(
      this, edIdProfissional, edNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
      prvVerificando);
}

bool TfzLancamento::VerificaFiltroProfissional() {
  // Same lookup as VerificaProfissional but on the filter bar's boxes; nothing here requires an
  // edit to be in progress.
  return ConsultaNome(
      this, edFiltroProfissional, edFiltroNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaProfissional(Inteiro(id), QStringLiteral("NOME")); },
      prvVerificando);
}

bool TfzLancamento::VerificaPessoa() {
  return ConsultaNome(
      this, edIdPessoa, edNoPessoa, QStringLiteral("Pessoa \"%1\" não registrada!"),
      [this](const QString& id) { return fdm->RecuperaPessoa(Inteiro(id), QStringLiteral("NOME")); },
      prvVerificando);
}

bool TfzLancamento::VerificaGrupo() {
  return ConsultaNome(
      this, edIdGrupo, edDeGrupo, QStringLiteral("Grupo \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaGrupo(Inteiro(id), QStringLiteral("DESCRICAO")); },
      prvVerificando);
}

bool TfzLancamento::VerificaConta() {
  const bool ok = ConsultaNome(
      this, edIdConta, edDeConta, QStringLiteral("Conta \"%1\" não registrada!"),
      [this](const QString& id) {
        // edIdGrupo is read when the lookup runs, so the account is searched within the group
        // typed at that moment.
        return fdm->RecuperaConta(Inteiro(edIdGrupo->text()), Inteiro(id), QStringLiteral("DESCRICAO"));
      },
      prvVerificando);
  // ContaVerificada is called on both outcomes, so a subclass can refresh a rubric box through
  // MostraRubricaConta.
  ContaVerificada(ok);
  return ok;
}

bool TfzLancamento::MostraRubricaConta(QLineEdit* ARubrica, bool AOk) {
  // For a found account, a second query reads RUBRICA for the same group and account pair.
  if (edIdConta->text().trimmed().isEmpty() || !AOk) {
    ARubrica->clear();
    return false;
  }
  ARubrica->setText(
      fdm->RecuperaConta(Inteiro(edIdGrupo->text()), Inteiro(edIdConta->text()), QStringLiteral("RUBRICA")));
  return true;
}

void TfzLancamento::ProfissionalDoFiltro() {
  // The name is copied from the filter rather than looked up again; the filter's name box already
  // holds the verified name.
  edIdProfissional->setText(edFiltroProfissional->text().trimmed());
  edNoProfissional->setText(edFiltroNoProfissional->text());
}

TfzLancamento::TRepeticao TfzLancamento::Repeticao(const TCampoData* AData) const {
  return {edIdProfissional->text().trimmed(), edNoProfissional->text(), AData->Data()};
}

void TfzLancamento::RepeteDados(const TRepeticao& ADados, TCampoData* AData) {
  // Only a new row (operation "I") takes the repeated data; in any other operation the boxes are
  // left alone.
  if (CurrentOperation != u"I") return;
  edIdProfissional->setText(ADados.IdProfissional);
  edNoProfissional->setText(ADados.NoProfissional);
  // An invalid date leaves the date field as it stands.
  if (ADados.Data.isValid()) AData->DefineData(ADados.Data);
  // edIdPessoa is null when MontaPessoa never ran, and the focus moves only if the box can take
  // Tab focus.
  if (edIdPessoa && RecebeFocoTab(edIdPessoa)) edIdPessoa->setFocus();
}
