/*
 * Copies a folder tree by recursion, one directory level per call.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/TestSupport.h"

namespace jxc::test {

void CopyFolder(const QString& from, const QString& to) {
  // mkpath also succeeds on an existing folder, so a copy can merge into one.
  QDir().mkpath(to);
  for (const QFileInfo& fi :
       QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      CopyFolder(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
  }
}

}  // namespace jxc::test
