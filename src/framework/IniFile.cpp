#include "framework/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
QString TrimIni(const QString& s) { return s.trimmed(); }

bool IsSectionHeader(const QString& ALine, QString* AName) {
  const QString t = ALine.trimmed();
  if (!t.startsWith(u'[')) return false;
  const int close = t.indexOf(u']');
  if (close < 0) return false;
  *AName = t.mid(1, close - 1).trimmed();
  return true;
}
}  // namespace

IniFile::IniFile(QString APath) : path_(std::move(APath)) {}

bool IniFile::ParseKey(const QString& ALine, QString* AKey, QString* AValue) {
  const QString t = ALine.trimmed();
  if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return false;
  const int eq = t.indexOf(u'=');
  if (eq <= 0) return false;
  *AKey = TrimIni(t.left(eq));
  if (AKey->isEmpty()) return false;
  *AValue = TrimIni(t.mid(eq + 1));
  return true;
}

bool IniFile::Carrega() {
  lines_.clear();
  encoding_ = Encoding::Utf8;
  QFile f(path_);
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
    encoding_ = Encoding::Utf8Bom;
    text = QString::fromUtf8(data.mid(3));
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(data);
    if (utf8.hasError()) {
      encoding_ = Encoding::Windows1252;
      QStringDecoder cp1252("windows-1252");
      text = cp1252.decode(data);
    }
  }
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  if (!text.isEmpty() || !data.isEmpty()) {
    for (const QString& line : text.split(u'\n')) lines_.push_back(line);
  }
  Reindex();
  return true;
}

void IniFile::Reindex() {
  sections_.clear();
  sections_.push_back(Section{QString(), -1, -1});
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    QString name;
    if (IsSectionHeader(lines_[i], &name)) {
      sections_.push_back(Section{name, i, i});
    } else if (!lines_[i].trimmed().isEmpty()) {
      sections_.back().last = i;
    }
  }
}

int IniFile::FindSection(const QString& ASecao) const {
  const QString wanted = ASecao.trimmed();
  for (int s = 1; s < static_cast<int>(sections_.size()); ++s) {
    if (sections_[s].name.compare(wanted, Qt::CaseInsensitive) == 0) return s;
  }
  return -1;
}

int IniFile::FindKeyLine(int ASection, const QString& AChave) const {
  const QString wanted = AChave.trimmed();
  const int begin = sections_[ASection].header + 1;
  const int end = ASection + 1 < static_cast<int>(sections_.size())
                      ? sections_[ASection + 1].header
                      : static_cast<int>(lines_.size());
  for (int i = begin; i < end; ++i) {
    QString key, value;
    if (ParseKey(lines_[i], &key, &value) && key.compare(wanted, Qt::CaseInsensitive) == 0)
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
  ParseKey(lines_[line], &key, &value);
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
    if (!lines_.empty() && !lines_.back().trimmed().isEmpty()) lines_.push_back(QString());
    lines_.push_back(u'[' + secao + u']');
    lines_.push_back(entry);
    Reindex();
    return;
  }
  const int line = FindKeyLine(s, chave);
  if (line >= 0) {
    QString key, value;
    ParseKey(lines_[line], &key, &value);
    lines_[line] = key + u'=' + AValor;  // keeps the spelling of the existing key
    return;
  }
  lines_.insert(lines_.begin() + sections_[s].last + 1, entry);
  Reindex();
}

bool IniFile::RemoveChave(const QString& ASecao, const QString& AChave) {
  const int s = FindSection(ASecao);
  if (s < 0) return false;
  const int line = FindKeyLine(s, AChave);
  if (line < 0) return false;
  lines_.erase(lines_.begin() + line);
  Reindex();
  return true;
}

bool IniFile::RemoveSecao(const QString& ASecao) {
  const int s = FindSection(ASecao);
  if (s < 0) return false;
  const int begin = sections_[s].header;
  const int end = s + 1 < static_cast<int>(sections_.size()) ? sections_[s + 1].header
                                                             : static_cast<int>(lines_.size());
  lines_.erase(lines_.begin() + begin, lines_.begin() + end);
  Reindex();
  return true;
}

QStringList IniFile::Secoes() const {
  QStringList out;
  for (int s = 1; s < static_cast<int>(sections_.size()); ++s) out << sections_[s].name;
  return out;
}

QStringList IniFile::Chaves(const QString& ASecao) const {
  QStringList out;
  const int s = FindSection(ASecao);
  if (s < 0) return out;
  const int begin = sections_[s].header + 1;
  const int end = s + 1 < static_cast<int>(sections_.size()) ? sections_[s + 1].header
                                                             : static_cast<int>(lines_.size());
  for (int i = begin; i < end; ++i) {
    QString key, value;
    if (!ParseKey(lines_[i], &key, &value)) continue;
    bool seen = false;
    for (const QString& k : out) seen = seen || k.compare(key, Qt::CaseInsensitive) == 0;
    if (!seen) out << key;
  }
  return out;
}

bool IniFile::Grava() {
  QString text;
  for (const QString& line : lines_) {
    text += line;
    text += QLatin1String("\r\n");
  }
  QByteArray data;
  switch (encoding_) {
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
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(data) != data.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}
