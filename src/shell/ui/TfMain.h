#pragma once
// The main window: an MDI frame with one tab per child window, the side
// group bar, the menus, the toolbar and the status text, and every command
// of the program.
#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>

class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTabBar;
class QToolButton;
class TfzForm;
class TfWelcome;

// A collapsible group of the side bar; several may be open at once.
class TGrupoBarra : public QWidget {
  Q_OBJECT
 public:
  TGrupoBarra(const QString& ANome, const QString& ACaption, QWidget* AParent);
  void AdicionaItem(QAction* AAcao);
  bool Aberto() const;
  void DefineAberto(bool AAberto);
  QToolButton* Cabecalho = nullptr;

 private:
  QWidget* prvItens = nullptr;
};

class TfMain : public QMainWindow {
  Q_OBJECT
 public:
  enum class Modo { Aba, Modal, ModalMantida, ModalLiberada, Filho, Outro };
  using FabricaJanela = std::function<TfzForm*()>;

  // Registers the window that a command opens; a command without a window is
  // shown disabled. Windows registered after the main window exists enable
  // their command at once.
  static void RegistraJanela(const QString& AAcao, FabricaJanela AFabrica);

  explicit TfMain(QWidget* AParent = nullptr);
  ~TfMain() override;

  // The picture of an image index of the command map (empty for an index
  // without one); -1 gives the program's own icon.
  static QIcon Icone(int AImagem);

  // Adds the tab of a child window (nothing when it already has one).
  void AddTabControl(TfzForm* AForm, int AImage, const QString& AHint);
  // Runs a command by its action name ("acCadastrarPessoas").
  void Executa(const QString& AAcao);
  QAction* Acao(const QString& AAcao) const { return prvAcoes.value(AAcao); }
  // The work done each time the window is activated.
  void Ativacao();
  // Rebuilds the external tools of the Ferramentas menu.
  void CarregaFerramentas();
  void AplicaTema(const QString& AEstilo);
  void MostraAjuda();

  void RestauraGrupos();
  void SalvaGrupos();

  QMdiArea* mdiArea = nullptr;
  QTabBar* MainPageControl = nullptr;
  QWidget* pnlLateral = nullptr;
  QSplitter* divisor = nullptr;
  QLabel* lblStatus = nullptr;
  QMenu* mnuFerramentas = nullptr;
  QAction* mnuAddTools = nullptr;
  QMenu* mnuTema = nullptr;
  QMenu* mnuAbas = nullptr;
  QList<TGrupoBarra*> Grupos;
  QString ToolsPath;
  QString prvHHFile;
  QStringList KeyPath;
  bool prvThemeChanged = false;
  QPointer<TfWelcome> fWelcome;

 signals:
  void AoPrimeiraExibicao();

 protected:
  bool event(QEvent* AEvento) override;
  void showEvent(QShowEvent* AEvento) override;
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  struct Comando {
    QString Caption;
    Modo ModoAbertura;
    int Imagem;
    FabricaJanela Fabrica;
  };
  QAction* CriaAcao(const QString& ANome, const QString& ACaption, Modo AModo, int AImagem,
                    const QString& AHint = QString());
  void CriaMenus();
  void CriaGrupos();
  void CriaTemas();
  void AbreJanela(const QString& AAcao);
  void AbreWelcome();
  void AbreDocumento(const QString& ACaption, const QString& AFiltro);
  void AbreArquivoAjuda(const QString& AArquivo);
  void ExecutaFerramenta(int ASlot);
  QList<QMdiSubWindow*> JanelasComNome(const QString& ANome) const;
  QList<QMdiSubWindow*> JanelasDimensionaveis() const;
  void FechaJanelasComNome(const QString& ANome);
  void FechaTodas();
  void AtualizaArranjo();

  QMap<QString, QAction*> prvAcoes;
  QMap<QString, Comando> prvComandos;
  QMap<QString, QPointer<TfzForm>> prvInstancias;
  QActionGroup* prvTemas = nullptr;
  QString prvEstiloInicial;
  bool prvIniciado = false;
};

extern TfMain* fMain;
