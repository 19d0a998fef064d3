/*
 * Checks that a resource built into the test program can be written out as an ordinary file. The
 * success case compares the result with the resource's own bytes; the failure cases check for a
 * false result and no leftover target.
 */
#include "core/settings/ResourceFile.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {
// The test program's own resource (resourcefile_test.qrc), with a zero byte in it.
const QString kType = QStringLiteral("TestRes");
const QString kName = QStringLiteral("resource_sample.bin");

// Reads a resource (":/...") or a disk file alike; failure gives an empty array.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class ResourceFileTest : public test::TempDirTest {};

// The emptiness check comes first, since two failed reads would otherwise compare as equal.
TEST_F(ResourceFileTest, WritesTheResourceBytesOverAnyOldFile) {
  const QByteArray expected = readAll(QStringLiteral(":/") + kType + QLatin1Char('/') + kName);
  ASSERT_FALSE(expected.isEmpty());
  const QString target = path(QStringLiteral("SelfRenew.exe"));
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old updater");
  old.close();
  EXPECT_TRUE(SaveResourceToFile(kType, kName, target));
  EXPECT_EQ(readAll(target), expected);
}

TEST_F(ResourceFileTest, FailuresReturnFalseAndLeaveNoFile) {
  const QString target = path(QStringLiteral("SelfRenew.exe"));
  EXPECT_FALSE(SaveResourceToFile(QStringLiteral("MyRes"), QStringLiteral("NoSuchThing"), target));
  EXPECT_FALSE(QFile::exists(target));
  // A missing target folder is a failure; it is not created.
  EXPECT_FALSE(SaveResourceToFile(kType, kName, path(QStringLiteral("missing/dir/x.exe"))));
  // An ordinary disk path is refused as a source, even where that file could be read.
  EXPECT_FALSE(SaveResourcePathToFile(QStringLiteral("/etc/hostname"), target));  // not ours
  EXPECT_FALSE(QFile::exists(target));
}
