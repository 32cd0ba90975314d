/*
 * Main window with a backup tab and a restore tab over shared connection fields, and a footer to
 * run, cancel, validate logs and quit. Settings are loaded at the first show, after the window
 * position is restored; then the presence lock is taken and leftovers are removed. Executar checks
 * the fields, builds a TPedidoSalvora and runs a TOperacaoSalvora on a QThread. The worker posts
 * log lines through queued calls, asks for confirmation through a blocking queued call, and
 * reports its end to Terminou, which joins and deletes the thread. While prvTarefa is set, inputs
 * are disabled and closing is refused.
 */
#include "backup-utility/ui/TfSalvoraMain.h"

#include "backup-utility/OperacaoSalvora.h"
#include "backup-utility/ui/TfValidarLog.h"
#include "backup-utility/SobrasSalvora.h"
#include "framework/IniFile.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Firebird Salvora");
const QString kSecaoPosicao = QStringLiteral("fMainFormState");
// These indexes follow the order in which MontaTela adds the tabs (backup first, then restore);
// changing that order breaks every check against them.
enum { PaginaBackup = 0, PaginaRestore = 1 };

QLineEdit* Campo(QWidget* APai, const char* ANome) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(QString::fromLatin1(ANome));
  return e;
}
}  // namespace

// RestauraPosicao and SalvaPosicao append a file name straight to prvWorkingDir after it has
// passed through IncluiBarra.
TfSalvoraMain::TfSalvoraMain(const QString& AAppDir, const QString& AWorkingDir, QWidget* AParent)
    : QMainWindow(AParent),
      prvAppDir(IncluiBarra(QDir::toNativeSeparators(AAppDir))),
      prvSalvoraFile(ArquivoConfiguracaoSalvora(AAppDir)),
      prvWorkingDir(IncluiBarra(QDir::toNativeSeparators(AWorkingDir))) {
  setObjectName(QStringLiteral("fMain"));
  setWindowTitle(kTitulo);
  // The fields stay empty here; CarregaConfiguracao fills them at the first show.
  MontaTela();
  // Help is the application's shortcut, active only while it has the focus.
  auto* ajuda = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), this);
  ajuda->setObjectName(QStringLiteral("atalhoAjuda"));
  // ApplicationShortcut fires while any window of the application is active, including the modal
  // log validation dialog.
  ajuda->setContext(Qt::ApplicationShortcut);
  connect(ajuda, &QShortcut::activated, this, &TfSalvoraMain::AbreAjuda);
}

TfSalvoraMain::~TfSalvoraMain() {
  // Raising the flag and then waiting makes sure the worker, which uses this object and the shared
  // operation, has finished before the members are destroyed.
  if (prvTarefa) {
    prvOperacao->Cancelar = true;
    prvTarefa->wait();
  }
}

void TfSalvoraMain::MontaTela() {
  auto* barra = addToolBar(QStringLiteral("Ferramentas"));
  barra->setMovable(false);
  QAction* sobre = barra->addAction(QStringLiteral("Sobre"), this, &TfSalvoraMain::Sobre);
  sobre->setObjectName(QStringLiteral("btnSobre"));

  auto* central = new QWidget(this);
  auto* raiz = new QVBoxLayout(central);

  auto* parametros = new QGridLayout;
  edServer = Campo(central, "edServer");
  edPort = Campo(central, "edPort");
  edProtocol = new QComboBox(central);
  edProtocol->setObjectName(QStringLiteral("edProtocol"));
  edProtocol->addItems({QStringLiteral("Local"), QStringLiteral("TCP")});
  edPageRestore = new QComboBox(central);
  edPageRestore->setObjectName(QStringLiteral("edPageRestore"));
  edPageRestore->addItems(PaginasRestore());
  // This default stands until the saved value is applied. A saved text that matches no item leaves
  // the selection unchanged in this non-editable combo.
  edPageRestore->setCurrentText(QStringLiteral("8192"));
  parametros->addWidget(new QLabel(QStringLiteral("Servidor"), central), 0, 0);
  parametros->addWidget(edServer, 0, 1);
  parametros->addWidget(new QLabel(QStringLiteral("Porta"), central), 0, 2);
  parametros->addWidget(edPort, 0, 3);
  parametros->addWidget(new QLabel(QStringLiteral("Protocolo"), central), 0, 4);
  parametros->addWidget(edProtocol, 0, 5);
  parametros->addWidget(new QLabel(QStringLiteral("Página"), central), 0, 6);
  parametros->addWidget(edPageRestore, 0, 7);
  raiz->addLayout(parametros);

  paginas = new QTabWidget(central);
  paginas->setObjectName(QStringLiteral("paginas"));
  // Builds one tab with four labelled fields and a read-only log. Each label is kept in the
  // "rotulo" property for Executar's missing-field message. The form is returned so the backup tab
  // can take one more row.
  auto pagina = [this](const QString& ANome, QLineEdit* (&ACampos)[4], const char* const (&ANomes)[4],
                       const QStringList& ARotulos, QPlainTextEdit*& ALog, const char* ANomeLog) {
    auto* p = new QWidget(paginas);
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
      ACampos[i] = Campo(p, ANomes[i]);
      ACampos[i]->setProperty("rotulo", ARotulos[i]);
      form->addRow(ARotulos[i], ACampos[i]);
    }
    ALog = new QPlainTextEdit(p);
    ALog->setObjectName(QString::fromLatin1(ANomeLog));
    ALog->setReadOnly(true);
    auto* l = new QVBoxLayout(p);
    l->addLayout(form);
    l->addWidget(ALog, 1);
    paginas->addTab(p, ANome);
    return form;
  };
  QLineEdit* backup[4];
  QLineEdit* restore[4];
  // The fields are matched by position: the mapping below assumes this order of names for each
  // tab.
  QFormLayout* formBackup = pagina(QStringLiteral("Backup"), backup, {"edDatabaseBackup", "edFolderBackup", "edFileBackup", "edLogFileBackup"},
         {QStringLiteral("Base de Dados"), QStringLiteral("Pasta de Backup"), QStringLiteral("Arquivo de Backup"),
          QStringLiteral("Arquivo Log Backup")},
         LogBackup, "LogBackup");
  pagina(QStringLiteral("Restore"), restore,
         {"edFileRestore", "edFolderRestore", "edDatabaseRestore", "edLogFileRestore"},
         {QStringLiteral("Arquivo de Backup"), QStringLiteral("Pasta de Restore"), QStringLiteral("Base Restaurada"),
          QStringLiteral("Arquivo Log Restore")},
         LogRestore, "LogRestore");
  edDatabaseBackup = backup[0];
  edFolderBackup = backup[1];
  edFileBackup = backup[2];
  edLogFileBackup = backup[3];
  edFileRestore = restore[0];
  edFolderRestore = restore[1];
  edDatabaseRestore = restore[2];
  edLogFileRestore = restore[3];
  // The log paths are never typed; they are always derived from the backup file.
  edLogFileBackup->setReadOnly(true);
  edLogFileRestore->setReadOnly(true);
  // The spin box is created under paginas; addRow at the end of this block moves it into the
  // backup form.
  edKeepBackups = new QSpinBox(paginas);
  edKeepBackups->setObjectName(QStringLiteral("edKeepBackups"));
  edKeepBackups->setRange(0, 999);
  edKeepBackups->setValue(TConfiguracaoSalvora().KeepBackups);
  edKeepBackups->setSpecialValueText(QStringLiteral("Todos"));
  // The box is limited to twice the width of seven zeros in its font.
  edKeepBackups->setMaximumWidth(edKeepBackups->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) * 2);
  edKeepBackups->setToolTip(QStringLiteral("Depois de um backup conferido, os backups mais antigos desta base na "
                                           "pasta são apagados; \"Todos\" mantém todos."));
  formBackup->addRow(QStringLiteral("Backups mantidos"), edKeepBackups);
  raiz->addWidget(paginas, 1);

  // The log follows the backup file, whoever named it; a name the user typed
  // is his from then on.
  connect(edFileBackup, &QLineEdit::textEdited, this,
          [this](const QString& ATexto) { prvArquivoBackupDigitado = !ATexto.trimmed().isEmpty(); });
  // textChanged also fires on setText, so a derived backup name updates the log too. A relative
  // log name is put inside the backup folder. For example, a log "b.txt" with folder "/bk" becomes
  // "/bk/b.txt".
  connect(edFileBackup, &QLineEdit::textChanged, this, [this](const QString& ATexto) {
    QString log = LogDoBackup(ATexto);
    if (!log.isEmpty() && QFileInfo(log).isRelative() && !edFolderBackup->text().trimmed().isEmpty())
      log = IncluiBarra(edFolderBackup->text().trimmed()) + log;
    edLogFileBackup->setText(log);
  });
  connect(edDatabaseRestore, &QLineEdit::textEdited, this,
          [this](const QString& ATexto) { prvBaseRestoreDigitada = !ATexto.trimmed().isEmpty(); });

  // Choosers beside the fields.
  auto escolha = [this](QLineEdit* ACampo, std::function<QString()> AEscolhe, std::function<void()> ADepois) {
    QAction* a = ACampo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(a, &QAction::triggered, this, [ACampo, AEscolhe, ADepois] {
      const QString s = AEscolhe();
      // A cancelled dialog returns an empty string, and the field keeps its text.
      if (s.isEmpty()) return;
      ACampo->setText(QDir::toNativeSeparators(s));
      if (ADepois) ADepois();
    });
  };
  escolha(
      edDatabaseBackup,
      [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Base de Dados"), prvAppDir,
                                            QStringLiteral("Arquivos FDB (*.fdb *.FDB)"));
      },
      [this] {
        DerivaNomesBackup();
        edFolderBackup->setFocus();
      });
  escolha(
      edFolderBackup, [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta de Backup"), prvAppDir); },
      [this] { DerivaNomesBackup(); });
  escolha(
      edFileRestore,
      [this] {
        // The dialog starts in the restore folder when one is set, and in the application folder
        // otherwise.
        const QString pasta =
            edFolderRestore->text().trimmed().isEmpty() ? prvAppDir : edFolderRestore->text().trimmed();
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de Backup"), pasta,
                                            QStringLiteral("Arquivos FBK (*.fbk *.FBK)"));
      },
      [this] { DerivaNomesRestore(); });
  escolha(
      edFolderRestore,
      [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta de Restore"), prvAppDir); },
      [this] { DerivaNomesRestore(); });
  // editingFinished fires on Return or when the focus leaves the field, and also re-derives the
  // backup names.
  connect(edFolderBackup, &QLineEdit::editingFinished, this, &TfSalvoraMain::DerivaNomesBackup);
  connect(edDatabaseBackup, &QLineEdit::editingFinished, this, &TfSalvoraMain::DerivaNomesBackup);
  connect(edFolderRestore, &QLineEdit::editingFinished, this, &TfSalvoraMain::DerivaNomesRestore);
  // The restore's log follows the backup file.
  connect(edFileRestore, &QLineEdit::textChanged, this, [this] {
    // The restore log follows every change of the backup file, using the folder as it is at that
    // moment.
    edLogFileRestore->setText(NomesRestore(edFileRestore->text(), edFolderRestore->text()).Log);
  });
  connect(paginas, &QTabWidget::currentChanged, this, &TfSalvoraMain::MudaPagina);

  auto* rodape = new QHBoxLayout;
  progresso = new QProgressBar(central);
  progresso->setObjectName(QStringLiteral("progresso"));
  // The range 0..1 means idle. Bloqueia switches it to 0..0, which shows a busy indicator.
  progresso->setRange(0, 1);
  progresso->setTextVisible(false);
  progresso->setVisible(false);
  btnExecutar = new QPushButton(QStringLiteral("Executar"), central);
  btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), central);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setEnabled(false);
  edMenuLog = new QToolButton(central);
  edMenuLog->setObjectName(QStringLiteral("edMenuLog"));
  edMenuLog->setText(QStringLiteral("Validar Log"));
  edMenuLog->setPopupMode(QToolButton::InstantPopup);
  menuLog = new QMenu(edMenuLog);
  menuLog->addAction(QStringLiteral("Validar log atual"), this, &TfSalvoraMain::ValidarLogAtual);
  menuLog->addAction(QStringLiteral("Validar log anterior"), this, &TfSalvoraMain::ValidarLogAnterior);
  edMenuLog->setMenu(menuLog);
  btnSair = new QPushButton(QStringLiteral("Sair"), central);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  rodape->addWidget(progresso, 1);
  rodape->addWidget(btnExecutar);
  rodape->addWidget(btnCancelar);
  rodape->addWidget(edMenuLog);
  rodape->addWidget(btnSair);
  raiz->addLayout(rodape);
  // Right-clicking anywhere in the central area opens the same log validation menu.
  central->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(central, &QWidget::customContextMenuRequested, this,
          [this, central](const QPoint& p) { menuLog->exec(central->mapToGlobal(p)); });
  connect(btnExecutar, &QPushButton::clicked, this, &TfSalvoraMain::Executar);
  connect(btnCancelar, &QPushButton::clicked, this, &TfSalvoraMain::Cancelar);
  // close goes through closeEvent, which refuses while an operation runs.
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  setCentralWidget(central);
  resize(720, 560);
}

// Keeps the normal window inside the screen's free area, with the frame counted. Example: with a
// free area of 1920x1040 and frame margins of 1, 30, 1 and 1, the client is limited to 1918x1009,
// but never below minimumSizeHint capped to that limit. The window is then moved left and up as
// needed.
void TfSalvoraMain::AjustaATela() {
  if (isMaximized() || isFullScreen()) return;
  // screen() can be null before the window is placed, so the primary screen is used instead.
  const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!tela) return;
  const QRect livre = tela->availableGeometry();
  // The frame's edges around the client area, as the window manager draws them.
  const QMargins moldura(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  const QSize maximo = livre.size().shrunkBy(moldura);
  QRect r = geometry();
  r.setSize(r.size().boundedTo(maximo).expandedTo(minimumSizeHint().boundedTo(maximo)));
  const QRect area = livre.marginsRemoved(moldura);
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  // Left and top are clamped after right and bottom, so when the window still does not fit, its
  // top-left corner stays visible.
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  if (r != geometry()) setGeometry(r);
}

void TfSalvoraMain::showEvent(QShowEvent* AEvento) {
  QMainWindow::showEvent(AEvento);
  // Runs only once, so a later show (for example, after a minimize) does not reload settings over
  // edited fields. The order is: position, then fitting to the screen, then data.
  if (prvMostrada) return;
  prvMostrada = true;
  RestauraPosicao();
  AjustaATela();
  CarregaConfiguracao();
}

void TfSalvoraMain::CarregaConfiguracao() {
  TConfiguracaoSalvora c = TConfiguracaoSalvora::Le(prvSalvoraFile);
  edServer->setText(c.Server);
  edPort->setText(c.Port);
  // Any saved protocol other than exactly "TCP" becomes Local.
  edProtocol->setCurrentText(c.Protocol == QLatin1String("TCP") ? QStringLiteral("TCP") : QStringLiteral("Local"));
  edPageRestore->setCurrentText(c.PageRestore);
  edDatabaseBackup->setText(c.DatabaseBackup);
  edFolderBackup->setText(c.FolderBackup);
  edFileBackup->setText(c.FileBackup);
  edKeepBackups->setValue(c.KeepBackups);
  // Started on its own (nothing named yet): the database and the folders
  // the installation names.
  const TInstalacaoSalvora instalacao = InstalacaoSalvora(prvAppDir);
  // The installation's database, and its TCP server and port, are used only when the settings name
  // no database.
  if (c.DatabaseBackup.trimmed().isEmpty() && !instalacao.Base.isEmpty()) {
    edDatabaseBackup->setText(instalacao.Base);
    if (instalacao.Tcp) {
      edProtocol->setCurrentText(QStringLiteral("TCP"));
      edServer->setText(instalacao.Server);
      if (!instalacao.Port.isEmpty()) edPort->setText(instalacao.Port);
    }
  }
  if (edFolderBackup->text().trimmed().isEmpty()) edFolderBackup->setText(instalacao.PastaBackup);
  if (c.FolderRestore.trimmed().isEmpty()) c.FolderRestore = instalacao.PastaBackup;
  // Unless the typed flag is set, this replaces the file name read at the top of this method with
  // a freshly derived one.
  if (!edFolderBackup->text().trimmed().isEmpty()) DerivaNomesBackup();
  prvHelpFile = instalacao.Ajuda;
  edFileRestore->setText(c.FileRestore);
  edFolderRestore->setText(c.FolderRestore);
  edDatabaseRestore->setText(c.DatabaseRestore);
  // Restore names are derived only when no backup file to restore was saved and a backup folder is
  // known. The restore folder set just above is used.
  if (c.FileRestore.trimmed().isEmpty() && !edFolderBackup->text().trimmed().isEmpty()) DerivaNomesRestore();
  prvAction = c.Action;
  prvApplication = c.Application;
  prvProductName = c.ProductName;
  setWindowTitle(prvProductName.isEmpty() ? kTitulo : kTitulo + QStringLiteral(" (") + prvProductName + u')');
  // The saved action is compared case-insensitively; any other value opens the backup tab.
  if (prvAction.compare(QLatin1String("Restore"), Qt::CaseInsensitive) == 0) {
    paginas->setCurrentIndex(PaginaRestore);
    edFileRestore->setFocus();
  } else {
    paginas->setCurrentIndex(PaginaBackup);
    edDatabaseBackup->setFocus();
  }
  // The warning is kept and shown at the top of the log on each run.
  prvSenha = SenhaSalvora(prvAppDir, &prvAvisoSenha);
  // Comes last, because it scans the folders that the fields above name.
  RemoveSobras();
}

void TfSalvoraMain::RemoveSobras() {
  // Runs once per window. The presence lock stays held until the window is destroyed.
  if (prvPresenca) return;
  prvPresenca = std::make_unique<TPresencaSalvora>(QFileInfo(prvSalvoraFile).absolutePath());
  // Another Salvora of these settings may be writing them now.
  if (!prvPresenca->Sozinha()) return;
  const auto pastaDe = [](const QLineEdit* ACampo) {
    const QString arquivo = ACampo->text().trimmed();
    // A relative file name resolves against the current directory. Empty and repeated folders are
    // dropped by RemoveSobrasSalvora.
    return arquivo.isEmpty() ? QString() : QFileInfo(arquivo).absolutePath();
  };
  const QStringList linhas = RemoveSobrasSalvora(
      {edFolderBackup->text(), pastaDe(edFileBackup), edFolderRestore->text(), pastaDe(edDatabaseRestore),
       pastaDe(edDatabaseBackup)});
  if (linhas.isEmpty()) return;
  // Removals are recorded next to the settings file and also shown in the backup tab's log.
  RegistraLog(QFileInfo(prvSalvoraFile).absolutePath() + QStringLiteral("/Salvora.log"), linhas);
  for (const QString& l : linhas) LogBackup->appendPlainText(l);
}

bool TfSalvoraMain::GravaConfiguracao() const {
  TConfiguracaoSalvora c;
  c.Server = edServer->text();
  c.Port = edPort->text();
  c.Protocol = edProtocol->currentText();
  c.DatabaseBackup = edDatabaseBackup->text();
  c.FolderBackup = edFolderBackup->text();
  c.FileBackup = edFileBackup->text();
  c.FileRestore = edFileRestore->text();
  c.FolderRestore = edFolderRestore->text();
  c.DatabaseRestore = edDatabaseRestore->text();
  c.PageRestore = edPageRestore->currentText();
  c.KeepBackups = edKeepBackups->value();
  // Returns the result of Grava. closeEvent reports a failure, while Terminou ignores it.
  return c.Grava(prvSalvoraFile);
}

void TfSalvoraMain::DerivaNomesBackup() {
  // A name typed by the user is kept. An empty field clears the flag, and derivation takes over
  // again.
  if (prvArquivoBackupDigitado && !edFileBackup->text().trimmed().isEmpty()) return;
  prvArquivoBackupDigitado = false;
  // The current time goes into the derivation, so each call can give a new backup name. The
  // setText below also updates the log through textChanged.
  const TNomesDerivados n = NomesBackup(edDatabaseBackup->text(), edFolderBackup->text(), QDateTime::currentDateTime());
  edFileBackup->setText(n.Arquivo);  // the log follows
}

void TfSalvoraMain::DerivaNomesRestore() {
  const TNomesDerivados n = NomesRestore(edFileRestore->text(), edFolderRestore->text());
  // The restored database name is replaced only when it was not typed or is empty; the log is
  // always re-derived.
  if (!prvBaseRestoreDigitada || edDatabaseRestore->text().trimmed().isEmpty()) {
    prvBaseRestoreDigitada = false;
    edDatabaseRestore->setText(n.Arquivo);
  }
  edLogFileRestore->setText(n.Log);
}

void TfSalvoraMain::MudaPagina() {
  if (paginas->currentIndex() == PaginaRestore) {
    // Restore names are derived only when both the backup file and the restore folder are filled.
    if (!edFileRestore->text().trimmed().isEmpty() && !edFolderRestore->text().trimmed().isEmpty())
      DerivaNomesRestore();
    edFileRestore->setFocus();
  } else {
    edDatabaseBackup->setFocus();
  }
}

void TfSalvoraMain::Executar() {
  // Ignores a second run while one is still in progress.
  if (prvTarefa) return;
  const bool backup = paginas->currentIndex() == PaginaBackup;
  // A derived backup name is taken at the moment of the run, so that every
  // backup gets a name of its own; the folder field's derivation runs as when
  // the focus leaves it.
  if (backup) DerivaNomesBackup();
  // When the focus is still in the restore folder, editingFinished has not fired yet, so the
  // derivation is done here.
  if (!backup && (edFolderRestore->hasFocus() || edDatabaseRestore->text().trimmed().isEmpty()))
    DerivaNomesRestore();
  const QList<QLineEdit*> campos = backup
                                       ? QList<QLineEdit*>{edDatabaseBackup, edFolderBackup, edFileBackup, edLogFileBackup}
                                       : QList<QLineEdit*>{edFileRestore, edFolderRestore, edDatabaseRestore, edLogFileRestore};
  for (QLineEdit* c : campos) {
    // Stops at the first empty field in the tab's order, names it by its "rotulo" and puts the
    // focus on it.
    if (c->text().trimmed().isEmpty()) {
      MensagemAviso(QStringLiteral("Informação ausente: %1!").arg(c->property("rotulo").toString()));
      c->setFocus();
      return;
    }
  }
  if (backup) {
    // A name typed without a folder is placed in the backup folder.
    const QString arquivo = edFileBackup->text().trimmed();
    // Example: the folder "/srv/bk" and the name "x.fbk" give "/srv/bk/x.fbk". The new text
    // changes the log through textChanged.
    if (QFileInfo(arquivo).isRelative())
      edFileBackup->setText(QDir::toNativeSeparators(QDir(edFolderBackup->text().trimmed()).filePath(arquivo)));
    if (QFileInfo::exists(edFileBackup->text().trimmed()) &&
        !Confirma(QStringLiteral("O arquivo de backup %1 já existe.\nSubstituí-lo pelo novo backup?")
                      .arg(QDir::toNativeSeparators(edFileBackup->text().trimmed())),
                  QStringLiteral("NO"))) {
      // Declining the replacement starts nothing.
      edFileBackup->setFocus();
      return;
    }
  }
  // The defaults are written back to the fields, so they are saved with the settings at the end of
  // the run.
  if (edServer->text().trimmed().isEmpty()) edServer->setText(QStringLiteral("localhost"));
  if (edPort->text().trimmed().isEmpty()) edPort->setText(QStringLiteral("3050"));

  TPedidoSalvora p;
  p.Conexao.Server = edServer->text().trimmed();
  p.Conexao.Port = edPort->text().trimmed();
  p.Conexao.Protocol = edProtocol->currentText();
  // The password comes from SenhaSalvora, not from any field.
  p.Conexao.Password = prvSenha;
  if (backup) {
    p.Base = edDatabaseBackup->text().trimmed();
    p.Arquivo = edFileBackup->text().trimmed();
    p.Log = edLogFileBackup->text().trimmed();
    p.Manter = edKeepBackups->value();
  } else {
    p.Arquivo = edFileRestore->text().trimmed();
    p.Base = edDatabaseRestore->text().trimmed();
    p.Log = edLogFileRestore->text().trimmed();
    // Page size text that is not a number gives 0.
    p.Pagina = edPageRestore->currentText().toInt();
  }

  // Worker lines go to this tab's log until the next run picks another one.
  prvLogAtual = backup ? LogBackup : LogRestore;
  prvLogAtual->clear();
  if (!prvAvisoSenha.isEmpty()) AdicionaLinha(QStringLiteral("Aviso: ") + prvAvisoSenha);
  // A new operation is made for each run. The thread keeps its own shared copy, so the operation
  // lives as long as the worker needs it.
  prvOperacao = std::make_shared<TOperacaoSalvora>();
  prvOperacao->Linha = [this](const QString& l) {
    // Linha is called on the worker thread. The queued call hands the line over to the GUI thread.
    QMetaObject::invokeMethod(this, [this, l] { AdicionaLinha(l); }, Qt::QueuedConnection);
  };
  prvOperacao->ConfirmaSubstituicao = [this](const QString& b) {
    bool sim = false;
    // The worker blocks until the dialog is answered, so sim, on the worker's stack, is still
    // valid when it is written. This must never be called from the GUI thread, or it deadlocks.
    QMetaObject::invokeMethod(this, [this, b, &sim] { sim = ConfirmaSubstituicaoNaJanela(b); },
                              Qt::BlockingQueuedConnection);
    return sim;
  };
  std::shared_ptr<TOperacaoSalvora> op = prvOperacao;
  // The request and the mode are copied into the thread. The result is copied into the queued call
  // that reports the end.
  prvTarefa = QThread::create([this, op, p, backup] {
    const TResultadoSalvora r = backup ? op->Backup(p) : op->Restore(p);
    QMetaObject::invokeMethod(this, [this, r] { Terminou(r.Ok, r.Mensagem); }, Qt::QueuedConnection);
  });
  // The controls are locked before the thread starts, so a second click cannot get in.
  Bloqueia(true);
  prvTarefa->start();
}

bool TfSalvoraMain::ConfirmaSubstituicaoNaJanela(const QString& ABase) {
  return Confirma(QStringLiteral("A base de dados %1 já existe.\nA base restaurada foi conferida. Substituir a base "
                                 "existente por ela?\nSe algum programa estiver usando a base existente, ela não será substituída.")
                      .arg(QDir::toNativeSeparators(ABase)),
                  QStringLiteral("NO"));
}

void TfSalvoraMain::Cancelar() {
  if (!prvTarefa) return;
  // Only raises the flag. The worker stops on its own and Terminou runs as usual. The button is
  // disabled so the request is not repeated.
  prvOperacao->Cancelar = true;
  btnCancelar->setEnabled(false);
  AdicionaLinha(QStringLiteral("Cancelamento solicitado. Aguarde..."));
}

void TfSalvoraMain::AdicionaLinha(const QString& ALinha) {
  // prvLogAtual is null until the first run.
  if (prvLogAtual) prvLogAtual->appendPlainText(ALinha);
}

void TfSalvoraMain::Terminou(bool AOk, const QString& AMensagem) {
  if (prvTarefa) {
    // This call is posted by the worker's last statement, so wait only lasts until the thread
    // function returns. Then the thread object is freed.
    prvTarefa->wait();
    delete prvTarefa;
    prvTarefa = nullptr;
  }
  Bloqueia(false);
  // Settings are saved after every run, whether it succeeded or not.
  GravaConfiguracao();
  if (!AOk) MensagemErro(AMensagem);
  (paginas->currentIndex() == PaginaBackup ? edDatabaseBackup : edFileRestore)->setFocus();
  emit OperacaoConcluida(AOk, AMensagem);
}

void TfSalvoraMain::Bloqueia(bool AEmExecucao) {
  // The log path fields and Sair stay enabled; closeEvent refuses to close while the task runs.
  // Disabling the tab bar keeps the tab fixed during the run, so Terminou focuses a field of the
  // tab that ran.
  for (QWidget* w : std::initializer_list<QWidget*>{btnExecutar, paginas->tabBar(), edServer, edPort, edProtocol,
                                                    edPageRestore, edMenuLog, edKeepBackups, edDatabaseBackup, edFolderBackup,
                                                    edFileBackup, edFileRestore, edFolderRestore, edDatabaseRestore})
    w->setEnabled(!AEmExecucao);
  btnCancelar->setEnabled(AEmExecucao);
  progresso->setRange(0, AEmExecucao ? 0 : 1);
  progresso->setVisible(AEmExecucao);
}

void TfSalvoraMain::ValidarLogAtual() {
  // The log of the file the page names.
  AbreValidacao(paginas->currentIndex() == PaginaBackup ? edLogFileBackup->text().trimmed()
                                                         : edLogFileRestore->text().trimmed());
}

void TfSalvoraMain::ValidarLogAnterior() {
  const QString pasta = paginas->currentIndex() == PaginaBackup ? edFolderBackup->text() : edFolderRestore->text();
  // The dialog starts in the current tab's folder. Cancelling gives an empty name, which leads to
  // the not-found warning.
  AbreValidacao(QFileDialog::getOpenFileName(this, QStringLiteral("Validar log anterior"), pasta,
                                             QStringLiteral("Arquivos TXT (*.txt *.TXT)")));
}

void TfSalvoraMain::AbreValidacao(const QString& AArquivo) {
  if (AArquivo.isEmpty() || !QFileInfo(AArquivo).isFile()) {
    MensagemAviso(QStringLiteral("Arquivo de log não localizado!"));
    return;
  }
  TfValidarLog v(AArquivo, this);
  // The dialog is modal. MudaPagina then re-derives the restore names and puts the focus back.
  v.exec();
  MudaPagina();
}

void TfSalvoraMain::AbreAjuda() {
  if (prvHelpFile.isEmpty() || !QFileInfo(prvHelpFile).isFile()) {
    MensagemAviso(QStringLiteral("O manual do Salvora não foi encontrado nesta instalação."));
    return;
  }
  // The manual is opened with the desktop's default handler for the file.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(prvHelpFile)))
    MensagemErro(QStringLiteral("Não foi possível abrir o manual %1.").arg(QDir::toNativeSeparators(prvHelpFile)));
}

void TfSalvoraMain::Sobre() {
  // Without a saved product name, a fixed name is shown.
  const QString produto = prvProductName.isEmpty() ? QStringLiteral("Quintarel") : prvProductName;
  QMessageBox::about(this, QStringLiteral("Sobre"),
                     QStringLiteral("%1\nVersão %2\nFirebird Salvora: cópia de segurança e restauração da base de dados.")
                         .arg(produto, QCoreApplication::applicationVersion()));
}

void TfSalvoraMain::RestauraPosicao() {
  IniFile ini(prvWorkingDir + QStringLiteral("uxPreferences.ini"));
  if (!ini.Carrega()) return;
  auto valor = [&](const char* AChave, int APadrao) {
    bool ok = false;
    const int v = ini.Valor(kSecaoPosicao, QString::fromLatin1(AChave)).value_or(QString()).toInt(&ok);
    return ok ? v : APadrao;
  };
  // Right and Bottom are stored one past the edge (left + width), hence the -1. For example, Left
  // 100 and Right 820 give a width of 720. A missing or non-numeric key keeps the current
  // coordinate.
  QRect r(QPoint(valor("Left", x()), valor("Top", y())), QPoint(valor("Right", x() + width()) - 1,
                                                                  valor("Bottom", y() + height()) - 1));
  // A top-left corner that lies on no screen is moved to 0,0, and the size is kept.
  if (!QGuiApplication::screenAt(r.topLeft())) r.moveTopLeft(QPoint(0, 0));
  if (r.isValid()) setGeometry(r);
  // Compared case-insensitively, because SalvaPosicao writes "True".
  if (ini.Valor(kSecaoPosicao, QStringLiteral("Maximized")).value_or(QString()).compare(QLatin1String("true"),
                                                                                       Qt::CaseInsensitive) == 0)
    showMaximized();
}

void TfSalvoraMain::SalvaPosicao() {
  IniFile ini(prvWorkingDir + QStringLiteral("uxPreferences.ini"));
  bool ok = ini.Carrega();
  if (ok) {
    // normalGeometry keeps the size from before maximizing, so restoring a maximized window still
    // has a normal size to return to.
    const QRect r = normalGeometry();
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Maximized"), isMaximized() ? QStringLiteral("True") : QStringLiteral("False"));
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Left"), QString::number(r.left()));
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Top"), QString::number(r.top()));
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Right"), QString::number(r.left() + r.width()));
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Bottom"), QString::number(r.top() + r.height()));
    ini.DefineValor(kSecaoPosicao, QStringLiteral("Saved"), QStringLiteral("True"));
    ok = ini.Grava();
  }
  // The values are written only after Carrega succeeds. A failure to load or to write gives the
  // same error message.
  if (!ok)
    MensagemErro(QStringLiteral("Não foi possível gravar a posição da janela em %1.")
                     .arg(QDir::toNativeSeparators(ini.Caminho())));
}

void TfSalvoraMain::closeEvent(QCloseEvent* AEvento) {
  if (prvTarefa) {
    MensagemAviso(QStringLiteral("Aguarde o fim da operação ou cancele-a antes de sair."));
    AEvento->ignore();
    return;
  }
  SalvaPosicao();
  // A failure to save is reported, but the window still closes.
  if (!GravaConfiguracao())
    MensagemErro(QStringLiteral("Não foi possível gravar as configurações em %1.")
                     .arg(QDir::toNativeSeparators(prvSalvoraFile)));
  QMainWindow::closeEvent(AEvento);
}
