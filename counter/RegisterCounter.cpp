#include "counter/RegisterCounter.h"

namespace jxc {

void RegisterCounterWindows() {}

}  // namespace jxc
