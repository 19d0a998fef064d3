#pragma once
// The document finder without widgets: the result layout of each kind's header table,
// the search statement with its conditions in a fixed order (codes bound, table names
// checked against the catalogue), the cost columns a user without the cost right does not
// see, and the calculated state column. Its footer totals are read by a
// ResultTotalsReader (reports/ResultTotalsReader.h).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/DataSetUpdates.h"
#include "core/db/Database.h"

namespace jxc {

class DataSet;

struct FinderColumn {
  QString field;
  QString title;  // "A|B": group title A over title B
};

struct FinderLayout {
  QString table;  // the header table as the catalogue spells it
  QList<FinderColumn> columns;
  bool known = false;  // one of the document kinds (else the table's own columns)
  bool has(const QString& field) const;
  bool hasWarehouse() const { return has(QStringLiteral("CKMC")); }
  bool hasPartner() const { return has(QStringLiteral("DWMC")); }
  bool isHandover() const;
  // "ID" and the sums of the footer row.
  QString footerCount() const { return QStringLiteral("ID"); }
  QString footerSums() const;
  // The result shows RQ with its time (sales-out and sales-return).
  bool dateWithTime() const;
};

// The layout of a header table: the document kinds by their table; any other catalogue
// table gets a plain layout of its own columns. Throws DbError for a table the catalogue
// does not hold.
FinderLayout FinderLayoutFor(const QString& table);

struct FinderCriteria {
  QString table;
  QDate from, to;
  QString warehouse = QStringLiteral("%");  // "%": every permitted warehouse
  QString goods;                            // "" = any
  QString partner;                          // "" = any
  int status = 0;                           // 0 全部, 1 已审核, 2 待审核
  QString condition;                        // the condition dialog's checked text
};

// The search: "select * from T where RQ between ? and ?" and the conditions in order
// (warehouse and goods only with a warehouse column, partner only with a partner column,
// goods on the header for split and assembly, else through the kind's line table; state;
// the free condition last), "order by RQ,ID". Throws DbError for a table or line table
// the catalogue does not hold.
SqlStatement FinderSearch(const FinderCriteria& c, const FinderLayout& layout);

// The columns of the layout hidden from a user without the cost right.
QStringList FinderCostColumns(const FinderLayout& layout);

// "已审核" for SH 'T', "待审核" otherwise: the finder's calculated state column.
void AddDocStateField(DataSet& ds);

}  // namespace jxc
