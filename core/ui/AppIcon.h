#pragma once
// The programs' own icon (window captions, task bar, dialogs).
#include <QIcon>

namespace jxc {

QIcon ApplicationIcon();
// Makes ApplicationIcon the icon of every window of the application.
void InstallApplicationIcon();

}  // namespace jxc
