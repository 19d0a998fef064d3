/*
 * Adds three employee boxes to the report frame and turns their choice into the filters of a
 * payment query. The constructor loads the enabled employees once, and addEmployeeBoxes() fills
 * all three boxes from that one data set. filters() reads the boxes, so they have to be created
 * first. The handler is compared by code, the creator and auditor by the name shown.
 */
#include "reports/PaymentReportForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/app/DMForm.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/ui/ListControls.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

const QString kEmployees = QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM");

// The name shown for a name-compared box, "%" on 全部.
QString NameKey(const QComboBox* box) {
  const QString key = CodeBoxKey(box);
  return key == QLatin1String("%") ? key : box->currentText();
}

}  // namespace

TPaymentReportForm::TPaymentReportForm(const Options& o, QWidget* parent)
    : TReportForm(o, parent), SQL_BM_YG(&DM().MainConnection) {
  try {
    OpenChoiceList(DM().MainConnection, SQL_BM_YG, kEmployees);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开职员列表"), e.text(), this);
  }
}

QComboBox* TPaymentReportForm::addBox(const char* name, const QString& caption) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  box->setMinimumWidth(90);
  // With five items, the last being the stretch, at is 4: the label goes to 4, the box to 5 and
  // the stretch moves to 6, so later calls line up to the right.
  const int at = criteria()->count() - 1;  // before the stretch
  criteria()->insertWidget(at, new QLabel(caption, this));
  criteria()->insertWidget(at + 1, box);
  return box;
}

void TPaymentReportForm::addEmployeeBoxes() {
  DBLookupComboBox_ZDR = addBox("DBLookupComboBox_ZDR", QStringLiteral("制单人："));
  DBLookupComboBox_SHR = addBox("DBLookupComboBox_SHR", QStringLiteral("审核人："));
  DBLookupComboBox_JBR = addBox("DBLookupComboBox_JBR", QStringLiteral("经办人："));
  for (QComboBox* b : {DBLookupComboBox_ZDR, DBLookupComboBox_SHR, DBLookupComboBox_JBR})
    FillCodeBox(b, SQL_BM_YG, QStringLiteral("%"));
}

PaymentFilters TPaymentReportForm::filters() const {
  PaymentFilters f;
  f.handler = CodeBoxKey(DBLookupComboBox_JBR);
  f.creator = NameKey(DBLookupComboBox_ZDR);
  f.auditor = NameKey(DBLookupComboBox_SHR);
  return f;
}

}  // namespace jxc
