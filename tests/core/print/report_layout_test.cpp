// Layout of bands into pages and the values the pages show.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "core/base/Messages.h"
#include "core/print/Report.h"
#include "core/print/ReportEngine.h"
#include "tests/core/print/ReportTestTemplates.h"
#include "tests/support/TestSupport.h"

namespace jxc {
namespace {

using test::band;
using test::textObject;

// An instance holds only its band's index in the template, so the kind is looked up there. The
// page counts from 0 and must exist, so call this after prepare().
int countBands(const ReportEngine& e, int page, ReportBandKind kind) {
  int n = 0;
  for (const ReportBandInstance& i : e.pages()[page].bands)
    if (e.reportTemplate().bands[i.band].kind == kind) ++n;
  return n;
}

// Returned before prepare(), so a test can still change settings such as the rows per page. No
// resolver is set, so TITLE has no value here.
ReportEngine documentEngine(int lines) {
  ReportEngine e;
  e.setTemplate(test::documentTemplate());
  e.addDataSource(test::headerSource());
  e.addDataSource(test::lineSource(lines));
  return e;
}

TEST(ReportLayout, MasterRowsBreakIntoPagesWithHeadersAndFootersOnEach) {
  // Body 277 mm: page 1 holds header 14 + title 12 + columns 8, then 23 rows of 10 mm
  // before the 10 mm footer; later pages hold 24 rows.
  ReportEngine e = documentEngine(50);
  ASSERT_EQ(e.prepare(), 3);
  // Page 1 has 277 - 34 - 10 = 233 mm for rows, which is 23 rows with 3 mm left. Later pages lose
  // the title and have 245 mm, which is 24 rows. The last 3 of the 50 share page 3 with the
  // summary.
  const int expectedRows[] = {23, 24, 3};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(countBands(e, p, ReportBandKind::PageHeader), 1);
    EXPECT_EQ(countBands(e, p, ReportBandKind::ColumnHeader), 1);
    EXPECT_EQ(countBands(e, p, ReportBandKind::PageFooter), 1);
    EXPECT_EQ(countBands(e, p, ReportBandKind::MasterData), expectedRows[p]);
    EXPECT_EQ(countBands(e, p, ReportBandKind::ReportTitle), p == 0 ? 1 : 0);
    EXPECT_EQ(countBands(e, p, ReportBandKind::Summary), p == 2 ? 1 : 0);
    // The total must be known before the text of page 1 is final, although it depends on the
    // layout of all the rows. The match is on a whole text of the page, not on part of one.
    EXPECT_TRUE(e.pageTexts(p).contains(QStringLiteral("第%1页 共3页").arg(p + 1)));
    EXPECT_TRUE(e.pageTexts(p).contains(QStringLiteral("单号：XSD2501010001")));
  }
  // Every band lies inside the page body; the footer sits at the bottom.
  for (const ReportLaidPage& page : e.pages())
    for (const ReportBandInstance& i : page.bands)
      EXPECT_LE(i.y + e.reportTemplate().bands[i.band].height, 287.0 + 1e-9);
  // Rows count from 0: page 1 took 0 to 22, so page 2 starts at 23.
  EXPECT_EQ(e.pages()[1].firstRow, 23);
  EXPECT_TRUE(e.pageTexts(2).contains(QStringLiteral("合计：1,275.00")));
}

TEST(ReportLayout, SummaryThatNoLongerFitsGoesToANewPage) {
  // 47 rows fill pages 1 and 2 exactly; the summary needs a third page.
  ReportEngine e = documentEngine(47);
  ASSERT_EQ(e.prepare(), 3);
  EXPECT_EQ(countBands(e, 2, ReportBandKind::MasterData), 0);
  EXPECT_EQ(countBands(e, 2, ReportBandKind::Summary), 1);
  // The page without rows has an empty page subtotal, not the whole sum.
  EXPECT_TRUE(e.pageTexts(2).contains(QStringLiteral("本页小计：0.00")));
}

TEST(ReportLayout, RowsPerPageAndPageSubtotals) {
  ReportEngine e = documentEngine(20);
  // Seven is well below the 23 rows that would fit, so the limit and not the height breaks the
  // pages: 7, 7 and 6.
  e.setRowsPerPage(7);
  ASSERT_EQ(e.prepare(), 3);
  EXPECT_EQ(countBands(e, 0, ReportBandKind::MasterData), 7);
  EXPECT_EQ(countBands(e, 1, ReportBandKind::MasterData), 7);
  EXPECT_EQ(countBands(e, 2, ReportBandKind::MasterData), 6);
  // The lines' amounts are their numbers, so the pages sum 1 to 7 = 28, 8 to 14 = 77 and 15 to 20
  // = 105. The sum in a page footer starts again on each page, while the one in the summary band
  // runs over all the rows.
  EXPECT_TRUE(e.pageTexts(0).contains(QStringLiteral("本页小计：28.00")));
  EXPECT_TRUE(e.pageTexts(1).contains(QStringLiteral("本页小计：77.00")));
  EXPECT_TRUE(e.pageTexts(2).contains(QStringLiteral("本页小计：105.00")));
  // LINE# counts the rows of the dataset, across pages.
  EXPECT_TRUE(e.pageTexts(1).contains(QStringLiteral("8")));
  // The template's own setting applies when not overridden.
  ReportTemplate t = test::documentTemplate();
  t.page.rowsPerPage = 5;
  e.setTemplate(t);
  // A negative value drops the earlier 7, and the template's 5 gives 20 / 5 = 4 pages; with the 7
  // still in force there would be 3. The data sources stay registered when the template is
  // replaced.
  e.setRowsPerPage(-1);
  EXPECT_EQ(e.prepare(), 4);
}

TEST(ReportLayout, GroupHeadersAndFootersWithSums) {
  ReportTemplate t;
  // The group header's condition is the grouping expression: a new group begins when its value
  // changes from one row to the next. Rows must therefore arrive ordered by it, as lineSource
  // delivers them.
  t.bands = {
      band(ReportBandKind::GroupHeader, 8,
           {textObject(QStringLiteral("类别[SQL_MX.\"LB\"]"), 0, 50)}, {},
           QStringLiteral("[SQL_MX.\"LB\"]")),
      band(ReportBandKind::MasterData, 6, {textObject(QStringLiteral("[SQL_MX.\"SPMC\"]"), 0, 50)},
           QStringLiteral("SQL_MX")),
      band(ReportBandKind::GroupFooter, 8,
           {textObject(QStringLiteral("[SQL_MX.\"LB\"]小计[SUM([SQL_MX.\"JE\"])] 共[COUNT()]行"), 0,
                       80)}),
      band(ReportBandKind::Summary, 8,
           {textObject(QStringLiteral("总计[SUM([SQL_MX.\"JE\"])]"), 0, 80)}),
  };
  ReportEngine e;
  e.setTemplate(t);
  e.addDataSource(test::lineSource(10));
  ASSERT_EQ(e.prepare(), 1);
  const QStringList texts = e.pageTexts(0);
  // The texts come in print order. A group's footer prints after its last row and must still show
  // that group's values: "A小计15" is 1 + 2 + 3 + 4 + 5, although the next row already belongs to B.
  // SUM and COUNT start again with each group, and the summary adds up both: 15 + 40 = 55.
  const QStringList expected = {
      QStringLiteral("类别A"),         QStringLiteral("商品1"),         QStringLiteral("商品2"),
      QStringLiteral("商品3"),         QStringLiteral("商品4"),         QStringLiteral("商品5"),
      QStringLiteral("A小计15 共5行"), QStringLiteral("类别B"),         QStringLiteral("商品6"),
      QStringLiteral("商品7"),         QStringLiteral("商品8"),         QStringLiteral("商品9"),
      QStringLiteral("商品10"),        QStringLiteral("B小计40 共5行"), QStringLiteral("总计55")};
  EXPECT_EQ(texts, expected);
}

TEST(ReportLayout, ExpressionsMixFieldsVariablesAndLiterals) {
  ReportEngine e;
  e.setTemplate(test::documentTemplate());
  e.addDataSource(test::headerSource());
  QStringList asked;
  // Answers names that neither a data source nor a variable provides. Each name asked for is
  // recorded, so the test can tell a name that was passed on and found unknown from one that was
  // dropped earlier.
  e.setResolver([&](const QString& name, const ReportValueContext&) -> QVariant {
    asked << name;
    if (name.toUpper() == QLatin1String("TITLE")) return QStringLiteral("好运销售出库单");
    if (name == QLatin1String("BM_WLDW.\"LXR\"")) return QStringLiteral("张三");
    return {};
  });
  e.setVariable(QStringLiteral("起始日期"), QDate(2025, 1, 2));
  // An empty context is enough: the header fields resolve without a current row, and the engine is
  // not prepared in this test.
  const ReportValueContext ctx;
  // The second column is the text object's format. It applies to the value and not to the words
  // around it, so 1234.5 becomes "应收1,234.50元". A format after "|" inside the brackets belongs to
  // that expression alone: 1234.5 * 2 with 0.00 gives 2469.00. Unknown names and fields print as
  // nothing, while a bracket that is never closed stays as typed.
  struct Case {
    const char* text;
    const char* format;
    const char* expected;
  } cases[] = {
      {"客户：[SQL_ZB.\"DWMC\"]，[TITLE]", "", "客户：好运商行，好运销售出库单"},
      {"[SQL_ZB.DWMC]", "", "好运商行"},
      {"应收[SQL_ZB.\"YJS\"]元", "#,##0.00", "应收1,234.50元"},
      {"[SQL_ZB.\"YJS\" * 2|0.00]", "", "2469.00"},
      {"[SQL_ZB.\"ID\" + '-' + [TITLE]]", "", "XSD2501010001-好运销售出库单"},
      {"联系人[BM_WLDW.\"LXR\"]", "", "联系人张三"},
      {"[起始日期]至今", "yyyy年m月d日", "2025年1月2日至今"},
      {"[没有的变量]|", "", "|"},
      {"[SQL_ZB.\"NOFIELD\"]x", "", "x"},
      {"未闭合[TITLE", "", "未闭合[TITLE"},
      {"[ FORMATFLOAT('0.0', 2.26) ]", "", "2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(e.expandText(QString::fromUtf8(c.text), QString::fromUtf8(c.format), ctx),
              QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(asked.contains(QStringLiteral("没有的变量")));
}

TEST(ReportLayout, LabelsAcrossColumns) {
  ReportTemplate t;
  t.page.paper = QStringLiteral("Custom");
  t.page.width = 100;
  t.page.height = 60;
  // With no margins the whole 100 x 60 mm sheet is usable: three 30 mm labels and two 5 mm gaps
  // fill the width exactly, and three 20 mm bands fill the height.
  t.page.marginLeft = t.page.marginRight = t.page.marginTop = t.page.marginBottom = 0;
  ReportBand b =
      band(ReportBandKind::MasterData, 20, {textObject(QStringLiteral("[SQL_MX.\"SPMC\"]"), 0, 30)},
           QStringLiteral("SQL_MX"));
  b.columns = 3;
  b.columnGap = 5;
  ReportObject code;
  code.kind = ReportObjectKind::Barcode;
  code.barcode = ReportBarcodeKind::Ean13;
  code.text = QStringLiteral("[SQL_MX.\"TM\"]");
  // The bars begin below the 6 mm name and end at 6 + 14 = 20 mm, the bottom of the band.
  code.y = 6;
  code.w = 30;
  code.h = 14;
  b.objects.append(code);
  t.bands = {b};
  ReportEngine e;
  e.setTemplate(t);
  e.addDataSource(test::lineSource(10));
  // 3 across and 3 down per page: 9 on the first page, 1 on the second.
  ASSERT_EQ(e.prepare(), 2);
  const QList<ReportBandInstance>& p0 = e.pages()[0].bands;
  ASSERT_EQ(p0.size(), 9);
  // Labels fill a row from left to right before moving down. Each step is 30 + 5 = 35 mm, so the
  // fourth label is back at x = 0, one band height lower.
  EXPECT_DOUBLE_EQ(p0[1].x, 35);
  EXPECT_DOUBLE_EQ(p0[2].x, 70);
  EXPECT_DOUBLE_EQ(p0[3].x, 0);
  EXPECT_DOUBLE_EQ(p0[3].y, 20);
  // The barcode is drawn as bars: the area under the code holds many dark pixels.
  const QImage img = e.renderPage(0, 200);
  // Pixels per millimetre at 200 dpi. The scanned area, 8 to 16 mm down and 0 to 30 mm across,
  // lies wholly within the first label's bars, so the name above them cannot add dark pixels.
  const double k = 200 / 25.4;
  int dark = 0;
  for (int y = int(8 * k); y < int(16 * k); ++y)
    for (int x = 0; x < int(30 * k); ++x)
      if (qGray(img.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 500);
}

TEST(ReportLayout, DegenerateInputsStillGiveAPage) {
  ReportEngine e;
  ReportTemplate t = test::documentTemplate();
  e.setTemplate(t);
  // No line dataset at all: title, headers, summary on one page.
  e.addDataSource(test::headerSource());
  EXPECT_EQ(e.prepare(), 1);
  EXPECT_TRUE(e.pageTexts(0).contains(QStringLiteral("合计：0.00")));
  // A band taller than the page prints once per page instead of looping.
  t.bands[3].height = 500;
  e.setTemplate(t);
  e.addDataSource(test::lineSource(3));
  // At 500 mm no row can fit, even on an empty page, so each must be placed regardless of the
  // space left: 1 + 3 + 1 pages.
  EXPECT_EQ(e.prepare(), 5);  // title page, one per row, the summary
  // No bands at all.
  e.setTemplate(ReportTemplate());
  EXPECT_EQ(e.prepare(), 1);
  // A bad barcode (letters in EAN-13) does not stop the rendering.
  ReportTemplate bad;
  ReportObject code;
  code.kind = ReportObjectKind::Barcode;
  code.barcode = ReportBarcodeKind::Ean13;
  code.text = QStringLiteral("ABC");
  bad.bands = {band(ReportBandKind::ReportTitle, 20, {code})};
  e.setTemplate(bad);
  EXPECT_EQ(e.prepare(), 1);
  // Layout and drawing are both run, as either could stop on a code that cannot be encoded; a page
  // image must still come back.
  EXPECT_FALSE(e.renderPage(0, 72).isNull());
}

class ReportPdfTest : public test::TempDirTest {};

// Gives -1 if pdfinfo cannot be started, does not finish within 30 seconds or prints no page
// count. No expected count is negative, so the comparison then fails instead of passing by chance.
int pdfPages(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {path});
  if (!p.waitForFinished(30000)) return -1;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(ReportPdfTest, PdfHasThePagesTimesCopies) {
  Report r;
  r.setTemplate(test::documentTemplate());
  r.addDataSource(test::headerSource());
  r.addDataSource(test::lineSource(50));
  r.setVariableResolver([](const QString& n) -> QVariant {
    // An invalid value means the name is unknown, the same answer the engine's own resolver gives
    // in the expression test.
    return n == QLatin1String("TITLE") ? QVariant(QStringLiteral("好运销售出库单")) : QVariant();
  });
  const QString one = path(QStringLiteral("doc.pdf"));
  ASSERT_TRUE(r.exportPdf(one));
  // Fifty lines take 3 pages, as in the layout test above, so two copies in one file make 6.
  EXPECT_EQ(pdfPages(one), 3);
  const QString two = path(QStringLiteral("doc2.pdf"));
  ASSERT_TRUE(r.exportPdf(two, 2));
  EXPECT_EQ(pdfPages(two), 6);
  // For looking at by eye: JXC_PRINT_SAMPLE=/some/file.pdf keeps a copy.
  const QString keep = qEnvironmentVariable("JXC_PRINT_SAMPLE");
  if (!keep.isEmpty()) r.exportPdf(keep);
}

TEST_F(ReportPdfTest, OutputFailuresAreReported) {
  QList<MessageRecord> shown;
  // The hook writes to a local list, so it must be removed before the test returns.
  SetMessageHook([&](const MessageRecord& m) {
    shown << m;
    return MsgAnswer::Ok;
  });
  Report r;
  r.setTemplate(test::documentTemplate());
  EXPECT_FALSE(r.exportPdf(path(QStringLiteral("missing/dir/x.pdf"))));
  EXPECT_FALSE(r.print(QStringLiteral("没有这台打印机")));
  // Removed before the assertion below, because a failing ASSERT leaves the function at once and
  // would leave the hook pointing at a list that no longer exists.
  SetMessageHook(nullptr);
  // One message for each failed call, in the order of the calls: the export first, then the
  // printer.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("导出失败！")));
  EXPECT_EQ(shown[1].text, QStringLiteral("打印机[没有这台打印机]不存在！"));
}

}  // namespace
}  // namespace jxc
