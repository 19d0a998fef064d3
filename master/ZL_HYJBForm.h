#pragma once
// The dialog "会员级别": the member levels in one grid, and the push of each level's price kind and
// discount to its members.
#include <memory>

#include "master/MasterWindowParts.h"
#include "master/MemberLevelList.h"

class QPushButton;

namespace jxc {

class TFormZL_HYJB : public TCodeTableDialog {
  Q_OBJECT

 public:
  explicit TFormZL_HYJB(QWidget* owner = nullptr);
  ~TFormZL_HYJB() override;

  MemberLevelList& logic() { return *m_logic; }
  QPushButton* tbUpdate = nullptr;
  void tbUpdateClick();

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void tbSaveClick() override { m_logic->save(); }

 private:
  std::unique_ptr<MemberLevelList> m_logic;
};

}  // namespace jxc
