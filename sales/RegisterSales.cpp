#include "sales/RegisterSales.h"

namespace jxc {

void RegisterSalesWindows() {}

}  // namespace jxc
