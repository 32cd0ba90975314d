// Salvora's window and the log validation window, driven on Qt's offscreen
// platform with the message boxes answered by the test.
#include "BaseSalvoraTeste.h"

#include "backup-utility/ConfiguracaoSalvora.h"
#include "backup-utility/SobrasSalvora.h"
#include "backup-utility/ui/TfSalvoraMain.h"
#include "backup-utility/ui/TfValidarLog.h"
#include "framework/IniFile.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TraducoesToolkit.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTranslator>
#include <QUrl>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// Runs the validation and waits for its end, as the user who waits does.
bool ValidaEEspera(TfValidarLog& AJanela) {
  // The spy is connected before Validar starts, so the end signal cannot go unobserved. wait runs
  // the event loop, letting the background reading deliver its results to the window, and gives up
  // after 60 s.
  QSignalSpy fim(&AJanela, &TfValidarLog::ValidacaoConcluida);
  AJanela.Validar();
  return fim.wait(60000);
}

// Replaces the application's message handler for as long as the object lives. It records every
// message text and answers confirmations with resposta and every other kind with OK, so no box
// blocks the offscreen run.
struct Caixas {
  QStringList textos;
  // Yes by default; a test sets mbNao to decline a confirmation, such as the prompt to replace an
  // existing file.
  int resposta = mbSim;
  // Handler that was in place when this one was installed; the destructor puts it back, so nested
  // Caixas unwind in reverse order.
  ManipuladorMensagem anterior;
  Caixas() {
    // The lambda captures this, so the Caixas must outlive every message shown while it is
    // installed; as a fixture member it does.
    anterior = DefineManipuladorMensagem([this](const PedidoMensagem& m) {
      textos << m.Texto;
      return m.Tipo == TipoMensagem::Confirmacao ? resposta : mbOK;
    });
  }
  // Restoring the previous handler rather than clearing it hands control back to any outer Caixas.
  ~Caixas() { DefineManipuladorMensagem(anterior); }
};

// Fixture for the main window: each test opens windows on the fixture's temporary folder while
// caixas_ records every message.
class SalvoraJanelaTest : public BaseSalvoraTeste {
 protected:
  // Both constructor arguments are the temporary folder, so the ini files the tests write there
  // beforehand are the ones the window is expected to read. show makes focus, activation and
  // geometry checks meaningful.
  std::unique_ptr<TfSalvoraMain> Abre() {
    auto j = std::make_unique<TfSalvoraMain>(dir_.path(), dir_.path());
    j->show();
    return j;
  }
  // Runs the visible page's operation and waits for its end.
  bool Executa(TfSalvoraMain& AJanela) {
    // Connected before the click so the end of a short run is not lost.
    QSignalSpy fim(&AJanela, &TfSalvoraMain::OperacaoConcluida);
    QTest::mouseClick(AJanela.btnExecutar, Qt::LeftButton);
    // These checks hold only because the run goes on off the window's thread: the click returns
    // while it is still running.
    EXPECT_TRUE(AJanela.EmExecucao());
    EXPECT_FALSE(AJanela.btnExecutar->isEnabled()) << "a second run cannot start";
    EXPECT_TRUE(AJanela.btnCancelar->isEnabled());
    // On timeout the remaining checks are skipped and false is returned.
    if (!fim.wait(120000)) return false;
    EXPECT_TRUE(AJanela.btnExecutar->isEnabled());
    // The first argument of the first emission, read as the run's success flag.
    return fim.first().first().toBool();
  }
  // Being a member, it installs its handler before any window opens and removes it after the
  // window is gone.
  Caixas caixas_;
};

// Writes the settings a calling program leaves for a restore, opens the window on them, then
// checks that closing clears the caller's fields but keeps the user's database.
TEST_F(SalvoraJanelaTest, OpensWhereTheMainProgramLeftItAndClearsTheCallerWhenItCloses) {
  TConfiguracaoSalvora c;
  c.Action = "Restore";
  c.Application = "/opt/quintarel/Quintarel";
  c.ProductName = "Quintarel";
  c.DatabaseBackup = base_;
  c.FolderBackup = dir_.filePath("Backup");
  c.FolderRestore = dir_.filePath("Backup");
  c.PageRestore = "2048";
  ASSERT_TRUE(c.Grava(dir_.filePath("Salvora.ini")));
  {
    auto j = Abre();
    // The product name from the settings appears in the title.
    EXPECT_EQ("Firebird Salvora (Quintarel)", j->windowTitle());
    // Action Restore selects the second page, index 1.
    EXPECT_EQ(1, j->paginas->currentIndex());
    EXPECT_EQ(c.FolderRestore, j->edFolderRestore->text());
    EXPECT_TRUE(j->edFileRestore->text().isEmpty());
    EXPECT_TRUE(j->edDatabaseRestore->text().isEmpty());
    // The backup name is derived from the database even though none was stored.
    EXPECT_TRUE(NomeDeBackupDaBase(j->edFileBackup->text(), base_)) << j->edFileBackup->text().toStdString();
    // Appending a file name and taking its folder puts both sides in the same form, so only the
    // folders are compared.
    EXPECT_EQ(QFileInfo(c.FolderBackup + "/x").path(), QFileInfo(j->edFileBackup->text()).path());
    // A stored page size that is not offered falls back to 8192.
    EXPECT_EQ("8192", j->edPageRestore->currentText()) << "2048 is not a Firebird 3 page size";
    QStringList paginas;
    for (int i = 0; i < j->edPageRestore->count(); ++i) paginas << j->edPageRestore->itemText(i);
    // The combo offers exactly the list PaginasRestore returns, in the same order.
    EXPECT_EQ(PaginasRestore(), paginas);
    // Help is the application's own shortcut, not a key taken from the desktop.
    const auto atalhos = j->findChildren<QShortcut*>();
    // Exactly one shortcut among all of the window's children.
    ASSERT_EQ(1, atalhos.size());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_F1), atalhos.first()->key());
    EXPECT_EQ(Qt::ApplicationShortcut, atalhos.first()->context());
    // The window is closed and destroyed at the end of this block before the settings are read
    // back.
    j->close();
  }
  // Read after the window is gone, so this is what it saved.
  const TConfiguracaoSalvora depois = TConfiguracaoSalvora::Le(dir_.filePath("Salvora.ini"));
  EXPECT_TRUE(depois.Action.isEmpty());
  EXPECT_TRUE(depois.Application.isEmpty());
  EXPECT_TRUE(depois.ProductName.isEmpty());
  EXPECT_EQ(base_, depois.DatabaseBackup);
  auto j = Abre();
  // With no product name left, the title has no suffix and the first page opens.
  EXPECT_EQ("Firebird Salvora", j->windowTitle());
  EXPECT_EQ(0, j->paginas->currentIndex());
}

// Leftovers from interrupted runs survive a start while another instance of the same settings is
// present, and are removed and logged at a start made alone.
TEST_F(SalvoraJanelaTest, TheStartRemovesWhatInterruptedRunsLeftUnlessAnotherSalvoraRuns) {
  TConfiguracaoSalvora c;
  c.DatabaseBackup = base_;
  c.FolderBackup = dir_.filePath("Backup");
  c.FolderRestore = dir_.filePath("Restaurada");
  ASSERT_TRUE(c.Grava(dir_.filePath("Salvora.ini")));
  // One leftover in the backup folder and one in the restore folder; bom is a finished backup
  // beside them that must never be removed.
  const QStringList sobras{dir_.filePath("Backup/QUINTAR_20260101.fbk.parcial"),
                           dir_.filePath("Restaurada/QUINTAR.fdb.restaurando")};
  const QString bom = dir_.filePath("Backup/QUINTAR_20251231.fbk");
  for (const QString& f : sobras + QStringList{bom}) {
    QDir().mkpath(QFileInfo(f).path());
    QFile a(f);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("x");
  }
  {
    // Another Salvora of the same settings may be writing them.
    auto outra = std::make_unique<TPresencaSalvora>(dir_.path());
    auto j = Abre();
    for (const QString& f : sobras) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    // The window goes before the presence, so nothing of either remains at the next open.
    j.reset();
    outra.reset();
  }
  // Alone now, the window removes both leftovers and lists each one in its backup log with native
  // separators.
  auto j = Abre();
  for (const QString& f : sobras) {
    EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(j->LogBackup->toPlainText().contains(QDir::toNativeSeparators(f)));
  }
  EXPECT_TRUE(QFileInfo::exists(bom));
  QFile log(dir_.filePath("Salvora.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString linhas = QString::fromUtf8(log.readAll());
  // One line per removed leftover in Salvora.log, so exactly 2.
  EXPECT_EQ(2, linhas.count("execução interrompida removido")) << linhas.toStdString();
  // While this one runs, another that starts leaves things alone.
  EXPECT_FALSE(TPresencaSalvora(dir_.path()).Sozinha());
}

// Runs a backup and a restore through the window's button; the restore target already exists, so
// one confirmation must be asked and answered Yes.
TEST_F(SalvoraJanelaTest, BacksUpAndRestoresOffTheWindowsThreadAndAsksBeforeReplacing) {
  auto j = Abre();
  j->edDatabaseBackup->setText(base_);
  j->edFolderBackup->setText(dir_.path());
  // Cleared so the run derives the file name itself.
  j->edFileBackup->clear();
  ASSERT_TRUE(Executa(*j)) << caixas_.textos.join('|').toStdString();
  const QString fbk = j->edFileBackup->text();
  EXPECT_TRUE(NomeDeBackupDaBase(fbk, base_)) << fbk.toStdString();
  EXPECT_TRUE(QFileInfo(fbk).size() > 0);
  // The log name on screen follows the produced backup file.
  EXPECT_EQ(LogDoBackup(fbk), j->edLogFileBackup->text());
  const QStringList log = j->LogBackup->toPlainText().split('\n');
  EXPECT_TRUE(log.first().startsWith("Backup iniciado em ")) << log.first().toStdString();
  EXPECT_TRUE(log.last().startsWith("Backup concluído em ")) << log.last().toStdString();
  // No message at all, since the backup file did not exist before.
  EXPECT_TRUE(caixas_.textos.isEmpty());

  // A restore onto an existing database asks first; the answer Yes replaces it.
  const ResumoBase original = Resume(Local(base_));
  const QString alvo = dir_.filePath("Restaurar/ALVO.FDB");
  QDir().mkpath(QFileInfo(alvo).path());
  ASSERT_TRUE(QFile::copy(base_, alvo));
  {
    // Deleting the TRANSACAO rows makes the target differ from the backup, so equality after the
    // restore proves it was replaced. The scope closes the connection before the restore runs.
    TfxDAC dac(Local(alvo));
    dac.ComandoExecute("delete from TRANSACAO", FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
  }
  j->paginas->setCurrentIndex(1);
  j->edFileRestore->setText(fbk);
  j->edFolderRestore->setText(QFileInfo(alvo).path());
  // Derives the restore names first, then overrides the database with the existing target.
  j->DerivaNomesRestore();
  j->edDatabaseRestore->setText(alvo);
  ASSERT_TRUE(Executa(*j)) << caixas_.textos.join('|').toStdString();
  // The only message is the confirmation for the existing target, answered Yes by the default
  // resposta.
  ASSERT_EQ(1, caixas_.textos.size());
  EXPECT_TRUE(caixas_.textos.first().contains(alvo));
  EXPECT_EQ(original, Resume(Local(alvo)));
  EXPECT_TRUE(j->LogRestore->toPlainText().contains("Restore concluído em "));
  // The restore log sits in the restore folder, named after the backup's complete base name plus
  // "_restore.txt".
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("Restaurar/" + QFileInfo(fbk).completeBaseName() + "_restore.txt")));
}

// Covers a missing field, a run that fails in the engine, and validating that run's log from the
// menu before and after the log is deleted.
TEST_F(SalvoraJanelaTest, MissingInputAndAFailedRunSayWhat) {
  auto j = Abre();
  j->edDatabaseBackup->clear();
  j->edFolderBackup->setText(dir_.path());
  QTest::mouseClick(j->btnExecutar, Qt::LeftButton);
  EXPECT_EQ(QStringList{"Informação ausente: Base de Dados!"}, caixas_.textos);
  // Focus can only be checked on an active window, so an inactive one is accepted.
  EXPECT_TRUE(j->edDatabaseBackup->hasFocus() || !j->isActiveWindow());
  EXPECT_FALSE(j->EmExecucao());

  caixas_.textos.clear();
  j->edDatabaseBackup->setText(dir_.filePath("NAOEXISTE.FDB"));
  // Names are derived for a database that does not exist, so the run starts and then fails.
  j->DerivaNomesBackup();
  EXPECT_FALSE(Executa(*j));
  ASSERT_EQ(1, caixas_.textos.size());
  EXPECT_TRUE(caixas_.textos.first().contains("NAOEXISTE.FDB")) << caixas_.textos.first().toStdString();
  EXPECT_TRUE(j->LogBackup->toPlainText().split('\n').last().startsWith("Erro: "));
  // A failed run leaves no backup file behind.
  EXPECT_FALSE(QFileInfo::exists(j->edFileBackup->text()));
  const QString logFalho = j->edLogFileBackup->text();

  // The failed run's log, validated from the menu, shows its error line.
  caixas_.textos.clear();
  QString status;
  // ValidarLogAtual shows a modal dialog with its own event loop. This zero-delay timer fires
  // inside that loop, validates, reads the status and rejects the dialog, which lets the call
  // below return.
  QTimer::singleShot(0, [&status] {
    auto* v = qobject_cast<TfValidarLog*>(QApplication::activeModalWidget());
    // With no modal dialog open, status stays empty and the check below fails.
    if (!v) return;
    ValidaEEspera(*v);
    status = v->pnlErrorsLog->text();
    v->reject();
  });
  j->ValidarLogAtual();
  // The single error is the "Erro: " line the failed run wrote last.
  EXPECT_EQ("Possíveis erros encontrados: 1", status);
  EXPECT_TRUE(caixas_.textos.isEmpty()) << caixas_.textos.join('|').toStdString();
  QFile::remove(logFalho);
  // With the log removed, the action reports the missing file in a message instead of opening the
  // dialog.
  j->ValidarLogAtual();
  EXPECT_EQ(QStringList{"Arquivo de log não localizado!"}, caixas_.textos);
}

// Receives what the window asks the desktop to open.
class Navegador : public QObject {
  Q_OBJECT
 public:
  // Routes file URLs opened through QDesktopServices to the slot named Abre instead of a desktop
  // program. The destructor unregisters it so later tests are not routed here.
  Navegador() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Abre"); }
  ~Navegador() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  // Every URL received, in order.
  QList<QUrl> abertos;
 public slots:
  // Must stay a slot with this exact name, since it is looked up from the string given to
  // setUrlHandler.
  void Abre(const QUrl& AUrl) { abertos << AUrl; }
};

// With no caller settings, the database is resolved from the installation's anydac.ini, and
// Ctrl+F1 opens the installed manual or says it is missing.
TEST_F(SalvoraJanelaTest, StartedOnItsOwnItProposesTheInstallationsDatabaseAndCtrlF1OpensItsManual) {
  // An installation in its own folder whose settings name the database
  // without a folder, and whose manual is installed.
  ASSERT_TRUE(GravaIni(dir_.filePath("anydac.ini"), "Firebird", "ConnectionName", "Quintarel"));
  // Only the file name is stored; the window is expected to resolve it against the installation
  // folder to base_.
  ASSERT_TRUE(GravaIni(dir_.filePath("anydac.ini"), "Quintarel", "Database", QFileInfo(base_).fileName()));
  QDir().mkpath(dir_.filePath("Backup"));
  QDir().mkpath(dir_.filePath("Help/Quintar"));
  QFile pagina(dir_.filePath("Help/Quintar/backup.html"));
  ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
  pagina.close();
  // Installed before the window opens, so the key press below reaches it.
  Navegador navegador;
  auto j = Abre();
  EXPECT_EQ(base_, j->edDatabaseBackup->text());
  EXPECT_EQ(dir_.filePath("Backup"), j->edFolderBackup->text());
  EXPECT_EQ(dir_.filePath("Backup"), j->edFolderRestore->text());
  EXPECT_TRUE(NomeDeBackupDaBase(j->edFileBackup->text(), base_)) << j->edFileBackup->text().toStdString();
  EXPECT_EQ(LogDoBackup(j->edFileBackup->text()), j->edLogFileBackup->text());
  // Number of backups kept when nothing was saved.
  EXPECT_EQ(10, j->edKeepBackups->value());
  // The window as the manual shows it.
  QDir().mkpath(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR));
  // QUINTAREL_MANUAL_IMAGENS_DIR is a build-time path; the grabbed image is written there.
  EXPECT_TRUE(j->grab().save(QStringLiteral(QUINTAREL_MANUAL_IMAGENS_DIR) + "/Salvora.png"));
  // A shortcut only fires for an active window, hence the wait.
  j->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
  QTest::keyClick(j.get(), Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(QList<QUrl>{QUrl::fromLocalFile(pagina.fileName())}, navegador.abertos);
  EXPECT_TRUE(caixas_.textos.isEmpty()) << caixas_.textos.join('|').toStdString();

  // Without the manual the key says so instead of doing nothing.
  j->close();
  QFile::remove(pagina.fileName());
  // A new window is opened after the manual page is removed.
  j = Abre();
  j->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
  QTest::keyClick(j.get(), Qt::Key_F1, Qt::ControlModifier);
  // Still one URL: nothing new was opened.
  EXPECT_TRUE(navegador.abertos.size() == 1);
  EXPECT_EQ(QStringList{"O manual do Salvora não foi encontrado nesta instalação."}, caixas_.textos);
}

// Names the user typed stay his; the log follows the backup file.
TEST_F(SalvoraJanelaTest, TheLogFollowsTheBackupFileAndATypedNameIsNeverOverwritten) {
  // A name the user types is never replaced by derivation, and the log name is always derived from
  // the backup name.
  auto j = Abre();
  j->edDatabaseBackup->setText(base_);
  j->edFolderBackup->setText(dir_.path());
  j->DerivaNomesBackup();
  const QString derivado = j->edFileBackup->text();
  EXPECT_EQ(LogDoBackup(derivado), j->edLogFileBackup->text());
  j->edFileBackup->clear();
  j->edFileBackup->setFocus();
  // Typing, unlike setText, marks the name as the user's. The log becomes the base name plus
  // "_backup.txt" in the same folder: "antes da troca.fbk" gives "antes da troca_backup.txt".
  QTest::keyClicks(j->edFileBackup, dir_.filePath("antes da troca.fbk"));
  EXPECT_EQ(dir_.filePath("antes da troca_backup.txt"), j->edLogFileBackup->text());
  j->edFolderBackup->setText(dir_.filePath("outra"));
  // The folder change does not reach the typed name.
  j->DerivaNomesBackup();
  EXPECT_EQ(dir_.filePath("antes da troca.fbk"), j->edFileBackup->text());

  // An existing file is replaced only when the user says so.
  j->edFolderBackup->setText(dir_.path());
  // The typed name, back in the temporary folder, now names an existing file.
  QFile existente(j->edFileBackup->text());
  ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
  existente.write("copia anterior");
  existente.close();
  // Declining the replacement prompt.
  caixas_.resposta = mbNao;
  QTest::mouseClick(j->btnExecutar, Qt::LeftButton);
  // After No, no run starts.
  EXPECT_FALSE(j->EmExecucao());
  ASSERT_EQ(1, caixas_.textos.size());
  EXPECT_TRUE(caixas_.textos.first().contains("já existe")) << caixas_.textos.first().toStdString();
  // The earlier contents must be unchanged.
  EXPECT_EQ(QByteArray("copia anterior"), [&] {
    QFile f(existente.fileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }());

  // Restore: the log follows the chosen backup; the typed database stays.
  j->paginas->setCurrentIndex(1);
  j->edFolderRestore->setText(dir_.filePath("Restaurar"));
  j->edFileRestore->setText(dir_.filePath("QUINTAR_20260101_080000.fbk"));
  j->DerivaNomesRestore();
  // The derived database is the restore folder plus the backup's base name with .fdb.
  EXPECT_EQ(dir_.filePath("Restaurar/QUINTAR_20260101_080000.fdb"), j->edDatabaseRestore->text());
  j->edDatabaseRestore->clear();
  j->edDatabaseRestore->setFocus();
  // Typed, so it belongs to the user from here on.
  QTest::keyClicks(j->edDatabaseRestore, dir_.filePath("Restaurar/ESCOLHIDA.FDB"));
  j->edFileRestore->setText(dir_.filePath("QUINTAR_20260102_080000.fbk"));
  j->DerivaNomesRestore();
  EXPECT_EQ(dir_.filePath("Restaurar/ESCOLHIDA.FDB"), j->edDatabaseRestore->text());
  // The log follows the new backup while the typed database stays.
  EXPECT_EQ(dir_.filePath("Restaurar/QUINTAR_20260102_080000_restore.txt"), j->edLogFileRestore->text());
}

// Backups of the same day each get a name; the oldest beyond the number kept
// go after a new one is done.
TEST_F(SalvoraJanelaTest, BackupsOfTheSameDayKeepEachOtherUpToTheNumberKept) {
  // Three backups in a row with two kept leave the two newest, each with its own name; the oldest
  // and its log go.
  auto j = Abre();
  j->edDatabaseBackup->setText(base_);
  const QString pasta = dir_.filePath("Copias");
  QDir().mkpath(pasta);
  j->edFolderBackup->setText(pasta);
  j->edKeepBackups->setValue(2);
  QStringList feitos;
  for (int i = 0; i < 3; ++i) {
    // Names carry the time down to the second, so runs less than a second apart could collide.
    if (i > 0) QTest::qWait(1100);  // the name carries the second
    ASSERT_TRUE(Executa(*j)) << caixas_.textos.join('|').toStdString();
    feitos << j->edFileBackup->text();
  }
  // Three distinct names.
  EXPECT_EQ(3, QSet<QString>(feitos.begin(), feitos.end()).size());
  EXPECT_TRUE(caixas_.textos.isEmpty()) << caixas_.textos.join('|').toStdString();
  // BackupsDaBase lists newest first; the oldest was removed after the third run.
  EXPECT_EQ((QStringList{feitos[2], feitos[1]}), BackupsDaBase(base_, pasta));
  // The log of a removed backup goes with it.
  EXPECT_FALSE(QFileInfo::exists(LogDoBackup(feitos[0])));
  EXPECT_TRUE(QFileInfo::exists(LogDoBackup(feitos[2])));
  j->close();
  // The kept count is saved when the window closes.
  EXPECT_EQ(2, TConfiguracaoSalvora::Le(dir_.filePath("Salvora.ini")).KeepBackups);
}

// Whatever geometry was saved, including none, the opened frame lies inside the primary screen's
// available area.
TEST_F(SalvoraJanelaTest, TheWindowFitsTheScreenWhereverItWasLeft) {
  const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
  struct Caso {
    const char* nome;
    // QRect's right and bottom are inclusive, so the ini stores one more: width 600 from left 0
    // gives Right 600.
    QRect salva;  // left, top, right, bottom as kept; null: nothing kept
  } casos[] = {
      {"nothing kept", QRect()},
      {"larger than the screen", QRect(QPoint(-300, -200), QPoint(livre.right() + 900, livre.bottom() + 700))},
      {"off the right edge", QRect(QPoint(livre.right() - 100, 40), QSize(600, 400))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString prefs = dir_.filePath("uxPreferences.ini");
    // Removed each pass so one case's geometry cannot leak into the next.
    QFile::remove(prefs);
    if (!c.salva.isNull()) {
      GravaIni(prefs, "fMainFormState", "Left", QString::number(c.salva.left()));
      GravaIni(prefs, "fMainFormState", "Top", QString::number(c.salva.top()));
      GravaIni(prefs, "fMainFormState", "Right", QString::number(c.salva.right() + 1));
      GravaIni(prefs, "fMainFormState", "Bottom", QString::number(c.salva.bottom() + 1));
    }
    auto j = Abre();
    // Lets pending window events run before the geometry is read.
    QTest::qWait(10);
    // frameGeometry includes the decoration, so the whole window must fit.
    EXPECT_TRUE(livre.contains(j->frameGeometry()))
        << j->frameGeometry().x() << ',' << j->frameGeometry().y() << ' ' << j->frameGeometry().width() << 'x'
        << j->frameGeometry().height() << " in " << livre.width() << 'x' << livre.height();
    j->close();
  }
}

// Runs the built program for each option, checking its answer, then checks the toolkit's own texts
// in Portuguese.
TEST(SalvoraProgramaTest, VersionAndHelpAnswerWithoutAWindowAndTheDialogsArePortuguese) {
  // The program is expected next to the test executable.
  const QString programa = QCoreApplication::applicationDirPath() + "/Salvora";
  ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
  struct Caso {
    const char* opcao;
    const char* inicio;
  } casos[] = {{"--version", "Salvora "}, {"-v", "Salvora "}, {"--help", "Uso: salvora"}, {"-h", "Uso: salvora"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.opcao);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: a window would fail to start.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(programa, {c.opcao});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(0, p.exitCode()) << p.readAllStandardError().toStdString();
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(saida.startsWith(c.inicio)) << saida.toStdString();
  }
  // The toolkit's own texts (file dialogs, standard buttons) in Portuguese.
  QTranslator* t = InstalaTraducoesToolkit();
  ASSERT_NE(nullptr, t) << "qtbase_pt_BR.qm not found";
  EXPECT_EQ("Cancelar", QCoreApplication::translate("QPlatformTheme", "Cancel"));
  // Removed and deleted by the caller so later tests see the untranslated texts.
  QCoreApplication::removeTranslator(t);
  delete t;
}

// Fixture with a temporary folder and message capture, using only the validation window.
class ValidarLogTest : public ::testing::Test {
 protected:
  // Writes the text to log.txt with truncation, so each call replaces the last. The QFile closes
  // at return, flushing the data before validation reads it.
  QString Log(const QByteArray& ATexto) {
    const QString f = dir_.filePath("log.txt");
    QFile a(f);
    EXPECT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
    a.write(ATexto);
    return f;
  }
  QTemporaryDir dir_;
  Caixas caixas_;
};

TEST_F(ValidarLogTest, CountsAndMarksTheErrorLines) {
  struct Caso {
    const char* nome;
    QByteArray texto;
    int erros;
    // Block numbers expected red and bold. In the last case block 0 holds three matches but counts
    // once and block 2 has none, giving 3 errors at blocks 0, 1 and 3.
    QList<int> vermelhas;
  } casos[] = {
      {"empty", "", 0, {}},
      {"clean run", "Backup iniciado em 01/06/2023!\r\n/c/Q.fbk\r\n\r\nwriting data for table T\r\n"
                    "Backup concluído em 01/06/2023!\r\n", 0, {}},
      {"engine error last", "Backup iniciado em 01/06/2023!\ngbak: ERROR:I/O error for file\n", 1, {1}},
      {"once per line, any case", "errors: 2 error error\nERROR\nsem problema\nErro: Restore não concluído!\n", 3,
       {0, 1, 3}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TfValidarLog v(Log(c.texto));
    v.show();
    for (int vez = 0; vez < 2; ++vez) {  // a second run shows the same again
      ASSERT_TRUE(ValidaEEspera(v));
      EXPECT_EQ(QString("Possíveis erros encontrados: %1").arg(c.erros), v.pnlErrorsLog->text());
      EXPECT_TRUE(v.btnValidar->isEnabled());
      EXPECT_TRUE(v.RzRichEdit->isReadOnly());
      // CRs are dropped and one final newline is removed, since the editor has no empty last line.
      QString esperado = QString::fromUtf8(c.texto).remove('\r');
      if (esperado.endsWith('\n')) esperado.chop(1);
      EXPECT_EQ(esperado, v.RzRichEdit->toPlainText());
      QList<int> vermelhas;
      for (QTextBlock b = v.RzRichEdit->document()->begin(); b.isValid(); b = b.next()) {
        // Empty blocks have no fragment to inspect.
        if (b.text().isEmpty()) continue;
        // The first fragment's format stands for the whole line.
        const QTextCharFormat f = b.begin().fragment().charFormat();
        // Only exact pure red counts, and red must come with bold.
        const bool vermelha = f.foreground().color() == QColor(255, 0, 0);
        EXPECT_EQ(vermelha, f.fontWeight() == QFont::Bold) << b.text().toStdString();
        if (vermelha) vermelhas << b.blockNumber();
      }
      EXPECT_EQ(c.vermelhas, vermelhas);
    }
  }
  EXPECT_TRUE(caixas_.textos.isEmpty());
}

TEST_F(ValidarLogTest, AReadErrorIsShownAndTheButtonCanBeUsedAgain) {
  // A folder path makes the read fail.
  TfValidarLog v(dir_.path());  // a folder cannot be read as a log
  v.show();
  ASSERT_TRUE(ValidaEEspera(v));
  ASSERT_EQ(1, caixas_.textos.size());
  EXPECT_TRUE(caixas_.textos.first().startsWith("Não foi possível ler o arquivo de log"));
  EXPECT_TRUE(v.btnValidar->isEnabled());
  // The window stays open after the error.
  EXPECT_TRUE(v.isVisible());
}

// A file that is not text is refused at its first block, whatever its size;
// a log in Windows-1252 or with a line longer than a block is text.
TEST_F(ValidarLogTest, AFileThatIsNotTextIsRefused) {
  const QString naoTexto = QStringLiteral("O arquivo %1 não é um arquivo de texto e não pode ser validado como log.");
  // 1.5 MB of 'a' with a newline every 60000 bytes: 27 newlines, lines of about 60 kB spread over
  // several blocks.
  QByteArray longa(3 * 1024 * 1024 / 2, 'a');
  for (qsizetype i = 0; i < longa.size(); i += 60000) longa[i] = '\n';
  const struct {
    const char* nome;
    QByteArray inicio;
    qint64 tamanho;  // the file is extended with zero bytes to this size
    bool texto;
  } casos[] = {
      {"program", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 0, false},
      {"300 MB of zeros after a text line", "gbak: ERROR\n", 300LL * 1024 * 1024, false},
      {"control byte in the second line", "Backup iniciado\nlinha\x01\n", 0, false},
      {"a line of 2 MB", QByteArray(2 * 1024 * 1024, 'x'), 0, false},
      {"Windows-1252 and escapes", "Conclus\xe3o\tcom \x1b[31merro\x1b[0m\r\n\f", 0, true},
      {"lines of 60 kB across blocks", longa, 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString arquivo = Log(c.inicio);
    // Only the 300 MB case is extended.
    if (c.tamanho) {
      ASSERT_TRUE(QFile::resize(arquivo, c.tamanho));
    }
    // caixas_ is shared by every case, so it is cleared each time.
    caixas_.textos.clear();
    TfValidarLog v(arquivo);
    v.show();
    ASSERT_TRUE(ValidaEEspera(v));
    if (c.texto) {
      EXPECT_TRUE(caixas_.textos.isEmpty()) << caixas_.textos.join('|').toStdString();
      EXPECT_TRUE(v.pnlErrorsLog->text().startsWith("Possíveis erros encontrados: "));
    } else {
      // Exactly one message, naming the file with native separators.
      EXPECT_EQ(QStringList{naoTexto.arg(QDir::toNativeSeparators(arquivo))}, caixas_.textos);
      EXPECT_EQ("O arquivo de log não pôde ser lido.", v.pnlErrorsLog->text());
      EXPECT_TRUE(v.RzRichEdit->toPlainText().isEmpty());
    }
    EXPECT_TRUE(v.btnValidar->isEnabled());
    // In both outcomes Cancelar is disabled and the bar hidden once the validation ends.
    EXPECT_FALSE(v.btnCancelar->isEnabled());
    EXPECT_FALSE(v.pbValidacao->isVisible());
  }
}

// A long log is read off the window's thread: the window answers while the
// bar moves, Cancelar stops the reading and shows nothing, and leaving the
// window during a reading stops it too.
TEST_F(ValidarLogTest, ALongLogIsReadWithProgressAndCanBeCancelled) {
  QByteArray linhas;
  // 1000 lines of 59 bytes including CRLF, written 1200 times: 70 800 000 bytes.
  for (int i = 0; i < 1000; ++i) linhas += "gbak:    writing data for table TRANSACAO and its columns\r\n";
  {
    QFile a(dir_.filePath("log.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    for (int i = 0; i < 1200; ++i) a.write(linhas);  // about 70 MB
  }
  TfValidarLog v(dir_.filePath("log.txt"));
  v.show();
  QSignalSpy fim(&v, &TfValidarLog::ValidacaoConcluida);
  // Called directly rather than through ValidaEEspera, since the checks below must run while the
  // reading is still going on.
  v.Validar();
  EXPECT_TRUE(v.Validando());
  EXPECT_FALSE(v.btnValidar->isEnabled());
  EXPECT_TRUE(v.btnCancelar->isEnabled());
  EXPECT_EQ("Processo iniciado. Aguarde...", v.pnlErrorsLog->text());
  QElapsedTimer relogio;
  relogio.start();
  // Runs window events, waiting up to 50 ms per pass, until the bar moves, the end arrives or 30 s
  // pass.
  while (v.pbValidacao->value() == 0 && fim.isEmpty() && relogio.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GT(v.pbValidacao->value(), 0);
  // Not yet ended, so Cancelar acts on a reading still in progress.
  EXPECT_TRUE(fim.isEmpty()) << "the window's events ran during the reading";
  QTest::mouseClick(v.btnCancelar, Qt::LeftButton);
  // wait counts only emissions after it starts; if cancelling emitted the signal during the click,
  // the spy already holds it.
  ASSERT_TRUE(fim.wait(30000) || !fim.isEmpty());
  EXPECT_EQ("Validação cancelada.", v.pnlErrorsLog->text());
  // A cancelled reading shows nothing of the log.
  EXPECT_TRUE(v.RzRichEdit->toPlainText().isEmpty());
  EXPECT_TRUE(v.btnValidar->isEnabled());
  EXPECT_FALSE(v.btnCancelar->isEnabled());
  EXPECT_FALSE(v.Validando());

  v.Validar();
  ASSERT_TRUE(v.Validando());
  // Leaving during a reading: Validando is already false when the click returns, and the window is
  // hidden.
  QTest::mouseClick(v.btnSair, Qt::LeftButton);
  EXPECT_FALSE(v.Validando());
  EXPECT_FALSE(v.isVisible());
  EXPECT_TRUE(caixas_.textos.isEmpty()) << caixas_.textos.join('|').toStdString();
}

}  // namespace

#include "SalvoraJanelasTest.moc"
