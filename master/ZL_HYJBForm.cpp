/*
 * Sets up the member level dialog around a MemberLevelList, which does the loading, saving and the
 * update of members.
 */
#include "master/ZL_HYJBForm.h"

#include <QPushButton>

#include "core/app/NumericFields.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "master/PickerParts.h"

namespace jxc {

TFormZL_HYJB::TFormZL_HYJB(QWidget* owner)
    : TCodeTableDialog(owner, "FormZL_HYJB", "会员级别"),
      m_logic(std::make_unique<MemberLevelList>(this)) {
  // The callback creates tbUpdate while the frame is being built, so buildFrame has to run before
  // the button is connected below.
  buildFrame(m_logic->query,
             [this] { tbUpdate = AddToolButton(this, ToolBar1, "tbUpdate", "更新[&U]"); });
  GridColumn jg = ListColumn("JG", "适用价格", 80);
  jg.editor = ColumnEditor::Lookup;
  // Both halves of each pair are the same, so the column holds the displayed words themselves.
  jg.lookupItems = {{QStringLiteral("零售价"), QStringLiteral("零售价")},
                    {QStringLiteral("会员价"), QStringLiteral("会员价")}};
  DBGrid1->setColumns({ListColumn("BM", "编码", 50), ListColumn("MC", "名称", 207),
                       ListColumn("SX", "会员标准|最低积分", 90),
                       ListColumn("XX", "会员标准|最高积分", 90), jg,
                       ListColumn("ZK", "适用折扣(%)", 80), CheckColumn("QY_FLAG", "启用", 44)});
  DBGrid1->setDataSet(&m_logic->query);
  RunReported(this, [this] {
    ApplyDecimalFormats(m_logic->query);
    m_logic->open();
    // Set after ApplyDecimalFormats and open(), so that points and discount end up with two
    // decimals whatever format they had before.
    for (const char* f : {"SX", "XX", "ZK"})
      m_logic->query.field(QString::fromLatin1(f)).displayFormat = QStringLiteral("0.00");
    HookNumericSetText(m_logic->query);  // CheckNumeric
  });
  connect(tbUpdate, &QPushButton::clicked, this, &TFormZL_HYJB::tbUpdateClick);
  resize(720, 420);
  CentreOnMainWindow(this);
}

TFormZL_HYJB::~TFormZL_HYJB() = default;

void TFormZL_HYJB::tbUpdateClick() { m_logic->updateMembers(); }

}  // namespace jxc
