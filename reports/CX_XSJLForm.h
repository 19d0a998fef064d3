#pragma once
// 商品销售出库记录 of one goods, opened modally by the pickers and the stock reports.
#include "reports/GoodsRecordsForm.h"

namespace jxc {

class TFormCX_XSJL : public TGoodsRecordsForm {
  Q_OBJECT

 public:
  static TFormCX_XSJL* CreateForGoods(QWidget* owner, const QString& warehouse,
                                      const QString& warehouseName, const QString& goods,
                                      const QString& goodsName) {
    return new TFormCX_XSJL(owner, warehouse, warehouseName, goods, goodsName);
  }

 private:
  TFormCX_XSJL(QWidget* owner, const QString& w, const QString& wn, const QString& g,
               const QString& gn)
      : TGoodsRecordsForm(owner, RecordsKind::Sales, w, wn, g, gn) {}
};

}  // namespace jxc
