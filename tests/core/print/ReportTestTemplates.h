/*
 * Builds the page templates and rows that print tests feed to a report engine. The template refers
 * to data only by name: its texts ask for SQL_ZB and SQL_MX fields, and the header and line
 * sources carry those names, so a test registers the sources it needs beside the template. TITLE
 * is in neither source and has to come from a resolver. Positions and sizes are in millimetres,
 * and the layout tests count rows from the band heights, so changing a height here changes their
 * expected page counts.
 */
#pragma once
// Small templates and data the print tests share.
#include <memory>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

namespace jxc::test {

inline ReportObject textObject(const QString& text, double x, double w, double h = 6,
                               const QString& format = {}) {
  ReportObject o;
  o.kind = ReportObjectKind::Text;
  o.text = text;
  o.x = x;
  o.w = w;
  o.h = h;
  o.format = format;
  return o;
}

inline ReportBand band(ReportBandKind kind, double height, QList<ReportObject> objects = {},
                       const QString& dataset = {}, const QString& condition = {}) {
  ReportBand b;
  b.kind = kind;
  b.height = height;
  b.objects = std::move(objects);
  b.dataset = dataset;
  b.condition = condition;
  return b;
}

// A sales document: page header with the number, column header, the lines, a page
// footer with page numbers and a page subtotal, a summary with the total.
// A4 portrait, margins 10: the body is 277 mm high.
inline ReportTemplate documentTemplate() {
  ReportTemplate t;
  t.name = QStringLiteral("销售出库单");
  ReportObject title = textObject(QStringLiteral("[TITLE]"), 0, 190, 10);
  title.font = ReportFont{QStringLiteral("黑体"), 16, true, false, false};
  title.align = Qt::AlignHCenter;
  t.bands = {
      band(ReportBandKind::ReportTitle, 12, {title}),
      band(ReportBandKind::PageHeader, 10,
           {textObject(QStringLiteral("单号：[SQL_ZB.\"ID\"]"), 0, 90),
            textObject(QStringLiteral("客户：[SQL_ZB.\"DWMC\"]"), 100, 90)}),
      band(ReportBandKind::ColumnHeader, 8,
           {textObject(QStringLiteral("商品名称"), 0, 80),
            textObject(QStringLiteral("金额"), 150, 40)}),
      band(ReportBandKind::MasterData, 10,
           {textObject(QStringLiteral("[LINE#]"), 0, 10),
            textObject(QStringLiteral("[SQL_MX.\"SPMC\"]"), 10, 70),
            textObject(QStringLiteral("[SQL_MX.\"JE\"]"), 150, 40, 6, QStringLiteral("#,##0.00"))},
           QStringLiteral("SQL_MX")),
      band(ReportBandKind::PageFooter, 10,
           {textObject(QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"), 0, 60),
            textObject(QStringLiteral("本页小计：[SUM([SQL_MX.\"JE\"])|0.00]"), 100, 90)}),
      band(ReportBandKind::Summary, 10,
           {textObject(QStringLiteral("合计：[SUM(SQL_MX.\"JE\")|#,##0.00]"), 100, 90)}),
  };
  // Ruled cells for the column header and the lines.
  for (int b : {2, 3})
    for (ReportObject& o : t.bands[b].objects) {
      o.frame = QStringLiteral("LTRB");
      o.h = t.bands[b].height;
      if (b == 2) o.fill = QStringLiteral("#e8e8e8");
    }
  // Inserted after the loop, so this cell needs its own frame and gets no fill. It also moves the
  // name label to index 1, which the next lines rely on: number 0 to 10, name 10 to 150, amount
  // 150 to 190 mm.
  t.bands[2].objects.insert(0, textObject(QStringLiteral("序号"), 0, 10, 8));
  t.bands[2].objects[0].frame = QStringLiteral("LTRB");
  t.bands[2].objects[1].x = 10;
  t.bands[2].objects[1].w = 140;
  t.bands[3].objects[1].w = 140;
  ReportObject qr;
  qr.kind = ReportObjectKind::Barcode;
  qr.barcode = ReportBarcodeKind::Code128;
  qr.text = QStringLiteral("[SQL_ZB.\"ID\"]");
  qr.x = 150;
  qr.w = 40;
  qr.h = 12;
  qr.showText = false;
  // The header grows from 10 to 14 mm to hold the 12 mm barcode; the row counts in the layout
  // tests use 14.
  t.bands[1].height = 14;
  t.bands[1].objects.append(qr);
  return t;
}

inline std::shared_ptr<VectorDataSource> headerSource() {
  return std::make_shared<VectorDataSource>(
      QStringLiteral("SQL_ZB"),
      QStringList{QStringLiteral("ID"), QStringLiteral("DWMC"), QStringLiteral("YJS")},
      QList<QVariantList>{{QStringLiteral("XSD2501010001"), QStringLiteral("好运商行"), 1234.5}});
}

// n lines; line i (from 1) has the amount i and the category "A" for the first half.
inline std::shared_ptr<VectorDataSource> lineSource(int n) {
  // Amounts 1 to n make sums easy to check: 10 lines give 55, with 15 in category A and 40 in B.
  // For an odd n the halving rounds down, so 5 lines give two A and three B. TM holds twelve
  // digits, an EAN-13 number without its check digit.
  auto ds = std::make_shared<VectorDataSource>(
      QStringLiteral("SQL_MX"), QStringList{QStringLiteral("SPMC"), QStringLiteral("JE"),
                                            QStringLiteral("LB"), QStringLiteral("TM")});
  for (int i = 1; i <= n; ++i)
    ds->appendRow({QStringLiteral("商品%1").arg(i), double(i),
                   i <= n / 2 ? QStringLiteral("A") : QStringLiteral("B"),
                   QStringLiteral("690123456789")});
  return ds;
}

}  // namespace jxc::test
