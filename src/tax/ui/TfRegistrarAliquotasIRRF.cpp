/*
 * Shows and edits one IRRF version as a grid of bands, one row each, whose cells are numeric
 * editors. Next to the grid sit version-wide deduction amounts and a monthly-reduction group,
 * which is visible only when TemReducaoIR reports that the connection supports it. Initial values
 * are read-only: typing a band's final value sets the next band's initial to that value plus one
 * cent. Rows after the last one used are ignored when validating and saving. GravaVersao copies
 * the version-wide values into every band row, and MostraVersao reads them back from the first
 * band. prvEditavel, set by DefineEditavel, allows or blocks adding bands, removing them and
 * carrying initial values forward.
 */
#include "tax/ui/TfRegistrarAliquotasIRRF.h"

#include "framework/Dinheiro.h"

#include <algorithm>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"

namespace {

// Column labels for the grid header, for validation messages and for NomeCampo. Any column after
// the first three gets the deduction label.
QString Rotulo(int AColuna) {
  switch (AColuna) {
    case TfRegistrarAliquotasIRRF::cInicial: return QStringLiteral("Valor Inicial");
    case TfRegistrarAliquotasIRRF::cFinal: return QStringLiteral("Valor Final");
    case TfRegistrarAliquotasIRRF::cAliquota: return QStringLiteral("Alíquota (%)");
    default: return QStringLiteral("A deduzir");
  }
}

// The amount of a field of two decimals, to the cent (0 when empty).
Dinheiro DinheiroDe(const TCampoNumerico* ACampo) { return ACampo->ValorDinheiro().value_or(Dinheiro()); }

// Nothing for an empty field: a version without a reduction keeps none.
std::optional<Dinheiro> OpcionalDe(const TCampoNumerico* ACampo) {
  // Escalado is empty for an empty field, so the reduction value stays unset instead of becoming
  // 0.
  const std::optional<qint64> v = ACampo->Escalado();
  return v ? std::optional(Dinheiro::DeCentavos(*v)) : std::nullopt;
}

// The reverse of OpcionalDe: an unset value leaves the field empty, so a version without a
// reduction shows blanks.
void DefineOpcional(TCampoNumerico* ACampo, const std::optional<Dinheiro>& AValor) {
  if (AValor)
    ACampo->DefineEscalado(AValor->Centavos());
  else
    ACampo->clear();
}

}  // namespace

TfRegistrarAliquotasIRRF::TfRegistrarAliquotasIRRF(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfRegistrarAliquotasBase(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fRegistrarAliquotasIRRF"));
  setWindowTitle(QStringLiteral("Registrar Alíquotas IRRF"));
  HelpContextJanela = 140;
  // Read once, before the reduction group is built. It decides whether the group is visible and
  // whether MostraVersao and GravaVersao touch its fields.
  prvTemReducao = TemReducaoIR(Dac());

  auto* grpAliquotas = new QGroupBox(QStringLiteral("Alíquotas"), this);
  grpAliquotas->setObjectName(QStringLiteral("grpAliquotas"));
  // The grid starts with no rows; NovaLinha adds each one along with its editors.
  grdFaixas = new QTableWidget(0, cColunas, grpAliquotas);
  grdFaixas->setObjectName(QStringLiteral("grdFaixas"));
  grdFaixas->setHorizontalHeaderLabels({Rotulo(cInicial), Rotulo(cFinal), Rotulo(cAliquota), Rotulo(cDeducao)});
  grdFaixas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdFaixas->setSelectionMode(QAbstractItemView::NoSelection);
  grdFaixas->setMinimumHeight(190);
  btnAdicionarFaixa = new QToolButton(grpAliquotas);
  btnAdicionarFaixa->setObjectName(QStringLiteral("btnAdicionarFaixa"));
  btnAdicionarFaixa->setText(QStringLiteral("Incluir Faixa"));
  btnAdicionarFaixa->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnRemoverFaixa = new QToolButton(grpAliquotas);
  btnRemoverFaixa->setObjectName(QStringLiteral("btnRemoverFaixa"));
  btnRemoverFaixa->setText(QStringLiteral("Excluir Última Faixa"));
  btnRemoverFaixa->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(btnAdicionarFaixa, &QToolButton::clicked, this, [this] { AdicionaFaixa(); });
  connect(btnRemoverFaixa, &QToolButton::clicked, this, &TfRegistrarAliquotasIRRF::RemoveFaixa);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnAdicionarFaixa);
  botoes->addWidget(btnRemoverFaixa);
  botoes->addStretch(1);
  auto* la = new QVBoxLayout(grpAliquotas);
  la->addWidget(grdFaixas);
  la->addLayout(botoes);

  auto* grpAbatimento = new QGroupBox(QStringLiteral("Abatimento"), this);
  grpAbatimento->setObjectName(QStringLiteral("grpAbatimento"));
  edtValorDependente = NovoCampo(QStringLiteral("edtValorDependente"));
  edtValorDependente->DefineValorMonetario();
  edtDeducaoSimplificada = NovoCampo(QStringLiteral("edtDeducaoSimplificada"));
  edtDeducaoSimplificada->DefineValorMonetario();
  auto* lab = new QFormLayout(grpAbatimento);
  lab->addRow(QStringLiteral("Valor por Dependente"), edtValorDependente);
  lab->addRow(QStringLiteral("Dedução Simplificada"), edtDeducaoSimplificada);

  auto* grpReducao = new QGroupBox(QStringLiteral("Redução Mensal"), this);
  grpReducao->setObjectName(QStringLiteral("grpReducao"));
  edtReducaoLimite = NovoCampo(QStringLiteral("edtReducaoLimite"));
  edtReducaoMaxima = NovoCampo(QStringLiteral("edtReducaoMaxima"));
  edtReducaoTeto = NovoCampo(QStringLiteral("edtReducaoTeto"));
  edtReducaoConstante = NovoCampo(QStringLiteral("edtReducaoConstante"));
  // The factor gets six decimal places; every other field here uses the default of two.
  edtFatorReducao = NovoCampo(QStringLiteral("edtFatorReducao"), 6);
  for (TCampoNumerico* c : CamposReducao()) c->DefineValorMonetario();
  auto* lr = new QFormLayout(grpReducao);
  lr->addRow(QStringLiteral("Redução integral até (rendimento)"), edtReducaoLimite);
  lr->addRow(QStringLiteral("Redução máxima"), edtReducaoMaxima);
  lr->addRow(QStringLiteral("Redução parcial até (rendimento)"), edtReducaoTeto);
  lr->addRow(QStringLiteral("Constante da redução parcial"), edtReducaoConstante);
  lr->addRow(QStringLiteral("Fator da redução parcial"), edtFatorReducao);
  // When the reduction is not supported, the group stays hidden and its fields are never filled.
  grpReducao->setVisible(prvTemReducao);

  auto* lado = new QWidget(this);
  auto* ll = new QHBoxLayout(lado);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(grpAbatimento, 1);
  ll->addWidget(grpReducao, 1);
  // Monta comes last because it places both groups, with the abatement and reduction side by side.
  Monta({grpAliquotas, lado});
}

QString TfRegistrarAliquotasIRRF::LinkPadrao() const {
  return QStringLiteral("https://www.gov.br/receitafederal/pt-br/assuntos/meu-imposto-de-renda/tabelas");
}

QList<TCampoNumerico*> TfRegistrarAliquotasIRRF::CamposReducao() const {
  return {edtReducaoLimite, edtReducaoMaxima, edtReducaoTeto, edtReducaoConstante, edtFatorReducao};
}

TCampoNumerico* TfRegistrarAliquotasIRRF::Campo(int ALinha, int AColuna) const {
  // qobject_cast returns null when the cell holds no TCampoNumerico; every row made by NovaLinha
  // holds one in each column.
  return qobject_cast<TCampoNumerico*>(grdFaixas->cellWidget(ALinha, AColuna));
}

int TfRegistrarAliquotasIRRF::QtFaixas() const { return grdFaixas->rowCount(); }

// Adds a row at the bottom, numbers it from 1 in the vertical header and fills every column with
// an editor. It works whether or not the window is editable, so MostraVersao can use it in browse
// mode; prvEditavel only sets the new cells to read-only.
int TfRegistrarAliquotasIRRF::NovaLinha() {
  const int linha = grdFaixas->rowCount();
  grdFaixas->insertRow(linha);
  grdFaixas->setVerticalHeaderItem(linha, new QTableWidgetItem(QString::number(linha + 1)));
  for (int c = 0; c < cColunas; ++c) {
    auto* campo = new TCampoNumerico(grdFaixas, 2);
    campo->setObjectName(QStringLiteral("edtFaixa%1_%2").arg(linha + 1).arg(c));
    campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campo->setFrame(false);
    if (c == cAliquota)
      campo->DefinePercentual();
    else
      campo->DefineValorMonetario();
    // Initial values follow the band before; the others are typed.
    campo->setReadOnly(c == cInicial || !prvEditavel);
    // Only final values drive the next band, so only that column is connected.
    if (c == cFinal)
      connect(campo, &QLineEdit::textEdited, this, [this, campo] {
        // The row is found from the editor each time it is edited, so the connection stores no row
        // number.
        for (int l = 0; l < grdFaixas->rowCount(); ++l)
          if (grdFaixas->cellWidget(l, cFinal) == campo) FinalAlterado(l);
      });
    grdFaixas->setCellWidget(linha, c, campo);
  }
  return linha;
}

int TfRegistrarAliquotasIRRF::AdicionaFaixa() {
  // Returns -1 and adds nothing while browsing.
  if (!prvEditavel) return -1;
  const int linha = NovaLinha();
  // Fills the new row's initial from the band above; for example, a final of 2259,20 (225920
  // cents) gives an initial of 2259,21.
  if (linha > 0) FinalAlterado(linha - 1);
  return linha;
}

void TfRegistrarAliquotasIRRF::RemoveFaixa() {
  // Removes only the last row, so the numbers of the remaining rows never need to change.
  if (!prvEditavel || grdFaixas->rowCount() == 0) return;
  grdFaixas->removeRow(grdFaixas->rowCount() - 1);
}

void TfRegistrarAliquotasIRRF::FinalAlterado(int ALinha) {
  // The last row has no band below it to update.
  if (!prvEditavel || ALinha + 1 >= grdFaixas->rowCount()) return;
  const std::optional<qint64> final = Campo(ALinha, cFinal)->Escalado();
  if (!final || *final == 0) return;  // 0 on the top band: no upper limit
  // Adds one cent; for example, a final of 2112,00 gives the next band an initial of 2112,01.
  Campo(ALinha + 1, cInicial)->DefineEscalado(*final + 1);
}

void TfRegistrarAliquotasIRRF::LimpaCampos() {
  // Dropping the rows also deletes their cell editors, which the table owns.
  grdFaixas->setRowCount(0);
  edtValorDependente->clear();
  edtDeducaoSimplificada->clear();
  for (TCampoNumerico* c : CamposReducao()) c->clear();
}

// Appends one row per stored band after any rows already in the grid. Initial values come straight
// from the stored band, not from the band above.
void TfRegistrarAliquotasIRRF::MostraVersao(const QDate& ADia) {
  const TVersaoAliquotasIR versao = LeVersaoIR(Dac(), ADia);
  for (const TFaixaAliquotaIR& f : versao.Faixas) {
    const int linha = NovaLinha();
    Campo(linha, cInicial)->DefineEscalado(f.VrInicial.Centavos());
    Campo(linha, cFinal)->DefineEscalado(f.VrFinal.Centavos());
    Campo(linha, cAliquota)->DefineValor(f.Percentual);
    Campo(linha, cDeducao)->DefineEscalado(f.VrDeducao.Centavos());
  }
  if (versao.Faixas.isEmpty()) return;
  // Version data, the same in every band: shown from the first one.
  const TFaixaAliquotaIR& primeira = versao.Faixas.first();
  edtValorDependente->DefineEscalado(primeira.VrDependente.Centavos());
  edtDeducaoSimplificada->DefineEscalado(primeira.VrDeducaoSimples.Centavos());
  // When the reduction is not supported, its hidden fields are left untouched.
  if (!prvTemReducao) return;
  DefineOpcional(edtReducaoLimite, primeira.ReducaoLimite);
  DefineOpcional(edtReducaoMaxima, primeira.ReducaoMaxima);
  DefineOpcional(edtReducaoTeto, primeira.ReducaoTeto);
  DefineOpcional(edtReducaoConstante, primeira.ReducaoConstante);
  if (primeira.FatorReducao)
    edtFatorReducao->DefineValor(*primeira.FatorReducao);
  else
    edtFatorReducao->clear();
}

void TfRegistrarAliquotasIRRF::DefineEditavel(bool AEditavel) {
  prvEditavel = AEditavel;
  // Starts at the final-value column, so the initial values stay read-only, as NovaLinha made
  // them.
  for (int l = 0; l < grdFaixas->rowCount(); ++l)
    for (int c = cFinal; c < cColunas; ++c) Campo(l, c)->setReadOnly(!AEditavel);
  edtValorDependente->setReadOnly(!AEditavel);
  edtDeducaoSimplificada->setReadOnly(!AEditavel);
  for (TCampoNumerico* c : CamposReducao()) c->setReadOnly(!AEditavel);
  // Adding and removing bands is also blocked inside the slots by prvEditavel; disabling the
  // buttons shows this to the user.
  btnAdicionarFaixa->setEnabled(AEditavel);
  btnRemoverFaixa->setEnabled(AEditavel);
}

void TfRegistrarAliquotasIRRF::PreparaEdicao() {
  // A new version starts with the five bands of the current legislation.
  if (Operacao() == QLatin1String("I"))
    while (grdFaixas->rowCount() < 5) NovaLinha();
}

QWidget* TfRegistrarAliquotasIRRF::FocoAlterar() {
  // With no bands, the cursor goes to the dependent amount instead.
  return grdFaixas->rowCount() > 0 ? Campo(0, cFinal) : static_cast<QWidget*>(edtValorDependente);
}

// The last row whose final value, rate or deduction holds anything. Initial values are derived, so
// they do not count. For example, seven rows with rows 5 and 6 empty give 4; a grid with all rows
// empty gives -1.
int TfRegistrarAliquotasIRRF::UltimaFaixaUsada() const {
  for (int l = grdFaixas->rowCount() - 1; l >= 0; --l)
    if (!Campo(l, cFinal)->Vazio() || !Campo(l, cAliquota)->Vazio() || !Campo(l, cDeducao)->Vazio()) return l;
  return -1;
}

bool TfRegistrarAliquotasIRRF::CamposValidos() {
  // Every band up to the last one used is filled (the top band's final
  // value may stay empty: no upper limit); the rows after it are unused.
  const int ultima = UltimaFaixaUsada();
  for (int l = 0; l < grdFaixas->rowCount(); ++l)
    for (int c = 0; c < cColunas; ++c) {
      // With ultima 4, rows 0 to 4 need a rate and a deduction, and rows 0 to 3 also need a final
      // value. Every other cell, including every initial value, only has to be valid if it is
      // filled.
      const bool exigido = l <= ultima && (c == cAliquota || c == cDeducao || (c == cFinal && l < ultima));
      const QString rotulo = QStringLiteral("%1 (faixa %2)").arg(Rotulo(c)).arg(l + 1);
      if (!(exigido ? CampoPreenchido(Campo(l, c), rotulo) : CampoValido(Campo(l, c), rotulo))) return false;
    }
  if (!CampoPreenchido(edtValorDependente, NomeCampo(TCampoAliquotas::VrDependente))) return false;
  if (!CampoPreenchido(edtDeducaoSimplificada, NomeCampo(TCampoAliquotas::VrDeducaoSimples))) return false;
  // The monthly reduction: all of its fields or none.
  const QList<TCampoNumerico*> reducao = CamposReducao();
  const QList<TCampoAliquotas> campos{TCampoAliquotas::ReducaoLimite, TCampoAliquotas::ReducaoMaxima,
                                      TCampoAliquotas::ReducaoTeto, TCampoAliquotas::ReducaoConstante,
                                      TCampoAliquotas::FatorReducao};
  // If any reduction field is filled, all five become required; otherwise each is only checked for
  // validity. reducao and campos must stay in the same order.
  const bool alguma = std::any_of(reducao.begin(), reducao.end(), [](TCampoNumerico* c) { return !c->Vazio(); });
  for (int i = 0; i < reducao.size(); ++i)
    if (!(alguma ? CampoPreenchido(reducao[i], NomeCampo(campos[i])) : CampoValido(reducao[i], NomeCampo(campos[i]))))
      return false;
  return true;
}

// Band fields reuse the grid column labels, and version fields reuse their form labels, so a
// refusal names what the user sees.
QString TfRegistrarAliquotasIRRF::NomeCampo(TCampoAliquotas ACampo) const {
  switch (ACampo) {
    case TCampoAliquotas::Faixas: return QStringLiteral("A tabela");
    case TCampoAliquotas::VrInicial: return Rotulo(cInicial);
    case TCampoAliquotas::VrFinal: return Rotulo(cFinal);
    case TCampoAliquotas::Percentual: return Rotulo(cAliquota);
    case TCampoAliquotas::VrDeducao: return Rotulo(cDeducao);
    case TCampoAliquotas::VrDependente: return QStringLiteral("Valor por Dependente");
    case TCampoAliquotas::VrDeducaoSimples: return QStringLiteral("Dedução Simplificada");
    case TCampoAliquotas::ReducaoLimite: return QStringLiteral("Redução integral até (rendimento)");
    case TCampoAliquotas::ReducaoMaxima: return QStringLiteral("Redução máxima");
    case TCampoAliquotas::ReducaoTeto: return QStringLiteral("Redução parcial até (rendimento)");
    case TCampoAliquotas::ReducaoConstante: return QStringLiteral("Constante da redução parcial");
    case TCampoAliquotas::FatorReducao: return QStringLiteral("Fator da redução parcial");
    default: return ColunaAliquotas(ACampo);
  }
}

QString TfRegistrarAliquotasIRRF::TextoRecusa(const TRecusaAliquotas& ARecusa) const {
  // The deductions and the reduction belong to the version: no band named.
  static const QList<TCampoAliquotas> daVersao{
      TCampoAliquotas::VrDependente,  TCampoAliquotas::VrDeducaoSimples, TCampoAliquotas::ReducaoLimite,
      TCampoAliquotas::ReducaoMaxima, TCampoAliquotas::ReducaoTeto,      TCampoAliquotas::ReducaoConstante,
      TCampoAliquotas::FatorReducao};
  // GravaVersao repeats the version-wide values in every band, so a band number on such a refusal
  // would point at a row and not at the single field involved.
  TRecusaAliquotas r = ARecusa;
  if (daVersao.contains(r.Campo)) r.Faixa = 0;
  return TextoRecusaAliquotas(r, NomeCampo(r.Campo));
}

QWidget* TfRegistrarAliquotasIRRF::EditorDe(const TRecusaAliquotas& ARecusa) const {
  // Refusals number bands from 1, as GravaVersao does with f.Faixa = l + 1, so band N is row N -
  // 1; a row outside the grid gives nullptr.
  const int linha = ARecusa.Faixa - 1;  // saved bands are the rows up to the last one used
  auto naFaixa = [&](int ALinha, int AColuna) -> QWidget* {
    return ALinha >= 0 && ALinha < grdFaixas->rowCount() ? Campo(ALinha, AColuna) : nullptr;
  };
  switch (ARecusa.Campo) {
    // The initial value follows the final value of the band before.
    case TCampoAliquotas::VrInicial: return naFaixa(linha - 1, cFinal);
    case TCampoAliquotas::VrFinal: return naFaixa(linha, cFinal);
    case TCampoAliquotas::Percentual: return naFaixa(linha, cAliquota);
    case TCampoAliquotas::VrDeducao: return naFaixa(linha, cDeducao);
    // A refusal of the whole table focuses the first band, or nothing when the grid has no rows.
    case TCampoAliquotas::Faixas: return naFaixa(0, cFinal);
    case TCampoAliquotas::VrDependente: return edtValorDependente;
    case TCampoAliquotas::VrDeducaoSimples: return edtDeducaoSimplificada;
    case TCampoAliquotas::ReducaoLimite: return edtReducaoLimite;
    case TCampoAliquotas::ReducaoMaxima: return edtReducaoMaxima;
    case TCampoAliquotas::ReducaoTeto: return edtReducaoTeto;
    case TCampoAliquotas::ReducaoConstante: return edtReducaoConstante;
    case TCampoAliquotas::FatorReducao: return edtFatorReducao;
    default: return nullptr;
  }
}

void TfRegistrarAliquotasIRRF::GravaVersao(const QDate& ADia) {
  // Builds the whole version first, then writes it in one call, so a refusal leaves the grid as
  // the user typed it.
  TVersaoAliquotasIR versao{ADia, {}};
  // Every row up to the last one used is a band (the exempt band has its
  // final value, the top band its rate); the rows after it are unused.
  const int ultima = UltimaFaixaUsada();
  for (int l = 0; l <= ultima; ++l) {
    TFaixaAliquotaIR f;
    // An empty final value on the top band becomes 0, the same value FinalAlterado reads as "no
    // upper limit".
    f.VrFinal = DinheiroDe(Campo(l, cFinal));
    f.Percentual = Campo(l, cAliquota)->Valor().value_or(0.0);
    f.VrDeducao = DinheiroDe(Campo(l, cDeducao));
    f.Faixa = l + 1;
    // Row 0 has no band above it, so its initial is only what MostraVersao put there, or 0 when it
    // is empty.
    f.VrInicial = DinheiroDe(Campo(l, cInicial));
    // Every band carries the same version-wide amounts; MostraVersao reads them back from the
    // first one.
    f.VrDependente = DinheiroDe(edtValorDependente);
    f.VrDeducaoSimples = DinheiroDe(edtDeducaoSimplificada);
    if (prvTemReducao) {
      f.ReducaoLimite = OpcionalDe(edtReducaoLimite);
      f.ReducaoMaxima = OpcionalDe(edtReducaoMaxima);
      f.ReducaoTeto = OpcionalDe(edtReducaoTeto);
      f.ReducaoConstante = OpcionalDe(edtReducaoConstante);
      // Valor is empty for an empty factor, so a version without a reduction stores no factor.
      f.FatorReducao = edtFatorReducao->Valor();
    }
    versao.Faixas << f;
  }
  GravaVersaoIR(Dac(), versao);
}
