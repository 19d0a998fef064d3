#include "stock/CG_THDForm.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"

namespace jxc {

TFormCG_THD::TFormCG_THD(QWidget* parent)
    : StockDocForm(std::make_unique<PurchaseReturn>(DM().MainConnection), parent) {
  // Unticked at every opening; a click takes the supplier again.
  CheckBox_Price = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
  CheckBox_Price->setObjectName(QStringLiteral("CheckBox_Price"));
  ownRow()->addWidget(CheckBox_Price);
  connect(CheckBox_Price, &QCheckBox::clicked, this, [this](bool on) {
    purchaseReturn().priceBoxClicked(on);
    refreshHeader();
  });
  finishSetup();
}

QList<GridColumn> TFormCG_THD::gridColumns() const {
  QList<GridColumn> cols = StockDocForm::gridColumns();
  for (GridColumn& c : cols) {
    if (c.field == QLatin1String("PH")) c.editor = ColumnEditor::Ellipsis;
    // Dates come from the stock row, unless negative stock lets them be typed.
    if ((c.field == QLatin1String("SCRQ") || c.field == QLatin1String("BZQZ")) && !Pub_ALLOW_FKC) {
      c.readOnly = true;
      c.titleColor = QColor();
    }
  }
  return cols;
}

}  // namespace jxc
