#include "stock/RegisterStock.h"

namespace jxc {

void RegisterStockWindows() {}

}  // namespace jxc
