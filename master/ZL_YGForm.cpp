/*
 * Edits the employees in one grid, with saving, export and printing passed on to the EmployeeList
 * or shared helpers. The constructor opens the data before it builds the columns, because the
 * default warehouse column takes its list of names from the opened warehouses. Rights are not
 * edited here: the button starts the main menu's rights item. The grid layout is applied and
 * changed under one common key.
 */
#include "master/ZL_YGForm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/MainForm.h"
#include "core/app/NumericFields.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "master/MasterLists.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {
const QString kForm = QStringLiteral("FormZL_YG");
}

// Builds the columns from the current contents of the warehouses data set, so it has to be called
// after m_logic->open(); earlier, the warehouse list would be empty. A title of the form
// group|name puts neighbouring columns under one group heading.
QList<GridColumn> TFormZL_YG::columns() const {
  GridColumn xb = ListColumn("XB", "性别", 44);
  xb.editor = ColumnEditor::Lookup;
  xb.lookupItems = {{QStringLiteral("男"), QStringLiteral("男")},
                    {QStringLiteral("女"), QStringLiteral("女")}};
  // MRCK appears twice: as a hidden column with the bare code and as a lookup that shows the
  // warehouse name for the same code. Both work on the one stored value.
  GridColumn ckbm = ListColumn("MRCK", "默认仓库(门店)|编码", 80);
  ckbm.visible = false;
  GridColumn ckmc = ListColumn("MRCK", "默认仓库(门店)|名称", 120);
  ckmc.editor = ColumnEditor::Lookup;
  const DataSet& w = m_logic->warehouses;
  for (int row = 0; row < w.recordCount(); ++row)
    ckmc.lookupItems.append({w.valueAt(row, w.fieldIndex(QStringLiteral("BM"))).toString(),
                             w.valueAt(row, w.fieldIndex(QStringLiteral("MC"))).toString()});
  GridColumn csje = ListColumn("CSJE", "钱箱初始金额", 90);
  csje.visible = false;
  GridColumn mrkh = ListColumn("MRKH", "默认客户", 90);
  mrkh.visible = false;
  // The format columns come in pairs over one field with their values swapped. A PrintFormatDJ of
  // "1" ticks 自定义 and clears 全局, "2" does the reverse, so ticking one box unticks its partner
  // without further code.
  return {ListColumn("BM", "编码", 50),
          ListColumn("MC", "名称", 90),
          xb,
          ListColumn("SR", "生日", 80),
          ListColumn("DH", "电话", 71),
          ListColumn("DZ", "地址", 142),
          ListColumn("DLMC", "登录名称", 65),
          ckbm,
          ckmc,
          csje,
          mrkh,
          CheckColumn("PrintFormatDJ", "单据格式|自定义", 50, "1", "2"),
          CheckColumn("PrintFormatDJ", "单据格式|全局", 50, "2", "1"),
          CheckColumn("PrintFormatBB", "报表格式|自定义", 50, "1", "2"),
          CheckColumn("PrintFormatBB", "报表格式|全局", 50, "2", "1"),
          CheckColumn("QY_FLAG", "启用", 32)};
}

// Creates the controls and connects them, then loads the data and lastly sets up the grid. The
// grid gets its columns after the load because columns() reads the warehouses.
TFormZL_YG::TFormZL_YG()
    : TMasterWindow("FormZL_YG", "员工资料"), m_logic(std::make_unique<EmployeeList>(this)) {
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbDC = AddToolButton(this, ToolBar1, "tbDC", "导出[&O]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  tbQX = AddToolButton(this, ToolBar1, "tbQX", "权限[&Q]");
  tbSZBL = AddToolButton(this, ToolBar1, "tbSZBL", "表栏[&B]");
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addSpacing(16);
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&m_logic->query);
  ToolBar1->addWidget(DBNavigator1);
  ToolBar1->addStretch();

  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  ApplyInputMethodName(DBGrid1);
  m_grid = DBGrid1;
  Memo1 = NewMemoPanel(
      this, "Memo1",
      {QStringLiteral("说明：[登录名称]是员工登录系统时输入的名称，输入名称时自动取其拼音首字母，"
                      "也可以另行修改；登录名称不能重复，也不能是admin。"),
       QStringLiteral("      [默认仓库(门店)]是该员工开单时默认的仓库；[单据格式]和[报表格式]"
                      "选择使用自己的格式还是全局格式。"),
       QStringLiteral("      新增的员工没有密码，也没有任何权限，请点击[权限]为其设置权限，"
                      "员工登录后可以自己修改密码。")});
  Memo1->setMaximumHeight(80);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addWidget(DBGrid1, 1);
  lay->addWidget(Memo1);

  connect(tbSave, &QPushButton::clicked, this, &TFormZL_YG::tbSaveClick);
  connect(tbDC, &QPushButton::clicked, this, &TFormZL_YG::tbDCClick);
  connect(tbPrint, &QPushButton::clicked, this, &TFormZL_YG::tbPrintClick);
  connect(tbQX, &QPushButton::clicked, this, &TFormZL_YG::tbQXClick);
  connect(tbSZBL, &QPushButton::clicked, this, &TFormZL_YG::tbSZBLClick);
  connect(tbExit, &QPushButton::clicked, this, &QWidget::close);

  // A failure in these steps is reported and construction goes on, so the window still opens and
  // can be closed normally.
  RunReported(this, [this] {
    ApplyDecimalFormats(m_logic->query);
    m_logic->open();
    HookNumericSetText(m_logic->query);
  });
  DBGrid1->setColumns(columns());
  DBGrid1->setDataSet(&m_logic->query);
  // The layout works on existing columns and so follows setColumns().
  RunReported(this, [this] { ApplyGridLayout(*DBGrid1, kForm, QString()); });
  // CSJE is hidden at first but may be shown through the column setup, so it is also locked for
  // users who are not the administrator.
  if (!isAdmin()) SetColumnsReadOnly(*DBGrid1, QStringLiteral("CSJE"), true, QColor());
}

bool TFormZL_YG::tbSaveClick() { return m_logic->save(); }

void TFormZL_YG::tbDCClick() {
  GridOutputFields shown(*DBGrid1);
  ExportList(m_logic->query, windowTitle(), this);
}

void TFormZL_YG::tbPrintClick() {
  GridOutputFields shown(*DBGrid1);
  PrintList(m_logic->query, windowTitle(), 9, this);
}

// Goes through the main menu item instead of creating the rights window itself.
void TFormZL_YG::tbQXClick() { RunMainMenuItem(QStringLiteral("XT_QX")); }

void TFormZL_YG::tbSZBLClick() { ShowColumnSetup(*DBGrid1, kForm, QString(), this); }

void TFormZL_YG::closing() {
  m_logic->query.close();
  m_logic->warehouses.close();
}

}  // namespace jxc
