#include "reports/XS102Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

TReportForm::Options DetailOptions() {
  TReportForm::Options o = PurchaseSalesOptions(
      QStringLiteral("FormXS102"), QStringLiteral("销售开单明细表"), QStringLiteral("XS102"),
      QStringLiteral("XS_102"), TReportForm::TJ | TReportForm::PrintFormat);
  o.categoryBrand = true;
  o.rankings = GoodsRankings(QStringLiteral("SPBM"));
  return o;
}

}  // namespace

TFormXS102::TFormXS102(QWidget* parent)
    : TPurchaseSalesForm(DetailOptions(), QStringLiteral("开单日期:"), parent),
      SQL_BM_HYJB(&DM().MainConnection) {
  setCaption("Label_RQ", QStringLiteral("开单日期："));
  setCaption("Label_CK", QStringLiteral("仓    库："));
  setCaption("Label_LB", QStringLiteral("商品类别："));
  setCaption("Label_PP", QStringLiteral("商品品牌："));
  DBLookupComboBox_JB = new QComboBox(this);
  DBLookupComboBox_JB->setObjectName(QStringLiteral("DBLookupComboBox_JB"));
  DBLookupComboBox_JB->setMinimumWidth(100);
  try {
    SQL_BM_HYJB.setSql(QStringLiteral("select * from BM_HYJB where QY_FLAG='T' order by BM"));
    OpenCodeList(SQL_BM_HYJB, QStringLiteral("ALL"));
    FillCodeBox(DBLookupComboBox_JB, SQL_BM_HYJB, QStringLiteral("%"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开会员级别"), e.text(), this);
  }
  const int at = criteria()->indexOf(static_cast<QWidget*>(RadioGroup1));
  criteria()->insertWidget(at, new QLabel(QStringLiteral("会员级别："), this));
  criteria()->insertWidget(at + 1, DBLookupComboBox_JB);
  CreateSalesDetailResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
}

SalesReportRequest TFormXS102::request() const {
  SalesReportRequest r = TPurchaseSalesForm::request();
  r.levelKey = CodeBoxKey(DBLookupComboBox_JB);
  return r;
}

bool TFormXS102::runReport(QString* error) { return runWith(RunSalesDetail, error); }

QVariant TFormXS102::reportVariable(const QString& name) const {
  if (name == QStringLiteral("名称")) return {};
  return TPurchaseSalesForm::reportVariable(name);
}

}  // namespace jxc
