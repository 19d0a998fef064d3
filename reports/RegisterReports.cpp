#include "reports/RegisterReports.h"

namespace jxc {

void RegisterReportWindows() {}

}  // namespace jxc
