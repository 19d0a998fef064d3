#pragma once
// The goods categories window "商品类别": the category tree on the left, the children of
// the selected category edited in the grid on the right.
#include "master/CodeTreeForm.h"

namespace jxc {

class TFormZL_SPLB : public TCodeTreeForm {
  Q_OBJECT

 public:
  explicit TFormZL_SPLB();
  // The note beside the grid, line by line.
  static QStringList MemoLines();
};

}  // namespace jxc
