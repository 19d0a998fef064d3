#include "reports/XS109Form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options ReceiptsOptions() {
  return PurchaseSalesOptions(QStringLiteral("FormXS109"), QStringLiteral("销售收款明细表"),
                              QString(), QString(), 0);
}

const QString kSection = QStringLiteral("XS109");
const QString kSumType = QStringLiteral("SumType");

}  // namespace

TFormXS109::TFormXS109(QWidget* parent)
    : TPurchaseSalesForm(ReceiptsOptions(), QStringLiteral("开单日期:"), parent) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  hideCriteria({DBLookupComboBox_CK}, {"Label_CK"});
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("GroupBox2"));
  auto* l = new QHBoxLayout(box);
  RB1 = new QRadioButton(QStringLiteral("按经办人汇总"), box);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB2 = new QRadioButton(QStringLiteral("按制单人汇总"), box);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB3 = new QRadioButton(QStringLiteral("按审核人汇总"), box);
  RB3->setObjectName(QStringLiteral("RB3"));
  for (QRadioButton* b : {RB1, RB2, RB3}) l->addWidget(b);
  RB2->setChecked(true);  // the design choice
  criteria()->insertWidget(criteria()->count() - 1, box);
  try {
    CreateSalesReceiptsResult(DM().MainConnection, ClientDataSet1);
  } catch (const DbError& e) {
    CreateReportResult(ClientDataSet1, {});
    ShowFailure(QStringLiteral("打开结算方式"), e.text(), this);
  }
  DBGridEh1->setDataSet(&ClientDataSet1);
  // The handler grouping is remembered, set without running the buttons' handler.
  if (Pub_DefaultIni && Pub_DefaultIni->ReadBool(kSection, kSumType, true)) RB1->setChecked(true);
  for (QRadioButton* b : {RB1, RB2, RB3})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      if (on) RBClick();
    });
  m_creating = false;
  RBClick();
}

ReceiptPerson TFormXS109::person() const {
  if (RB1->isChecked()) return ReceiptPerson::Handler;
  if (RB2->isChecked()) return ReceiptPerson::Maker;
  return ReceiptPerson::Auditor;
}

void TFormXS109::RBClick() {
  if (m_creating || ClientDataSet1.fieldIndex(QStringLiteral("MC")) < 0) return;
  ClearReportResult(ClientDataSet1);
  ClientDataSet1.field(QStringLiteral("MC")).label = ReceiptPersonTitle(person());
  DBGridEh1->buildColumnsFromFields();
}

bool TFormXS109::runReport(QString* error) {
  if (ClientDataSet1.fieldIndex(QStringLiteral("MC")) < 0) return false;
  const bool ok =
      RunSalesReceipts(DM().MainConnection, ClientDataSet1, person(), DateTimePicker1->date(),
                       DateTimePicker2->date(), &DateFromText, &DateToText, error);
  DBGridEh1->buildColumnsFromFields();
  return ok;
}

void TFormXS109::closeEvent(QCloseEvent* e) {
  if (Pub_DefaultIni) Pub_DefaultIni->WriteBool(kSection, kSumType, RB1->isChecked());
  TPurchaseSalesForm::closeEvent(e);
}

}  // namespace jxc
