/*
 * Lists sales documents or sales returns, each kind in its own data set, and opens a chosen one.
 * The radio pair for the document type decides through shown() which data set the grid, the query,
 * printing and export use. Switching the type closes both sets and leaves the grid empty until
 * tbHZClick runs the query. The other pair, for the scope, is only read at that query.
 */
#include "sales/XS202Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/WindowSlots.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "master/PickerParts.h"
#include "sales/ShiftListParts.h"
#include "sales/ShiftLists.h"
#include "sales/XS_XSD_POSForm.h"

namespace jxc {

TFormXS202::TFormXS202(QWidget* owner)
    : QDialog(owner), SQL_XSD(&DM().MainConnection), SQL_XTD(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS202"));
  setWindowTitle(QStringLiteral("单据明细表") + QStringLiteral("-") + Pub_CZYMC);
  const ShiftListFrame frame = LayOutShiftList(this, false);
  // Only four buttons are taken from the frame, as this window has no open button; a double click
  // on the grid opens a document.
  tbHZ = frame.hz;
  tbPrint = frame.print;
  tbDC = frame.dc;
  tbExit = frame.exit;
  DBGridEh1 = frame.grid;
  QHBoxLayout* cond = frame.conditions;
  // The radio buttons must exist before showColumns() at the end of the constructor, because
  // shown() reads rbReturn.
  cond->addWidget(RadioPairBox(this, "RadioGroup2", "单据类型", &rbSale, "销售出库单", &rbReturn,
                               "销售退货单"));
  cond->addWidget(
      RadioPairBox(this, "RadioGroup1", "汇总类型", &rbShift, "未交班单据", &rbToday, "今日单据"));
  CheckBox_WJS = new QCheckBox(QStringLiteral("未结算大于零(即欠帐)"), this);
  CheckBox_WJS->setObjectName(QStringLiteral("CheckBox_WJS"));
  // Hidden until the user clicks a document type; see RadioGroup2Click.
  CheckBox_WJS->setVisible(false);
  cond->addWidget(CheckBox_WJS);
  cond->addStretch();
  DBGridEh1->setToolTip(QStringLiteral("双击 － 打开单据"));

  connect(tbHZ, &QToolButton::clicked, this, &TFormXS202::tbHZClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormXS202::tbPrintClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormXS202::tbDCClick);
  // Both buttons share one handler. clicked also fires on the button already chosen, so clicking
  // it again empties the list too.
  connect(rbSale, &QRadioButton::clicked, this, &TFormXS202::RadioGroup2Click);
  connect(rbReturn, &QRadioButton::clicked, this, &TFormXS202::RadioGroup2Click);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS202::DBGridEh1DblClick);
  // Binds the grid and its columns but runs no query, so the window opens without rows.
  showColumns();
}

TFormXS202::~TFormXS202() = default;

// Going through this one choice keeps the grid, printing and export on the same data set.
DataSet& TFormXS202::shown() { return rbReturn->isChecked() ? SQL_XTD : SQL_XSD; }

// Binds the grid anew each time, because the data set may have changed with the document type.
// Both types use the same columns, so their queries must deliver the same field names.
void TFormXS202::showColumns() {
  DBGridEh1->setDataSet(&shown());
  DBGridEh1->setColumns(ListColumns({{"RQ", "单据日期", 150},
                                     {"ID", "单据编号", 130},
                                     {"ZY", "摘要", 180},
                                     {"CKMC", "门店", 100},
                                     {"DWMC", "客户", 120},
                                     {"ZSL", "总数量"},
                                     {"ZJE", "总金额"},
                                     {"TJE", "调减额"},
                                     {"YJS", "应结算"},
                                     {"XJS", "本次现付"},
                                     {"EJS", "已结算"},
                                     {"WJS", "未结算"},
                                     {"ZZK", "总折扣"},
                                     {"JSFSMC", "结算方式"},
                                     {"JBRMC", "经办人"},
                                     {"ZDR", "制单人"},
                                     {"SHR", "审核人"},
                                     {"BZ", "备注"}}));
}

void TFormXS202::tbHZClick() {
  // Holds the busy cursor until the method returns, over the query and the grid set-up.
  BusyCursor busy;
  DataSet& ds = shown();
  RunReported(this, [&] {
    // The tick counts only while the box is visible, so a hidden box never narrows the list. The
    // connection's dialect is passed because the query text is built for it.
    const ListQuery q = CounterDocumentsQuery(
        rbReturn->isChecked(), CheckBox_WJS->isVisible() && CheckBox_WJS->isChecked(),
        rbToday->isChecked() ? ShiftScope::Today : ShiftScope::NotHandedOver,
        DM().MainConnection.dialect());
    ApplyDecimalFormats(ds);
    ds.open(q.sql, q.args);
    ds.field(QStringLiteral("RQ")).displayFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
  });
  // The columns are set again first, then the layout and the footer, which both work on those
  // columns.
  showColumns();
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  SetGridFooter(*DBGridEh1, QStringLiteral("ID"), QStringLiteral("ZSL,ZJE,TJE,YJS,EJS,WJS,ZZK"));
}

void TFormXS202::RadioGroup2Click() {
  // Both sets are closed so that rows of the former type cannot stay on view under the new choice.
  SQL_XSD.close();
  SQL_XTD.close();
  showColumns();
  CheckBox_WJS->setVisible(true);
}

void TFormXS202::DBGridEh1DblClick() {
  DataSet& ds = shown();
  if (!ds.isOpen() || ds.isEmpty()) return;
  const QString id = ds.asString(QStringLiteral("ID"));
  if (id.isEmpty()) return;
  // A sale opens in its own dialog, deleted when exec() returns. A return goes through a window
  // slot, a function that may not be set; if it is empty the user gets a message instead of a call
  // to nothing.
  if (!rbReturn->isChecked()) {
    std::unique_ptr<TFormXS_XSD_POS> dlg(TFormXS_XSD_POS::CreateForDoc(this, id));
    dlg->exec();
  } else if (WindowSlots().counterReturnForDoc) {
    WindowSlots().counterReturnForDoc(this, id);
  } else {
    ShowBox(this, QStringLiteral("[前台退货]窗口尚未安装，不能使用！"), QStringLiteral("提示"),
            MsgIcon::Warning);
  }
}

void TFormXS202::tbPrintClick() { PrintShiftList(this, &shown(), QString(), false); }

// Exports the data set of the chosen type, the same one the grid shows.
void TFormXS202::tbDCClick() { ExportShiftList(this, &shown()); }

}  // namespace jxc
