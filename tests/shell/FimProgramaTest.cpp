// The program asked to end by the session or the terminal (SIGTERM, SIGINT)
// closes the normal way and promptly, leaving the database to the next start.
// The real program runs, offscreen, from an installation prepared by the
// project's script.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

QString Prepara(const QTemporaryDir& ADir) {
  const QString inst = ADir.filePath("inst");
  QProcess p;
  p.start("bash", {QStringLiteral(QUINTAREL_TESTES) + "/../scripts/prepare-installation.sh",
                   QCoreApplication::applicationDirPath(), inst});
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(0, p.exitCode()) << p.readAllStandardError().toStdString();
  return inst;
}

// The lines of the program's log.
QStringList Log(const QString& AInstalacao) {
  for (const QString& c : {AInstalacao + "/Quintarel.log", AInstalacao + "/Work/Quintarel.log"}) {
    QFile f(c);
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  return {};
}

int Vezes(const QStringList& ALinhas, const QString& ATexto) {
  int n = 0;
  for (const QString& l : ALinhas) n += l.endsWith(ATexto);
  return n;
}

TEST(FimPrograma, ARequestToEndClosesTheProgramAndTheNextStartOpensTheBook) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString inst = Prepara(dir);
  int execucao = 0;
  for (const int sinal : {SIGTERM, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal);
    ++execucao;
    QProcess programa;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert("QT_QPA_PLATFORM", "offscreen");
    programa.setProcessEnvironment(amb);
    programa.setWorkingDirectory(inst);
    programa.start(inst + "/Quintarel", {});
    ASSERT_TRUE(programa.waitForStarted(30000));
    // Up to the main window: the first start creates the database.
    QDeadlineTimer limite(180000);
    while (Vezes(Log(inst), "Quintarel iniciado.") < execucao && !limite.hasExpired() &&
           programa.state() == QProcess::Running)
      QThread::msleep(200);
    ASSERT_EQ(execucao, Vezes(Log(inst), "Quintarel iniciado.")) << Log(inst).join('\n').toStdString();
    ::kill(static_cast<pid_t>(programa.processId()), sinal);
    // Closed within seconds, every connection detached: an engine left
    // spinning in the detach kept the process, and the next start waited
    // for it.
    const bool terminou = programa.waitForFinished(30000);
    if (!terminou) programa.kill(), programa.waitForFinished(10000);
    ASSERT_TRUE(terminou);
    EXPECT_EQ(QProcess::NormalExit, programa.exitStatus());
    EXPECT_EQ(execucao, Vezes(Log(inst), "Quintarel encerrado."));
  }
}

}  // namespace
