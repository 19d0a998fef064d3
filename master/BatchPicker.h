#pragma once
// What the batch picker does without its window: the lots of one goods with stock in one
// warehouse, by lot number.
#include <QString>

#include "core/app/Pickers.h"
#include "core/db/DataSet.h"

namespace jxc {

class BatchPicker {
 public:
  BatchPicker();
  DataSet query;
  // Opens the lots of Goods with stock in Warehouse, ascending by PH. Throws DbError.
  void open(const QString& warehouse, const QString& goods);
  // The current lot: PH, SCRQ and BZQZ as date texts, CBJJ; true when one was taken.
  bool choose(BatchChoice& batch) const;
};

}  // namespace jxc
