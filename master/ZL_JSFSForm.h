#pragma once
// The dialog "结算方式": the payment methods in one grid, the kind as two check boxes (现金, 存款)
// on one column.
#include <memory>

#include "master/MasterWindowParts.h"
#include "master/PaymentMethodList.h"

namespace jxc {

class TFormZL_JSFS : public TCodeTableDialog {
  Q_OBJECT

 public:
  explicit TFormZL_JSFS(QWidget* owner = nullptr);
  ~TFormZL_JSFS() override;

  PaymentMethodList& logic() { return *m_logic; }

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void tbSaveClick() override { m_logic->save(); }

 private:
  std::unique_ptr<PaymentMethodList> m_logic;
};

}  // namespace jxc
