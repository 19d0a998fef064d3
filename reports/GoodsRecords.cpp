/*
 * Turns a goods code and a period into rows of the caller's DataSet: a select joins a _ZB table to
 * its _MX table on ID, is opened with bound values, and the fields then get labels and formats.
 * The record list also gets a total row after its sums are taken, and the partner filter narrows
 * those loaded rows without another query. The price analysis shares the day bounds but adds no
 * total row.
 */
#include "reports/GoodsRecords.h"

#include "core/app/Rights.h"
#include "core/db/Database.h"

namespace jxc {

namespace {

// Widens a date to the first or last second of its day, because a plain date as upper bound would
// cut off that day's later documents: 2024-03-05 for both ends gives 2024-03-05 00:00:00 to
// 2024-03-05 23:59:59.
QString Day(const QDate& d, bool end) {
  return d.toString(QStringLiteral("yyyy-MM-dd")) +
         (end ? QStringLiteral(" 23:59:59") : QStringLiteral(" 00:00:00"));
}

}  // namespace

QString GoodsRecordsSql(RecordsKind kind) {
  // Just this prefix, one of two constants, is spliced into the table names; the search values
  // stay bound parameters.
  const QString k = kind == RecordsKind::Purchase ? QStringLiteral("RKD") : QStringLiteral("XSD");
  return QStringLiteral("select Z.RQ,Z.ID,Z.DWMC,M.SL,M.DJ,M.JE,Z.JBRMC,Z.BZ from ") + k +
         QStringLiteral("_ZB Z,") + k + QStringLiteral("_MX M where Z.ID=M.ID\n") +
         QStringLiteral("and Z.CKBM like :ckbm and Z.SH=") + QuotedStr(QStringLiteral("T")) +
         QStringLiteral(
             "\nand M.SPBM=:spbm and Z.RQ between :rq1 and :rq2 order by Z.RQ desc,Z.ID desc");
}

void RunGoodsRecords(DataSet& rows, RecordsKind kind, const QString& pattern, const QString& goods,
                     const QDate& from, const QDate& to) {
  rows.clearFilter();
  rows.open(GoodsRecordsSql(kind), QVariantMap{{QStringLiteral("ckbm"), pattern},
                                               {QStringLiteral("spbm"), goods},
                                               {QStringLiteral("rq1"), Day(from, false)},
                                               {QStringLiteral("rq2"), Day(to, true)}});
  const char* labels[][2] = {{"RQ", "单据日期"}, {"ID", "单据号码"}, {"SL", "数量"},
                             {"DJ", "单价"},     {"JE", "金额"},     {"JBRMC", "经办人"},
                             {"BZ", "备注"}};
  for (const auto& l : labels) rows.field(QString::fromUtf8(l[0])).label = QString::fromUtf8(l[1]);
  rows.field(QStringLiteral("DWMC")).label =
      kind == RecordsKind::Purchase ? QStringLiteral("供货商") : QStringLiteral("客户");
  for (const char* f : {"SL", "DJ", "JE"})
    rows.field(QString::fromUtf8(f)).displayFormat = QStringLiteral("0.00");
  rows.field(QStringLiteral("RQ")).displayFormat = QStringLiteral("yyyy-mm-dd");
  // Both sums are taken before append(), or the total row would count itself. Lines with SL 10 and
  // 5 give a total row of 15; DJ gets no total.
  const double sl = rows.sum(QStringLiteral("SL")), je = rows.sum(QStringLiteral("JE"));
  rows.append();
  rows.setValue(QStringLiteral("ID"), QStringLiteral("合  计"));
  rows.setValue(QStringLiteral("SL"), sl);
  rows.setValue(QStringLiteral("JE"), je);
  rows.post();
  // append() left the cursor on the total row, so it goes back to the newest line.
  rows.first();
}

void FilterGoodsRecords(DataSet& rows, const QString& text) {
  rows.clearFilter();
  if (text.isEmpty()) return;
  // The text is captured by value because the predicate outlives this call. It is a plain
  // substring test, so a typed % is matched literally.
  rows.setFilter([text](const DataRow& r) {
    return r.asString(QStringLiteral("DWMC")).contains(text, Qt::CaseInsensitive);
  });
  rows.first();
}

QString PriceAnalysisSql() {
  return QStringLiteral(
             "select Z.ID as ID,Z.RQ,Z.CKMC,Z.DWMC,M.SL,M.DJ,M.JE from RKD_ZB Z,RKD_MX M\n") +
         QStringLiteral("where Z.ID=M.ID and Z.SH=") + QuotedStr(QStringLiteral("T")) +
         QStringLiteral(" and Z.RQ between :rq1 and :rq2\nand M.SPBM=:spbm ") +
         WarehouseFilter(QStringLiteral("Z.CKBM"), QStringLiteral("and")) +
         QStringLiteral(" order by M.DJ,Z.RQ,Z.ID");
}

void RunPriceAnalysis(DataSet& rows, const QString& goods, const QDate& from, const QDate& to) {
  rows.open(PriceAnalysisSql(), QVariantMap{{QStringLiteral("spbm"), goods},
                                            {QStringLiteral("rq1"), Day(from, false)},
                                            {QStringLiteral("rq2"), Day(to, true)}});
  const char* labels[][2] = {{"ID", "单据号码"}, {"RQ", "单据日期"}, {"CKMC", "仓库"},
                             {"DWMC", "供货商"}, {"SL", "数量"},     {"DJ", "单价"},
                             {"JE", "金额"}};
  for (const auto& l : labels) rows.field(QString::fromUtf8(l[0])).label = QString::fromUtf8(l[1]);
  rows.field(QStringLiteral("RQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
}

}  // namespace jxc
