#pragma once
// The pinyin table (GG_HZ) without its dialog.
#include "master/CodeTableList.h"

namespace jxc {

// The pinyin initials of characters the built-in table lacks; a save makes the pinyin
// routine read the table again.
class PinyinTableList : public CodeTableList {
 public:
  explicit PinyinTableList(QWidget* owner = nullptr);
  bool save() override;
  QString rowMessage(const DataSet& d) const override;
};

}  // namespace jxc
