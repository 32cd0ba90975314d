/*
 * Runs the RPA entry window in one of two origins. "L" windows take every withholding as typed and
 * only refresh the net value. "E" windows compute the withholdings and rates again from the
 * professional, date, account and service, and explain them in a label. Monta builds the record
 * fields, and what editing triggers depends on the origin. The save checks the group, the lookups
 * and the rubric, then hands the screen's RPA to SalvaRPA; that call asks the user to confirm any
 * recomputed withholdings, and an alteration also gets the row seen when it began. prvSalvando is
 * set only during the save's lookups so that an account check made there does not start a second
 * computation.
 */
#include "cashbook/ui/TfLancarRPAs.h"
#include "cashbook/Tributos.h"

#include "framework/Preferencias.h"
#include "framework/ui/TextoErro.h"

#include "cashbook/ui/TfEmitirReciboPadrao.h"
#include "data/TfDAC.h"
#include "reports/TfReports.h"
#include "tax/ServicoTributario.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TCampoNumerico.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

// Set only through the public constructors, which build the "L" window; a window built on the
// protected constructor with another origin leaves it untouched.
QPointer<TfLancarRPAs> fLancarRPAs;

namespace {

// An empty or unreadable field reads as a default Dinheiro, so sums and the saved record never
// meet a missing amount.
Dinheiro ValorDe(const TCampoNumerico* ACampo) { return ACampo->ValorDinheiro().value_or(Dinheiro()); }

// Rates appear in the origin label rounded to two decimal places.
QString Percentual(double AValor) { return FormataArredondado(AValor, 2); }

// Where the ISS rate came from, as the window names it.
QString OrigemISS(TOrigemISS AOrigem) {
  switch (AOrigem) {
    case TOrigemISS::InscricaoMunicipal: return QStringLiteral("inscrição municipal: sem retenção");
    case TOrigemISS::ParametrosProfissional: return QStringLiteral("parâmetros do profissional");
    case TOrigemISS::Padrao: return QStringLiteral("alíquota padrão");
  }
  // Reached only by a value outside the three enumerators, which leaves the origin in the label
  // empty.
  return {};
}

}  // namespace

// The window owns the data module it creates here for the configured connection.
TfLancarRPAs::TfLancarRPAs(QWidget* AParent) : TfLancarRPAs(std::make_unique<TfDAC>(), AParent) {}

TfLancarRPAs::TfLancarRPAs(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfLancarRPAs(std::move(ADac), QStringLiteral("L"), AParent) {
  fLancarRPAs = this;
}

TfLancarRPAs::TfLancarRPAs(std::unique_ptr<TfDAC> ADac, const QString& AOrigem, QWidget* AParent)
    : TfzLancamento(std::move(ADac), AParent), Origem(AOrigem) {
  // Object name, title and help context all follow the origin, so the "E" and "L" windows can be
  // told apart.
  setObjectName(Emitido() ? QStringLiteral("fEmitirRPAs") : QStringLiteral("fLancarRPAs"));
  setWindowTitle(Emitido() ? QStringLiteral("Lançar RPAs (para terceiros)")
                           : QStringLiteral("Lançar RPAs (de terceiros)"));
  HelpContextJanela = Emitido() ? 200 : 190;
  KeyNames = fdm->GetKeyNames(QStringLiteral("RPA"), FbTipoTransacao::Leitura);
  // Each window lists only its own origin.
  QueryText = fdm->GetSelectText(QStringLiteral("DSRPA")) +
              QStringLiteral("\r\n where A.ID_PROFISSIONAL is not null    and A.ORIGEM = '%1' ").arg(Origem);
  DefineDataSet(fdm, QStringLiteral("DSRPA"));
  // Rows are ordered by professional and then by RPA number, the two values that key an RPA here.
  OrderText = QStringLiteral(" order by A.ID_PROFISSIONAL, A.NU_RPA ");
  QStringList colunas{QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NU_RPA"),    QStringLiteral("DATA"),
                      QStringLiteral("RUBRICA"),         QStringLiteral("HISTORICO"), QStringLiteral("VR_SERVICO")};
  if (!Emitido()) colunas << QStringLiteral("ORIGEM");
  colunas << QStringLiteral("NO_PROFISSIONAL") << QStringLiteral("NO_PESSOA");
  DefineColunasVisiveis(colunas);
  // The report button previews the current RPA.
  btnReport->setToolTip(QStringLiteral("Imprimir RPA (F9)"));
  btnReport->setProperty("tag", 0);
  Monta();
}

TfLancarRPAs::~TfLancarRPAs() = default;

void TfLancarRPAs::Monta() {
  MontaFiltro();

  QFormLayout* form = MontaRegistro();
  // Builds a money field bound to a column. A read-only field also takes no focus, so tabbing
  // skips figures the user cannot type.
  auto numero = [&](const QString& ANome, const QString& ARotulo, const QString& ACampo, bool ALeitura) {
    auto* e = new TCampoNumerico(grpRegistro);
    Vincula(e, ANome, ARotulo, ACampo);
    e->DefineValorMonetario();
    if (ALeitura) {
      DefineSomenteLeitura(e, true);
      e->setFocusPolicy(Qt::NoFocus);
    }
    form->addRow(ARotulo, e);
    return e;
  };

  MontaProfissional(-1);

  edNuRPA = CampoId(QStringLiteral("edNuRPA"), QStringLiteral("NU RPA"), QStringLiteral("NU_RPA"));
  edRubrica = CampoId(QStringLiteral("edRubrica"), QStringLiteral("Rubrica"), QStringLiteral("RUBRICA"));
  // The RPA number and the rubric are never typed. The number is read back from the saved RPA, and
  // the rubric is filled by the account check.
  for (QLineEdit* e : {edNuRPA, edRubrica}) {
    DefineSomenteLeitura(e, true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  Linha(QStringLiteral("NU RPA"), {edNuRPA, edRubrica});

  MontaPessoa(-1);

  edData = new TCampoData(grpRegistro);
  Vincula(edData, QStringLiteral("edData"), QStringLiteral("Data"), QStringLiteral("DATA"), -1);
  form->addRow(QStringLiteral("Data"), edData);

  // The group of an RPA is always 2: no search.
  MontaGrupo(-1, false);
  // In "E" the group stays read-only in every mode, because DefineChaveEditavel applies the same
  // rule.
  if (Emitido()) DefineSomenteLeitura(edIdGrupo, true);

  MontaConta(-1);

  edHistorico = new QLineEdit(grpRegistro);
  Vincula(edHistorico, QStringLiteral("edHistorico"), QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), -1);
  form->addRow(QStringLiteral("Histórico"), edHistorico);

  edVrServico = numero(QStringLiteral("edVrServico"), QStringLiteral("Valor Serviço"), QStringLiteral("VR_SERVICO"),
                       false);
  edVrINSS = numero(QStringLiteral("edVrINSS"), QStringLiteral("Valor INSS"), QStringLiteral("VR_INSS"), Emitido());
  edVrIRRF = numero(QStringLiteral("edVrIRRF"), QStringLiteral("Valor IRRF"), QStringLiteral("VR_IRRF"), Emitido());
  edVrISS = numero(QStringLiteral("edVrISS"), QStringLiteral("Valor ISS"), QStringLiteral("VR_ISS"), Emitido());
  edVrSestSenat = numero(QStringLiteral("edVrSestSenat"), QStringLiteral("Valor SEST-SENAT"),
                         QStringLiteral("VR_SEST_SENAT"), Emitido());
  // The net value has no bound column and is filled only from the other amounts. Its range is set
  // to none on both ends.
  edVrLiquido = numero(QStringLiteral("edVrLiquido"), QStringLiteral("Valor Líquido"), QString(), true);
  edVrLiquido->DefineFaixa(std::nullopt, std::nullopt);

  // "E" adds the rates, the INSS base, the month's accumulated INSS and the maximum contribution.
  // Finishing an edit of the service or of a rate reruns Calcula, which puts each rate back to the
  // value it derives.
  if (Emitido()) {
    auto taxa = [&](const QString& ANome, const QString& ARotulo, const QString& ACampo) {
      auto* e = new TCampoNumerico(grpRegistro);
      Vincula(e, ANome, ARotulo, ACampo);
      e->DefinePercentual();
      form->addRow(ARotulo, e);
      // A rate is derived from its source: what the user typed is replaced.
      connect(e, &QLineEdit::editingFinished, this, [this] {
        // Each guard lets only a user's edit in a visible window that is in edit mode trigger the
        // computation. Fills made while loading or closing do not.
        if (isVisible() && !Fechando() && EmEdicao()) Calcula();
      });
      return e;
    };
    edAliqISS = taxa(QStringLiteral("edAliqISS"), QStringLiteral("Alíquota ISS (%)"), QStringLiteral("ALIQ_ISS"));
    edAliqINSS = taxa(QStringLiteral("edAliqINSS"), QStringLiteral("Alíquota INSS (%)"), QStringLiteral("ALIQ_INSS"));
    edAliqSS = taxa(QStringLiteral("edAliqSS"), QStringLiteral("Alíquota SEST-SENAT (%)"), QStringLiteral("ALIQ_SS"));
    edVrBaseINSS = numero(QStringLiteral("edVrBaseINSS"), QStringLiteral("Valor Base INSS"),
                          QStringLiteral("VR_BASE_INSS"), true);
    edINSSAcumulado = numero(QStringLiteral("edINSSAcumulado"), QStringLiteral("INSS Acumulado"),
                             QStringLiteral("INSS_ACUMULADO"), true);
    edContribuicaoMaxima =
        numero(QStringLiteral("edContribuicaoMaxima"), QStringLiteral("Contribuição Máxima"), QString(), true);
    lbOrigemAliquotas = new QLabel(grpRegistro);
    lbOrigemAliquotas->setObjectName(QStringLiteral("lbOrigemAliquotas"));
    lbOrigemAliquotas->setWordWrap(true);
    form->addRow(QString(), lbOrigemAliquotas);
    connect(edVrServico, &QLineEdit::editingFinished, this, [this] {
      if (isVisible() && !Fechando() && EmEdicao()) Calcula();
    });
  } else {
    // In "L" any amount can be typed, and finishing an edit only recomputes the net value.
    for (TCampoNumerico* e : {edVrServico, edVrINSS, edVrIRRF, edVrISS, edVrSestSenat})
      connect(e, &QLineEdit::editingFinished, this, [this] {
        if (isVisible() && !Fechando() && EmEdicao()) MostraLiquido();
      });
  }
}

void TfLancarRPAs::LinhaMudou() {
  TfzRegistro::LinhaMudou();
  // The net value has no column, so outside edit mode it is recomputed for each row the list moves
  // to.
  if (!EmEdicao()) MostraLiquido();
}

// ---- lookups --------------------------------------------------------------------

void TfLancarRPAs::ContaVerificada(bool AOk) {
  // Runs only when the rubric was shown for a valid account, in "E", and outside the save's
  // lookups. The save recomputes on its own.
  if (MostraRubricaConta(edRubrica, AOk) && Emitido() && !prvSalvando) Calcula();
}

// ---- list -----------------------------------------------------------------------

void TfLancarRPAs::btnRefreshClick() { AtualizaComFiltroGuardado(AnoFiltro::RPA); }

void TfLancarRPAs::btnReportClick() {
  // Does nothing while the button is disabled, whatever called it.
  if (!btnReport->isEnabled()) return;
  ImprimeAtual(TSaidaDocumento::Visualizar);
}

void TfLancarRPAs::ImprimeAtual(TSaidaDocumento ASaida) {
  // Cleared first, so a refused or failed output leaves no file names from an earlier print.
  prvUltimo.clear();
  if (LinhaAtual() < 0) {
    MensagemAviso(QStringLiteral("Não existem registros de RPA!"));
    return;
  }
  // Prefers the service the program shares. Otherwise a service of the window's own is created on
  // first use and kept for later prints.
  TfReports* servico = ServicoRecibo();
  try {
    if (!servico) {
      if (!prvServico) prvServico = std::make_unique<TfReports>();
      servico = prvServico.get();
    }
    // The RPA is printed by the current row's key, so edits not yet saved never reach the
    // document.
    prvUltimo = ImprimeRPA(*servico, ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toLongLong(),
                           ValorCampo(QStringLiteral("NU_RPA")).toLongLong(), ASaida);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

// ---- amounts ----------------------------------------------------------------------

TRPA TfLancarRPAs::RPADaTela() const {
  TRPA r;
  r.IdProfissional = Inteiro(edIdProfissional->text());
  // Only an alteration carries the RPA number; an inclusion sends 0.
  r.NuRPA = CurrentOperation == u"A" ? Inteiro(edNuRPA->text()) : 0;
  r.Data = edData->Data();
  r.Rubrica = edRubrica->text().trimmed();
  r.Historico = edHistorico->text();
  r.VrServico = ValorDe(edVrServico);
  r.VrINSS = ValorDe(edVrINSS);
  r.VrIRRF = ValorDe(edVrIRRF);
  r.VrISS = ValorDe(edVrISS);
  r.VrSestSenat = ValorDe(edVrSestSenat);
  r.Origem = Origem;
  r.IdGrupo = Inteiro(edIdGrupo->text());
  r.IdConta = Inteiro(edIdConta->text());
  r.IdPessoa = Inteiro(edIdPessoa->text());
  if (Emitido()) {
    // The rate fields exist only in "E"; an empty rate counts as 0.
    r.AliqINSS = edAliqINSS->Valor().value_or(0);
    r.AliqISS = edAliqISS->Valor().value_or(0);
    r.AliqSS = edAliqSS->Valor().value_or(0);
    r.VrBaseINSS = ValorDe(edVrBaseINSS);
    r.INSSAcumulado = ValorDe(edINSSAcumulado);
  }
  return r;
}

TRPA TfLancarRPAs::RPADaLinha() const {
  // Reads the row as the list holds it, without rates or bases. Alteration keeps this as the view
  // to compare against on save.
  const auto dinheiro = [this](const char* ACampo) { return FbLeDinheiro(ValorCampo(QString::fromLatin1(ACampo))); };
  TRPA r;
  r.IdProfissional = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  r.NuRPA = ValorCampo(QStringLiteral("NU_RPA")).toInt();
  r.Data = ValorCampo(QStringLiteral("DATA")).toDate();
  r.Rubrica = ValorCampo(QStringLiteral("RUBRICA")).toString().trimmed();
  r.Historico = ValorCampo(QStringLiteral("HISTORICO")).toString();
  r.VrServico = dinheiro("VR_SERVICO");
  r.VrINSS = dinheiro("VR_INSS");
  r.VrIRRF = dinheiro("VR_IRRF");
  r.VrISS = dinheiro("VR_ISS");
  r.VrSestSenat = dinheiro("VR_SEST_SENAT");
  r.Origem = ValorCampo(QStringLiteral("ORIGEM")).toString().trimmed();
  r.IdGrupo = ValorCampo(QStringLiteral("ID_GRUPO")).toInt();
  r.IdConta = ValorCampo(QStringLiteral("ID_CONTA")).toInt();
  r.IdPessoa = ValorCampo(QStringLiteral("ID_PESSOA")).toInt();
  return r;
}

void TfLancarRPAs::MostraLiquido() { edVrLiquido->DefineDinheiro(RPADaTela().VrLiquido()); }

// Writes every computed rate, base and withholding, then the net value. It uses fields that Monta
// creates only in "E".
void TfLancarRPAs::MostraCalculo(const TRPA& ARPA) {
  edRubrica->setText(ARPA.Rubrica);
  edAliqSS->DefineValor(ARPA.AliqSS);
  edAliqISS->DefineValor(ARPA.AliqISS);
  edAliqINSS->DefineValor(ARPA.AliqINSS);
  edINSSAcumulado->DefineDinheiro(ARPA.INSSAcumulado);
  edVrBaseINSS->DefineDinheiro(ARPA.VrBaseINSS);
  edVrINSS->DefineDinheiro(ARPA.VrINSS);
  edVrISS->DefineDinheiro(ARPA.VrISS);
  edVrSestSenat->DefineDinheiro(ARPA.VrSestSenat);
  edVrIRRF->DefineDinheiro(ARPA.VrIRRF);
  edContribuicaoMaxima->DefineDinheiro(ARPA.ContribuicaoMaxima);
  MostraLiquido();
}

void TfLancarRPAs::Calcula() {
  if (!Emitido()) return;
  const TRPA tela = RPADaTela();
  // Without a professional, a valid date and an account there is nothing to compute from, so only
  // the net value is refreshed.
  if (tela.IdProfissional <= 0 || !tela.Data.isValid() || tela.IdConta <= 0) {
    MostraLiquido();
    return;
  }
  try {
    // What the save will compute; an alteration's own postings are left
    // out of the month.
    const TRPA calculado = CalculaRPAEmitido(*fdm, tela);
    // Any typed rate that differs from its source adds the sentence explaining that rates cannot
    // be typed.
    const bool taxaTrocada = tela.AliqINSS != calculado.AliqINSS || tela.AliqISS != calculado.AliqISS ||
                             tela.AliqSS != calculado.AliqSS;
    MostraCalculo(calculado);
    lbOrigemAliquotas->setText(
        QStringLiteral("%1INSS %2 % (retenção legal), ISS %3 % (%4), SEST-SENAT %5 % "
                       "(transporte) — a contribuição do mês está limitada a %6.")
            .arg(taxaTrocada ? QStringLiteral("As alíquotas vêm de suas fontes e não podem ser digitadas: ")
                             : QString(),
                 Percentual(calculado.AliqINSS), Percentual(calculado.AliqISS), OrigemISS(calculado.OrigemISS),
                 Percentual(calculado.AliqSS), calculado.ContribuicaoMaxima.FormataMoeda()));
    FonteTributaria& fonte = Tributos(*fdm).Fonte();
    const int ano = tela.Data.year(), mes = tela.Data.month();
    // Checks the IRRF and INSS tables against the RPA's year and month. The warning object keeps
    // per window which tables it has already named.
    const QString aviso = prvAvisoTabelas.Aviso(fonte, ano, mes, {TTabelaAnual::IRRF, TTabelaAnual::INSS});
    if (!aviso.isEmpty()) MensagemAviso(aviso);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

// ---- edit cycle -----------------------------------------------------------------

void TfLancarRPAs::DefineChaveEditavel(bool AEditavel) {
  // Alteration locks the key fields and their search buttons. In "E" the group stays locked even
  // when the rest is editable.
  for (QWidget* w : std::initializer_list<QWidget*>{edIdProfissional, edIdPessoa, edData, edIdConta})
    DefineSomenteLeitura(w, !AEditavel);
  DefineSomenteLeitura(edIdGrupo, Emitido() || !AEditavel);
  for (QToolButton* b : {btnPesquisaProfissional, btnPesquisaPessoa, btnPesquisaConta}) b->setEnabled(AEditavel);
}

void TfLancarRPAs::btnIncluirClick() {
  // Unlocks the key fields before the base class starts the inclusion, so they can take the
  // defaults below.
  DefineChaveEditavel(true);
  TfzRegistro::btnIncluirClick();
  // The base class may refuse the inclusion, and then no defaults are written.
  if (CurrentOperation != u"I") return;
  ProfissionalDoFiltro();
  // A new RPA starts today in group 2, account 1, with every amount and the net at zero.
  edData->DefineData(QDate::currentDate());
  edIdGrupo->setText(QStringLiteral("2"));
  edIdConta->setText(QStringLiteral("1"));
  for (TCampoNumerico* e : {edVrServico, edVrINSS, edVrIRRF, edVrISS, edVrSestSenat}) e->DefineDinheiro(Dinheiro());
  edVrLiquido->DefineDinheiro(Dinheiro());
  if (Emitido()) edContribuicaoMaxima->DefineDinheiro(Dinheiro());
  edIdProfissional->setFocus();
}

void TfLancarRPAs::btnAlterarClick() {
  // Alteration needs the list to be idle with a current row that has a professional.
  if (EmEdicao() || LinhaAtual() < 0 || ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull()) return;
  DefineChaveEditavel(false);
  TfzRegistro::btnAlterarClick();
  if (CurrentOperation != u"A") {
    // The base class refused the alteration, so the keys are unlocked again.
    DefineChaveEditavel(true);
    return;
  }
  // Snapshot of the row at the start of the alteration. SalvaRPA receives it to compare with the
  // stored RPA.
  prvVista = RPADaLinha();
  MostraLiquido();
  edIdPessoa->setFocus();
}

bool TfLancarRPAs::btnSalvarClick() {
  if (!EmEdicao() || !btnSalvar->isEnabled()) return false;
  // Losing focus fires the focused field's editingFinished, so its net value or computation is
  // applied before anything is read.
  if (QWidget* f = focusWidget()) f->clearFocus();
  if (DataValidateControl(grpRegistro, tabRegistro)) return false;
  // Every RPA belongs to group 2, whatever was typed.
  if (edIdGrupo->text().trimmed() != QLatin1String("2")) {
    Aviso(QStringLiteral("Preencha o campo \"ID Grupo\" com valor \"2\"!"));
    edIdGrupo->setFocus();
    return false;
  }
  // The lookups only check here: the withholdings are computed by the save
  // itself, which shows any change before committing.
  prvSalvando = true;
  // The professional, person and account lookups are checked only for an inclusion, because an
  // alteration's keys are locked.
  const bool ok = CurrentOperation != u"I" || (VerificaProfissional() && VerificaPessoa() && VerificaConta());
  prvSalvando = false;
  if (!ok) return false;
  // The account's rubric must start with '2' to match group 2.
  if (!edRubrica->text().trimmed().startsWith(QLatin1Char('2'))) {
    Aviso(QStringLiteral("Campo \"ID Conta\" com valor incompatível com \"ID Grupo\""));
    edIdConta->setFocus();
    return false;
  }
  try {
    // The net value and, in "E", the withholdings come from the record as it
    // is saved, never from what the screen showed last.
    const std::optional<TRPA> salvo =
        SalvaRPA(
            *fdm, RPADaTela(),
            [this](const TRPA& AMostrado, const TRPA& ARecalculado) {
          // Shows the recomputed figures on screen and asks the user. The answer decides whether
          // SalvaRPA goes on with them.
          MostraCalculo(ARecalculado);
          return Confirma(QStringLiteral("As retenções foram recalculadas com os dados gravados:\n"
                                         "INSS %1 → %2, IRRF %3 → %4, ISS %5 → %6, SEST-SENAT %7 → %8.\n"
                                         "Salvar com os valores recalculados?")
                              .arg(AMostrado.VrINSS.FormataMoeda(), ARecalculado.VrINSS.FormataMoeda(),
                                   AMostrado.VrIRRF.FormataMoeda(), ARecalculado.VrIRRF.FormataMoeda(),
                                   AMostrado.VrISS.FormataMoeda(), ARecalculado.VrISS.FormataMoeda(),
                                   AMostrado.VrSestSenat.FormataMoeda(), ARecalculado.VrSestSenat.FormataMoeda()),
                          QStringLiteral("Yes"));
            },
            CurrentOperation == u"A" ? prvVista : std::nullopt);
    // No result means nothing was saved, so the window stays in edit mode.
    if (!salvo) return false;
    // An empty professional filter takes the saved RPA's professional.
    if (edFiltroProfissional->text().trimmed().isEmpty()) {
      edFiltroProfissional->setText(QString::number(salvo->IdProfissional));
      VerificaFiltroProfissional();
    }
    {
      // Blocking the spin box's signals keeps its handlers from running while the year is set to
      // the saved RPA's.
      const QSignalBlocker bloqueio(edFiltroAno);
      edFiltroAno->setValue(salvo->Data.year());
    }
    // Read before ConcluiGravacao ends the edit, which changes CurrentOperation and the data being
    // repeated.
    const bool repete = CurrentOperation == u"I" && RepeteInclusao();
    const TRepeticao anterior = Repeticao(edData);
    ConcluiGravacao({QString::number(salvo->IdProfissional), QString::number(salvo->NuRPA)});
    DefineChaveEditavel(true);
    if (repete) {
      // A repeated inclusion starts a new one and copies the kept data into it.
      btnIncluirClick();
      RepeteDados(anterior, edData);
    }
    return true;
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  return false;
}

void TfLancarRPAs::btnExcluirClick() {
  if (EmEdicao() || !btnExcluir->isEnabled() || LinhaAtual() < 0 ||
      ValorCampo(QStringLiteral("ID_PROFISSIONAL")).isNull())
    return;
  // Asks before deleting the single current RPA.
  if (!Confirma(MensagemExclusao(1), QStringLiteral("Yes"))) return;
  try {
    // The RPA is deleted by the current row's professional and number. An error is shown and the
    // list is refreshed anyway.
    ExcluiRPA(*fdm, ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt(),
              ValorCampo(QStringLiteral("NU_RPA")).toInt());
  } catch (const std::exception& e) {
    MostraErro(e);
  }
  AtualizaConsulta();
}
