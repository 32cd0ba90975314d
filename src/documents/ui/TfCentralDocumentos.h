#pragma once
// "Central de Documentos": the documents of the Work folder (open, send to the
// desktop's trash, pick for sending), the e-mail that carries the picked
// documents, and the SMTP accounts of emails.ini. The password is typed for
// each sending and lives only in its field; a sending runs on a thread of its
// own with its own copy of the message, showing progress, and can be
// cancelled.
#include <QPointer>
#include <functional>

#include "documents/ContaEmail.h"
#include "framework/ui/TfzForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;
class TEnvioEmail;

class TfCentralDocumentos : public TfzFormBar {
  Q_OBJECT
 public:
  QSize sizeHint() const override { return {900, 600}; }
  explicit TfCentralDocumentos(QWidget* AParent = nullptr);
  ~TfCentralDocumentos() override;

  // Opens a file with the desktop's program; a test replaces it.
  std::function<bool(const QString& AArquivo)> AbreArquivo;

  // The documents of the Work folder whose extension the filter names ("*",
  // "Todos" and a blank filter: every file, names without a dot included).
  void FiltraDocumentos(const QString& AFiltro);
  // Opens each selected document; one that cannot be opened says so and the
  // next is still tried.
  void AbreDocumentos();
  // Asks, then sends each selected document to the desktop's trash; one that
  // cannot be moved stays listed and the user is told which.
  void EnviaParaLixeira();
  // A drop from ASource on the selected list or the trash button: only drags
  // from the documents list count. True when it was taken.
  bool SoltaEm(QWidget* AAlvo, QObject* AOrigem);

  void CarregaContas();
  void SelecionaConta(const QString& AAlias);
  bool AliasExiste(const QString& AAlias, const QTreeWidgetItem* AExceto = nullptr) const;
  QString AssuntoPadrao() const;

  void IncluirConta();
  void LimparConfiguracoes();
  // Loads the first selected account into the fields; "Incluir Conta" then
  // writes the fields back to that same row.
  void EditarConta();
  void CancelarEdicao();
  void SalvarConfiguracoes();
  // Removes the selected rows after asking.
  void ExcluirContas();

  // Checks the message and starts a sending on its own thread.
  void EnviarEmail();
  void CancelarEnvio();
  bool Enviando() const { return prvEnvio != nullptr; }

  // The current account, as emails.ini holds it.
  QString prvAlias, prvServidorSMTP, prvEmail, prvPorta, prvAutenticacao, prvTLS;

  QTabWidget* pgcCentral = nullptr;
  QWidget* tsDocumentos = nullptr;
  QWidget* tsMensagem = nullptr;
  QWidget* tsEmails = nullptr;
  QToolButton* btnLocal = nullptr;

  QWidget* pnlListaDocumentos = nullptr;
  QComboBox* cbFiltros = nullptr;
  QListWidget* ListDocsFiltrados = nullptr;
  QListWidget* ListDocsSelecionados = nullptr;
  QToolButton* btnAtualizar = nullptr;
  QToolButton* btnSelecionar = nullptr;
  QToolButton* btnLixeira = nullptr;
  QToolButton* btnMoveSelecionado = nullptr;
  QToolButton* btnMoveTodos = nullptr;
  QToolButton* btnLimpaTodos = nullptr;
  QToolButton* btnLimpaSelecionado = nullptr;

  QComboBox* cbAliases = nullptr;
  QLineEdit* edEmailOrigem = nullptr;
  QLineEdit* edSenha = nullptr;
  QCheckBox* chkMostrarSenha = nullptr;
  QRadioButton* rbAlta = nullptr;
  QRadioButton* rbNormal = nullptr;
  QRadioButton* rbBaixa = nullptr;
  QLineEdit* edAssunto = nullptr;
  QLineEdit* edEmailDestino = nullptr;
  QLineEdit* edCopiaPara = nullptr;
  QCheckBox* chkExibirEmail = nullptr;
  QTextEdit* RichMensagem = nullptr;
  QLabel* pnlLogMensagem = nullptr;
  QProgressBar* pbEnvio = nullptr;
  QPushButton* btnEnviarEmail = nullptr;
  QPushButton* btnCancelarEnvio = nullptr;
  QPushButton* btnLimparMensagem = nullptr;

  QTreeWidget* ListEmails = nullptr;
  QLineEdit* edAlias = nullptr;
  QLineEdit* edServidorSMTP = nullptr;
  QLineEdit* edEmail = nullptr;
  QLineEdit* edPorta = nullptr;
  QGroupBox* grpAutenticacao = nullptr;
  QRadioButton* rbAutenticacaoSim = nullptr;
  QRadioButton* rbAutenticacaoNao = nullptr;
  QGroupBox* grpTLS = nullptr;
  QList<QRadioButton*> rbTLS;  // in the order of ModosTLS()
  QPushButton* btnIncluirEmail = nullptr;
  QPushButton* btnLimparConfiguracoes = nullptr;
  QPushButton* btnEditar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnSalvar = nullptr;

 signals:
  // A sending ended (sent, failed or cancelled); the status line says how.
  void EnvioConcluido(bool AEnviado);

 protected:
  void FormShow() override;
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

 private:
  QWidget* CriaPaginaDocumentos();
  QWidget* CriaPaginaMensagem();
  QWidget* CriaPaginaEmails();
  QString PastaTrabalho() const;
  QString ArquivoContas() const;
  void MoveSelecionados();
  void MoveTodos();
  void AlternaSelecao();
  void AliasAlterado();
  void AdicionaLinha(const ContaEmail& AConta, QTreeWidgetItem* AItem = nullptr);
  ContaEmail ContaDaLinha(const QTreeWidgetItem* AItem) const;
  void ConcluiEnvio(bool AEnviado, const QString& AMensagem);

  QTreeWidgetItem* prvItemEditado = nullptr;
  QPointer<QThread> prvThread;
  TEnvioEmail* prvEnvio = nullptr;
};
