/*
 * Sets up the shared code-tree window for goods categories: the constructor passes the base class
 * a new CategoryList, the grid columns and the help lines, and adds no behaviour of its own.
 * Columns and help lines are built before the base object exists, so they come from a free
 * function and a static method.
 */
#include "master/ZL_SPLBForm.h"

#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

QList<GridColumn> categoryColumns() {
  // Parent code and level stay in the column list as hidden columns.
  GridColumn fl = ListColumn("FL", "上级编码");
  fl.visible = false;
  GridColumn cc = ListColumn("CC", "层次");
  cc.visible = false;
  return {ListColumn("BM", "编码", 100), ListColumn("MC", "名称", 260), fl, cc,
          CheckColumn("QY_FLAG", "启用", 44)};
}

}  // namespace

// One list entry is one displayed line: sentences are broken by hand, and an empty QString gives a
// blank line.
QStringList TFormZL_SPLB::MemoLines() {
  const QString indent(6, QLatin1Char(' '));
  return {
      QStringLiteral("功能：用于建立商品的分类资料，以便于本企业将商品按一定的属性进行分类管理。"
                     "输入商品资料前必须先建立商品类别。"),
      QString(),
      QStringLiteral("操作：点击左边树状窗口中的某一类别，然后在右边列表窗口中对该类别的下一级类别"
                     "进行编辑。"),
      indent +
          QStringLiteral("1、增加同级：如果您准备增加同级类别，可先在左边树状窗口中选择上一级的"
                         "类别，然后再点击[+]，系统会在右边列表"),
      indent + QStringLiteral("窗口中增加一个编辑行，您录入该同级类别的资料即可；"),
      indent + QStringLiteral("2、增加下级：如果您准备增加某个类别的下级类别，应先在左边树状窗口中"
                              "选择该类别，然后再点击[+]，系统会在右边"),
      indent + QStringLiteral("列表窗口中增加一个编辑行，您录入该下级类别的资料即可；"),
      indent +
          QStringLiteral("3、只显示第一级的类别：点击左边最上面的\"商品类别\"(小房子图标)即可。"),
      QString(),
      QStringLiteral("提示：(1)类别编码不能为\"0\"；(2)下级类别编码的前几位必须与其上级类别的编码"
                     "相同。比如：上级类别的编码是\"1\"，则其下"),
      indent +
          QStringLiteral("级类别的编码必须是\"1xx\"；上级类别的编码是\"101\"，则其下级类别的编码"
                         "必须是\"101xx\"；(3)欲修改上级类别的编码，"),
      indent + QStringLiteral("必须先修改其下级类别编码。"),
  };
}

TFormZL_SPLB::TFormZL_SPLB()
    : TCodeTreeForm("FormZL_SPLB", "商品类别", "商品类别", std::make_unique<CategoryList>(),
                    categoryColumns(), MemoLines()) {}

}  // namespace jxc
