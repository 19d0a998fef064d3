#pragma once
// The partner match window.
#include "master/ShowRowsForm.h"

namespace jxc {

class TFormShowWLDW : public TFormShowRows {
  Q_OBJECT

 public:
  TFormShowWLDW(QWidget* owner, DataSet& partners);
};

}  // namespace jxc
