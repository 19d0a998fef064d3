// The account-set manager on a program folder: the registry rows, the file-name rules,
// creation of formal and demonstration sets, re-creation and compaction guarded by the
// set's administrator password, and the SQL Server statements as text.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "maintenance/AccountSetManager.h"
#include "tests/maintenance/MaintenanceFixture.h"

using namespace jxc;

namespace {

// Returns the SHA-256 of the content, or an empty array if the file cannot be opened. Tests take
// it before an operation that must be refused and compare it afterwards, to show that the set's
// file kept its content.
QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Opens a connection of its own for each call, so the figure comes from the file and does not
// depend on what the manager has open. A null result counts as 0.
int count(const QString& file, const QString& sql) {
  Database db;
  db.openSqlite(file, false);
  return db.scalar(sql).toInt();
}

// Fixture around one AccountSetManager. Its registry works on DM().ZTConnection, while
// connection() is a separate connection to the database of a single set. Tests script the dialogue
// in advance: answers supplies the replies to message boxes, passwords the replies to the
// administrator password question, and messages collects the texts shown.
class ManagerTest : public test::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    // Needs the base SetUp first, since the registry rows are read through DM().ZTConnection.
    mgr = std::make_unique<AccountSetManager>(DM().ZTConnection);
    mgr->setQuestions({{}, [this](const QString&, QString* typed) {
                         // An empty queue plays the user cancelling the question. Each question
                         // takes one entry, so an entry left over shows that nobody asked.
                         if (passwords.empty()) return false;
                         *typed = passwords.front();
                         passwords.pop_front();
                         return true;
                       }});
    QString why;
    ASSERT_TRUE(mgr->registry().Load(&why)) << why.toStdString();
  }
  void TearDown() override {
    // The manager goes first, before the base class takes down the environment it works on.
    mgr.reset();
    MaintenanceTest::TearDown();
  }
  // A new named row for a file set; its index.
  int addFileRow(const QString& name, const QString& file) {
    // The name is set straight after the insert because only one unnamed row may exist; another
    // InsertRow would just return this one. EXPECT is used because ASSERT cannot return from a
    // function with an int result.
    const int i = mgr->registry().InsertRow(Pub_Today);
    EXPECT_TRUE(mgr->registry().SetValue(i, "MC", name));
    EXPECT_TRUE(mgr->registry().SetValue(i, "DBName1", file));
    return i;
  }
  QStringList xhInDatabase() {
    QStringList out;
    // Reads the table and not the registry object, so the tests see the numbers really written;
    // ordering by XH makes a gap or a duplicate visible.
    for (const auto& r : DM().ZTConnection.query("select MC,XH from GG_ZT order by XH").rows)
      out << r[0].toString() + "=" + r[1].toString();
    return out;
  }

  std::unique_ptr<AccountSetManager> mgr;
  std::deque<QString> passwords;
};

TEST_F(ManagerTest, NewRowValuesAndOnlyOneUnnamedRow) {
  AccountSetRegistry& reg = mgr->registry();
  ASSERT_EQ(reg.count(), 1);
  const int i = reg.InsertRow(Pub_Today);
  ASSERT_EQ(i, 1) << messages.join("|").toStdString();
  const RegistryRow& r = reg.row(i);
  // XH counts from 1 and the index from 0, so index 1 carries number 2.
  EXPECT_EQ(r.xh, 2);
  // Both names are built from the working date passed to InsertRow: the file name gets .mdb, the
  // server database name does not. The row's rq below takes the computer's date instead.
  EXPECT_EQ(r.dbName1, "MyDB20260306.mdb");
  EXPECT_EQ(r.dbName2, "MyDB20260306");
  EXPECT_EQ(r.serverName, "127.0.0.1");
  EXPECT_EQ(r.userId, "sa");
  EXPECT_EQ(r.timeOut, 15);
  EXPECT_EQ(r.lineNo, 1);
  EXPECT_EQ(r.isDefault, 0);
  EXPECT_EQ(r.dbType, 0);
  EXPECT_EQ(r.rq, QDate::currentDate());
  // The name is the row's key: a second row waits until the first has one.
  EXPECT_EQ(reg.InsertRow(Pub_Today), 1);
  // The second insert handed back index 1, the row still unnamed, and added nothing.
  EXPECT_EQ(reg.count(), 2);
  EXPECT_EQ(messages.value(0), "[账套名称]没有填写！");
  // Before the first login the working date is the zero date.
  EXPECT_EQ(AccountSetRegistry::NewDatabaseName(QDate()), "MyDB18991230");

  // What was written is what a new reader sees.
  AccountSetRegistry again(DM().ZTConnection);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.row(1).dbName1, "MyDB20260306.mdb");
  EXPECT_EQ(again.row(1).rq, QDate::currentDate());
}

TEST_F(ManagerTest, DeletingKeepsNumbersConsecutive) {
  addFileRow("B", "b");
  addFileRow("C", "c");
  addFileRow("D", "d");
  // B has XH 2. Once it is gone, C drops from 3 to 2 and D from 4 to 3.
  ASSERT_TRUE(mgr->registry().DeleteRow(1));  // B, in the middle
  EXPECT_EQ(xhInDatabase(), (QStringList{"演示账套=1", "C=2", "D=3"}));
  // Indexes have moved up as well: D is now at 2, and removing the last row renumbers nothing.
  ASSERT_TRUE(mgr->registry().DeleteRow(2));  // the last
  EXPECT_EQ(xhInDatabase(), (QStringList{"演示账套=1", "C=2"}));
  // C slides to index 0 after this, so the same call again removes the last remaining row.
  ASSERT_TRUE(mgr->registry().DeleteRow(0));
  ASSERT_TRUE(mgr->registry().DeleteRow(0));  // the only row left
  EXPECT_TRUE(xhInDatabase().isEmpty());
  EXPECT_EQ(mgr->registry().count(), 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // Deleting a row never touches its database.
  EXPECT_TRUE(QFile::exists(dataFile("demo.mdb")));
}

TEST_F(ManagerTest, OneDefaultAndAFailedWriteKeepsTheOldValue) {
  const int b = addFileRow("B", "b");
  ASSERT_TRUE(mgr->registry().SetValue(b, "Default", 1));
  // Default is a reserved word in SQL, so the column name has to be quoted.
  EXPECT_EQ(DM().ZTConnection.scalar("select count(*) from GG_ZT where \"Default\"=1").toInt(), 1);
  EXPECT_EQ(DM().ZTConnection.scalar("select MC from GG_ZT where \"Default\"=1").toString(), "B");
  // The row in memory must agree with the table, not just the table itself.
  EXPECT_EQ(mgr->registry().row(0).isDefault, 0);
  // Clearing the mark leaves the others as they are.
  ASSERT_TRUE(mgr->registry().SetValue(b, "Default", 0));
  EXPECT_EQ(DM().ZTConnection.scalar("select count(*) from GG_ZT where \"Default\"=1").toInt(), 0);

  // A name already taken is refused by the key: message, nothing changed.
  EXPECT_FALSE(mgr->registry().SetValue(b, "MC", "演示账套"));
  EXPECT_TRUE(messages.last().startsWith("保存失败！原因：")) << messages.last().toStdString();
  // After a refused write the row in memory still has the old value, so the grid and the table do
  // not drift apart.
  EXPECT_EQ(mgr->registry().row(b).mc, "B");
  EXPECT_FALSE(mgr->registry().SetValue(b, "TimeOut", "abc"));
  EXPECT_EQ(messages.last(), "[链接超时(秒)]的值[abc]不是合法的整数！");
  EXPECT_EQ(mgr->registry().row(b).timeOut, 15);
  EXPECT_FALSE(mgr->registry().SetValue(b, "LineNo", 6));  // lines 1 to 5
  EXPECT_EQ(messages.last(), "[解析线路]的值[6]超出允许范围[1 - 5]！");
  // The upper bound itself is allowed: 5 passes where 6 was refused.
  EXPECT_TRUE(mgr->registry().SetValue(b, "LineNo", 5));
}

TEST_F(ManagerTest, ServerPasswordIsKeptProtectedAndReadBack) {
  const int b = addFileRow("B", "b");
  // The apostrophe and the space check that the text survives the write to SQL and the sealing
  // unchanged.
  ASSERT_TRUE(mgr->registry().SetValue(b, "UserPass", "p'w 1"));
  const QString stored =
      DM().ZTConnection.scalar("select UserPass from GG_ZT where MC='B'").toString();
  EXPECT_TRUE(IsProtectedSecret(stored)) << stored.toStdString();
  EXPECT_FALSE(stored.contains("p'w"));
  EXPECT_EQ(mgr->registry().plainPassword(b), "p'w 1");
  // The connect of the login reads the same row back to the text.
  AccountSetRow row;
  ASSERT_TRUE(ReadAccountSetRow(DM().ZTConnection, "B", &row));
  // LegacySecret::Plain says how to read a value that carries no protection: as the text itself.
  EXPECT_EQ(RevealSecret(row.userPass, LegacySecret::Plain), "p'w 1");
  // Without an installation key nothing is sealed, so nothing is written.
  QFile blocker(root + "blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // blocker is an ordinary file, so no key file can exist or be created beneath it. SetValue then
  // has to fail and leave the stored value alone instead of writing the password unprotected.
  SetSecretKeyFile(root + "blocker/secret.key");
  EXPECT_FALSE(mgr->registry().SetValue(b, "UserPass", "new"));
  EXPECT_TRUE(messages.last().startsWith("保存失败！原因：")) << messages.last().toStdString();
  EXPECT_EQ(DM().ZTConnection.scalar("select UserPass from GG_ZT where MC='B'").toString(), stored);
  SetSecretKeyFile(root + "data/secret.key");
  // A password typed into an earlier version is still read as it is.
  DM().ZTConnection.exec("update GG_ZT set UserPass='old plain' where MC='B'");
  // The update went past the registry object, whose rows in memory still hold the former value
  // until they are loaded again.
  ASSERT_TRUE(mgr->registry().Load());
  EXPECT_EQ(mgr->registry().plainPassword(b), "old plain");
}

TEST_F(ManagerTest, AccessFileNameRules) {
  // A bare name goes to the data folder and gets .mdb; a name with its own extension keeps it; a
  // path that names a folder stays where it points. In the last case the backslash becomes a
  // slash, and the dot in sub.dir does not count as an extension, so Shop still gets .mdb.
  const struct {
    QString typed;
    QString resolved;
  } cases[] = {
      {"Shop", dataFile("Shop.mdb")},
      {root + "elsewhere/Shop", root + "elsewhere/Shop.mdb"},
      {"Shop.old", dataFile("Shop.old")},
      {"sub.dir\\Shop", "sub.dir/Shop.mdb"},
  };
  for (const auto& c : cases) {
    messages.clear();
    QString path;
    // None of these files exists, so the connect fails, yet path must still receive the resolved
    // name.
    EXPECT_FALSE(mgr->ConnectAccessDB(c.typed, false, &path));
    EXPECT_EQ(path, c.resolved) << c.typed.toStdString();
    EXPECT_EQ(messages.value(0), "数据库" + c.resolved + "不存在！");
  }
  messages.clear();
  // A name of blanks alone counts as not filled in.
  EXPECT_FALSE(mgr->ConnectAccessDB("  ", false));
  EXPECT_EQ(messages.value(0), "[数据库]没有填写！");
  ASSERT_TRUE(mgr->ConnectAccessDB("demo", true));
  EXPECT_TRUE(mgr->connection().isOpen());
}

TEST_F(ManagerTest, FormalAndDemoSetsWithSizeColumnsLeaveMainConnectionAlone) {
  // Stands for the main window at work on a set, so that the end of the test can show that
  // creating others did not close or redirect it.
  DM().MainConnection.openSqlite(dataFile("demo.mdb"), false);
  mgr->setCmMax(3);
  const int f = addFileRow("正式", "Formal");
  // With the first flag false the set is a formal one, with true a demonstration set; the second
  // flag is true for SQL Server. The text becomes the start of the success message.
  ASSERT_TRUE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  EXPECT_EQ(messages.last(), "创建正式数据库成功！");
  const QString formal = dataFile("Formal.mdb");
  // A formal set starts without goods, partners or categories but keeps its table catalogue and
  // settings, as the next checks show.
  EXPECT_EQ(count(formal, "select count(*) from BM_SP"), 0);
  EXPECT_EQ(count(formal, "select count(*) from BM_WLDW"), 0);
  EXPECT_EQ(count(formal, "select count(*) from BM_SPLB"), 0);
  EXPECT_GT(count(formal, "select count(*) from GG_TB_ZB"), 0);
  EXPECT_GT(count(formal, "select count(*) from GG_XTBL"), 0);
  EXPECT_EQ(
      count(
          formal,
          "select count(*) from pragma_table_info('XSD_MX') where name in ('CMFB','C1','C2','C3')"),
      4);
  // C4 would lie beyond the maximum of 3.
  EXPECT_EQ(count(formal, "select count(*) from pragma_table_info('KC_KCDTB') where name='C4'"), 0);
  // After a creation the manager stays connected to the new database; tests that go on to use the
  // file close this connection first.
  EXPECT_TRUE(mgr->connection().isOpen());
  EXPECT_EQ(mgr->connection().fileName(), formal);

  // With 0 no size columns are added at all, not even CMFB.
  mgr->setCmMax(0);
  const int d = addFileRow("演示2", "Demo2");
  ASSERT_TRUE(mgr->CreateAccountSet(d, true, false, "创建演示数据库"));
  EXPECT_EQ(messages.last(), "创建演示数据库成功！");
  EXPECT_GT(count(dataFile("Demo2.mdb"), "select count(*) from BM_SP"), 0);
  EXPECT_GT(count(dataFile("Demo2.mdb"), "select count(*) from BM_WLDW"), 0);
  EXPECT_EQ(count(dataFile("Demo2.mdb"),
                  "select count(*) from pragma_table_info('XSD_MX') where name='CMFB'"),
            0);

  // The main window's connection is where it was.
  EXPECT_TRUE(DM().MainConnection.isOpen());
  EXPECT_EQ(DM().MainConnection.fileName(), dataFile("demo.mdb"));
  // The registry row itself is not changed by a creation.
  EXPECT_EQ(mgr->registry().row(f).dbName1, "Formal");
}

TEST_F(ManagerTest, RecreationAsksAndNeedsTheSetsAdministratorPassword) {
  const int f = addFileRow("正式", "Formal");
  ASSERT_TRUE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  mgr->connection().close();
  const QString file = dataFile("Formal.mdb");
  {
    Database db;
    db.openSqlite(file, false);
    // The marker row tells the old file from a new one: it survives every refusal and is missing
    // once the set has been created afresh.
    db.exec("insert into BM_CK(BM,MC) values('99','标记')");
  }
  auto marker = [&] { return count(file, "select count(*) from BM_CK where BM='99'"); };

  messages.clear();
  answers = {MsgAnswer::No};
  EXPECT_FALSE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  // After No the question is the only message, so the password was never reached.
  EXPECT_EQ(messages, QStringList{"数据库" + file + "已存在，您确信要重新创建吗?"});
  EXPECT_EQ(marker(), 1);

  messages.clear();
  answers = {MsgAnswer::Yes};
  passwords = {"wrong"};
  EXPECT_FALSE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  EXPECT_EQ(messages.last(), "[管理员密码]不正确！");
  EXPECT_EQ(marker(), 1);

  answers = {MsgAnswer::Yes};  // cancelling the password question stops as well
  EXPECT_FALSE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  EXPECT_EQ(marker(), 1);

  answers = {MsgAnswer::Yes};
  // The password is that of the set being replaced, and the set created above accepts this one.
  passwords = {"586"};
  ASSERT_TRUE(mgr->CreateAccountSet(f, false, false, "创建正式数据库"));
  mgr->connection().close();
  EXPECT_EQ(marker(), 0);
  // The replaced file is kept in the backup folder under its name plus a bracketed part and .old;
  // the marker found in it proves that it is the old set.
  const QStringList kept =
      QDir(AccountSetManager::BackupFolder()).entryList({"Formal.mdb(*).old"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(count(AccountSetManager::BackupFolder() + kept.first(),
                  "select count(*) from BM_CK where BM='99'"),
            1);
  // No working copy may be left beside the finished set.
  EXPECT_FALSE(QFile::exists(file + ".new"));
}

TEST_F(ManagerTest, SetInUseByTheMainWindowIsNotReplaced) {
  DM().MainConnection.openSqlite(dataFile("demo.mdb"), false);
  const QByteArray before = fileHash(dataFile("demo.mdb"));
  answers = {MsgAnswer::Yes};
  // Row 0 is the set the main connection has open. Even a Yes to the question must not let it be
  // replaced, and compaction below is refused in the same way.
  EXPECT_FALSE(mgr->CreateAccountSet(0, true, false, "创建演示数据库"));
  EXPECT_TRUE(messages.last().contains("正在使用中")) << messages.last().toStdString();
  answers = {MsgAnswer::Yes};
  EXPECT_FALSE(mgr->CompactAccessDB(0));
  EXPECT_EQ(fileHash(dataFile("demo.mdb")), before);
}

TEST_F(ManagerTest, FailedChainKeepsTheOldSetAndSkippedTablesAreNamed) {
  const QString file = dataFile("demo.mdb");
  // A catalogue table without a key cannot be created.
  DM().ZTConnection.exec(
      "insert into TB_ZB(ID,TableName,DisplayName,IsType,IsUse) "
      "values('99999','ZZ_BAD','坏表','9','T')");
  // The single column A gives the bad table a definition but no key.
  DM().ZTConnection.exec(
      "insert into TB_MX(TableName,XH,MC,LX,KD,XSW,AllowNull) "
      "values('ZZ_BAD',1,'A','int',0,0,'T')");
  const QByteArray before = fileHash(file);

  answers = {MsgAnswer::Yes, MsgAnswer::No};  // re-create: yes; go on after ZZ_BAD: no
  passwords = {"586"};
  messages.clear();
  EXPECT_FALSE(mgr->CreateAccountSet(0, true, false, "创建演示数据库"));
  // The question about re-creation and the one about ZZ_BAD, nothing else.
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[1].startsWith("创建系统表ZZ_BAD失败！原因：")) << messages[1].toStdString();
  EXPECT_TRUE(messages[1].endsWith("继续吗？"));
  // Stopping half way must cost nothing: the old file is unchanged, no .new file remains and no
  // set has been moved to the backup folder.
  EXPECT_EQ(fileHash(file), before);
  EXPECT_FALSE(QFile::exists(file + ".new"));
  EXPECT_FALSE(QDir(AccountSetManager::BackupFolder()).exists() &&
               !QDir(AccountSetManager::BackupFolder()).entryList({"*.old"}).isEmpty());

  // The second Yes skips ZZ_BAD and carries on, so the set is created and the closing message
  // names the table left out.
  answers = {MsgAnswer::Yes, MsgAnswer::Yes};
  passwords = {"586"};
  messages.clear();
  ASSERT_TRUE(mgr->CreateAccountSet(0, true, false, "创建演示数据库"));
  EXPECT_TRUE(messages.last().startsWith("创建演示数据库成功！")) << messages.last().toStdString();
  EXPECT_TRUE(messages.last().contains("ZZ_BAD")) << messages.last().toStdString();
  mgr->connection().close();
  EXPECT_GT(count(file, "select count(*) from BM_SP"), 0);
}

TEST_F(ManagerTest, CompactionKeepsTheDataAndFailsWithoutTheBackupFolder) {
  const QString file = dataFile("demo.mdb");
  const int goods = count(file, "select count(*) from BM_SP");
  ASSERT_GT(goods, 0);
  const QByteArray before = fileHash(file);

  answers = {MsgAnswer::Yes};
  passwords = {"586"};
  messages.clear();
  // Yes and the right password are both supplied, so the missing folder is the reason for the
  // failure.
  EXPECT_FALSE(mgr->CompactAccessDB(0));  // no backup folder beside the program
  EXPECT_TRUE(messages.last().startsWith("压缩修复数据库失败，原因："))
      << messages.last().toStdString();
  EXPECT_EQ(fileHash(file), before);

  ASSERT_TRUE(QDir().mkpath(AccountSetManager::BackupFolder()));
  answers = {MsgAnswer::Yes};
  passwords = {"1"};
  EXPECT_FALSE(mgr->CompactAccessDB(0));
  EXPECT_EQ(messages.last(), "[管理员密码]不正确！");
  EXPECT_EQ(fileHash(file), before);

  answers = {MsgAnswer::Yes};
  passwords = {"586"};
  ASSERT_TRUE(mgr->CompactAccessDB(0));
  EXPECT_EQ(messages.last(), "压缩修复数据库成功！");
  // The same number of goods before and after shows that the rows were carried over.
  EXPECT_EQ(count(file, "select count(*) from BM_SP"), goods);
  EXPECT_FALSE(QFile::exists(AccountSetManager::BackupFolder() + "temp.mdb"));
  // Unlike a creation, a compaction leaves the manager disconnected.
  EXPECT_FALSE(mgr->connection().isOpen());

  answers = {MsgAnswer::No};
  EXPECT_FALSE(mgr->CompactAccessDB(0));
}

TEST_F(ManagerTest, SqlServerChecksBeforeAnyConnect) {
  const int s = addFileRow("服务器", "x");
  AccountSetRegistry& reg = mgr->registry();
  ASSERT_TRUE(reg.SetValue(s, "DBType", 1));
  // A new row comes with a server, a user and a database name already filled in, so they are
  // emptied to reach the checks. They are then filled one at a time, which shows the order:
  // server, user, database.
  for (const char* c : {"ServerName", "UserID", "DBName2"})
    ASSERT_TRUE(reg.SetValue(s, c, QString()));
  messages.clear();
  EXPECT_FALSE(mgr->ConnectSQLServerDB(s, 1));
  EXPECT_EQ(messages.value(0), "[服务器]没有填写！");
  ASSERT_TRUE(reg.SetValue(s, "ServerName", "127.0.0.1"));
  EXPECT_FALSE(mgr->ConnectSQLServerDB(s, 1));
  EXPECT_EQ(messages.last(), "[用户名]没有填写！");
  ASSERT_TRUE(reg.SetValue(s, "UserID", "SA"));
  EXPECT_FALSE(mgr->ConnectSQLServerDB(s, 1));
  EXPECT_EQ(messages.last(), "[数据库]没有填写！");

  // "SA" is not "sa": refused for creation, log clearing and logins, not for mode 2.
  ASSERT_TRUE(reg.SetValue(s, "DBName2", "Shop;drop database master"));
  // The database name is already illegal here, yet the message is about the user: that check comes
  // first, and it is case-sensitive.
  for (int mode : {0, 1}) {
    EXPECT_FALSE(mgr->ConnectSQLServerDB(s, mode));
    EXPECT_EQ(messages.last(), "[用户名]必须是[sa]或[admin]！");
  }
  // Mode 2 accepts SA, so the check moves on to the database name.
  EXPECT_FALSE(mgr->ConnectSQLServerDB(s, 2));
  EXPECT_EQ(messages.last(),
            "[数据库]名称[Shop;drop database master]不合法：只能由字母、数字和下划线组成！");
  ASSERT_TRUE(reg.SetValue(s, "UserID", "sa"));
  // Names are placed in the server statements without quotes, so an illegal one has to stop
  // creation and log clearing before any statement is built from it.
  EXPECT_FALSE(mgr->CreateAccountSet(s, false, true, "创建正式数据库"));
  EXPECT_TRUE(messages.last().contains("不合法")) << messages.last().toStdString();
  EXPECT_FALSE(mgr->ClearSqlServerLog(s));
  EXPECT_TRUE(messages.last().contains("不合法"));
}

// The functions are static and only build text, so neither the fixture nor a server is needed.
TEST(ManagerSql, ServerStatementsAsText) {
  EXPECT_EQ(AccountSetManager::MachineNameSql(), "select SERVERPROPERTY('MachineName')");
  EXPECT_EQ(AccountSetManager::DatabaseExistsSql("Shop"),
            "select * from sysdatabases where name='Shop'");
  EXPECT_EQ(AccountSetManager::DropDatabaseSql("Shop"), "Drop DATABASE Shop");
  // The folder is passed without a trailing slash; the function adds it before the file names.
  EXPECT_EQ(
      AccountSetManager::CreateDatabaseSql("Shop", "/opt/jxc/DATA").toStdString(),
      "Create DATABASE Shop ON PRIMARY (NAME=Shop,FILENAME='/opt/jxc/DATA/Shop.mdf',Size=50MB,"
      "MAXSize=UNLIMITED,FILEGROWTH=5MB) LOG ON  (NAME=Shop_LOG,FILENAME='/opt/jxc/DATA/Shop.Ldf',"
      "Size=25MB,MAXSize=UNLIMITED,FILEGROWTH=5MB)");
  // Order matters: the log is emptied first, then the database files are shrunk.
  EXPECT_EQ(AccountSetManager::ClearLogSql("Shop"),
            (QStringList{"backup log Shop with no_log", "dbcc shrinkdatabase(Shop)"}));
  // A valid name begins with a letter or underscore and continues with letters, digits or
  // underscores; an empty one is refused.
  const struct {
    const char* name;
    bool ok;
  } names[] = {{"Shop_2026", true},  {"_x", true},     {"dbo.Shop", false}, {"Shop DB", false},
               {"Shop;drop", false}, {"1Shop", false}, {"", false},         {"Sh'op", false}};
  for (const auto& n : names) EXPECT_EQ(AccountSetManager::IsDatabaseName(n.name), n.ok) << n.name;
}

}  // namespace

TEST_F(ManagerTest, UpgradeConnectsOnlyWithTheSetsAdministratorPassword) {
  const int demo = mgr->registry().indexOf("演示账套");
  ASSERT_GE(demo, 0);
  passwords = {"wrong"};
  EXPECT_FALSE(mgr->ConnectForUpgrade(demo, false));
  EXPECT_EQ(messages.last(), "[管理员密码]不正确！");
  EXPECT_FALSE(mgr->connection().isOpen());
  // The earlier question used up "wrong", so the queue is empty and the question counts as
  // cancelled.
  EXPECT_FALSE(mgr->ConnectForUpgrade(demo, false));  // the question cancelled
  EXPECT_FALSE(mgr->connection().isOpen());
  passwords = {"586"};
  ASSERT_TRUE(mgr->ConnectForUpgrade(demo, false));
  EXPECT_TRUE(mgr->connection().isOpen());
  mgr->connection().close();
  // A database that holds no account set has no password to check: it is not upgraded.
  {
    Database other;
    // Passing true lets the file be created. It holds only table T, which makes it a valid
    // database but not an account set.
    other.openSqlite(dataFile("Other.mdb"), true);
    other.exec("create table T(A int)");
  }
  const int o = addFileRow("其他", "Other");
  passwords = {"586"};
  messages.clear();
  EXPECT_FALSE(mgr->ConnectForUpgrade(o, false));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().startsWith("数据库不是可以识别的账套"))
      << messages.first().toStdString();
  // The count stays at 1 because a question would have taken the entry.
  EXPECT_EQ(passwords.size(), 1u);  // not even asked
  EXPECT_FALSE(mgr->connection().isOpen());
}
