/*
 * Computes a professional's monthly carnê-leão with TApuraDARF and turns it into a DARF slip and a
 * Livro Caixa report. btnApurarClick clears the previous result, then computes the month and
 * stores the result and its account lines in prvApuracao and prvRubricas. It also fills the two
 * text tabs and the principal field and records the history. The Visualizar, Imprimir and report
 * actions work only from that stored result. LinhasCarneLeao and LinhasLivroCaixa build sectioned
 * lines that feed both the screen texts and the report data source, while Multa and Juros are
 * typed in and keep Valor Total in step.
 */
#include "slips/ui/TfEmitirDARF.h"
#include "cashbook/Tributos.h"

#include "data/ContextoDados.h"
#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoNumerico.h"
#include "reports/ReportDataSource.h"
#include "reports/TfReports.h"
#include "tax/ServicoTributario.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TfEmitirDARF> fEmitirDARF;

namespace {

// "%15.2n": the amount with thousands separator and two decimals,
// right-aligned in 15 characters.
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

// A label filled to 30 characters, a blank and the amount.
QString Linha(const QString& ARotulo, Dinheiro AValor) { return ARotulo.leftJustified(30) + u' ' + Coluna(AValor); }

QString Dois(int ANumero) { return QStringLiteral("%1").arg(ANumero, 2, 10, QLatin1Char('0')); }

// An empty or unreadable field counts as zero, so the total and the positive-principal checks
// always get an amount.
Dinheiro DoCampo(const TCampoNumerico* ACampo) {
  return ACampo->ValorDinheiro().value_or(Dinheiro());
}

}  // namespace

TfEmitirDARF::TfEmitirDARF(TfReports& AReports, QWidget* AParent)
    : TfEmitirDARF(AReports, std::make_unique<TfDAC>(), AParent) {}

TfEmitirDARF::TfEmitirDARF(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fEmitirDARF"), QStringLiteral("Emitir DARF"), 260,
                             AParent), prvReports(AReports) {
  btnReport->setProperty("tag", 0);
  Monta();
  fEmitirDARF = this;
}

TfEmitirDARF::~TfEmitirDARF() = default;

void TfEmitirDARF::Monta() {
  // tabApuracao names the same page as tabRegistro, which parents every widget built below.
  tabApuracao = tabRegistro;
  auto* pagina = PaginaApuracao();

  auto* periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel(QStringLiteral("Mês"), tabRegistro));
  edMes = new QSpinBox(tabRegistro);
  edMes->setObjectName(QStringLiteral("edMes"));
  edMes->setRange(1, 12);
  periodo->addWidget(edMes);
  periodo->addWidget(new QLabel(QStringLiteral("Ano"), tabRegistro));
  edAno = new QSpinBox(tabRegistro);
  edAno->setObjectName(QStringLiteral("edAno"));
  edAno->setRange(1985, 9999);
  periodo->addWidget(edAno);
  btnApurar = new QPushButton(QStringLiteral("Apurar"), tabRegistro);
  btnApurar->setObjectName(QStringLiteral("btnApurar"));
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), tabRegistro);
  btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), tabRegistro);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  periodo->addWidget(btnApurar);
  periodo->addWidget(btnVisualizar);
  periodo->addWidget(btnImprimir);
  periodo->addStretch();
  pagina->addLayout(periodo);

  pgTextos = new QTabWidget(tabRegistro);
  pgTextos->setObjectName(QStringLiteral("pgTextos"));
  auto texto = [this](const QString& ANome) {
    auto* m = new QPlainTextEdit(pgTextos);
    m->setObjectName(ANome);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
  };
  mmCarneLeao = texto(QStringLiteral("mmCarneLeao"));
  mmLivroCaixa = texto(QStringLiteral("mmLivroCaixa"));
  pgTextos->addTab(mmCarneLeao, QStringLiteral("Carnê Leão"));
  pgTextos->addTab(mmLivroCaixa, QStringLiteral("Dedução Livro Caixa"));
  pagina->addWidget(pgTextos, 1);

  auto* valores = new QGridLayout;
  auto campo = [this](const QString& ANome, bool AEditavel) {
    auto* c = new TCampoNumerico(tabRegistro);
    c->setObjectName(ANome);
    c->DefineValorMonetario();
    // Principal and Total are read-only: Principal is set from the computation and Total by
    // AtualizaTotal, so only Multa and Juros are typed in.
    c->setReadOnly(!AEditavel);
    c->setAlignment(Qt::AlignRight);
    c->DefineDinheiro(Dinheiro());
    return c;
  };
  edPrincipal = campo(QStringLiteral("edPrincipal"), false);
  edMulta = campo(QStringLiteral("edMulta"), true);
  edJuros = campo(QStringLiteral("edJuros"), true);
  edTotal = campo(QStringLiteral("edTotal"), false);
  const std::pair<const char*, TCampoNumerico*> linhas[] = {{"Valor Principal", edPrincipal},
                                                            {"Multa", edMulta},
                                                            {"Juros", edJuros},
                                                            {"Valor Total", edTotal}};
  int col = 0;
  for (const auto& [rotulo, c] : linhas) {
    valores->addWidget(new QLabel(QString::fromUtf8(rotulo), tabRegistro), 0, col);
    valores->addWidget(c, 1, col++);
  }
  pagina->addLayout(valores);

  connect(btnApurar, &QPushButton::clicked, this, &TfEmitirDARF::btnApurarClick);
  connect(btnVisualizar, &QPushButton::clicked, this, &TfEmitirDARF::btnVisualizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfEmitirDARF::btnImprimirClick);
  // Each edit of Multa or Juros recomputes the total. Principal is set in code, so its callers
  // call AtualizaTotal themselves.
  connect(edMulta, &QLineEdit::textChanged, this, &TfEmitirDARF::AtualizaTotal);
  connect(edJuros, &QLineEdit::textChanged, this, &TfEmitirDARF::AtualizaTotal);
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] { MostraProfissional(); });
}

void TfEmitirDARF::FormShow() {
  const QDate hoje = QDate::currentDate();
  edMes->setValue(hoje.month());
  edAno->setValue(hoje.year());
  pgTextos->setCurrentWidget(mmCarneLeao);
  TfApuracaoProfissional::FormShow();
  btnReport->setEnabled(false);
}

void TfEmitirDARF::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
}

void TfEmitirDARF::AtualizaTotal() {
  // Principal 150.00, blank Multa and Juros 2.50 give 152.50.
  edTotal->DefineDinheiro(DoCampo(edPrincipal) + DoCampo(edMulta) + DoCampo(edJuros));
}

void TfEmitirDARF::Limpa() {
  prvApuracao.reset();
  prvRubricas.clear();
  for (TCampoNumerico* c : {edPrincipal, edMulta, edJuros, edTotal}) c->DefineDinheiro(Dinheiro());
}

namespace {

// Section names. Lines of one section must be adjacent, because TextoCarneLeao prints a heading
// whenever the section changes, and TextoLivroCaixa uses kLimite to place the blank line before
// the summary.
const QString kRendimentos = QStringLiteral("RENDIMENTOS CARNÊ-LEÃO");
const QString kDeducoes = QStringLiteral("DEDUÇÕES CARNÊ-LEÃO");
const QString kCarneLeao = QStringLiteral("CARNÊ-LEÃO");
const QString kLivroCaixa = QStringLiteral("DEDUÇÃO LIVRO CAIXA");
const QString kLimite = QStringLiteral("LIMITE DO LIVRO CAIXA");

// A line of the texts: an account's line, a label and its amount, or a remark.
QString TextoLinha(const TfEmitirDARF::TLinha& ALinha) {
  // Three shapes. A line without a value is a remark printed as its text. A line with an account
  // prints the account, the description fitted to 70 characters and the amount. Any other line
  // prints its label padded to 30, the amount and its note, if any, in parentheses.
  if (!ALinha.Valor) return ALinha.Descricao;
  if (!ALinha.Conta.isEmpty())
    return ALinha.Conta + u' ' + AjustaTexto(ALinha.Descricao, 70) + u' ' + Coluna(*ALinha.Valor);
  QString t = Linha(ALinha.Descricao, *ALinha.Valor);
  if (!ALinha.Nota.isEmpty()) t += QStringLiteral("  (") + ALinha.Nota + u')';
  return t;
}

}  // namespace

QList<TfEmitirDARF::TLinha> TfEmitirDARF::LinhasCarneLeao(const TApuracaoDARF& A) {
  QList<TLinha> l;
  // valor adds an amount line and nota a remark without an amount, both without an account, so
  // TextoLinha prints them in the label or remark shape.
  const auto valor = [&l](const QString& ASecao, const QString& ADescricao, Dinheiro AValor) {
    l << TLinha{ASecao, QString(), ADescricao, AValor, QString()};
  };
  const auto nota = [&l](const QString& ASecao, const QString& ATexto) {
    l << TLinha{ASecao, QString(), ATexto, std::nullopt, QString()};
  };
  valor(kRendimentos, QStringLiteral("- Rendimentos Trabalho:"), A.Livro.RendimentosPF);
  valor(kRendimentos, QStringLiteral("- Rendimentos Exterior:"), A.RendimentosExterior());
  valor(kRendimentos, QStringLiteral("- Rendimentos Outros:"), A.RendimentosOutros());
  valor(kRendimentos, QStringLiteral("- Rendimentos Aluguéis:"), A.Livro.RendimentosAlugueisPF);
  valor(kDeducoes, QStringLiteral("- Previdência Oficial:"), A.PrevidenciaPropria);
  valor(kDeducoes, QStringLiteral("- Dependentes:"), A.Livro.DeducaoDependentes);
  valor(kDeducoes, QStringLiteral("- Pensão Alimentícia:"), A.Livro.DeducaoPensao);
  valor(kDeducoes, QStringLiteral("- Total Deduções Legais:"), A.IR.DeducoesLegais);
  valor(kDeducoes, QStringLiteral("- Desconto Simplificado:"), A.IR.DescontoSimplificado);
  valor(kDeducoes, QStringLiteral("- Livro Caixa:"), A.DeducaoLivroCaixa);
  // Exactly one of the two remarks is added, chosen by UsouDescontoSimplificado.
  nota(kDeducoes, A.IR.UsouDescontoSimplificado
                      ? QStringLiteral("Dedução utilizada: Desconto Simplificado (maior que as deduções legais)")
                      : QStringLiteral("Dedução utilizada: Deduções Legais (não menores que o desconto simplificado)"));
  // Withheld INSS is listed only when positive and carries a note, since it is shown without
  // entering the deductions.
  if (A.PrevidenciaRetida.Positivo())
    l << TLinha{kDeducoes, QString(), QStringLiteral("INSS retido por empresas:"), A.PrevidenciaRetida,
                QStringLiteral("não deduzido: já considerado na retenção")};
  valor(kCarneLeao, QStringLiteral("- Base de Cálculo:"), A.IR.Base);
  valor(kCarneLeao, QStringLiteral("- Imposto pela Tabela:"), A.IR.ImpostoTabela);
  // The reduction is shown only when positive. The month's own tax and the earlier months' tax are
  // shown only when an earlier amount was carried in, so the plain case lists base, table tax and
  // tax to pay.
  if (A.IR.Reducao.Positivo()) valor(kCarneLeao, QStringLiteral("- Redução (Lei 15.270/2025):"), A.IR.Reducao);
  if (A.ImpostoAnterior.Positivo()) {
    valor(kCarneLeao, QStringLiteral("- Imposto do Mês:"), A.IR.Imposto);
    valor(kCarneLeao, QStringLiteral("- Meses Anteriores (< mínimo):"), A.ImpostoAnterior);
  }
  valor(kCarneLeao, QStringLiteral("- Imposto a Pagar:"), A.ImpostoPagar);
  // When Adiado, a remark says no DARF is issued this month and the amount moves to the next,
  // quoting ImpostoAdiado and ValorMinimo.
  if (A.Adiado())
    nota(kCarneLeao, QStringLiteral("Imposto de %1 inferior a %2: não há DARF neste mês; o valor é somado ao "
                                    "imposto do mês seguinte.")
                         .arg(A.ImpostoAdiado.FormataMoeda(), A.ValorMinimo.FormataMoeda()));
  return l;
}

QList<TfEmitirDARF::TLinha> TfEmitirDARF::LinhasLivroCaixa(const TApuracaoDARF& A,
                                                           const QList<TLinhaRubricaDARF>& ARubricas) {
  QList<TLinha> l;
  Dinheiro naoDedutiveis;
  for (const TLinhaRubricaDARF& r : ARubricas) {
    // Accounts whose code starts with 4 are summed as non-deductible but still listed: such an
    // account with 100.00 and one starting with 3 with 50.00 give 100.00 in the last summary row.
    if (r.Rubrica.startsWith(u'4')) naoDedutiveis += r.Valor;
    l << TLinha{kLivroCaixa, r.Rubrica, r.Descricao, r.Valor, QString()};
  }
  // The summary rows follow the account rows in the kLimite section in this order. Only the
  // non-deductible total is computed here; the rest comes from the computation.
  const std::pair<QString, Dinheiro> resumo[] = {
      {QStringLiteral("Limite mensal do Livro Caixa:"), A.LimiteLivroCaixa},
      {QStringLiteral("Despesas dedutíveis do mês:"), A.DespesasLivroCaixa},
      {QStringLiteral("Excesso de meses anteriores:"), A.ExcessoAnterior},
      {QStringLiteral("Dedução do Livro Caixa no mês:"), A.DeducaoLivroCaixa},
      {QStringLiteral("Excesso para o mês seguinte:"), A.ExcessoSeguinte},
      {QStringLiteral("Despesas não-dedutíveis:"), naoDedutiveis},
  };
  for (const auto& [rotulo, valor] : resumo) l << TLinha{kLimite, QString(), rotulo, valor, QString()};
  return l;
}

QStringList TfEmitirDARF::TextoCarneLeao(const TApuracaoDARF& A, const QString& AIdProfissional,
                                         const QString& ANome, const QString& AOcupacao) {
  QStringList l;
  l << QStringLiteral("PROFISSIONAL: ") + AIdProfissional + QStringLiteral(" - ") + AjustaTexto(ANome.toUpper(), 60);
  l << QStringLiteral("Ocupação:     ") + AjustaTexto(AOcupacao, 40);
  l << QStringLiteral("Referência:   ") + Dois(A.Mes) + u'/' + QString::number(A.Ano);
  QString secao;
  for (const TLinha& linha : LinhasCarneLeao(A)) {
    // secao starts empty, so the first line always gets a heading. Each change of section adds a
    // blank line and then the new section name.
    if (linha.Secao != secao) l << QString() << (secao = linha.Secao);
    l << TextoLinha(linha);
  }
  return l;
}

QStringList TfEmitirDARF::TextoLivroCaixa(const TApuracaoDARF& A, const QList<TLinhaRubricaDARF>& ARubricas) {
  QStringList l;
  // The header follows TextoLinha's account shape: "Descrição" fitted to 70 and "Lançamento"
  // right-aligned in 15 characters, the width of the amount column.
  l << QStringLiteral("Conta ") + AjustaTexto(QStringLiteral("Descrição"), 70) + QStringLiteral(" ") +
           QStringLiteral("     Lançamento");
  l << QString();
  bool resumo = false;
  for (const TLinha& linha : LinhasLivroCaixa(A, ARubricas)) {
    // One blank line separates the account rows from the summary, added at the first kLimite line
    // only.
    if (linha.Secao == kLimite && !resumo) {
      l << QString();
      resumo = true;
    }
    l << TextoLinha(linha);
  }
  return l;
}

std::shared_ptr<MemoryDataSource> TfEmitirDARF::LinhasRelatorio(const TApuracaoDARF& A,
                                                                const QList<TLinhaRubricaDARF>& ARubricas) {
  auto linhas = std::make_shared<MemoryDataSource>(QStringList{QStringLiteral("Secao"), QStringLiteral("Conta"),
                                                               QStringLiteral("Descricao"), QStringLiteral("Valor")});
  // Livro Caixa lines come before the carnê-leão lines. A note is folded into the description in
  // parentheses, and a remark without an amount gets an empty Valor, so all four columns are text.
  for (const TLinha& l : LinhasLivroCaixa(A, ARubricas) + LinhasCarneLeao(A))
    linhas->addRow({l.Secao, l.Conta, l.Nota.isEmpty() ? l.Descricao : l.Descricao + QStringLiteral(" (") + l.Nota + u')',
                    l.Valor ? l.Valor->Formata() : QString()});
  return linhas;
}

void TfEmitirDARF::btnApurarClick() {
  if (QWidget* f = focusWidget()) f->clearFocus();
  if (LinhaAtual() < 0) return;
  MostraProfissional();
  // The previous result and both texts are cleared first, so a failed computation leaves nothing
  // for the emit actions to use.
  Limpa();
  mmCarneLeao->clear();
  mmLivroCaixa->clear();
  const QString id = ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toString().trimmed();
  const int ano = edAno->value(), mes = edMes->value();
  try {
    // The minimum tax is read from the preferences here. EmiteDARF later builds its TApuraDARF
    // from the stored a.ValorMinimo instead.
    TApuraDARF darf(*fdm, Preferencias().ValorMinimoIR());
    const TApuracaoDARF a = darf.Apura(id.toInt(), ano, mes);
    const QList<TLinhaRubricaDARF> rubricas = darf.Rubricas(id.toInt(), ano, mes);
    // The result is stored before the history is written and the messages are shown. If
    // GravaHistorico throws, the texts and prvApuracao already filled stay and the error is
    // reported.
    prvApuracao = a;
    prvRubricas = rubricas;
    prvIdProfissional = id;
    mmCarneLeao->setPlainText(TextoCarneLeao(a, id, lbNome->text(), lbOcupacao->text()).join(u'\n'));
    mmLivroCaixa->setPlainText(TextoLivroCaixa(a, rubricas).join(u'\n'));
    // Multa and Juros were zeroed by Limpa, so the total starts equal to the tax to pay.
    edPrincipal->DefineDinheiro(a.ImpostoPagar);
    AtualizaTotal();
    if (!a.Livro.ValorDependenteEncontrado) MensagemAviso(TServicoTributario::MensagemSemValorDependente());
    darf.GravaHistorico(a);
    if (a.Adiado())
      MensagemInformacao(QStringLiteral("O imposto do mês (%1) é inferior a %2 e não é recolhido neste mês: "
                                        "o valor será somado ao imposto do mês seguinte.")
                             .arg(a.ImpostoAdiado.FormataMoeda(), a.ValorMinimo.FormataMoeda()));
    // An empty aviso means the IRRF table of the period needs no warning.
    const QString aviso = prvAvisoTabelas.Aviso(Tributos(*fdm).Fonte(), ano, mes, {TTabelaAnual::IRRF});
    if (!aviso.isEmpty()) MensagemAviso(aviso);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  // A cleared QPlainTextEdit still has one block, so more than one block means a text was filled.
  // When an error comes before the texts are set, both stay at one block and the report button
  // stays off.
  const auto variasLinhas = [](const QPlainTextEdit* m) { return m->document()->blockCount() > 1; };
  btnReport->setEnabled(variasLinhas(mmCarneLeao) || variasLinhas(mmLivroCaixa));
}

QString TfEmitirDARF::EmiteDARF(TSaidaDocumento ASaida) {
  if (QWidget* f = focusWidget()) f->clearFocus();
  // No DARF without a stored result, or with a principal of zero or less. The amounts sent are the
  // fields' current values, including the typed Multa and Juros.
  if (!prvApuracao || !DoCampo(edPrincipal).Positivo()) return {};
  const TApuracaoDARF& a = *prvApuracao;
  // Built with the minimum kept in the stored result rather than reading the preferences again.
  TApuraDARF darf(*fdm, a.ValorMinimo);
  const QDate vencimento = darf.Vencimento(a.IdProfissional, a.Ano, a.Mes);
  const bool pdf = ASaida == TSaidaDocumento::PDF;
  return prvReports.DARF(a.IdProfissional, a.Ano, a.Mes, vencimento, QString(), DoCampo(edPrincipal),
                         DoCampo(edMulta), DoCampo(edJuros), pdf, false, ASaida == TSaidaDocumento::Visualizar,
                         ASaida == TSaidaDocumento::Imprimir, 1);
}

QString TfEmitirDARF::EmiteApuracao(TSaidaDocumento ASaida) {
  if (!prvApuracao) return {};
  const TApuracaoDARF& a = *prvApuracao;
  // Name and occupation are read again from the database by the stored id, not from the labels,
  // which follow the selected row.
  const QString nome = fdm->RecuperaProfissional(a.IdProfissional, QStringLiteral("NOME"));
  const QString ocupacao = fdm->RecuperaProfissional(a.IdProfissional, QStringLiteral("OCUPACAO"));
  const QString subtitulo = QStringLiteral("Profissional: ") + nome + QStringLiteral(" - Ocupação: ") + ocupacao +
                            QStringLiteral(" - Referência: ") + Dois(a.Mes) + u'/' + QString::number(a.Ano);
  // Year, zero-padded month and the name passed through NomeParaArquivo, e.g. month 3 gives
  // "-03-". Printing passes an empty file name.
  const QString arquivo = QStringLiteral("Apuracao-Livro-Caixa-") + QString::number(a.Ano) + u'-' + Dois(a.Mes) +
                          u'-' + NomeParaArquivo(nome);
  return prvReports.Colunas(QStringLiteral("ApuracaoDARF"), QStringLiteral("APURAÇÃO LIVRO CAIXA"), subtitulo,
                            QDate::currentDate(), LinhasRelatorio(a, prvRubricas),
                            ASaida == TSaidaDocumento::Imprimir ? QString() : arquivo, ASaida == TSaidaDocumento::PDF,
                            ASaida == TSaidaDocumento::Visualizar, ASaida == TSaidaDocumento::Imprimir, 1);
}

void TfEmitirDARF::Relatorio(TSaidaDocumento ASaida) {
  // Nothing computed, or a tax of zero (below the minimum, or none at all):
  // no slip, and the user is told why nothing appears.
  if (!prvApuracao || !DoCampo(edPrincipal).Positivo()) {
    MensagemAviso(QStringLiteral("Não há valor a ser recolhido!"));
    return;
  }
  try {
    // Only exceptions from EmiteDARF are handled here; they become an error message.
    EmiteDARF(ASaida);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
}

void TfEmitirDARF::btnVisualizarClick() { Relatorio(TSaidaDocumento::Visualizar); }

void TfEmitirDARF::btnImprimirClick() { Relatorio(TSaidaDocumento::Imprimir); }

void TfEmitirDARF::btnReportClick() {
  // Returns at once while the button is disabled, that is, until a computation has filled a text
  // with more than one line.
  if (!btnReport->isEnabled()) return;
  try {
    EmiteApuracao(TSaidaDocumento::Visualizar);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
}
