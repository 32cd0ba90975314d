#include "backup-utility/ConfiguracaoSalvora.h"

#include "framework/IniFile.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNomeArquivo = QStringLiteral("Salvora.ini");
// Same default as the data layer's password setting.
const QString kSenhaPadrao = QStringLiteral("gobrindle");

bool Gravavel(const QString& ACaminho) {
  return ::access(QFile::encodeName(ACaminho).constData(), W_OK) == 0;
}

struct Chave {
  const char* nome;
  QString TConfiguracaoSalvora::*campo;
};
constexpr Chave kChaves[] = {
    {"Server", &TConfiguracaoSalvora::Server},
    {"Port", &TConfiguracaoSalvora::Port},
    {"Protocol", &TConfiguracaoSalvora::Protocol},
    {"Action", &TConfiguracaoSalvora::Action},
    {"Application", &TConfiguracaoSalvora::Application},
    {"ProductName", &TConfiguracaoSalvora::ProductName},
    {"DatabaseBackup", &TConfiguracaoSalvora::DatabaseBackup},
    {"FolderBackup", &TConfiguracaoSalvora::FolderBackup},
    {"FileBackup", &TConfiguracaoSalvora::FileBackup},
    {"FileRestore", &TConfiguracaoSalvora::FileRestore},
    {"FolderRestore", &TConfiguracaoSalvora::FolderRestore},
    {"DatabaseRestore", &TConfiguracaoSalvora::DatabaseRestore},
    {"PageRestore", &TConfiguracaoSalvora::PageRestore},
};
}  // namespace

QString ArquivoConfiguracaoSalvora(const QString& APastaPrograma) {
  const QString pasta = QDir(APastaPrograma).absolutePath();
  const QString local = QDir(pasta).filePath(kNomeArquivo);
  if (QFileInfo::exists(local) ? Gravavel(local) : Gravavel(pasta)) return local;
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/Quintarel");
  QDir().mkpath(usuario);
  return QDir(usuario).filePath(kNomeArquivo);
}

TConfiguracaoSalvora TConfiguracaoSalvora::Le(const QString& AArquivo) {
  TConfiguracaoSalvora c;
  IniFile ini(AArquivo);
  ini.Carrega();
  for (const Chave& k : kChaves) {
    if (const auto v = ini.Valor(SecaoSalvora, QString::fromLatin1(k.nome))) c.*k.campo = *v;
  }
  if (!PaginasRestore().contains(c.PageRestore.trimmed())) c.PageRestore = QStringLiteral("8192");
  return c;
}

bool TConfiguracaoSalvora::Grava(const QString& AArquivo) const {
  IniFile ini(AArquivo);
  if (!ini.Carrega()) return false;
  for (const Chave& k : kChaves) ini.DefineValor(SecaoSalvora, QString::fromLatin1(k.nome), this->*k.campo);
  return ini.Grava();
}

const QStringList& PaginasRestore() {
  static const QStringList paginas{QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")};
  return paginas;
}

TNomesDerivados NomesBackup(const QString& ABaseDados, const QString& APasta, const QDate& AData) {
  if (ABaseDados.trimmed().isEmpty() || APasta.trimmed().isEmpty()) return {};
  const QString pasta = IncluiBarra(APasta);
  const QString base = QFileInfo(ABaseDados.trimmed()).completeBaseName() + QLatin1Char('_') +
                       AData.toString(QStringLiteral("yyyyMMdd"));
  return {pasta + base + QStringLiteral(".fbk"), pasta + base + QStringLiteral("_backup.txt")};
}

TNomesDerivados NomesRestore(const QString& AArquivoBackup, const QString& APasta) {
  if (AArquivoBackup.trimmed().isEmpty() || APasta.trimmed().isEmpty()) return {};
  const QString pasta = IncluiBarra(APasta);
  const QString base = QFileInfo(AArquivoBackup.trimmed()).completeBaseName();
  return {pasta + base + QStringLiteral(".fdb"), pasta + base + QStringLiteral("_restore.txt")};
}

QString SenhaSalvora(const QString& APastaPrograma, QString* ARecusa) {
  const QDir pasta(APastaPrograma);
  // A system-wide installation keeps each user's copy of the connection
  // settings in his own installation folder, and the main program uses it.
  QString conexao = pasta.filePath(QStringLiteral("anydac.ini"));
  const QString copiaUsuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/Quintarel/anydac.ini");
  if (!Gravavel(pasta.absolutePath()) && QFileInfo::exists(copiaUsuario)) conexao = copiaUsuario;
  QString senha = LeIni(conexao, QStringLiteral("Firebird"), QStringLiteral("Password"), kSenhaPadrao);
  const QString conf = pasta.filePath(QStringLiteral("password.conf"));
  struct stat st {};
  if (::lstat(QFile::encodeName(conf).constData(), &st) != 0) return senha;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    if (ARecusa)
      *ARecusa = QStringLiteral("O arquivo password.conf foi ignorado: ele deve pertencer ao usuário e "
                                "não pode ser lido por outros (permissão 0600).");
    return senha;
  }
  QFile f(conf);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    if (ARecusa) *ARecusa = QStringLiteral("O arquivo password.conf não pôde ser lido.");
    return senha;
  }
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString linha = in.readLine();
    if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
    const int igual = linha.indexOf(QLatin1Char('='));
    if (igual < 0) continue;
    if (linha.left(igual).trimmed().compare(QLatin1String("sysdba"), Qt::CaseInsensitive) != 0) continue;
    const QString valor = linha.mid(igual + 1).trimmed();
    if (!valor.isEmpty()) senha = valor;
    break;
  }
  return senha;
}
