#pragma once
// The dialog "拼音首字": the pinyin initials of characters the built-in table lacks.
#include <memory>

#include "master/MasterWindowParts.h"
#include "master/PinyinTableList.h"

namespace jxc {

class TFormZL_PY : public TCodeTableDialog {
  Q_OBJECT

 public:
  explicit TFormZL_PY(QWidget* owner = nullptr);
  ~TFormZL_PY() override;

  PinyinTableList& logic() { return *m_logic; }

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void tbSaveClick() override { m_logic->save(); }

 private:
  std::unique_ptr<PinyinTableList> m_logic;
};

}  // namespace jxc
