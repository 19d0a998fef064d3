// The counter program: start-up, the counter login, the eight-button main window, shutdown.
#include "core/ProgramStart.h"
#include "core/ui/Application.h"
#include "counter/PosMainForm.h"
#include "counter/RegisterCounter.h"
#include "maintenance/RegisterMaintenance.h"
#include "maintenance/ZT_CreateDB.h"
#include "master/RegisterMaster.h"
#include "reports/RegisterReports.h"
#include "sales/RegisterSales.h"

int main(int argc, char** argv) {
  jxc::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("frontpos"));
  // The program has no main window of its own: it ends when the main dialog returns.
  QApplication::setQuitOnLastWindowClosed(false);

  jxc::StartupOptions options;
  options.partName = jxc::kPosPartName;
  options.createShippedFiles = [](const QString& folder, QString* error) {
    return jxc::EnsureShippedAccountSet(folder, error);
  };
  jxc::PrepareStartup(options);
  // The windows, pickers and slots the counter reaches: master data pickers, the sales
  // windows, the report pop-ups of the pickers and members window, the account-set manager
  // of the login, and the counter's own.
  jxc::RegisterMasterWindows();
  jxc::RegisterSalesWindows();
  jxc::RegisterReportWindows();
  jxc::RegisterMaintenanceWindows();
  jxc::RegisterCounterWindows();
  if (!jxc::RunLogin(jxc::kPosCaptionSuffix)) return 0;
  jxc::RunPosMainWindow();
  return 0;
}
