/*
 * Opens the shared partner document window on its payable side by passing false to the base class;
 * CreateForPartner is the way in, as the constructor is private.
 */
#pragma once
// 应付账款分析: a partner's open payables.
#include "reports/PartnerDocumentsForm.h"

namespace jxc {

class TFormJS302 : public TPartnerDocumentsForm {
  Q_OBJECT

 public:
  static TFormJS302* CreateForPartner(QWidget* owner, const QString& code, const QString& name) {
    return new TFormJS302(owner, code, name);
  }

 private:
  TFormJS302(QWidget* owner, const QString& code, const QString& name)
      : TPartnerDocumentsForm(owner, false, code, name) {}
};

}  // namespace jxc
