/*
 * Finds where Salvora's settings, connection file, backups and manual are, and reads and writes
 * its shared settings. Le and Grava both walk the kChaves table through member pointers, so each
 * key listed there is read and written the same way. MomentoDoNome is the one test of a backup's
 * name; NomeDeBackupDaBase and BackupsDaBase both rely on it. InstalacaoDeSistema decides both
 * which connection file ArquivoConexaoSalvora picks and which folder InstalacaoSalvora searches
 * for the database, the Backup folder and the manual.
 */
#include "backup-utility/ConfiguracaoSalvora.h"

#include "framework/IniFile.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNomeArquivo = QStringLiteral("Salvora.ini");
// Same default as the data layer's password setting.
const QString kSenhaPadrao = QStringLiteral("gobrindle");

const QString kConexao = QStringLiteral("anydac.ini");
const QString kFirebird = QStringLiteral("Firebird");

// Asks the system whether this process may write the path; a path that does not exist also gives
// false.
bool Gravavel(const QString& ACaminho) {
  return ::access(QFile::encodeName(ACaminho).constData(), W_OK) == 0;
}

// The user's own installation folder, which a system-wide installation
// gives him (~/.local/share/Quintarel).
QString PastaUsuario() {
  // Only the path is built here; the folder is not created.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quintarel");
}

// A system-wide installation: its folder cannot be written, or it asks for
// per-user folders, as the main program decides it.
bool InstalacaoDeSistema(const QString& APastaPrograma) {
  // A folder that cannot be written decides at once, without reading the file; otherwise
  // "UserFolders" must be exactly "1".
  return !Gravavel(APastaPrograma) ||
         LeIni(QDir(APastaPrograma).filePath(kConexao), kFirebird, QStringLiteral("UserFolders")) == QLatin1String("1");
}

// "<base>_yyyyMMdd.fbk" or "<base>_yyyyMMdd_HHmmss.fbk": the moment as text
// that sorts in time order, empty when the name is another.
QString MomentoDoNome(const QString& AArquivo, const QString& ABaseDados) {
  // completeBaseName drops only the last suffix: "/dados/QUINTAREL.FDB" gives "QUINTAREL". A blank
  // database name matches no file.
  const QString base = QFileInfo(ABaseDados.trimmed()).completeBaseName();
  if (base.isEmpty()) return {};
  // The case option applies to ".fbk" only; the base captured is then compared with the database's
  // base case by case.
  static const QRegularExpression padrao(QStringLiteral("^(.+)_(\\d{8})(?:_(\\d{6}))?\\.fbk$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const auto m = padrao.match(QFileInfo(AArquivo).fileName());
  if (!m.hasMatch() || m.captured(1) != base) return {};
  // The date must be a real calendar day; the time digits are not checked.
  if (!QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd")).isValid()) return {};
  // Always 14 digits, so text order is time order: "QUINTAREL_20261213.fbk" gives
  // "20261213000000", "QUINTAREL_20261213_143005.fbk" gives "20261213143005".
  return m.captured(2) + (m.captured(3).isEmpty() ? QStringLiteral("000000") : m.captured(3));
}

// Pairs a settings key with the QString member that holds it; KeepBackups is an int, so Le and
// Grava handle it on their own.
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
  // An existing file is used if it can be written; a new one needs a folder that can be written.
  if (QFileInfo::exists(local) ? Gravavel(local) : Gravavel(pasta)) return local;
  const QString usuario = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                          QStringLiteral("/Quintarel");
  // Made now so that a later Grava on the returned path has a folder to write into.
  QDir().mkpath(usuario);
  return QDir(usuario).filePath(kNomeArquivo);
}

TConfiguracaoSalvora TConfiguracaoSalvora::Le(const QString& AArquivo) {
  TConfiguracaoSalvora c;
  IniFile ini(AArquivo);
  ini.Carrega();
  for (const Chave& k : kChaves) {
    // A key that is present replaces the default, even when its value is empty.
    if (const auto v = ini.Valor(SecaoSalvora, QString::fromLatin1(k.nome))) c.*k.campo = *v;
  }
  // The check trims, but a value that passes is kept as it was read, spaces included.
  if (!PaginasRestore().contains(c.PageRestore.trimmed())) c.PageRestore = QStringLiteral("8192");
  bool ok = false;
  // Text that is not a number, or a negative one, keeps the default of 10; 0 is accepted.
  const int manter = ini.Valor(SecaoSalvora, QStringLiteral("KeepBackups")).value_or(QString()).trimmed().toInt(&ok);
  if (ok && manter >= 0) c.KeepBackups = manter;
  return c;
}

bool TConfiguracaoSalvora::Grava(const QString& AArquivo) const {
  IniFile ini(AArquivo);
  // The file is loaded before the keys are set, so the rewrite starts from its present content;
  // when loading fails, nothing is written.
  if (!ini.Carrega()) return false;
  for (const Chave& k : kChaves) ini.DefineValor(SecaoSalvora, QString::fromLatin1(k.nome), this->*k.campo);
  ini.DefineValor(SecaoSalvora, QStringLiteral("KeepBackups"), QString::number(KeepBackups));
  return ini.Grava();
}

const QStringList& PaginasRestore() {
  static const QStringList paginas{QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")};
  return paginas;
}

TNomesDerivados NomesBackup(const QString& ABaseDados, const QString& APasta, const QDateTime& AMomento) {
  if (ABaseDados.trimmed().isEmpty() || APasta.trimmed().isEmpty()) return {};
  // For the moment 2026-12-13 14:30:05 and the database "QUINTAREL.FDB", the name is
  // "QUINTAREL_20261213_143005.fbk".
  const QString arquivo = IncluiBarra(APasta.trimmed()) + QFileInfo(ABaseDados.trimmed()).completeBaseName() +
                          QLatin1Char('_') + AMomento.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                          QStringLiteral(".fbk");
  return {arquivo, LogDoBackup(arquivo)};
}

QString LogDoBackup(const QString& AArquivoBackup) {
  const QString arquivo = AArquivoBackup.trimmed();
  if (arquivo.isEmpty()) return {};
  const QFileInfo f(arquivo);
  // For "QUINTAREL_20261213_143005.fbk" this gives "QUINTAREL_20261213_143005_backup.txt".
  const QString nome = f.completeBaseName() + QStringLiteral("_backup.txt");
  // A bare name stays a bare name: it is placed where its backup is.
  if (!arquivo.contains(QDir::separator()) && !arquivo.contains(QLatin1Char('/'))) return nome;
  return IncluiBarra(QDir::toNativeSeparators(f.path())) + nome;
}

bool NomeDeBackupDaBase(const QString& AArquivoBackup, const QString& ABaseDados) {
  return !MomentoDoNome(AArquivoBackup, ABaseDados).isEmpty();
}

QStringList BackupsDaBase(const QString& ABaseDados, const QString& APasta) {
  if (APasta.trimmed().isEmpty()) return {};
  const QDir pasta(APasta.trimmed());
  QList<std::pair<QString, QString>> achados;  // moment, path
  for (const QString& nome : pasta.entryList(QDir::Files)) {
    const QString momento = MomentoDoNome(nome, ABaseDados);
    if (!momento.isEmpty()) achados.append({momento, QDir::toNativeSeparators(pasta.filePath(nome))});
  }
  // Pairs compare the moment first, so "_20261213_143005" comes before "_20261213" (read as
  // 000000); equal moments fall back to the path, also in descending order.
  std::sort(achados.begin(), achados.end(), [](const auto& a, const auto& b) { return a > b; });
  QStringList arquivos;
  for (const auto& a : achados) arquivos << a.second;
  return arquivos;
}

QString ArquivoConexaoSalvora(const QString& APastaPrograma) {
  const QString daInstalacao = QDir(APastaPrograma).filePath(kConexao);
  const QString doUsuario = PastaUsuario() + QLatin1Char('/') + kConexao;
  // On a system-wide installation without the user's copy, the installation's file is still used.
  if (InstalacaoDeSistema(APastaPrograma) && QFileInfo::exists(doUsuario)) return doUsuario;
  return daInstalacao;
}

TInstalacaoSalvora InstalacaoSalvora(const QString& APastaPrograma) {
  TInstalacaoSalvora r;
  const QString conexao = ArquivoConexaoSalvora(APastaPrograma);
  // The folder whose Database, Backup and Help the installation uses.
  const QString pasta = InstalacaoDeSistema(APastaPrograma) ? PastaUsuario() : QDir(APastaPrograma).absolutePath();
  // ConnectionName names the section that holds Database and Server, while Port comes from the
  // Firebird section; without that name Base stays empty and Tcp false.
  const QString nome = LeIni(conexao, kFirebird, QStringLiteral("ConnectionName")).trimmed();
  if (!nome.isEmpty()) {
    r.Base = LeIni(conexao, nome, QStringLiteral("Database")).trimmed();
    r.Server = LeIni(conexao, nome, QStringLiteral("Server")).trimmed();
    r.Port = LeIni(conexao, kFirebird, QStringLiteral("Port")).trimmed();
    r.Tcp = !r.Server.isEmpty();
  }
  // A server's path is kept as written and is not checked here.
  if (!r.Tcp) {
    // An embedded database named without a folder lies in the
    // installation's Database folder.
    if (!r.Base.isEmpty() && QFileInfo(r.Base).isRelative()) {
      // Looked for first beside the connection file, then in the Database folder.
      const QString ao = QFileInfo(conexao).dir().filePath(r.Base);
      r.Base = QFileInfo::exists(ao) ? ao : QDir(pasta).filePath(QStringLiteral("Database/") + r.Base);
    }
    const QString padrao = QDir(pasta).filePath(QStringLiteral("Database/QUINTAREL.FDB"));
    if ((r.Base.isEmpty() || !QFileInfo::exists(r.Base)) && QFileInfo::exists(padrao)) r.Base = padrao;
    // From here on, an embedded Base is either an existing file or empty.
    if (!QFileInfo::exists(r.Base)) r.Base.clear();
  }
  r.Base = QDir::toNativeSeparators(r.Base);
  const QString backup = QDir(pasta).filePath(QStringLiteral("Backup"));
  if (QFileInfo(backup).isDir()) r.PastaBackup = QDir::toNativeSeparators(backup);
  // The manual: where the installation's settings say, beside the programs,
  // or in the shared data folder of a packaged installation.
  QStringList ajudas;
  // Searched in order: HelpDir, then Help beside the programs, then the packaged share folder; the
  // first that holds the page wins, and cleanPath resolves the "..".
  if (const QString d = LeIni(conexao, kFirebird, QStringLiteral("HelpDir")).trimmed(); !d.isEmpty()) ajudas << d;
  ajudas << QDir(APastaPrograma).filePath(QStringLiteral("Help"))
         << QDir(APastaPrograma).filePath(QStringLiteral("../../share/quintarel/Help"));
  for (const QString& a : ajudas) {
    const QString pagina = QDir(a).filePath(QStringLiteral("Quintar/backup.html"));
    if (QFileInfo(pagina).isFile()) {
      r.Ajuda = QDir::cleanPath(pagina);
      break;
    }
  }
  return r;
}

TNomesDerivados NomesRestore(const QString& AArquivoBackup, const QString& APasta) {
  if (AArquivoBackup.trimmed().isEmpty() || APasta.trimmed().isEmpty()) return {};
  const QString pasta = IncluiBarra(APasta);
  const QString base = QFileInfo(AArquivoBackup.trimmed()).completeBaseName();
  // From "QUINTAREL_20261213_143005.fbk" this gives "QUINTAREL_20261213_143005.fdb" and
  // "QUINTAREL_20261213_143005_restore.txt" in the folder.
  return {pasta + base + QStringLiteral(".fdb"), pasta + base + QStringLiteral("_restore.txt")};
}

QString SenhaSalvora(const QString& APastaPrograma, QString* ARecusa) {
  const QDir pasta(APastaPrograma);
  QString senha = LeIni(ArquivoConexaoSalvora(APastaPrograma), kFirebird, QStringLiteral("Password"), kSenhaPadrao);
  const QString conf = pasta.filePath(QStringLiteral("password.conf"));
  struct stat st {};
  // lstat does not follow links, so a link fails the regular-file test below; a missing file keeps
  // the setting and leaves ARecusa untouched.
  if (::lstat(QFile::encodeName(conf).constData(), &st) != 0) return senha;
  // Any group or other bit refuses the file: 0640 fails, while 0600 and 0400 pass.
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
    // Only a '#' in the first column marks a comment line.
    if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
    const int igual = linha.indexOf(QLatin1Char('='));
    if (igual < 0) continue;
    // The first sysdba line ends the search, even when its value is empty and the earlier password
    // is kept.
    if (linha.left(igual).trimmed().compare(QLatin1String("sysdba"), Qt::CaseInsensitive) != 0) continue;
    const QString valor = linha.mid(igual + 1).trimmed();
    if (!valor.isEmpty()) senha = valor;
    break;
  }
  return senha;
}
