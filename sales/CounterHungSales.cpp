/*
 * Builds a parameterised select on XSD_ZB from a date range and two switches, and turns a typed
 * word into a test on rows already in memory. Query and filter share no state. A new word
 * therefore needs no new query, while new dates or switches do.
 */
#include "sales/CounterHungSales.h"

#include <QStringList>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/text/NumberText.h"

namespace jxc {

HungSalesQuery BuildHungSalesQuery(const QDate& from, const QDate& to, bool onlyOperator,
                                   bool onlyStore) {
  HungSalesQuery q;
  QStringList sql{QStringLiteral("select * from XSD_ZB where RQ between ? and ?")};
  // The bounds take in both days whole: 2024-03-05 given twice covers 00:00:00 to 23:59:59 of that
  // day. Values follow the order of the ? marks, so each optional condition adds its text and its
  // value together.
  q.params << from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
           << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  if (onlyOperator) {
    sql << QStringLiteral("and ZDR=?");
    q.params << Pub_CZYMC;
  }
  if (onlyStore) {
    sql << QStringLiteral("and CKBM=?");
    q.params << Pub_MRCK;
  }
  sql << QStringLiteral("and ") + DM().MainConnection.dialect().unaudited() +
             QStringLiteral(" order by RQ,ID desc");
  q.sql = sql.join(QLatin1Char('\n'));
  return q;
}

RowPredicate HungSalesFilter(const QString& field, const QString& rawText) {
  const QString text = rawText.trimmed();
  if (text.isEmpty()) return nullptr;
  const bool number = IsFloatText(text);
  const double value = number ? text.toDouble() : 0;
  // Both tests hold their values by copy because the predicate outlives this call.
  auto has = [text](const DataRow& r, const char* f) {
    return r.asString(QString::fromLatin1(f)).contains(text, Qt::CaseInsensitive);
  };
  auto equals = [value](const DataRow& r, const char* f) {
    return r.asDouble(QString::fromLatin1(f)) == value;
  };
  if (field == QStringLiteral("客户")) return [has](const DataRow& r) { return has(r, "DWMC"); };
  if (field == QStringLiteral("单号")) return [has](const DataRow& r) { return has(r, "ID"); };
  if (field == QStringLiteral("经办人")) return [has](const DataRow& r) { return has(r, "JBRMC"); };
  if (field == QStringLiteral("总数量"))
    return number ? RowPredicate([equals](const DataRow& r) { return equals(r, "ZSL"); }) : nullptr;
  if (field == QStringLiteral("总金额"))
    return number ? RowPredicate([equals](const DataRow& r) { return equals(r, "ZJE"); }) : nullptr;
  // Reached by 全部 and by unknown names: "12" finds an ID holding 12 or a total of exactly 12, but
  // not a total of 120.
  return [has, equals, number](const DataRow& r) {
    return has(r, "DWMC") || has(r, "ID") || has(r, "JBRMC") ||
           (number && (equals(r, "ZSL") || equals(r, "ZJE")));
  };
}

}  // namespace jxc
