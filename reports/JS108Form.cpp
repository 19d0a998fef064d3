/*
 * Lists the documents still open on one side, receivable or payable, up to a single date. The
 * constructor puts the side's radio buttons and the partner box into the criteria row and binds an
 * empty result to the grid. Each run then refills that result through FillUnsettledDocuments, and
 * the chosen side also goes into the print title.
 */
#include "reports/JS108Form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "reports/JS106Form.h"
#include "reports/PartnerAccounts.h"
#include "reports/SettlementReportParts.h"

namespace jxc {

namespace {

TReportForm::Options UnsettledOptions() {
  TReportForm::Options o = SettlementReportOptions("FormJS108", "未结清业务单据清册", "");
  o.cutOffDate = true;
  return o;
}

}  // namespace

TFormJS108::TFormJS108(QWidget* parent) : TReportForm(UnsettledOptions(), parent) {
  RadioGroup1 = new QGroupBox(QStringLiteral("款项类型"), this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  kindButtons = new QButtonGroup(RadioGroup1);
  auto* l = new QHBoxLayout(RadioGroup1);
  for (const QString& t : {QStringLiteral("应收账款"), QStringLiteral("应付帐款")}) {
    auto* b = new QRadioButton(t, RadioGroup1);
    l->addWidget(b);
    // The id is the number of buttons added before, so the first gets 0 and the second 1;
    // runReport takes id 0 as the receivable side.
    kindButtons->addButton(b, kindButtons->buttons().size());
  }
  // One button must be checked from the start, because kindText uses checkedButton() without a
  // null test.
  kindButtons->button(0)->setChecked(true);
  criteria()->insertWidget(0, RadioGroup1);
  AddPartnerBox(*this, criteria(), Edit_WLDW, btWLDW, stWLDW, true);
  CreatePartnerDocumentsResult(ClientDataSet1, true);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
}

QString TFormJS108::kindText() const { return kindButtons->checkedButton()->text(); }

bool TFormJS108::runReport(QString* error) {
  return FillUnsettledDocuments(DM().MainConnection, ClientDataSet1, kindButtons->checkedId() == 0,
                                Edit_WLDW->text().trimmed(), DateTimePicker1->date(), error);
}

QString TFormJS108::printTitle() const { return windowTitle() + QLatin1Char('-') + kindText(); }

void TFormJS108::gridDoubleClicked() { OpenRowDocument(ClientDataSet1); }

}  // namespace jxc
