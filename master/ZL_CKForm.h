#pragma once
// The warehouses window "仓库(门店)资料": the warehouse tree on the left, the children of
// the selected warehouse edited in the grid on the right.
#include "master/CodeTreeForm.h"

namespace jxc {

class TFormZL_CK : public TCodeTreeForm {
  Q_OBJECT

 public:
  explicit TFormZL_CK();
};

}  // namespace jxc
