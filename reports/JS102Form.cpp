/*
 * Lists the payment summary by the fixed group kPaymentMethodGroup, narrowed by the employee boxes
 * through filters(). A double click carries the period, the chosen employees and the row's method
 * into a TFormJS107 window and runs it there.
 */
#include "reports/JS102Form.h"

#include <QComboBox>
#include <QDateEdit>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "reports/JS107Form.h"
#include "reports/ReportRunner.h"
#include "reports/SettlementReportParts.h"

namespace jxc {

TFormJS102::TFormJS102(QWidget* parent)
    : TPaymentReportForm(SettlementReportOptions("FormJS102", "收款付款情况明细表", "JS102"),
                         parent) {
  addEmployeeBoxes();
  CreatePaymentSummaryResult(ClientDataSet1, true, QString());
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－收款付款情况分析"));
}

bool TFormJS102::runReport(QString* error) {
  return RunPaymentSummary(DM().MainConnection, ClientDataSet1, kPaymentMethodGroup, filters(),
                           DateFromText, DateToText, error);
}

void TFormJS102::gridDoubleClicked() {
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  const QString method = ClientDataSet1.asString(QStringLiteral("BM"));
  if (method.isEmpty()) return;  // the total row
  // The cast gives null if no window came back or it is of another class; nothing is then carried
  // over.
  auto* w = qobject_cast<TFormJS107*>(OpenWorkingWindow(QStringLiteral("JS_SFKFXB")));
  if (!w) return;
  const QPair<QComboBox*, QComboBox*> boxes[] = {{DBLookupComboBox_JBR, w->DBLookupComboBox_JBR},
                                                 {DBLookupComboBox_ZDR, w->DBLookupComboBox_ZDR},
                                                 {DBLookupComboBox_SHR, w->DBLookupComboBox_SHR}};
  for (const auto& [mine, theirs] : boxes) {
    const QString key = CodeBoxKey(mine);
    // The key "%" is no single employee, so just real keys are passed to the matching box.
    if (key != QLatin1String("%")) SelectBoxKey(theirs, key);
  }
  w->DateTimePicker1->setDate(DateTimePicker1->date());
  w->DateTimePicker2->setDate(DateTimePicker2->date());
  SelectBoxKey(w->DBLookupComboBox_JSFS, method);
  // Comes last because the run reads the criteria set above.
  w->tbHZClick();
}

}  // namespace jxc
