#pragma once
// Shared fixtures of the tests: a temporary folder per test, and copying shipped folders
// into it.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jxc::test {

class TempDirTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path(const QString& name) const { return tmp.filePath(name); }
};

// Copies the folder From with everything below it to To (made when missing); files that
// exist at To already stay.
void CopyFolder(const QString& from, const QString& to);

}  // namespace jxc::test
