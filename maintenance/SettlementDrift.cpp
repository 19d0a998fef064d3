/*
 * Rounds settlement amounts that have drifted slightly off the cent, column by column, and logs
 * how many it changed. The catalogue is read first, so that account sets lacking some of the
 * tables or columns can be processed too. Roundings and log entry share one transaction.
 */
#include "maintenance/SettlementDrift.h"

#include <QHash>
#include <QSet>

#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "core/text/MoneyRules.h"

namespace jxc {

// Built on the first call and kept: four tables with four columns each, plus two of QCWLD_MX, make
// 18 pairs.
const QList<QPair<QString, QString>>& SettlementAmountColumns() {
  static const QList<QPair<QString, QString>> cols = [] {
    QList<QPair<QString, QString>> c;
    for (const char* t : {"XSD_ZB", "XTD_ZB", "RKD_ZB", "THD_ZB"})
      for (const char* f : {"YJS", "XJS", "EJS", "WJS"})
        c.append({QString::fromLatin1(t), QString::fromLatin1(f)});
    c.append({QStringLiteral("QCWLD_MX"), QStringLiteral("EJS")});
    c.append({QStringLiteral("QCWLD_MX"), QStringLiteral("WJS")});
    return c;
  }();
  return cols;
}

int RoundSettlementDrift(Database& db) {
  const SqlDialect& d = db.dialect();
  // Table and column names are held in upper case and looked up the same way, so the database's
  // spelling doesn't matter.
  QHash<QString, QSet<QString>> have;
  for (const QVariantList& row : db.query(d.tableColumnsSql()).rows)
    have[row.value(0).toString().toUpper()].insert(row.value(1).toString().toUpper());
  const QString cents = QString::number(kMoneyScale);
  int rounded = 0;
  Transaction tx(db);
  for (const auto& [table, column] : SettlementAmountColumns()) {
    const auto it = have.constFind(table.toUpper());
    if (it == have.constEnd() || !it->contains(column.toUpper())) continue;
    // Off the cent, but by less than the stored decimals can hold.
    const QString drift = QStringLiteral("%1-round(%1,%2)").arg(column, cents);
    // Counts amounts, not rows: a row with two drifted columns adds two.
    rounded += db.exec(QStringLiteral("update %1 set %2=round(%2,%3) where abs(%4)>0 and %5")
                           .arg(table, column, cents, drift, d.isZeroAt(drift, kStoredScale)));
  }
  // No entry is written when nothing was rounded, so repeated runs don't fill the log.
  if (rounded > 0 && have.contains(QStringLiteral("GG_LOG")))
    db.exec(QStringLiteral("insert into GG_LOG(BM,MC,LOGIN_TIME,CONTENT) values(?,?,") +
                d.currentDateTime() + QStringLiteral(",?)"),
            {Pub_CZYBM, Pub_CZYMC, QStringLiteral("结算金额尾差按分取整%1处").arg(rounded)});
  tx.commit();
  return rounded;
}

}  // namespace jxc
