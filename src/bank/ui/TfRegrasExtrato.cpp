/*
 * Provides three dialogs for importing bank statements. TfLayoutCsv edits a CSV layout while
 * showing the start of the file, decoded in the chosen encoding. TfRegraExtrato edits one rule
 * (description text, value range, direction, person, account, history) and saves it through
 * TImportaExtrato when accepted. TfRegrasExtrato lists the rules in their order of use and
 * includes, alters, deletes and moves them, rereading the whole list from the database afterwards.
 * Account combos carry grupo * 1000 + conta as item data, which Regra splits back by division and
 * remainder. Exceptions from database calls become error messages instead of leaving the dialogs.
 */
#include "bank/ui/TfRegrasExtrato.h"

#include "data/TfDAC.h"
#include "framework/Mensagens.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Used both by the rule form's combo and by the list's "Sentido" column. Any value other than
// Credito or Debito reads as both directions.
QString TextoSentido(TRegraExtrato::Sentido ASentido) {
  switch (ASentido) {
    case TRegraExtrato::Sentido::Credito: return QStringLiteral("Créditos");
    case TRegraExtrato::Sentido::Debito: return QStringLiteral("Débitos");
    default: return QStringLiteral("Créditos e débitos");
  }
}

// Spin box for a 1-based column number up to 99. Optional columns also accept 0, shown as "não há"
// to mean the file has no such column. A required column given 0 is clamped to 1 by the range.
QSpinBox* Coluna(QWidget* APai, const QString& ANome, int AValor, bool AOpcional) {
  auto* s = new QSpinBox(APai);
  s->setObjectName(ANome);
  s->setRange(AOpcional ? 0 : 1, 99);
  if (AOpcional) s->setSpecialValueText(QStringLiteral("não há"));
  s->setValue(AValor);
  return s;
}

// Cells are made read-only because editing happens only through the rule form. ADireita
// right-aligns numeric cells such as the order and the amounts.
QTableWidgetItem* Celula(const QString& ATexto, bool ADireita = false) {
  auto* i = new QTableWidgetItem(ATexto);
  i->setFlags(i->flags() & ~Qt::ItemIsEditable);
  if (ADireita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

}  // namespace

// ---- the CSV layout ----------------------------------------------------------------------

TfLayoutCsv::TfLayoutCsv(const TLayoutCsv& L, const QString& AArquivo, QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("fLayoutCsv"));
  setWindowTitle(QStringLiteral("Colunas do extrato CSV"));
  {
    // Only the first 4096 bytes are read, just enough for the sample. An empty name or a file that
    // fails to open leaves prvInicio empty and the sample blank. The inner scope closes the file
    // before the widgets are built.
    QFile f(AArquivo);
    if (!AArquivo.isEmpty() && f.open(QIODevice::ReadOnly)) prvInicio = f.read(4096);
  }
  auto* form = new QFormLayout;
  cbSeparador = new QComboBox(this);
  cbSeparador->setObjectName(QStringLiteral("cbSeparador"));
  cbSeparador->addItems({QStringLiteral("; (ponto e vírgula)"), QStringLiteral(", (vírgula)")});
  // Combo indexes mirror the layout fields: index 1 means comma and anything else means semicolon.
  // Layout() reads the indexes back the same way, so the item order here must stay in step with
  // it.
  cbSeparador->setCurrentIndex(L.Separador == u',' ? 1 : 0);
  form->addRow(QStringLiteral("&Separador"), cbSeparador);
  cbDecimal = new QComboBox(this);
  cbDecimal->setObjectName(QStringLiteral("cbDecimal"));
  cbDecimal->addItems({QStringLiteral("1.234,56 (vírgula decimal)"), QStringLiteral("1,234.56 (ponto decimal)")});
  cbDecimal->setCurrentIndex(L.VirgulaDecimal ? 0 : 1);
  form->addRow(QStringLiteral("&Valores"), cbDecimal);
  cbData = new QComboBox(this);
  cbData->setObjectName(QStringLiteral("cbData"));
  cbData->addItems({QStringLiteral("dd/mm/aaaa"), QStringLiteral("aaaa-mm-dd")});
  cbData->setCurrentIndex(L.DataIso ? 1 : 0);
  form->addRow(QStringLiteral("&Datas"), cbData);
  cbCodificacao = new QComboBox(this);
  cbCodificacao->setObjectName(QStringLiteral("cbCodificacao"));
  cbCodificacao->addItems({QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
  cbCodificacao->setCurrentIndex(L.Utf8 ? 0 : 1);
  form->addRow(QStringLiteral("C&odificação"), cbCodificacao);
  edCabecalho = new QSpinBox(this);
  edCabecalho->setObjectName(QStringLiteral("edCabecalho"));
  edCabecalho->setRange(0, 50);
  edCabecalho->setValue(L.LinhasCabecalho);
  form->addRow(QStringLiteral("&Linhas de cabeçalho"), edCabecalho);
  // Date and description are required (1 to 99). Value, credit, debit and document may be 0,
  // meaning absent.
  edData = Coluna(this, QStringLiteral("edColunaData"), L.ColunaData, false);
  form->addRow(QStringLiteral("Coluna da da&ta"), edData);
  edDescricao = Coluna(this, QStringLiteral("edColunaDescricao"), L.ColunaDescricao, false);
  form->addRow(QStringLiteral("Coluna da d&escrição"), edDescricao);
  // Either a signed value column or a credit and a debit column. Which combinations pass is judged
  // by TLayoutCsv::Invalido when the dialog is accepted.
  edValor = Coluna(this, QStringLiteral("edColunaValor"), L.ColunaValor, true);
  form->addRow(QStringLiteral("Coluna do valor (com &sinal)"), edValor);
  edCredito = Coluna(this, QStringLiteral("edColunaCredito"), L.ColunaCredito, true);
  form->addRow(QStringLiteral("ou coluna do &crédito"), edCredito);
  edDebito = Coluna(this, QStringLiteral("edColunaDebito"), L.ColunaDebito, true);
  form->addRow(QStringLiteral("e coluna do dé&bito"), edDebito);
  edDocumento = Coluna(this, QStringLiteral("edColunaDocumento"), L.ColunaDocumento, true);
  form->addRow(QStringLiteral("Coluna do docu&mento"), edDocumento);

  mmAmostra = new QPlainTextEdit(this);
  mmAmostra->setObjectName(QStringLiteral("mmAmostra"));
  mmAmostra->setReadOnly(true);
  mmAmostra->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmAmostra->setMinimumSize(480, 120);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addWidget(new QLabel(QStringLiteral("Início do arquivo:"), this));
  l->addWidget(mmAmostra, 1);
  l->addWidget(botoes);
  // Only the encoding changes the sample, since the other fields don't alter the raw text shown.
  connect(cbCodificacao, &QComboBox::currentIndexChanged, this, [this] { MostraAmostra(); });
  MostraAmostra();
  cbSeparador->setFocus();
}

void TfLayoutCsv::MostraAmostra() {
  QString texto;
  // Index 0 decodes as UTF-8 and index 1 as Windows-1252. At most the first 10 lines are shown,
  // and the last one may be cut short by the 4096-byte limit.
  if (cbCodificacao->currentIndex() == 0) {
    texto = QString::fromUtf8(prvInicio);
  } else {
    QStringDecoder d("windows-1252");
    texto = d.decode(prvInicio);
  }
  mmAmostra->setPlainText(texto.split(u'\n').mid(0, 10).join(u'\n'));
}

// Built fresh from the widgets each time it is called. It serves both the validation in accept and
// the result of Escolhe.
TLayoutCsv TfLayoutCsv::Layout() const {
  TLayoutCsv l;
  l.Separador = cbSeparador->currentIndex() == 1 ? QLatin1Char(',') : QLatin1Char(';');
  l.VirgulaDecimal = cbDecimal->currentIndex() == 0;
  l.DataIso = cbData->currentIndex() == 1;
  l.Utf8 = cbCodificacao->currentIndex() == 0;
  l.LinhasCabecalho = edCabecalho->value();
  l.ColunaData = edData->value();
  l.ColunaDescricao = edDescricao->value();
  l.ColunaValor = edValor->value();
  l.ColunaCredito = edCredito->value();
  l.ColunaDebito = edDebito->value();
  l.ColunaDocumento = edDocumento->value();
  return l;
}

void TfLayoutCsv::accept() {
  // When the layout is invalid, the reason is shown and the dialog stays open. Focus goes to the
  // value column whatever field the reason concerns.
  if (const auto motivo = Layout().Invalido()) {
    MensagemAviso(*motivo);
    edValor->setFocus();
    return;
  }
  QDialog::accept();
}

// Runs modally. Returns nullopt on cancel, otherwise a layout that already passed Invalido.
std::optional<TLayoutCsv> TfLayoutCsv::Escolhe(QWidget* AParent, const TLayoutCsv& AInicial, const QString& AArquivo) {
  TfLayoutCsv d(AInicial, AArquivo, AParent);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.Layout();
}

// ---- one rule ------------------------------------------------------------------------------

TfRegraExtrato::TfRegraExtrato(TfDAC& ADac, const TRegraExtrato& R, const QList<TContaLivro>& AContas,
                               QWidget* AParent)
    : QDialog(AParent), prvDac(ADac), prvRegra(R), prvContas(AContas) {
  setObjectName(QStringLiteral("fRegraExtrato"));
  // A positive Id means an existing rule is being altered; a new rule comes with Id 0 or less.
  setWindowTitle(R.Id > 0 ? QStringLiteral("Alterar regra") : QStringLiteral("Incluir regra"));
  auto* form = new QFormLayout;
  edTexto = new QLineEdit(R.Texto, this);
  edTexto->setObjectName(QStringLiteral("edTexto"));
  edTexto->setMaxLength(80);
  form->addRow(QStringLiteral("A descrição &contém"), edTexto);
  // An empty field means the rule has no lower or upper bound.
  edMinimo = new QLineEdit(R.Minimo ? R.Minimo->Formata() : QString(), this);
  edMinimo->setObjectName(QStringLiteral("edMinimo"));
  form->addRow(QStringLiteral("Valor &de"), edMinimo);
  edMaximo = new QLineEdit(R.Maximo ? R.Maximo->Formata() : QString(), this);
  edMaximo->setObjectName(QStringLiteral("edMaximo"));
  form->addRow(QStringLiteral("Valor &até"), edMaximo);
  cbSentido = new QComboBox(this);
  cbSentido->setObjectName(QStringLiteral("cbSentido"));
  // Item data is the enum's int value, so findData(int(R.Direcao)) selects the rule's direction.
  for (auto s : {TRegraExtrato::Sentido::Qualquer, TRegraExtrato::Sentido::Credito, TRegraExtrato::Sentido::Debito})
    cbSentido->addItem(TextoSentido(s), int(s));
  cbSentido->setCurrentIndex(cbSentido->findData(int(R.Direcao)));
  form->addRow(QStringLiteral("&Sentido"), cbSentido);
  auto* pessoa = new QHBoxLayout;
  // A person id of 0 or less shows an empty field, meaning the rule proposes no person.
  edPessoa = new QLineEdit(R.IdPessoa > 0 ? QString::number(R.IdPessoa) : QString(), this);
  edPessoa->setObjectName(QStringLiteral("edPessoa"));
  edPessoa->setMaximumWidth(80);
  lbPessoa = new QLabel(this);
  lbPessoa->setObjectName(QStringLiteral("lbPessoa"));
  pessoa->addWidget(edPessoa);
  pessoa->addWidget(lbPessoa, 1);
  form->addRow(QStringLiteral("&Pessoa (ID)"), pessoa);
  cbConta = new QComboBox(this);
  cbConta->setObjectName(QStringLiteral("cbConta"));
  form->addRow(QStringLiteral("C&onta"), cbConta);
  edHistorico = new QLineEdit(R.Historico, this);
  edHistorico->setObjectName(QStringLiteral("edHistorico"));
  edHistorico->setMaxLength(80);
  edHistorico->setPlaceholderText(QStringLiteral("vazio: a descrição do extrato"));
  form->addRow(QStringLiteral("&Histórico"), edHistorico);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addWidget(botoes);
  setMinimumWidth(520);

  // The accounts must be loaded before the selection, since the list depends on the direction. The
  // key is grupo * 1000 + conta: group 3, account 12 gives 3012. A key missing from the list falls
  // back to index 0.
  CarregaContas();
  cbConta->setCurrentIndex(std::max(0, cbConta->findData(R.IdGrupo > 0 ? R.IdGrupo * 1000 + R.IdConta : 0)));
  // A new direction refills the list; CarregaContas keeps the chosen account if the new list still
  // has it.
  connect(cbSentido, &QComboBox::currentIndexChanged, this, [this] { CarregaContas(); });
  // Looks the name up each time editing finishes. Non-numeric text converts to 0 and clears the
  // label.
  auto mostraPessoa = [this] {
    const int id = edPessoa->text().trimmed().toInt();
    lbPessoa->setText(id > 0 ? prvDac.RecuperaPessoa(id, QStringLiteral("NOME")) : QString());
  };
  connect(edPessoa, &QLineEdit::editingFinished, this, mostraPessoa);
  mostraPessoa();
  edTexto->setFocus();
}

void TfRegraExtrato::CarregaContas() {
  // The current data is kept before the refill, because refilling the combo loses the selection.
  const QVariant atual = cbConta->currentData();
  CarregaContasLivro(cbConta, prvContas, TRegraExtrato::Sentido(cbSentido->currentData().toInt()));
  cbConta->setCurrentIndex(std::max(0, cbConta->findData(atual)));
}

// Returns the rule built from the fields, or nullopt after a warning with focus on the field at
// fault. It starts from prvRegra so that Id and any field not on the form are kept.
std::optional<TRegraExtrato> TfRegraExtrato::Regra() {
  TRegraExtrato r = prvRegra;
  r.Texto = edTexto->text().trimmed();
  // Minimum and maximum go through the same steps. A blank field clears the bound; otherwise the
  // text must read as a non-negative Dinheiro, or the field is refused.
  for (auto [campo, destino, rotulo] : {std::tuple{edMinimo, &r.Minimo, "Valor de"}, {edMaximo, &r.Maximo, "Valor até"}}) {
    const QString t = campo->text().trimmed();
    if (t.isEmpty()) {
      destino->reset();
      continue;
    }
    const std::optional<Dinheiro> v = Dinheiro::Le(t);
    if (!v || v->Negativo()) {
      MensagemAviso(QStringLiteral("O campo \"%1\" não contém valor válido!").arg(QString::fromUtf8(rotulo)));
      campo->setFocus();
      return std::nullopt;
    }
    *destino = v;
  }
  r.Direcao = TRegraExtrato::Sentido(cbSentido->currentData().toInt());
  const QString pessoa = edPessoa->text().trimmed();
  // Empty text means no person. Non-numeric text converts to 0, which fails the check below, so
  // "abc" gets the "não cadastrada" warning just as an unknown id does.
  r.IdPessoa = pessoa.toInt();
  if (!pessoa.isEmpty() && (r.IdPessoa <= 0 || prvDac.RecuperaPessoa(r.IdPessoa, QStringLiteral("NOME")).isEmpty())) {
    MensagemAviso(QStringLiteral("Pessoa %1 não cadastrada!").arg(pessoa));
    edPessoa->setFocus();
    return std::nullopt;
  }
  // Splits the item data back into its parts: 3012 gives group 3, account 12, and data 0 gives
  // group 0 and account 0.
  const int conta = cbConta->currentData().toInt();
  r.IdGrupo = conta / 1000;
  r.IdConta = conta % 1000;
  r.Historico = edHistorico->text().trimmed();
  return r;
}

// Saves the rule and keeps the id returned by GravaRegra in prvId. The dialog stays open when
// validation fails or the save throws.
void TfRegraExtrato::accept() {
  try {
    const std::optional<TRegraExtrato> r = Regra();
    if (!r) return;
    prvId = TImportaExtrato(prvDac).GravaRegra(*r);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    edTexto->setFocus();
    return;
  }
  QDialog::accept();
}

// ---- the register --------------------------------------------------------------------------

TfRegrasExtrato::TfRegrasExtrato(TfDAC& ADac, QWidget* AParent) : QDialog(AParent), prvDac(ADac) {
  setObjectName(QStringLiteral("fRegrasExtrato"));
  setWindowTitle(QStringLiteral("Regras da importação de extratos"));
  // Starts with no rows; Atualiza sets the row count and fills all eight columns.
  grdRegras = new QTableWidget(0, 8, this);
  grdRegras->setObjectName(QStringLiteral("grdRegras"));
  grdRegras->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("A descrição contém"),
                                        QStringLiteral("Valor de"), QStringLiteral("Até"), QStringLiteral("Sentido"),
                                        QStringLiteral("Pessoa"), QStringLiteral("Conta"), QStringLiteral("Histórico")});
  grdRegras->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRegras->setSelectionMode(QAbstractItemView::SingleSelection);
  grdRegras->verticalHeader()->hide();
  grdRegras->horizontalHeader()->setStretchLastSection(true);
  grdRegras->setColumnWidth(0, 50);
  grdRegras->setColumnWidth(1, 220);
  grdRegras->setColumnWidth(5, 160);
  grdRegras->setColumnWidth(6, 200);
  // setAutoDefault(false) keeps a button from becoming the default just because it has focus, so
  // Enter doesn't press it by accident.
  auto botao = [this](const QString& ATexto, const QString& ANome) {
    auto* b = new QPushButton(ATexto, this);
    b->setObjectName(ANome);
    b->setAutoDefault(false);
    return b;
  };
  btnIncluir = botao(QStringLiteral("&Incluir..."), QStringLiteral("btnIncluir"));
  btnAlterar = botao(QStringLiteral("&Alterar..."), QStringLiteral("btnAlterar"));
  btnExcluir = botao(QStringLiteral("&Excluir"), QStringLiteral("btnExcluir"));
  btnSubir = botao(QStringLiteral("&Subir"), QStringLiteral("btnSubir"));
  btnDescer = botao(QStringLiteral("&Descer"), QStringLiteral("btnDescer"));
  btnFechar = botao(QStringLiteral("&Fechar"), QStringLiteral("btnFechar"));
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {btnIncluir, btnAlterar, btnExcluir, btnSubir, btnDescer}) botoes->addWidget(b);
  botoes->addStretch();
  botoes->addWidget(btnFechar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("As regras valem na ordem da lista: a primeira que serve a uma linha do "
                                         "extrato propõe a pessoa, a conta e o histórico."),
                          this));
  l->addWidget(grdRegras, 1);
  l->addLayout(botoes);
  resize(900, 420);

  connect(btnIncluir, &QPushButton::clicked, this, [this] { Edita(false); });
  connect(btnAlterar, &QPushButton::clicked, this, [this] { Edita(true); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { Exclui(); });
  connect(btnSubir, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(btnDescer, &QPushButton::clicked, this, [this] { Move(+1); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grdRegras, &QTableWidget::cellDoubleClicked, this, [this] { Edita(true); });
  // Keeps Subir and Descer in step with the row: the first row can't go up and the last can't go
  // down. A row of -1, meaning none, disables both.
  connect(grdRegras, &QTableWidget::currentCellChanged, this, [this](int ALinha) {
    btnSubir->setEnabled(ALinha > 0);
    btnDescer->setEnabled(ALinha >= 0 && ALinha < prvRegras.size() - 1);
  });
  // When the chart fails to load, the error is shown but the rules still load, with an empty Conta
  // column.
  try {
    prvContas = LeContasLivro(prvDac);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  Atualiza();
  grdRegras->setFocus();
}

int TfRegrasExtrato::IdSelecionada() const {
  const int l = grdRegras->currentRow();
  return l >= 0 && l < prvRegras.size() ? prvRegras[l].Id : 0;
}

// Rereads every rule from the database and rebuilds all rows, so the grid always mirrors the
// stored order. On failure the list is shown empty.
void TfRegrasExtrato::Atualiza(int AIdRegra) {
  const int linhaAntes = grdRegras->currentRow();
  try {
    prvRegras = TImportaExtrato(prvDac).Regras();
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
    prvRegras.clear();
  }
  QHash<int, QString> contas;
  for (const TContaLivro& c : prvContas) contas.insert(c.Grupo * 1000 + c.Conta, c.Texto());
  grdRegras->setRowCount(int(prvRegras.size()));
  // The previous row is clamped to the new size unless AIdRegra is found below. With row 5
  // selected and 4 rules left, it gives min(5, 3) = 3, the last row. With no rules it gives -1,
  // and nothing is selected.
  int selecionar = std::min(std::max(linhaAntes, 0), int(prvRegras.size()) - 1);
  for (int i = 0; i < prvRegras.size(); ++i) {
    const TRegraExtrato& r = prvRegras[i];
    if (r.Id == AIdRegra) selecionar = i;
    grdRegras->setItem(i, 0, Celula(QString::number(i + 1), true));
    grdRegras->setItem(i, 1, Celula(r.Texto));
    grdRegras->setItem(i, 2, Celula(r.Minimo ? r.Minimo->Formata() : QString(), true));
    grdRegras->setItem(i, 3, Celula(r.Maximo ? r.Maximo->Formata() : QString(), true));
    grdRegras->setItem(i, 4, Celula(TextoSentido(r.Direcao)));
    // The person's name is looked up with one call per row.
    grdRegras->setItem(i, 5, Celula(r.IdPessoa > 0 ? prvDac.RecuperaPessoa(r.IdPessoa, QStringLiteral("NOME")) : QString()));
    grdRegras->setItem(i, 6, Celula(r.IdGrupo > 0 ? contas.value(r.IdGrupo * 1000 + r.IdConta) : QString()));
    grdRegras->setItem(i, 7, Celula(r.Historico));
  }
  if (selecionar >= 0) grdRegras->setCurrentCell(selecionar, 1);
  const bool tem = !prvRegras.isEmpty();
  btnAlterar->setEnabled(tem);
  btnExcluir->setEnabled(tem);
  // These are set directly from the final selection, because no row gets selected when the list is
  // empty.
  btnSubir->setEnabled(tem && selecionar > 0);
  btnDescer->setEnabled(tem && selecionar < prvRegras.size() - 1);
}

// Include starts from a default TRegraExtrato, while alter copies the current row's rule.
// AoAbrirFormulario, when set, runs the form instead of exec. The list is reloaded only when a
// rule was saved, and that rule is then selected.
void TfRegrasExtrato::Edita(bool AAlterar) {
  TRegraExtrato r;
  if (AAlterar) {
    const int l = grdRegras->currentRow();
    if (l < 0 || l >= prvRegras.size()) return;
    r = prvRegras[l];
  }
  TfRegraExtrato f(prvDac, r, prvContas, this);
  if (AoAbrirFormulario)
    AoAbrirFormulario(f);
  else
    f.exec();
  if (f.IdGravado() > 0) Atualiza(f.IdGravado());
  grdRegras->setFocus();
}

void TfRegrasExtrato::Exclui() {
  const int id = IdSelecionada();
  if (id <= 0) return;
  // The text comes from the current row, which IdSelecionada has just shown to be valid.
  if (Confirma(QStringLiteral("Excluir a regra \"%1\"?").arg(prvRegras[grdRegras->currentRow()].Texto),
               QStringLiteral("No"))) {
    try {
      TImportaExtrato(prvDac).ExcluiRegra(id);
    } catch (const std::exception& e) {
      MensagemErro(MensagemDe(e));
    }
    // Reloads even after a failed delete, so the grid shows what the database holds.
    Atualiza();
  }
  grdRegras->setFocus();
}

// ADeslocamento is -1 for up and +1 for down. The list is reloaded and the same rule reselected by
// id, so the selection follows it to its new row, and the reload happens even when the move fails.
void TfRegrasExtrato::Move(int ADeslocamento) {
  const int id = IdSelecionada();
  if (id <= 0) return;
  try {
    TImportaExtrato(prvDac).MoveRegra(id, ADeslocamento);
  } catch (const std::exception& e) {
    MensagemErro(MensagemDe(e));
  }
  Atualiza(id);
  grdRegras->setFocus();
}
