/*
 * Checks where the program looks for its files, how a user folder is first filled, and how the
 * global settings objects are opened there. Tests point the program folder at a temporary
 * directory or pass folders directly, then compare paths and file contents. The folder and the
 * Pub_ pointers are process-wide, so the fixture resets them after each test.
 */
#include "core/settings/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// Creates missing parent folders first, because QFile::open does not. A failed ASSERT ends this
// helper but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A missing file reads as empty, so the comparisons use non-empty contents.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Closes the settings objects before the folder is reset, so none bound to a temporary directory
// is left for the next test.
class ProgramFolderTest : public test::TempDirTest {
 protected:
  void TearDown() override {
    CloseSettingsFiles();
    SetProgramFolderForTests(QString());
  }
};

}  // namespace

TEST_F(ProgramFolderTest, BuildTreeIsTheExecutablesFolder) {
  // The tests run from the build's bin folder, which is writable.
  EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/"));
}

// Stored Windows-style names work on other systems: data\zt.mdb becomes data/zt.mdb under the
// program folder. An absolute path is returned without the folder in front.
TEST_F(ProgramFolderTest, PathsAcceptBackslashes) {
  SetProgramFolderForTests(tmp.path());
  const QString base = tmp.path() + QStringLiteral("/");
  EXPECT_EQ(ProgramFolder(), base);
  EXPECT_EQ(ProgramPath(QStringLiteral("data\\zt.mdb")), base + QStringLiteral("data/zt.mdb"));
  EXPECT_EQ(ProgramPath(QStringLiteral("PrintFormatDJ/XSD.kvz")),
            base + QStringLiteral("PrintFormatDJ/XSD.kvz"));
  EXPECT_EQ(ProgramPath(QStringLiteral("Default.ini")), base + QStringLiteral("Default.ini"));
  EXPECT_EQ(ProgramPath(QStringLiteral("/var/backup/a.bak")), QStringLiteral("/var/backup/a.bak"));
}

TEST_F(ProgramFolderTest, ShippedFilesAreCopiedWithoutOverwriting) {
  const QString ship = path(QStringLiteral("ship"));
  const QString user = path(QStringLiteral("user"));
  writeFile(ship + "/data/zt.mdb", "registry");
  writeFile(ship + "/ShareDATA/sub/BM_SP.dat", "seed");
  writeFile(ship + "/Navigator/index.htm", "<html/>");
  writeFile(ship + "/Default.ini", "[Public]\nJD=2\n");
  writeFile(ship + "/backoffice", "program");  // not a shipped data file
  writeFile(ship + "/Other/x.txt", "not shipped");
  writeFile(user + "/Default.ini", "[Public]\nJD=4\n");  // the user's own settings

  // The three are zt.mdb, BM_SP.dat in its subfolder and index.htm; Default.ini is not counted
  // because the user's copy is kept.
  EXPECT_EQ(CopyShippedFiles(ship, user), 3);
  EXPECT_EQ(readFile(user + "/data/zt.mdb"), QByteArray("registry"));
  EXPECT_EQ(readFile(user + "/ShareDATA/sub/BM_SP.dat"), QByteArray("seed"));
  EXPECT_EQ(readFile(user + "/Default.ini"), QByteArray("[Public]\nJD=4\n"));
  EXPECT_FALSE(QFile::exists(user + "/backoffice"));
  EXPECT_FALSE(QFile::exists(user + "/Other/x.txt"));

  // A second start copies nothing and keeps the user's changes.
  writeFile(user + "/data/zt.mdb", "changed");
  EXPECT_EQ(CopyShippedFiles(ship, user), 0);
  EXPECT_EQ(readFile(user + "/data/zt.mdb"), QByteArray("changed"));
  EXPECT_TRUE(IsFolderWritable(user));
  // A folder that does not exist counts as not writable.
  EXPECT_FALSE(IsFolderWritable(path(QStringLiteral("missing"))));
}

// PrintFormat.ini does not exist yet, but its object does; the file appears with the first write.
TEST_F(ProgramFolderTest, SettingsFilesOpenInTheProgramFolder) {
  SetProgramFolderForTests(tmp.path());
  writeFile(path("Default.ini"), "[Public]\nJD=3\n");
  OpenSettingsFiles();
  ASSERT_NE(Pub_DefaultIni, nullptr);
  ASSERT_NE(Pub_PrintFormatIni, nullptr);
  EXPECT_EQ(Pub_DefaultIni->ReadInteger("Public", "JD", 2), 3);
  EXPECT_EQ(Pub_PrintFormatIni->FileName(), path("PrintFormat.ini"));
  ASSERT_TRUE(Pub_PrintFormatIni->WriteString("XSD", "FileName", "XSD.kvz"));
  EXPECT_TRUE(QFile::exists(path("PrintFormat.ini")));
  CloseDefaultIni();
  // Closing also clears the global pointer, so later code can test it for null.
  EXPECT_EQ(Pub_DefaultIni, nullptr);
  EXPECT_NE(Pub_PrintFormatIni, nullptr);  // lives until the process ends
}
