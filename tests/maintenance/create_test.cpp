// Account-set creation on real SQLite files: tables, keys and indexes from the catalogue,
// seed rows, demo versus formal seeding, the SQL Server text and the failure reports.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/app/Connection.h"
#include "core/db/DatFile.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// The seed files are looked up beside the test executable, so they have to be deployed there with
// it.
QString shareData() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA");
}

// The catalogue is parsed once and shared by the tests as a reference to a static. After a failed
// load the flag stays false, so the next caller tries again and reports the failure in its own
// test.
const Catalogue& shipped() {
  static Catalogue cat;
  static bool loaded = false;
  if (!loaded) {
    QString err;
    loaded = LoadShippedCatalogue(&cat, &err);
    EXPECT_TRUE(loaded) << err.toStdString();
  }
  return cat;
}

// An open connection on a file, removed at the end of the scope.
class Db {
 public:
  explicit Db(const QString& path) {
    QString err;
    EXPECT_TRUE(OpenSqliteFile(m_db, path, &err)) << err.toStdString();
  }
  QSqlDatabase db() const { return m_db.qtDatabase(); }
  // Returns the first column of the first row. A failing statement, or one without a row, is
  // recorded as a test failure here, because the invalid QVariant it returns would read as 0 or as
  // an empty text and could satisfy a check by accident.
  QVariant scalar(const QString& sql, const QVariantList& args = {}) const {
    QSqlQuery q(db());
    q.prepare(sql);
    for (const auto& a : args) q.addBindValue(a);
    if (!q.exec() || !q.next()) {
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return {};
    }
    return q.value(0);
  }
  // A table name cannot be bound as a parameter, so it is joined into the text. A missing table
  // therefore counts as a test failure and not as zero rows.
  int count(const QString& table) const { return scalar("select count(*) from " + table).toInt(); }

 private:
  Database m_db;
};

// Builds a set from the shipped catalogue. With the default empty question the run stops at the
// first table that fails, so tests that want it to go on pass their own.
CreateResult create(const QString& path, bool demo, int cmMax = 0,
                    const QString& share = shareData(), ContinueQuestion ask = {}) {
  AccountSetFileOptions o;
  o.demo = demo;
  o.cmMax = cmMax;
  o.shareDataFolder = share;
  o.askContinue = std::move(ask);
  return CreateAccountSetFile(path, shipped(), o);
}

// A faulty text records a failure but does not stop the caller, which then goes on with whatever
// the catalogue holds.
Catalogue parsed(const QString& text) {
  Catalogue c;
  QString err;
  EXPECT_TRUE(c.parse(text, "test", &err)) << err.toStdString();
  return c;
}

class CreateTest : public jxc::test::TempDirTest {};

// The index exists on table with exactly these columns in this order.
void expectIndex(const Db& d, const QString& name, const QString& table,
                 const QStringList& columns) {
  EXPECT_EQ(d.scalar("select tbl_name from sqlite_master where type='index' and name=?", {name})
                .toString(),
            table)
      << name.toStdString();
  // The inner select sorts by seqno because group_concat joins rows in the order it gets them. For
  // an index on LB and MC the result is "LB,MC", the same form as columns.join(',').
  EXPECT_EQ(
      d.scalar(
           "select group_concat(name) from (select name from pragma_index_info(?) order by seqno)",
           {name})
          .toString(),
      columns.join(','))
      << name.toStdString();
}

}  // namespace

TEST_F(CreateTest, EveryCatalogueTableColumnKeyAndIndexExists) {
  const QString file = path("demo.mdb");
  const CreateResult r = create(file, true);
  ASSERT_TRUE(r.ok) << r.message().toStdString();
  Db d(file);
  for (const auto& t : shipped().tables()) {
    SCOPED_TRACE(t.name.toStdString());
    QSqlQuery q(d.db());
    // In the rows of table_info, field 1 is the column name, field 3 the not-null flag and field 5
    // the position in the primary key, counted from 1, with 0 for a column outside the key.
    ASSERT_TRUE(q.exec("PRAGMA table_info(" + t.name + ")"));
    QStringList names, keys;
    QList<int> pkOrder;
    while (q.next()) {
      names << q.value(1).toString();
      if (q.value(5).toInt() > 0) keys << q.value(1).toString();
      if (q.value(5).toInt() > 0) pkOrder << q.value(5).toInt();
      const auto* c = t.column(q.value(1).toString());
      // The pointer must be checked before the next line reads allowNull through it. A column
      // unknown to the catalogue ends the test here.
      ASSERT_TRUE(c);
      EXPECT_EQ(q.value(3).toInt() == 1, !c->allowNull) << c->name.toStdString();
    }
    QStringList expected;
    for (const auto& c : t.columns) expected << c.name;
    // Comparing whole lists checks the order and the number of columns too, so an extra column in
    // the file fails as well as a missing one.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(keys, t.keys());
    EXPECT_FALSE(t.keys().isEmpty());
    // Text compares without case: the table's SQL marks every text column NOCASE.
    const QString sql = d.scalar("select sql from sqlite_master where name=?", {t.name}).toString();
    for (const auto& c : t.columns) {
      if (!c.isText()) continue;
      // The word boundary keeps a column from being matched by the tail of a longer name, as BM
      // would be inside CKBM.
      EXPECT_TRUE(sql.contains(
          QRegularExpression("\\b" + c.name + " (varchar\\(\\d+\\)|text) COLLATE NOCASE")))
          << c.name.toStdString();
    }
  }
  // Every index of the catalogue, each on its table and columns in order.
  ASSERT_FALSE(shipped().indexes().isEmpty());
  for (const auto& ix : shipped().indexes()) expectIndex(d, ix.name(), ix.table, ix.columns);
  // The catalogue copy holds every table and column.
  int columns = 0;
  for (const auto& t : shipped().tables()) columns += t.columns.size();
  // GG_TB_ZB holds one row for each table and GG_TB_MX one for each column, hence the sum over the
  // tables.
  EXPECT_EQ(d.count("GG_TB_ZB"), shipped().tables().size());
  EXPECT_EQ(d.count("GG_TB_MX"), columns);
}

TEST_F(CreateTest, FixedIndexesComeFirstFromTheCatalogue) {
  // The ten indexes every account set has always had lead the catalogue's index lines, in
  // their creation order; later lines add to them.
  const QStringList fixed = {"INDEX_BM_YP_JP",   "INDEX_BM_SP_JP",   "INDEX_BM_SP_HH",
                             "INDEX_BM_YP_TM",   "INDEX_BM_SP_TM",   "INDEX_BM_CP_TM",
                             "INDEX_XSD_ZB_ZDR", "INDEX_XTD_ZB_ZDR", "INDEX_GG_QX_ZJF",
                             "INDEX_XSD_ZB_DWBM"};
  // Only text is built here, so a default-constructed QSqlDatabase without a connection is enough.
  AccountSetCreator creator(QSqlDatabase(), shipped(), DbKind::SqlServer);
  const QStringList statements = creator.IndexStatements();
  ASSERT_GE(statements.size(), fixed.size());
  // Split at blanks, the third word of "Create index NAME on ..." is the index name.
  for (int i = 0; i < fixed.size(); ++i) EXPECT_EQ(statements[i].section(' ', 2, 2), fixed[i]);
  EXPECT_EQ(statements[0], "Create index INDEX_BM_YP_JP on BM_YP(JP)");
  // A catalogue read from a database's catalogue tables carries no index lines: creation
  // then takes the shipped ones.
  const Catalogue bare = parsed("table T 示例 id=1\n  ID int key\n");
  EXPECT_EQ(AccountSetCreator(QSqlDatabase(), bare, DbKind::Access).IndexStatements(), statements);
  const Catalogue own =
      parsed("table T 示例 id=1\n  ID int key\n  A int\n  B int\nindex T(A, B)\n");
  // One index line of its own is enough to keep the shipped ones out. The name is put together
  // from the table and its columns: T with A and B gives INDEX_T_A_B.
  EXPECT_EQ(AccountSetCreator(QSqlDatabase(), own, DbKind::Access).IndexStatements(),
            QStringList{"Create index INDEX_T_A_B on T(A,B)"});
}

TEST_F(CreateTest, SeedRowsDemoAndFormal) {
  ASSERT_TRUE(create(path("demo.mdb"), true).ok);
  ASSERT_TRUE(create(path("formal.mdb"), false).ok);
  Db demo(path("demo.mdb")), formal(path("formal.mdb"));
  struct Case {
    const char* table;
    int demo;
    int formal;
  };
  // The numbers are the rows expected in the demo set and in the formal set. Equal pairs are data
  // that both kinds need. BM_CK keeps one of its two rows in a formal set, while goods and
  // partners start empty there. These counts must follow any change to the seed files.
  const Case cases[] = {
      {"GG_XTBL", 1, 1},       {"GG_TB_XS", 4, 4},    {"GG_QX", 27, 27}, {"GG_KEY_HOT", 44, 44},
      {"GG_KEY_LIST", 69, 69}, {"GG_PZ", 19, 19},     {"GG_BB", 16, 16}, {"GG_DZC", 1, 1},
      {"GG_RJYL", 8, 8},       {"GG_CXXM", 100, 100}, {"BM_JSFS", 4, 4}, {"BM_HYJB", 3, 3},
      {"BM_JLDW", 7, 7},       {"BM_BSYY", 4, 4},     {"BM_CK", 2, 1},   {"BM_PP", 1, 0},
      {"BM_YG", 1, 0},         {"HY_CARD", 1, 0},     {"BM_SP", 5, 0},   {"BM_SPLB", 5, 0},
      {"BM_WLDW", 5, 0},       {"BM_SCCJ", 2, 0},     {"BM_DWLB", 2, 0}, {"KC_KCDTB", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(demo.count(c.table), c.demo) << c.table;
    EXPECT_EQ(formal.count(c.table), c.formal) << c.table;
  }
  // Rows other code relies on.
  EXPECT_EQ(formal
                .scalar("select "
                        "DEFAULT_GHS||'/'||DEFAULT_KH||'/'||SoftVersion||'/"
                        "'||coalesce(AdminPassword,'?') from GG_XTBL")
                .toString(),
            "10001/30001/Ver20.0913/");
  // 10001 and 30001 are the codes that the GG_XTBL row names as DEFAULT_GHS and DEFAULT_KH, so in
  // the demo set they have to lead to real BM_WLDW rows.
  EXPECT_EQ(demo.scalar("select MC from BM_WLDW where BM='10001' and DWLX=1").toString(),
            "我的供货商");
  EXPECT_EQ(demo.scalar("select MC from BM_WLDW where BM='30001' and DWLX=3").toString(),
            "零散客户");
  // The fields have to agree with each other: Ctrl counts 2 and Alt 1, which gives MOD_VALUE 3,
  // and 76 is the character code of L.
  EXPECT_EQ(formal
                .scalar("select KEY_LIST||'/'||MOD_VALUE||'/'||KEY_VALUE||'/'||RANGE from "
                        "GG_KEY_HOT where XH=490")
                .toString(),
            "Ctrl+Alt+L/3/76/XSD_POS,");
  EXPECT_EQ(formal.scalar("select MC from GG_QX where ZJF='SEE_CB'").toString(), "查看成本价权限");
  EXPECT_EQ(
      formal.scalar("select FullName||Attribute from GG_PZ where ShortName='XSD_POS'").toString(),
      "销售出库单－前台");
  EXPECT_EQ(
      formal.scalar("select count(*) from GG_PZ where ID<80 and ShortName in ('QCKCD','CLD_POS')")
          .toInt(),
      0);
  // FW is a list with a comma at both ends as well as between its entries. That lets the search
  // for '%,SL,%' below match the entry SL as a whole, even when it stands first or last.
  EXPECT_EQ(formal.scalar("select count(*) from GG_TB_XS where FW not like ',%,'").toInt(), 0);
  EXPECT_EQ(formal.scalar("select XSW from GG_TB_XS where FW like '%,SL,%'").toInt(), 3);
  EXPECT_EQ(
      formal.scalar("select CZTMBZ||'|'||BMW||'|'||SLW||'|'||DJW||'|'||HJW from GG_DZC").toString(),
      "22|3,5|8,5||");
  // The demo goods: a weighed one (scale code at 3,5 of the weighed barcode) and a batch one.
  EXPECT_EQ(demo.scalar("select TM from BM_SP where CZ_FLAG='T'").toString(), "10001");
  EXPECT_EQ(demo.scalar("select BZQX from BM_SP where CB_FLAG='A'").toInt(), 7);
  EXPECT_EQ(demo.scalar("select MM||'/'||DLMC from BM_YG where BM='001'").toString(),
            "123/zhangsan");
  // Rows of the document kinds of the finder and rights window: three-letter prefixes.
  QSqlQuery q(formal.db());
  ASSERT_TRUE(q.exec("select TableName from GG_TB_ZB where BillName<>'' order by ID"));
  int kinds = 0;
  while (q.next()) {
    ++kinds;
    // The anchors demand exactly three capitals before _ZB: XSD_ZB passes, a longer prefix does
    // not.
    EXPECT_TRUE(QRegularExpression("^[A-Z]{3}_ZB$").match(q.value(0).toString()).hasMatch())
        << q.value(0).toString().toStdString();
  }
  // The count also guards the loop, which would check nothing if the query returned no rows.
  EXPECT_EQ(kinds, 14);
}

// Works on the seed file itself, without creating a set. Two commands clash when they share scope,
// modifiers and key; the same chord in different scopes is allowed.
TEST_F(CreateTest, HotKeySeedsHaveNoClashWithinAScope) {
  DatFile f;
  QString err;
  ASSERT_TRUE(f.read(shareData() + "/GG_KEY_HOT.dat", &err)) << err.toStdString();
  QHash<QString, int> seen;  // scope + chord -> command
  const int xh = f.columnIndex("XH"), mod = f.columnIndex("MOD_VALUE"),
            key = f.columnIndex("KEY_VALUE"), range = f.columnIndex("RANGE"),
            ctrl = f.columnIndex("CTRL"), alt = f.columnIndex("ALT"),
            shift = f.columnIndex("SHIFT");
  for (const auto& r : f.rows) {
    // The modifier value is a sum of bits: Alt 1, Ctrl 2, Shift 4. Ctrl+Alt gives 3, and all three
    // together 7. The stored MOD_VALUE must equal the sum of the three flag columns.
    const int m = (r[alt].toString() == "T") * 1 + (r[ctrl].toString() == "T") * 2 +
                  (r[shift].toString() == "T") * 4;
    EXPECT_EQ(r[mod].toInt(), m) << r[xh].toInt();
    EXPECT_TRUE(r[range].toString().endsWith(',')) << r[xh].toInt();
    // "XSD_POS," splits into one scope and an empty rest after the last comma. Skipping empty
    // parts keeps that rest from becoming a scope of its own.
    for (const auto& scope : r[range].toString().split(',', Qt::SkipEmptyParts)) {
      // The slashes keep the numbers apart: without them modifier 1 with key 23 and modifier 12
      // with key 3 would give the same text.
      const QString k = scope + "/" + r[mod].toString() + "/" + r[key].toString();
      EXPECT_FALSE(seen.contains(k))
          << scope.toStdString() << ": " << r[xh].toInt() << " and " << seen.value(k);
      seen.insert(k, r[xh].toInt());
    }
  }
}

TEST_F(CreateTest, EverySeedFileFitsItsTable) {
  // Creation skips fields a table lacks, so a misspelt column would vanish silently.
  QStringList files;
  // The empty entry stands for the main folder. "Demo/" brings its own slash, so sub + n is a path
  // relative to the share folder in both cases.
  for (const QString& sub : {QString(), QStringLiteral("Demo/")})
    for (const auto& n : QDir(shareData() + "/" + sub).entryList({"*.dat"}, QDir::Files))
      files << sub + n;
  // Guards the loop below, which would pass without checking anything if the folder were missing
  // or empty.
  ASSERT_GT(files.size(), 20);
  for (const auto& name : files) {
    SCOPED_TRACE(name.toStdString());
    DatFile f;
    QString err;
    ASSERT_TRUE(f.read(shareData() + "/" + name, &err)) << err.toStdString();
    const auto* t = shipped().table(f.table);
    ASSERT_TRUE(t);
    // The table lookup ignores case but this comparison does not, so a file name that differs from
    // the catalogue name only in case is caught here.
    EXPECT_EQ(QFileInfo(name).completeBaseName(), t->name);
    for (const auto& c : f.columns) EXPECT_TRUE(t->column(c.name)) << c.name.toStdString();
  }
}

TEST_F(CreateTest, FormalSkipRuleIsASubstringTest) {
  // BM_S and SP are mere pieces of listed names and are skipped too. A new table whose name
  // happens to be such a piece would lose its seed rows in a formal set.
  for (const char* n : {"BM_SP", "BM_WLDW", "BM_SPLB", "BM_S", "BM_DWLB", "SP"})
    EXPECT_TRUE(AccountSetCreator::IsSkippedInFormalSet(n)) << n;
  // An empty text is contained in any other, so a bare substring test would skip the empty name.
  // The expected answer is that it is not skipped.
  for (const char* n : {"BM_CK", "BM_YG", "BM_JSFS", "GG_XTBL", ""})
    EXPECT_FALSE(AccountSetCreator::IsSkippedInFormalSet(n)) << n;
}

TEST(CreateSql, SqlServerAndSqliteText) {
  // One column for each case of the text: a plain key, an identity, a default computed by the
  // server, a nullable text, a numeric without a width and a column named like an SQL keyword.
  const Catalogue c = parsed(
      "table T 示例 id=1\n"
      "  ID varchar 16 key\n"
      "  XH identity key\n"
      "  RQ datetime default=@@datetime\n"
      "  BZ varchar 250\n"
      "  JE numeric\n"
      "  Default int default=0\n");
  AccountSetCreator server(QSqlDatabase(), c, DbKind::SqlServer);
  // The lower-case "t" is found and written as T. The numeric without a width becomes (16,4), a
  // column with a default carries no null clause, and the keyword Default has to stand in
  // brackets.
  EXPECT_EQ(server.GetSQL("t").toStdString(),
            "create table dbo.T(ID varchar(16) not null,XH int IDENTITY(1,1) not null,"
            "RQ datetime default getdate(),BZ varchar(250) null,JE numeric(16,4) null,"
            "[Default] int default 0,constraint T_INDEX PRIMARY KEY NONCLUSTERED(ID,XH))");
  AccountSetCreator lite(QSqlDatabase(), c, DbKind::Access);
  // SQLite gets the keyword in double quotes, a local-time expression for @@datetime and NOCASE on
  // the text columns. XH is a plain integer here, because SQLite numbers an integer key by itself
  // only when it is the whole primary key, not beside ID.
  EXPECT_EQ(
      lite.GetSQL("T").toStdString(),
      "create table T(ID varchar(16) COLLATE NOCASE not null,XH integer not null,"
      "RQ datetime default (datetime('now','localtime')),BZ varchar(250) COLLATE NOCASE null,"
      "JE numeric(16,4) null,\"Default\" int default 0,constraint T_INDEX PRIMARY KEY(ID,XH))");
  EXPECT_TRUE(lite.GetSQL("NOPE").isEmpty());
}

TEST_F(CreateTest, SqliteTextIgnoresCaseNumbersIdentitiesAndStampsTimes) {
  const QString file = path("a.mdb");
  ASSERT_TRUE(create(file, false).ok);
  Db d(file);
  QSqlQuery q(d.db());
  // identity: numbered by the database
  ASSERT_TRUE(q.exec("insert into SMS_LB(MC) values('节日')"));
  ASSERT_TRUE(q.exec("insert into SMS_LB(MC) values('生日')"));
  // Neither insert names an ID, so reaching 2 shows that the database numbered both rows.
  EXPECT_EQ(d.scalar("select max(ID) from SMS_LB").toInt(), 2);
  ASSERT_TRUE(q.exec("insert into GG_LOG(BM,CONTENT) values('000','进入系统(后台)')"));
  // text compares without case; the key follows it
  ASSERT_TRUE(q.exec("insert into BM_SP(BM,MC) values('ab01','x')"));
  EXPECT_EQ(d.scalar("select count(*) from BM_SP where BM='AB01'").toInt(), 1);
  // SQLite compares the key with the column's own collation, so under NOCASE AB01 is a duplicate
  // of ab01 and the insert must fail.
  EXPECT_FALSE(q.exec("insert into BM_SP(BM,MC) values('AB01','y')"));
  // @@datetime default: "yyyy-mm-dd hh:nn:ss"
  ASSERT_TRUE(q.exec("insert into GG_LOG_BF(BF_FILE) values('x.bak')"));
  // Checks the shape of the stamp only, not the moment, so the test does not depend on the clock.
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                  .match(d.scalar("select BF_TIME from GG_LOG_BF").toString())
                  .hasMatch());
  // a key column refuses null
  EXPECT_FALSE(q.exec("insert into KC_KCDTB(CKBM,SPBM) values('01','x')"));
}

TEST_F(CreateTest, SizeMatrixColumns) {
  for (int cm : {0, 3}) {
    const QString file = path(QString("cm%1.mdb").arg(cm));
    ASSERT_TRUE(create(file, false, cm).ok);
    Db d(file);
    for (const char* t : {"RKD_MX", "XSD_MX", "PDD_FB", "QCKCD_MX", "KC_KCDTB"}) {
      // The list of names goes one beyond the size under test: for 3 the columns CMFB, C1, C2 and
      // C3 make 4, and a wrongly added C4 would make 5.
      const int n = d.scalar(QString("select count(*) from pragma_table_info('%1') where name in "
                                     "('CMFB','C1','C2','C3','C4')")
                                 .arg(t))
                        .toInt();
      EXPECT_EQ(n, cm == 0 ? 0 : 4) << t << " cm " << cm;
    }
  }
  // With 2 sizes each of the 15 tables gets three statements, for CMFB, C1 and C2, which makes 45.
  // Index 2 is thus the last statement of the first table, DHD_MX.
  EXPECT_EQ(AccountSetCreator::SizeMatrixStatements(2).size(), 15 * 3);
  EXPECT_EQ(AccountSetCreator::SizeMatrixStatements(2)[2],
            "Alter Table DHD_MX add C2 integer null");
  EXPECT_TRUE(AccountSetCreator::SizeMatrixStatements(0).isEmpty());
}

TEST_F(CreateTest, FailingTableIsReportedAndNeverSuccess) {
  // A catalogue as read from a registry: the column kind is data written unchanged.
  Catalogue c = parsed(
      "table AA 甲 id=1\n  BM varchar 4 key\n"
      "table BAD_T 乙 id=2\n  BM varchar 4 key\n"
      "table NOKEY 丙 id=3\n  BM varchar 4\n"
      "table ZZ 丁 id=4\n  BM varchar 4 key\n");
  // The fault is put into a copy after parsing, since the parser itself refuses an unknown column
  // kind.
  CatalogueTable broken = *c.table("BAD_T");
  broken.columns[0].kind = "numeric((";
  Catalogue withBroken;
  // The tables go in again in their old order. ZZ has to stay behind the two bad ones, because its
  // presence tells whether the run went on.
  for (auto t : c.tables()) withBroken.addTable(t.name == "BAD_T" ? broken : t);

  QStringList asked;
  AccountSetFileOptions o;
  // Answers yes each time and keeps the question texts for the checks below.
  o.askContinue = [&](const QString& m) {
    asked << m;
    return true;
  };
  CreateResult r = CreateAccountSetFile(path("goon.mdb"), withBroken, o);
  EXPECT_FALSE(r.ok);
  // ... and the catalogue copy, which this catalogue has no tables for.
  EXPECT_EQ(r.failedTables, QStringList({"BAD_T", "NOKEY", "GG_TB_ZB"}));
  // There are three failed tables but only two questions: the failure of the catalogue copy is
  // added to the list without asking.
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith("创建系统表BAD_T失败！原因：")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].endsWith("继续吗？"));
  EXPECT_TRUE(r.message().contains("NOKEY"));
  {
    Db d(path("goon.mdb"));
    // A count of 0 proves that the table exists, since scalar() records a failure for a missing
    // one.
    EXPECT_EQ(d.count("ZZ"), 0);  // went on after Yes
  }
  // Without a question (or on No) the run stops at the first failure.
  r = CreateAccountSetFile(path("stop.mdb"), withBroken, {});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.failedTables, QStringList({"BAD_T"}));
  Db d(path("stop.mdb"));
  // Looks in sqlite_master because counting the rows of a table that should be absent would itself
  // fail the test.
  EXPECT_EQ(d.scalar("select count(*) from sqlite_master where name='ZZ'").toInt(), 0);
}

TEST_F(CreateTest, UnwritablePlaceIsReported) {
  // A plain file stands where the path needs a folder, so the folder below it cannot be made on
  // any system. Permissions would not do, as some accounts are not bound by them.
  QFile blocker(path("plainfile"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const CreateResult r = create(path("plainfile/DATA/x.mdb"), true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message().startsWith("创建数据库失败！原因：")) << r.message().toStdString();
}

TEST_F(CreateTest, BrokenSeedFileIsReportedWithTable) {
  QDir().mkpath(path("share"));
  QFile f(path("share/BM_JSFS.dat"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first row fits. The second has the three-character code 123 for BM, which is 2 wide in the
  // shipped catalogue.
  f.write(
      "{\"jxc-dat\":1,\"table\":\"BM_JSFS\",\"columns\":[\"BM:varchar\",\"MC:varchar\"]}\n"
      "[\"1\",\"现金\"]\n[\"123\",\"太长的编码\"]\n");
  f.close();
  QFile::copy(shareData() + "/BM_JLDW.dat", path("share/BM_JLDW.dat"));
  QStringList asked;
  // This folder holds only two seed files, yet BM_JSFS alone is reported below. A table without a
  // seed file is therefore no failure.
  const CreateResult r = create(path("s.mdb"), false, 0, path("share"), [&](const QString& m) {
    asked << m;
    return true;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failedTables, QStringList({"BM_JSFS"}));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("导入BM_JSFS失败！原因：第2行：字段BM的值超过宽度2"))
      << asked[0].toStdString();
  Db d(path("s.mdb"));
  EXPECT_EQ(d.count("BM_JSFS"), 1);  // the rows before the fault stay, the rest is not loaded
  EXPECT_EQ(d.count("BM_JLDW"), 7);  // later tables still seeded
}

TEST(CatalogueText, BrokenLinesNameTableAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"table BM_X 甲 id=1\n  BM varchr 4 key\n", "第2行（表BM_X）：字段BM的类型不认识：varchr"},
      {"table BM_X 甲 id=1\n  BM varchar key\n", "第2行（表BM_X）：字段BM缺少宽度"},
      {"table BM_X 甲 id=1\n  BM varchar 4 kye\n", "第2行（表BM_X）：字段BM有无法识别的内容：kye"},
      {"table BM_X 甲 id=1\n  BM varchar 4\n  BM int\n", "第3行（表BM_X）：字段重复：BM"},
      {"table BM_X 甲 id=1\n  BM varchar 4 caption=\n", "第2行（表BM_X）：字段BM的中文名为空"},
      {"table BM_X 甲\n", "第1行（表BM_X）：id 必须是1到5个字符"},
      {"table B-X 甲 id=1\n", "第1行（表B-X）：表名不合法"},
      {"  BM varchar 4\n", "第1行：无法识别的行"},
      {"index BM_X JP\n", "第1行：索引定义应为"},
      {"index BM_X(JP,)\n", "第1行：索引定义应为"},
      {"index BM_X(JP,jp)\n", "第1行（表BM_X）：索引字段重复：jp"},
      {"index BM_X(JP)\nindex BM_X(JP)\n", "第2行（表BM_X）：索引重复：INDEX_BM_X_JP"},
  };
  for (const auto& c : cases) {
    Catalogue cat;
    QString err;
    EXPECT_FALSE(cat.parse(c.text, "cat.txt", &err)) << c.text;
    EXPECT_TRUE(err.startsWith("cat.txt ")) << err.toStdString();
    // Only a part of the message is compared, since for malformed index lines the expected text is
    // just its beginning.
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.expected))) << err.toStdString();
    // A failed parse leaves no table behind, not even one whose own line was correct, so a caller
    // cannot go on with half a catalogue.
    EXPECT_TRUE(cat.tables().isEmpty());
  }
}

// A caption may stand anywhere before a default; a line without one still reads, and the
// default keeps running to the end of the line (a caption= after it belongs to the default).
TEST(CatalogueText, CaptionsAreOptionalAndStandBeforeTheDefault) {
  const Catalogue c = parsed(
      "table T 示例 id=1\n"
      "  BM varchar 4 key caption=编码\n"
      "  YE numeric 16,2 caption=应收余额 default=0\n"
      "  MC varchar 20\n"
      "  ZY varchar 20 default='a b' caption=摘要\n");
  const CatalogueTable& t = *c.table("T");
  EXPECT_EQ(t.columns[0].caption, QString("编码"));
  // The word key alone makes the column not null; the text has no separate mark for it.
  EXPECT_FALSE(t.columns[0].allowNull);
  EXPECT_EQ(t.columns[1].caption, QString("应收余额"));
  EXPECT_EQ(t.columns[1].scale, 2);
  // The stored default includes the word "default", so "default=0" is kept as "default 0".
  EXPECT_EQ(t.columns[1].defaultValue, QString("default 0"));
  EXPECT_TRUE(t.columns[2].caption.isEmpty());
  EXPECT_TRUE(t.columns[3].caption.isEmpty());
  EXPECT_EQ(t.columns[3].defaultValue, QString("default 'a b' caption=摘要"));
  // The caption is the text's own: the catalogue-column rows carry it nowhere.
  for (const CatalogueColumn& col : t.columns) EXPECT_TRUE(col.remark.isEmpty());
}

TEST(CatalogueText, LookupsIgnoreCase) {
  const Catalogue& c = shipped();
  EXPECT_TRUE(c.hasTable("bm_sp"));
  EXPECT_TRUE(c.hasColumn("Bm_Sp", "cz_flag"));
  EXPECT_FALSE(c.hasColumn("BM_SP", "NOPE"));
  // The whole name has to match. A known name with something appended is not a table, which
  // matters because table names are joined into SQL text.
  EXPECT_FALSE(c.hasTable("BM_SP;drop"));
  // Gives the spelling of the catalogue whatever the case asked for.
  EXPECT_EQ(c.canonicalTableName("kc_kcdtb"), "KC_KCDTB");
  EXPECT_EQ(c.keys("kc_kcdtb"), QStringList({"CKBM", "SPBM", "PH"}));
  EXPECT_EQ(c.table("GG_TB_MX")->keys(), QStringList({"TableName", "MC"}));
  const auto* xh = c.table("BM_SP")->column("JJ");
  EXPECT_EQ(xh->width, 16);
  EXPECT_EQ(xh->scale, 4);
}

// Builds a small program folder inside the temporary directory, starts there twice and compares
// what the first start wrote with the shipped catalogue.
TEST_F(CreateTest, RegistryAndFirstStart) {
  const QString prog = path("prog");
  QDir().mkpath(prog + "/ShareDATA/Demo");
  // The seed files are copied because the sets are created from the ShareDATA folder below the
  // given program path.
  for (const QString& sub : {QString(), QStringLiteral("Demo/")})
    for (const auto& n : QDir(shareData() + "/" + sub).entryList({"*.dat"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(shareData() + "/" + sub + n, prog + "/ShareDATA/" + sub + n));
  QString err;
  ASSERT_TRUE(EnsureShippedAccountSet(prog, &err)) << err.toStdString();
  {
    Db reg(prog + "/data/zt.mdb");
    // Default is an SQL keyword and needs the doubled-up quotes to be read as a column name.
    EXPECT_EQ(
        reg.scalar("select MC||'/'||DBType||'/'||DBName1||'/'||\"Default\"||'/'||LineNo from GG_ZT")
            .toString(),
        "演示账套/0/demo.mdb/1/1");
    EXPECT_EQ(reg.scalar("select BM||'/'||DLMC||'/['||MM||']/'||JZMM from GG_DL").toString(),
              "000/admin/[]/F");
    // The registry's catalogue reads back as the text catalogue.
    Catalogue back;
    // The catalogue was written to tables and is read back here. The loops below compare it field
    // by field, so a field lost on either way shows up.
    ASSERT_TRUE(back.loadFromDatabase(reg.db(), &err)) << err.toStdString();
    ASSERT_EQ(back.tables().size(), shipped().tables().size());
    for (const auto& t : shipped().tables()) {
      const auto* b = back.table(t.name);
      ASSERT_TRUE(b) << t.name.toStdString();
      EXPECT_EQ(b->id + b->displayName + b->type + b->use + b->end + b->billName,
                t.id + t.displayName + t.type + t.use + t.end + t.billName);
      // Must stop the test on a difference, because the loop reads both lists by the same index.
      ASSERT_EQ(b->columns.size(), t.columns.size());
      for (int i = 0; i < t.columns.size(); ++i) {
        const auto &x = t.columns[i], &y = b->columns[i];
        EXPECT_EQ(x.name + x.kind + x.defaultValue, y.name + y.kind + y.defaultValue);
        EXPECT_EQ(QList<int>({x.width, x.scale, x.allowNull, x.order}),
                  QList<int>({y.width, y.scale, y.allowNull, y.order}));
      }
    }
    Db demo(prog + "/DATA/demo.mdb");
    EXPECT_EQ(demo.count("BM_SP"), 5);
  }
  // A second start leaves what is there.
  {
    Db demo(prog + "/DATA/demo.mdb");
    // Emptying BM_SP serves as a marker: if the second start made the set again, the five demo
    // goods would be back.
    QSqlQuery(demo.db()).exec("delete from BM_SP");
  }
  ASSERT_TRUE(EnsureShippedAccountSet(prog, &err)) << err.toStdString();
  Db demo(prog + "/DATA/demo.mdb");
  EXPECT_EQ(demo.count("BM_SP"), 0);
}

TEST(CreateSql, SeedingInsertBindsDatesUnambiguouslyOnSqlServer) {
  const Catalogue c = parsed(
      "table T 示例 id=1\n"
      "  ID varchar 16 key\n"
      "  RQ datetime\n"
      "  Default int default=0\n");
  DatFile dat;
  QString err;
  // The seed data has a column XX that T lacks and, in its second row, an explicit null for a
  // column with a default. The rows are real text lines of the .dat format: a header, then one
  // array for each row.
  ASSERT_TRUE(dat.parse(
      R"({"jxc-dat":1,"table":"T","columns":["ID:varchar","RQ:datetime","Default:int","XX:varchar"]}
["1","2024-03-02 10:20:30",5,"not a column of T"]
["2","2024-02-13",null,"x"]
)",
      "T.dat", &err))
      << err.toStdString();
  const CatalogueTable& t = *c.table("T");
  // XX is left out of the column list, so there are three placeholders. SeedRowValues has to leave
  // out the same field, or the values would shift against the columns.
  EXPECT_EQ(AccountSetCreator::SeedInsertSql(t, dat, DbKind::SqlServer).toStdString(),
            "insert into dbo.T(ID,RQ,[Default]) values(?,?,?)");
  EXPECT_EQ(AccountSetCreator::SeedInsertSql(t, dat, DbKind::Access).toStdString(),
            "insert into T(ID,RQ,\"Default\") values(?,?,?)");
  // SQL Server reads "2024-03-02 10:20:30" as 3 February under a day-month-year login and
  // refuses "2024-02-13"; the ISO form with "T" means one day under every date format.
  QVariantList v;
  ASSERT_TRUE(AccountSetCreator::SeedRowValues(t, dat, 0, DbKind::SqlServer, &v, &err));
  EXPECT_EQ(v, QVariantList({"1", "2024-03-02T10:20:30", 5LL}));
  ASSERT_TRUE(AccountSetCreator::SeedRowValues(t, dat, 1, DbKind::SqlServer, &v, &err));
  // A date without a time is filled up with midnight, so that both forms of input reach the server
  // in one format.
  EXPECT_EQ(v.value(1).toString(), "2024-02-13T00:00:00");
  // The null is bound as a null. The column's default of 0 would apply only if the column were
  // missing from the insert.
  EXPECT_TRUE(v.value(2).isNull());
  // The SQLite file keeps the text as written.
  ASSERT_TRUE(AccountSetCreator::SeedRowValues(t, dat, 0, DbKind::Access, &v, &err));
  EXPECT_EQ(v.value(1).toString(), "2024-03-02 10:20:30");
}

namespace {

// The shipped catalogue as a later version of the program might have it: BM_SP has three
// more columns, there is a further index on two columns and a new table.
Catalogue laterCatalogue() {
  QFile f(":/jxc/schema/catalogue.txt");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(f.readAll());
  const QString lastOfBmSp = "  HH              varchar 30 caption=货号\n";
  // If this line of the shipped text changes, the replacement below finds nothing and adds no
  // columns. The check names that cause instead of leaving later tests to fail for no visible
  // reason.
  EXPECT_TRUE(text.contains(lastOfBmSp));
  // Every occurrence is replaced, so the line has to be unique to BM_SP, or other tables would
  // gain the columns too.
  text.replace(lastOfBmSp, lastOfBmSp +
                               "  ZK              numeric 16,4 default=1\n"
                               "  BZ              varchar 20\n"
                               "  LRRQ            datetime default=@@datetime\n");
  // The index line stands before the new table, on a table that is defined earlier in the text.
  text +=
      "\nindex BM_SP(LB,MC)\n"
      "table ZZ_NEW 新表 id=99999 type=9\n"
      "  BM              varchar 10 key\n"
      "  MC              varchar 20 default='无'\n";
  return parsed(text);
}

// Returns what the upgrade added. Without a messages list any message is a test failure; a caller
// that passes one judges the messages itself.
QStringList upgrade(const QString& file, const Catalogue& cat, QStringList* messages = nullptr) {
  Database db;
  db.openSqlite(file);
  const UpgradeResult r = UpgradeAccountSet(db, cat);
  if (messages)
    *messages = r.messages;
  else
    EXPECT_TRUE(r.ok()) << r.messages.join('\n').toStdString();
  return r.added;
}

}  // namespace

TEST_F(CreateTest, CatalogueChangesReachNewAndExistingAccountSets) {
  const Catalogue later = laterCatalogue();
  // A new set has them at once.
  {
    AccountSetFileOptions o;
    o.shareDataFolder = shareData();
    ASSERT_TRUE(CreateAccountSetFile(path("new.mdb"), later, o).ok);
    Db d(path("new.mdb"));
    expectIndex(d, "INDEX_BM_SP_LB_MC", "BM_SP", {"LB", "MC"});
    EXPECT_EQ(d.scalar("select count(*) from pragma_table_info('BM_SP') where name='ZK'").toInt(),
              1);
  }
  // A set made by the earlier program, with a goods row in it.
  ASSERT_TRUE(create(path("old.mdb"), false).ok);
  {
    Db d(path("old.mdb"));
    // The row has to be there before the upgrade. SQLite does not accept a computed default, such
    // as the one of LRRQ, in a plain ADD COLUMN on a table with rows, so this set takes the harder
    // case.
    ASSERT_TRUE(QSqlQuery(d.db()).exec("insert into BM_SP(BM,MC) values('S1','旧商品')"));
  }
  // The order is part of the result: new columns in catalogue order, then the new table, then the
  // index, which can only be made once its table and columns exist.
  EXPECT_EQ(upgrade(path("old.mdb"), later),
            QStringList({"BM_SP.ZK", "BM_SP.BZ", "BM_SP.LRRQ", "ZZ_NEW", "INDEX_BM_SP_LB_MC"}));
  {
    Db d(path("old.mdb"));
    expectIndex(d, "INDEX_BM_SP_LB_MC", "BM_SP", {"LB", "MC"});
    // The existing row takes the default, so do new ones; a plain column is null.
    EXPECT_EQ(d.scalar("select ZK from BM_SP where BM='S1'").toDouble(), 1.0);
    EXPECT_TRUE(d.scalar("select BZ is null from BM_SP where BM='S1'").toBool());
    ASSERT_TRUE(QSqlQuery(d.db()).exec("insert into BM_SP(BM,MC) values('S2','新商品')"));
    EXPECT_EQ(d.scalar("select ZK from BM_SP where BM='S2'").toDouble(), 1.0);
    // Text added to an existing table still compares without case.
    ASSERT_TRUE(QSqlQuery(d.db()).exec("update BM_SP set BZ='Abc' where BM='S1'"));
    EXPECT_EQ(d.scalar("select count(*) from BM_SP where BZ='aBC'").toInt(), 1);
    // The new table, with its key and default.
    ASSERT_TRUE(QSqlQuery(d.db()).exec("insert into ZZ_NEW(BM) values('1')"));
    EXPECT_EQ(d.scalar("select MC from ZZ_NEW").toString(), "无");
    // The set's own catalogue copy knows the additions (names from data are checked there).
    EXPECT_EQ(
        d.scalar(
             "select count(*) from GG_TB_MX where TableName='BM_SP' and MC in ('ZK','BZ','LRRQ')")
            .toInt(),
        3);
    // ZZ_NEW has the two columns BM and MC, and both must be entered.
    EXPECT_EQ(d.scalar("select count(*) from GG_TB_MX where TableName='ZZ_NEW'").toInt(), 2);
    EXPECT_EQ(d.scalar("select DisplayName from GG_TB_ZB where TableName='ZZ_NEW'").toString(),
              "新表");
  }
  // Opened again: nothing is missing, nothing is done.
  EXPECT_TRUE(upgrade(path("old.mdb"), later).isEmpty());
}

TEST_F(CreateTest, UpgradeReportsWhatAnExistingTableCannotTake) {
  Database db;
  ASSERT_TRUE(OpenSqliteFile(db, path("k.mdb"), nullptr));
  // The old table has ID as its whole key, while the catalogue below wants ID and K2. SQLite
  // cannot add a column to the primary key of an existing table.
  db.exec("create table T(ID int not null, constraint T_INDEX primary key(ID))");
  db.exec("create index INDEX_T_A on T(ID)");  // an index of that name exists already
  // Closed first, because upgrade() opens the same file through a connection of its own.
  db.close();
  const Catalogue cat = parsed(
      "table T 示例 id=1\n"
      "  ID int key\n"
      "  K2 varchar 4 key\n"
      "  A int default=0\n"
      "index T(A)\n"
      "index T(A,NOPE)\n"
      "index GONE(X)\n");
  QStringList messages;
  // The column without key is added; the key column is reported; indexes on what the set
  // lacks are left out, as at creation, and an existing name is not made again.
  EXPECT_EQ(upgrade(path("k.mdb"), cat, &messages), QStringList({"T.A"}));
  // Only the key column gives a message. The index name already in use and the two indexes that
  // cannot be made pass without one.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("缺少主键字段K2")) << messages[0].toStdString();
}

TEST_F(CreateTest, OpeningAnAccountSetBringsItUpToTheShippedCatalogue) {
  // A set from which an index and a column went missing (an older program's set).
  const QString set = path("shop.mdb");
  ASSERT_TRUE(create(set, false).ok);
  {
    Db d(set);
    QSqlQuery q(d.db());
    ASSERT_TRUE(q.exec("drop index INDEX_BM_SP_HH"));
    // Only the table loses FY here. The row for it in the set's catalogue copy stays, which the
    // last check of this test relies on.
    ASSERT_TRUE(q.exec("alter table BM_SP drop column FY")) << q.lastError().text().toStdString();
  }
  Catalogue reg;
  QString err;
  ASSERT_TRUE(LoadShippedRegistryCatalogue(&reg, &err)) << err.toStdString();
  RegistryAccountSet row;
  row.name = "门店";
  row.fileName = set;
  // The registry gets one account set whose file name is the full path of the damaged set, so
  // connecting by its name opens exactly that file.
  ASSERT_TRUE(CreateRegistryFile(path("zt.mdb"), reg, shipped(), row).ok);
  Database registry, main;
  registry.openSqlite(path("zt.mdb"));
  // The upgrade is installed as a hook that connecting runs. The hook is shared by the whole
  // process and not tied to this registry.
  SetAccountSetUpgrade(UpgradeToShippedCatalogue);
  const ConnectOutcome out = ConnectAccountSetByName(registry, main, "门店");
  // Taken out before the next ASSERT, which leaves the test at once on a failure and would
  // otherwise let the hook act in later tests.
  SetAccountSetUpgrade(nullptr);
  ASSERT_TRUE(out.connected);
  EXPECT_EQ(
      main.scalar("select count(*) from sqlite_master where type='index' and name='INDEX_BM_SP_HH'")
          .toInt(),
      1);
  EXPECT_EQ(main.scalar("select count(*) from pragma_table_info('BM_SP') where name='FY'").toInt(),
            1);
  // The copy already had its FY row from creation, so the count of 1 shows that putting the column
  // back did not enter it a second time.
  EXPECT_EQ(
      main.scalar("select count(*) from GG_TB_MX where TableName='BM_SP' and MC='FY'").toInt(), 1);
}
