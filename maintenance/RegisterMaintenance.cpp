/*
 * Ties the names of the maintenance windows to functions that create them, and installs the
 * catalogue upgrade for account sets. Registering opens no window: each function builds its window
 * when it is called. Modal dialogs live for the length of one call and hand back a result, whereas
 * the MDI functions return a new window to their caller.
 */
#include "maintenance/RegisterMaintenance.h"

#include <memory>

#include "core/app/Connection.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "maintenance/ChangeZTForm.h"
#include "maintenance/FxqForm.h"
#include "maintenance/SetupQXForm.h"
#include "maintenance/SystemLogForm.h"
#include "maintenance/ZT_BackupForm.h"
#include "maintenance/ZT_ClearForm.h"
#include "maintenance/ZT_CreateDB.h"
#include "maintenance/ZT_InOutForm.h"
#include "maintenance/ZT_OptionForm.h"
#include "maintenance/ZT_RestoreForm.h"
#include "maintenance/ZT_SetupForm.h"
#include "maintenance/ZT_UpdateDBForm.h"

namespace jxc {

void RegisterMaintenanceWindows() {
  // Every account set opened is brought up to the program's catalogue first.
  SetAccountSetUpgrade(UpgradeToShippedCatalogue);
  RegisterModalFactory(QStringLiteral("XT_Option"), [](QWidget* owner) {
    TFormZT_Option dlg(owner);
    return dlg.exec();
  });
  // Returns the dialog's own switchResult instead of the value of exec, unlike the other modal
  // windows here.
  RegisterModalFactory(QStringLiteral("XT_ChangeZT"), [](QWidget* owner) {
    TFormChangeZT dlg(owner);
    dlg.exec();
    return dlg.switchResult();
  });
  RegisterModalFactory(QStringLiteral("XT_Backup"), [](QWidget* owner) {
    TFormZT_Backup dlg(owner);
    return dlg.exec();
  });
  RegisterModalFactory(QStringLiteral("XT_Restore"), [](QWidget* owner) {
    TFormZT_Restore dlg(owner);
    return dlg.exec();
  });
  RegisterModalFactory(QStringLiteral("XT_UpdateDB"), [](QWidget* owner) {
    // The dialog arrives as a pointer from its creating function, so unique_ptr deletes it once
    // exec has returned and its result is taken.
    std::unique_ptr<TFormZT_UpdateDB> dlg(TFormZT_UpdateDB::CreateForCurrentUser(owner));
    return dlg->exec();
  });
  RegisterModalFactory(QStringLiteral("XT_InOut"), [](QWidget* owner) {
    TFormZT_InOut dlg(owner);
    return dlg.exec();
  });
  RegisterModalFactory(QStringLiteral("ZT_Clear"), [](QWidget* owner) {
    TFormZT_Clear dlg(owner);
    return dlg.exec();
  });
  // These windows are created without a parent and outlive the call; the caller receives the
  // pointer.
  RegisterMdiFactory(QStringLiteral("XT_QX"), [] { return new TFormSetupQX; });
  RegisterMdiFactory(QStringLiteral("FZ_SystemLog"), [] { return new TFormSystemLog; });
  RegisterMdiFactory(QStringLiteral("FZ_FXQ"), [] { return new TFormFxq; });
  // Set as a slot and not under a window name; the dialog's result is dropped.
  WindowSlots().showAccountSetManager = [](QWidget* owner) {
    TFormZT_Setup dlg(owner);
    dlg.exec();
  };
}

}  // namespace jxc
