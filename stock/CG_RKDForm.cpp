/*
 * Sets up the purchase receipt window on the shared stock document frame, with a last-price tick
 * box and two more price columns. The box mirrors a flag held by the document.
 */
#include "stock/CG_RKDForm.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"

namespace jxc {

TFormCG_RKD::TFormCG_RKD(QWidget* parent)
    : StockDocForm(std::make_unique<PurchaseReceipt>(DM().MainConnection), parent) {
  CheckBox_Price = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
  CheckBox_Price->setObjectName(QStringLiteral("CheckBox_Price"));
  ownRow()->addWidget(CheckBox_Price);
  receipt().loadSettings();
  // Set before the signal is connected, so showing the loaded setting does not call
  // setUseLastPrice().
  CheckBox_Price->setChecked(receipt().useLastPrice());
  // Ticking takes effect at the next goods entry or change of supplier.
  connect(CheckBox_Price, &QCheckBox::toggled, this,
          [this](bool on) { receipt().setUseLastPrice(on); });
  finishSetup();
}

QList<GridColumn> TFormCG_RKD::gridColumns() const {
  QList<GridColumn> cols = StockDocForm::gridColumns();
  cols << column("LSJ", "零售价", 70, true) << column("HYJ", "会员价", 70, true);
  return cols;
}

void TFormCG_RKD::onClosing() { receipt().saveSettings(); }

}  // namespace jxc
