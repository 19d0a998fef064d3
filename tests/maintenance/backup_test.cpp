// Backup and restore of a file account set on the shipped demonstration set.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/base/LoginState.h"
#include "maintenance/AccountSetBackup.h"
#include "tests/maintenance/MaintenanceFixture.h"
#include "tests/maintenance/VariedAccountSet.h"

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
  // The bytes of the live set: its file and its write-ahead log.
  QByteArray liveBytes() {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& f :
         {dataFile(QStringLiteral("demo.mdb")), dataFile(QStringLiteral("demo.mdb-wal"))}) {
      QFile file(f);
      if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
      h.addData(QByteArray("|"));
    }
    return h.result();
  }
  // Runs statements on a file with SQLite itself (no journal of WAL kind).
  static void onFile(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(h);
  }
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

TEST_F(BackupTest, ServerRestoreStatementsAsText) {
  struct Path {
    const char* file;
    const char* base;
  };
  const Path paths[] = {
      {"C:\\Program Files\\Microsoft SQL Server\\MSSQL.1\\MSSQL\\Data\\jxc.mdf   ",
       "C:\\Program Files\\Microsoft SQL Server\\MSSQL.1\\MSSQL\\Data\\jxc"},
      {"D:\\db\\jxc", "D:\\db\\jxc"},
      {"D:\\db.v2\\jxc.data.mdf", "D:\\db.v2\\jxc.data"},
  };
  for (const Path& p : paths)
    EXPECT_EQ(SqlServerBasePath(QString::fromUtf8(p.file)), QString::fromUtf8(p.base)) << p.file;
  EXPECT_EQ(SqlServerUseSql(QStringLiteral("jxc]x")), QStringLiteral("use [jxc]]x]"));

  QStringList ran;
  QString failOn;
  ServerSession s;
  s.exec = [&](const QString& sql) {
    ran << sql;
    if (!failOn.isEmpty() && sql.startsWith(failOn))
      throw DbError(DbErrorKind::Other, QStringLiteral("数据库正在使用"));
  };
  s.query = [&](const QString& sql) {
    ran << sql;
    QueryResult r;
    if (sql.startsWith(QLatin1String("select"))) {
      r.columns = QStringList{QStringLiteral("name"), QStringLiteral("filename")};
      r.rows << QVariantList{QStringLiteral("jxc"), QStringLiteral("C:\\MSSQL.1\\Data\\jxc.mdf ")};
    } else {
      // The log file listed first: the files are told by their type.
      r.columns = QStringList{QStringLiteral("LogicalName"), QStringLiteral("PhysicalName"),
                              QStringLiteral("Type")};
      r.rows << QVariantList{QStringLiteral("jxc_Log"), QStringLiteral("x.ldf"),
                             QStringLiteral("L")}
             << QVariantList{QStringLiteral("jxc_Data"), QStringLiteral("x.mdf"),
                             QStringLiteral("D")};
    }
    return r;
  };
  QString safety, err;
  const QString bak = QStringLiteral("D:\\bak\\jxc(1).bak");
  ASSERT_TRUE(RestoreServerAccountSet(s, QStringLiteral("jxc"), bak,
                                      QStringLiteral("20260306101500"), &safety, &err))
      << err.toStdString();
  EXPECT_EQ(safety, QStringLiteral("C:\\MSSQL.1\\Data\\jxc(恢复前20260306101500).bak"));
  const QStringList expected{
      QStringLiteral("use master"),
      QStringLiteral("select * from sysdatabases where name='jxc'"),
      QStringLiteral("restore filelistonly from disk ='D:\\bak\\jxc(1).bak'"),
      QStringLiteral(
          "BACKUP DATABASE [jxc] TO DISK ='C:\\MSSQL.1\\Data\\jxc(恢复前20260306101500).bak'"),
      QStringLiteral("restore database [jxc] from  disk = 'D:\\bak\\jxc(1).bak'\n"
                     "with replace,move 'jxc_Data' to 'C:\\MSSQL.1\\Data\\jxc.mdf'\n"
                     ",move 'jxc_Log' to 'C:\\MSSQL.1\\Data\\jxc.ldf'"),
      QStringLiteral("use [jxc]")};
  EXPECT_EQ(ran, expected);
  // The server refuses the restore: its reason is the failure, and the connection goes
  // back to the account set's database all the same.
  ran.clear();
  failOn = QStringLiteral("restore database");
  EXPECT_FALSE(
      RestoreServerAccountSet(s, QStringLiteral("jxc"), bak, QStringLiteral("1"), &safety, &err));
  EXPECT_EQ(err, QStringLiteral("数据库正在使用"));
  EXPECT_EQ(ran.last(), QStringLiteral("use [jxc]"));
  // Without "use master" nothing else runs.
  ran.clear();
  failOn = QStringLiteral("use master");
  EXPECT_FALSE(
      RestoreServerAccountSet(s, QStringLiteral("jxc"), bak, QStringLiteral("1"), &safety, &err));
  EXPECT_EQ(ran, QStringList{QStringLiteral("use master")});
  EXPECT_TRUE(safety.isEmpty());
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

// A varied set comes back from its backup table by table, and the safety copy of the set
// it replaced is in the restored log, to be restored or deleted like any backup.
TEST_F(BackupTest, VariedSetComesBackAndTheSafetyCopyIsLogged) {
  FillVaried(db());
  const QString before = DumpVaried(db());
  const QString file = backup(QStringLiteral("varied.bak"));
  ASSERT_FALSE(file.isEmpty());
  db().exec(QStringLiteral("delete from SP_PIC"));
  db().exec(QStringLiteral("update BM_SP set MC='以后'"));
  const RestoreOutcome r = RestoreCurrentAccountSet(
      db(), file, root + QStringLiteral("backup"), QStringLiteral("演示账套"),
      QStringLiteral("demo"), QStringLiteral("PC2"), QStringLiteral("002"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.successText(), QStringLiteral("数据恢复成功！"));
  EXPECT_EQ(DumpVaried(db()).toStdString(), before.toStdString());
  const QueryResult log = db().query(QStringLiteral("select BF_FILE,JQH,CZY from GG_LOG_BF"));
  ASSERT_EQ(log.rows.size(), 1);
  EXPECT_EQ(QDir::fromNativeSeparators(log.rows[0][0].toString()), r.safetyCopy);
  EXPECT_EQ(log.rows[0][1].toString(), QStringLiteral("PC2"));
  EXPECT_EQ(log.rows[0][2].toString(), QStringLiteral("002"));
  Database safe;
  safe.openSqlite(r.safetyCopy, false);
  EXPECT_EQ(safe.scalar(QStringLiteral("select count(*) from SP_PIC")).toInt(), 0);
  safe.close();
  MarkAllBackupRows(db(), true);
  EXPECT_EQ(DeleteMarkedBackups(db()), 1);
  EXPECT_FALSE(QFile::exists(r.safetyCopy));
}

// A backup made by a newer program is refused before anything is written, naming both
// versions; so is a file that is no account set.
TEST_F(BackupTest, RefusedRestoresLeaveTheLiveSetByteIdentical) {
  const QString file = backup(QStringLiteral("newer.bak"));
  ASSERT_FALSE(file.isEmpty());
  onFile(file,
         "update GG_XTBL set SoftVersion='Ver29.0101';"
         "create table GG_LATER(A int);alter table BM_SP add LATER_COL varchar(5)");
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('99','现在','T')"));
  db().exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
  const QByteArray live = liveBytes();
  const int backups = int(QDir(root + QStringLiteral("backup")).entryList(QDir::Files).size());
  EXPECT_EQ(FileSoftVersion(file), QStringLiteral("Ver29.0101"));
  QString safety, err;
  EXPECT_FALSE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                 QStringLiteral("演示账套"), &safety, &err));
  EXPECT_TRUE(err.contains(QStringLiteral("Ver29.0101")) && err.contains(Pub_SoftVersion))
      << err.toStdString();
  EXPECT_TRUE(safety.isEmpty());
  const QString text = root + QStringLiteral("backup/notes.bak");
  QFile t(text);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("not a database");
  t.close();
  const RestoreOutcome r = RestoreCurrentAccountSet(db(), text, root + QStringLiteral("backup"),
                                                    QStringLiteral("演示账套"), {}, {}, {});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_EQ(liveBytes(), live);
  EXPECT_EQ(int(QDir(root + QStringLiteral("backup")).entryList(QDir::Files).size()), backups + 1);
  // The same version, or none, is no refusal.
  onFile(file, "update GG_XTBL set SoftVersion=null");
  EXPECT_TRUE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                QStringLiteral("演示账套"), &safety, &err))
      << err.toStdString();
}

// Older files have pages of 1024 bytes: such a set restores into the live set of 4096.
TEST_F(BackupTest, SetWithAnotherPageSizeRestores) {
  FillVaried(db());
  const QString before = DumpVaried(db());
  const QString file = backup(QStringLiteral("small.bak"));
  ASSERT_FALSE(file.isEmpty());
  onFile(file, "pragma page_size=1024;vacuum");
  {
    Database check;
    check.openSqlite(file, false);
    ASSERT_EQ(check.scalar(QStringLiteral("pragma page_size")).toInt(), 1024);
  }
  const int livePage = db().scalar(QStringLiteral("pragma page_size")).toInt();
  ASSERT_NE(livePage, 1024);
  db().exec(QStringLiteral("delete from BM_SP"));
  QString safety, err;
  ASSERT_TRUE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                QStringLiteral("演示账套"), &safety, &err))
      << err.toStdString();
  EXPECT_EQ(DumpVaried(db()).toStdString(), before.toStdString());
  EXPECT_EQ(db().scalar(QStringLiteral("pragma page_size")).toInt(), livePage);
  EXPECT_EQ(QDir(root + QStringLiteral("backup")).entryList({QStringLiteral("*.tmp")}).size(), 0);
}

// A restored set that the catalogue upgrade cannot bring up to date is restored, and the
// message says what was not made.
TEST_F(BackupTest, RestoreTellsWhatTheUpgradeCouldNotMake) {
  const QString file = backup(QStringLiteral("old.bak"));
  ASSERT_FALSE(file.isEmpty());
  // A table without its key column: a key column cannot be added to an existing table.
  onFile(file, "drop table BM_FJTX;create table BM_FJTX(MC varchar(50))");
  const RestoreOutcome r =
      RestoreCurrentAccountSet(db(), file, root + QStringLiteral("backup"),
                               QStringLiteral("演示账套"), {}, QStringLiteral("PC1"), {});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.notUpgraded.contains(QStringLiteral("BM_FJTX"))) << r.notUpgraded.toStdString();
  EXPECT_TRUE(r.successText().startsWith(QStringLiteral("数据恢复成功！\r\n\r\n")));
  EXPECT_TRUE(r.successText().contains(r.notUpgraded));
  EXPECT_TRUE(r.successText().contains(QDir::toNativeSeparators(r.safetyCopy)));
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

// A set of some megabytes: its copies go through many blocks written and read ahead.
void FillLog(Database& db, int rows, const QString& content) {
  db.begin();
  QSqlQuery q = db.prepare(QStringLiteral(
      "insert into GG_LOG (BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME) values (?,?,?,?,?)"));
  for (int i = 0; i < rows; ++i)
    db.execPrepared(q, {QString::number(i % 1000), QStringLiteral("操作员%1").arg(i),
                        QStringLiteral("2026-03-06 10:00:00"), content.arg(i),
                        QStringLiteral("PC-%1").arg(i % 50)});
  db.commit();
}

QByteArray FileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The backup's writes are gathered into blocks and its check reads ahead: the file is
// byte for byte the one SQLite's online backup writes by itself, page by page.
TEST_F(BackupTest, BackupIsByteForByteThePlainOnlineCopy) {
  FillVaried(db());
  FillLog(db(), 30000, QStringLiteral("进入系统(后台) %1"));
  const QString file = root + QStringLiteral("backup/big.bak");
  QString err;
  ASSERT_TRUE(CopyOpenDatabase(db(), file, AccountSetCoreTables(), &err)) << err.toStdString();
  const QString plain = root + QStringLiteral("backup/plain.db");
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(plain).constData(), &h), SQLITE_OK);
  sqlite3_exec(h, "pragma journal_mode=OFF", nullptr, nullptr, nullptr);
  sqlite3_exec(h, "pragma synchronous=OFF", nullptr, nullptr, nullptr);
  sqlite3_backup* b = sqlite3_backup_init(h, "main", db().sqliteHandle(), "main");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
  sqlite3_backup_finish(b);
  sqlite3_exec(h, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  const QByteArray bytes = FileBytes(file);
  EXPECT_GT(bytes.size(), 2 * 1024 * 1024);
  EXPECT_EQ(bytes.size(), FileBytes(plain).size());
  EXPECT_TRUE(bytes == FileBytes(plain));
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
}

// A backup holds what the set holds committed: not what a transaction still open on the
// open connection or on another one has written. Such a transaction keeps the check from
// reading the copied state beside the copy (the lock is not had at once, or not at all);
// the finished copy is checked instead.
TEST_F(BackupTest, BackupHoldsWhatIsCommitted) {
  FillLog(db(), 3000, QStringLiteral("提交了 %1"));
  Database other;
  other.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  const struct {
    const char* name;
    Database* writer;  // holds an open transaction with one more log row, or none
  } cases[] = {{"no writer", nullptr}, {"the open connection", &db()}, {"another", &other}};
  for (const auto& c : cases) {
    if (c.writer) {
      c.writer->begin();
      c.writer->exec(QStringLiteral("insert into GG_LOG (BM,CONTENT) values ('X','未提交')"));
    }
    QString err;
    const QString file = root + QStringLiteral("backup/c.bak");
    const bool ok = CopyOpenDatabase(db(), file, AccountSetCoreTables(), &err);
    if (c.writer) c.writer->rollback();
    ASSERT_TRUE(ok) << c.name << ": " << err.toStdString();
    Database copy;
    copy.openSqlite(file, false);
    EXPECT_EQ(copy.scalar(QStringLiteral("select count(*) from GG_LOG")).toInt(), 3000) << c.name;
    EXPECT_EQ(copy.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
  }
}

// A set whose pages are damaged is not backed up, on either way of checking it: the older
// backup of the name stays as it was and no temporary file is left.
TEST_F(BackupTest, DamagedSetIsNotBackedUp) {
  FillLog(db(), 30000, QStringLiteral("损坏前 %1"));
  const QString older = backup(QStringLiteral("d.bak"));
  ASSERT_FALSE(older.isEmpty());
  const QByteArray olderBytes = FileBytes(older);
  const int page = db().scalar(QStringLiteral("pragma page_size")).toInt();
  const qint64 leaf = db().scalar(QStringLiteral("select pageno from dbstat where name='GG_LOG' "
                                                 "and pagetype='leaf' limit 1 offset 100"))
                          .toLongLong();
  ASSERT_GT(leaf, 1);
  db().exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
  db().close();
  {
    QFile f(dataFile(QStringLiteral("demo.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((leaf - 1) * page + 8));
    f.write(QByteArray(page - 8, '\x55'));
  }
  db().openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  for (const bool writing : {false, true}) {
    if (writing) {  // the open connection's write lock: the finished copy is checked
      db().begin();
      db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('55','写着','T')"));
    }
    QString err;
    EXPECT_TRUE(backup(QStringLiteral("d.bak"), &err).isEmpty()) << writing;
    if (writing) db().rollback();
    EXPECT_TRUE(err.contains(QStringLiteral("不是完好的账套数据库"))) << err.toStdString();
    EXPECT_TRUE(FileBytes(older) == olderBytes);
    EXPECT_FALSE(QFile::exists(older + QStringLiteral(".part")));
  }
  EXPECT_EQ(logRows(), 1);
}

// A restore writes through a connection of its own and moves the restored pages into the
// file: the open connection and any other connection see the backup's rows, the WAL is
// emptied and the set passes SQLite's check.
TEST_F(BackupTest, RestoreReachesEveryConnectionAndEmptiesTheWal) {
  FillVaried(db());
  FillLog(db(), 30000, QStringLiteral("备份前 %1"));
  const QString before = DumpVaried(db());
  const QString file = backup(QStringLiteral("big.bak"));
  ASSERT_FALSE(file.isEmpty());
  Database other;
  other.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
  db().exec(QStringLiteral("delete from GG_LOG where ID % 3 = 0"));
  FillLog(db(), 5000, QStringLiteral("备份后 %1"));
  db().exec(QStringLiteral("update BM_SP set MC='以后'"));
  EXPECT_NE(DumpVaried(other), before);
  QString safety, err;
  ASSERT_TRUE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                QStringLiteral("演示账套"), &safety, &err))
      << err.toStdString();
  EXPECT_EQ(DumpVaried(db()).toStdString(), before.toStdString());
  EXPECT_EQ(DumpVaried(other).toStdString(), before.toStdString());
  EXPECT_EQ(QFileInfo(dataFile(QStringLiteral("demo.mdb-wal"))).size(), 0);
  EXPECT_EQ(db().scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
  // The live set can be written and its backup is again the restored one.
  db().exec(QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('77','以后','T')"));
  EXPECT_EQ(other.scalar(QStringLiteral("select MC from BM_QXZ where BM='77'")).toString(),
            QStringLiteral("以后"));
  Database safe;
  safe.openSqlite(safety, false);
  EXPECT_EQ(safe.scalar(QStringLiteral("select count(*) from GG_LOG where CONTENT like '备份后%'"))
                .toInt(),
            5000);
}

// The safety copy is the set as it stood before the restore, a set of its own without a
// WAL, whether the set's file alone held it (copied as it lies) or a reader of another
// connection still kept committed pages in the WAL (copied through SQLite).
TEST_F(BackupTest, SafetyCopyIsTheSetAsItStood) {
  FillVaried(db());
  FillLog(db(), 20000, QStringLiteral("备份前 %1"));
  const QString file = backup(QStringLiteral("s.bak"));
  ASSERT_FALSE(file.isEmpty());
  for (const bool reader : {false, true}) {
    Database other;
    other.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
    QSqlQuery reading;
    if (reader) {
      reading = other.run(QStringLiteral("select * from GG_LOG"));
      ASSERT_TRUE(reading.next());
    }
    db().exec(QStringLiteral("update BM_SP set MC=MC||'改'"));
    FillLog(db(), 3000, QStringLiteral("恢复前 %1"));
    const QString before = DumpVaried(db());
    QString safety, err;
    ASSERT_TRUE(RestoreAccountSet(db(), file, root + QStringLiteral("backup"),
                                  QStringLiteral("演示账套"), &safety, &err))
        << reader << ": " << err.toStdString();
    reading.finish();
    EXPECT_EQ(FileBytes(safety).mid(18, 2), QByteArray("\x01\x01", 2)) << reader;
    sqlite3* h = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(safety).constData(), &h, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "pragma quick_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(h);
    EXPECT_FALSE(QFile::exists(safety + QStringLiteral("-wal")));
    Database safe;
    safe.openSqlite(safety, false);
    EXPECT_EQ(DumpVaried(safe).toStdString(), before.toStdString()) << reader;
  }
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
