#pragma once
// "商品拆零定义": the pieces one pack splits into.
#include "master/GoodsDefinitionDialog.h"

namespace jxc {

class TFormSPSplit : public TGoodsDefinitionDialog {
  Q_OBJECT

 public:
  TFormSPSplit(QWidget* owner, const QString& goods)
      : TGoodsDefinitionDialog(owner, DefinitionKind::Split, goods) {}
  static TFormSPSplit* CreateForGoods(QWidget* owner, const QString& goods) {
    return new TFormSPSplit(owner, goods);
  }
};

}  // namespace jxc
