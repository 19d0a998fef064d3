/*
 * Builds the log window: tool buttons, a row of conditions and a grid without editing, all working
 * on one data set. The query button saves the chosen dates as text, sets up the columns, opens the
 * data set for the range and then applies the filter. Later filter changes act on that same data
 * set without a new query. Printing and export use it too and do nothing until it is open.
 * Emptying the log asks first and, once done, runs the query again.
 */
#include "maintenance/SystemLogForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSetModel.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/ListControls.h"
#include "maintenance/SystemLog.h"

namespace jxc {

TFormSystemLog::TFormSystemLog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormSystemLog"));
  setWindowTitle(QStringLiteral("系统日志"));
  SQL_LOG = new DataSet(&DM().MainConnection, this);
  auto* bar = new QToolBar(this);
  // Takes the address of the member pointer, so one lambda both creates a button and stores it in
  // the form. The order of the calls below is the order on the bar.
  auto tool = [&](QToolButton** b, const char* name, const QString& text) {
    *b = new QToolButton(this);
    (*b)->setObjectName(QLatin1String(name));
    (*b)->setText(text);
    (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(*b);
  };
  tool(&tbHZ, "tbHZ", QStringLiteral("汇总[&H]"));
  tool(&tbPrint, "tbPrint", QStringLiteral("打印[&P]"));
  tool(&tbDC, "tbDC", QStringLiteral("导出[&O]"));
  tool(&tbClear, "tbClear", QStringLiteral("清空[&C]"));
  tool(&tbExit, "tbExit", QStringLiteral("退出[&E]"));
  // The right is read once, while the window is built. ClearSystemLog can still refuse on its own,
  // and tbClearClick then shows its reason.
  tbClear->setEnabled(isAdmin());
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(this);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Both ends of the range start on the same day: Pub_Today when it is a valid date, otherwise
    // the system date.
    d->setDate(Pub_Today.isValid() ? Pub_Today : QDate::currentDate());
  }
  ComboBox_sd = new QComboBox(this);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  FillPeriodList(ComboBox_sd);
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  ComboBox_FilterItems->addItems(SystemLogFilterItems());
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  auto* cond = new QHBoxLayout;
  cond->addWidget(new QLabel(QStringLiteral("日期范围："), this));
  cond->addWidget(DateTimePicker1);
  cond->addWidget(new QLabel(QStringLiteral("至"), this));
  cond->addWidget(DateTimePicker2);
  cond->addWidget(ComboBox_sd);
  cond->addSpacing(20);
  cond->addWidget(new QLabel(QStringLiteral("过滤："), this));
  cond->addWidget(ComboBox_FilterItems);
  cond->addWidget(Edit_FilterContent);
  cond->addStretch();
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  m_model = new DataSetModel(SQL_LOG, this);
  DBGridEh1->setModel(m_model);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addLayout(cond);
  lay->addWidget(DBGridEh1, 1);

  // Handlers are connected only after the widgets exist and are filled: addItems moves the current
  // index from -1 to 0, and a handler connected by then would use Edit_FilterContent before it is
  // created. The activated signal comes even when the user picks the entry already shown, so a
  // period can be applied again after the dates were edited by hand.
  connect(ComboBox_sd, &QComboBox::activated, this,
          [this] { PeriodToDates(ComboBox_sd->currentText(), DateTimePicker1, DateTimePicker2); });
  // Clearing a box that holds text emits textChanged, so the handler below applies the empty text
  // under the new item; a box already empty emits nothing.
  connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this,
          [this] { Edit_FilterContent->clear(); });
  // The item is passed by its position, so the order of SystemLogFilterItems has to agree with
  // what ApplySystemLogFilter expects.
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this](const QString& t) {
    ApplySystemLogFilter(*SQL_LOG, ComboBox_FilterItems->currentIndex(), t);
  });
  connect(tbHZ, &QToolButton::clicked, this, [this] { tbHZClick(); });
  connect(tbClear, &QToolButton::clicked, this, [this] { tbClearClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    if (!SQL_LOG->isOpen()) return;
    QuickPrintTable(windowTitle() + QLatin1Char('-') + TodayText(),
                    QStringLiteral("日期范围:") + m_rq1 + QStringLiteral("至") + m_rq2,
                    QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                    SQL_LOG, 9, false, 0, 0, this);
  });
  connect(tbDC, &QToolButton::clicked, this, [this] {
    if (!SQL_LOG->isOpen()) return;
    ExportToExcel(SQL_LOG, windowTitle() + QLatin1Char('-') + TodayText(), QStringLiteral("黑体"),
                  18, this);
  });
}

TFormSystemLog::~TFormSystemLog() = default;

// Installs a callback that makes a field hidden and read-only first, then visible and labelled if
// its name is in the table, in upper or lower case. A new log column needs an entry here to be
// shown.
void TFormSystemLog::labelFields() {
  SQL_LOG->setFieldProvider([](Field& f) {
    static const char* const cols[][2] = {{"BM", "员工编码"},
                                          {"MC", "员工名称"},
                                          {"LOGIN_TIME", "登录时间"},
                                          {"CONTENT", "操作内容"},
                                          {"COMPUTER_NAME", "计算机名称"},
                                          {"COMPUTER_IP", "计算机IP"}};
    f.visible = false;
    f.readOnly = true;
    for (const auto& c : cols) {
      if (f.name.compare(QLatin1String(c[0]), Qt::CaseInsensitive) != 0) continue;
      f.visible = true;
      f.label = QString::fromUtf8(c[1]);
      if (f.name.compare(QLatin1String("LOGIN_TIME"), Qt::CaseInsensitive) == 0)
        f.displayFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    }
  });
}

void TFormSystemLog::tbHZClick() {
  // Kept for the printed heading, which so names the range of the last query even if the date
  // boxes are changed afterwards.
  m_rq1 = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  m_rq2 = DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
  labelFields();
  try {
    OpenSystemLog(*SQL_LOG, DateTimePicker1->date(), DateTimePicker2->date());
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  DBGridEh1->resizeColumnsToContents();
  // The filter text may have been typed before this query, and opening the data set emits no
  // textChanged, so it is applied here by hand.
  ApplySystemLogFilter(*SQL_LOG, ComboBox_FilterItems->currentIndex(), Edit_FilterContent->text());
}

void TFormSystemLog::tbClearClick() {
  if (!AskYesNo(QStringLiteral("您确信要清空日志吗?\r\r日志被清空后将不能再恢复！"),
                QStringLiteral("提示："), this))
    return;
  QString refusal;
  try {
    // There are two ways to fail: false with a reason in refusal, or a DbError. Both return before
    // the query is run again.
    if (!ClearSystemLog(DM().MainConnection, &refusal)) {
      ShowWarning(refusal, QStringLiteral("提示："), this);
      return;
    }
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  tbHZClick();
}

void TFormSystemLog::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(ev);
}

}  // namespace jxc
