#include "master/RegisterMaster.h"

namespace jxc {

void RegisterMasterWindows() {}

}  // namespace jxc
