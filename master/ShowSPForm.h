#pragma once
// The goods match window.
#include <QString>

#include "master/ShowRowsForm.h"

namespace jxc {

class TFormShowSP : public TFormShowRows {
  Q_OBJECT

 public:
  // PriceFields: the caller's price list with ",LSJ" (empty: as the query is).
  TFormShowSP(QWidget* owner, DataSet& goods, const QString& priceFields = QString());
};

}  // namespace jxc
