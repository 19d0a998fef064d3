#pragma once
// Hooks for the two pieces of user feedback the lower layers give without knowing about
// widgets: the busy cursor while a slow step runs, and the beep of a refused input. The
// widget layer installs the real ones (InstallWidgetServices); without them both do nothing.
#include <functional>

namespace jxc {

// Shows the busy cursor for the lifetime of the object.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Show (true) or restore (false) the busy cursor.
void SetBusyCursorHook(std::function<void(bool busy)> hook);

// Beeps once (the caller decides whether beeping is enabled).
void Beep();
void SetBeepHook(std::function<void()> hook);

}  // namespace jxc
