/*
 * Collects the audited sales and return headers of one customer into an in-memory list, adds a
 * totals row, and opens the document lines of the row under the cursor. The SORT value written
 * while building is what the later steps go by: 0 is a sale, 1 a return, null the totals. Building
 * ends by showing the lines of the first row; a caller that moves the cursor afterwards calls
 * showLines itself, as nothing here reacts to the move.
 */
#include "sales/ConsumptionRecords.h"

#include "core/app/DMForm.h"
#include "core/text/MoneyRules.h"

namespace jxc {

namespace {

Database& Db() { return DM().MainConnection; }

// Walked by index together with the labels and the running sums in build, so all three must keep
// the same order. The names serve both as source columns and as list columns.
const char* const kSums[] = {"ZSL", "YJS", "EJS", "WJS", "BCJF"};

Field Labelled(const QString& name, FieldKind kind, int size, int scale, const QString& label,
               int width = 0) {
  Field f = DeclaredField(name, kind, size, scale);
  f.label = label;
  f.displayWidth = width;
  return f;
}

}  // namespace

ConsumptionRecords::ConsumptionRecords() {
  list.setDatabase(&Db());
  lines.setDatabase(&Db());
}

void ConsumptionRecords::build(const QString& customer) {
  std::vector<Field> fields;
  Field sort = DeclaredField(QStringLiteral("SORT"), FieldKind::Integer);
  // Hidden from the user but needed in the row, for the ordering and for telling a return from a
  // sale.
  sort.visible = false;
  fields.push_back(sort);
  Field rq = Labelled(QStringLiteral("RQ"), FieldKind::DateTime, 0, -1, QStringLiteral("单据日期"));
  rq.displayFormat = QStringLiteral("yyyy-mm-dd");
  fields.push_back(rq);
  fields.push_back(
      Labelled(QStringLiteral("LX"), FieldKind::Text, 10, -1, QStringLiteral("单据类型")));
  fields.push_back(
      Labelled(QStringLiteral("ID"), FieldKind::Text, 16, -1, QStringLiteral("单据编号")));
  const QString labels[] = {QStringLiteral("数量"), QStringLiteral("应结算"),
                            QStringLiteral("已结算"), QStringLiteral("未结算"),
                            QStringLiteral("本次积分")};
  for (int i = 0; i < 5; ++i)
    fields.push_back(
        Labelled(QString::fromLatin1(kSums[i]), FieldKind::Number, 16, 4, labels[i], 10));
  fields.push_back(
      Labelled(QStringLiteral("CKMC"), FieldKind::Text, 20, -1, QStringLiteral("仓库"), 10));
  fields.push_back(
      Labelled(QStringLiteral("JBRMC"), FieldKind::Text, 10, -1, QStringLiteral("经办人")));
  fields.push_back(Labelled(QStringLiteral("BZ"), FieldKind::Text, 50, -1, QStringLiteral("备注")));

  DataSet::DisableControls quiet(list);
  list.close();
  list.createInMemory(fields);
  list.open();
  double sums[5] = {0, 0, 0, 0, 0};
  // The sign turns a return into a deduction: a sale with WJS 200 and a return with WJS 50 are
  // listed as 200 and -50, and the totals row gets 150.
  auto add = [&](const QString& table, int sortValue, const QString& kind, double sign) {
    const QueryResult r = Db().query(
        QStringLiteral("select * from %1 where DWBM=? and SH='T'").arg(table), {customer});
    for (const QVariantList& row : r.rows) {
      auto col = [&](const char* name) {
        // value() gives a null variant for an index outside the row instead of failing; such an
        // amount counts as 0.
        return row.value(r.columnIndex(QString::fromLatin1(name)));
      };
      list.append();
      list.setValue(QStringLiteral("SORT"), sortValue);
      list.setValue(QStringLiteral("LX"), kind);
      for (const char* f : {"ID", "RQ", "CKMC", "JBRMC", "BZ"})
        list.setValue(QString::fromLatin1(f), col(f));
      for (int i = 0; i < 5; ++i) {
        const double v = sign * col(kSums[i]).toDouble();
        list.setValue(QString::fromLatin1(kSums[i]), v);
        sums[i] += v;
      }
      list.post();
    }
  };
  add(QStringLiteral("XSD_ZB"), 0, QStringLiteral("销售出库单"), 1);
  add(QStringLiteral("XTD_ZB"), 1, QStringLiteral("销售退货单"), -1);
  // SORT, RQ and ID are not set on this row. The null SORT marks it as the totals, both here and
  // in IsUnsettled.
  list.append();
  list.setValue(QStringLiteral("LX"), QStringLiteral("合  计"));
  for (int i = 0; i < 5; ++i) list.setValue(QString::fromLatin1(kSums[i]), sums[i]);
  list.post();
  // Empty RQ and SORT sort first, so the totals row leads.
  list.setIndexFieldNames(QStringLiteral("RQ;SORT;ID"));
  list.first();
  showLines();
}

void ConsumptionRecords::showLines() {
  // The totals row and an empty list count as "not a return". The query still runs for them, so
  // that the lines of the row shown before do not stay on view.
  const bool isReturn = !list.isEmpty() && !list.isNull(QStringLiteral("SORT")) &&
                        list.asInteger(QStringLiteral("SORT")) == 1;
  const QString id = list.isEmpty() ? QString() : list.asString(QStringLiteral("ID"));
  lines.open(QStringLiteral("select * from %1 where ID=? order by XH")
                 .arg(isReturn ? QStringLiteral("XTD_MX") : QStringLiteral("XSD_MX")),
             {id});
}

// The SORT test comes first because the totals row can carry a non-zero WJS too, and it is not a
// document.
bool ConsumptionRecords::IsUnsettled(const DataRow& row) {
  return !row.isNull(QStringLiteral("SORT")) && !IsZeroMoney(row.asDouble(QStringLiteral("WJS")));
}

}  // namespace jxc
