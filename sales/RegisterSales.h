#pragma once
// The one registration function of the sales, counter and membership module: the program calls it
// once at start-up, before the main window exists. It registers the module's windows by menu item
// name (core/app/WindowFactories.h), its document loaders by kind (core/app/DocKinds.h),
// its pickers (core/app/Pickers.h) and the window slots it owns (core/app/WindowSlots.h).

namespace jxc {

void RegisterSalesWindows();

}  // namespace jxc
