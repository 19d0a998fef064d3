// Print-format resolution on the shipped account set: custom formats from PrintFormat.ini
// and the kind folders, global formats cached from GG_PZ/GG_BB and refreshed by a newer
// AddDate, unsafe names from the database, the format dialog's rules and the registry.
#include "core/print/PrintFormat.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/Report.h"
#include "core/text/DateText.h"
#include "tests/core/print/PrintFmtFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks which format file a document or report prints with, and where the format dialog and the
// registry store a choice. In custom mode the resolver reads the ini and searches the format
// folders; after loginAs with 102 or admin it takes the format stored in the database and keeps a
// local copy, refreshed by comparing AddDate with the copy's file time. Each test therefore
// prepares rows, ini values, files or file times first and resolves afterwards. kTpl is a valid
// template without bands, used where a file's content must load or be compared.
const QByteArray kTpl = R"({"format":"jxc-report","version":1,"name":"t","bands":[]})";

void setMTime(const QString& path, const QDateTime& t) {
  QFile f(path);
  // Setting the time needs an open file, and this mode opens it without truncating, so the cached
  // content that the tests read back survives.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Append));
  ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

class ResolverTest : public PrintFmtTest {
 protected:
  QString resolve(const QString& kind, bool* preview = nullptr, PrintFormatRow* row = nullptr) {
    // Starting from a caller's name shows that an empty result was set by the resolver and not
    // just left alone. In the same way p starts false, so a true preview must come from the
    // resolver.
    QString f = QStringLiteral("caller.frf");
    bool p = false;
    ResolveDocPrintFormat(f, p, kind, row);
    if (preview) *preview = p;
    return f;
  }
  // Sets the stored bytes and their date together, since the date alone decides whether an
  // existing local copy is replaced.
  void storeGlobal(const QString& kind, const QByteArray& data, const QDateTime& when) {
    db().exec("update GG_PZ set FileData=?, AddDate=? where ShortName=?",
              {data, DateTimeToText(when), kind});
  }
};

TEST_F(ResolverTest, CustomModeLooksInTheCustomFolderFirstThenTheInstalledOne) {
  // No PrintFormat.ini section: the GG_PZ file name.
  const QString installed = root() + "PrintFormatDJ/销售出库单/销售出库单.frf";
  const QString custom = root() + "PrintFormatDJ/自定义打印格式/销售出库单/销售出库单.frf";
  EXPECT_EQ(resolve("XSD"), QString()) << "nothing installed yet";
  writeFile(installed, kTpl);
  bool preview = false;
  EXPECT_EQ(resolve("XSD", &preview), installed);
  EXPECT_TRUE(preview) << "the row's Preview";
  writeFile(custom, kTpl);
  // The installed file is still there, so this shows precedence and not merely the only file being
  // found.
  EXPECT_EQ(resolve("XSD"), custom);

  // The ini's choices: another bare name, preview, rows and copies (XSD has both).
  writeFile(root() + "PrintFormatDJ/销售出库单/窄.frf", kTpl);
  // A bare name is looked up in the kind's folders. Only the installed folder holds 窄.frf, so it
  // is found there although the custom folder has a file of another name.
  Pub_PrintFormatIni->WriteString("XSD", "FileName", "窄.frf");
  Pub_PrintFormatIni->WriteBool("XSD", "Preview", false);
  Pub_PrintFormatIni->WriteInteger("XSD", "AllRows", 12);
  Pub_PrintFormatIni->WriteInteger("XSD", "AllCopies", 3);
  // The returned row carries the ini's values over those of the table: AllRows reads 12 here while
  // GG_PZ still holds 0.
  PrintFormatRow row;
  EXPECT_EQ(resolve("XSD", &preview, &row), root() + "PrintFormatDJ/销售出库单/窄.frf");
  EXPECT_FALSE(preview);
  EXPECT_EQ(row.AllRows, 12);
  EXPECT_EQ(row.copiesOrDefault(), 3);
  EXPECT_EQ(db().scalar("select AllRows from GG_PZ where ShortName='XSD'").toInt(), 0)
      << "never written";

  // A full path is used as it stands; "\" counts as a separator.
  const QString elsewhere = path("mine/单据.frf");
  writeFile(elsewhere, kTpl);
  Pub_PrintFormatIni->WriteString("XSD", "FileName", QString(elsewhere).replace('/', '\\'));
  EXPECT_EQ(resolve("XSD"), elsewhere);
}

TEST_F(ResolverTest, RowsAndCopiesApplyOnlyToTheListedKinds) {
  // BSD is not a rows kind, so the ini's 30 has to be ignored.
  Pub_PrintFormatIni->WriteInteger("BSD", "AllRows", 30);
  PrintFormatRow row;
  resolve("BSD", nullptr, &row);
  EXPECT_TRUE(row.found);
  EXPECT_EQ(row.AllRows, 0);
  // AllRows 0 means that nothing was set, and rowsOrDefault then answers 7.
  EXPECT_EQ(row.rowsOrDefault(), 7);
  // The resolver and the dialog answer differently for SHD, so one check cannot stand in for the
  // other.
  EXPECT_TRUE(IsRowsKindInResolver("SHD"));
  EXPECT_FALSE(IsRowsKindInDialog("SHD"));
  EXPECT_TRUE(IsCopiesKind("XSD_POS"));
  EXPECT_FALSE(IsCopiesKind("RKD"));
}

TEST_F(ResolverTest, GlobalModeCachesTheStoredFormatAndRefreshesItWhenAddDateIsNewer) {
  loginAs("102", "ls");
  // The copy's name is built from the row: FullName 销售出库单, then 打印格式, then the Attribute －后台, then
  // the extension of FileName.
  const QString local = root() + "PrintFormatDJ/全局打印格式/销售出库单打印格式－后台.frf";
  const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0, 0));
  storeGlobal("XSD", "v1", t0);
  bool preview = false;
  EXPECT_EQ(resolve("XSD", &preview), local);
  EXPECT_TRUE(preview);
  EXPECT_EQ(readFile(local), "v1");

  // The copy is at least as new as AddDate: it stays, whatever the database holds.
  setMTime(local, t0.addSecs(10));
  // Both times are 10:00:10, and an even second is not changed by rounding, so the tie leaves v1
  // in place.
  storeGlobal("XSD", "v2", t0.addSecs(10));
  EXPECT_EQ(resolve("XSD"), local);
  EXPECT_EQ(readFile(local), "v1");

  // A newer AddDate replaces it.
  storeGlobal("XSD", "v3", t0.addSecs(20));
  EXPECT_EQ(resolve("XSD"), local);
  EXPECT_EQ(readFile(local), "v3");

  // File times have 2-second steps: a copy written at hh:mm:21 counts as :20, older
  // than an AddDate of :21.
  setMTime(local, t0.addSecs(21));
  // The odd second is rounded down: 10:00:21 reads as 10:00:20. The copy thus looks older than an
  // AddDate of 10:00:21 and is fetched again, although both were set to the same moment.
  EXPECT_EQ(GetFileTime(local, 1), t0.addSecs(20));
  storeGlobal("XSD", "v4", t0.addSecs(21));
  resolve("XSD");
  EXPECT_EQ(readFile(local), "v4");
  setMTime(local, t0.addSecs(22));
  // 10:00:22 is even and reads back unchanged, so the copy equals AddDate and v5 is not fetched.
  storeGlobal("XSD", "v5", t0.addSecs(22));
  resolve("XSD");
  EXPECT_EQ(readFile(local), "v4") << "equal times keep the copy";

  // The front counter's kind of the same document has its own copy (Attribute).
  db().exec("update GG_PZ set FileName='x.kvz' where ShortName='XSD_POS'");
  storeGlobal("XSD_POS", "[Public]", t0);
  // Only the extension of x.kvz is used; the base name still comes from FullName and Attribute, so
  // the two kinds cannot overwrite each other's copy.
  EXPECT_EQ(resolve("XSD_POS"), root() + "PrintFormatDJ/全局打印格式/销售出库单打印格式－前台.kvz");
}

TEST_F(ResolverTest, GlobalModeWithoutStoredFormatFallsBackToTheInstalledOne) {
  loginAs("000", "admin");  // admin always prints with the global formats
  EXPECT_EQ(resolve("RKD"), QString()) << "nothing stored, nothing installed";
  const QString installed = root() + "PrintFormatDJ/采购入库单/采购入库单.frf";
  writeFile(installed, kTpl);
  EXPECT_EQ(resolve("RKD"), installed);
  // The fallback hands back the installed path itself and leaves no file in the global folder,
  // where it could be taken for a copy of a stored format.
  EXPECT_FALSE(QFileInfo::exists(root() + "PrintFormatDJ/全局打印格式/采购入库单打印格式.frf"));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ResolverTest, NamesFromTheDatabaseNeverLeaveTheFormatFolders) {
  loginAs("102", "ls");
  // FullName becomes part of a file name, so a separator in it would change the folder the copy is
  // written to.
  for (const QString& bad :
       {QStringLiteral("../../evil"), QStringLiteral("a/b"), QStringLiteral("..")}) {
    SCOPED_TRACE(bad.toStdString());
    messages.clear();
    db().exec("update GG_PZ set FullName=?, FileData=?, AddDate=? where ShortName='BSD'",
              {bad, QByteArray("x"), "2024-01-01 00:00:00"});
    EXPECT_EQ(resolve("BSD"), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains("不能用作文件名")) << messages[0].text.toStdString();
  }
  // Two steps up from PrintFormatDJ/全局打印格式 is the root folder, so this is where ../../evil would
  // have landed. The folder above is checked as well.
  EXPECT_FALSE(QFileInfo::exists(root() + "evil打印格式.frf"));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(root()).dir().path() + "/evil打印格式.frf"));
  // Attribute and the extension are checked too.
  db().exec("update GG_PZ set FullName='报损单', Attribute='/../x' where ShortName='BSD'");
  // FullName is valid again here, so the refusal can only be due to the Attribute.
  EXPECT_EQ(resolve("BSD"), QString());
  // An empty part has to pass, as kinds such as RKD have nothing between 打印格式 and the extension.
  EXPECT_TRUE(IsSafePathName(QString()));
  EXPECT_TRUE(IsSafePathName("－后台"));
  EXPECT_FALSE(IsSafePathName("a\\b"));
}

TEST_F(ResolverTest, ReportFormatIsLoadedIntoTheReport) {
  loginAs("102", "ls");
  db().exec("update GG_BB set FileData=?, AddDate=? where ShortName='KC001'",
            {kTpl, "2024-01-01 00:00:00"});
  Report rep;
  QString f;
  bool preview = false;
  // Given a Report, the resolver loads the file as well as naming it.
  ResolveReportPrintFormat(f, preview, "KC001", &rep);
  EXPECT_EQ(f, root() + "PrintFormatBB/全局打印格式/商品库存明细表打印格式.frf");
  // kTpl has no bands, yet the loaded report is not empty, so isEmpty is no test for bands.
  EXPECT_FALSE(rep.isEmpty());
  EXPECT_TRUE(preview);
  // A stored file that is not a template: refused with the engine's message, no name.
  db().exec("update GG_BB set FileData=?, AddDate=? where ShortName='KC002'",
            {QByteArray("junk"), "2024-01-01"});
  Report rep2;
  f.clear();
  ResolveReportPrintFormat(f, preview, "KC002", &rep2);
  EXPECT_EQ(f, QString());
  EXPECT_TRUE(rep2.isEmpty());
  EXPECT_FALSE(messages.isEmpty());
}

TEST_F(ResolverTest, GetFileTimeOfAMissingFileIsZero) {
  // The zero of the test's name is an invalid QDateTime, which a caller has to test for before
  // comparing dates.
  EXPECT_FALSE(GetFileTime(path("none.frf"), 1).isValid());
  writeFile(path("a.frf"), "x");
  const QDateTime t = GetFileTime(path("a.frf"), 1);
  EXPECT_TRUE(t.isValid());
  EXPECT_EQ(t.time().second() % 2, 0);
  EXPECT_EQ(t.time().msec(), 0);
  // The minute leaves room for the rounding down to an even second and for a slow machine.
  EXPECT_LE(qAbs(t.secsTo(QDateTime::currentDateTime())), 60);
  EXPECT_TRUE(GetFileTime(path("a.frf"), 0).isValid());
}

TEST_F(ResolverTest, SetupIsRefusedToAUserBoundToGlobalFormats) {
  loginAs("102", "ls");
  ShowPrintFormatSetup("DJ", "XSD");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(
      messages[0].text,
      QStringLiteral("您在[基础资料->员工资料->单据打印格式]中设置的是使用[全局打印格式]。\r\n\r\n"
                     "您无权进行[打印格式设置(即自定义格式)]操作！"));
  messages.clear();
  // Reports have a setting of their own, so this refusal names 业务报表打印格式 and not the documents'
  // setting.
  ShowPrintFormatSetup("BB", "KC001");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.contains("业务报表打印格式"));
}

TEST_F(ResolverTest, SetupStoresAUsersChoicesInTheIniAndTheAdministratorsInTheRow) {
  PrintFormatSetup s;
  ASSERT_TRUE(s.load("DJ", "XSD"));
  EXPECT_EQ(s.caption(), QStringLiteral("<<销售出库单>>打印格式设置 ( 自定义打印格式 )"));
  EXPECT_TRUE(s.showsRows());
  EXPECT_TRUE(s.showsCopies());
  EXPECT_EQ(s.fileName, QStringLiteral("销售出库单.frf"));
  s.fileName = "我的.frf";
  s.allRows = 9;
  s.allCopies = 2;
  s.preview = false;
  // The fields are plain values until store writes them; for this user they go to the ini.
  ASSERT_TRUE(s.store());
  EXPECT_EQ(Pub_PrintFormatIni->ReadString("XSD", "FileName"), QStringLiteral("我的.frf"));
  EXPECT_EQ(Pub_PrintFormatIni->ReadInteger("XSD", "AllRows", 0), 9);
  EXPECT_EQ(Pub_PrintFormatIni->ReadInteger("XSD", "AllCopies", 0), 2);
  // The row keeps its name because the choice made here is the user's own, while the row also
  // supplies the name for kinds without an ini entry.
  EXPECT_EQ(db().scalar("select FileName from GG_PZ where ShortName='XSD'").toString(),
            QStringLiteral("销售出库单.frf"));

  loginAs("000", "admin");
  PrintFormatSetup a;
  ASSERT_TRUE(a.load("DJ", "BSD"));
  EXPECT_TRUE(a.caption().endsWith(" ( 全局打印格式 )"));
  EXPECT_FALSE(a.showsRows());
  // In global mode store reads the file's bytes into FileData, so the file has to be in the custom
  // folder, where a bare name is looked up, before store is called.
  writeFile(a.customFolder() + "报损.frf", kTpl);
  a.fileName = "报损.frf";
  ASSERT_TRUE(a.store());
  const QueryResult r =
      db().query("select FileName, FileData, AddDate from GG_PZ where ShortName='BSD'");
  EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("报损.frf"));
  EXPECT_EQ(r.rows[0][1].toByteArray(), kTpl);
  // The date has to be written with the bytes, or existing local copies would not be seen as
  // outdated.
  EXPECT_FALSE(r.rows[0][2].isNull());
}

TEST_F(ResolverTest, RegistrySaveStoresChangedFilesOnly) {
  loginAs("000", "admin");
  PrintFormatRegistry reg("DJ");
  reg.open();
  DataSet& ds = reg.dataSet();
  ASSERT_TRUE(ds.locate("ShortName", "RKD"));
  ds.setValue("FileName", "入库.frf");
  ds.post();
  writeFile(root() + "PrintFormatDJ/自定义打印格式/采购入库单/入库.frf", kTpl);
  ASSERT_TRUE(ds.locate("ShortName", "THD"));
  const QString full = path("退货.frf");
  writeFile(full, "thd");
  // This row names its file by full path and RKD by a bare name in the custom folder; save has to
  // read both.
  ds.setValue("FileName", full);
  ds.post();
  // Leaves the edited rows, so save has to find the changes wherever the cursor stands.
  ds.first();
  QString why;
  ASSERT_TRUE(reg.save(&why)) << why.toStdString();
  EXPECT_EQ(db().scalar("select FileData from GG_PZ where ShortName='RKD'").toByteArray(), kTpl);
  EXPECT_EQ(db().scalar("select FileData from GG_PZ where ShortName='THD'").toByteArray(), "thd");
  const QString stamp = db().scalar("select AddDate from GG_PZ where ShortName='RKD'").toString();
  EXPECT_FALSE(stamp.isEmpty());
  EXPECT_TRUE(db().scalar("select AddDate from GG_PZ where ShortName='BSD'").isNull())
      << "no file, untouched";

  // Saving again with the same files keeps the dates, so no computer downloads again.
  db().exec("update GG_PZ set AddDate='2020-01-01 00:00:00' where ShortName='RKD'");
  // Reopening loads the 2020 date. If save stamped the unchanged row again, that date would be
  // gone afterwards.
  reg.open();
  ASSERT_TRUE(reg.save(&why)) << why.toStdString();
  EXPECT_EQ(db().scalar("select AddDate from GG_PZ where ShortName='RKD'").toString(),
            "2020-01-01 00:00:00");
}

}  // namespace
