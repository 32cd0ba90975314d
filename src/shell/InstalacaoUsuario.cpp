#include "shell/InstalacaoUsuario.h"

#include "framework/ktFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include <unistd.h>

namespace {
const QString kConexao = QStringLiteral("anydac.ini");
const QString kFirebird = QStringLiteral("Firebird");
// The keys of the connection settings that name the installation's folders
// of report templates and of the manual.
const std::pair<QString, QString> kPastasDados[] = {{QStringLiteral("Reports"), QStringLiteral("Reports")},
                                                    {QStringLiteral("HelpDir"), QStringLiteral("Help")}};

bool Gravavel(const QString& APasta) {
  return ::access(QFile::encodeName(APasta).constData(), W_OK) == 0;
}

// The installation asks for per-user folders even where its folder can be
// written (the administrator running the packaged program).
bool InstalacaoDeSistema(const QString& AExeFolder) {
  const QString conexao = IncluiBarra(AExeFolder) + kConexao;
  return !Gravavel(AExeFolder) || LeIni(conexao, kFirebird, QStringLiteral("UserFolders")) == QLatin1String("1");
}

void DefineSeVazio(const QString& AArquivo, const QString& ASecao, const QString& AChave, const QString& AValor) {
  if (LeIni(AArquivo, ASecao, AChave).trimmed().isEmpty()) GravaIni(AArquivo, ASecao, AChave, AValor);
}

// The user's copy of the installation's connection settings.
bool CriaConexaoUsuario(const QString& AExeFolder, const QString& ADados, const QString& APasta) {
  const QString destino = APasta + kConexao;
  const QString origem = AExeFolder + kConexao;
  const QString temp = destino + QStringLiteral(".novo");
  QFile::remove(temp);
  if (QFileInfo::exists(origem)) {
    if (!QFile::copy(origem, temp)) return false;
    QFile(temp).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Only the installation's own key: the copy is an ordinary installation.
    GravaIni(temp, kFirebird, QStringLiteral("UserFolders"), QString());
  } else {
    // The settings may come to hold a server's password: the owner's only
    // from the start, a mode every later write keeps.
    if (!GravaArquivoAtomico(temp, QByteArray(), 0600)) return false;
    GravaIni(temp, kFirebird, QStringLiteral("ConnectionName"), QStringLiteral("Quintarel"));
    GravaIni(temp, kFirebird, QStringLiteral("ServerType"), QStringLiteral("Embedded"));
    GravaIni(temp, QStringLiteral("Quintarel"), QStringLiteral("DriverID"), QStringLiteral("FB"));
    GravaIni(temp, QStringLiteral("Quintarel"), QStringLiteral("CharacterSet"), QStringLiteral("WIN1252"));
    GravaIni(temp, QStringLiteral("FB"), QStringLiteral("BaseDriverID"), QStringLiteral("FB"));
  }
  const QString nome = LeIni(temp, kFirebird, QStringLiteral("ConnectionName"));
  // An embedded database is the user's own; a server's path stays as the
  // installation names it.
  if (!nome.isEmpty() && LeIni(temp, nome, QStringLiteral("Server")).trimmed().isEmpty()) {
    const QString base = LeIni(temp, nome, QStringLiteral("Database"));
    const QString arquivo = base.trimmed().isEmpty() ? QStringLiteral("QUINTAREL.FDB") : QFileInfo(base).fileName();
    GravaIni(temp, nome, QStringLiteral("Database"),
             QDir::toNativeSeparators(APasta + QStringLiteral("Database/") + arquivo));
  }
  for (const auto& [chave, nome] : kPastasDados) {
    const QString pasta = ADados + nome;
    if (QFileInfo(pasta).isDir()) DefineSeVazio(temp, kFirebird, chave, pasta);
  }
  return QFile::rename(temp, destino);
}

// A user's settings written before the installation's files moved out of the
// programs' folder name folders that are gone: they follow the files. A
// folder the user chose himself is his and stays.
void AcompanhaPastasMovidas(const QString& AExeFolder, const QString& ADados, const QString& AConexao) {
  if (ADados == AExeFolder) return;
  for (const auto& [chave, nome] : kPastasDados) {
    const QString valor = LeIni(AConexao, kFirebird, chave).trimmed();
    const QString antiga = AExeFolder + nome;
    if ((valor == antiga || valor == IncluiBarra(antiga)) && !QFileInfo(valor).isDir() &&
        QFileInfo(ADados + nome).isDir())
      GravaIni(AConexao, kFirebird, chave, ADados + nome);
  }
}
}  // namespace

QString PastaDadosInstalacao(const QString& AExeFolder) {
  const QString exe = IncluiBarra(QDir::toNativeSeparators(AExeFolder));
  if (QFileInfo(exe + QStringLiteral("Reports")).isDir()) return exe;
  const QString compartilhada = QDir::cleanPath(exe + QStringLiteral("../../share/quintarel"));
  if (QFileInfo(compartilhada).isDir()) return IncluiBarra(QDir::toNativeSeparators(compartilhada));
  return exe;
}

QString PastaInstalacaoUsuario() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quintarel");
}

QString PreparaInstalacaoUsuario(const QString& AExeFolder, const QString& APastaUsuario) {
  const QString exe = IncluiBarra(QDir::toNativeSeparators(AExeFolder));
  if (!InstalacaoDeSistema(exe)) return QString();
  const QString pasta = IncluiBarra(QDir::toNativeSeparators(APastaUsuario));
  if (!QDir().mkpath(pasta)) return QString();
  QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString dados = PastaDadosInstalacao(exe);
  if (QFileInfo::exists(pasta + kConexao)) {
    AcompanhaPastasMovidas(exe, dados, pasta + kConexao);
    return pasta;
  }
  // The first start: the reference data the installation ships (rate
  // tables) wait in the user's workspace for the import of the first show.
  const QDir referencias(dados + QStringLiteral("Workspace"));
  const QString workspace = pasta + QStringLiteral("Workspace/");
  for (const QString& nome : referencias.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
    QDir().mkpath(workspace);
    QFile::copy(referencias.filePath(nome), workspace + nome);
  }
  if (!CriaConexaoUsuario(exe, dados, pasta)) return QString();
  return pasta;
}

bool UsaConexaoDoUsuario(const QString& AAppFolder, const QString& AExeFolder) {
  return AAppFolder != AExeFolder && QFileInfo::exists(AAppFolder + kConexao) && InstalacaoDeSistema(AExeFolder);
}
