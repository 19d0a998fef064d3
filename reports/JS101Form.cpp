/*
 * Runs the payment summary for the grouping picked in ComboBox1. The base window gets the
 * groupings for the connection's dialect; a pick stores its expressions in GroupFields and clears
 * the rows, and runReport hands GroupFields on with the period.
 */
#include "reports/JS101Form.h"

#include <QComboBox>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/ListControls.h"
#include "reports/ReportRunner.h"
#include "reports/SettlementReportParts.h"

namespace jxc {

namespace {

TReportForm::Options SummaryOptions() {
  TReportForm::Options o = SettlementReportOptions("FormJS101", "收款付款情况汇总表", "JS101");
  o.groupings = PaymentGroupings(DM().MainConnection.dialect());
  return o;
}

}  // namespace

TFormJS101::TFormJS101(QWidget* parent) : TReportForm(SummaryOptions(), parent) {
  // Comes before the connection below, because ComboBox1Change reads the field MC of this result.
  CreatePaymentSummaryResult(ClientDataSet1, false, QString());
  DBGridEh1->setDataSet(&ClientDataSet1);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormJS101::ComboBox1Change);
  ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("经办人")));
}

void TFormJS101::ComboBox1Change() {
  GroupFields = ComboBox1->currentData().toString();
  // Rows of the old grouping would otherwise stand under the new column title.
  ClearReportResult(ClientDataSet1);
  ClientDataSet1.field(QStringLiteral("MC")).label = groupingText();
  DBGridEh1->applyColumns();
  if (groupingText() == QStringLiteral("年月")) {
    const QString period = QStringLiteral("上旬");
    ComboBox_sd->setCurrentIndex(ComboBox_sd->findText(period));
    // Called directly, so the dates are set even if the box already showed this period and sends
    // no change.
    PeriodToDates(period, DateTimePicker1, DateTimePicker2);
  }
}

bool TFormJS101::runReport(QString* error) {
  return RunPaymentSummary(DM().MainConnection, ClientDataSet1, GroupFields, PaymentFilters{},
                           DateFromText, DateToText, error);
}

}  // namespace jxc
