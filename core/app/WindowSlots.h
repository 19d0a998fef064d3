#pragma once
// Typed slots for the windows that are opened against the module order (a master-data
// picker opening a report pop-up, a sales document opening a stock report, the login
// opening the account-set manager). The module that owns the window fills its slot in
// its registration function; a caller whose slot is empty disables its button, hot key
// or pop-up item, or says "[<window>]窗口尚未安装，不能使用！".
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

struct WindowSlotTable {
  // Fields are added by the issues that bring their windows.

  // The account-set manager (maintenance): modal on Owner, freed when it closes; the
  // login and the account-set switch refill their lists afterwards.
  std::function<void(QWidget* owner)> accountSetManager;
};

// The one table, filled by the modules' registration functions.
WindowSlotTable& WindowSlots();

}  // namespace jxc
