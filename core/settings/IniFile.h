#pragma once
// Settings file with the semantics of a Windows profile file, shared by both programs:
// sections and keys match without regard to case, values are kept as written, every
// write goes to disk at once (atomically, keeping all other lines, comments and order),
// and every read sees the file as it is on disk now. A missing file reads as empty and
// is created by the first write.
//
// Files are read as UTF-8, or as GBK when they are not valid UTF-8 (files left by older
// installations); they are always written back as UTF-8.
//
// Reading a value trims blanks around it and strips one pair of matching surrounding
// quotes ("..." or '...'), as the profile functions do. Lines starting with ';' are
// comments. When a section appears twice its keys are looked up in file order.
#include <QString>
#include <QStringList>
#include <memory>

namespace jxc {

class IniFile {
 public:
  explicit IniFile(const QString& fileName);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  QString FileName() const;

  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue = QString()) const;
  // Decimal, or hexadecimal with "0x" or "$"; anything else (also out of range) gives
  // the default.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  // Stored as integer text: any integer other than 0 is true; other text the default.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // "." as decimal point, never the locale; bad text gives the default.
  double ReadFloat(const QString& section, const QString& key, double defaultValue) const;

  // Writers return false when the file could not be written (see LastError); the file
  // on disk is then unchanged. A value with a line break, a section name with a line
  // break or a bracket, a key with a line break or "=" or starting with
  // ";" or "[", and a number that is not finite are refused the same way.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  bool WriteFloat(const QString& section, const QString& key, double value);

  // Section names in file order (each once, as first spelled).
  QStringList ReadSections() const;
  // Key names of a section in file order.
  QStringList ReadSection(const QString& section) const;
  // "key=value" for each key of a section, values as ReadString gives them.
  QStringList ReadSectionValues(const QString& section) const;
  // A section exists when it holds at least one key.
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  // Removes the section with all its lines; true also when there was nothing to remove.
  bool EraseSection(const QString& section);
  bool DeleteKey(const QString& section, const QString& key);

  QString LastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace jxc
