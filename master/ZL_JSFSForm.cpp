#include "master/ZL_JSFSForm.h"

#include "core/ui/DataGrid.h"
#include "master/PickerParts.h"

namespace jxc {

TFormZL_JSFS::TFormZL_JSFS(QWidget* owner)
    : TCodeTableDialog(owner, "FormZL_JSFS", "结算方式"),
      m_logic(std::make_unique<PaymentMethodList>(this)) {
  buildFrame(m_logic->query);
  // Kind 9 (the special method) ticks neither box and stays as it is until one is ticked.
  DBGrid1->setColumns({ListColumn("BM", "编码", 36), ListColumn("MC", "名称", 202),
                       CheckColumn("LX", "结算方式类型|现金", 80, "0", "1"),
                       CheckColumn("LX", "结算方式类型|存款", 80, "1", "0"),
                       CheckColumn("QY_FLAG", "启用", 44)});
  DBGrid1->setDataSet(&m_logic->query);
  RunReported(this, [this] { m_logic->open(); });
  resize(560, 420);
  CentreOnMainWindow(this);
}

TFormZL_JSFS::~TFormZL_JSFS() = default;

}  // namespace jxc
