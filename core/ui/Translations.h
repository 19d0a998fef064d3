#pragma once
// Chinese texts for Qt's own dialogs and context menus (buttons of message boxes, file
// dialogs, the edit menu of line edits). Both programs call this at start-up.
namespace jxc {

// Loads qtbase_zh_CN from Qt's translation folder and installs it on the application;
// false when the file is missing (the dialogs then stay in English).
bool InstallChineseTranslations();

}  // namespace jxc
