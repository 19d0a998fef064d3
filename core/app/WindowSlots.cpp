#include "core/app/WindowSlots.h"

namespace jxc {

WindowSlotTable& WindowSlots() {
  static WindowSlotTable table;
  return table;
}

}  // namespace jxc
