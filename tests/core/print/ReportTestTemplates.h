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
  t.bands = {
      band(ReportBandKind::ReportTitle, 12, {textObject(QStringLiteral("[TITLE]"), 0, 190, 10)}),
      band(ReportBandKind::PageHeader, 10,
           {textObject(QStringLiteral("单号：[SQL_ZB.\"ID\"]"), 0, 90),
            textObject(QStringLiteral("客户：[SQL_ZB.\"DWMC\"]"), 100, 90)}),
      band(ReportBandKind::ColumnHeader, 8,
           {textObject(QStringLiteral("商品名称"), 0, 80), textObject(QStringLiteral("金额"), 150, 40)}),
      band(ReportBandKind::MasterData, 10,
           {textObject(QStringLiteral("[LINE#]"), 0, 10), textObject(QStringLiteral("[SQL_MX.\"SPMC\"]"), 10, 70),
            textObject(QStringLiteral("[SQL_MX.\"JE\"]"), 150, 40, 6, QStringLiteral("#,##0.00"))},
           QStringLiteral("SQL_MX")),
      band(ReportBandKind::PageFooter, 10,
           {textObject(QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"), 0, 60),
            textObject(QStringLiteral("本页小计：[SUM([SQL_MX.\"JE\"])|0.00]"), 100, 90)}),
      band(ReportBandKind::Summary, 10,
           {textObject(QStringLiteral("合计：[SUM(SQL_MX.\"JE\")|#,##0.00]"), 100, 90)}),
  };
  return t;
}

inline std::shared_ptr<VectorDataSource> headerSource() {
  return std::make_shared<VectorDataSource>(
      QStringLiteral("SQL_ZB"), QStringList{QStringLiteral("ID"), QStringLiteral("DWMC"), QStringLiteral("YJS")},
      QList<QVariantList>{{QStringLiteral("XSD2501010001"), QStringLiteral("好运商行"), 1234.5}});
}

// n lines; line i (from 1) has the amount i and the category "A" for the first half.
inline std::shared_ptr<VectorDataSource> lineSource(int n) {
  auto ds = std::make_shared<VectorDataSource>(
      QStringLiteral("SQL_MX"),
      QStringList{QStringLiteral("SPMC"), QStringLiteral("JE"), QStringLiteral("LB"), QStringLiteral("TM")});
  for (int i = 1; i <= n; ++i)
    ds->appendRow({QStringLiteral("商品%1").arg(i), double(i), i <= n / 2 ? QStringLiteral("A") : QStringLiteral("B"),
                   QStringLiteral("690123456789")});
  return ds;
}

}  // namespace jxc::test
