/*
 * Checks for, downloads, verifies and installs a newer release of the program. AtualizadorVersao
 * drives the steps in order: Verifica reads the published version file, Compara weighs it against
 * the installed version, BaixaPacote downloads and hash-checks the package, then InstalaPasta or
 * InstalaDebian installs it. A folder install extracts the ZIP, admitting only program files, and
 * SubstituiProgramas copies every file beside its target before swapping them all, undoing the
 * swaps on the first failure. A lock file beside the installation serializes writers, and
 * LimpaSobrasAtualizacao repairs an interrupted swap. The download itself is a function the caller
 * supplies.
 */
#include "maintenance/AtualizacaoVersao.h"

#include "framework/Erro.h"
#include "framework/IniFile.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "maintenance/CanalInstalacao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <zip.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// Accepts exactly 64 lowercase hex digits, the hex form of a SHA-256. Callers lower-case the text
// first, so an uppercase hash in the file still passes.
bool HashValido(const QByteArray& AHex) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
  return re.match(QString::fromLatin1(AHex)).hasMatch();
}

// A name the server publishes must be a plain file name: it is joined to the
// download folder and to the base address.
bool NomeArquivoSimples(const QString& ANome) {
  // The first character must be alphanumeric, so a name cannot start with a dot or a dash. No
  // slash or backslash is allowed, so the name holds no path. ".." is refused even inside a name
  // such as "a..b".
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+~-]*$"));
  return re.match(ANome).hasMatch() && !ANome.contains(QLatin1String(".."));
}

// Deletes whatever file is at the path, ignoring failure, and passes the path through for use in
// the same expression.
QString Remove(const QString& AArquivo) {
  QFile::remove(AArquivo);
  return AArquivo;
}

// Deleters for the unique_ptrs below. The archive is opened read-only and closed with zip_discard,
// which writes nothing back.
struct ZipFechar {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipArquivoFechar {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's name as relative components, or empty when it may not be
// extracted (absolute, drive letter, "..").
QStringList ComponentesSeguros(const QString& ANome) {
  // Backslashes count as separators, so a name written with them is checked the same way;
  // "bin\..\x" splits into "bin", "..", "x" and is refused.
  QString n = ANome;
  n.replace(u'\\', u'/');
  if (n.isEmpty() || n.startsWith(u'/')) return {};
  // A second character ':' marks a drive letter, as in "C:/x".
  if (n.size() >= 2 && n[1] == u':') return {};
  QStringList partes;
  for (const QString& p : n.split(u'/', Qt::SkipEmptyParts)) {
    if (p == QLatin1String("..")) return {};
    // Single dots are dropped, and Qt::SkipEmptyParts drops the empty parts of doubled slashes, so
    // "a//./b" yields "a", "b".
    if (p == QLatin1String(".")) continue;
    partes << p;
  }
  return partes;
}

// Owner read and write are always granted. Group and others get read and execute only where the
// archive's mode has those bits, and write never. Mode 0755 gives rwxr-xr-x and 0644 gives
// rw-r--r--.
QFileDevice::Permissions PermissoesUnix(unsigned AModo) {
  QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                               QFileDevice::WriteUser;
  if (AModo & S_IRGRP) p |= QFileDevice::ReadGroup;
  if (AModo & S_IROTH) p |= QFileDevice::ReadOther;
  if (AModo & S_IXUSR) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (AModo & S_IXGRP) p |= QFileDevice::ExeGroup;
  if (AModo & S_IXOTH) p |= QFileDevice::ExeOther;
  return p;
}

// The suffix of the new copy placed beside a target, and of the old file moved aside during the
// swap; LimpaSobrasAtualizacao finds leftovers by these suffixes.
const QString kSufixoNovo = QStringLiteral(".atualizacao-novo");
const QString kSufixoAnterior = QStringLiteral(".atualizacao-anterior");

// Folders an installation ships, and those of them that hold no subfolders.
const QStringList kPastasPrograma{QStringLiteral("firebird"), QStringLiteral("Reports"), QStringLiteral("Help"),
                                  QStringLiteral("translations"), QStringLiteral("Workspace")};
const QStringList kPastasRasas{QStringLiteral("translations"), QStringLiteral("Workspace")};

// True for a folder path under one of the shipped folders. firebird, Reports and Help pass at any
// depth, but translations and Workspace pass only as the folder itself; "Help/a/b" passes,
// "Workspace/x" does not.
bool PastaDoPrograma(const QString& ARelativo) {
  const QString topo = ARelativo.section(u'/', 0, 0);
  if (!kPastasPrograma.contains(topo)) return false;
  // The engine's lock files belong to the running processes.
  if (ARelativo == QLatin1String("firebird/lock") || ARelativo.startsWith(QLatin1String("firebird/lock/")))
    return false;
  return !kPastasRasas.contains(topo) || !ARelativo.contains(u'/');
}

QString RecusaArquivoAlheio(const QString& ANome) {
  return QStringLiteral("O pacote contém \"%1\", que não é um arquivo do programa: uma atualização nunca substitui "
                        "a base de dados nem as configurações. Nada foi instalado.")
      .arg(ANome);
}

// Refuses the update when the folder would keep less than the program's
// reserve after taking ABytes more.
void ExigeEspaco(const QString& APasta, qint64 ABytes) {
  // A negative result from EspacoLivre is not refused. Otherwise the folder must hold ABytes and
  // still keep kEspacoMinimoLivre free: with 500 MB free and 300 MB needed, a 100 MB reserve
  // passes (200 MB left) and a 250 MB reserve fails.
  const qint64 livre = EspacoLivre(APasta);
  if (livre < 0 || (ABytes <= livre && livre - ABytes >= kEspacoMinimoLivre)) return;
  throw Erro(QStringLiteral("A atualização precisa de %1 em %2, que tem %3 livres (e deve manter ao menos %4 "
                            "livres). Libere espaço no disco e tente novamente. Nada foi instalado.")
                 .arg(TamanhoLegivel(ABytes), QDir::toNativeSeparators(APasta), TamanhoLegivel(livre),
                      TamanhoLegivel(kEspacoMinimoLivre)));
}

}  // namespace

// Whether a path relative to the installation may be written by an update. Allowed are the two
// executables at the top level, .qm files directly in translations, three named rate tables in
// Workspace, and any file under firebird (outside its lock folder), Reports or Help. Databases and
// logs are never allowed.
bool ArquivoDoPrograma(const QString& ARelativo) {
  // cleanPath folds "." and ".." first, so "Help/../x.fdb" is judged as "x.fdb". A path that
  // climbs out starts with ".." and is refused.
  const QString r = QDir::cleanPath(QString(ARelativo).replace(u'\\', u'/'));
  if (r.isEmpty() || r.startsWith(u'/') || r == QLatin1String("..") || r.startsWith(QLatin1String("../"))) return false;
  if (r == QLatin1String("Quintarel") || r == QLatin1String("Salvora")) return true;
  // No database is ever part of an update, wherever it is put.
  if (r.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive) || r.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
    return false;
  const QString topo = r.section(u'/', 0, 0);
  // Any other top-level file is refused, and the folder holding a file must pass PastaDoPrograma;
  // "translations/x/y.qm" fails because translations allows no subfolder.
  if (!r.contains(u'/') || !PastaDoPrograma(QFileInfo(r).path())) return false;
  if (topo == QLatin1String("Workspace"))
    return QStringList{QStringLiteral("irrf_aliquotas.txt"), QStringLiteral("inss_quintar_aliquotas.txt"),
                       QStringLiteral("sest_senat_aliquotas.txt")}
        .contains(QFileInfo(r).fileName());
  if (topo == QLatin1String("translations")) return r.endsWith(QLatin1String(".qm"));
  return true;
}

// Reads the section for AProduto in the INI-style version file. Release is required and must parse
// completely as a version number: "2.10.3" passes, "2.10b" does not. Version defaults to Release,
// and Package to the product name plus ".zip". Package names must be plain file names and each
// SHA-256 must be 64 hex digits; the Debian pair is checked only when a Debian package is named.
VersaoPublicada LeArquivoVersao(const QString& AArquivo, const QString& AProduto) {
  IniFile ini(AArquivo);
  if (!QFileInfo::exists(AArquivo) || !ini.Carrega())
    throw Erro(QStringLiteral("Não foi possível ler o arquivo de versão."));
  if (!ini.Valor(AProduto, QStringLiteral("Release")))
    throw Erro(QStringLiteral("O arquivo de versão não traz a versão do %1.").arg(AProduto));
  VersaoPublicada v;
  const QString release = ini.Valor(AProduto, QStringLiteral("Release")).value_or(QString()).trimmed();
  qsizetype fim = 0;
  v.Release = QVersionNumber::fromString(release, &fim);
  if (v.Release.isNull() || fim != release.size())
    throw Erro(QStringLiteral("O arquivo de versão traz uma versão inválida: \"%1\".").arg(release));
  v.Version = ini.Valor(AProduto, QStringLiteral("Version")).value_or(release).trimmed();
  // A Version key that is present but blank also falls back to Release.
  if (v.Version.isEmpty()) v.Version = release;
  v.Pacote = ini.Valor(AProduto, QStringLiteral("Package")).value_or(AProduto + QStringLiteral(".zip")).trimmed();
  v.Sha256 = ini.Valor(AProduto, QStringLiteral("SHA256")).value_or(QString()).trimmed().toLower().toLatin1();
  v.PacoteDeb = ini.Valor(AProduto, QStringLiteral("DebPackage")).value_or(QString()).trimmed();
  v.Sha256Deb = ini.Valor(AProduto, QStringLiteral("DebSHA256")).value_or(QString()).trimmed().toLower().toLatin1();
  if (!NomeArquivoSimples(v.Pacote) || (!v.PacoteDeb.isEmpty() && !NomeArquivoSimples(v.PacoteDeb)))
    throw Erro(QStringLiteral("O arquivo de versão traz um nome de pacote inválido."));
  if (!HashValido(v.Sha256) || (!v.PacoteDeb.isEmpty() && !HashValido(v.Sha256Deb)))
    throw Erro(QStringLiteral("O arquivo de versão não traz o SHA-256 do pacote."));
  return v;
}

// Both versions are normalized, which drops trailing zeros, so a published 2.1 equals an installed
// "2.1.0". The installed text must be a whole version number, or an Erro is thrown.
ComparacaoVersao ComparaVersoes(const QVersionNumber& APublicada, const QString& AInstalada) {
  qsizetype fim = 0;
  const QString t = AInstalada.trimmed();
  const QVersionNumber instalada = QVersionNumber::fromString(t, &fim);
  if (instalada.isNull() || fim != t.size())
    throw Erro(QStringLiteral("A versão instalada não é um número de versão: \"%1\".").arg(AInstalada));
  const int c = QVersionNumber::compare(APublicada.normalized(), instalada.normalized());
  return c < 0 ? ComparacaoVersao::MaisAntiga : c == 0 ? ComparacaoVersao::Igual : ComparacaoVersao::MaisRecente;
}

QByteArray Sha256Arquivo(const QString& AArquivo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly)) throw Erro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(AArquivo));
  QCryptographicHash h(QCryptographicHash::Sha256);
  // addData reads the whole open file; a read error throws instead of returning the hash of part
  // of the file.
  if (!h.addData(&f)) throw Erro(QStringLiteral("Não foi possível ler o arquivo %1.").arg(AArquivo));
  return h.result().toHex();
}

// The expected hash is trimmed and lower-cased before it is compared with the lowercase hex
// result. On a mismatch the downloaded file is deleted before the Erro is thrown.
void ConfereSha256(const QString& AArquivo, const QByteArray& AEsperado) {
  const QByteArray obtido = Sha256Arquivo(AArquivo);
  if (obtido != AEsperado.trimmed().toLower()) {
    QFile::remove(AArquivo);
    throw Erro(QStringLiteral("O pacote baixado (%1) não confere com o SHA-256 publicado e foi descartado.\n"
                              "Nada foi instalado.")
                   .arg(QFileInfo(AArquivo).fileName()));
  }
}

// Extracts in two passes. The first pass checks every entry before anything is written: its name
// must stay inside the base, be unique ignoring case, be a regular file or folder, belong to the
// program and declare a size. It also sums the sizes for the space check. The second pass writes
// into a fresh temporary folder under APastaBase. The folder is kept and its canonical path
// returned; any Erro removes it together with what was written.
QString ExtraiPacoteSeguro(const QString& APacote, const QString& APastaBase) {
  int codigo = 0;
  std::unique_ptr<zip_t, ZipFechar> z(zip_open(QFile::encodeName(APacote).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                                               &codigo));
  if (!z) throw Erro(QStringLiteral("O pacote %1 não é um arquivo ZIP válido.").arg(QFileInfo(APacote).fileName()));
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  struct Entrada {
    zip_uint64_t indice;
    QString relativo;
    bool pasta;
    QFileDevice::Permissions permissoes;
    qint64 tamanho;  // as declared, uncompressed
  };
  std::vector<Entrada> entradas;
  qint64 total = 0;
  QSet<QString> nomes;
  const QString recusa = QStringLiteral("O pacote contém a entrada \"%1\", que sairia da pasta de instalação ou não é "
                                        "um arquivo comum. Nada foi instalado.");
  for (zip_int64_t i = 0; i < n; ++i) {
    // ZIP_FL_ENC_GUESS lets the ZIP library convert a name not flagged as UTF-8 into UTF-8 by
    // guessing its encoding.
    const char* bruto = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!bruto) throw Erro(QStringLiteral("O pacote está danificado. Nada foi instalado."));
    const QString nome = QString::fromUtf8(bruto);
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &sistema, &atributos);
    unsigned modo = 0;
    // Only Unix-made entries carry a mode, in the upper 16 bits of the external attributes. A
    // symlink, device or other non-regular type is refused; a type of 0 is let through.
    if (sistema == ZIP_OPSYS_UNIX) {
      modo = atributos >> 16;
      const unsigned tipo = modo & S_IFMT;
      if (tipo != 0 && tipo != S_IFREG && tipo != S_IFDIR) throw Erro(recusa.arg(nome));
    }
    const QStringList partes = ComponentesSeguros(nome);
    if (partes.isEmpty()) throw Erro(recusa.arg(nome));
    const QString relativo = partes.join(u'/');
    // Names are compared lower-cased, so "Help/A.txt" and "help/a.txt" in one package are refused,
    // since they would name one file on a case-insensitive file system.
    if (nomes.contains(relativo.toLower())) throw Erro(recusa.arg(nome));
    nomes.insert(relativo.toLower());
    // An entry is a folder only when its raw name ends in a separator. A folder is checked by the
    // folder rule, and a file by the full file rule.
    const bool pasta = nome.endsWith(u'/') || nome.endsWith(u'\\');
    if (pasta ? !PastaDoPrograma(relativo) : !ArquivoDoPrograma(relativo)) throw Erro(RecusaArquivoAlheio(nome));
    zip_stat_t info;
    zip_stat_init(&info);
    // Each declared size, and below it the running total, is capped at a quarter of the qint64
    // range, which keeps the sum and the comparison in ExigeEspaco within range.
    if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE) ||
        info.size > zip_uint64_t(std::numeric_limits<qint64>::max() / 4))
      throw Erro(QStringLiteral("O pacote está danificado. Nada foi instalado."));
    const qint64 tamanho = pasta ? 0 : qint64(info.size);
    total += tamanho;
    if (total > std::numeric_limits<qint64>::max() / 4)
      throw Erro(QStringLiteral("O pacote está danificado. Nada foi instalado."));
    entradas.push_back({zip_uint64_t(i), relativo, pasta,
                        sistema == ZIP_OPSYS_UNIX ? PermissoesUnix(modo) : PermissoesUnix(0644), tamanho});
  }
  if (entradas.empty()) throw Erro(QStringLiteral("O pacote está vazio. Nada foi instalado."));

  QDir().mkpath(APastaBase);
  // The sizes the package declares, against the room left: nothing is
  // written when they do not fit.
  ExigeEspaco(APastaBase, total);
  // The XXXXXX template gives a unique folder name under the base. The folder is removed on
  // destruction until setAutoRemove(false) at the end.
  QTemporaryDir tmp(QDir(APastaBase).filePath(QStringLiteral("atualizacao-XXXXXX")));
  if (!tmp.isValid())
    throw Erro(QStringLiteral("Não foi possível criar uma pasta em %1 para descompactar o pacote.").arg(APastaBase));
  // The canonical path, so that the prefix test below compares resolved paths.
  const QString destino = QDir(tmp.path()).canonicalPath();
  for (const Entrada& e : entradas) {
    const QString alvo = QDir::cleanPath(destino + u'/' + e.relativo);
    // The cleaned target must stay under the temporary folder, a second guard after
    // ComponentesSeguros.
    if (!alvo.startsWith(destino + u'/')) throw Erro(recusa.arg(e.relativo));
    if (e.pasta) {
      if (!QDir().mkpath(alvo)) throw Erro(QStringLiteral("Não foi possível criar a pasta %1.").arg(alvo));
      continue;
    }
    QDir().mkpath(QFileInfo(alvo).absolutePath());
    QFile saida(alvo);
    // Unbuffered: a write the disk refuses fails at once.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
      throw Erro(QStringLiteral("Não foi possível gravar %1.").arg(alvo));
    std::unique_ptr<zip_file_t, ZipArquivoFechar> f(zip_fopen_index(z.get(), e.indice, 0));
    if (!f) throw Erro(QStringLiteral("O pacote está danificado (%1). Nada foi instalado.").arg(e.relativo));
    char bloco[65536];
    zip_int64_t lidos = 0;
    qint64 escritos = 0;
    while ((lidos = zip_fread(f.get(), bloco, sizeof bloco)) > 0) {
      escritos += lidos;
      // More than the entry declared: the room checked above does not hold it.
      if (escritos > e.tamanho)
        throw Erro(QStringLiteral("O pacote está danificado (%1). Nada foi instalado.").arg(e.relativo));
      if (saida.write(bloco, lidos) != lidos)
        throw Erro(QStringLiteral("Não foi possível gravar %1. Nada foi instalado.").arg(alvo));
    }
    // A negative read result, or fewer bytes than the entry declared, counts as a damaged package.
    if (lidos < 0 || escritos != e.tamanho)
      throw Erro(QStringLiteral("O pacote está danificado (%1). Nada foi instalado.").arg(e.relativo));
    saida.close();
    if (saida.error() != QFileDevice::NoError)
      throw Erro(QStringLiteral("Não foi possível gravar %1. Nada foi instalado.").arg(alvo));
    saida.setPermissions(e.permissoes);
  }
  // From here on the caller owns the extracted folder and removes it.
  tmp.setAutoRemove(false);
  return destino;
}

namespace {
// Held while an update writes into an installation, so that a copy starting
// meanwhile leaves its files alone.
QString ArquivoTravaAtualizacao(const QString& AInstalacao) {
  // The lock file is named after the installation's channels folder with ".atualizacao" appended.
  return CanalInstalacao::PastaCanais(AInstalacao) + QStringLiteral(".atualizacao");
}
}  // namespace

// Installs every file under AOrigem into AInstalacao as one unit and returns the relative paths,
// sorted. Each file is checked by ArquivoDoPrograma, and the space check runs, before anything is
// copied. Each file is then copied beside its target with kSufixoNovo. Only when every copy
// succeeded are the targets swapped, each old file moved to kSufixoAnterior. A failed swap
// restores the swapped files in reverse order and deletes the new copies, so the installed version
// stays.
QStringList SubstituiProgramas(const QString& AOrigem, const QString& AInstalacao) {
  QLockFile trava(ArquivoTravaAtualizacao(AInstalacao));
  // A stale time of 0 keeps an old lock from being taken over, and tryLock(0) does not wait, so a
  // second updater fails at once.
  trava.setStaleLockTime(0);
  if (!trava.tryLock(0))
    throw Erro(QStringLiteral("Outra cópia do programa está atualizando esta instalação. Nada foi instalado."));
  QStringList relativos;
  // Hidden files are included. Folders are not listed; they are created as the parents of their
  // files.
  QDirIterator it(AOrigem, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) relativos << QDir(AOrigem).relativeFilePath(it.next());
  relativos.sort();
  const QDir origem(AOrigem), inst(AInstalacao);
  qint64 total = 0;
  for (const QString& r : relativos) {
    if (!ArquivoDoPrograma(r)) throw Erro(RecusaArquivoAlheio(r));
    total += QFileInfo(origem.filePath(r)).size();
  }
  // The new files lie beside the old ones until the swap.
  ExigeEspaco(AInstalacao, total);

  // Every new file beside its target first.
  QStringList novos;
  auto descartaNovos = [&novos] {
    for (const QString& n : novos) QFile::remove(n);
  };
  for (const QString& r : relativos) {
    const QString alvo = inst.filePath(r);
    const QString novo = alvo + kSufixoNovo;
    QDir().mkpath(QFileInfo(alvo).absolutePath());
    // A leftover new copy from an earlier run is removed first, since QFile::copy does not
    // overwrite.
    QFile::remove(novo);
    // A copy is also rejected when its size differs from the source's.
    if (!QFile::copy(origem.filePath(r), novo) || QFileInfo(novo).size() != QFileInfo(origem.filePath(r)).size()) {
      // The failed copy is listed too, so descartaNovos removes any partial file.
      novos << novo;
      descartaNovos();
      throw Erro(QStringLiteral("Não foi possível gravar %1. A versão instalada foi mantida.").arg(alvo));
    }
    novos << novo;
    // The new copy takes the source's permissions, so an executable stays executable.
    QFile::setPermissions(novo, QFile::permissions(origem.filePath(r)));
  }

  // Then the swap, undone on the first failure.
  struct Troca {
    QString alvo;
    bool tinhaAnterior;
  };
  std::vector<Troca> feitas;
  for (const QString& r : relativos) {
    const QString alvo = inst.filePath(r);
    const bool existe = QFileInfo::exists(alvo);
    bool ok = true;
    if (existe) {
      // An old copy moved aside by an earlier run is removed, since rename does not overwrite.
      QFile::remove(alvo + kSufixoAnterior);
      ok = QFile::rename(alvo, alvo + kSufixoAnterior);
    }
    // If the new file cannot take the target's name, the old file is moved back before the
    // rollback.
    if (ok && !QFile::rename(alvo + kSufixoNovo, alvo)) {
      if (existe) QFile::rename(alvo + kSufixoAnterior, alvo);
      ok = false;
    }
    if (!ok) {
      // Rollback in reverse order: each swapped target is deleted, and where it had an old file,
      // that file is renamed back; a target that did not exist before simply disappears.
      for (auto t = feitas.rbegin(); t != feitas.rend(); ++t) {
        QFile::remove(t->alvo);
        if (t->tinhaAnterior) QFile::rename(t->alvo + kSufixoAnterior, t->alvo);
      }
      // Removes the new copies not yet swapped in; those already renamed no longer exist under
      // their suffixed names.
      descartaNovos();
      throw Erro(QStringLiteral("Não foi possível substituir %1. A versão instalada foi mantida.").arg(alvo));
    }
    feitas.push_back({alvo, existe});
  }
  // The old files are deleted only after every swap has succeeded.
  for (const Troca& t : feitas)
    if (t.tinhaAnterior) QFile::remove(t.alvo + kSufixoAnterior);
  return relativos;
}

// Repairs an update interrupted mid-swap and returns one message per file handled. It does nothing
// when the folder is missing or another process holds the update lock. Leftovers are searched at
// the top level and recursively in the shipped folders. An old copy whose target is missing is
// renamed back; every other leftover, each new copy included, is deleted.
QStringList LimpaSobrasAtualizacao(const QString& AInstalacao) {
  QStringList linhas;
  QLockFile trava(ArquivoTravaAtualizacao(AInstalacao));
  trava.setStaleLockTime(0);
  if (!QFileInfo(AInstalacao).isDir() || !trava.tryLock(0)) return linhas;
  const QDir inst(AInstalacao);
  QStringList sobras;
  const QStringList filtros{QStringLiteral("*") + kSufixoNovo, QStringLiteral("*") + kSufixoAnterior};
  for (const QString& nome : inst.entryList(filtros, QDir::Files | QDir::Hidden)) sobras << nome;
  for (const QString& pasta : kPastasPrograma) {
    if (!QFileInfo(inst.filePath(pasta)).isDir()) continue;
    QDirIterator it(inst.filePath(pasta), filtros, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) sobras << inst.relativeFilePath(it.next());
  }
  // Sorted so the messages come in a stable order.
  sobras.sort();
  for (const QString& sobra : sobras) {
    const QString caminho = inst.filePath(sobra);
    const bool anterior = sobra.endsWith(kSufixoAnterior);
    const QString original = caminho.chopped(anterior ? kSufixoAnterior.size() : kSufixoNovo.size());
    // For "Help/a.html.atualizacao-anterior" with no "Help/a.html", the swap stopped after moving
    // the old file away, so the file is restored. When the target exists, the old copy is only
    // deleted.
    if (anterior && !QFileInfo::exists(original)) {
      if (QFile::rename(caminho, original))
        linhas << QStringLiteral("Atualização interrompida: %1 voltou ao lugar.").arg(QDir::toNativeSeparators(original));
    } else if (QFile::remove(caminho)) {
      linhas << QStringLiteral("Atualização interrompida: %1 removido.").arg(QDir::toNativeSeparators(caminho));
    }
  }
  return linhas;
}

// A program folder under /usr counts as installed from a Debian package, any other as a plain
// folder; "/usr/bin" is Debian, while "/usr2/bin" and "/opt/x" are not.
TipoInstalacao DetectaTipoInstalacao(const QString& APastaPrograma) {
  const QString p = QDir::cleanPath(QDir::fromNativeSeparators(APastaPrograma));
  return p == QLatin1String("/usr") || p.startsWith(QLatin1String("/usr/")) ? TipoInstalacao::PacoteDebian
                                                                           : TipoInstalacao::Pasta;
}

QString EnderecoAtualizacao() {
  const TConfigInternet internet = Preferencias().CarregaConfigInternet();
  QString base = Preferencias().EnderecoAtualizacao();
  if (base.isEmpty()) {
    QString site = internet.SiteDesenvolvedor.trimmed();
    // A scheme the user typed is dropped: updates come over https only.
    const qsizetype esquema = site.indexOf(QLatin1String("://"));
    if (esquema >= 0) site = site.mid(esquema + 3);
    while (site.endsWith(u'/') || site.endsWith(u'\\')) site.chop(1);
    base = QStringLiteral("https://") + site + QStringLiteral("/download/");
  }
  if (!base.endsWith(u'/')) base += u'/';
  const QUrl url(base, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    throw Erro(QStringLiteral("O endereço de atualização \"%1\" não é um endereço https válido.").arg(base));
  return base;
}

// Without a configured name, the built-in file name is used. A configured name must be a plain
// file name, since it is joined to the download folder and to the base address.
QString NomeArquivoVersao() {
  const QString nome = Preferencias().ArquivoVersao();
  if (nome.isEmpty()) return QStringLiteral("ProductVersion.txt");
  if (!NomeArquivoSimples(nome))
    throw Erro(QStringLiteral("O nome do arquivo de versão \"%1\" não é válido.").arg(nome));
  return nome;
}

// The download folder from the preferences, else APastaTemporaria, passed through IncluiBarra.
QString PastaDownload(const QString& APastaTemporaria) {
  const QString p = Preferencias().Pasta(PastaPreferida::Download).value_or(QString()).trimmed();
  return IncluiBarra(p.isEmpty() ? APastaTemporaria : p);
}

// Fills the context from the running executable's folder and file name and from the preferences;
// EnderecoAtualizacao and NomeArquivoVersao can throw here.
ContextoAtualizacao ContextoAtualizacaoPrograma(const QString& AProduto, const QString& AVersaoInstalada,
                                                const QString& APastaTemporaria) {
  ContextoAtualizacao c;
  c.Produto = AProduto;
  c.VersaoInstalada = AVersaoInstalada;
  c.PastaPrograma = QCoreApplication::applicationDirPath();
  c.NomePrograma = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  c.Tipo = DetectaTipoInstalacao(c.PastaPrograma);
  c.PastaDownload = PastaDownload(APastaTemporaria);
  c.EnderecoBase = EnderecoAtualizacao();
  c.ArquivoVersao = NomeArquivoVersao();
  return c;
}

AtualizadorVersao::AtualizadorVersao(ContextoAtualizacao AContexto, FuncaoBaixa ABaixa)
    : prvCtx(std::move(AContexto)), prvBaixa(std::move(ABaixa)) {}

// Downloads the version file into the download folder, parses it and deletes it on every path. A
// download failure is rethrown as an Erro carrying its message; a parse failure is rethrown as it
// came.
VersaoPublicada AtualizadorVersao::Verifica() {
  QDir().mkpath(prvCtx.PastaDownload);
  const QString local = Remove(QDir(prvCtx.PastaDownload).filePath(prvCtx.ArquivoVersao));
  try {
    prvBaixa(prvCtx.EnderecoBase + prvCtx.ArquivoVersao, local);
  } catch (const std::exception& e) {
    QFile::remove(local);
    throw Erro(QStringLiteral("Não foi possível verificar a versão!\n%1").arg(MensagemDe(e)));
  }
  try {
    VersaoPublicada v = LeArquivoVersao(local, prvCtx.Produto);
    QFile::remove(local);
    return v;
  } catch (...) {
    QFile::remove(local);
    throw;
  }
}

ComparacaoVersao AtualizadorVersao::Compara(const VersaoPublicada& AVersao) const {
  return ComparaVersoes(AVersao.Release, prvCtx.VersaoInstalada);
}

QString AtualizadorVersao::NomePacote(const VersaoPublicada& AVersao) const {
  return prvCtx.Tipo == TipoInstalacao::PacoteDebian ? AVersao.PacoteDeb : AVersao.Pacote;
}

// Refuses a published release older than the installed one. An equal release is allowed, so the
// same release can be installed again. Any old copy of the package is removed before the download,
// and the downloaded file is checked against its SHA-256, which deletes it on a mismatch.
QString AtualizadorVersao::BaixaPacote(const VersaoPublicada& AVersao) {
  if (Compara(AVersao) == ComparacaoVersao::MaisAntiga)
    throw Erro(QStringLiteral("A versão publicada (%1) é anterior à instalada (%2). Nada foi instalado.")
                   .arg(AVersao.Version, prvCtx.VersaoInstalada));
  const bool deb = prvCtx.Tipo == TipoInstalacao::PacoteDebian;
  const QString nome = NomePacote(AVersao);
  if (nome.isEmpty())
    throw Erro(QStringLiteral("Não há pacote Debian publicado para esta versão. Nada foi instalado."));
  QDir().mkpath(prvCtx.PastaDownload);
  const QString local = Remove(QDir(prvCtx.PastaDownload).filePath(nome));
  try {
    prvBaixa(prvCtx.EnderecoBase + nome, local);
  } catch (const std::exception& e) {
    QFile::remove(local);
    throw Erro(QStringLiteral("Não foi possível concluir o download!\n%1\nNada foi instalado.").arg(MensagemDe(e)));
  }
  // A download function that returned without creating the file also counts as a failure.
  if (!QFileInfo::exists(local)) throw Erro(QStringLiteral("Não foi possível concluir o download!"));
  ConfereSha256(local, deb ? AVersao.Sha256Deb : AVersao.Sha256);
  return local;
}

// Extraction runs first. The package must contain the running program's file, and AFechaCopias,
// when given, must report no other copies still open before any file is replaced. On every outcome
// the extracted folder and the package are deleted.
void AtualizadorVersao::InstalaPasta(const QString& APacote, const FuncaoFechaCopias& AFechaCopias) {
  QString pasta;
  try {
    pasta = ExtraiPacoteSeguro(APacote, prvCtx.PastaDownload);
  } catch (...) {
    QFile::remove(APacote);
    throw;
  }
  auto limpa = [&pasta] { QDir(pasta).removeRecursively(); };
  try {
    if (!prvCtx.NomePrograma.isEmpty() && !QFileInfo(QDir(pasta).filePath(prvCtx.NomePrograma)).isFile())
      throw Erro(QStringLiteral("O pacote não contém o programa %1. Nada foi instalado.").arg(prvCtx.NomePrograma));
    if (AFechaCopias && AFechaCopias() > 0)
      throw Erro(QStringLiteral("Há outras cópias do programa abertas nesta instalação. Feche-as e tente novamente.\n"
                                "Nada foi instalado."));
    SubstituiProgramas(pasta, prvCtx.PastaPrograma);
  } catch (...) {
    limpa();
    // A package that cannot be installed is not kept to be tried again.
    QFile::remove(APacote);
    throw;
  }
  limpa();
  QFile::remove(APacote);
}

// Runs apt install on the local package through pkexec. Exit codes 126 and 127 are reported as
// refused authorization; any other non-zero code, including -1 from ExecutaPrograma, as a failed
// install.
void AtualizadorVersao::InstalaDebian(const QString& APacote, const FuncaoFechaCopias& AFechaCopias,
                                      const FuncaoExecuta& AExecuta) {
  if (AFechaCopias && AFechaCopias() > 0)
    throw Erro(QStringLiteral("Há outras cópias do programa abertas. Feche-as e tente novamente.\n"
                              "Nada foi instalado."));
  const QString caminho = QFileInfo(APacote).absoluteFilePath();
  const int r = AExecuta(QStringLiteral("pkexec"), {QStringLiteral("apt"), QStringLiteral("install"),
                                                    QStringLiteral("--yes"), caminho});
  if (r == 126 || r == 127)
    throw Erro(QStringLiteral("A instalação não foi autorizada. Nada foi instalado."));
  if (r != 0)
    throw Erro(QStringLiteral("O instalador de pacotes do sistema não concluiu a instalação (código %1).").arg(r));
}

// Passes the program's output through to this process's channels and waits without a time limit.
// Returns the exit code, or -1 when the program cannot start or does not exit normally.
int ExecutaPrograma(const QString& APrograma, const QStringList& AArgumentos) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(APrograma, AArgumentos);
  if (!p.waitForStarted()) return -1;
  p.waitForFinished(-1);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
