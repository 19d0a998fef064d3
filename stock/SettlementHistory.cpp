/*
 * Builds a list in memory from up to three sources and leaves its cursor on the first row. The
 * caller's entry amount comes first, then the matching lines of two pairs of header and line
 * tables, then a closing sum. Every amount put in a row is also added to one running sum, so the
 * closing row agrees with the rows above it. Dates lose their time on the way in, because the
 * table's index sorts by date before anything else.
 */
#include "stock/SettlementHistory.h"

#include "core/db/DataSet.h"
#include "core/db/Database.h"

namespace jxc {

namespace {

// The table holds dates: a document stamped with a time sorts with the others of its day.
QVariant dayOf(const QVariant& v) {
  const QDateTime t = v.toDateTime();
  // A missing or unreadable date gives an empty value, so the row is kept but has no date.
  if (!t.isValid()) return QVariant();
  return QDateTime(t.date(), QTime(0, 0));
}

Field makeField(const char* name, FieldKind kind, const char* label, int size, bool visible) {
  Field f;
  f.name = QString::fromLatin1(name);
  f.kind = kind;
  f.label = QString::fromUtf8(label);
  f.size = size;
  f.visible = visible;
  return f;
}

}  // namespace

void BuildSettlementHistory(Database& db, DataSet& table, const QString& kind, const QString& id,
                            const QDateTime& date, double paidAtEntry) {
  Field je = makeField("JE", FieldKind::Number, "金额", 0, true);
  je.scale = 2;
  je.displayWidth = 10;
  je.displayFormat = QStringLiteral("0.00");
  Field rq = makeField("RQ", FieldKind::DateTime, "单据日期", 0, true);
  rq.displayFormat = QStringLiteral("yyyy-mm-dd");
  table.createInMemory({makeField("SORT", FieldKind::Integer, "", 0, false), rq,
                        makeField("LX", FieldKind::Text, "单据类型", 10, true),
                        makeField("ID", FieldKind::Text, "单据编号", 16, true), je,
                        makeField("JBRMC", FieldKind::Text, "经办人", 10, true),
                        makeField("BZ", FieldKind::Text, "备注", 50, true)});
  // Within one day SORT decides: the entry row (0), then receipts (1), then payments (2), and ID
  // orders rows of the same source.
  table.setIndexFieldNames(QStringLiteral("RQ;SORT;ID"));
  long double sum = 0;
  // The list is split so that whole codes are compared: "SKD" matches, a fragment such as "KD"
  // does not. Padding around the kind is ignored here.
  if (!QStringLiteral("DHD,XDD,SKD,FKD").split(QLatin1Char(',')).contains(kind.trimmed())) {
    table.append();
    table.setValue(QStringLiteral("SORT"), 0);
    table.setValue(QStringLiteral("RQ"), dayOf(date));
    table.setValue(QStringLiteral("LX"), QStringLiteral("现结算"));
    table.setValue(QStringLiteral("JE"), paidAtEntry);
    table.post();
    sum += paidAtEntry;
  }
  struct Source {
    const char* zb;
    const char* mx;
    int sort;
    const char* name;
  };
  for (const Source& s :
       {Source{"SKD_ZB", "SKD_MX", 1, "收款单"}, Source{"FKD_ZB", "FKD_MX", 2, "付款单"}}) {
    // Only the table names, taken from the constants above, are put into the text; kind and id are
    // bound. SH='T' keeps unaudited documents out of both rows and sum.
    const QueryResult r = db.query(
        QStringLiteral("select Z.ID,Z.RQ,M.XJS,Z.JBRMC,Z.BZ from %1 Z,%2 M where Z.ID=M.ID "
                       "and Z.SH='T' and M.DJLX=? and M.DJID=?")
            .arg(QLatin1String(s.zb), QLatin1String(s.mx)),
        {kind, id});
    for (const QVariantList& row : r.rows) {
      table.append();
      table.setValue(QStringLiteral("SORT"), s.sort);
      table.setValue(QStringLiteral("LX"), QString::fromUtf8(s.name));
      table.setValue(QStringLiteral("ID"), row[0]);
      table.setValue(QStringLiteral("RQ"), dayOf(row[1]));
      table.setValue(QStringLiteral("JE"), row[2].toDouble());
      table.setValue(QStringLiteral("JBRMC"), row[3]);
      // Cut to the 50 characters the BZ field is declared with.
      table.setValue(QStringLiteral("BZ"), row[4].toString().left(50));
      table.post();
      sum += row[2].toDouble();
    }
  }
  // SORT, RQ and ID stay unset in this row.
  table.append();
  table.setValue(QStringLiteral("LX"), QStringLiteral("合  计"));
  table.setValue(QStringLiteral("JE"), double(sum));
  table.post();
  table.first();
}

}  // namespace jxc
