/*
 * Reads a text log in 1 MiB blocks, splits it into lines at line feeds, drops carriage returns and
 * records the index of each line that reports an error. Each block is checked for control bytes
 * before it is split, and any line longer than 64 KiB makes the file count as not text. pendente
 * carries the unfinished end of a block over to the next one. Cancellation is checked before each
 * read and ends the scan with no result. Progress is reported after each block.
 */
#include "backup-utility/ValidacaoLog.h"

#include "framework/ktFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kBloco = 1024 * 1024;
constexpr qsizetype kLinhaMaxima = 64 * 1024;

// Bytes that no text log holds: the C0 controls but tab, line feed,
// vertical tab, form feed, carriage return and escape.
bool Binario(QByteArrayView ADados) {
  for (const char ch : ADados) {
    const auto b = static_cast<unsigned char>(ch);
    // For example, 0x00 and 0x07 count as binary, while tab (0x09) through carriage return (0x0D),
    // escape (0x1B), 0x7F and every byte of 0x80 or above (UTF-8) do not.
    if (b < 0x20 && (b < 0x09 || b > 0x0D) && b != 0x1B) return true;
  }
  return false;
}
}  // namespace

// The match is case-insensitive, so "ERRO", "Erro:" and "error" all match.
bool LinhaDeErro(const QString& ALinha) { return ALinha.contains(QLatin1String("erro"), Qt::CaseInsensitive); }

std::optional<TValidacaoLog> ValidaLog(const QString& AArquivo, const AcompanhamentoValidacao& AAcompanhamento) {
  QFile f(AArquivo);
  const auto naoLido = [&] {
    return ErroArquivo(QStringLiteral("Não foi possível ler o arquivo de log %1: %2")
                           .arg(QDir::toNativeSeparators(AArquivo), f.errorString()));
  };
  const auto naoTexto = [&] {
    return ErroArquivo(QStringLiteral("O arquivo %1 não é um arquivo de texto e não pode ser validado como log.")
                           .arg(QDir::toNativeSeparators(AArquivo)));
  };
  // A directory is refused up front with the read error message, before any read is attempted on
  // it.
  if (QFileInfo(AArquivo).isDir() || !f.open(QIODevice::ReadOnly)) throw naoLido();
  const qint64 total = f.size();
  TValidacaoLog v;
  const auto acrescenta = [&v](QByteArrayView ALinha) {
    QString linha = QString::fromUtf8(ALinha);
    linha.remove(QLatin1Char('\r'));
    // The index is taken before the append, so it is the position of the new line, and the indexes
    // come out ascending.
    if (LinhaDeErro(linha)) v.LinhasErro << static_cast<int>(v.Linhas.size());
    v.Linhas << linha;
  };
  QByteArray pendente;  // the start of a line that goes on in the next block
  QByteArray bloco(kBloco, Qt::Uninitialized);
  qint64 lidos = 0;
  for (;;) {
    // Checked before every read, including the first, so cancelling before the scan starts also
    // returns nothing.
    if (AAcompanhamento.Cancelar && AAcompanhamento.Cancelar->load()) return std::nullopt;
    const qint64 n = f.read(bloco.data(), kBloco);
    if (n < 0) throw naoLido();
    if (n == 0) break;
    lidos += n;
    const QByteArrayView dados(bloco.constData(), n);
    // The whole block is checked before it is split, so a control byte anywhere in it refuses the
    // file, even when earlier lines were already accepted.
    if (Binario(dados)) throw naoTexto();
    qsizetype inicio = 0;
    // Example: for the block "ab\ncd", "ab" is added and inicio becomes 3. No further line feed is
    // found, so "cd" goes to pendente.
    for (qsizetype fim; (fim = dados.indexOf('\n', inicio)) >= 0; inicio = fim + 1) {
      if (!pendente.isEmpty()) {
        pendente += dados.sliced(inicio, fim - inicio);
        // The 64 KiB limit (65536 bytes, carriage returns included) applies to the whole joined
        // line, not only to the part in this block.
        if (pendente.size() > kLinhaMaxima) throw naoTexto();
        acrescenta(pendente);
        pendente.clear();
      } else {
        if (fim - inicio > kLinhaMaxima) throw naoTexto();
        acrescenta(dados.sliced(inicio, fim - inicio));
      }
    }
    // This is the text after the last line feed. It is empty when the block ends with a line feed,
    // so a file that ends with a line break gets no empty last line.
    pendente += dados.sliced(inicio);
    if (pendente.size() > kLinhaMaxima) throw naoTexto();
    // total is the size at opening, so lidos can go past it when the file grows during the scan.
    if (AAcompanhamento.Progresso) AAcompanhamento.Progresso(lidos, total);
  }
  // The last line, when the file does not end with a line break.
  pendente.replace('\r', QByteArray());
  if (!pendente.isEmpty()) acrescenta(pendente);
  return v;
}
