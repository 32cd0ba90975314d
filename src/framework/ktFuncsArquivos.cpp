// Files and folders, and the packed containers of the blob columns.
#include "framework/ktFuncs.h"
#include "framework/ktFuncsInterno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

QString PastaWindows() {
#ifdef Q_OS_WIN
  // On Windows, the SystemRoot environment variable, or C:\Windows when it is unset.
  return IncluiBarra(QDir::toNativeSeparators(qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"))));
#else
  return IncluiBarra(QStringLiteral("/usr/bin"));
#endif
}

qint64 TamanhoArquivo(const QString& ACaminho, bool AEmBytes, bool ALimita) {
  const QFileInfo info(ACaminho);
  if (ACaminho.trimmed().isEmpty() || !info.exists() || info.isDir()) return -1;
  qint64 tamanho = info.size();
  if (ALimita && tamanho > INT_MAX) tamanho = INT_MAX;
  // KiB are rounded up: 1025 bytes give (1025 + 1023) / 1024 = 2, and 0 bytes give 0. Capping with
  // ALimita happens before the conversion.
  return AEmBytes ? tamanho : (tamanho + 1023) / 1024;
}

namespace {
// A blank folder means the program's own folder; either way the result ends with the separator.
QString PastaOuPrograma(const QString& APasta) {
  const QString pasta = APasta.trimmed();
  if (!pasta.isEmpty()) return IncluiBarra(pasta);
  return IncluiBarra(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

// "*.txt; *.csv" gives "*.txt" and "*.csv". "*.*" becomes "*" because QDir would match "*.*" only
// on names that contain a dot. A mask with no parts gives "*".
QStringList Filtros(const QString& AMascara) {
  QStringList filtros;
  for (const QString& m : AMascara.split(u';', Qt::SkipEmptyParts)) {
    const QString t = m.trimmed();
    if (t.isEmpty()) continue;
    filtros << (t == u"*.*" ? QStringLiteral("*") : t);
  }
  if (filtros.isEmpty()) filtros << QStringLiteral("*");
  return filtros;
}
}  // namespace

QString NomeArquivoUnico(const QString& APasta, const QString& AExtensao) {
  const QString pasta = PastaOuPrograma(APasta);
  QString extensao = AExtensao.trimmed();
  while (extensao.startsWith(u'.')) extensao.remove(0, 1);
  for (int n = 1; n <= 65000; ++n) {
    QString nome = pasta + u'F' + QString::number(n);
    if (!extensao.isEmpty()) nome += u'.' + extensao;
    if (!QFileInfo::exists(nome)) return nome;
  }
  return QString();
}

bool ListaArquivos(const QString& APasta, const QString& AMascara, QStringList& ALista,
                   bool ACaminhoCompleto) {
  const QString pasta = PastaOuPrograma(APasta);
  const QDir dir(pasta);
  if (dir.exists()) {
    const QStringList nomes =
        dir.entryList(Filtros(AMascara), QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nome : nomes) ALista << (ACaminhoCompleto ? pasta + nome : nome);
  }
  // The list is only appended to, so a caller that passes a list which already holds items gets
  // true even when no file matched.
  return !ALista.isEmpty();
}

bool ExcluiArquivo(const QString& ACaminho) {
  const QFileInfo info(ACaminho);
  // Folders are refused, so this never removes a directory.
  if (ACaminho.trimmed().isEmpty() || info.isDir() || !info.exists()) return false;
  return QFile::remove(ACaminho);
}

bool EnviaParaLixeira(const QString& ACaminho) {
  const QFileInfo info(ACaminho);
  if (ACaminho.trimmed().isEmpty() || !info.isFile()) return false;
  // The trash lives under the user's data folder, made when missing.
  const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dados.isEmpty() || !QDir().mkpath(dados)) return false;
  QString naLixeira;
  if (!QFile::moveToTrash(ACaminho, &naLixeira)) return false;
  if (QFileInfo(naLixeira).isRelative()) {
    // No trash could be set up and Qt put the file in "files/" under the
    // current folder while reporting success: put it back and drop the record
    // written with it.
    const QFileInfo errado(naLixeira);
    QFile::rename(errado.absoluteFilePath(), info.absoluteFilePath());
    QFile::remove(QDir::current().filePath(QStringLiteral("info/") + errado.fileName() +
                                           QStringLiteral(".trashinfo")));
    return false;
  }
  return !QFileInfo::exists(ACaminho);
}

bool ExcluiArquivos(const QString& APasta, const QString& AMascara) {
  const QString pasta = APasta.trimmed();
  // Very short paths such as "/" or "C:\" are refused before any other test.
  if (pasta.size() < 4) return false;
  const QFileInfo info(pasta);
  if (!info.isDir()) return false;
  // The canonical path resolves links, so a link that leads to the root or to the home folder is
  // refused as well.
  const QString canonica = info.canonicalFilePath();
  if (canonica.isEmpty() || QDir(canonica).isRoot()) return false;
  const QString casa = QFileInfo(QDir::homePath()).canonicalFilePath();
  if (!casa.isEmpty() && canonica == casa) return false;
  QStringList arquivos;
  ListaArquivos(pasta, AMascara, arquivos, true);
  bool todos = true;
  // ExcluiArquivo is called first, so a failure does not stop the remaining deletions.
  for (const QString& arquivo : arquivos) todos = ExcluiArquivo(arquivo) && todos;
  return todos;
}

namespace {
QString TextoErrno(int AErro) { return QString::fromLocal8Bit(std::strerror(AErro)); }

// Writes every byte, going on after interrupted calls.
bool EscreveTudo(int AFd, const char* ADados, qint64 ATamanho) {
  while (ATamanho > 0) {
    const ssize_t n = ::write(AFd, ADados, size_t(std::min<qint64>(ATamanho, 1 << 20)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    ADados += n;
    ATamanho -= n;
  }
  return true;
}
}  // namespace

// Steps: resolve links, take the current mode, create a unique temporary file beside the target,
// set its mode, write, fsync, close, rename over the target, then fsync the folder. The temporary
// file is in the same folder so the rename stays on one file system and replaces the file in one
// step.
bool GravaArquivoAtomico(const QString& ACaminho, const QByteArray& ADados, int AModoNovo, QString* AErro) {
  const auto falha = [&](const QString& AMotivo) {
    if (AErro) *AErro = AMotivo;
    return false;
  };
  // The file a link names is the one replaced; the link stays.
  QFileInfo alvo(ACaminho);
  // At most 32 hops, so a loop of links cannot spin forever.
  for (int i = 0; i < 32 && alvo.isSymLink(); ++i) alvo.setFile(alvo.symLinkTarget());
  const QString final = alvo.absoluteFilePath();
  const QByteArray finalNativo = QFile::encodeName(final);
  struct stat atual {};
  const bool existe = ::stat(finalNativo.constData(), &atual) == 0;
  if (existe && !S_ISREG(atual.st_mode)) return falha(QStringLiteral("%1 não é um arquivo comum.").arg(final));
  // The 07777 mask keeps the setuid, setgid and sticky bits of an existing file as well as its
  // permissions.
  const mode_t modo = existe ? (atual.st_mode & 07777) : AModoNovo >= 0 ? mode_t(AModoNovo) : mode_t(0666);

  std::random_device aleatorio;
  QByteArray temp;
  int fd = -1;
  for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
    // The name is the target plus ".grava-" and a random number in base 36; O_EXCL makes a clash
    // fail rather than reuse another file.
    temp = finalNativo + ".grava-" + QByteArray::number(aleatorio(), 36);
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    // Only a name clash is retried, up to 100 times; any other error, such as a denied permission,
    // stops at once.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return falha(QStringLiteral("%1 não pôde ser gravado: %2").arg(final, TextoErrno(errno)));
  // An existing file keeps its exact mode; a new one its asked mode (the
  // umask already applied to the default).
  if ((existe || AModoNovo >= 0) && ::fchmod(fd, modo) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(temp.constData());
    return falha(QStringLiteral("%1 não pôde ser gravado: %2").arg(final, TextoErrno(e)));
  }
  bool ok = EscreveTudo(fd, ADados.constData(), ADados.size());
  if (ok && ::fsync(fd) != 0) ok = false;
  // errno is captured before close, because close may overwrite it.
  int erro = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    erro = errno;
  }
  if (ok && ::rename(temp.constData(), finalNativo.constData()) != 0) {
    ok = false;
    erro = errno;
  }
  if (!ok) {
    ::unlink(temp.constData());
    return falha(QStringLiteral("%1 não pôde ser gravado: %2").arg(final, TextoErrno(erro)));
  }
  // The new name reaches the disk with the folder.
  const int pasta = ::open(QFile::encodeName(alvo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pasta >= 0) {
    ::fsync(pasta);
    ::close(pasta);
  }
  return true;
}

bool RegistraLog(const QString& AArquivo, const QStringList& ALinhas) {
  // An empty list returns true without touching the file.
  if (ALinhas.isEmpty()) return true;
  const QString quando = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss "));
  QByteArray texto;
  for (const QString& l : ALinhas) texto += (quando + l + u'\n').toUtf8();
  // O_APPEND puts every write at the current end, so lines from concurrent writers are not
  // overwritten. Mode 0600 applies only when the file is created. All lines share one timestamp.
  const int fd = ::open(QFile::encodeName(AArquivo).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = EscreveTudo(fd, texto.constData(), texto.size());
  return ::close(fd) == 0 && ok;
}

qint64 EspacoLivre(const QString& APasta) {
  QFileInfo info(QFileInfo(APasta).absoluteFilePath());
  // Climbs to the nearest existing ancestor; the loop stops at the root or when the parent equals
  // the path itself.
  while (!info.exists() && !info.isRoot()) {
    const QString pai = info.absolutePath();
    if (pai == info.absoluteFilePath()) break;
    info.setFile(pai);
  }
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(info.absoluteFilePath()).constData(), &s) != 0) return -1;
  // f_bavail counts the blocks an unprivileged user may use, in units of f_frsize.
  return qint64(s.f_bavail) * qint64(s.f_frsize);
}

QString TamanhoLegivel(qint64 ABytes) {
  const double kib = 1024.0;
  // 1023 gives "1023 bytes"; 1536 gives 1.5, shown as "1,5 KB". Units stop at TB, so larger values
  // just grow the number.
  if (ABytes < kib) return QStringLiteral("%1 bytes").arg(ABytes);
  const char* unidades[] = {"KB", "MB", "GB", "TB"};
  double v = ABytes / kib;
  int u = 0;
  while (v >= kib && u < 3) {
    v /= kib;
    ++u;
  }
  return QString::number(v, 'f', 1).replace(u'.', u',') + u' ' + QLatin1String(unidades[u]);
}

// ---- Packed containers ---------------------------------------------------------

namespace {

// Size of the chunk that both the zlib reader and the writer use per inflate or deflate call.
constexpr int kPedaco = 64 * 1024;
// Caps an entry's name length, so a damaged length cannot ask for a huge allocation.
constexpr qint32 kNomeMaximo = 4096;

// Inflates a zlib (or gzip) stream held in memory, handing out exactly the
// bytes asked for; never produces more than one chunk ahead.
class LeitorZlib {
 public:
  // next_in points into ADados without a copy, so ADados must outlive the reader. A windowBits of
  // 15 + 32 makes zlib detect either a zlib or a gzip header on its own.
  explicit LeitorZlib(const QByteArray& ADados) : saida_(kPedaco, '\0') {
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ADados.constData()));
    zs_.avail_in = static_cast<uInt>(ADados.size());
    prvIniciado = inflateInit2(&zs_, 15 + 32) == Z_OK;
  }
  ~LeitorZlib() {
    if (prvIniciado) inflateEnd(&zs_);
  }
  LeitorZlib(const LeitorZlib&) = delete;
  LeitorZlib& operator=(const LeitorZlib&) = delete;

  // Hands exactly ATamanho bytes to AConsumidor (in pieces); false when the
  // stream ends or is corrupt first.
  bool Le(qint64 ATamanho, const std::function<void(const char*, qint64)>& AConsumidor) {
    // A null consumer skips the bytes. A request larger than what is buffered is served across
    // several Preenche refills.
    while (ATamanho > 0) {
      if (!Preenche()) return false;
      const qint64 n = qMin<qint64>(ATamanho, fim_ - prvPos);
      if (AConsumidor) AConsumidor(saida_.constData() + prvPos, n);
      prvPos += n;
      ATamanho -= n;
    }
    return true;
  }
  bool LeInteiro(qint32* AValor) {
    unsigned char b[4];
    int i = 0;
    // The counter i carries across calls, because the 4 bytes may come in two pieces when they
    // span a chunk boundary.
    if (!Le(4, [&](const char* p, qint64 n) {
          for (qint64 k = 0; k < n; ++k) b[i++] = static_cast<unsigned char>(p[k]);
        }))
      return false;
    *AValor = static_cast<qint32>(static_cast<quint32>(b[0]) | static_cast<quint32>(b[1]) << 8 |
                                  static_cast<quint32>(b[2]) << 16 | static_cast<quint32>(b[3]) << 24);
    return true;
  }
  bool Corrompido() const { return corrompido_; }

 private:
  // Refills only once the buffered output is used up. After the stream ends, the last chunk is
  // still handed out, and false comes only when nothing is left.
  bool Preenche() {
    while (prvPos >= fim_) {
      if (terminado_ || corrompido_ || !prvIniciado) return false;
      zs_.next_out = reinterpret_cast<Bytef*>(saida_.data());
      zs_.avail_out = kPedaco;
      const int ret = inflate(&zs_, Z_NO_FLUSH);
      if (ret == Z_STREAM_END) {
        terminado_ = true;
      } else if (ret != Z_OK) {
        // Z_BUF_ERROR: no input left (a truncated stream); others: corrupt.
        corrompido_ = true;
      }
      prvPos = 0;
      fim_ = kPedaco - zs_.avail_out;
      // An inflate that yields nothing with no input left and no stream end means the data was cut
      // short; marking it corrupt stops the loop from spinning.
      if (fim_ == 0 && ret == Z_OK && zs_.avail_in == 0) corrompido_ = true;
    }
    return true;
  }

  z_stream zs_{};
  QByteArray saida_;
  qint64 prvPos = 0;
  qint64 fim_ = 0;
  bool prvIniciado = false;
  bool terminado_ = false;
  bool corrompido_ = false;
};

QString DecodificaNome(const QByteArray& ANome) {
  // The decoder is stateless, so one call judges the whole name. Names that are not valid UTF-8
  // are read as Windows-1252 instead.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString s = utf8.decode(ANome);
  if (!utf8.hasError()) return s;
  QStringDecoder cp1252("windows-1252");
  return cp1252.decode(ANome);
}

// One entry found in the container, handed to the writer of pass 2.
struct Saida {
  std::function<bool(int AIndice, const QByteArray& ANome)> Abre;  // false: write failed
  std::function<void(const char*, qint64)> Escreve;
  std::function<void()> Fecha;
};

// Walks the container. Returns an empty text when it is well formed, else the
// reason. With ASaida the entries are also written.
QString Percorre(const QByteArray& ACompactado, bool ATrailerPorEntrada, Saida* ASaida) {
  LeitorZlib leitor(ACompactado);
  const auto falha = [&](const QString& AMotivo) {
    return leitor.Corrompido() ? QStringLiteral("fluxo zlib corrompido ou truncado") : AMotivo;
  };
  qint32 quantidade = 0;
  if (!leitor.LeInteiro(&quantidade)) return falha(QStringLiteral("sem o número de entradas"));
  if (quantidade < 0) return QStringLiteral("número de entradas negativo");
  for (qint32 i = 0; i < quantidade; ++i) {
    qint32 tamanhoNome = 0;
    if (!leitor.LeInteiro(&tamanhoNome))
      return falha(QStringLiteral("entrada %1: falta o tamanho do nome").arg(i + 1));
    if (tamanhoNome < 0 || tamanhoNome > kNomeMaximo)
      return QStringLiteral("entrada %1: tamanho de nome inválido (%2)").arg(i + 1).arg(tamanhoNome);
    QByteArray nome;
    if (!leitor.Le(tamanhoNome, [&](const char* p, qint64 n) { nome.append(p, n); }))
      return falha(QStringLiteral("entrada %1: nome truncado").arg(i + 1));
    qint32 tamanho = 0;
    if (!leitor.LeInteiro(&tamanho))
      return falha(QStringLiteral("entrada %1: falta o tamanho dos dados").arg(i + 1));
    if (tamanho < 0) return QStringLiteral("entrada %1: tamanho de dados negativo").arg(i + 1);
    // When Abre fails, the entry's data is still read and dropped, so the next entry starts at the
    // right byte.
    const bool aberto = ASaida && ASaida->Abre(i, nome);
    const bool completo = leitor.Le(tamanho, [&](const char* p, qint64 n) {
      if (aberto) ASaida->Escreve(p, n);
    });
    if (aberto) ASaida->Fecha();
    if (!completo) return falha(QStringLiteral("entrada %1: dados truncados").arg(i + 1));
    const bool ultima = i + 1 == quantidade;
    // With ATrailerPorEntrada, one byte follows each entry; without it, one byte follows only the
    // last entry.
    if (ATrailerPorEntrada || ultima) {
      // The trailer byte; only the last one may be missing.
      if (!leitor.Le(1, nullptr) && !ultima)
        return falha(QStringLiteral("entrada %1: falta o byte final").arg(i + 1));
    }
  }
  return QString();
}

// Adds _2, _3 and so on before the suffix until the absolute path is unused, then records the
// choice. For example, a.txt already used gives a_2.txt.
QString CaminhoLivre(const QString& ACaminho, QSet<QString>* AUsados) {
  QString caminho = ACaminho;
  const QFileInfo info(ACaminho);
  for (int n = 2; AUsados->contains(QFileInfo(caminho).absoluteFilePath()); ++n) {
    const QString sufixo = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    caminho = info.path() + u'/' + info.completeBaseName() + u'_' + QString::number(n) + sufixo;
  }
  AUsados->insert(QFileInfo(caminho).absoluteFilePath());
  return caminho;
}

}  // namespace

// Two dry passes choose the layout: first a trailer after every entry, then a trailer only after
// the last entry. Only when both fail does it throw, giving the first pass's reason. A third pass
// then writes the entries.
bool DescompactaArquivo(const QString& AContainer, const QString& ADestino, bool AExcluir) {
  QFile arquivo(AContainer);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo compactado %1: %2")
                          .arg(AContainer, arquivo.errorString())
                          .toStdString());
  const QByteArray compactado = arquivo.readAll();
  arquivo.close();

  bool porEntrada = true;
  QString motivo = Percorre(compactado, true, nullptr);
  if (!motivo.isEmpty() && !Percorre(compactado, false, nullptr).isEmpty()) {
    throw ErroArquivo(QStringLiteral("Arquivo compactado inválido (%1): %2")
                          .arg(AContainer, motivo)
                          .toStdString());
  }
  if (!motivo.isEmpty()) porEntrada = false;  // one trailer byte after the last entry only

  const QString pasta = QFileInfo(ADestino).absolutePath();
  // The container's own path starts as used, so an entry with the same name gets a numbered name
  // instead of overwriting the container.
  QSet<QString> usados{QFileInfo(AContainer).absoluteFilePath()};
  bool ok = true;
  QFile destino;
  bool falhou = false;
  Saida saida;
  saida.Abre = [&](int AIndice, const QByteArray& ANome) {
    QString caminho = ADestino;
    if (AIndice > 0) {
      QString nome = DecodificaNome(ANome);
      // Keeps only the part after the last '/' or '\', so a stored path cannot leave the
      // destination folder.
      nome = nome.mid(qMax(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\')) + 1);
      nome = ktfuncs_interno::NomeSeguro(nome);
      if (nome.isEmpty()) nome = QStringLiteral("entrada%1").arg(AIndice + 1);
      caminho = pasta + u'/' + nome;
    }
    // The first entry always goes to ADestino as given; later entries go through CaminhoLivre.
    caminho = AIndice == 0 ? caminho : CaminhoLivre(caminho, &usados);
    if (AIndice == 0) usados.insert(QFileInfo(caminho).absoluteFilePath());
    destino.setFileName(caminho);
    // Truncate replaces an existing file of the same name.
    falhou = !destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (falhou) ok = false;
    return !falhou;
  };
  saida.Escreve = [&](const char* p, qint64 n) {
    if (!falhou && destino.write(p, n) != n) falhou = true;
  };
  saida.Fecha = [&]() {
    if (!destino.flush()) falhou = true;
    destino.close();
    if (destino.error() != QFileDevice::NoError) falhou = true;
    // A failed entry is removed, so no partial file is left behind.
    if (falhou) {
      ok = false;
      destino.remove();
    }
  };
  motivo = Percorre(compactado, porEntrada, &saida);
  if (!motivo.isEmpty())  // the container changed between the passes
    throw ErroArquivo(QStringLiteral("Arquivo compactado inválido (%1): %2")
                          .arg(AContainer, motivo)
                          .toStdString());
  // The container is deleted whenever no exception was thrown, even when an entry failed to write.
  if (AExcluir) QFile::remove(AContainer);
  return ok;
}

namespace {
// Deflates into the device in 64 KiB output chunks. ok_ is sticky: after one failure, every later
// call returns false.
class EscritorZlib {
 public:
  explicit EscritorZlib(QIODevice& ASaida) : saida_(ASaida), prvBuffer(kPedaco, '\0') {
    ok_ = deflateInit(&zs_, Z_DEFAULT_COMPRESSION) == Z_OK;
    prvIniciado = ok_;
  }
  ~EscritorZlib() {
    if (prvIniciado) deflateEnd(&zs_);
  }
  EscritorZlib(const EscritorZlib&) = delete;
  EscritorZlib& operator=(const EscritorZlib&) = delete;

  bool Escreve(const char* ADados, qint64 ATamanho) {
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ADados));
    zs_.avail_in = static_cast<uInt>(ATamanho);
    return Bombeia(Z_NO_FLUSH);
  }
  bool EscreveInteiro(qint32 AValor) {
    const quint32 v = static_cast<quint32>(AValor);
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    return Escreve(b, 4);
  }
  bool Termina() {
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    return Bombeia(Z_FINISH);
  }

 private:
  // Loops while the output buffer comes back full, since more output may be pending, and when
  // finishing, until Z_STREAM_END.
  bool Bombeia(int AFlush) {
    if (!ok_) return false;
    int ret = Z_OK;
    do {
      zs_.next_out = reinterpret_cast<Bytef*>(prvBuffer.data());
      zs_.avail_out = kPedaco;
      ret = deflate(&zs_, AFlush);
      if (ret == Z_STREAM_ERROR) return ok_ = false;
      const qint64 n = kPedaco - zs_.avail_out;
      if (n > 0 && saida_.write(prvBuffer.constData(), n) != n) return ok_ = false;
    } while (zs_.avail_out == 0 || (AFlush == Z_FINISH && ret != Z_STREAM_END));
    return true;
  }

  QIODevice& saida_;
  QByteArray prvBuffer;
  z_stream zs_{};
  bool ok_ = false;
  bool prvIniciado = false;
};
}  // namespace

bool CompactaArquivo(const QStringList& AArquivos, const QString& AContainer) {
  if (AArquivos.size() > INT_MAX) return false;
  QSaveFile saida(AContainer);
  if (!saida.open(QIODevice::WriteOnly)) return false;
  bool ok = true;
  {
    EscritorZlib z(saida);
    // Writes count, then per file: name length, name, data size, data and a 0 byte. This is the
    // layout with a trailer after each entry, which DescompactaArquivo tries first.
    ok = z.EscreveInteiro(static_cast<qint32>(AArquivos.size()));
    QByteArray pedaco(kPedaco, '\0');
    for (const QString& caminho : AArquivos) {
      if (!ok) break;
      QFile entrada(caminho);
      // Sizes are stored as 32-bit signed numbers, so a file above INT_MAX bytes is refused.
      if (!entrada.open(QIODevice::ReadOnly) || entrada.size() > INT_MAX) {
        ok = false;
        break;
      }
      const QByteArray nome = QFileInfo(caminho).fileName().toUtf8();
      qint64 falta = entrada.size();
      ok = z.EscreveInteiro(static_cast<qint32>(nome.size())) && z.Escreve(nome.constData(), nome.size()) &&
           z.EscreveInteiro(static_cast<qint32>(falta));
      while (ok && falta > 0) {
        const qint64 n = entrada.read(pedaco.data(), qMin<qint64>(falta, kPedaco));
        // A read that returns 0 before the expected size, for example because the file shrank,
        // fails the whole container.
        if (n <= 0) ok = false;
        else ok = z.Escreve(pedaco.constData(), n);
        falta -= n;
      }
      const char trailer = 0;
      ok = ok && z.Escreve(&trailer, 1);
    }
    // The block ends here so the deflate stream is finished and freed before the save file is
    // committed or cancelled.
    ok = ok && z.Termina();
  }
  if (!ok) {
    // Discards the temporary file; an existing container keeps its old content.
    saida.cancelWriting();
    return false;
  }
  return saida.commit();
}
