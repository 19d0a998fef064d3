#pragma once
// Controls that open a window through a slot of WindowSlots() (core/app/WindowSlots.h).
#include "core/app/WindowSlots.h"

class QAction;
class QWidget;

namespace jxc {

// A caller's button, hot-key action or pop-up item: enabled only while the slot is filled
// and the caller's own condition holds; an item disabled for an empty slot says why in its
// tool tip.
void EnableForSlot(QAction* item, WindowSlot slot, bool condition = true);
void EnableForSlot(QWidget* control, WindowSlot slot, bool condition = true);

}  // namespace jxc
