// Backup and restore of a file account set on the shipped demonstration set.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base/LoginState.h"
#include "maintenance/AccountSetBackup.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace jxc::test {
namespace {

class BackupTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
    QDir().mkpath(root + QStringLiteral("backup"));
  }
  Database& db() { return DM().MainConnection; }
  int logRows() { return db().scalar(QStringLiteral("select count(*) from GG_LOG_BF")).toInt(); }
  QString backup(const QString& name, QString* error = nullptr) {
    BackupChoice c;
    c.fileName = name;
    QString written, err;
    const bool ok =
        BackupAccountSet(db(), c, QStringLiteral("PC1"), QStringLiteral("001"), &written, &err);
    if (error) *error = err;
    return ok ? written : QString();
  }
};

TEST_F(BackupTest, NameFolderAndLogRow) {
  EXPECT_EQ(
      ProposedBackupName(QStringLiteral("演示账套"), QDateTime(QDate(2026, 3, 6), QTime(9, 5))),
      QStringLiteral("演示账套(202603060905).bak"));
  const QString file = backup(QStringLiteral("a.bak"));
  ASSERT_EQ(file, root + QStringLiteral("backup/a.bak"));
  QString err;
  EXPECT_TRUE(VerifyAccountSetFile(file, AccountSetCoreTables(), &err)) << err.toStdString();
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
  const QueryResult r = db().query(QStringLiteral("select BF_FILE,JQH,CZY,BF_TIME from GG_LOG_BF"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(QDir::fromNativeSeparators(r.rows[0][0].toString()), file);
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("PC1"));
  EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("001"));
  EXPECT_FALSE(r.rows[0][3].toString().isEmpty());
  // The live connection stayed open throughout.
  EXPECT_TRUE(db().isOpen());
}

TEST_F(BackupTest, SecondBackupOfTheSameNameReplacesTheFileAndAddsARow) {
  ASSERT_FALSE(backup(QStringLiteral("same.bak")).isEmpty());
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('77','新组','T')"));
  const QString file = backup(QStringLiteral("same.bak"));
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(logRows(), 2);
  Database copy;
  copy.openSqlite(file, false);
  EXPECT_EQ(copy.scalar(QStringLiteral("select MC from BM_QXZ where BM='77'")).toString(),
            QStringLiteral("新组"));
}

TEST_F(BackupTest, RefusedNamesAndFoldersLeaveNoRow) {
  struct Case {
    const char* name;
    const char* folder;
    const char* message;
  };
  const Case cases[] = {
      {"", "", "[备份文件名称]还没有填写呢！"},
      {"../x.bak", "", "[备份文件名称]只能是文件名，不能含路径！"},
      {"sub/x.bak", "", "[备份文件名称]只能是文件名，不能含路径！"},
      {"x.bak", "/no/such/folder", "备份文件存放位置[/no/such/folder/]不存在。"},
  };
  for (const Case& c : cases) {
    BackupChoice ch;
    ch.fileName = QString::fromUtf8(c.name);
    ch.localFolder = QString::fromUtf8(c.folder);
    QString written, err;
    EXPECT_FALSE(BackupAccountSet(db(), ch, {}, {}, &written, &err)) << c.name;
    EXPECT_EQ(err, QString::fromUtf8(c.message)) << c.name;
  }
  EXPECT_EQ(logRows(), 0);
}

TEST_F(BackupTest, FailingBackupKeepsTheOlderFile) {
  const QString file = backup(QStringLiteral("keep.bak"));
  ASSERT_FALSE(file.isEmpty());
  const QByteArray before = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The temporary file cannot be made: a folder stands in its place.
  QDir().mkpath(file + QStringLiteral(".part/blocker"));
  QString err;
  EXPECT_TRUE(backup(QStringLiteral("keep.bak"), &err).isEmpty());
  EXPECT_FALSE(err.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(logRows(), 1);
}

TEST_F(BackupTest, ServerStatementsAsText) {
  EXPECT_EQ(SqlServerBackupSql(QStringLiteral("jxc"), QStringLiteral("D:\\bak\\a(1).bak")),
            QStringLiteral("BACKUP DATABASE [jxc] TO DISK ='D:\\bak\\a(1).bak'"));
  EXPECT_EQ(SqlServerFileNameSql(QStringLiteral("o'k")),
            QStringLiteral("select * from sysdatabases where name='o''k'"));
  EXPECT_EQ(SqlServerRestoreSql(QStringLiteral("jxc]x"), QStringLiteral("D:\\a.bak"),
                                QStringLiteral("jxc_Data"), QStringLiteral("jxc_Log"),
                                QStringLiteral("C:\\db\\jxc")),
            QStringLiteral("restore database [jxc]]x] from  disk = 'D:\\a.bak'\n"
                           "with replace,move 'jxc_Data' to 'C:\\db\\jxc.mdf'\n"
                           ",move 'jxc_Log' to 'C:\\db\\jxc.ldf'"));
}

TEST_F(BackupTest, RestoreBringsBackTheBackupAndKeepsASafetyCopy) {
  const QString file = backup(QStringLiteral("r.bak"));
  ASSERT_FALSE(file.isEmpty());
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('88','以后','T')"));
  QString safety, err;
  ASSERT_TRUE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                QStringLiteral("演示账套"), &safety, &err))
      << err.toStdString();
  EXPECT_TRUE(db().isOpen());
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from BM_QXZ where BM='88'")).toInt(), 0);
  // The restored set's log is the one inside the backup (taken before its own row).
  EXPECT_EQ(logRows(), 0);
  Database safe;
  safe.openSqlite(safety, false);
  EXPECT_EQ(safe.scalar(QStringLiteral("select count(*) from BM_QXZ where BM='88'")).toInt(), 1);
}

TEST_F(BackupTest, RestoreWhileTheSetIsReadLeavesItAsItWas) {
  const QString file = backup(QStringLiteral("busy.bak"));
  ASSERT_FALSE(file.isEmpty());
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('66','读着','T')"));
  QSqlQuery reading = db().run(QStringLiteral("select * from BM_QXZ"));
  ASSERT_TRUE(reading.next());
  QString safety, err;
  EXPECT_FALSE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                 QStringLiteral("演示账套"), &safety, &err));
  EXPECT_TRUE(err.contains(QStringLiteral("当前账套没有改变")));
  reading.finish();
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from BM_QXZ where BM='66'")).toInt(), 1);
}

TEST_F(BackupTest, RestoreRefusesFilesThatAreNoAccountSet) {
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('99','现在','T')"));
  const QString text = root + QStringLiteral("backup/notes.bak");
  QFile t(text);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("this is not a database\n");
  t.close();
  Database other;
  other.openSqlite(root + QStringLiteral("backup/other.bak"), true);
  other.exec(QStringLiteral("create table T(A int)"));
  other.close();
  // A real backup cut short: its pages fail the check made beside the safety copy.
  const QString whole = backup(QStringLiteral("whole.bak"));
  ASSERT_FALSE(whole.isEmpty());
  const QString cut = root + QStringLiteral("backup/cut.bak");
  ASSERT_TRUE(QFile::copy(whole, cut));
  ASSERT_TRUE(QFile::resize(cut, QFileInfo(whole).size() / 2));
  for (const QString& f : {text, root + QStringLiteral("backup/other.bak"),
                           root + QStringLiteral("backup/missing.bak"), cut}) {
    QString safety, err;
    EXPECT_FALSE(RestoreAccountSet(db(), f, root + QStringLiteral("backup"),
                                   QStringLiteral("演示账套"), &safety, &err))
        << f.toStdString();
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(safety.isEmpty());
  }
  // A refused restore leaves no safety copy behind.
  EXPECT_TRUE(QDir(root + QStringLiteral("backup"))
                  .entryList({QStringLiteral("*恢复前*")}, QDir::Files)
                  .isEmpty());
  EXPECT_EQ(db().scalar(QStringLiteral("select MC from BM_QXZ where BM='99'")).toString(),
            QStringLiteral("现在"));
}

TEST_F(BackupTest, DeletingMarkedRowsRemovesOnlyRegularBakFiles) {
  const QString a = backup(QStringLiteral("a.bak"));
  const QString b = backup(QStringLiteral("b.bak"));
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // Rows pointing at things that are no backup files.
  const QString keepTxt = root + QStringLiteral("keep.txt");
  QFile(keepTxt).open(QIODevice::WriteOnly);
  const QString link = root + QStringLiteral("backup/link.bak");
  QFile::link(keepTxt, link);
  const QString folder = root + QStringLiteral("backup/dir.bak");
  QDir().mkpath(folder);
  for (const QString& f : {keepTxt, link, folder, root + QStringLiteral("gone.bak")})
    db().exec(QStringLiteral("insert into GG_LOG_BF (BF_FILE) values (?)"), {f});
  MarkAllBackupRows(db(), false);
  EXPECT_EQ(DeleteMarkedBackups(db()), 0);
  EXPECT_EQ(logRows(), 6);
  MarkAllBackupRows(db(), true);
  QStringList kept;
  EXPECT_EQ(DeleteMarkedBackups(db(), &kept), 6);
  EXPECT_EQ(logRows(), 0);
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_FALSE(QFile::exists(b));
  EXPECT_TRUE(QFile::exists(keepTxt));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(kept.size(), 3);
}

}  // namespace
}  // namespace jxc::test
