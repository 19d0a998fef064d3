/*
 * Lists shift handover records for a date range and a store, and opens the payment lines of one
 * record. The constructor fills the period and store boxes, connects the buttons, sets the columns
 * and runs the first query, so the window opens with data. Later queries run from tbHZClick, which
 * reads the two dates and storeCode(). Opening, printing and exporting all work on SQL_JBD as last
 * loaded.
 */
#include "sales/XS201Form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/ListControls.h"
#include "master/PickerParts.h"
#include "sales/ShiftListParts.h"
#include "sales/ShiftLists.h"
#include "sales/XS204Form.h"

namespace jxc {

TFormXS201::TFormXS201(QWidget* owner)
    : QDialog(owner), SQL_JBD(&DM().MainConnection), SQL_BM_CK(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS201"));
  setWindowTitle(QStringLiteral("交接班记录"));
  // The shared layout builds the buttons, the grid and the condition row; this window keeps the
  // pointers and adds its own conditions to that row.
  const ShiftListFrame frame = LayOutShiftList(this, true);
  tbHZ = frame.hz;
  tbOpen = frame.open;
  tbPrint = frame.print;
  tbDC = frame.dc;
  tbExit = frame.exit;
  DBGridEh1 = frame.grid;
  QHBoxLayout* cond = frame.conditions;
  ComboBox_sd = new QComboBox(this);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(this);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Both ends start at Pub_Today, so the first query covers that one day.
    d->setDate(Pub_Today);
  }
  DBLookupComboBox_CK = new QComboBox(this);
  DBLookupComboBox_CK->setObjectName(QStringLiteral("DBLookupComboBox_CK"));
  DBLookupComboBox_CK->setMinimumWidth(160);
  cond->addWidget(new QLabel(QStringLiteral("时段："), this));
  cond->addWidget(ComboBox_sd);
  cond->addWidget(new QLabel(QStringLiteral("日期："), this));
  cond->addWidget(DateTimePicker1);
  cond->addWidget(new QLabel(QStringLiteral("至"), this));
  cond->addWidget(DateTimePicker2);
  cond->addWidget(new QLabel(QStringLiteral("门店(仓库.柜.组)："), this));
  cond->addWidget(DBLookupComboBox_CK);
  cond->addStretch();
  DBGridEh1->setToolTip(QStringLiteral("双击 －-查询结算情况"));

  FillPeriodList(ComboBox_sd);
  RunReported(this, [this] {
    OpenWarehouses(SQL_BM_CK, QStringLiteral("ALL"));
    for (int i = 0; i < SQL_BM_CK.recordCount(); ++i) {
      const DataRow r = SQL_BM_CK.rowAt(i);
      // The name is what the user sees; the code goes in as item data, which storeCode() reads
      // back.
      DBLookupComboBox_CK->addItem(r.asString(QStringLiteral("MC")),
                                   r.asString(QStringLiteral("BM")));
    }
    // Preselects the store in Pub_MRCK. findData gives -1 when it is not in the list, and then the
    // first entry is taken.
    const int mine = DBLookupComboBox_CK->findData(Pub_MRCK);
    DBLookupComboBox_CK->setCurrentIndex(mine >= 0 ? mine : 0);
  });
  // activated fires only on a choice by the user, so setting the box from code does not change the
  // dates.
  connect(ComboBox_sd, &QComboBox::activated, this, &TFormXS201::ComboBox_sdChange);
  connect(tbHZ, &QToolButton::clicked, this, &TFormXS201::tbHZClick);
  connect(tbOpen, &QToolButton::clicked, this, &TFormXS201::tbOpenClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormXS201::tbPrintClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormXS201::tbDCClick);
  // A double click shares the button's handler, which takes the record from the data set's current
  // row.
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS201::tbOpenClick);

  DBGridEh1->setDataSet(&SQL_JBD);
  // Captions with the same text before the bar belong together: the count and the cash of one
  // document type.
  DBGridEh1->setColumns(ListColumns({{"ID", "单据编号", 130},
                                     {"SJ", "交班时间", 150},
                                     {"JBR", "交班人"},
                                     {"GBR", "接班人"},
                                     {"SL1", "销售出库单|数量"},
                                     {"XJ1", "销售出库单|收现金"},
                                     {"SL2", "销售退货单|数量"},
                                     {"XJ2", "销售退货单|退现金"},
                                     {"CSJE", "初始现金"},
                                     {"YYJE", "营业现金"},
                                     {"QXJE", "现金合计"},
                                     {"BBYE", "留存现金"},
                                     {"BZ", "备注"}}));
  // Must come after the store box and the dates are filled, since the query reads them.
  tbHZClick();
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  SetGridFooter(*DBGridEh1, QStringLiteral("ID"), QStringLiteral("XJ1,XJ2,XJ3,YYJE"));
}

TFormXS201::~TFormXS201() = default;

QString TFormXS201::storeCode() const {
  // An empty box, or an entry without a code, gives "%", so the query is not limited to one store.
  const QString code = DBLookupComboBox_CK->currentData().toString();
  return code.isEmpty() ? QStringLiteral("%") : code;
}

// Only sets the two dates; the list changes when tbHZClick runs next.
void TFormXS201::ComboBox_sdChange() {
  PeriodToDates(ComboBox_sd->currentText(), DateTimePicker1, DateTimePicker2);
}

void TFormXS201::tbHZClick() {
  RunReported(this, [this] {
    const ListQuery q =
        HandoverRecordsQuery(DateTimePicker1->date(), DateTimePicker2->date(), storeCode());
    SQL_JBD.open(q.sql, q.args);
    ApplyDecimalFormats(SQL_JBD);
    // Set after the open, when the field SJ of this result exists. In the pattern mm is the month
    // and nn the minute.
    SQL_JBD.field(QStringLiteral("SJ")).displayFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
  });
}

void TFormXS201::tbOpenClick() {
  // The button can be pressed with no rows loaded, so an unopened or empty list is left quietly.
  if (!SQL_JBD.isOpen() || SQL_JBD.isEmpty()) return;
  const QString id = SQL_JBD.asString(QStringLiteral("ID"));
  if (id.isEmpty()) return;
  // The dialog has this window as parent, but the pointer deletes it as soon as exec() returns;
  // otherwise each opened record would leave a dialog behind until this window closes.
  std::unique_ptr<TFormXS204> dlg(TFormXS204::CreateForDoc(this, id));
  dlg->exec();
}

void TFormXS201::tbPrintClick() {
  // The heading line is the period, built from the two date boxes when the button is pressed.
  PrintShiftList(this, &SQL_JBD,
                 QStringLiteral("日期:") + DateToText(DateTimePicker1->date()) +
                     QStringLiteral("至") + DateToText(DateTimePicker2->date()),
                 true);
}

void TFormXS201::tbDCClick() { ExportShiftList(this, &SQL_JBD); }

}  // namespace jxc
