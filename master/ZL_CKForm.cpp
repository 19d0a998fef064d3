/*
 * Supplies the warehouse window with its columns, help text and list logic, and leaves the tree,
 * the grid and their behaviour to TCodeTreeForm.
 */
#include "master/ZL_CKForm.h"

#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

QList<GridColumn> warehouseColumns() {
  // The parent code and the level remain part of the column set but are hidden, so the grid shows
  // just the fields meant for typing.
  GridColumn fl = ListColumn("FL", "上级编码");
  fl.visible = false;
  GridColumn cc = ListColumn("CC", "层次");
  cc.visible = false;
  return {ListColumn("BM", "编码", 90),
          ListColumn("MC", "名称", 250),
          ListColumn("DZ", "地址", 250),
          ListColumn("DH", "电话", 250),
          ListColumn("LXR", "联系人", 90),
          CheckColumn("QY_FLAG", "启用", 40),
          fl,
          cc};
}

QStringList warehouseMemo() {
  return {
      QStringLiteral("功能：建立仓库或门店的资料。一个仓库可以是一间库房、一个门店或一个柜组；"
                     "库存和成本按仓库分别记录，同一商品在不同仓库可以有不同的成本。"),
      QString(),
      QStringLiteral(
          "操作：点击左边树状窗口中的某一仓库，然后在右边列表窗口中对它的下级仓库进行编辑。"),
      QStringLiteral(
          "      1、增加同级：先在左边选择上一级仓库，再点击[+]，录入该同级仓库的资料即可；"),
      QStringLiteral(
          "      2、增加下级：先在左边选择该仓库，再点击[+]，录入该下级仓库的资料即可；"),
      QStringLiteral("      3、只显示第一级的仓库：点击左边最上面的\"仓库资料\"即可。"),
      QString(),
      QStringLiteral("提示：下级仓库编码的前几位必须与其上级仓库的编码相同；有下级仓库或还有库存的"
                     "仓库不能删除。"),
  };
}

}  // namespace

// The base class takes over ownership of the WarehouseList, so this window keeps no pointer to it.
TFormZL_CK::TFormZL_CK()
    : TCodeTreeForm("FormZL_CK", "仓库(门店)资料", "仓库资料", std::make_unique<WarehouseList>(),
                    warehouseColumns(), warehouseMemo()) {}

}  // namespace jxc
