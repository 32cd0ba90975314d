/*
 * Runs the municipality register and, from its current row, a modal dialog for that municipality's
 * holidays. The register leaves the record workflow to TfzRegistro and adds its own checks:
 * municipality 0 cannot be altered, a municipality for which MotivoMunicipioProtegido gives a
 * reason cannot be deleted, and the holidays button works only outside editing. The dialog uses
 * the register's data module and is filled by the caller with the municipality's id, name, UF and
 * CEP. It has a list page, filtered by fixed or movable type and, for movable holidays, by year.
 * It also has an entry page, where a type must be chosen before the date and name can be typed.
 * Holiday reads and writes go through free functions such as FeriadosFixos and GravaFeriado, keyed
 * by the id read back from the dialog's header field.
 */
#include "registers/ui/TfCadastrarMunicipio.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/ui/OrdemTabulacao.h"
#include "framework/ui/TextoErro.h"
#include "framework/ktFuncs.h"
#include "framework/ui/ktFuncsUi.h"
#include "registers/RegrasCadastro.h"
#include "registers/ui/FormularioCadastro.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// Set at the end of the constructor; being a QPointer, it reads null once the window is destroyed.
QPointer<TfCadastrarMunicipio> fCadastrarMunicipio;

// Delegates with a newly created TfDAC, so the window owns its data module just as when one is
// passed in.
TfCadastrarMunicipio::TfCadastrarMunicipio(QWidget* AParent)
    : TfCadastrarMunicipio(std::make_unique<TfDAC>(), AParent) {}

TfCadastrarMunicipio::TfCadastrarMunicipio(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfzRegistro(AParent) {
  setObjectName(QStringLiteral("fCadastrarMunicipio"));
  setWindowTitle(QStringLiteral("Cadastrar Municípios"));
  HelpContextJanela = 170;
  // AdotaModuloDados takes ownership of ADac and returns the pointer kept in fdm; every call below
  // uses fdm, so this must come first.
  fdm = AdotaModuloDados(std::move(ADac));
  KeyNames = fdm->GetKeyNames(QStringLiteral("MUNICIPIO"), FbTipoTransacao::Leitura);
  DefineDataSet(fdm, QStringLiteral("DSMunicipio"));
  OrderText = QStringLiteral(" order by ID_MUNICIPIO ");
  // The key is filled automatically for MUNICIPIO, which is why Monta makes the id editor
  // read-only.
  DefineChaveAutomatica(QStringLiteral("ID_MUNICIPIO"), QStringLiteral("MUNICIPIO"));
  Monta();
  // A database that lost municipality 0 gets the reference rows back.
  try {
    if (!MunicipioPadraoPresente(*fdm)) RestauraMunicipiosPadrao(*fdm);
  } catch (const ErroCadastro& e) {
    // Errors from the check or the restore are only shown, so the window is still built and
    // registered below.
    MostraErro(e);
  } catch (const FbError& e) {
    MostraErroBanco(e);
  }
  fCadastrarMunicipio = this;
}

TfCadastrarMunicipio::~TfCadastrarMunicipio() = default;

void TfCadastrarMunicipio::Monta() {
  // The extra button goes into the inherited actions panel; ModoEdicao and ModoConsulta switch it
  // off and on.
  btnCadastrarFeriados = new QPushButton(QStringLiteral("Cadastrar Feriados"), pnlActions);
  btnCadastrarFeriados->setObjectName(QStringLiteral("btnCadastrarFeriados"));
  pnlActions->layout()->addWidget(btnCadastrarFeriados);
  connect(btnCadastrarFeriados, &QPushButton::clicked, this, [this] { btnCadastrarFeriadosClick(); });

  const TFormularioCadastro f(this);
  grpRegistro = f.Grupo(pnlRegistroSuperior, QStringLiteral("grpRegistro"));
  edIdMunicipio = f.Edit(grpRegistro, QStringLiteral("edIdMunicipio"), QStringLiteral("ID Município"),
                         QStringLiteral("ID_MUNICIPIO"));
  DefineSomenteLeitura(edIdMunicipio, true);
  edNome = f.Edit(grpRegistro, QStringLiteral("edNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), {}, -1);
  edNome->setMaxLength(40);
  cbUF = f.Combo(grpRegistro, QStringLiteral("cbUF"), QStringLiteral("Estado (UF)"), QStringLiteral("UF"), -1);
  CarregaUF(cbUF, true);
  edCEP = f.Edit(grpRegistro, QStringLiteral("edCEP"), QStringLiteral("CEP"), QStringLiteral("CEP"),
                 QStringLiteral("CEP"), -1);
}

void TfCadastrarMunicipio::ModoEdicao() {
  TfzRegistro::ModoEdicao();
  // Holidays cannot be opened while a record is being edited; btnCadastrarFeriadosClick checks
  // EmEdicao as well.
  btnCadastrarFeriados->setEnabled(false);
}

void TfCadastrarMunicipio::ModoConsulta() {
  TfzRegistro::ModoConsulta();
  btnCadastrarFeriados->setEnabled(true);
}

void TfCadastrarMunicipio::btnIncluirClick() {
  TfzRegistro::btnIncluirClick();
  // Focus moves only if the base class really started an insert ("I"), since it may have declined.
  if (CurrentOperation == u"I") edNome->setFocus();
}

void TfCadastrarMunicipio::btnAlterarClick() {
  const QString id = edIdMunicipio->text().trimmed();
  if (id.isEmpty()) return;
  // Compared after trimming, so the base class is never reached for municipality 0.
  if (id == u"0") {
    MensagemAviso(QStringLiteral("Município 0 não pode ser alterado!"));
    return;
  }
  TfzRegistro::btnAlterarClick();
  if (CurrentOperation == u"A") edNome->setFocus();
}

void TfCadastrarMunicipio::btnExcluirClick() {
  const QString id = edIdMunicipio->text().trimmed();
  if (id.isEmpty() || LinhaAtual() < 0) return;
  // Parameters keep their municipality: one that they name stays.
  const QString motivo = MotivoMunicipioProtegido(*fdm, id.toInt());
  // An empty reason lets deletion go on; any other text is shown as it is and stops it before the
  // confirmation.
  if (!motivo.isEmpty()) {
    MensagemAviso(motivo);
    return;
  }
  if (Confirma(QStringLiteral("Eliminar o registro?"), QStringLiteral("Yes"))) TfzRegistro::btnExcluirClick();
}

bool TfCadastrarMunicipio::btnSalvarClick() {
  // Dropping focus first lets the current editor finish before DataValidateControl reads the
  // group; a true result means a field failed and nothing is saved.
  if (focusWidget()) focusWidget()->clearFocus();
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  return TfzRegistro::btnSalvarClick();
}

void TfCadastrarMunicipio::btnCadastrarFeriadosClick() {
  // Needs browse mode and a current row, because the dialog's header fields are copied from that
  // row's ID_MUNICIPIO, NOME, UF and CEP.
  if (EmEdicao() || LinhaAtual() < 0) return;
  TfCadastrarFeriado dlg(fdm, this);
  dlg.edIdMunicipio->setText(ValorCampo(QStringLiteral("ID_MUNICIPIO")).toString());
  dlg.edNomeMunicipio->setText(ValorCampo(QStringLiteral("NOME")).toString().trimmed());
  dlg.edUF->setText(ValorCampo(QStringLiteral("UF")).toString().trimmed());
  dlg.edCEP->setText(ValorCampo(QStringLiteral("CEP")).toString().trimmed());
  // Modal and on the stack: the dialog works on this register's fdm and is destroyed when exec
  // returns.
  dlg.exec();
  // The dialog's constructor set the help context to 172; this puts back the register's own
  // HelpContextJanela (170).
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = HelpContextJanela;
}

// ---- holidays ------------------------------------------------------------------------

TfCadastrarFeriado::TfCadastrarFeriado(TfDAC* ADac, QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("fCadastrarFeriado"));
  setWindowTitle(QStringLiteral("Cadastrar Feriados"));
  // With a non-null ADac the dialog works on the caller's module; without one it opens its own,
  // held in prvProprio for the dialog's lifetime.
  fdm = ModuloDadosDialogo(ADac, prvProprio);
  if (AmbienteForm().HelpContext) *AmbienteForm().HelpContext = 172;
  Monta();
  // Tab order is set after Monta, once every widget exists.
  OrdenaTabulacao(this);
}

TfCadastrarFeriado::~TfCadastrarFeriado() = default;

void TfCadastrarFeriado::Monta() {
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo);
  // Builds the four header fields. An empty caption adds no QLabel, so the municipality name sits
  // unlabelled beside the id. AEsticar is the stretch factor: with 1, 4, 1 and 2 the name gets
  // half of the stretchable width.
  auto somenteLeitura = [this, topo](const QString& ANome, const QString& ARotulo, int AEsticar) {
    auto* e = CampoSomenteLeitura(this, ANome);
    if (!ARotulo.isEmpty()) topo->addWidget(new QLabel(ARotulo, this));
    topo->addWidget(e, AEsticar);
    return e;
  };
  edIdMunicipio = somenteLeitura(QStringLiteral("edIdMunicipio"), QStringLiteral("ID Municipio"), 1);
  edNomeMunicipio = somenteLeitura(QStringLiteral("edNomeMunicipio"), QString(), 4);
  edUF = somenteLeitura(QStringLiteral("edUF"), QStringLiteral("UF"), 1);
  edCEP = somenteLeitura(QStringLiteral("edCEP"), QStringLiteral("CEP"), 2);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  raiz->addWidget(PageControl);

  // List page.
  tabConsulta = new QWidget;
  tabConsulta->setObjectName(QStringLiteral("tabConsulta"));
  auto* lc = new QVBoxLayout(tabConsulta);
  auto* filtros = new QHBoxLayout;
  lc->addLayout(filtros);
  auto* grpTipoConsulta = new QGroupBox(QStringLiteral("Tipo de Feriado"), tabConsulta);
  auto* lt = new QHBoxLayout(grpTipoConsulta);
  rbFixoConsulta = new QRadioButton(QStringLiteral("Fixo"), grpTipoConsulta);
  rbFixoConsulta->setObjectName(QStringLiteral("rbFixoConsulta"));
  rbMovelConsulta = new QRadioButton(QStringLiteral("Móvel"), grpTipoConsulta);
  rbMovelConsulta->setObjectName(QStringLiteral("rbMovelConsulta"));
  lt->addWidget(rbFixoConsulta);
  lt->addWidget(rbMovelConsulta);
  filtros->addWidget(grpTipoConsulta);
  filtros->addWidget(new QLabel(QStringLiteral("Ano"), tabConsulta));
  edAnoConsulta = new QSpinBox(tabConsulta);
  edAnoConsulta->setObjectName(QStringLiteral("edAnoConsulta"));
  // Same 2000 to 2500 range as the year on the entry page.
  edAnoConsulta->setRange(2000, 2500);
  filtros->addWidget(edAnoConsulta);
  filtros->addStretch();
  gridFeriados = new QTableWidget(tabConsulta);
  gridFeriados->setObjectName(QStringLiteral("gridFeriados"));
  // Read-only with single-row selection, because btnExcluirClick deletes whichever row is current.
  gridFeriados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridFeriados->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridFeriados->setSelectionMode(QAbstractItemView::SingleSelection);
  gridFeriados->setAlternatingRowColors(true);
  gridFeriados->setStyleSheet(QStringLiteral("alternate-background-color: #EBF3EB;"));
  gridFeriados->verticalHeader()->setDefaultSectionSize(17);
  gridFeriados->horizontalHeader()->setStretchLastSection(true);
  lc->addWidget(gridFeriados);
  btnExcluir = new QPushButton(QStringLiteral("Excluir"), tabConsulta);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnExcluir->setAutoDefault(false);
  lc->addWidget(btnExcluir, 0, Qt::AlignRight);
  PageControl->addTab(tabConsulta, QStringLiteral("Consulta"));

  // Entry page.
  tabRegistro = new QWidget;
  tabRegistro->setObjectName(QStringLiteral("tabRegistro"));
  auto* lr = new QVBoxLayout(tabRegistro);
  auto* grpTipo = new QGroupBox(QStringLiteral("Tipo de Feriado"), tabRegistro);
  auto* ltr = new QHBoxLayout(grpTipo);
  rbFixo = new QRadioButton(QStringLiteral("Fixo"), grpTipo);
  rbFixo->setObjectName(QStringLiteral("rbFixo"));
  rbMovel = new QRadioButton(QStringLiteral("Móvel"), grpTipo);
  rbMovel->setObjectName(QStringLiteral("rbMovel"));
  ltr->addWidget(rbFixo);
  ltr->addWidget(rbMovel);
  // Only the entry-page buttons get a QButtonGroup, so btnGravarClick can lift its exclusivity and
  // uncheck both.
  prvTiposRegistro = new QButtonGroup(this);
  prvTiposRegistro->addButton(rbFixo);
  prvTiposRegistro->addButton(rbMovel);
  lr->addWidget(grpTipo);
  auto* form = new QFormLayout;
  lr->addLayout(form);
  auto spin = [this, form](const QString& ANome, const QString& ARotulo, int AMin, int AMax) {
    auto* s = new QSpinBox(tabRegistro);
    s->setObjectName(ANome);
    s->setRange(AMin, AMax);
    s->setToolTip(ARotulo + QStringLiteral(";Obrigatório"));
    form->addRow(ARotulo, s);
    return s;
  };
  edAno = spin(QStringLiteral("edAno"), QStringLiteral("Ano"), 2000, 2500);
  edMes = spin(QStringLiteral("edMes"), QStringLiteral("Mês"), 1, 12);
  // The day starts at 1 to 31; edDiaEnter narrows the maximum once the month and year are known.
  edDia = spin(QStringLiteral("edDia"), QStringLiteral("Dia"), 1, 31);
  edNomeFeriado = new QLineEdit(tabRegistro);
  edNomeFeriado->setObjectName(QStringLiteral("edNomeFeriado"));
  edNomeFeriado->setMaxLength(50);
  edNomeFeriado->setToolTip(QStringLiteral("Nome do Feriado;Obrigatório"));
  form->addRow(QStringLiteral("Nome do Feriado"), edNomeFeriado);
  btnGravar = new QPushButton(QStringLiteral("Gravar"), tabRegistro);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  btnGravar->setAutoDefault(false);
  lr->addWidget(btnGravar, 0, Qt::AlignRight);
  lr->addStretch();
  PageControl->addTab(tabRegistro, QStringLiteral("Registro"));

  connect(rbFixoConsulta, &QRadioButton::toggled, this, [this](bool AMarcado) {
    // toggled also fires for the button being unchecked, and only the newly checked one acts. The
    // fixed list does not depend on the year, so its editor is disabled.
    if (!AMarcado) return;
    prvListaFixa = true;
    edAnoConsulta->setEnabled(false);
    CarregaLista();
  });
  connect(rbMovelConsulta, &QRadioButton::toggled, this, [this](bool AMarcado) {
    if (!AMarcado) return;
    prvListaFixa = false;
    edAnoConsulta->setEnabled(true);
    edAnoConsulta->setFocus();
    CarregaLista();
  });
  // A year change reloads only the movable list; FormShow blocks this signal while it presets the
  // year.
  connect(edAnoConsulta, &QSpinBox::valueChanged, this, [this] {
    if (!prvListaFixa) CarregaLista();
  });
  // Coming back to the list page reloads it, so holidays saved on the entry page show up.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    if (PageControl->currentWidget() == tabConsulta) CarregaLista();
  });
  // Runs on every toggle, unchecking included; TipoRegistroClick reads isChecked, so the result
  // follows whichever button is checked at that moment.
  connect(rbFixo, &QRadioButton::toggled, this, [this] { TipoRegistroClick(); });
  connect(rbMovel, &QRadioButton::toggled, this, [this] { TipoRegistroClick(); });
  // The days of the month follow the month and year typed.
  connect(edMes, &QSpinBox::valueChanged, this, [this] { edDiaEnter(); });
  connect(edAno, &QSpinBox::valueChanged, this, [this] { edDiaEnter(); });
  // Leaving any date field looks up a stored holiday on that date and puts the result in the name
  // field.
  for (QSpinBox* s : {edAno, edMes, edDia}) connect(s, &QSpinBox::editingFinished, this, [this] { BuscaNome(); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
}

void TfCadastrarFeriado::showEvent(QShowEvent* AEvento) {
  QDialog::showEvent(AEvento);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; only the application's own show resets the dialog.
  if (!AEvento->spontaneous()) FormShow();
}

// The id the caller put in edIdMunicipio; toInt gives 0 for empty or non-numeric text, the same id
// as municipality 0.
int TfCadastrarFeriado::Municipio() const { return edIdMunicipio->text().trimmed().toInt(); }

void TfCadastrarFeriado::FormShow() {
  const QDate hoje = QDate::currentDate();
  {
    // Blocked so presetting the year does not start a load of its own; the list is loaded once
    // below.
    const QSignalBlocker b(edAnoConsulta);
    edAnoConsulta->setValue(hoje.year());
  }
  // The entry date starts at today. The year and month changes run edDiaEnter, which does nothing
  // while the month field is disabled.
  edAno->setValue(hoje.year());
  edMes->setValue(hoje.month());
  edDia->setValue(hoje.day());
  PageControl->setCurrentWidget(tabConsulta);
  // If fixed is already checked, setChecked would emit no toggled, so the list is loaded directly;
  // otherwise checking it loads the list through its handler.
  if (rbFixoConsulta->isChecked()) CarregaLista();
  else rbFixoConsulta->setChecked(true);
}

void TfCadastrarFeriado::CarregaLista() {
  // Rows and columns are rebuilt on each load, because the two list types have different columns.
  gridFeriados->clearContents();
  gridFeriados->setRowCount(0);
  std::vector<TFeriado> feriados;
  if (prvListaFixa) {
    gridFeriados->setColumnCount(3);
    gridFeriados->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Dia"), QStringLiteral("Nome")});
  } else {
    gridFeriados->setColumnCount(2);
    gridFeriados->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Nome")});
  }
  try {
    feriados = prvListaFixa ? FeriadosFixos(*fdm, Municipio()) : FeriadosMoveis(*fdm, Municipio(), edAnoConsulta->value());
  } catch (const FbError& e) {
    MostraErro(e);
  }
  for (const TFeriado& f : feriados) {
    const int linha = gridFeriados->rowCount();
    gridFeriados->insertRow(linha);
    if (prvListaFixa) {
      // The shown text comes from ZerosEsquerda with width 2, while the plain int goes into
      // UserRole, which btnExcluirClick reads back whatever the display looks like.
      const int partes[] = {f.Mes, f.Dia};
      for (int c = 0; c < 2; ++c) {
        auto* item = new QTableWidgetItem(ZerosEsquerda(partes[c], 2));
        item->setData(Qt::UserRole, partes[c]);
        gridFeriados->setItem(linha, c, item);
      }
      gridFeriados->setItem(linha, 2, new QTableWidgetItem(f.Nome));
    } else {
      // Movable holidays keep the whole QDate in UserRole, the key that ExcluiFeriadoMovel takes.
      const QDate data(f.Ano, f.Mes, f.Dia);
      auto* item = new QTableWidgetItem(DataParaTexto(data));
      item->setData(Qt::UserRole, data);
      gridFeriados->setItem(linha, 0, item);
      gridFeriados->setItem(linha, 1, new QTableWidgetItem(f.Nome));
    }
  }
  // Making the first row current gives btnExcluirClick a row to delete without a click.
  if (gridFeriados->rowCount() > 0) gridFeriados->setCurrentCell(0, 0);
}

void TfCadastrarFeriado::TipoRegistroClick() {
  // Everything is disabled first. With neither type checked, as after btnGravarClick, no field
  // stays editable and prvTipo is left unchanged.
  for (QWidget* w : std::initializer_list<QWidget*>{edAno, edMes, edDia, edNomeFeriado}) w->setEnabled(false);
  if (rbFixo->isChecked()) {
    prvTipo = TipoFixo;
    // Fixed holidays take the year 4000.
    for (QWidget* w : std::initializer_list<QWidget*>{edMes, edDia, edNomeFeriado}) w->setEnabled(true);
    edMes->setFocus();
  } else if (rbMovel->isChecked()) {
    prvTipo = TipoMovel;
    for (QWidget* w : std::initializer_list<QWidget*>{edAno, edMes, edDia, edNomeFeriado}) w->setEnabled(true);
    edAno->setFocus();
  }
  // Fits the day limit to the newly chosen type.
  edDiaEnter();
}

void TfCadastrarFeriado::edDiaEnter() {
  // Skipped while no type is chosen, because the month field is then disabled.
  if (!edMes->isEnabled()) return;
  // setMaximum also lowers a day above the new limit: when DiasNoMesFeriado returns 30, a day of
  // 31 becomes 30.
  edDia->setMaximum(DiasNoMesFeriado(prvTipo, edAno->value(), edMes->value()));
}

void TfCadastrarFeriado::BuscaNome() {
  // Only a fixed holiday passes TipoFixo to AnoFeriado; any other state passes an empty type
  // together with the year typed.
  const int ano = AnoFeriado(rbFixo->isChecked() ? TipoFixo : QString(), edAno->value());
  // Whatever NomeFeriado returns replaces the name field, so a name typed before the date was
  // edited is overwritten.
  edNomeFeriado->setText(NomeFeriado(*fdm, Municipio(), ano, edMes->value(), edDia->value()));
}

void TfCadastrarFeriado::btnExcluirClick() {
  const int linha = gridFeriados->currentRow();
  if (linha < 0 || linha >= gridFeriados->rowCount()) return;
  if (!Confirma(QStringLiteral("Eliminar o feriado?"), QStringLiteral("Yes"))) return;
  try {
    // A fixed holiday is found by municipality plus the month and day in the UserRole data of
    // columns 0 and 1; a movable one by the date in column 0.
    if (prvListaFixa)
      ExcluiFeriadoFixo(*fdm, Municipio(), gridFeriados->item(linha, 0)->data(Qt::UserRole).toInt(),
                        gridFeriados->item(linha, 1)->data(Qt::UserRole).toInt());
    else
      ExcluiFeriadoMovel(*fdm, Municipio(), gridFeriados->item(linha, 0)->data(Qt::UserRole).toDate());
  } catch (const ErroCadastro& e) {
    // A refused deletion leaves the list as it was, without a reload.
    MostraErro(e);
    return;
  }
  CarregaLista();
}

bool TfCadastrarFeriado::btnGravarClick() {
  // Clearing focus ends editing in the field that had it. For a date spin box this emits
  // editingFinished, which runs BuscaNome before the values are read.
  if (focusWidget()) focusWidget()->clearFocus();
  // The name is required only while its field is enabled.
  if (edNomeFeriado->isEnabled() && edNomeFeriado->text().trimmed().isEmpty()) {
    // The text from TextoCampoSemValor holds a %s, which is replaced with the field's caption.
    MensagemAviso(TextoCampoSemValor().replace(QStringLiteral("%s"), QStringLiteral("Nome do Feriado")));
    edNomeFeriado->setFocus();
    return false;
  }
  TFeriado f;
  f.IdMunicipio = Municipio();
  f.Tipo = prvTipo;
  // The year is read as it stands for both types; for fixed holidays the field is disabled, not
  // cleared.
  f.Ano = edAno->value();
  f.Mes = edMes->value();
  f.Dia = edDia->value();
  f.Nome = edNomeFeriado->text().trimmed();
  try {
    GravaFeriado(*fdm, f);
  } catch (const ErroCadastro& e) {
    MostraErro(e);
    // On error every entry stays as typed so it can be corrected.
    return false;
  }
  // A type must be chosen again for the next holiday.
  prvTiposRegistro->setExclusive(false);
  rbFixo->setChecked(false);
  rbMovel->setChecked(false);
  prvTiposRegistro->setExclusive(true);
  // Cleared here because TipoRegistroClick leaves prvTipo alone when neither button is checked.
  prvTipo.clear();
  edNomeFeriado->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{edAno, edMes, edDia, edNomeFeriado}) w->setEnabled(false);
  return true;
}
