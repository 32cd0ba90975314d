/*
 * The window that builds a preview of the Carnê-Leão Web export for the professional chosen in the
 * list, writes its ready lines as a new batch, or undoes a listed batch. Every change to the year,
 * months, checkboxes or encoding calls Limpa, which drops the preview and disables Exportar, so an
 * export works on a preview built after the last change of filters. btnPreviaClick asks
 * TExportacaoCarneLeao for the preview and the year's batches and fills three tabs: lines, totals
 * per code and month, and batches. The lines model points into the list held by prvPrevia instead
 * of copying it, so Limpa detaches the model before resetting the preview. After an export or an
 * undo the preview is rebuilt, so the marks and batches shown match what is stored.
 */
#include "exports/ui/TfExportarCarneLeao.h"

#include "data/ContextoDados.h"
#include "data/TfDAC.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// Set by the constructor; QPointer turns null once the window is destroyed.
QPointer<TfExportarCarneLeao> fExportarCarneLeao;

namespace {

// Where the encoding the user chose last is kept.
const QString kSecaoPreferencia = QStringLiteral("Operacional");
// Stores the combo's own text, "UTF-8" or "ISO-8859-1"; FormShow treats any other stored text as
// UTF-8.
const QString kChaveCodificacao = QStringLiteral("CarneLeaoCodificacao");
const QString kLatin1 = QStringLiteral("ISO-8859-1");
const QString kUtf8 = QStringLiteral("UTF-8");

// Restores the cursor when the scope ends, also when an exception leaves it.
class CursorEspera {
 public:
  CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

// Two-digit months: "03" for a single month, "03 a 05" for a range.
QString Meses(int AInicial, int AFinal) {
  return AInicial == AFinal ? QStringLiteral("%1").arg(AInicial, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("%1 a %2").arg(AInicial, 2, 10, QLatin1Char('0')).arg(AFinal, 2, 10, QLatin1Char('0'));
}

// Cells are read-only; ADireita right-aligns the numeric columns.
QTableWidgetItem* Item(const QString& ATexto, bool ADireita = false) {
  auto* i = new QTableWidgetItem(ATexto);
  i->setFlags(i->flags() & ~Qt::ItemIsEditable);
  if (ADireita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

}  // namespace

// ---- the preview's table -------------------------------------------------------------

void TModeloPreviaCLW::Define(const QList<TLinhaExportacaoCLW>* ALinhas) {
  // A full reset, because the whole list is swapped at once; nullptr leaves the table empty.
  beginResetModel();
  prvLinhas = ALinhas;
  endResetModel();
}

int TModeloPreviaCLW::rowCount(const QModelIndex& APai) const {
  // The table is flat, so a valid parent has no children; with no list there are no rows.
  return APai.isValid() || !prvLinhas ? 0 : int(prvLinhas->size());
}

// The altered flag wins over the batch number, so an altered posting never shows its batch; for
// example, a ready line with LoteAnterior 3 that is not altered reads "Pronta (já exportada no
// lote 3)".
QString TModeloPreviaCLW::TextoSituacao(const TLinhaExportacaoCLW& L) {
  QString s;
  switch (L.Situacao) {
    case TSituacaoLinhaCLW::Pronta: s = QStringLiteral("Pronta"); break;
    case TSituacaoLinhaCLW::Recusada: s = QStringLiteral("Recusada"); break;
    case TSituacaoLinhaCLW::NaoExportada: s = QStringLiteral("Não exportada"); break;
  }
  if (L.AlteradaDepoisExportada) s += QStringLiteral(" (alterado depois de exportado)");
  else if (L.LoteAnterior != 0) s += QStringLiteral(" (já exportada no lote %1)").arg(L.LoteAnterior);
  return s;
}

QVariant TModeloPreviaCLW::data(const QModelIndex& AIndice, int ARole) const {
  // Guards against a stale index after the list was replaced.
  if (!prvLinhas || !AIndice.isValid() || AIndice.row() >= prvLinhas->size()) return {};
  const TLinhaExportacaoCLW& l = (*prvLinhas)[AIndice.row()];
  if (ARole == Qt::DisplayRole) {
    switch (AIndice.column()) {
      case Situacao: return TextoSituacao(l);
      case Data: return l.Data.toString(QStringLiteral("dd/MM/yyyy"));
      case Rubrica: return l.Rubrica;
      case Codigo: return l.Codigo;
      case Valor: return l.Valor.Formata();
      case Pessoa: return l.NomePessoa;
      case Historico: return l.HistoricoCortado ? l.Historico + QStringLiteral(" [cortado]") : l.Historico;
      // Ready lines show the text they become in the file, the others the reason they are refused
      // or left out.
      case Linha: return l.Situacao == TSituacaoLinhaCLW::Pronta ? l.Texto : l.Motivo;
    }
  } else if (ARole == Qt::TextAlignmentRole && AIndice.column() == Valor) {
    return int(Qt::AlignRight | Qt::AlignVCenter);
  } else if (ARole == Qt::ForegroundRole) {
    if (l.Situacao == TSituacaoLinhaCLW::Recusada) return QColor(Qt::darkRed);
    if (l.Situacao == TSituacaoLinhaCLW::NaoExportada) return QColor(Qt::darkGray);
  } else if (ARole == Qt::ToolTipRole && AIndice.column() == Linha) {
    // For lines that are not ready, the tooltip puts the reason first and the line text under it.
    return l.Situacao == TSituacaoLinhaCLW::Pronta ? l.Texto : l.Motivo + QStringLiteral("\n") + l.Texto;
  }
  return {};
}

QVariant TModeloPreviaCLW::headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const {
  if (AOrientacao != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  // The titles follow the order of the column enum, Situacao to Linha; sections outside QtColunas
  // get no title.
  static const char* const titulos[] = {"Situação", "Data", "Rubrica", "Código", "Valor", "Pessoa", "Histórico",
                                        "Linha do arquivo / motivo"};
  return ASecao >= 0 && ASecao < QtColunas ? QString::fromUtf8(titulos[ASecao]) : QVariant();
}

// ---- the window ---------------------------------------------------------------------------

TfExportarCarneLeao::TfExportarCarneLeao(QWidget* AParent)
    : TfExportarCarneLeao(std::make_unique<TfDAC>(), AParent) {}

// The files are written to the work folder of the data context.
TfExportarCarneLeao::TfExportarCarneLeao(std::unique_ptr<TfDAC> ADac, QWidget* AParent)
    : TfApuracaoProfissional(std::move(ADac), QStringLiteral("fExportarCarneLeao"),
                             QStringLiteral("Exportar para o Carnê-Leão Web"), 265, AParent) {
  PastaArquivos = ContextoDados().WorkFolder;
  Monta();
  fExportarCarneLeao = this;
}

TfExportarCarneLeao::~TfExportarCarneLeao() = default;

void TfExportarCarneLeao::Monta() {
  auto* pagina = PaginaApuracao();
  auto* periodo = new QHBoxLayout;
  // Each spin box goes into the period row, and any change of its value clears the preview.
  auto spin = [this, periodo](const QString& ARotulo, const QString& ANome, int AMin, int AMax) {
    periodo->addWidget(new QLabel(ARotulo, tabRegistro));
    auto* s = new QSpinBox(tabRegistro);
    s->setObjectName(ANome);
    s->setRange(AMin, AMax);
    periodo->addWidget(s);
    connect(s, &QSpinBox::valueChanged, this, [this] { Limpa(); });
    return s;
  };
  // Years below 2021 cannot be chosen.
  edAno = spin(QStringLiteral("Ano-calendário"), QStringLiteral("edAno"), 2021, 9999);
  edMesInicial = spin(QStringLiteral("Meses de"), QStringLiteral("edMesInicial"), 1, 12);
  edMesFinal = spin(QStringLiteral("a"), QStringLiteral("edMesFinal"), 1, 12);
  // Keeps the first month no later than the last: raising the first month to 5 while the last is 3
  // moves the last to 5, and the next handler does the reverse; each setValue also clears the
  // preview again.
  connect(edMesInicial, &QSpinBox::valueChanged, this, [this](int v) {
    if (edMesFinal->value() < v) edMesFinal->setValue(v);
  });
  connect(edMesFinal, &QSpinBox::valueChanged, this, [this](int v) {
    if (edMesInicial->value() > v) edMesInicial->setValue(v);
  });
  periodo->addWidget(new QLabel(QStringLiteral("Codificação"), tabRegistro));
  cbCodificacao = new QComboBox(tabRegistro);
  cbCodificacao->setObjectName(QStringLiteral("cbCodificacao"));
  cbCodificacao->addItems({kUtf8, kLatin1});
  periodo->addWidget(cbCodificacao);
  // The encoding is part of the options, so a new choice is saved at once and the preview is
  // dropped.
  connect(cbCodificacao, &QComboBox::currentTextChanged, this, [this](const QString& AValor) {
    Preferencias().Grava(kSecaoPreferencia, kChaveCodificacao, AValor);
    Limpa();
  });
  periodo->addStretch();
  pagina->addLayout(periodo);

  auto* incluir = new QHBoxLayout;
  auto marca = [this, incluir](const QString& ARotulo, const QString& ANome) {
    auto* c = new QCheckBox(ARotulo, tabRegistro);
    c->setObjectName(ANome);
    // Every origin and the payments start included, as does the filter on postings not yet
    // exported.
    c->setChecked(true);
    incluir->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { Limpa(); });
    return c;
  };
  chkPF = marca(QStringLiteral("Rendimentos de pessoas físicas"), QStringLiteral("chkPF"));
  chkPJ = marca(QStringLiteral("de pessoas jurídicas"), QStringLiteral("chkPJ"));
  chkExterior = marca(QStringLiteral("do exterior"), QStringLiteral("chkExterior"));
  chkPagamentos = marca(QStringLiteral("Pagamentos"), QStringLiteral("chkPagamentos"));
  chkSomenteNaoExportados =
      marca(QStringLiteral("Somente o que ainda não foi exportado"), QStringLiteral("chkSomenteNaoExportados"));
  incluir->addStretch();
  pagina->addLayout(incluir);

  auto* botoes = new QHBoxLayout;
  auto botao = [this, botoes](const QString& ARotulo, const QString& ANome) {
    auto* b = new QPushButton(ARotulo, tabRegistro);
    b->setObjectName(ANome);
    botoes->addWidget(b);
    return b;
  };
  btnPrevia = botao(QStringLiteral("Atualizar prévia"), QStringLiteral("btnPrevia"));
  btnExportar = botao(QStringLiteral("Exportar"), QStringLiteral("btnExportar"));
  btnDesfazer = botao(QStringLiteral("Desfazer exportação"), QStringLiteral("btnDesfazer"));
  connect(btnPrevia, &QPushButton::clicked, this, [this] { btnPreviaClick(); });
  connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
  connect(btnDesfazer, &QPushButton::clicked, this, [this] { btnDesfazerClick(); });
  lbResumo = new QLabel(tabRegistro);
  lbResumo->setObjectName(QStringLiteral("lbResumo"));
  botoes->addWidget(lbResumo, 1);
  pagina->addLayout(botoes);

  pgPrevia = new QTabWidget(tabRegistro);
  pgPrevia->setObjectName(QStringLiteral("pgPrevia"));
  grdLinhas = new QTableView(pgPrevia);
  grdLinhas->setObjectName(QStringLiteral("grdLinhas"));
  prvModelo = new TModeloPreviaCLW(grdLinhas);
  grdLinhas->setModel(prvModelo);
  grdLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdLinhas->verticalHeader()->setDefaultSectionSize(grdLinhas->fontMetrics().height() + 6);
  grdLinhas->horizontalHeader()->setStretchLastSection(true);
  pgPrevia->addTab(grdLinhas, QStringLiteral("Linhas"));
  grdTotais = new QTableWidget(0, 5, pgPrevia);
  grdTotais->setObjectName(QStringLiteral("grdTotais"));
  grdTotais->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Código"), QStringLiteral("Livro caixa"),
                                        QStringLiteral("Arquivos"), QStringLiteral("Diferença")});
  pgPrevia->addTab(grdTotais, QStringLiteral("Totais por código e mês"));
  grdLotes = new QTableWidget(0, 6, pgPrevia);
  grdLotes->setObjectName(QStringLiteral("grdLotes"));
  grdLotes->setHorizontalHeaderLabels({QStringLiteral("Lote"), QStringLiteral("Exportado em"), QStringLiteral("Meses"),
                                       QStringLiteral("Linhas"), QStringLiteral("Lançamentos"), QStringLiteral("Arquivos")});
  grdLotes->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdLotes->setSelectionMode(QAbstractItemView::SingleSelection);
  grdLotes->horizontalHeader()->setStretchLastSection(true);
  pgPrevia->addTab(grdLotes, QStringLiteral("Lotes exportados"));
  pagina->addWidget(pgPrevia, 1);

  // Changing the main tab shows the current professional again and drops the preview, because
  // Opcoes reads the professional from the list's current row.
  connect(RzPageControl, &QTabWidget::currentChanged, this, [this] {
    MostraProfissional();
    Limpa();
  });
}

// Defaults to the month before today; on 15/01/2025 this gives year 2024, months 12 to 12.
void TfExportarCarneLeao::FormShow() {
  const QDate hoje = QDate::currentDate();
  // The month just closed, which is the one the user usually exports.
  const QDate mes = hoje.addMonths(-1);
  edAno->setValue(mes.year());
  edMesInicial->setValue(mes.month());
  edMesFinal->setValue(mes.month());
  const QString codificacao = Preferencias().Texto(kSecaoPreferencia, kChaveCodificacao).value_or(kUtf8);
  {
    // Blocked so that loading the saved choice neither writes it back nor clears the preview
    // through the combo's handler.
    const QSignalBlocker b(cbCodificacao);
    cbCodificacao->setCurrentText(codificacao == kLatin1 ? kLatin1 : kUtf8);
  }
  TfApuracaoProfissional::FormShow();
  Limpa();
}

// A double click on a listed professional goes straight to that professional's preview.
void TfExportarCarneLeao::DBGridDblClick() {
  if (LinhaAtual() < 0) return;
  RzPageControl->setCurrentWidget(tabRegistro);
  MostraProfissional();
  btnPreviaClick();
}

TOpcoesExportacaoCLW TfExportarCarneLeao::Opcoes() const {
  TOpcoesExportacaoCLW o;
  // With no current row the id is 0, which btnPreviaClick rejects.
  o.IdProfissional = LinhaAtual() < 0 ? 0 : ValorCampo(QStringLiteral("ID_PROFISSIONAL")).toInt();
  o.Ano = edAno->value();
  o.MesInicial = edMesInicial->value();
  o.MesFinal = edMesFinal->value();
  o.RendimentosPF = chkPF->isChecked();
  o.RendimentosPJ = chkPJ->isChecked();
  o.RendimentosExterior = chkExterior->isChecked();
  o.Pagamentos = chkPagamentos->isChecked();
  o.SomenteNaoExportados = chkSomenteNaoExportados->isChecked();
  // Anything other than the Latin-1 text means UTF-8.
  o.Codificacao = cbCodificacao->currentText() == kLatin1 ? TCodificacaoCLW::Latin1 : TCodificacaoCLW::Utf8;
  return o;
}

void TfExportarCarneLeao::Limpa() {
  // The model is detached before the preview it points into is released; the batches grid keeps
  // its rows.
  prvModelo->Define(nullptr);
  prvPrevia.reset();
  grdTotais->setRowCount(0);
  lbResumo->setText(QStringLiteral("Clique em \"Atualizar prévia\"."));
  btnExportar->setEnabled(false);
}

void TfExportarCarneLeao::btnPreviaClick() {
  Limpa();
  const TOpcoesExportacaoCLW o = Opcoes();
  if (o.IdProfissional <= 0) {
    Aviso(QStringLiteral("Escolha o profissional na lista."));
    return;
  }
  // A failure in either read leaves no preview, so Exportar stays disabled as Limpa left it.
  try {
    CursorEspera espera;
    TExportacaoCarneLeao exp(*fdm);
    prvPrevia = exp.Previa(o);
    prvLotes = exp.Lotes(o.IdProfissional, o.Ano);
  } catch (const std::exception& e) {
    prvPrevia.reset();
    MensagemErro(MensagemDe(e));
    btnPrevia->setFocus();
    return;
  }
  MostraPrevia();
  MostraLotes();
  // Exporting needs at least one ready line; focus goes to Exportar when it is enabled, otherwise
  // back to the preview button.
  btnExportar->setEnabled(prvPrevia->Quantas(TSituacaoLinhaCLW::Pronta) > 0);
  (btnExportar->isEnabled() ? btnExportar : btnPrevia)->setFocus();
}

void TfExportarCarneLeao::MostraPrevia() {
  const TPreviaCLW& p = *prvPrevia;
  prvModelo->Define(&p.Linhas);
  QString resumo = QStringLiteral("%1 prontas (%2 de rendimentos, %3 de pagamentos), %4 recusadas, %5 não exportadas.")
                       .arg(p.Quantas(TSituacaoLinhaCLW::Pronta))
                       .arg(p.ProntasDoArquivo(TArquivoCLW::Rendimentos))
                       .arg(p.ProntasDoArquivo(TArquivoCLW::Pagamentos))
                       .arg(p.Quantas(TSituacaoLinhaCLW::Recusada))
                       .arg(p.Quantas(TSituacaoLinhaCLW::NaoExportada));
  if (p.ReceitaSaude)
    resumo += QStringLiteral(" Receita Saúde: a importação emite %1 recibos.").arg(p.RecibosSaude());
  lbResumo->setText(resumo);
  // Each row compares the cash book with the ready lines for one code and month; for example, a
  // refused line of 300,00 leaves a book total of 1.500,00 against 1.200,00 in the files, and the
  // difference of 300,00 is shown in dark red.
  grdTotais->setRowCount(int(p.Totais.size()));
  for (int i = 0; i < p.Totais.size(); ++i) {
    const TTotalCodigoMesCLW& t = p.Totais[i];
    // The month is shown with the preview's year, as "03/2025".
    grdTotais->setItem(i, 0, Item(QStringLiteral("%1/%2").arg(t.Mes, 2, 10, QLatin1Char('0')).arg(p.Opcoes.Ano)));
    grdTotais->setItem(i, 1, Item(t.Codigo));
    grdTotais->setItem(i, 2, Item(t.Livro.Formata(), true));
    grdTotais->setItem(i, 3, Item(t.Arquivo.Formata(), true));
    auto* dif = Item((t.Livro - t.Arquivo).Formata(), true);
    if (t.Livro != t.Arquivo) dif->setForeground(QColor(Qt::darkRed));
    grdTotais->setItem(i, 4, dif);
  }
}

void TfExportarCarneLeao::MostraLotes() {
  grdLotes->setRowCount(int(prvLotes.size()));
  for (int i = 0; i < prvLotes.size(); ++i) {
    const TLoteCLW& l = prvLotes[i];
    grdLotes->setItem(i, 0, Item(QString::number(l.Numero), true));
    grdLotes->setItem(i, 1, Item(l.Momento.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    grdLotes->setItem(i, 2, Item(Meses(l.MesInicial, l.MesFinal)));
    // Income lines and payment lines written, as "12 + 3".
    grdLotes->setItem(i, 3, Item(QStringLiteral("%1 + %2").arg(l.LinhasRendimentos).arg(l.LinhasPagamentos)));
    grdLotes->setItem(i, 4, Item(QString::number(l.Lancamentos), true));
    grdLotes->setItem(i, 5, Item(l.Arquivos.join(QStringLiteral(", "))));
  }
  // Undo is enabled only while the year has batches.
  btnDesfazer->setEnabled(!prvLotes.isEmpty());
}

// Returns true only when files were written. Without a preview it builds one first and stops if
// that still fails; it then works on a copy, which later rebuilds of prvPrevia do not touch.
bool TfExportarCarneLeao::btnExportarClick() {
  if (!prvPrevia) btnPreviaClick();
  if (!prvPrevia) return false;
  TPreviaCLW previa = *prvPrevia;
  if (previa.Quantas(TSituacaoLinhaCLW::Pronta) == 0) {
    Aviso(QStringLiteral("Nenhuma linha pronta para exportar."));
    btnPrevia->setFocus();
    return false;
  }
  // Postings already written by earlier batches are re-marked by this export, so the user must
  // agree; declining stops before anything is written.
  if (!previa.LotesAnteriores.isEmpty()) {
    QStringList lotes;
    for (const TLoteCLW& l : previa.LotesAnteriores) lotes << l.Descricao();
    if (!Confirma(QStringLiteral("Lançamentos destes meses já foram exportados (%1).\n"
                                 "Exportar de novo duplica as linhas no Carnê-Leão Web, a menos que a importação "
                                 "anterior seja desfeita lá.\n\nExportar de novo?")
                      .arg(lotes.join(QStringLiteral(", "))),
                  QStringLiteral("No"))) {
      btnPrevia->setFocus();
      return false;
    }
  }
  // Refused lines are never written; the user may still export the ready ones.
  const int recusadas = previa.Quantas(TSituacaoLinhaCLW::Recusada);
  if (recusadas > 0 &&
      !Confirma(QStringLiteral("%1 linhas recusadas não serão gravadas; corrija os cadastros e exporte-as depois.\n\n"
                               "Exportar as linhas prontas?")
                    .arg(recusadas),
                QStringLiteral("Yes"))) {
    grdLinhas->setFocus();
    return false;
  }
  try {
    TResultadoExportacaoCLW r;
    {
      CursorEspera espera;
      r = TExportacaoCarneLeao(*fdm).Exporta(previa, PastaArquivos);
    }
    QStringList nomes;
    for (const QString& a : r.Arquivos) nomes << QDir::toNativeSeparators(a);
    MensagemInformacao(QStringLiteral("Exportação gravada como lote %1:\n%2\n\nImporte os arquivos em "
                                      "\"Escrituração > Importar Escrituração\" no Carnê-Leão Web.")
                           .arg(r.Lote.Numero)
                           .arg(nomes.join(u'\n')));
    // The rebuild shows the postings under their new batch and lists the new batch; the documents
    // callback runs only when it is set.
    btnPreviaClick();
    if (AbreCentralDocumentos) AbreCentralDocumentos();
    return true;
  } catch (const ErroExportacaoConcorrente& e) {
    MensagemAviso(e.Mensagem());
    btnPreviaClick();
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    btnExportar->setFocus();
  }
  return false;
}

bool TfExportarCarneLeao::btnDesfazerClick() {
  // The batch comes from the row selected in the batches tab; with no valid selection the user is
  // sent to that tab.
  const int linha = grdLotes->currentRow();
  if (linha < 0 || linha >= prvLotes.size()) {
    Aviso(QStringLiteral("Escolha o lote na aba \"Lotes exportados\"."));
    pgPrevia->setCurrentWidget(grdLotes);
    grdLotes->setFocus();
    return false;
  }
  // Copied because btnPreviaClick below replaces prvLotes.
  const TLoteCLW lote = prvLotes[linha];
  if (!Confirma(QStringLiteral("Desfazer a exportação do %1?\nOs lançamentos voltam a ser exportáveis; os arquivos "
                               "ficam na pasta. Desfaça também a importação no Carnê-Leão Web (possível até 10 dias "
                               "depois dela).")
                    .arg(lote.Descricao()),
                QStringLiteral("No"))) {
    grdLotes->setFocus();
    return false;
  }
  try {
    // The files stay in the folder; whether or not the undo succeeds, the preview and batches are
    // rebuilt afterwards.
    TExportacaoCarneLeao(*fdm).DesfazLote(lote.IdProfissional, lote.Numero);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  btnPreviaClick();
  pgPrevia->setCurrentWidget(grdLotes);
  grdLotes->setFocus();
  return true;
}
