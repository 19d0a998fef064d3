/*
 * Sets up a program folder for tests: the copy runs first, then account set creation, whose result
 * is returned.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>

#include "maintenance/ZT_CreateDB.h"

namespace jxc::test {

bool MakeShippedProgramFolder(const QString& root, QString* error) {
  // The slash keeps "ShareDATA" from fusing with root's last name.
  const QString folder = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA"),
             folder + QStringLiteral("ShareDATA"));
  return EnsureShippedAccountSet(folder, error);
}

}  // namespace jxc::test
