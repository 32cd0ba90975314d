/*
 * Runs the backup and restore helper from the main program. Each time the window is shown, Prepara
 * reads the settings file kept beside the executable and fills the database path and the two
 * folders, using defaults only for empty values. It also works out server, port and protocol from
 * the connection file. Executar needs those fields, so it calls Prepara itself if the window was
 * never shown. It then writes the fields and the chosen operation back to the same file and starts
 * the helper as a detached process, passing no arguments.
 */
#include "maintenance/ui/TfSalvora.h"

#include "backup-utility/ConfiguracaoSalvora.h"
#include "data/TfxDAC.h"
#include "framework/Mensagens.h"
#include "shell/Globais.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Backup starts checked. The two radio buttons share one group box, so they are mutually exclusive
// and Executar always finds exactly one of them chosen.
TfSalvora::TfSalvora(QWidget* AParent) : TfzForm(AParent) {
  setObjectName(QStringLiteral("fSalvora"));
  setWindowTitle(QStringLiteral("Backup/Restore"));
  HelpContextJanela = 370;
  RzMemo = new QPlainTextEdit(this);
  RzMemo->setObjectName(QStringLiteral("RzMemo"));
  RzMemo->setReadOnly(true);
  auto* grupo = new QGroupBox(QStringLiteral(" Operação a ser executada "), this);
  rbBackup = new QRadioButton(QStringLiteral("Backup"), grupo);
  rbBackup->setObjectName(QStringLiteral("rbBackup"));
  rbBackup->setChecked(true);
  rbRestore = new QRadioButton(QStringLiteral("Restore"), grupo);
  rbRestore->setObjectName(QStringLiteral("rbRestore"));
  auto* lg = new QHBoxLayout(grupo);
  lg->addWidget(rbBackup);
  lg->addWidget(rbRestore);
  btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
  btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
  btnRetornar = new QPushButton(QStringLiteral("Retornar"), this);
  btnRetornar->setObjectName(QStringLiteral("btnRetornar"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnExecutar);
  botoes->addWidget(btnRetornar);
  auto* l = new QVBoxLayout(this);
  // Stretch factor 1 gives the read-only memo all extra height when the window is resized.
  l->addWidget(RzMemo, 1);
  l->addWidget(grupo);
  l->addLayout(botoes);
  connect(btnExecutar, &QPushButton::clicked, this, &TfSalvora::Executar);
  connect(btnRetornar, &QPushButton::clicked, this, &QWidget::close);
  resize(460, 300);
}

// Only the path is built here, from the executable folder and a bare name. A missing or misnamed
// program is found out only when startDetached fails in Executar.
QString TfSalvora::ProgramaSalvora() { return QDir(G().ExeFolder).filePath(QStringLiteral("Salvora")); }

// Prepara runs on every show, not once in the constructor, so values the helper wrote to the
// shared file since the last show are read again before the window appears.
void TfSalvora::showEvent(QShowEvent* AEvento) {
  Prepara();
  TfzForm::showEvent(AEvento);
}

// Stored values come first and defaults only fill gaps. Example: an empty FolderRestore in the
// file becomes the global backup folder, while a non-empty one is kept.
void TfSalvora::Prepara() {
  prvSalvoraFile = ArquivoConfiguracaoSalvora(G().ExeFolder);
  prvDatabase = CaminhoBaseDados();
  const TConfiguracaoSalvora atual = TConfiguracaoSalvora::Le(prvSalvoraFile);
  prvFolderBackup = atual.FolderBackup;
  prvFolderRestore = atual.FolderRestore;
  prvDatabaseRestore = atual.DatabaseRestore;
  // The database path comes from CaminhoBaseDados. Only when that is empty does it fall back to
  // the database folder joined with a fixed file name.
  if (prvDatabase.isEmpty()) prvDatabase = G().DatabaseFolder + QStringLiteral("QUINTAR.FDB");
  if (prvFolderBackup.isEmpty()) prvFolderBackup = G().BackupFolder;
  if (prvFolderRestore.isEmpty()) prvFolderRestore = G().BackupFolder;
  // Salvora reaches the database the way the main program does: the
  // embedded engine, or the server, port and protocol of the connection.
  prvServer = QStringLiteral("localhost");
  // Local engine defaults. They are replaced only when the connection is not embedded and its
  // server is non-blank. Example: Server " srv ", Port "" gives server "srv", port 3050 kept,
  // protocol TCP.
  prvPort = QStringLiteral("3050");
  prvProtocol = QStringLiteral("Local");
  // Only ErroConexao is caught here, and it leaves the local defaults in place. Any other
  // exception leaves Prepara and the show event.
  try {
    const TConfiguracaoConexao c = TConfiguracaoConexao::Le(G().ConnectionFile);
    if (!c.Embarcado() && !c.Server.trimmed().isEmpty()) {
      prvServer = c.Server.trimmed();
      if (!c.Port.trimmed().isEmpty()) prvPort = c.Port.trimmed();
      prvProtocol = QStringLiteral("TCP");
    }
  } catch (const ErroConexao&) {
    // Without a usable connection file the embedded engine is the default.
  }
  // The memo text is rebuilt on each show from the product name of the version info, one
  // QStringList entry per line.
  const QString produto = VersionInfo().ProductName;
  RzMemo->setPlainText(QStringList{QStringLiteral("O botão [Executar] irá carregar a ferramenta \"Firebird Salvora\"."),
                                   QString(),
                                   QStringLiteral("A ferramenta também poderá ser executada de forma independente pelo ícone"),
                                   QStringLiteral("\"") + produto + QStringLiteral(" Salvora\"") +
                                       QStringLiteral(" disponibilizado na área de trabalho"),
                                   QString(), QStringLiteral("Importante!"),
                                   QStringLiteral("Tecle F1 para receber mais informações.")}
                           .join(QLatin1Char('\n')));
}

void TfSalvora::Executar() {
  // This covers a call made before the window was ever shown, when the settings path and the
  // connection fields are still empty.
  if (prvSalvoraFile.isEmpty()) Prepara();
  // The file is read again rather than built from scratch, so any setting this form does not
  // assign keeps its stored value when the file is written back.
  TConfiguracaoSalvora c = TConfiguracaoSalvora::Le(prvSalvoraFile);
  c.Server = prvServer;
  c.Port = prvPort;
  c.Protocol = prvProtocol;
  // Only the Restore button is tested. Any other state means Backup.
  c.Action = rbRestore->isChecked() ? QStringLiteral("Restore") : QStringLiteral("Backup");
  c.Application = QCoreApplication::applicationFilePath();
  c.ProductName = VersionInfo().ProductName;
  c.DatabaseBackup = prvDatabase;
  c.FolderBackup = prvFolderBackup;
  c.FolderRestore = prvFolderRestore;
  c.DatabaseRestore = prvDatabaseRestore;
  // If the write fails, the helper is not started, so it can never run with settings older than
  // those shown here.
  if (!c.Grava(prvSalvoraFile)) {
    MensagemErro(QStringLiteral("Não foi possível gravar as configurações do Salvora em %1.")
                     .arg(QDir::toNativeSeparators(prvSalvoraFile)));
    return;
  }
  // startDetached lets the helper outlive this local QProcess object. After a failed start,
  // errorString holds the reason shown to the user.
  QProcess p;
  p.setProgram(ProgramaSalvora());
  // The helper gets no command-line arguments. Everything it needs was written to the shared file
  // just above.
  p.setArguments({});
  p.setWorkingDirectory(G().AppFolder);
  if (!p.startDetached())
    MensagemErro(QStringLiteral("Não foi possível iniciar o Salvora (%1): %2")
                     .arg(QDir::toNativeSeparators(ProgramaSalvora()), p.errorString()));
}
