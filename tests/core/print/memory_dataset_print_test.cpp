// An in-memory dataset exported to Excel and printed through the quick table print, as a
// report window does with its result rows.
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/print/Report.h"
#include "tests/core/print/PrintFmtFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// The dataset has no connection and no query behind it, so fields, labels and rows all come from
// SetUp. Export and print must manage with the declared fields alone.
class MemoryDataSetPrintTest : public PrintFmtTest {
 protected:
  void SetUp() override {
    PrintFmtTest::SetUp();
    Field bm = DeclaredField("SPBM", FieldKind::Text, 20);
    bm.label = "商品编码";
    Field sl = DeclaredField("SL", FieldKind::Number, 0, 2);
    sl.label = "数量";
    Field note = DeclaredField("BZ", FieldKind::Text, 20);
    note.visible = false;
    // The declared fields fix the columns, so labels and visibility are set before this call.
    ds.createInMemory({bm, sl, note});
    for (int i = 1; i <= 3; ++i) {
      // Each row is appended, filled and posted before the next one starts. The quantities become
      // 1.5, 3 and 4.5.
      ds.append();
      ds.setValue("SPBM", QStringLiteral("M%1").arg(i));
      ds.setValue("SL", i * 1.5);
      // A value found nowhere else, so finding it in the sheet would mean the hidden field was
      // exported.
      ds.setValue("BZ", "secret");
      ds.post();
    }
  }
  QString unzip(const QString& xlsx, const QString& member) {
    QProcess p;
    p.start("/usr/bin/unzip", {"-p", xlsx, member});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  DataSet ds;
};

TEST_F(MemoryDataSetPrintTest, ExportsToExcel) {
  ASSERT_TRUE(ExportToExcelFile(&ds, path("r.xlsx"), "统计结果"));
  const QString sheet = unzip(path("r.xlsx"), "xl/worksheets/sheet1.xml");
  for (const char* s : {"统计结果", "商品编码", "数量", "M1", "M3"})
    EXPECT_TRUE(sheet.contains(QString::fromUtf8(s))) << s;
  // The last row's quantity, 3 * 1.5, stored as a number.
  EXPECT_TRUE(sheet.contains("<v>4.5</v>"));
  EXPECT_FALSE(sheet.contains("secret")) << "hidden field left out";
  EXPECT_EQ(ds.recordCount(), 3) << "the export keeps the rows";
}

TEST_F(MemoryDataSetPrintTest, PrintsAPage) {
  Report rep;
  QuickPrintSpec spec{"统计结果", "", "", 9, false, 1, 0};
  SetUpQuickPrint(rep, spec, std::shared_ptr<const ExportTable>(DataSetExportTable(&ds)));
  ASSERT_TRUE(rep.exportPdf(path("r.pdf")));
  const QStringList pages = pdfPages(path("r.pdf"));
  // Three short rows must not spill onto a second page.
  ASSERT_EQ(pages.size(), 1);
  for (const char* s : {"统计结果", "商品编码", "M1", "M2", "M3", "4.5"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(s))) << s << pages[0].toStdString();
}

}  // namespace
