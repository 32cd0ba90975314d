#pragma once
// "Importar Extrato": the professional (the list), the bank account (a name
// remembered with the bank's ids and the CSV layout), the file, and a grid
// of the statement's lines with what the program proposes for each: tick,
// person, account, history and state (new, already in the book with the
// posting beside it, ignored). The user completes and ticks the lines and
// imports them all in one update unit; afterwards the window tells what was
// posted, skipped and ignored, the months touched with their cash figures,
// and opens "Apurar Livro Caixa" on the first month. Reading and posting run
// off the user-interface thread.
#include "bank/ImportaExtrato.h"
#include "framework/ui/TfApuracaoProfissional.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QThread;

// An account of the chart as the windows of the import offer it.
struct TContaLivro {
  int Grupo = 0;
  int Conta = 0;
  QString Rubrica;
  QString Descricao;
  QString Texto() const { return Rubrica + QStringLiteral(" ") + Descricao; }
};
// The chart of accounts, in order. Throws on a database failure.
QList<TContaLivro> LeContasLivro(TfDAC& ADac);
// Fills the list with the accounts of the direction (credits: groups 1, 2
// and 5; debits: 3, 4 and 6; both when ASentido is Qualquer), an empty item
// first; the item's data is grupo * 1000 + conta.
void CarregaContasLivro(QComboBox* ALista, const QList<TContaLivro>& AContas, TRegraExtrato::Sentido ASentido);

// The statement's lines as a grid: the tick and the history are edited in
// place; person and account in the fields below the grid.
class TModeloLinhasExtrato : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Coluna { Marca, Data, Valor, Descricao, Pessoa, Conta, Historico, Situacao, Existente, QtColunas };
  using QAbstractTableModel::QAbstractTableModel;
  // The lines shown (owned by the window) and the names of the accounts.
  void Define(QList<TPropostaLinha>* ALinhas, const QHash<int, QString>* AContas);
  // Row ALinha changed outside the model.
  void LinhaAlterada(int ALinha);
  // Asked before a line is ticked; false keeps it unticked.
  std::function<bool(int ALinha)> PodeMarcar;

  int rowCount(const QModelIndex& = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return QtColunas; }
  QVariant data(const QModelIndex& AIndice, int ARole) const override;
  bool setData(const QModelIndex& AIndice, const QVariant& AValor, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex& AIndice) const override;
  QVariant headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const override;

  // "Novo", "Já no livro", "Ignorado", "Incompleto".
  static QString TextoSituacao(const TPropostaLinha& ALinha);
  // The posting of the book a line repeats: "nº 12 de 01/03/2025: Consulta".
  static QString TextoExistente(const TPropostaLinha& ALinha);

 private:
  QList<TPropostaLinha>* prvLinhas = nullptr;
  const QHash<int, QString>* prvContas = nullptr;
};

class TfImportarExtrato : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  explicit TfImportarExtrato(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfImportarExtrato(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfImportarExtrato() override;

  // The file dialog (empty when cancelled) and the CSV layout dialog
  // (nullopt when cancelled); a test may replace them.
  std::function<QString(const QString& APasta)> DialogoArquivo;
  std::function<std::optional<TLayoutCsv>(const TLayoutCsv& AInicial, const QString& AArquivo)> DialogoLayout;
  // Opens "Apurar Livro Caixa" for the professional and month; the shell
  // fills it.
  std::function<void(int AIdProfissional, int AAno, int AMes)> AbreLivroCaixa;

  QComboBox* cbContaBancaria = nullptr;
  QLineEdit* edArquivo = nullptr;
  QPushButton* btnArquivo = nullptr;
  QPushButton* btnLayout = nullptr;
  QSpinBox* edAno = nullptr;
  QCheckBox* chkTransferencias = nullptr;
  QPushButton* btnLer = nullptr;
  QPushButton* btnRegras = nullptr;
  QProgressBar* pbTrabalho = nullptr;
  QLabel* lbSituacao = nullptr;
  QTableView* grdLinhas = nullptr;
  QLineEdit* edPessoa = nullptr;
  QPushButton* btnPessoa = nullptr;
  QLabel* lbPessoa = nullptr;
  QComboBox* cbConta = nullptr;
  QPushButton* btnLembrar = nullptr;
  QLabel* lbExistente = nullptr;
  QPushButton* btnImportar = nullptr;
  QLabel* lbResultado = nullptr;
  QPushButton* btnApurarLivro = nullptr;

  // Reads the file for the chosen account (asking for the CSV layout the
  // first time) and proposes its lines, off the user-interface thread.
  void btnLerClick();
  void btnArquivoClick();
  // Changes the remembered CSV layout of the account.
  void btnLayoutClick();
  // Posts the ticked lines, off the user-interface thread.
  void btnImportarClick();
  // Creates a rule from the current line as the user left it.
  void btnLembrarClick();
  void btnRegrasClick();
  void btnApurarLivroClick();
  void DBGridDblClick() override;

  // True while a read or an import runs.
  bool Ocupada() const { return prvTrabalho != nullptr; }
  const QList<TPropostaLinha>& Linhas() const { return prvLinhas; }
  const std::optional<TResultadoImportacaoExtrato>& Resultado() const { return prvResultado; }
  TModeloLinhasExtrato* Modelo() const { return prvModelo; }
  // The professional of the current row (0 without one).
  int IdProfissional() const;

 signals:
  // A read or an import ended (well or not).
  void TrabalhoConcluido();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  void Monta();
  void EspacoNaGrade();
  void CarregaContasBancarias();
  // The bank account chosen or typed; saved when new. nullopt (after a
  // message) when none can be used.
  std::optional<TContaBancaria> ContaEscolhida();
  // Runs ATrabalho off the user-interface thread with the window's
  // commands disabled, then AConclusao on it.
  void Executa(const QString& ASituacao, std::function<void()> ATrabalho, std::function<void()> AConclusao);
  void FimTrabalho();
  void LinhaAtualMudou();
  void MostraResumo();
  void edPessoaSaida();
  void cbContaEscolha();
  int LinhaGrade() const;
  void HabilitaComandos(bool AHabilita);
  void SelecionaLinhaDoErro(const QString& AMensagem);

  TModeloLinhasExtrato* prvModelo = nullptr;
  QList<TPropostaLinha> prvLinhas;
  QList<TContaLivro> prvContasLivro;
  QHash<int, QString> prvNomesContas;
  QList<TContaBancaria> prvContasBancarias;
  std::optional<TContaBancaria> prvContaLida;  // the account of the lines shown
  int prvProfissionalLido = 0;
  std::optional<TResultadoImportacaoExtrato> prvResultado;
  QThread* prvTrabalho = nullptr;
  std::function<void()> prvConclusao;
  QString prvErro;
  bool prvVerificandoPessoa = false;
  bool prvMostrandoLinha = false;
};

extern QPointer<TfImportarExtrato> fImportarExtrato;
