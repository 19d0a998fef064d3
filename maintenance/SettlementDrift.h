#pragma once
// Part of the account-set upgrade at open: settlement amounts that earlier postings left a
// float's breadth off a whole cent (29.999999999999996 for 30, -2.78e-17 for 0) are put
// back on the cent, so a document stuck by such a remainder can be un-audited again and
// leaves the open lists. Only the settlement amounts of the partner documents and of the
// opening-balance lines are touched, and only values closer to a whole cent than half a
// unit of the stored decimals (0.00005): a value that was typed or computed with more
// decimals is left as it is. Nothing is written when nothing is off; when something was,
// one row "结算金额尾差按分取整N处" goes to the set's system log GG_LOG.
#include "core/db/Database.h"

namespace jxc {

// The (table, column) pairs rounded, in order.
const QList<QPair<QString, QString>>& SettlementAmountColumns();

// Rounds the drifted amounts in one transaction and logs once; returns how many values
// were rounded. Tables or columns the set lacks are left out. Throws DbError.
int RoundSettlementDrift(Database& db);

}  // namespace jxc
