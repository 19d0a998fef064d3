#pragma once
// The purchase and sales journals without widgets: every goods line of the audited
// documents of one direction of trade in a period, returns negated, as one statement with
// its values bound, and the columns each journal sums.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/db/DataSetUpdates.h"

namespace jxc {

enum class JournalKind { Purchase, Sales };

struct JournalCriteria {
  JournalKind kind = JournalKind::Sales;
  QDate from, to;
  QString warehouse = QStringLiteral("%");  // "%": every permitted warehouse
  QString partner;                          // "" = any
  bool unsettled = false;                   // Z.WJS>0
  bool settled = false;                     // sales only: WJS 0 or empty
  QString condition;                        // the condition dialog's checked text
};

// The union of the in-direction (Sort 1) and the returns (Sort 2), ordered by
// RQ, Sort, DJID, XH. The purchase journal compares RQ with the bare dates, the sales
// journal covers whole days.
SqlStatement JournalSearch(const JournalCriteria& c);
// "SL,JE" or "SL,JE,ZKJE,XSCB,XSML".
QString JournalSums(JournalKind kind);
// The report key and caption of a journal.
QString JournalKey(JournalKind kind);
QString JournalCaption(JournalKind kind);

}  // namespace jxc
