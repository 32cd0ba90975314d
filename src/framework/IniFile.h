#pragma once
// Settings file with the semantics of Windows profile files: sections and keys
// compared without regard to case, the first of duplicate keys wins, a line is
// split at its first "=", names and values are trimmed, every other line is
// kept as it was, new keys go to the end of their section, lines end in CRLF,
// and the file keeps the encoding it was found in (UTF-8 or Windows-1252).
// Writing replaces the file atomically and keeps its permissions.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
 public:
  explicit IniFile(QString APath);

  // Reads the file; a missing file is an empty one. False when it exists but
  // cannot be read.
  bool Carrega();
  // Writes the file atomically; false when it cannot be written (a full
  // disk, a size limit, a folder without permission), and then the file on
  // disk is the one that was there before.
  bool Grava();
  // Why the last Grava failed.
  const QString& MotivoFalha() const { return prvFalha; }

  std::optional<QString> Valor(const QString& ASecao, const QString& AChave) const;
  void DefineValor(const QString& ASecao, const QString& AChave, const QString& AValor);
  bool RemoveChave(const QString& ASecao, const QString& AChave);
  bool RemoveSecao(const QString& ASecao);
  QStringList Secoes() const;
  QStringList Chaves(const QString& ASecao) const;

  const QString& Caminho() const { return prvPath; }

 private:
  enum class Encoding { Utf8, Utf8Bom, Windows1252 };
  struct Section {
    QString name;
    int header = -1;  // index of the "[name]" line; -1 for lines before any section
    int last = -1;    // index of the last non-blank line belonging to it
  };
  static bool ParseKey(const QString& ALine, QString* AKey, QString* AValue);
  int FindSection(const QString& ASecao) const;
  int FindKeyLine(int ASection, const QString& AChave) const;
  void Reindex();

  QString prvPath;
  std::vector<QString> prvLines;
  std::vector<Section> prvSections;
  Encoding prvEncoding = Encoding::Utf8;
  QString prvFalha;
};
