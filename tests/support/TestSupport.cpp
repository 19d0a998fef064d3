#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "maintenance/ZT_CreateDB.h"

namespace jxc::test {

void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      CopyFolder(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
  }
}

bool MakeShippedProgramFolder(const QString& root, QString* error) {
  const QString folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA"),
             folder + QStringLiteral("ShareDATA"));
  return EnsureShippedAccountSet(folder, error);
}

}  // namespace jxc::test
