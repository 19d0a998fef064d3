#pragma once
// Chinese texts for Qt's own dialogs and context menus (buttons of message boxes, file
// dialogs, the edit menu of line edits). Both programs call this at start-up.
namespace jxc {

// Loads qtbase_zh_CN from Qt's translation folder and installs it on the application;
// false when the file is missing (the dialogs then stay in English). Also makes Qt's file
// dialog show dates, sizes and folder types in Chinese, and gives its tool buttons the
// pictures of an installed icon theme when the desktop names none.
bool InstallChineseTranslations();

// The icon theme taken when the desktop names none (a Debian package of the install
// script); empty when it is not installed.
const char* FallbackIconTheme();

}  // namespace jxc
