#pragma once
// Shared fixtures of the tests: a temporary folder per test.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jxc::test {

class TempDirTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path(const QString& name) const { return tmp.filePath(name); }
};

}  // namespace jxc::test
