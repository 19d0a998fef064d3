#pragma once
// The administrator's registry of the global document formats.
#include "core/PrintFormatRegistryForm.h"

namespace jxc {

class TFormPrintFormat_DJ : public TFormPrintFormatRegistry {
  Q_OBJECT

 public:
  explicit TFormPrintFormat_DJ(QWidget* parent = nullptr)
      : TFormPrintFormatRegistry(QStringLiteral("DJ"), parent) {}
};

}  // namespace jxc
