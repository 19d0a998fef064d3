/*
 * Brings the program up to the login in a fixed order, then runs the login dialog.
 */
#include "core/ProgramStart.h"

#include <QDialog>

#include "core/CoreWindows.h"
#include "core/LoginForm.h"
#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/AppIcon.h"
#include "core/ui/Translations.h"
#include "core/ui/WidgetServices.h"
#include "core/ui/WindowServices.h"

namespace jxc {

void PrepareStartup(const StartupOptions& options) {
  InstallWidgetServices();
  InstallCoreWindows();
  SetProcessFormats();
  OpenSettingsFiles();
  // The path is joined without a separator, so ProgramFolder() has to end with one.
  SetSecretKeyFile(ProgramFolder() + QStringLiteral("data/secret.key"));
  if (options.singleInstance) CheckSingleInstance(options.partName);
  InstallChineseTranslations();
  InstallApplicationIcon();
  CreateDM();
  LoadInstallSettings();
  ActivateSkin();
  QString why;
  // A failure is shown but does not stop the start.
  if (!EnsureShippedFiles(options, &why))
    ShowBoxWithReason(nullptr, QStringLiteral("创建演示账套失败！"), why, QStringLiteral("提示："));
}

bool RunLogin(const QString& captionSuffix) {
  // Once quitting is demanded no dialog appears, and callers get the same false as after a
  // cancelled login.
  if (Pub_MustQuit) return false;
  TFormLogin dlg(captionSuffix);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace jxc
