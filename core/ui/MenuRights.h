#pragma once
// Menu enabling by the user's menu rights (the rights texts are read in core/app/Rights.h).
#include <QString>

class QAction;
class QMenu;

namespace jxc {

// Enables each action of Menu (separators skipped, sub-menus recursively) when the user is
// admin or its object name is in RightsText. The menu itself is left as it is.
void EnableMenuByRights(QMenu* menu, const QString& rightsText);
void EnableMenuByRights(QAction* item, const QString& rightsText);

}  // namespace jxc
