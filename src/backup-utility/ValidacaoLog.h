#pragma once
// Scans a log of Salvora for lines that report an error.
#include <QString>
#include <QStringList>
#include <QVector>

struct TValidacaoLog {
  QStringList Linhas;
  QVector<int> LinhasErro;  // indexes into Linhas, ascending
};

// A line reports an error when, lowered, it holds "erro": the engine's
// "error" and the Portuguese closing line of a failed run both count, once
// per line however often the word appears.
bool LinhaDeErro(const QString& ALinha);
// Reads and scans the log; throws ErroArquivo when it cannot be read.
TValidacaoLog ValidaLog(const QString& AArquivo);
