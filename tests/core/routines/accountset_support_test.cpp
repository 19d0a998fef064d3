// The demonstration account set of the routine tests, made with the creation routine.
// (A unit of its own: the creation header's DbKind differs from the data layer's.)
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "maintenance/ZT_CreateDB.h"

namespace jxc::test {

const QString& DemoAccountSetTemplate() {
  static QTemporaryDir dir;
  static const QString file = [] {
    const QString path = dir.filePath(QStringLiteral("template.mdb"));
    Catalogue cat;
    QString err;
    EXPECT_TRUE(LoadShippedCatalogue(&cat, &err)) << err.toStdString();
    AccountSetFileOptions o;
    o.demo = true;
    o.shareDataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA");
    const CreateResult r = CreateAccountSetFile(path, cat, o);
    EXPECT_TRUE(r.ok) << r.message().toStdString();
    return path;
  }();
  return file;
}

}  // namespace jxc::test
