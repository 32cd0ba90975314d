#pragma once
// Lets GoogleTest print QString values as UTF-8 text in failure messages.
#include <QString>
#include <ostream>

// A text from the UTF-8 of the source file.
inline QString U(const char* ATexto) { return QString::fromUtf8(ATexto); }

inline void PrintTo(const QString& ATexto, std::ostream* AOut) {
  *AOut << '"' << ATexto.toStdString() << '"';
}
