#pragma once
// Shared fixtures of the tests: a temporary folder per test, copying shipped folders into
// it, and a program folder with the shipped registry and account set.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

namespace jxc::test {

class TempDirTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path(const QString& name) const { return tmp.filePath(name); }
};

// Copies the folder From with everything below it to To (made when missing); files that
// exist at To already stay.
void CopyFolder(const QString& from, const QString& to);

// Root (with or without the trailing '/') becomes a program folder: the ShareDATA laid
// beside the test programs copied in, then the registry data/zt.mdb and the demonstration
// account set DATA/demo.mdb made by EnsureShippedAccountSet.
bool MakeShippedProgramFolder(const QString& root, QString* error);

}  // namespace jxc::test
