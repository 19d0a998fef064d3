#pragma once
// The payment methods (BM_JSFS) without their dialog.
#include "master/CodeTableList.h"

namespace jxc {

// Payment methods: LX 0 cash, 1 deposit, 9 the special method (kept, never set here).
class PaymentMethodList : public CodeTableList {
 public:
  explicit PaymentMethodList(QWidget* owner = nullptr);

 protected:
  QString rowMessage(const DataSet& d) const override;
};

}  // namespace jxc
