#include "maintenance/RegisterMaintenance.h"

#include "core/app/Connection.h"
#include "maintenance/ZT_CreateDB.h"

namespace jxc {

void RegisterMaintenanceWindows() {
  // Every account set opened is brought up to the program's catalogue first.
  SetAccountSetUpgrade(UpgradeToShippedCatalogue);
}

}  // namespace jxc
