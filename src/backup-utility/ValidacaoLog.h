#pragma once
// Scans a log of Salvora for lines that report an error. The log is read a
// block at a time, so a long log costs the lines it holds and no more, and a
// file that is not text is refused at its first block.
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <optional>

struct TValidacaoLog {
  QStringList Linhas;
  QVector<int> LinhasErro;  // indexes into Linhas, ascending
};

struct AcompanhamentoValidacao {
  // Bytes read so far and the file's size; called after each block, from
  // the thread that reads.
  std::function<void(qint64 ALidos, qint64 ATotal)> Progresso;
  // Raised by another thread to stop the reading; checked after each block.
  const std::atomic<bool>* Cancelar = nullptr;
};

// A line reports an error when, lowered, it holds "erro": the engine's
// "error" and the Portuguese closing line of a failed run both count, once
// per line however often the word appears.
bool LinhaDeErro(const QString& ALinha);
// Reads and scans the log. Throws ErroArquivo when it cannot be read or is
// not text (it holds control bytes other than tab, line and page breaks and
// escape, or a line of more than 64 KiB); nothing when cancelled.
std::optional<TValidacaoLog> ValidaLog(const QString& AArquivo, const AcompanhamentoValidacao& AAcompanhamento = {});
