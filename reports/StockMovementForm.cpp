/*
 * Extends the report frame with a category box, a progress bar and an optional radio group, and
 * runs the movement engine over the chosen dates, warehouse and category. runMovements copies the
 * boxes into LastRun, lets RunMovements fill it, and keeps the period texts that printHeader
 * prints later. LastRun holds usable figures per goods only after runMovements has returned true.
 */
#include "reports/StockMovementForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/CX_TZForm.h"
#include "reports/ReportRunner.h"

namespace jxc {

TStockMovementForm::TStockMovementForm(const Options& o, QWidget* parent) : TReportForm(o, parent) {
  DateTimePicker1->setDate(QDate(Pub_Today.year(), Pub_Today.month(), 1));
  DateTimePicker2->setDate(Pub_Today);
  LB = new QComboBox(this);
  LB->setObjectName(QStringLiteral("DBLookupComboBox_LB"));
  LB->setMinimumWidth(120);
  // A failed load is reported but does not stop construction: LB is still inserted into the
  // criteria row below.
  try {
    SQL_BM_LB.setSql(QStringLiteral("select * from BM_SPLB  where QY_FLAG='T' order by BM"));
    OpenLevelList(SQL_BM_LB, QStringLiteral("ALL"));
    FillCodeBox(LB, SQL_BM_LB, QStringLiteral("%"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开类别列表"), e.text(), this);
  }
  const int at = criteria()->count() - 1;  // before the stretch
  criteria()->insertWidget(at, new QLabel(QStringLiteral("商品类别："), this));
  criteria()->insertWidget(at + 1, LB);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMaximumWidth(160);
  criteria()->insertWidget(at + 2, ProgressBar1);
}

void TStockMovementForm::addRadio(const QString& caption, const QStringList& items, int checked) {
  RadioGroup = new QGroupBox(caption, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup1"));
  radio = new QButtonGroup(RadioGroup);
  auto* l = new QHBoxLayout(RadioGroup);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], RadioGroup);
    l->addWidget(b);
    // The button id is the position in items, so the checked id can be read as an index; checked
    // must lie within items, since button() returns null for an unknown id.
    radio->addButton(b, i);
  }
  radio->button(checked)->setChecked(true);
  criteria()->insertWidget(criteria()->count() - 1, RadioGroup);
}

bool TStockMovementForm::runMovements(int maximum, QString* error) {
  // Starting from a fresh MovementRun keeps figures and conditions of the previous run out of this
  // one.
  LastRun = MovementRun();
  LastRun.from = DateTimePicker1->date();
  LastRun.to = DateTimePicker2->date();
  LastRun.warehouseKey = CodeBoxKey(DBLookupComboBox_CK);
  LastRun.categoryKey = CodeBoxKey(LB);
  ProgressBar1->setRange(1, maximum);
  ProgressBar1->setValue(1);
  bool crosses = false;
  const bool ok = RunMovements(
      DM().MainConnection, LastRun,
      [this](int step) {
        // The engine counts one step for the opening stock and one per movement query, 13 or 25 in
        // all, so the value is capped at the given maximum.
        ProgressBar1->setValue(qMin(step, ProgressBar1->maximum()));
        // Lets the bar repaint during the queries; user input stays excluded so that a click
        // cannot start a second run while LastRun is being filled.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      },
      error, &crosses);
  DateFromText = LastRun.DateFromText;
  DateToText = LastRun.DateToText;
  // The year refusal is shown here, after all wait cursors are removed; false with an empty error
  // therefore means the user has already been told.
  if (!ok && crosses) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowBox(this, *error, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    error->clear();  // shown; the run stops with an empty result
  }
  return ok;
}

QString TStockMovementForm::printHeader() const {
  // Uses the texts stored by the last run, not the date boxes, which may have been changed since.
  return QStringLiteral("日期范围:") + DateFromText + QStringLiteral("至") + DateToText;
}

QVariant TStockMovementForm::reportVariable(const QString& name) const {
  return TReportForm::reportVariable(name);
}

void TStockMovementForm::gridDoubleClicked() {
  if (ClientDataSet1.isOpen() && !ClientDataSet1.isEmpty())
    ShowGoodsPicture(ClientDataSet1.asString(QStringLiteral("SPBM")), QString());
}

}  // namespace jxc
