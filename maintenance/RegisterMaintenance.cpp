#include "maintenance/RegisterMaintenance.h"

namespace jxc {

void RegisterMaintenanceWindows() {}

}  // namespace jxc
