/*
 * Edits characters and their initial letters in a two-column grid; the frame comes from
 * TCodeTableDialog, the data from a PinyinTableList that must outlive the grid's use of its query.
 */
#include "master/ZL_PYForm.h"

#include "core/ui/DataGrid.h"
#include "master/PickerParts.h"

namespace jxc {

TFormZL_PY::TFormZL_PY(QWidget* owner)
    : TCodeTableDialog(owner, "FormZL_PY", "拼音首字"),
      m_logic(std::make_unique<PinyinTableList>(this)) {
  buildFrame(m_logic->query);
  DBGrid1->setColumns({ListColumn("HZ", "汉字", 80), ListColumn("SZM", "首字母", 80)});
  DBGrid1->setDataSet(&m_logic->query);
  RunReported(this, [this] { m_logic->open(); });
  resize(360, 420);
  CentreOnMainWindow(this);
}

TFormZL_PY::~TFormZL_PY() = default;

}  // namespace jxc
