#pragma once
// The administrator's registry of the global report formats.
#include "core/PrintFormatRegistryForm.h"

namespace jxc {

class TFormPrintFormat_BB : public TFormPrintFormatRegistry {
  Q_OBJECT

 public:
  explicit TFormPrintFormat_BB(QWidget* parent = nullptr)
      : TFormPrintFormatRegistry(QStringLiteral("BB"), parent) {}
};

}  // namespace jxc
