#pragma once
// The goods check without its window: goods codes used in any table of the account set
// that the goods master does not hold, and barcodes shared by several goods; and the
// suppliers that delivered one goods. Both only read.
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

class DataSet;

class GoodsCheck {
 public:
  // Tables to examine: those of the catalogue with a column SPBM that the account set
  // has, in catalogue order.
  static QStringList Tables();
  // Runs the check; Progress gets (position, count) after each table. The report lines,
  // empty when nothing was found. Throws DbError.
  static QStringList Run(const std::function<void(int, int)>& progress = {});
};

// The suppliers of a goods from the purchase receipts (audited or not): DWBM, DWMC with
// their captions, read-only. Throws DbError.
void OpenGoodsSuppliers(DataSet& list, const QString& goods);

}  // namespace jxc
