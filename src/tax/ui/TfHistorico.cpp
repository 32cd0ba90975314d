/*
 * Shows a read-only history of rows kept per professional and reference month, filtered by one
 * professional and one reference year. Each of the three history subclasses gives the base
 * constructor a dataset and a column list built by Colunas. The base fixes the query's where and
 * order clauses and then calls Monta to add the filter boxes. Editing a box calls btnRefreshClick,
 * which fills empty boxes from the stored preferences and rebuilds FilterText and FilterParams
 * before AtualizaConsulta reopens the list. It then stores both filters again.
 */
#include "tax/ui/TfHistorico.h"

#include "data/TfDAC.h"
#include "framework/Preferencias.h"
#include "framework/ui/ConsultaNome.h"
#include "framework/ui/TfPesquisar.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Puts the three key columns first, then the given fields, then the name and occupation. For
// example, {"VR_IR"} gives ID_PROFISSIONAL, ANO_REF, MES_REF, VR_IR, NO_PROFISSIONAL, OCUPACAO.
QStringList Colunas(std::initializer_list<const char*> ACampos) {
  QStringList l{QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("ANO_REF"), QStringLiteral("MES_REF")};
  for (const char* c : ACampos) l << QString::fromLatin1(c);
  l << QStringLiteral("NO_PROFISSIONAL") << QStringLiteral("OCUPACAO");
  return l;
}

}  // namespace

TfHistorico::TfHistorico(std::unique_ptr<TfDAC> ADac, const QString& ANome, const QString& ATitulo, int AAjuda,
                         const QString& ADataSet, const QStringList& ACampos, QWidget* AParent)
    : TfzPesquisa(AParent) {
  setObjectName(ANome);
  setWindowTitle(ATitulo);
  HelpContextJanela = AAjuda;
  fdm = AdotaModuloDados(std::move(ADac));
  // The fixed where clause lets btnRefreshClick append every filter as " and ..." without checking
  // whether a where already exists.
  QueryText = fdm->GetSelectText(ADataSet) + QStringLiteral("\r\n where A.ID_PROFISSIONAL is not null ");
  DefineDataSet(fdm, ADataSet);
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.ANO_REF, A.MES_REF ");
  DefineColunasVisiveis(ACampos);
  // ACampos is the full list from Colunas, so the key and name columns also get width 80.
  for (const QString& c : ACampos) DefineLarguraColuna(c, 80);
  // Runs last, after fdm is set, because the filter handlers built there use fdm.
  Monta();
}

TfHistorico::~TfHistorico() = default;

void TfHistorico::Monta() {
  // The static_cast requires the base panel's layout to be a QHBoxLayout.
  auto* filtro = static_cast<QHBoxLayout*>(pnlFiltrosColunas->layout());
  filtro->addWidget(new QLabel(QStringLiteral("ID Profissional"), pnlFiltrosColunas));
  edIdProfissional = new QLineEdit(pnlFiltrosColunas);
  edIdProfissional->setObjectName(QStringLiteral("edIdProfissional"));
  edIdProfissional->setMaximumWidth(80);
  btnProfissional = new QToolButton(pnlFiltrosColunas);
  btnProfissional->setObjectName(QStringLiteral("btnProfissional"));
  btnProfissional->setText(QStringLiteral("..."));
  btnProfissional->setFocusPolicy(Qt::NoFocus);
  edNoProfissional = new QLineEdit(pnlFiltrosColunas);
  edNoProfissional->setObjectName(QStringLiteral("edNoProfissional"));
  edNoProfissional->setReadOnly(true);
  edNoProfissional->setFocusPolicy(Qt::NoFocus);
  filtro->addWidget(edIdProfissional);
  filtro->addWidget(btnProfissional);
  filtro->addWidget(edNoProfissional, 1);
  filtro->addWidget(new QLabel(QStringLiteral("Ano"), pnlFiltrosColunas));
  edAno = new QSpinBox(pnlFiltrosColunas);
  edAno->setObjectName(QStringLiteral("edAno"));
  edAno->setRange(0, 9999);
  // A value of 0 shows blank and means no year filter; btnRefreshClick filters only on years above
  // 0.
  edAno->setSpecialValueText(QStringLiteral(" "));
  filtro->addWidget(edAno);

  // editingFinished also fires when focus leaves the box, so the handler skips the refresh while
  // the window is hidden or closing. It also refreshes only when the typed ID is registered.
  connect(edIdProfissional, &QLineEdit::editingFinished, this, [this] {
    if (isVisible() && !Fechando() && VerificaProfissional()) btnRefreshClick();
  });
  connect(btnProfissional, &QToolButton::clicked, this, [this] {
    TfPesquisarProfissional dlg(nullptr, fdm);
    // Returns when EscolheNoDialogo reports no choice, leaving the list as it was.
    if (!EscolheNoDialogo(dlg, QStringLiteral("ID_PROFISSIONAL"), edIdProfissional)) return;
    if (VerificaProfissional()) btnRefreshClick();
  });
  connect(edAno, &QSpinBox::valueChanged, this, [this] {
    if (isVisible() && !Fechando()) btnRefreshClick();
  });
}

void TfHistorico::FormShow() {
  {
    // The blocker keeps valueChanged from refreshing the list before the base FormShow has run.
    const QSignalBlocker bloqueio(edAno);
    edAno->setValue(QDate::currentDate().year());
  }
  TfzPesquisa::FormShow();
  edIdProfissional->setFocus();
}

bool TfHistorico::VerificaProfissional() {
  // The ID is trimmed and converted with toInt, so text that is not a number is looked up as 0.
  return ConsultaNome(
      this, edIdProfissional, edNoProfissional, QStringLiteral("Profissional \"%1\" não registrado!"),
      [this](const QString& id) { return fdm->RecuperaProfissional(id.trimmed().toInt(), QStringLiteral("NOME")); },
      prvVerificando);
}

void TfHistorico::btnRefreshClick() {
  // The base refresh runs first; the filters are then rebuilt from scratch so no condition from
  // the last refresh survives.
  TfzPesquisa::btnRefreshClick();
  FilterText.clear();
  FilterParams.clear();
  // An empty box takes the stored professional, but only an ID above 0; if that ID no longer
  // verifies, the box is cleared and no professional filter applies.
  if (edIdProfissional->text().trimmed().isEmpty()) {
    const int guardado = Preferencias().ProfissionalFiltro();
    if (guardado > 0) {
      edIdProfissional->setText(QString::number(guardado));
      if (!VerificaProfissional()) edIdProfissional->clear();
    }
  }
  if (edAno->value() == 0) {
    const int ano = Preferencias().Ano(AnoFiltro::Historico);
    // Blocked so that setting the stored year does not start a second refresh through
    // valueChanged.
    const QSignalBlocker bloqueio(edAno);
    if (ano > 0) edAno->setValue(ano);
  }
  // Typed values reach the query only as bound parameters.
  const QString prof = edIdProfissional->text().trimmed();
  bool ok = false;
  const int id = prof.toInt(&ok);
  if (!prof.isEmpty()) {
    FilterText += QStringLiteral(" and A.ID_PROFISSIONAL = ?");
    // Text that is not a number, such as "abc", still filters, binding -1 in place of an ID.
    FilterParams << (ok ? id : -1);
  }
  if (edAno->value() > 0) {
    FilterText += QStringLiteral(" and A.ANO_REF = ?");
    FilterParams << edAno->value();
  }
  AtualizaConsulta();
  // Stores 0 when the box is empty or not a number, and 0 counts as no stored professional on the
  // next refresh.
  Preferencias().DefineProfissionalFiltro(ok ? id : 0);
  // The year is shared by the three histories.
  Preferencias().DefineAno(AnoFiltro::Historico, edAno->value());
}

// A double click on the grid only reruns the filtered refresh.
void TfHistorico::DBGridDblClick() { btnRefreshClick(); }

// ---- the three histories ---------------------------------------------------------

TfHistPrevidenciaSocial::TfHistPrevidenciaSocial(QWidget* AParent)
    : TfHistPrevidenciaSocial(std::make_unique<TfDAC>(), AParent) {}

// Arguments are window name, title, help context, dataset and columns. The one-argument
// constructors delegate here with a new TfDAC.
TfHistPrevidenciaSocial::TfHistPrevidenciaSocial(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfHistorico(std::move(ADac), QStringLiteral("fHistPrevidenciaSocial"),
                  QStringLiteral("Histórico Previdência Social"), 290, QStringLiteral("DSHistGPS"),
                  Colunas({"ANO_REC", "MES_REC", "VR_REND_PJ", "VR_REND_PF", "VR_BASE_GPS", "VR_GPS", "VR_INSS_FONTE",
                           "ALIQUOTA"}),
                  AParent) {}

TfHistImpostoRenda::TfHistImpostoRenda(QWidget* AParent) : TfHistImpostoRenda(std::make_unique<TfDAC>(), AParent) {}

TfHistImpostoRenda::TfHistImpostoRenda(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfHistorico(std::move(ADac), QStringLiteral("fHistImpostoRenda"), QStringLiteral("Histórico Imposto de Renda"),
                  300, QStringLiteral("DSHistIRRF"),
                  Colunas({"VR_TRABALHO", "VR_ALUGUEIS", "VR_OUTROS", "VR_EXTERIOR", "VR_PREVIDENCIA",
                           "VR_DEPENDENTES", "VR_PENSAO", "VR_LIVRO_CAIXA", "VR_IR"}),
                  AParent) {}

TfHistSESTSENAT::TfHistSESTSENAT(QWidget* AParent) : TfHistSESTSENAT(std::make_unique<TfDAC>(), AParent) {}

TfHistSESTSENAT::TfHistSESTSENAT(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfHistorico(std::move(ADac), QStringLiteral("fHistSESTSENAT"), QStringLiteral("Histórico SEST-SENAT"), 310,
                  QStringLiteral("DSHistSESTSENAT"),
                  Colunas({"VR_REND_PF", "VR_BASE", "VR_SEST_SENAT", "ALIQUOTA_SEST", "ALIQUOTA_SENAT"}), AParent) {}
