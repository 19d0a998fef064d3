// The shipped sales-out format rendered to PDF with real datasets: header and footer on
// every page, the summary on the last, the rows per page, the barcode of the number; and
// every shipped format loads.
#include <QCoreApplication>
#include <QDirIterator>

#include "core/base/LoginState.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportEngine.h"
#include "core/print/ReportValues.h"
#include "tests/core/print/PrintFmtFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

QString shipped(const QString& rel) { return QCoreApplication::applicationDirPath() + "/" + rel; }

class RenderTest : public PrintFmtTest {};

TEST_F(RenderTest, TwoPageSalesDocumentThroughTheResolver) {
  // The installed default, found the way the window finds it.
  CopyFolder(shipped("PrintFormatDJ"), root() + "PrintFormatDJ");
  QString file;
  bool preview = false;
  PrintFormatRow row;
  ResolveDocPrintFormat(file, preview, "XSD", &row);
  ASSERT_EQ(file, root() + "PrintFormatDJ/销售出库单/销售出库单.frf");

  DataSet zb(&db()), mx(&db());
  zb.open(
      "select 'XS2405010001' as ID, '2024-05-01' as RQ, '一号库' as CKMC, '好运来超市' as DWMC, "
      "'K001' as DWBM, '王五' as JBRMC, '现金' as JSFSMC, 780 as YJS, 0 as XJS, 780 as WJS, "
      "'张三' as ZDR, '李四' as SHR, '' as BZ");
  QStringList parts;
  for (int i = 1; i <= 12; ++i)
    parts << QStringLiteral(
                 "select 'SP%1' as SPBM, '商品%1' as SPMC, '规格' as XHGG, '个' as JLDW, %2 as SL, "
                 "10 as DJ, %3 as JE")
                 .arg(i, 2, 10, QChar('0'))
                 .arg(i)
                 .arg(i * 10);
  mx.open(parts.join(" union all "));
  Pub_DWJC = "好运";
  Report rep;
  ASSERT_TRUE(rep.loadFromFile(file));
  ReportBinding b;
  b.header = &zb;
  b.detail = &mx;
  b.title = "销售出库单";
  b.amount = 780;
  BindReportValues(rep, b);
  rep.setRowsPerPage(row.rowsOrDefault());  // 0 in GG_PZ: seven lines a page
  ASSERT_TRUE(rep.exportPdf(path("xsd.pdf")));
  EXPECT_TRUE(messages.isEmpty());

  const QStringList pages = pdfPages(path("xsd.pdf"));
  ASSERT_EQ(pages.size(), 2);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const QString& t = pages[p];
    EXPECT_TRUE(t.contains("好运销售出库单"));
    EXPECT_TRUE(t.contains("XS2405010001"));
    EXPECT_TRUE(t.contains("好运来超市"));
    EXPECT_TRUE(t.contains("商品名称"));
    EXPECT_TRUE(t.contains(QStringLiteral("第%1页 共2页").arg(p + 1)));
    EXPECT_TRUE(t.contains("制单：张三"));
  }
  for (int i = 1; i <= 12; ++i) {
    const QString code = QStringLiteral("SP%1").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(pages[0].contains(code), i <= 7) << code.toStdString();
    EXPECT_EQ(pages[1].contains(code), i > 7) << code.toStdString();
  }
  EXPECT_FALSE(pages[0].contains("合计：柒佰捌拾元整"));
  EXPECT_TRUE(pages[1].contains("合计：柒佰捌拾元整 ￥780.00"));
  EXPECT_TRUE(pages[1].contains("780.00"));

  // The number's barcode: bars in its corner of the page.
  const QImage img = rep.engine().renderPage(1, 100);
  const double px = 100 / 25.4;
  int dark = 0;
  for (int y = int(8 * px); y < int(16 * px); ++y)
    for (int x = int(164 * px); x < int(200 * px); ++x)
      if (qGray(img.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200);
}

TEST_F(RenderTest, EveryShippedFormatLoadsAndNamesAnExistingFile) {
  int n = 0;
  QDirIterator it(shipped("PrintFormatDJ"), {"*.frf"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    Report r;
    EXPECT_TRUE(r.loadFromFile(f)) << f.toStdString();
    EXPECT_GE(r.prepare(), 1);
    ++n;
  }
  EXPECT_GE(n, 15);
  EXPECT_TRUE(messages.isEmpty());
  // Every FileName of GG_PZ lies in its kind's installed folder.
  const QueryResult rows = db().query("select FullName, FileName from GG_PZ where FileName<>''");
  EXPECT_GE(rows.rows.size(), 18);
  for (const QVariantList& r : rows.rows)
    EXPECT_TRUE(
        QFileInfo(shipped("PrintFormatDJ/" + r[0].toString() + "/" + r[1].toString())).isFile())
        << r[1].toString().toStdString();
}

}  // namespace
