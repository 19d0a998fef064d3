/*
 * Decides which folder holds the program's data and opens the two settings files there.
 * ProgramFolder() takes the executable's folder when a file can be created in it, else a per-user
 * folder that first receives whatever shipped files it lacks; the answer is kept for the life of
 * the process. ProgramPath() resolves relative names against that folder, and OpenSettingsFiles()
 * builds the global IniFile objects from such paths. A QCoreApplication must exist before the
 * first lookup, since the executable's folder comes from it.
 */
#include "core/settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

QString withSlash(QString p) {
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

QString& testOverride() {
  static QString p;
  return p;
}

QString decideFolder() {
  const QString exeDir = withSlash(QCoreApplication::applicationDirPath());
  if (IsFolderWritable(exeDir)) return exeDir;
  const QString user = UserProgramFolder();
  QDir().mkpath(user);
  // Copy what is missing at every start, so files added by a newer build arrive too.
  CopyShippedFiles(exeDir, user);
  return user;
}

bool copyOne(const QString& from, const QString& to, int& copied) {
  // An existing file is left alone and not counted, so the user's changes outlive later starts.
  if (QFileInfo::exists(to)) return true;
  QDir().mkpath(QFileInfo(to).absolutePath());
  if (!QFile::copy(from, to)) return false;
  // Shipped files may be read-only in the installed copy; the user's copy must not be.
  QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
  ++copied;
  return true;
}

}  // namespace

QString ProgramFolder() {
  // The override is checked on every call and before the static, so tests that set it first do not
  // trigger the copying.
  if (!testOverride().isEmpty()) return testOverride();
  static const QString folder = decideFolder();
  return folder;
}

QString ProgramPath(const QString& relative) {
  QString p = relative;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isAbsolutePath(p)) return p;
  return ProgramFolder() + p;
}

void SetProgramFolderForTests(const QString& path) {
  testOverride() = path.isEmpty() ? QString() : withSlash(path);
}

QString UserProgramFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return withSlash(base) + QStringLiteral("jxc/");
}

bool IsFolderWritable(const QString& dir) {
  if (!QFileInfo(dir).isDir()) return false;
  // Creating a real file also detects read-only mounts; the probe is deleted when it goes out of
  // scope.
  QTemporaryFile probe(withSlash(dir) + QStringLiteral(".jxc-write-test-XXXXXX"));
  return probe.open();
}

int CopyShippedFiles(const QString& fromDir, const QString& toDir) {
  static const char* const folders[] = {"data",  "DATA",          "ShareDATA",     "Navigator",
                                        "Sound", "PrintFormatDJ", "PrintFormatBB", "templates"};
  const QString from = withSlash(fromDir);
  const QString to = withSlash(toDir);
  int copied = 0;
  bool failed = false;
  for (const char* f : folders) {
    const QString src = from + QLatin1String(f);
    if (!QFileInfo(src).isDir()) continue;
    QDirIterator it(src, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString rel = QDir(from).relativeFilePath(file);
      if (!copyOne(file, to + rel, copied)) failed = true;
    }
  }
  const QStringList inis = QDir(from).entryList({QStringLiteral("*.ini")}, QDir::Files);
  for (const QString& name : inis)
    if (!copyOne(from + name, to + name, copied)) failed = true;
  // One failed copy does not stop the others, so -1 may come back after some files were copied.
  return failed ? -1 : copied;
}

void OpenSettingsFiles() {
  // May be called again: the old objects go first, so pointers to them taken earlier become
  // invalid.
  delete Pub_DefaultIni;
  delete Pub_PrintFormatIni;
  Pub_DefaultIni = new IniFile(ProgramPath(QStringLiteral("Default.ini")));
  Pub_PrintFormatIni = new IniFile(ProgramPath(QStringLiteral("PrintFormat.ini")));
}

void CloseDefaultIni() {
  delete Pub_DefaultIni;
  // Null makes a second close harmless and lets OpenSettingsFiles() delete it again.
  Pub_DefaultIni = nullptr;
}

void CloseSettingsFiles() {
  CloseDefaultIni();
  delete Pub_PrintFormatIni;
  Pub_PrintFormatIni = nullptr;
}

}  // namespace jxc
