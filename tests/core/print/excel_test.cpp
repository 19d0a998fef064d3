// Excel export read back from the written workbook: sheet name, title, labels, cells,
// number formats by field kind, borders, widths; the empty grid; a failure that restores
// the cursor and the controls; the quick table print's pages.
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QXmlStreamReader>

#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/print/Report.h"
#include "tests/core/print/PrintFmtFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// With -p the member goes to standard output and nothing is unpacked on disk. A member that is not
// in the archive gives an empty string, so a "does not contain" check means something only beside
// a positive check on the same text.
QString unzip(const QString& xlsx, const QString& member) {
  QProcess p;
  p.start("/usr/bin/unzip", {"-p", xlsx, member});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ExcelTest : public PrintFmtTest {
 protected:
  // Constructed with the fixture, before SetUp opens the connection; the query therefore has to
  // wait until the base SetUp has opened the database and inserted operators 101 and 102.
  DataSet ds{&DM().MainConnection};
  void SetUp() override {
    PrintFmtTest::SetUp();
    ds.open("select BM, MC, CSJE, DLMC from BM_YG where BM in ('101','102') order by BM");
    ds.field("BM").label = "编码";
    ds.field("MC").label = "姓名";
    ds.field("CSJE").label = "金额";
    // Hidden but still selected, so its value "zs" can show whether the export skips invisible
    // fields.
    ds.field("DLMC").visible = false;
  }
};

TEST_F(ExcelTest, WorkbookHoldsTitleLabelsCellsAndFormats) {
  db().exec("update BM_YG set CSJE=12.5 where BM='101'");
  // The rows were read in SetUp, before the update, so they are read again here. The labels and
  // the hidden flag set there must survive this, as the checks below depend on them.
  ds.refresh();
  DataSet typed(&db());
  typed.open("select '007' as CODE, 42 as N, '2024-05-01 08:09:10' as T from BM_YG where BM='101'");
  ASSERT_TRUE(ExportToExcelFile(&ds, path("yg.xlsx"), "员工资料", "黑体", 16));
  EXPECT_TRUE(messages.isEmpty());

  const QString wb = unzip(path("yg.xlsx"), "xl/workbook.xml");
  EXPECT_TRUE(wb.contains("name=\"Sheet1\"")) << wb.toStdString();
  const QString sheet = unzip(path("yg.xlsx"), "xl/worksheets/sheet1.xml");
  // The title is merged over the visible columns only: four fields are selected, one is hidden, so
  // the range ends at C.
  EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:C1\"/>")) << sheet.toStdString();
  for (const char* s : {"员工资料", "编码", "姓名", "金额", "101", "张三", "102", "李四"})
    EXPECT_TRUE(sheet.contains(QString::fromUtf8(s))) << s;
  EXPECT_FALSE(sheet.contains("zs")) << "hidden field left out";
  // The cell holds the raw number; the two decimals come from the 0.00 format checked in the
  // styles, not from the value.
  EXPECT_TRUE(sheet.contains("<v>12.5</v>"));
  EXPECT_FALSE(sheet.contains("<c r=\"D")) << "three columns only";
  EXPECT_TRUE(sheet.contains("<cols>"));
  const QString styles = unzip(path("yg.xlsx"), "xl/styles.xml");
  EXPECT_TRUE(styles.contains("formatCode=\"0.00\""));
  EXPECT_TRUE(styles.contains("formatCode=\"@\""));
  EXPECT_TRUE(styles.contains("<left style=\"thin\">"));
  EXPECT_TRUE(styles.contains("黑体"));
  EXPECT_TRUE(styles.contains("<sz val=\"16\"/>"));

  // Kinds: integers "0_ ", text keeps its leading zeros, date-times by their tag.
  typed.field("N").kind = FieldKind::Integer;
  // A literal in a select has no declared column type, so the test sets the kinds by hand before
  // exporting.
  typed.field("T").kind = FieldKind::DateTime;
  typed.field("T").tag = 1;
  ASSERT_TRUE(ExportToExcelFile(&typed, path("t.xlsx"), "类型"));
  const QString s2 = unzip(path("t.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(s2.contains("<t>007</t>")) << s2.toStdString();
  EXPECT_TRUE(s2.contains("<v>42</v>"));
  // Day serials count from 1899-12-30, which makes 2024-05-01 day 45413. The time 08:09:10 is
  // 29350 of 86400 seconds, or 0.33969907. The closing tag is left out of the match so that
  // further digits do not matter.
  EXPECT_TRUE(s2.contains("<v>45413.33969907")) << "2024-05-01 08:09:10 as a day serial";
  const QString st2 = unzip(path("t.xlsx"), "xl/styles.xml");
  EXPECT_TRUE(st2.contains("formatCode=\"0_ \""));
  EXPECT_TRUE(st2.contains("formatCode=\"yyyy-mm-dd hh:mm:ss\""));
}

TEST_F(ExcelTest, EmptyGridGivesTitleAndBorderedLabelsOnly) {
  DataSet empty(&db());
  // The false condition returns no rows but still gives the columns, which is what the label row
  // is built from.
  empty.open("select BM, MC from BM_YG where 1=0");
  ASSERT_TRUE(ExportToExcelFile(&empty, path("e.xlsx"), "空"));
  const QString sheet = unzip(path("e.xlsx"), "xl/worksheets/sheet1.xml");
  // Row 1 is the title and row 2 the labels, so a row 3 could only be data.
  EXPECT_TRUE(sheet.contains("<row r=\"2\""));
  EXPECT_FALSE(sheet.contains("<row r=\"3\""));
}

TEST_F(ExcelTest, FailedExportRestoresCursorAndControlsAndSaysWhy) {
  // The folder does not exist, so the file cannot be created. The cursor and the dataset's
  // controls are checked afterwards because an early exit could leave either of them changed.
  EXPECT_FALSE(ExportToExcelFile(&ds, path("no/such/dir/x.xlsx"), "员工"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith("导出失败！原因：")) << messages[0].text.toStdString();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(ds.controlsDisabled());
  // A failure over an existing file keeps the old file.
  writeFile(path("keep.xlsx"), "old");
  // Read permission stays, since the comparison at the end has to open the file again.
  QFile(path("keep.xlsx")).setPermissions(QFileDevice::ReadOwner);
  QDir().mkdir(path("keep.xlsx.part"));  // the workbook cannot be written beside it
  EXPECT_FALSE(ExportToExcelFile(&ds, path("keep.xlsx"), "员工"));
  EXPECT_EQ(readFile(path("keep.xlsx")), "old");
}

TEST_F(ExcelTest, ModelExportTakesHeadersAndValueKinds) {
  QStandardItemModel m(2, 2);
  m.setHorizontalHeaderLabels({"名称", "数量"});
  m.setData(m.index(0, 0), "甲");
  // Stored as a double, so it must come out as a number in a v element; the names are strings, and
  // the column labels come from the model's horizontal header.
  m.setData(m.index(0, 1), 3.25);
  m.setData(m.index(1, 0), "乙");
  m.setData(m.index(1, 1), 4.0);
  ASSERT_TRUE(ExportToExcelFile(&m, path("m.xlsx"), "表"));
  const QString sheet = unzip(path("m.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(sheet.contains("<v>3.25</v>"));
  EXPECT_TRUE(sheet.contains("数量"));
}

// The texts of a sheet's cells in document order, decoded as every reader of the format
// decodes them: "_x" + four hexadecimal digits + "_" stands for that character.
static QStringList readBackTexts(const QString& sheetXml) {
  static const QRegularExpression escape("_x([0-9A-Fa-f]{4})_");
  QStringList out;
  QXmlStreamReader xml(sheetXml);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t")) {
      const QString raw = xml.readElementText();
      QString decoded;
      int at = 0;
      // Matches do not overlap, and that is what makes an escaped underscore work. In
      // "_x005F_x0041_" the first seven characters decode to "_", and the remaining "x0041_" has
      // no leading underscore, so it stays as text and the result is "_x0041_".
      for (auto it = escape.globalMatch(raw); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += raw.mid(at, m.capturedStart() - at);
        decoded += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = int(m.capturedEnd());
      }
      // Adds what follows the last escape; without any match, at is still 0 and the whole text is
      // taken.
      out << decoded + raw.mid(at);
    }
  }
  return out;
}

TEST_F(ExcelTest, TextsThatLookLikeEscapesComeBackUnchanged) {
  // Covers a whole escape, an escaped underscore inside a text, two escapes sharing one
  // underscore, and near misses: no underscores, digits that are not hexadecimal, a capital X. The
  // near misses must come back unchanged too.
  const QStringList codes = {"_x0041_",    "A_x005F_B", "_x0041_x0042_", "x0041",
                             "AB_x0041_1", "_x00zz_",   "_X0041_"};
  QStandardItemModel m(int(codes.size()), 2);
  m.setHorizontalHeaderLabels({"_x0043_", "名称x0041"});
  for (int r = 0; r < codes.size(); ++r) {
    m.setData(m.index(r, 0), codes[r]);
    // Gives "行_x0000_" to "行_x0006_", which a reader would turn into control characters if they
    // were written unescaped.
    m.setData(m.index(r, 1), QString("行_x%1_").arg(r, 4, 10, QChar('0')));
  }
  ASSERT_TRUE(ExportToExcelFile(&m, path("x.xlsx"), "_x0041_x0042_标题"));
  // Document order is title, labels, then the cells row by row. Comparing whole lists also catches
  // a text that is missing, added or out of place.
  QStringList expected = {"_x0041_x0042_标题", "_x0043_", "名称x0041"};
  for (int r = 0; r < codes.size(); ++r)
    expected << codes[r] << QString("行_x%1_").arg(r, 4, 10, QChar('0'));
  const QString sheet = unzip(path("x.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_EQ(readBackTexts(sheet), expected) << sheet.toStdString();
}

TEST_F(ExcelTest, QuickPrintPagesCarryTitleLabelsAndPageNumbers) {
  DataSet many(&db());
  QStringList parts;
  // Both %1 marks are filled by the one arg call, so i = 7 gives G007 and 货品007.
  for (int i = 1; i <= 60; ++i)
    parts << QStringLiteral("select 'G%1' as BM, '货品%1' as MC").arg(i, 3, 10, QChar('0'));
  many.open(parts.join(" union all "));
  many.field("BM").label = "编码";
  many.field("MC").label = "名称";
  Report rep;
  // The brackets are deliberate: report texts treat [name] as an expression, so an unprotected
  // title would lose 全部 or print something else in its place.
  QuickPrintSpec spec{"库存明细[全部]", "", "", 9, false, 1, 0};
  SetUpQuickPrint(rep, spec, std::shared_ptr<const ExportTable>(DataSetExportTable(&many)));
  ASSERT_TRUE(rep.exportPdf(path("q.pdf")));
  const QStringList pages = pdfPages(path("q.pdf"));
  // Stops the test here if there are too few pages. Only a minimum is asked for, so the exact
  // number of rows on a page is left open.
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("库存明细[全部]")) << "brackets in the title stay text";
  EXPECT_TRUE(pages[0].contains("G001"));
  EXPECT_TRUE(pages.last().contains("G060"));
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains("编码"));
    EXPECT_TRUE(pages[p].contains(QStringLiteral("第%1页").arg(p + 1)));
  }
  for (const ReportBand& b : rep.reportTemplate().bands)
    if (b.kind == ReportBandKind::PageFooter) {
      // The template keeps the placeholder, while the PDF text above shows the number; PAGE# is
      // filled in for each page.
      EXPECT_EQ(b.objects.value(0).text, "第[PAGE#]页");
    }

  Report rep2;
  // The second and third texts are filled this time: the date line must appear on the page, and
  // the warehouse text must share the footer line with the page number.
  QuickPrintSpec spec2{"表", "制表日期:2024-05-01", "仓库:全部", 9, true, 0, 0};
  SetUpQuickPrint(rep2, spec2, std::shared_ptr<const ExportTable>(DataSetExportTable(&many)));
  ASSERT_TRUE(rep2.exportPdf(path("q2.pdf")));
  const QStringList p2 = pdfPages(path("q2.pdf"));
  EXPECT_TRUE(p2[0].contains("制表日期:2024-05-01"));
  EXPECT_TRUE(p2[0].contains("仓库:全部    第1页"));
  EXPECT_TRUE(rep2.reportTemplate().page.landscape);
}

}  // namespace
