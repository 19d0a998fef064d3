#pragma once
// "商品组装定义": the components one product consumes and its assembly fee.
#include "master/GoodsDefinitionDialog.h"

namespace jxc {

class TFormSPAssemble : public TGoodsDefinitionDialog {
  Q_OBJECT

 public:
  TFormSPAssemble(QWidget* owner, const QString& goods)
      : TGoodsDefinitionDialog(owner, DefinitionKind::Assembly, goods) {}
  static TFormSPAssemble* CreateForGoods(QWidget* owner, const QString& goods) {
    return new TFormSPAssemble(owner, goods);
  }
};

}  // namespace jxc
