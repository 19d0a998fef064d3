/*
 * Keeps a settings file as raw lines plus what each parses to, so that a rewrite preserves the
 * text of untouched lines. Reads go through load(), which parses again only when the file's stat
 * data differs from the remembered stamp. Writes go through modify(), which tries for a lock file,
 * reloads, lets a callback edit a copy of the lines and saves it. Typed readers and writers
 * convert on top of ReadString and WriteString. Const readers also refresh the shared Impl state,
 * so threads sharing one object need outside locking.
 */
#include "core/settings/IniFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QUtf8StringView>
#include <cmath>
#include <limits>
#include <vector>

#include "core/text/Gbk.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

enum class LineKind { Other, Section, Key };

// raw is what save() writes back; the other fields only serve lookups. A changed line is therefore
// built anew with parseLine(), which keeps them in step.
struct Line {
  QString raw;
  LineKind kind = LineKind::Other;
  QString name;   // section name or key
  QString value;  // trimmed value as stored (quotes kept)
};

// Identity of the file on disk; a rewrite by rename changes the inode, an edit in place
// the modification time or size.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

FileStamp stampOf(const QString& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Blank lines, comments and lines without a usable key stay Other: they are written back but never
// found by a lookup. "[ Main ] x" gives section "Main"; "a = b=c" gives key "a" and value "b=c",
// since the first "=" splits.
Line parseLine(const QString& raw) {
  Line l;
  l.raw = raw;
  const QString t = raw.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return l;
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    l.kind = LineKind::Section;
    l.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return l;
  }
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq <= 0) return l;
  l.name = t.left(eq).trimmed();
  if (l.name.isEmpty()) return l;
  l.kind = LineKind::Key;
  l.value = t.mid(eq + 1).trimmed();
  return l;
}

QString unquote(const QString& v) {
  // The length test keeps a lone quote character from matching itself as both ends.
  if (v.size() >= 2) {
    const QChar q = v.front();
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
      return v.mid(1, v.size() - 2);
  }
  return v;
}

// Removes the lines of section (its header line included) that drop picks; true when
// any went.
template <class Pred>
bool dropSectionLines(std::vector<Line>& lines, const QString& section, Pred drop) {
  std::vector<Line> kept;
  kept.reserve(lines.size());
  bool inside = false;
  for (Line& l : lines) {
    // A header sets inside before the test, so drop is also offered the header itself, and a
    // section that appears twice is handled in both places.
    if (l.kind == LineKind::Section) inside = sameName(l.name, section);
    if (inside && drop(l)) continue;
    kept.push_back(std::move(l));
  }
  const bool changed = kept.size() != lines.size();
  lines = std::move(kept);
  return changed;
}

}  // namespace

struct IniFile::Impl {
  QString path;
  FileStamp stamp;
  bool loaded = false;
  std::vector<Line> lines;
  QString eol = QStringLiteral("\n");
  bool bom = false;
  QString lastError;

  void load() {
    const FileStamp now = stampOf(path);
    if (loaded && now == stamp) return;
    lines.clear();
    bom = false;
    eol = QStringLiteral("\n");
    // The stamp dates from before the read, so a change made during the read shows up as a
    // difference at the next load().
    stamp = now;
    // Set before the early returns: an absent or unreadable file counts as loaded and is retried
    // only once its stamp changes.
    loaded = true;
    if (!now.exists) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;  // unreadable reads as empty
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      bom = true;
      bytes.remove(0, 3);
    }
    const QString text =
        (bom || QUtf8StringView(bytes).isValidUtf8()) ? QString::fromUtf8(bytes) : FromGbk(bytes);
    // One CRLF anywhere makes save() end every line with CRLF, mixed files included.
    if (text.contains(QLatin1String("\r\n"))) eol = QStringLiteral("\r\n");
    QStringList raw = text.split(QLatin1Char('\n'));
    // save() ends each line with eol, so keeping this empty piece would add a blank line at every
    // rewrite. An empty file ends up with no lines.
    if (!raw.isEmpty() && raw.back().isEmpty()) raw.pop_back();  // final line break
    lines.reserve(static_cast<size_t>(raw.size()));
    for (QString& r : raw) {
      if (r.endsWith(QLatin1Char('\r'))) r.chop(1);
      lines.push_back(parseLine(r));
    }
  }

  // Walks the key lines of a section (all its occurrences), in file order.
  template <typename F>
  void forKeys(const QString& section, F&& f) const {
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      if (l.kind == LineKind::Section) {
        inside = sameName(l.name, section);
      } else if (inside && l.kind == LineKind::Key) {
        if (!f(i, l)) return;
      }
    }
  }

  // The first match in file order wins over later duplicates. The pointer goes into lines and is
  // valid only until the next load() or save().
  const Line* findKey(const QString& section, const QString& key) const {
    const Line* found = nullptr;
    forKeys(section, [&](size_t, const Line& l) {
      if (!sameName(l.name, key)) return true;
      found = &l;
      return false;
    });
    return found;
  }

  bool save(const std::vector<Line>& newLines) {
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QString text;
    for (const Line& l : newLines) {
      text += l.raw;
      text += eol;
    }
    QByteArray bytes = text.toUtf8();
    if (bom) bytes.prepend("\xEF\xBB\xBF");
    QSaveFile out(path);
    // QSaveFile writes a temporary file that commit() renames over the target, so a failure at any
    // of the three steps leaves the old file in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
      lastError = QStringLiteral("无法写入文件 %1：%2").arg(path, out.errorString());
      loaded = false;  // re-read whatever is on disk
      return false;
    }
    lines = newLines;
    stamp = stampOf(path);
    lastError.clear();
    return true;
  }

  // Read-modify-write under a lock beside the file, so that two programs writing at
  // the same moment do not lose each other's change. Edit returns false for "no change".
  template <typename Edit>
  bool modify(Edit&& edit) {
    const QFileInfo info(path);
    QLockFile lock(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                   QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(3000);  // write anyway rather than lose the value
    // Drops the cache whatever the stamp says, so the edit starts from the lines on disk now,
    // including what another program wrote while this one waited for the lock.
    loaded = false;
    load();
    std::vector<Line> copy = lines;
    const bool changed = edit(copy);
    const bool ok = !changed || save(copy);
    if (locked) lock.unlock();
    return ok;
  }
};

IniFile::IniFile(const QString& fileName) : d(std::make_unique<Impl>()) { d->path = fileName; }
IniFile::~IniFile() = default;

QString IniFile::FileName() const { return d->path; }
// Describes the last refusal or failed save; a call that changes nothing does not clear it, so
// consult it only after a writer returned false.
QString IniFile::LastError() const { return d->lastError; }

// The default stands in only for an absent key: "name=" with nothing after it gives empty text.
QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
  d->load();
  const Line* l = d->findKey(section, key);
  return l ? unquote(l->value) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  QString s = ReadString(section, key);
  bool ok = false;
  qlonglong v = 0;
  // "0x1F" becomes "$1F" and reads as 31; "0x" alone is too short, falls to the decimal parse and
  // gives the default.
  if (s.size() > 2 && s[0] == QLatin1Char('0') &&
      (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X'))) {
    s = QLatin1Char('$') + s.mid(2);
  }
  if (s.startsWith(QLatin1Char('$'))) {
    const QString digits = s.mid(1);
    // toLongLong takes a sign itself, so "$+5" would pass as 5 without this test.
    if (!digits.isEmpty() && !digits.startsWith(QLatin1Char('-')) &&
        !digits.startsWith(QLatin1Char('+'))) {
      v = digits.toLongLong(&ok, 16);
      // Hexadecimal text names the 32 bits, as the profile reader takes it: $FFFFFFFF is -1.
      if (ok && v >= 0 && v <= 0xFFFFFFFFLL) return static_cast<int>(static_cast<quint32>(v));
    }
    return defaultValue;
  }
  v = s.toLongLong(&ok, 10);
  if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(v);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
  const QString s = ReadString(section, key);
  bool ok = false;
  const double v = s.toDouble(&ok);  // QString::toDouble is locale-independent
  return ok && std::isfinite(v) ? v : defaultValue;
}

// Refuses bad names and values before any file access, then takes one of three ways: replace the
// first matching key in place, which is the one ReadString finds, add the key to an existing
// section, or append a new section at the end.
bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (key.trimmed().isEmpty()) {
    d->lastError = QStringLiteral("键名不能为空");
    return false;
  }
  // Every name and value stays on its own line: a line break would start lines of its own
  // (a section "[..]" or another key), and a bracket, "=" or ";" in a name would read back
  // as something else.
  const auto breaks = [](const QString& t) {
    return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t.contains(QChar(0));
  };
  if (breaks(section) || section.contains(QLatin1Char('[')) || section.contains(QLatin1Char(']'))) {
    d->lastError = QStringLiteral("节名[%1]中不能含有换行符或方括号").arg(section);
    return false;
  }
  const QString k = key.trimmed();
  if (breaks(key) || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';')) ||
      k.startsWith(QLatin1Char('['))) {
    d->lastError =
        QStringLiteral("键名[%1]中不能含有换行符或等号，也不能以分号或方括号开头").arg(k);
    return false;
  }
  if (breaks(value)) {
    d->lastError = QStringLiteral("键[%1]的值中不能含有换行符").arg(k);
    return false;
  }
  return d->modify([&](std::vector<Line>& lines) {
    const QString raw = key.trimmed() + QLatin1Char('=') + value;
    bool inside = false;
    qsizetype header = -1;
    qsizetype lastKey = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      Line& l = lines[i];
      if (l.kind == LineKind::Section) {
        inside = sameName(l.name, section);
        if (inside && header < 0) {
          header = static_cast<qsizetype>(i);
          lastKey = header;
        }
      } else if (inside && l.kind == LineKind::Key) {
        if (sameName(l.name, key.trimmed())) {
          // Compared with the stored text, quotes included, so writing abc over "abc" does change
          // the file.
          if (l.value == value.trimmed()) return false;      // leave the line as it is
          l = parseLine(l.name + QLatin1Char('=') + value);  // key keeps its spelling
          return true;
        }
        if (header >= 0) lastKey = static_cast<qsizetype>(i);
      }
    }
    if (header < 0) {
      lines.push_back(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
      lines.push_back(parseLine(raw));
    } else {
      // Inserting after the last key keeps blank lines before the next section where they are:
      // with the lines [A], x=1, blank, [B], adding z to A has lastKey 1 and inserts at 2.
      lines.insert(lines.begin() + lastKey + 1, parseLine(raw));
    }
    return true;
  });
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteFloat(const QString& section, const QString& key, double value) {
  if (!std::isfinite(value)) {
    d->lastError = QStringLiteral("键[%1]的值不是有效的数值").arg(key.trimmed());
    return false;
  }
  return WriteString(section, key, ShortestDecimalText(value));
}

// Lists a section even when it has no keys, unlike SectionExists().
QStringList IniFile::ReadSections() const {
  d->load();
  QStringList out;
  for (const Line& l : d->lines) {
    if (l.kind != LineKind::Section) continue;
    if (!out.contains(l.name, Qt::CaseInsensitive)) out << l.name;
  }
  return out;
}

QStringList IniFile::ReadSection(const QString& section) const {
  d->load();
  QStringList out;
  d->forKeys(section, [&](size_t, const Line& l) {
    if (!out.contains(l.name, Qt::CaseInsensitive)) out << l.name;
    return true;
  });
  return out;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
  d->load();
  QStringList out;
  QStringList seen;
  d->forKeys(section, [&](size_t, const Line& l) {
    if (seen.contains(l.name, Qt::CaseInsensitive)) return true;
    seen << l.name;
    out << l.name + QLatin1Char('=') + unquote(l.value);
    return true;
  });
  return out;
}

bool IniFile::SectionExists(const QString& section) const {
  d->load();
  bool any = false;
  d->forKeys(section, [&](size_t, const Line&) {
    any = true;
    return false;
  });
  return any;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  d->load();
  return d->findKey(section, key) != nullptr;
}

bool IniFile::EraseSection(const QString& section) {
  return d->modify([&](std::vector<Line>& lines) {
    // Every line up to the next section header goes, comments and blank lines included, in each
    // occurrence of the section.
    return dropSectionLines(lines, section, [](const Line&) { return true; });
  });
}

// Removes all duplicates too; otherwise a later one would surface as the key's value. The header
// and comments stay, so the section can be left without keys.
bool IniFile::DeleteKey(const QString& section, const QString& key) {
  const QString name = key.trimmed();
  return d->modify([&](std::vector<Line>& lines) {
    return dropSectionLines(lines, section, [&](const Line& l) {
      return l.kind == LineKind::Key && sameName(l.name, name);
    });
  });
}

}  // namespace jxc
