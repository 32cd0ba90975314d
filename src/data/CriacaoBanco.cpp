#include "data/CriacaoBanco.h"

#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a start waits for another process that is creating the same
// database.
constexpr int kEsperaCriacaoMs = 120000;

QString Nativo(const QString& ACaminho) { return QDir::toNativeSeparators(ACaminho); }

ErroConexao FalhaCriacao(const QString& ADatabase, const QString& ADetalhe) {
  return ErroConexao(QStringLiteral("Não foi possível criar a base de dados %1.\r\n%2").arg(Nativo(ADatabase), ADetalhe));
}

// Flushes a file or a folder to the disk, so that a power cut after the
// rename finds the complete file under the new name.
void Sincroniza(const QString& ACaminho, bool APasta) {
  const int fd = ::open(QFile::encodeName(ACaminho).constData(), APasta ? O_RDONLY | O_DIRECTORY : O_RDWR);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QString ArquivoTrava(const QString& ADatabase) { return ADatabase + QStringLiteral(".lock"); }

}  // namespace

QString ArquivoCriacaoBanco(const QString& ADatabase) { return ADatabase + QStringLiteral(".criando"); }

void RemoveSobraCriacao(const QString& ADatabase) {
  const QString temp = ArquivoCriacaoBanco(ADatabase);
  if (!QFileInfo::exists(temp)) return;
  QLockFile trava(ArquivoTrava(ADatabase));
  trava.setStaleLockTime(0);
  if (trava.tryLock(0)) QFile::remove(temp);
}

void CriaBaseDados(const FbParametrosConexao& AParams, const TScriptsEsquema* AScripts) {
  const QFileInfo destino(AParams.Database);
  const QString caminho = destino.absoluteFilePath();
  const QString pasta = destino.absolutePath();
  if (!QFileInfo(pasta).isDir())
    throw ErroConexao(QStringLiteral("A pasta da base de dados não existe:\r\n%1").arg(Nativo(pasta)));

  // A dead holder (a process killed while creating) does not keep the lock.
  QLockFile trava(ArquivoTrava(caminho));
  trava.setStaleLockTime(0);
  if (!trava.tryLock(kEsperaCriacaoMs)) {
    if (trava.error() == QLockFile::PermissionError)
      throw FalhaCriacao(caminho, QStringLiteral("Sem permissão para gravar na pasta %1.").arg(Nativo(pasta)));
    throw FalhaCriacao(caminho, QStringLiteral("Outro processo está criando a mesma base de dados."));
  }
  if (QFileInfo::exists(caminho)) return;  // made by the process we waited for

  const QString temp = ArquivoCriacaoBanco(caminho);
  if (QFileInfo::exists(temp) && !QFile::remove(temp))
    throw FalhaCriacao(caminho, QStringLiteral("O arquivo %1 não pôde ser removido.").arg(Nativo(temp)));
  try {
    FbParametrosConexao p = AParams;
    p.Database = temp;
    TfxDAC dac(p);
    const TResultadoVersao r =
        AScripts ? VerificaVersaoBanco(dac, *AScripts) : VerificaVersaoBanco(dac);
    if (r.Estado == TResultadoVersao::Situacao::Falhou || r.Estado == TResultadoVersao::Situacao::Incompativel)
      throw FalhaCriacao(caminho, r.Mensagem);
    if (!r.Avisos.isEmpty()) throw FalhaCriacao(caminho, r.Avisos.join(QStringLiteral("\r\n")));
  } catch (const ErroConexao&) {
    QFile::remove(temp);
    throw;
  } catch (const std::exception& e) {
    QFile::remove(temp);
    throw FalhaCriacao(caminho, MensagemDe(e));
  }
  ProtegeBaseEmbarcada(temp);
  Sincroniza(temp, false);
  // Never replaces a file that appeared meanwhile under the real name.
  if (!QFile::rename(temp, caminho)) {
    QFile::remove(temp);
    if (!QFileInfo::exists(caminho))
      throw FalhaCriacao(caminho, QStringLiteral("O arquivo %1 não pôde ser renomeado.").arg(Nativo(temp)));
  }
  Sincroniza(pasta, true);
}

void ProtegeBaseEmbarcada(const QString& ADatabase) {
  struct stat st {};
  const QByteArray nome = QFile::encodeName(ADatabase);
  if (::stat(nome.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  // Only the group's and others' rights go; the owner's stay as they are.
  if ((st.st_mode & 077) != 0) ::chmod(nome.constData(), st.st_mode & 07700);
}
