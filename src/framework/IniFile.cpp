/*
 * Reads, edits and writes an INI file as a list of lines, so comments, blank lines and order
 * outside the edited entries stay as they were. Reindex rebuilds the table of sections after each
 * change that adds or removes lines, and FindSection and FindKeyLine search that table, comparing
 * names case-insensitively. Carrega records the encoding it found, and Grava writes the file back
 * in that encoding with CRLF line ends.
 */
#include "framework/IniFile.h"

#include "framework/ktFuncs.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
QString TrimIni(const QString& s) { return s.trimmed(); }

bool IsSectionHeader(const QString& ALine, QString* AName) {
  const QString t = ALine.trimmed();
  if (!t.startsWith(u'[')) return false;
  // The name is the text between "[" and the first "]", so anything after the bracket, such as a
  // trailing comment, is ignored.
  const int close = t.indexOf(u']');
  if (close < 0) return false;
  *AName = t.mid(1, close - 1).trimmed();
  return true;
}
}  // namespace

IniFile::IniFile(QString APath) : prvPath(std::move(APath)) {}

bool IniFile::ParseKey(const QString& ALine, QString* AKey, QString* AValue) {
  const QString t = ALine.trimmed();
  if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return false;
  // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c"; a line that
  // starts with "=" has no key.
  const int eq = t.indexOf(u'=');
  if (eq <= 0) return false;
  *AKey = TrimIni(t.left(eq));
  if (AKey->isEmpty()) return false;
  *AValue = TrimIni(t.mid(eq + 1));
  return true;
}

bool IniFile::Carrega() {
  prvLines.clear();
  prvEncoding = Encoding::Utf8;
  QFile f(prvPath);
  // A missing file is not a failure: the object starts empty, so values can be set and then
  // written to create the file.
  if (!f.exists()) {
    Reindex();
    return true;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    Reindex();
    return false;
  }
  QByteArray data = f.readAll();
  QString text;
  if (data.startsWith("\xEF\xBB\xBF")) {
    prvEncoding = Encoding::Utf8Bom;
    text = QString::fromUtf8(data.mid(3));
  } else {
    // The stateless UTF-8 decoder flags invalid bytes, and any such error makes the whole file
    // decode again as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(data);
    if (utf8.hasError()) {
      prvEncoding = Encoding::Windows1252;
      QStringDecoder cp1252("windows-1252");
      text = cp1252.decode(data);
    }
  }
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  // The final line break is dropped so that the lines Grava writes, each followed by CRLF, read
  // back as the same number of lines.
  if (text.endsWith(u'\n')) text.chop(1);
  // Of the files that are read, only one of zero bytes gives no lines; a file holding just a line
  // break gives one empty line.
  if (!text.isEmpty() || !data.isEmpty()) {
    for (const QString& line : text.split(u'\n')) prvLines.push_back(line);
  }
  Reindex();
  return true;
}

void IniFile::Reindex() {
  prvSections.clear();
  // Entry 0 holds the lines before the first header (header -1); FindSection and Secoes skip it,
  // so keys there are never found.
  prvSections.push_back(Section{QString(), -1, -1});
  for (int i = 0; i < static_cast<int>(prvLines.size()); ++i) {
    QString name;
    if (IsSectionHeader(prvLines[i], &name)) {
      prvSections.push_back(Section{name, i, i});
    } else if (!prvLines[i].trimmed().isEmpty()) {
      // last ends on the section's last non-blank line, comments included, so DefineValor inserts
      // new keys before the blank lines that separate sections.
      prvSections.back().last = i;
    }
  }
}

int IniFile::FindSection(const QString& ASecao) const {
  const QString wanted = ASecao.trimmed();
  for (int s = 1; s < static_cast<int>(prvSections.size()); ++s) {
    if (prvSections[s].name.compare(wanted, Qt::CaseInsensitive) == 0) return s;
  }
  return -1;
}

int IniFile::FindKeyLine(int ASection, const QString& AChave) const {
  const QString wanted = AChave.trimmed();
  const int begin = prvSections[ASection].header + 1;
  const int end = ASection + 1 < static_cast<int>(prvSections.size())
                      ? prvSections[ASection + 1].header
                      : static_cast<int>(prvLines.size());
  for (int i = begin; i < end; ++i) {
    QString key, value;
    if (ParseKey(prvLines[i], &key, &value) && key.compare(wanted, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

std::optional<QString> IniFile::Valor(const QString& ASecao, const QString& AChave) const {
  const int s = FindSection(ASecao);
  if (s < 0) return std::nullopt;
  const int line = FindKeyLine(s, AChave);
  if (line < 0) return std::nullopt;
  QString key, value;
  ParseKey(prvLines[line], &key, &value);
  return value;
}

namespace {
// A value, key or section spans one line: line breaks become blanks.
QString UmaLinha(QString ATexto) {
  ATexto.replace(QLatin1String("\r\n"), QLatin1String(" "));
  ATexto.replace(u'\r', u' ');
  ATexto.replace(u'\n', u' ');
  return ATexto;
}
}  // namespace

void IniFile::DefineValor(const QString& ASecao, const QString& AChave, const QString& AValorOriginal) {
  const QString secao = UmaLinha(ASecao).trimmed();
  const QString chave = UmaLinha(AChave).trimmed();
  const QString AValor = UmaLinha(AValorOriginal);
  const QString entry = chave + u'=' + AValor;
  int s = FindSection(secao);
  if (s < 0) {
    // A new section is set apart from the text before it by one blank line, unless the file
    // already ends with a blank line.
    if (!prvLines.empty() && !prvLines.back().trimmed().isEmpty()) prvLines.push_back(QString());
    prvLines.push_back(u'[' + secao + u']');
    prvLines.push_back(entry);
    Reindex();
    return;
  }
  const int line = FindKeyLine(s, chave);
  // Replacing a line in place keeps the line count, so no Reindex is needed on this path.
  if (line >= 0) {
    QString key, value;
    ParseKey(prvLines[line], &key, &value);
    prvLines[line] = key + u'=' + AValor;  // keeps the spelling of the existing key
    return;
  }
  // With the header at 3, a key at 4 and a blank line at 5, last is 4 and the new key lands at 5,
  // pushing the blank line down.
  prvLines.insert(prvLines.begin() + prvSections[s].last + 1, entry);
  Reindex();
}

bool IniFile::RemoveChave(const QString& ASecao, const QString& AChave) {
  const int s = FindSection(ASecao);
  if (s < 0) return false;
  const int line = FindKeyLine(s, AChave);
  if (line < 0) return false;
  // Only the first matching line is removed; a duplicate key further down stays.
  prvLines.erase(prvLines.begin() + line);
  Reindex();
  return true;
}

bool IniFile::RemoveSecao(const QString& ASecao) {
  const int s = FindSection(ASecao);
  if (s < 0) return false;
  const int begin = prvSections[s].header;
  const int end = s + 1 < static_cast<int>(prvSections.size()) ? prvSections[s + 1].header
                                                             : static_cast<int>(prvLines.size());
  // Everything from the header up to the next header goes, including the comments and blank lines
  // that follow the section.
  prvLines.erase(prvLines.begin() + begin, prvLines.begin() + end);
  Reindex();
  return true;
}

QStringList IniFile::Secoes() const {
  QStringList out;
  for (int s = 1; s < static_cast<int>(prvSections.size()); ++s) out << prvSections[s].name;
  return out;
}

QStringList IniFile::Chaves(const QString& ASecao) const {
  QStringList out;
  const int s = FindSection(ASecao);
  if (s < 0) return out;
  const int begin = prvSections[s].header + 1;
  const int end = s + 1 < static_cast<int>(prvSections.size()) ? prvSections[s + 1].header
                                                             : static_cast<int>(prvLines.size());
  for (int i = begin; i < end; ++i) {
    QString key, value;
    if (!ParseKey(prvLines[i], &key, &value)) continue;
    bool seen = false;
    for (const QString& k : out) seen = seen || k.compare(key, Qt::CaseInsensitive) == 0;
    if (!seen) out << key;
  }
  return out;
}

bool IniFile::Grava() {
  QString text;
  for (const QString& line : prvLines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  QByteArray data;
  switch (prvEncoding) {
    case Encoding::Utf8Bom:
      data = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
      break;
    case Encoding::Utf8:
      data = text.toUtf8();
      break;
    case Encoding::Windows1252: {
      QStringEncoder cp1252("windows-1252");
      data = cp1252.encode(text);
      if (cp1252.hasError()) data = text.toUtf8();  // a value the code page cannot hold
      break;
    }
  }
  prvFalha.clear();
  return GravaArquivoAtomico(prvPath, data, -1, &prvFalha);
}
