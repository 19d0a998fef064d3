#pragma once
// The member levels (BM_HYJB) without their dialog, with the push of price kind and
// discount to the members.
#include "master/CodeTableList.h"

namespace jxc {

// Member levels.
class MemberLevelList : public CodeTableList {
 public:
  explicit MemberLevelList(QWidget* owner = nullptr);
  // After the question: every member of a level, as the list holds it (unsaved edits
  // included), gets the level's discount and price kind, all in one transaction; an error
  // rolls every one back ("更新失败！原因：…").
  bool updateMembers();

 protected:
  QString rowMessage(const DataSet& d) const override;
};

}  // namespace jxc
