#pragma once
// Connects the hooks of the lower layers to widgets: messages become message boxes, the
// busy cursor becomes the application's override cursor and a beep the desktop's beep.
// The application object installs them (core/ui/Application.h); a program or test without
// it calls InstallWidgetServices itself.
namespace jxc {

void InstallWidgetServices();

}  // namespace jxc
