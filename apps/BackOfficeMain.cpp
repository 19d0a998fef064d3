// The back-office program: start-up, login, the window after the login, shutdown.
#include <QScreen>
#include <QTimer>

#include "core/MainForm.h"
#include "core/ProgramStart.h"
#include "core/base/LoginState.h"
#include "core/ui/Application.h"
#include "maintenance/RegisterMaintenance.h"
#include "maintenance/ZT_CreateDB.h"
#include "master/RegisterMaster.h"
#include "reports/RegisterReports.h"
#include "sales/RegisterSales.h"
#include "stock/RegisterStock.h"

int main(int argc, char** argv) {
  jxc::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("backoffice"));
  // No display name: Qt would append it to every window title, and the titles are the
  // system's own.
  QApplication::setQuitOnLastWindowClosed(false);

  jxc::StartupOptions options;
  options.partName = QStringLiteral("后台");
  options.createShippedFiles = [](const QString& folder, QString* error) {
    return jxc::EnsureShippedAccountSet(folder, error);
  };
  jxc::PrepareStartup(options);
  // Every module registers its windows, loaders, pickers and slots before the login
  // (its account-set button may open a maintenance window) and the main window.
  jxc::RegisterMasterWindows();
  jxc::RegisterSalesWindows();
  jxc::RegisterStockWindows();
  jxc::RegisterReportWindows();
  jxc::RegisterMaintenanceWindows();
  if (!jxc::RunLogin()) return 0;

  jxc::TFormMain window;
  window.OpenNavigatorTab();
  jxc::RunShelfLifeAlarm();
  QApplication::processEvents();
  // Without a window manager "maximized" means nothing; start with the screen's size.
  if (QScreen* screen = QApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  QApplication::setQuitOnLastWindowClosed(true);
  return app.exec();
}
