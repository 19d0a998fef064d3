/*
 * Fills the shared match window with goods: price fields are set up before the columns are built,
 * and keepRow comes last.
 */
#include "master/ShowSPForm.h"

#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"

namespace jxc {

TFormShowSP::TFormShowSP(QWidget* owner, DataSet& goods, const QString& priceFields)
    : TFormShowRows(owner, goods, "FormShowSP", "<<商品资料>>选择") {
  if (!priceFields.isEmpty()) ShowPriceFields(goods, priceFields);
  DBGrid1->buildColumnsFromFields();
  DBGrid1->applyColumns();
  keepRow();
}

}  // namespace jxc
