/*
 * Opens the shared partner document window on its receivable side by passing true to the base
 * class; CreateForPartner is the way in, as the constructor is private.
 */
#pragma once
// 应收账款分析: a partner's open receivables.
#include "reports/PartnerDocumentsForm.h"

namespace jxc {

class TFormJS301 : public TPartnerDocumentsForm {
  Q_OBJECT

 public:
  static TFormJS301* CreateForPartner(QWidget* owner, const QString& code, const QString& name) {
    return new TFormJS301(owner, code, name);
  }

 private:
  TFormJS301(QWidget* owner, const QString& code, const QString& name)
      : TPartnerDocumentsForm(owner, true, code, name) {}
};

}  // namespace jxc
