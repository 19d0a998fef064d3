// Table export, import and clearing on the demonstration set.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cmath>

#include "maintenance/TableFiles.h"
#include "maintenance/TableTransfer.h"
#include "tests/maintenance/MaintenanceFixture.h"
#include "tests/maintenance/VariedAccountSet.h"
#include "tests/support/XlsxParts.h"

namespace jxc::test {
namespace {

// Exports tables to files in three formats, damages the tables or the files, and imports them
// again to check that the result is either complete or no change at all. SetUp opens demo.mdb,
// makes an export folder and puts two known rows into GG_LOG. Tests choose tables with only(),
// call ExportTables, ImportTables or ClearTables, and compare text images of the tables taken with
// dump() before and after. The later tests feed in broken files, some written by hand and some
// altered at random, and there the bytes of the account set and the files are compared as well.
class TransferTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    DM().MainConnection.openSqlite(dataFile(QStringLiteral("demo.mdb")), false);
    folder = root + QStringLiteral("io");
    QDir().mkpath(folder);
    // dBASE and Excel files have no empty text apart from an empty cell: the rows carry
    // none, so every format must give them back exactly.
    db().exec(QStringLiteral("delete from GG_LOG"));
    // The name with an apostrophe and the Chinese texts check quoting and encoding on the way
    // through the files.
    const char* rows[][3] = {{"001", "张三", "进入系统(后台)"},
                             {"002", "O'Neil", "退出系统(后台)"}};
    for (const auto& r : rows)
      db().exec(QStringLiteral("insert into GG_LOG (BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME) "
                               "values (?,?,'2026-03-06 10:00:00',?,'一台很长名字的计算机')"),
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
  }
  Database& db() { return DM().MainConnection; }
  // Gives the whole catalogue with the named tables ticked, in catalogue order and not in that of
  // names. A name the catalogue lacks is dropped without notice, so a misspelt one would leave its
  // table out of the test.
  QList<TransferTable> only(const QStringList& names) {
    QList<TransferTable> t = LoadTransferTables(db());
    for (TransferTable& x : t) x.ticked = names.contains(x.name, Qt::CaseInsensitive);
    return t;
  }
  // Text image of a table for comparison, sorted by the first column so that rows inserted in
  // another order still compare equal. Null is written as <null> to keep it apart from an empty
  // text. The argument goes into the SQL as it stands, so a subquery in brackets works too.
  QString dump(const QString& table) {
    QStringList out;
    for (const QVariantList& row :
         db().query(QStringLiteral("select * from ") + table + QStringLiteral(" order by 1"))
             .rows) {
      QStringList cells;
      for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
  }
  QString folder;
};

TEST_F(TransferTest, RoundTripsInEveryFormat) {
  const QStringList tables{QStringLiteral("GG_LOG"), QStringLiteral("BM_JSFS"),
                           QStringLiteral("BM_HYJB")};
  QString before;
  // Taken once, before the first format. Later rounds export what the previous import wrote, so a
  // loss in one format would also fail the rounds after it.
  for (const QString& t : tables) before += dump(t) + QLatin1Char('\n');
  for (TransferFormat f : {TransferFormat::Dat, TransferFormat::Dbf, TransferFormat::Xls}) {
    QString err;
    ASSERT_TRUE(ExportTables(db(), only(tables), folder, f, {}, &err)) << err.toStdString();
    for (const QString& t : tables) EXPECT_TRUE(QFile::exists(TransferFile(folder, t, f)));
    ASSERT_TRUE(ImportTables(db(), only(tables), folder, f, ImportMode::Replace, {}, &err))
        << int(f) << err.toStdString();
    QString after;
    for (const QString& t : tables) after += dump(t) + QLatin1Char('\n');
    EXPECT_EQ(after.toStdString(), before.toStdString()) << int(f);
  }
  // A slash at the end of the folder must not change the path.
  EXPECT_EQ(TransferFile(folder + QLatin1Char('/'), QStringLiteral("T"), TransferFormat::Dat),
            TransferFile(folder, QStringLiteral("T"), TransferFormat::Dat));
}

// Exported and imported again in place of the changed tables, a varied set comes back
// table by table: exactly from ".dat"; from Excel and dBASE with a null and an empty text
// as one (the not-null batch key of the stock table as ''), dBASE without pictures.
TEST_F(TransferTest, VariedSetComesBackTableByTableInEveryFormat) {
  // nullIsEmpty makes the dump treat null and empty text as equal, and without names columns left
  // out of it. Both apply to the images before and after, so they loosen the comparison without
  // changing the data.
  struct Case {
    TransferFormat format;
    bool nullIsEmpty;
    QStringList without;
  };
  const Case cases[] = {{TransferFormat::Dat, false, {}},
                        {TransferFormat::Xls, true, {}},
                        {TransferFormat::Dbf, true, {QStringLiteral("PIC")}}};
  for (const Case& c : cases) {
    // Filled anew for each format, because the previous round changed the tables.
    FillVaried(db());
    const QString before = DumpVaried(db(), c.nullIsEmpty, c.without);
    QString err;
    ASSERT_TRUE(ExportTables(db(), only(VariedTables()), folder, c.format, {}, &err))
        << int(c.format) << err.toStdString();
    // These four changes make sure that an import which did nothing, or skipped a table, could not
    // pass the comparison.
    db().exec(QStringLiteral("update BM_SP set MC='改过',BZQX=1"));
    db().exec(QStringLiteral("delete from KC_KCDTB where PH=''"));
    db().exec(QStringLiteral("update GG_LOG set CONTENT='x'"));
    db().exec(QStringLiteral("update SP_PIC set PIC=null"));
    ASSERT_TRUE(
        ImportTables(db(), only(VariedTables()), folder, c.format, ImportMode::Replace, {}, &err))
        << int(c.format) << err.toStdString();
    EXPECT_EQ(DumpVaried(db(), c.nullIsEmpty, c.without).toStdString(), before.toStdString())
        << int(c.format);
    // The batch key and the texts come back as they were.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from KC_KCDTB where PH=''")).toInt(), 2);
    // The line break is carriage return plus line feed, and both characters have to survive.
    EXPECT_EQ(db().scalar(QStringLiteral("select CONTENT from GG_LOG where ID=1")).toString(),
              QStringLiteral("第一行\r\n第二行"));
    // In a workbook _x000D_ is the escape for a carriage return. Text that holds those very
    // characters must be escaped on writing, or it would come back as a line break.
    EXPECT_EQ(db().scalar(QStringLiteral("select CONTENT from GG_LOG where ID=2")).toString(),
              QStringLiteral("字面_x000D_保留"));
    // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot hold.
    // Passing through a double would give a value ending in 992.
    EXPECT_EQ(
        db().scalar(QStringLiteral("select BZQX from BM_SP where BM='6901234567892'")).toLongLong(),
        9007199254740993LL);
  }
}

// A value that no Excel cell holds refuses the export before the older file goes.
TEST_F(TransferTest, TooLongForACellRefusesTheExcelExport) {
  QString err;
  // This first export succeeds and leaves the older file that the refused one must not replace.
  ASSERT_TRUE(
      ExportTables(db(), only({QStringLiteral("SP_PIC")}), folder, TransferFormat::Xls, {}, &err));
  const QString file = TransferFile(folder, QStringLiteral("SP_PIC"), TransferFormat::Xls);
  // The lambda closes the file again before the next export tries to write it.
  const QByteArray older = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // An Excel cell holds at most 32767 characters. The 30000 bytes are fewer, but as text they need
  // more: base64, for example, makes 40000 of them.
  db().exec(QStringLiteral("insert into SP_PIC (SPBM,PIC) values ('BIG',?)"),
            {QByteArray(30000, 'x')});
  EXPECT_FALSE(
      ExportTables(db(), only({QStringLiteral("SP_PIC")}), folder, TransferFormat::Xls, {}, &err));
  // The message has to name the field, so that the user can find the value.
  EXPECT_TRUE(err.contains(QStringLiteral("字段[PIC]"))) << err.toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), older);
}

TEST_F(TransferTest, FailingImportLeavesEveryTableAsBefore) {
  QString err;
  ASSERT_TRUE(ExportTables(db(), only({QStringLiteral("BM_JSFS"), QStringLiteral("BM_HYJB")}),
                           folder, TransferFormat::Dat, {}, &err));
  const QString jsfs = dump(QStringLiteral("BM_JSFS"));
  const QString hyjb = dump(QStringLiteral("BM_HYJB"));
  // An empty table would look unchanged even after a failed rollback.
  ASSERT_FALSE(hyjb.isEmpty());
  // The second table's file breaks its key half way through: the first table, already
  // replaced, comes back as it was.
  QFile f(TransferFile(folder, QStringLiteral("BM_JSFS"), TransferFormat::Dat));
  // Both added lines are well formed and share the key X1, so the first can be inserted and the
  // second breaks the key. The error comes from the database, not from reading the file.
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("[\"X1\",\"甲\",0,\"T\"]\n[\"X1\",\"乙\",0,\"T\"]\n");
  // Closed before the import so that the added lines are on disk when it reads them.
  f.close();
  QList<TransferTable> t = only({QStringLiteral("BM_HYJB"), QStringLiteral("BM_JSFS")});
  EXPECT_FALSE(ImportTables(db(), t, folder, TransferFormat::Dat, ImportMode::Replace, {}, &err));
  EXPECT_FALSE(err.isEmpty());
  EXPECT_EQ(dump(QStringLiteral("BM_JSFS")), jsfs);
  EXPECT_EQ(dump(QStringLiteral("BM_HYJB")), hyjb);
  // Appending rows that are there already fails on the first duplicate, changing nothing.
  QFile::remove(TransferFile(folder, QStringLiteral("BM_JSFS"), TransferFormat::Dat));
  EXPECT_FALSE(ImportTables(db(), t, folder, TransferFormat::Dat, ImportMode::Append, {}, &err));
  EXPECT_EQ(dump(QStringLiteral("BM_HYJB")), hyjb);
}

TEST_F(TransferTest, GroupsTicksAndCheckedNames) {
  QList<TransferTable> t = LoadTransferTables(db());
  // Ticks the tables of one group; BM_JSFS is unticked again below to show that single ticks still
  // count after a group tick.
  TickGroup(t, QStringLiteral("1"), true);
  int ticked = 0;
  for (TransferTable& x : t) {
    // Counted before BM_JSFS is unticked, so the total is that of the whole group.
    if (x.ticked) ++ticked;
    if (x.name == QLatin1String("BM_JSFS")) x.ticked = false;
  }
  EXPECT_GT(ticked, 5);
  QString err;
  ASSERT_TRUE(ExportTables(db(), t, folder, TransferFormat::Dat, {}, &err)) << err.toStdString();
  EXPECT_TRUE(QFile::exists(TransferFile(folder, QStringLiteral("BM_HYJB"), TransferFormat::Dat)));
  EXPECT_FALSE(QFile::exists(TransferFile(folder, QStringLiteral("BM_JSFS"), TransferFormat::Dat)));
  // Nothing ticked: success, no file.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  // A freshly loaded list has nothing ticked, so it serves as the empty choice.
  EXPECT_TRUE(ExportTables(db(), LoadTransferTables(db()), folder, TransferFormat::Dat, {}, &err));
  EXPECT_TRUE(QDir(folder).isEmpty());
  // A name that is no table of the catalogue never reaches SQL.
  QList<TransferTable> bad{
      {QStringLiteral("BM_JSFS;drop table BM_SP"), {}, QStringLiteral("1"), true}};
  // The entry is ticked and has a valid group; its name alone causes the refusal, in clearing and
  // in exporting alike.
  EXPECT_FALSE(ClearTables(db(), bad, {}, &err));
  EXPECT_EQ(err, QStringLiteral("表[BM_JSFS;drop table BM_SP]不是本账套的数据表！"));
  EXPECT_FALSE(ExportTables(db(), bad, folder, TransferFormat::Dat, {}, &err));
}

TEST_F(TransferTest, ClearingIsOneTransaction) {
  // With true the list leaves out the tables of type 5, which are not offered for clearing.
  QList<TransferTable> t = LoadTransferTables(db(), true);
  for (const TransferTable& x : t) EXPECT_NE(x.type, QStringLiteral("5"));
  QString err;
  const QString log = dump(QStringLiteral("GG_LOG"));
  // The two log rows from SetUp are what the failed clearing must preserve.
  for (TransferTable& x : t) x.ticked = x.name == QLatin1String("GG_LOG");
  // The unknown table stands last, after GG_LOG, so the failure must cover a table named before
  // it.
  t << TransferTable{QStringLiteral("NO_SUCH"), {}, QStringLiteral("2"), true};
  EXPECT_FALSE(ClearTables(db(), t, {}, &err));
  EXPECT_EQ(dump(QStringLiteral("GG_LOG")), log);
  // Without the unknown entry the same list succeeds, so that entry was the cause of the failure.
  t.removeLast();
  ASSERT_TRUE(ClearTables(db(), t, {}, &err)) << err.toStdString();
  EXPECT_EQ(dump(QStringLiteral("GG_LOG")), QString());
}

TEST_F(TransferTest, DisabledGoodsInUseAnywhereAreKept) {
  // Starts from an empty goods table so that the returned count and the remaining codes are exact.
  db().exec(QStringLiteral("delete from BM_SP"));
  // One article per case: G_FREE is unused, G_HDR stands in a document header, G_DEF is the target
  // of a split, G_KC0 has a stock row with quantity 0, and G_ON is still enabled.
  const char* goods[][2] = {
      {"G_FREE", "F"}, {"G_HDR", "F"}, {"G_DEF", "F"}, {"G_KC0", "F"}, {"G_ON", "T"}};
  for (const auto& g : goods)
    db().exec(QStringLiteral("insert into BM_SP (BM,MC,QY_FLAG) values (?,?,?)"),
              {QLatin1String(g[0]), QLatin1String(g[0]), QLatin1String(g[1])});
  db().exec(QStringLiteral("insert into CLD_ZB (ID,SPBM) values ('CL1','G_HDR')"));
  db().exec(QStringLiteral("insert into SP_SPLIT (SPBM,SPLIT_SPBM) values ('G_ON','G_DEF')"));
  db().exec(QStringLiteral("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('01','G_KC0','',0)"));
  // A row in SP_TMDY does not count as use: G_FREE is deleted all the same and this row goes with
  // it.
  db().exec(QStringLiteral("insert into SP_TMDY (ID,XH,SPBM) values ('T1',1,'G_FREE')"));
  EXPECT_EQ(DeleteUnusedDisabledGoods(db()), 1);
  // G_KC0 stays although its quantity is 0, since the existence of the stock row decides.
  EXPECT_EQ(dump(QStringLiteral("(select BM from BM_SP)")),
            QStringLiteral("G_DEF\nG_HDR\nG_KC0\nG_ON"));
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SP_TMDY where SPBM='G_FREE'")).toInt(),
            0);
}

// The account set's files as bytes: a refused import must not have touched them.
QByteArray AccountSetBytes(const QString& file) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  // With write-ahead logging SQLite keeps recent changes in the -wal file, so the main file alone
  // could look untouched. The separator marks where a file ends, and a missing one adds nothing
  // else to the hash.
  for (const QString& f : {file, file + QStringLiteral("-wal")}) {
    QFile in(f);
    if (in.open(QIODevice::ReadOnly)) h.addData(in.readAll());
    h.addData(QByteArray("|"));
  }
  return h.result();
}

// Replaces the whole content. The return type must be void because ASSERT_TRUE leaves the function
// with a plain return; the calling test goes on after such a failure.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, which is why the caller checks the size of the good
// copy.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TransferTest, ABadFileRefusesTheReplaceBeforeAnyTableIsEmptied) {
  QString err;
  const QStringList both{QStringLiteral("BM_HYJB"), QStringLiteral("BM_JSFS")};
  ASSERT_TRUE(ExportTables(db(), only(both), folder, TransferFormat::Dat, {}, &err));
  // BM_SP is exported in dBASE alone and the Excel files are built by hand, so a case often finds
  // files for some of the ticked tables only. The refusal must still be about the damaged one.
  ASSERT_TRUE(
      ExportTables(db(), only({QStringLiteral("BM_SP")}), folder, TransferFormat::Dbf, {}, &err));
  const QString jsfsDat = TransferFile(folder, QStringLiteral("BM_JSFS"), TransferFormat::Dat);
  const QString spDbf = TransferFile(folder, QStringLiteral("BM_SP"), TransferFormat::Dbf);
  const QString jsfsXlsx = TransferFile(folder, QStringLiteral("BM_JSFS"), TransferFormat::Xls);
  const QByteArray goodDat = ReadBytes(jsfsDat);
  const QByteArray goodDbf = ReadBytes(spDbf);
  // One case takes out bytes 200 to 261 and another the last 30, so the file has to be long enough
  // for both.
  ASSERT_GT(goodDbf.size(), 400);
  // A .dat file is one JSON object naming the table and its columns with their types, followed by
  // one JSON array per row.
  const QByteArray header =
      "{\"jxc-dat\":1,\"table\":\"BM_JSFS\",\"columns\":[\"BM:varchar\",\"MC:varchar\","
      "\"LX:int\",\"QY_FLAG:varchar\"]}\n";
  const QByteArray row1 = "[\"8\",\"支票\",0,\"T\"]\n";
  // The sheet's heading row with the two columns BM and LX; the cases add their faulty row after
  // it.
  const QByteArray oneRow =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>BM</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>LX</t></is></c></row>";
  // Each case is one damaged file. Some numbers sit just past a limit: 1e19 is above the largest
  // 64-bit integer, about 9.2e18, 1e309 is above the largest double, about 1.8e308, and the last
  // sheet is larger than 128 MiB by its padding.
  struct Case {
    const char* name;
    TransferFormat format;
    QString file;
    QByteArray bytes;     // what the file holds
    const char* message;  // a part of the refusal
  } cases[] = {
      {"dat-foreign-columns", TransferFormat::Dat, jsfsDat,
       "{\"jxc-dat\":1,\"table\":\"BM_JSFS\",\"columns\":[\"X:varchar\",\"Y:int\"]}\n"
       "[\"1\",2]\n[\"3\",4]\n",
       "没有表[BM_JSFS]的任何字段"},
      {"dat-text-in-int", TransferFormat::Dat, jsfsDat,
       header + row1 + "[\"9\",\"票\",\"abc\",\"T\"]\n", "BM_JSFS.dat"},
      {"dat-int-overflow", TransferFormat::Dat, jsfsDat, header + "[\"9\",\"票\",1e19,\"T\"]\n",
       "BM_JSFS"},
      {"dat-beyond-double", TransferFormat::Dat, jsfsDat, header + "[\"9\",\"票\",1e309,\"T\"]\n",
       "BM_JSFS"},
      {"dat-broken-line", TransferFormat::Dat, jsfsDat, header + row1 + "[\"9\",\"票\",0,",
       "BM_JSFS"},
      {"dbf-62-bytes-cut", TransferFormat::Dbf, spDbf, goodDbf.left(200) + goodDbf.mid(262),
       "不完整或已损坏"},
      {"dbf-tail-cut", TransferFormat::Dbf, spDbf, goodDbf.left(goodDbf.size() - 30),
       "不完整或已损坏"},
      {"dbf-not-dbase", TransferFormat::Dbf, spDbf, QByteArray(40, 'x'), "BM_SP"},
      {"xlsx-foreign-columns", TransferFormat::Xls, jsfsXlsx,
       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>NOPE</t></is></c></row>"
       "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>",
       "没有表[BM_JSFS]的任何字段"},
      {"xlsx-inf", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>9</t></is></c>"
                "<c r=\"B2\"><v>inf</v></c></row>",
       "不是有效的数值"},
      {"xlsx-inf-text", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>9</t></is></c>"
                "<c r=\"B2\" t=\"inlineStr\"><is><t>inf</t></is></c></row>",
       "不是有效的数值"},
      {"xlsx-fraction-in-int", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>9</t></is></c>"
                "<c r=\"B2\"><v>1.5</v></c></row>",
       "第1行字段[LX]的值[1.5]不是整数"},
      {"xlsx-text-in-int", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>9</t></is></c>"
                "<c r=\"B2\" t=\"inlineStr\"><is><t>3件</t></is></c></row>",
       "不是有效的数值"},
      {"xlsx-int-overflow", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>9</t></is></c>"
                "<c r=\"B2\"><v>1e19</v></c></row>",
       "超出字段的范围"},
      {"xlsx-huge-row", TransferFormat::Xls, jsfsXlsx,
       oneRow + "<row r=\"2147483647\"><c r=\"A2147483647\"><v>1</v></c></row>",
       "超出了工作表的范围"},
      {"xlsx-bomb", TransferFormat::Xls, jsfsXlsx,
       oneRow + QByteArray((qint64(128) << 20) + 1, ' '), "超出了可以读取的大小"},
  };
  const QString accountSet = dataFile(QStringLiteral("demo.mdb"));
  for (const Case& c : cases) {
    // A workbook is a zip of XML parts, so the sheet's rows are wrapped in one; the other formats
    // take the bytes as they are.
    if (c.format == TransferFormat::Xls)
      ASSERT_TRUE(WriteZip(c.file, XlsxParts(QStringLiteral("sheet1"), c.bytes))) << c.name;
    else
      WriteBytes(c.file, c.bytes);
    const QString hyjb = dump(QStringLiteral("BM_HYJB"));
    const QString jsfs = dump(QStringLiteral("BM_JSFS"));
    const QString sp = dump(QStringLiteral("BM_SP"));
    // Emptying a table that was empty already could not be noticed, hence the two checks.
    ASSERT_FALSE(jsfs.isEmpty());
    ASSERT_FALSE(sp.isEmpty());
    // Stricter than the dumps: a change that was written and then undone can leave equal rows but
    // different bytes.
    const QByteArray before = AccountSetBytes(accountSet);
    const QByteArray file = ReadBytes(c.file);
    QStringList tables = both;
    tables << QStringLiteral("BM_SP");
    // The file is refused in both modes with the same message, although Append has nothing to
    // empty first.
    for (ImportMode mode : {ImportMode::Replace, ImportMode::Append}) {
      err.clear();
      EXPECT_FALSE(ImportTables(db(), only(tables), folder, c.format, mode, {}, &err)) << c.name;
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << c.name << " " << err.toStdString();
    }
    EXPECT_EQ(dump(QStringLiteral("BM_HYJB")), hyjb) << c.name;
    EXPECT_EQ(dump(QStringLiteral("BM_JSFS")), jsfs) << c.name;
    EXPECT_EQ(dump(QStringLiteral("BM_SP")), sp) << c.name;
    EXPECT_EQ(AccountSetBytes(accountSet), before) << c.name;
    // The import may read the file but must not alter it.
    EXPECT_EQ(ReadBytes(c.file), file) << c.name;
    // The good file back for the next case.
    if (c.format == TransferFormat::Dat) WriteBytes(c.file, goodDat);
    if (c.format == TransferFormat::Dbf) WriteBytes(c.file, goodDbf);
    // There was no good Excel file to begin with, so the bad one is removed.
    if (c.format == TransferFormat::Xls) QFile::remove(c.file);
  }
  // Texts of numbers are numbers, an empty text no value, -0 is 0.
  ASSERT_TRUE(
      WriteZip(jsfsXlsx, XlsxParts(QStringLiteral("sheet1"),
                                   oneRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is>"
                                            "<t>8</t></is></c><c r=\"B2\" t=\"inlineStr\">"
                                            "<is><t> 3 </t></is></c></row>"
                                            "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is>"
                                            "<t>9</t></is></c><c r=\"B3\" t=\"inlineStr\">"
                                            "<is><t></t></is></c></row>"
                                            "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is>"
                                            "<t>7</t></is></c><c r=\"B4\"><v>-0</v></c></row>")));
  // After the refusals, a sheet with unusual but legal values has to go in, to show that the
  // checks are not too strict.
  ASSERT_TRUE(ImportTables(db(), only({QStringLiteral("BM_JSFS")}), folder, TransferFormat::Xls,
                           ImportMode::Replace, {}, &err))
      << err.toStdString();
  // Sorted by BM: the 7 has -0 stored as 0, the 8 has " 3 " trimmed to 3, and the 9 has its empty
  // text as null. The two columns the sheet lacks are null in all rows.
  EXPECT_EQ(dump(QStringLiteral("BM_JSFS")).toStdString(),
            "7|<null>|0|<null>\n8|<null>|3|<null>\n9|<null>|<null>|<null>");
}

// A hundred damaged files of each kind: an import either fills the tables with what the
// file holds or is refused leaving them as they were; never a non-finite number.
TEST_F(TransferTest, MutatedFilesImportWholeOrNotAtAll) {
  QString err;
  const QStringList tables{QStringLiteral("BM_JSFS"), QStringLiteral("BM_SP")};
  // A fixed seed repeats the same damage on a new run, so a failure can be found again from the
  // format and index it prints.
  quint64 seed = 48;
  // A linear congruential generator that relies on unsigned overflow wrapping round. The low bits
  // of such a generator are weak, so the top 31 are used, which also fit an int. The result lies
  // between 0 and n-1, or is 0 when n is not positive.
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return n > 0 ? int((seed >> 33) % quint64(n)) : 0;
  };
  for (TransferFormat f : {TransferFormat::Dat, TransferFormat::Dbf, TransferFormat::Xls}) {
    ASSERT_TRUE(ExportTables(db(), only(tables), folder, f, {}, &err)) << err.toStdString();
    // Untouched copies from which every damaged file is made and later restored.
    QHash<QString, QByteArray> good;
    for (const QString& t : tables) good[t] = ReadBytes(TransferFile(folder, t, f));
    // What the format gives back is the baseline (dBASE and Excel keep no empty text).
    ASSERT_TRUE(ImportTables(db(), only(tables), folder, f, ImportMode::Replace, {}, &err))
        << err.toStdString();
    // Taken after the import and not before the export, so that a null in place of an empty text
    // is not mistaken for damage.
    const QString jsfs = dump(QStringLiteral("BM_JSFS"));
    const QString sp = dump(QStringLiteral("BM_SP"));
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
      const QString victim = tables[next(2)];
      // A copy, so the damage does not add up from one round to the next.
      QByteArray b = good[victim];
      // Four kinds of damage: one byte overwritten, the end cut off, up to 80 bytes removed from
      // within, or a troublesome piece of text inserted. The file may remain readable after it, so
      // both outcomes are allowed below.
      switch (next(4)) {
        case 0:
          b[next(int(b.size()))] = char(next(256));
          break;
        case 1:
          b.truncate(next(int(b.size())));
          break;
        case 2:
          // QByteArray removes no more than is there, so a length reaching past the end is
          // harmless.
          b.remove(next(int(b.size())), 1 + next(80));
          break;
        default: {
          static const char* const junk[] = {"inf", "nan", "1e309", "-0", "\xff\xfe", ",,,", "]"};
          // The extra 1 lets the position equal the size, which appends at the end.
          b.insert(next(int(b.size()) + 1), junk[next(7)]);
        }
      }
      const QString file = TransferFile(folder, victim, f);
      WriteBytes(file, b);
      const bool ok = ImportTables(db(), only(tables), folder, f, ImportMode::Replace, {}, &err);
      // After a refusal both tables must equal the baseline, including the one whose file was
      // intact.
      if (!ok) {
        ++refused;
        EXPECT_FALSE(err.isEmpty());
        EXPECT_EQ(dump(QStringLiteral("BM_JSFS")), jsfs) << int(f) << " " << i;
        EXPECT_EQ(dump(QStringLiteral("BM_SP")), sp) << int(f) << " " << i;
      } else {
        // Each table holds the rows of its file, every number finite.
        TableRows rows;
        QString why;
        // The file is read again by the reader of its own format, to learn how many rows the
        // import should have stored.
        const bool read = f == TransferFormat::Dat   ? ReadDatTable(file, &rows, &why)
                          : f == TransferFormat::Dbf ? ReadDbfTable(file, &rows, &why)
                                                     : ReadExcelTable(file, &rows, &why);
        EXPECT_TRUE(read) << why.toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ") + victim).toInt(),
                  rows.rows.size())
            << int(f) << " " << i;
        // Looks at the stored values and not at the file, because an infinity or NaN could also
        // arise on the way into the table.
        for (const QVariantList& row : db().query(QStringLiteral("select * from ") + victim).rows)
          for (const QVariant& v : row)
            EXPECT_TRUE(v.typeId() != QMetaType::Double || std::isfinite(v.toDouble()));
        // The tables back as they were.
        WriteBytes(file, good[victim]);
        // An accepted file changed the table, so the good one is imported again to restore the
        // baseline for later rounds.
        ASSERT_TRUE(ImportTables(db(), only(tables), folder, f, ImportMode::Replace, {}, &err))
            << err.toStdString();
      }
      // Needed after a refusal, where the damaged file still lies in the folder and would spoil
      // the next round.
      WriteBytes(file, good[victim]);
    }
    // If hardly a file were refused, the damage would be too mild for the test to mean much.
    EXPECT_GT(refused, 10) << int(f);
  }
}

}  // namespace
}  // namespace jxc::test
