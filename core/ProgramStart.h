#pragma once
// The start of both programs up to the login: the widget-free steps of core/app/Startup.h
// plus the translations, the skin and the login dialog.
#include <QString>

#include "core/app/Startup.h"

namespace jxc {

// Formats, settings files, the installation key file, single instance, translations,
// data module, skin and the first-start files. A failed creation of the shipped files
// shows its reason; the login dialog then reports the unreadable registry.
void PrepareStartup(const StartupOptions& options);

// The login dialog; true after a complete login (OK).
bool RunLogin(const QString& captionSuffix = QString());

}  // namespace jxc
