// The Excel import behind its dialog, on a demonstration account set: the sheet reader's
// cell values, the column map of a key (built on first use, stored, refused rows), and the
// import into the goods master's list with its own insert rules, over workbooks the test
// writes itself.
#include <xlsxwriter.h>

#include <QDate>
#include <QFile>

#include "master/DataImport.h"
#include "master/GoodsList.h"
#include "master/PartnerList.h"
#include "master/SheetReader.h"
#include "tests/core/app/RoutinesFixture.h"
#include "tests/support/XlsWriter.h"

using namespace jxc;

namespace {

// An invalid QVariant stands for a cell left empty. It must come back from the reader as null, not
// as an empty text or 0, so that the field it is mapped to stays null as well.
const QVariant kNull;

// The first row holds the headings that the map's BL names; the rows below are the data. Numbers
// are given as doubles, so the codes and the 13-digit barcode also check that whole numbers reach
// the text fields without a decimal part or exponent. The second goods has no barcode.
QList<QVariantList> GoodsSheet() {
  return {{"编码", "名称", "条码", "价格"},
          {101.0, "导入甲", 6901234567892.0, 2.5},
          {102.0, "导入乙", kNull, 3.0}};
}

// Imports run against list->query, the goods master's own data set, so imported rows pass its
// insert rules and stay pending there until list->save().
class ImportTest : public test::AccountSetTest {
 protected:
  // Held by pointer because the list may only be built once the base SetUp has run, and must be
  // gone before the base TearDown.
  std::unique_ptr<GoodsList> list;
  // The order gives the XH numbers and the row order of a map built on first use. The list also
  // bounds what an import may write: a ticked map row whose field is not in it is refused.
  const QList<ImportColumn> columns{{"BM", "商品编码"},
                                    {"TM", "商品条码"},
                                    {"MC", "商品名称"},
                                    {"LSJ", "零售价"},
                                    {"BZQX", "保质期(天)"}};

  // The leaf node 0101 supplies the LB of each imported goods. In importing mode a new row gets
  // that category and QY_FLAG, but not the next code or the costing defaults of a typed-in goods.
  void SetUp() override {
    AccountSetTest::SetUp();
    list = std::make_unique<GoodsList>();
    list->node = CategoryNode{"0101", "0101.休闲食品", false};
    ASSERT_TRUE(list->load());
    list->setImporting(true);
  }
  void TearDown() override {
    list.reset();
    AccountSetTest::TearDown();
  }
  // Uses EXPECT rather than ASSERT because a fatal assertion can only return from a function
  // without a result. If the write fails, the path is still returned and the test goes on.
  QString workbook(const QString& name, const QList<QVariantList>& rows,
                   const QString& sheet = "Sheet1") {
    const QString p = path(name);
    EXPECT_TRUE(test::WriteXls(p, {{sheet, rows}}));
    return p;
  }
  // Maps field -> sheet column through the drop-down rule (ticks XZ).
  void map(DataImport& imp, const QList<QPair<QString, QString>>& pairs) {
    // Setting BL alone ticks XZ. The cursor stays on the last field mapped, which callers rely on
    // when they read the current row afterwards. A failed ASSERT leaves only this helper, not the
    // calling test.
    for (const auto& [field, column] : pairs) {
      ASSERT_TRUE(imp.mapping.locate("ZD", field));
      imp.mapping.setValue("BL", column);
      imp.mapping.post();
    }
  }
  // Counts pending rows too, so an import shows up here before anything is saved.
  int rows() const { return list->query.recordCount(); }
};

TEST_F(ImportTest, SheetCellsComeBackAsTheImportCopiesThem) {
  const QString p = workbook("cells.xls", {{"a", "b", "c", "d", "e"},
                                           {101.0, 6901234567892.0, 2.5, QDate(2024, 3, 6), kNull},
                                           {"文本", kNull, -1.0, kNull, "x"}});
  // Asked for as "sheet1" although the sheet is named "Sheet1": the name is matched without regard
  // to case.
  SheetData d;
  QString error;
  ASSERT_TRUE(ReadWorksheet(p, "sheet1", &d, &error)) << error.toStdString();
  EXPECT_EQ(d.columns, QStringList({"a", "b", "c", "d", "e"}));
  ASSERT_EQ(d.rows.size(), 2);
  EXPECT_EQ(d.rows[0][0], QVariant(qlonglong(101)));
  // Thirteen digits do not fit a 32-bit integer, and the text has to hold all of them, since this
  // is how a barcode reaches TM.
  EXPECT_EQ(d.rows[0][1].toString(), "6901234567892");
  EXPECT_EQ(d.rows[0][2].toDouble(), 2.5);
  EXPECT_EQ(d.rows[0][3].toString(), "2024-03-06");
  EXPECT_TRUE(d.rows[0][4].isNull());
  EXPECT_EQ(d.rows[1][0].toString(), "文本");
  EXPECT_TRUE(d.rows[1][1].isNull());

  // The same cells from an Excel 2007 file, its sheet found by name.
  const QString x = path("cells.xlsx");
  {
    lxw_workbook* wb = workbook_new(x.toUtf8().constData());
    // Placed ahead of the wanted sheet and left empty, so a reader that simply took the first
    // sheet would fail the comparison below.
    workbook_add_worksheet(wb, "Other");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    // An xlsx date is stored as a plain serial number; only the cell's number format tells the
    // reader to return it as a date text.
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), names[c], nullptr);
    worksheet_write_number(ws, 1, 0, 101, nullptr);
    worksheet_write_number(ws, 1, 1, 6901234567892.0, nullptr);
    worksheet_write_number(ws, 1, 2, 2.5, nullptr);
    lxw_datetime dt = {2024, 3, 6, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 3, &dt, date);
    // Columns b and d of this row are never written. The reader has to place -1 and "x" by their
    // column and fill the gaps with null, or the rows would differ from those of the xls file.
    worksheet_write_string(ws, 2, 0, "文本", nullptr);
    worksheet_write_number(ws, 2, 2, -1, nullptr);
    worksheet_write_string(ws, 2, 4, "x", nullptr);
    // Closing is what writes the file and frees the workbook, so it must come before the read.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  }
  SheetData dx;
  ASSERT_TRUE(ReadWorksheet(x, "Sheet1", &dx, &error)) << error.toStdString();
  EXPECT_EQ(dx.columns, d.columns);
  EXPECT_EQ(dx.rows, d.rows);

  // Texts as workbook writers store them: "_x000D_" for a carriage return, "_x005F_" for a
  // "_" that starts a literal escape-like text.
  const QString e = path("escapes.xlsx");
  {
    lxw_workbook* wb = workbook_new(e.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    worksheet_write_string(ws, 0, 0, "a", nullptr);
    worksheet_write_string(ws, 1, 0, "行一_x000D_\n行二", nullptr);
    worksheet_write_string(ws, 2, 0, "_x005F_x0041_", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  }
  SheetData de;
  ASSERT_TRUE(ReadWorksheet(e, "Sheet1", &de, &error)) << error.toStdString();
  ASSERT_EQ(de.rows.size(), 2);
  EXPECT_EQ(de.rows[0][0].toString(), "行一\r\n行二");
  // Decoding is a single pass: "_x005F_" becomes "_" and the text after it is kept. A second pass
  // would turn the resulting "_x0041_" into "A".
  EXPECT_EQ(de.rows[1][0].toString(), "_x0041_");

  // Not a workbook, or no sheet of that name: a message, no data.
  QFile bad(path("bad.xls"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is no workbook");
  bad.close();
  EXPECT_FALSE(ReadWorksheet(path("bad.xls"), "Sheet1", &d, &error));
  EXPECT_TRUE(error.contains("不是可以读取的Excel工作簿"));
  EXPECT_FALSE(ReadWorksheet(workbook("other.xls", {{"a"}}, "Data"), "Sheet1", &d, &error));
  EXPECT_TRUE(error.contains("[Sheet1]")) << error.toStdString();
  // d still held the two rows of the first read, so this also checks that a failed read leaves no
  // old data behind.
  EXPECT_TRUE(d.rows.isEmpty());
}

TEST_F(ImportTest, FirstUseListsTheColumnsUntickedAndRefusesTheImport) {
  DataImport imp(list->query, "ZL_SP", columns);
  ASSERT_EQ(imp.mapping.recordCount(), columns.size());
  for (int i = 0; i < columns.size(); ++i) {
    const DataRow r = imp.mapping.rowAt(i);
    EXPECT_EQ(r.asDouble("XH"), i + 1);
    EXPECT_EQ(r.asString("ZD"), columns[i].field);
    EXPECT_EQ(r.asString("ZDMC"), columns[i].title);
    EXPECT_EQ(r.asString("XZ"), "F");
  }
  imp.mapping.append();  // the map takes no rows of the user's
  EXPECT_EQ(imp.mapping.recordCount(), columns.size());

  const QString p = workbook("good.xls", GoodsSheet());
  // The question is answered Yes in advance, so only the missing ticks can stop the run.
  answer = MsgAnswer::Yes;
  EXPECT_FALSE(imp.run(p));
  EXPECT_EQ(texts().last(), "请先设置[数据源文件表栏]，然后再导入！");
  EXPECT_EQ(rows(), 2);
}

TEST_F(ImportTest, RowsAreAppendedThroughTheCallersInsertRulesAndSavedByIt) {
  const int before = rows();
  const QString p = workbook("good.xls", GoodsSheet());
  {
    DataImport imp(list->query, "ZL_SP", columns);
    ASSERT_TRUE(imp.openFile(p));
    // Four of the five columns are mapped. BZQX stays unticked, which does not hold up the import.
    map(imp, {{"BM", "编码"}, {"MC", "名称"}, {"TM", "条码"}, {"LSJ", "价格"}});
    EXPECT_EQ(imp.mapping.asString("XZ"), "T");
    answer = MsgAnswer::No;  // the question stops it
    EXPECT_FALSE(imp.run(p));
    EXPECT_EQ(rows(), before);
    answer = MsgAnswer::Yes;
    // The refused run above consumed no rows of the opened sheet, so both goods still come in
    // here.
    ASSERT_TRUE(imp.run(p));
    EXPECT_EQ(texts().last(), "导入成功！");
    ASSERT_EQ(rows(), before + 2);
    // The sheet was read to its end: a second import adds nothing and still succeeds.
    EXPECT_TRUE(imp.run(p));
    EXPECT_EQ(rows(), before + 2);
    ASSERT_TRUE(imp.saveMapping());
  }
  ASSERT_TRUE(list->query.locate("BM", "101"));
  EXPECT_EQ(list->query.asString("MC"), "导入甲");
  EXPECT_EQ(list->query.asString("TM"), "6901234567892");
  EXPECT_DOUBLE_EQ(list->query.asDouble("LSJ"), 2.5);
  EXPECT_EQ(list->query.asString("LB"), "0101");
  EXPECT_EQ(list->query.asString("QY_FLAG"), "T");
  EXPECT_TRUE(list->query.isNull("CB_FLAG"));  // no defaults of a typed-in goods
  ASSERT_TRUE(list->query.locate("BM", "102"));
  EXPECT_TRUE(list->query.isNull("TM"));
  // Nothing is written until the caller saves.
  EXPECT_EQ(db().scalar("select count(*) from BM_SP where BM in ('101','102')").toInt(), 0);
  // The right is set only now: adding rows to the list worked without it, while writing them needs
  // it.
  Pub_QX_QT = "'SPTZ'";
  ASSERT_TRUE(list->save());
  EXPECT_EQ(db().scalar("select count(*) from BM_SP where BM in ('101','102')").toInt(), 2);

  // The stored map comes back for the key; 清空定义 removes it on the next save.
  DataImport again(list->query, "ZL_SP", columns);
  ASSERT_TRUE(again.mapping.locate("ZD", "MC"));
  EXPECT_EQ(again.mapping.asString("BL"), "名称");
  again.clearMapping();
  EXPECT_EQ(again.mapping.recordCount(), 0);
  ASSERT_TRUE(again.saveMapping());
  EXPECT_EQ(db().scalar("select count(*) from GG_IMPORT where BBName='ZL_SP'").toInt(), 0);
}

TEST_F(ImportTest, ATextCellInANumericColumnStopsAtThatRowKeepingTheEarlierOnes) {
  const QString p =
      workbook("text.xls", {{"编码", "价格"}, {201.0, 1.5}, {202.0, "abc"}, {203.0, 2.0}});
  DataImport imp(list->query, "ZL_SP", columns);
  ASSERT_TRUE(imp.openFile(p));
  map(imp, {{"BM", "编码"}, {"LSJ", "价格"}});
  const int before = rows();
  EXPECT_FALSE(imp.run(p));
  EXPECT_EQ(texts().last(), "导入失败！原因：[abc]不是有效的数值！");
  // Only 201 is added. The row of 202 is dropped whole although its code is valid, and 203 is
  // never reached.
  EXPECT_EQ(rows(), before + 1);
  EXPECT_TRUE(list->query.locate("BM", "201"));
  EXPECT_FALSE(list->query.locate("BM", "202"));
  // The row that failed was cancelled, not left open in insert state for a later post to store.
  EXPECT_EQ(list->query.state(), DataSetState::Browse);
}

TEST_F(ImportTest, BrokenFilesAndBadMapsAddNoRow) {
  QFile bad(path("broken.xls"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(700, 'x'));
  bad.close();
  QFile badZip(path("broken.xlsx"));
  ASSERT_TRUE(badZip.open(QIODevice::WriteOnly));
  badZip.write(QByteArray("PK\x03\x04", 4) + QByteArray(300, 'z'));
  badZip.close();
  const QString noSheet = workbook("nosheet.xls", {{"编码"}, {1.0}}, "Data");
  const QString good = workbook("good.xls", GoodsSheet());
  const int before = rows();
  // The same bad file is tried both ways: browse goes through openFile, otherwise the path is
  // handed straight to run, which opens the file itself and words the failure differently.
  struct Case {
    QString file;
    bool browse;
    const char* message;
  } cases[] = {
      {path("broken.xls"), true, "打开数据源文件失败！"},
      {noSheet, true, "打开数据源文件失败！"},
      {path("broken.xlsx"), true, "打开数据源文件失败！"},
      {path("missing.xls"), true, "[数据源文件]不存在！"},
      {path("broken.xls"), false, "导入失败！原因：["},  // typed into the box
      {noSheet, false, "导入失败！原因：["},
      {QString(), false, "请先选择[数据源文件]！"},
  };
  for (const Case& c : cases) {
    // Cleared so that value(0) is this case's first message; with no message it yields an empty
    // text, and the check fails without an index error.
    messages.clear();
    DataImport imp(list->query, "ZL_SP", columns);
    // One ticked column is enough to get past the refusal of an unset map, so the file itself is
    // what fails.
    map(imp, {{"BM", "编码"}});
    if (c.browse) {
      EXPECT_FALSE(imp.openFile(c.file));
      EXPECT_TRUE(texts().value(0).startsWith(c.message)) << texts().value(0).toStdString();
      EXPECT_FALSE(imp.hasSheet());
    } else {
      EXPECT_FALSE(imp.run(c.file));
      EXPECT_TRUE(texts().value(0).startsWith(c.message)) << texts().value(0).toStdString();
    }
    EXPECT_EQ(rows(), before);
  }

  // A map naming a sheet column the file lacks stops before any row.
  messages.clear();
  DataImport imp(list->query, "ZL_SP", columns);
  map(imp, {{"BM", "编码"}, {"MC", "没有这一栏"}});
  EXPECT_FALSE(imp.run(good));
  EXPECT_EQ(texts().last(), "当前行的[数据源文件表栏]在[数据源文件]中不存在！");
  EXPECT_EQ(imp.mapping.asString("ZD"), "MC");
  EXPECT_EQ(rows(), before);
}

TEST_F(ImportTest, AStoredMapCannotWriteAFieldTheUserMayNotEdit) {
  // A map saved earlier names the partners' receivable balance, which is not among the
  // columns this user may edit now.
  db().exec(
      "insert into GG_IMPORT (BBName,XH,ZD,ZDMC,BL,XZ) values "
      "('WLDW',1,'MC','单位名称','名称','T'),('WLDW',2,'YINSYE','应收账款','余额','T')");
  PartnerList partners;
  ASSERT_TRUE(partners.setKind("1"));
  partners.importing = true;
  const int before = partners.query.recordCount();
  // The stored map of the key is loaded with its YINSYE row, though the columns passed here leave
  // that field out; the refusal comes when the import runs.
  DataImport imp(partners.query, "WLDW", {{"MC", "单位名称"}, {"DZ", "地址"}});
  const QString p = workbook("wldw.xls", {{"名称", "余额"}, {"新供货商", 1000.0}});
  EXPECT_FALSE(imp.run(p));
  EXPECT_EQ(texts().last(), "当前行的[导入项目]不能修改，不能导入！");
  // The message speaks of the current row, so the cursor must stand on the refused one. The untick
  // below relies on that as well.
  EXPECT_EQ(imp.mapping.asString("ZD"), "YINSYE");
  EXPECT_EQ(partners.query.recordCount(), before);
  // Without it the partner comes in with the list's kind.
  imp.mapping.setValue("XZ", "F");
  imp.mapping.post();
  ASSERT_TRUE(imp.run(p));
  ASSERT_TRUE(partners.query.locate("MC", "新供货商"));
  EXPECT_EQ(partners.query.asInteger("DWLX"), 1);
  // The sheet's balance of 1000 must not arrive once its row is unticked; null and 0 both count as
  // untouched.
  EXPECT_TRUE(partners.query.isNull("YINSYE") || partners.query.asDouble("YINSYE") == 0);
}

}  // namespace
