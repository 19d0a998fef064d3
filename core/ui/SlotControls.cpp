/*
 * Enables an action or widget only when its window slot is filled and the caller's condition
 * holds.
 */
#include "core/ui/SlotControls.h"

#include <QAction>
#include <QWidget>

namespace jxc {

void EnableForSlot(QAction* item, WindowSlot slot, bool condition) {
  if (!item) return;
  const bool filled = IsSlotFilled(slot);
  item->setEnabled(filled && condition);
  // A filled slot clears the tool tip, so one set by the caller does not survive.
  item->setToolTip(filled ? QString() : SlotMissingText(slot));
}

void EnableForSlot(QWidget* control, WindowSlot slot, bool condition) {
  if (!control) return;
  const bool filled = IsSlotFilled(slot);
  control->setEnabled(filled && condition);
  control->setToolTip(filled ? QString() : SlotMissingText(slot));
}

}  // namespace jxc
