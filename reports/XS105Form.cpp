#include "reports/XS105Form.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowServices.h"
#include "reports/PurchaseSalesForm.h"

namespace jxc {

namespace {

TReportForm::Options SlowOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormXS105"), QStringLiteral("滞销商品明细表"), QString(), QString(), 0);
  o.categoryBrand = true;
  o.landscape = true;
  o.titleAlign = 1;
  return o;
}

}  // namespace

TFormXS105::TFormXS105(QWidget* parent)
    : TReportForm(SlowOptions(), parent), SQL_ZB(ClientDataSet1) {
  if (auto* l = findChild<QLabel*>(QStringLiteral("Label_RQ")))
    l->setText(QStringLiteral("日期范围："));
  if (auto* l = findChild<QLabel*>(QStringLiteral("Label_LB")))
    l->setText(QStringLiteral("商品类别："));
  SQL_ZB.setDatabase(&DM().MainConnection);
  const int at = criteria()->count() - 1;  // before the stretch
  criteria()->insertWidget(at, new QLabel(QStringLiteral("销量："), this));
  RadioButton1 = new QRadioButton(QStringLiteral("="), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("<"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("<="), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton3->setChecked(true);
  Edit_XL = new QLineEdit(QStringLiteral("0"), this);
  Edit_XL->setObjectName(QStringLiteral("Edit_XL"));
  Edit_XL->setMaximumWidth(60);
  criteria()->insertWidget(at + 1, RadioButton1);
  criteria()->insertWidget(at + 2, RadioButton2);
  criteria()->insertWidget(at + 3, RadioButton3);
  criteria()->insertWidget(at + 4, Edit_XL);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
}

bool TFormXS105::runReport(QString* error) {
  SlowMoversRequest r;
  r.from = DateTimePicker1->date();
  r.to = DateTimePicker2->date();
  fillDateTexts();
  r.warehouseKey = CodeBoxKey(DBLookupComboBox_CK);
  r.categoryKey = CodeBoxKey(DBLookupComboBox_LB);
  r.brandKey = CodeBoxKey(DBLookupComboBox_PP);
  r.test = RadioButton1->isChecked()   ? SalesTest::Equal
           : RadioButton2->isChecked() ? SalesTest::Less
                                       : SalesTest::LessOrEqual;
  Edit_XL->setText(SlowMoversQuantityText(Edit_XL->text()));
  r.quantityText = Edit_XL->text();
  try {
    SqlArgs args;
    const QString sql = SlowMoversSql(r, &args);
    SQL_ZB.open(sql, args);
    LabelSlowMovers(SQL_ZB, Pub_SL_XSW);
    if (DBGridEh1->dataSet() != &SQL_ZB) DBGridEh1->setDataSet(&SQL_ZB);
    DBGridEh1->buildColumnsFromFields();
    return true;
  } catch (const DbError& e) {
    SQL_ZB.close();
    if (error) *error = e.text();
    return false;
  }
}

void TFormXS105::gridDoubleClicked() {
  if (SQL_ZB.isOpen() && !SQL_ZB.isEmpty())
    ShowGoodsPicture(SQL_ZB.asString(QStringLiteral("BM")), QString());
}

}  // namespace jxc
