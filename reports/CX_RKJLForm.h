#pragma once
// 商品采购入库记录 of one goods, opened modally by the pickers and the stock reports.
#include "reports/GoodsRecordsForm.h"

namespace jxc {

class TFormCX_RKJL : public TGoodsRecordsForm {
  Q_OBJECT

 public:
  static TFormCX_RKJL* CreateForGoods(QWidget* owner, const QString& warehouse,
                                      const QString& warehouseName, const QString& goods,
                                      const QString& goodsName) {
    return new TFormCX_RKJL(owner, warehouse, warehouseName, goods, goodsName);
  }

 private:
  TFormCX_RKJL(QWidget* owner, const QString& w, const QString& wn, const QString& g,
               const QString& gn)
      : TGoodsRecordsForm(owner, RecordsKind::Purchase, w, wn, g, gn) {}
};

}  // namespace jxc
