/*
 * Walks a menu tree and enables each entry by looking up its object name in the rights text.
 */
#include "core/ui/MenuRights.h"

#include <QAction>
#include <QMenu>

#include "core/app/Rights.h"

namespace jxc {

void EnableMenuByRights(QMenu* menu, const QString& rightsText) {
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->text() == QLatin1String("-")) continue;
    QString name = a->objectName();
    // An entry that opens a sub-menu may carry its name on the menu instead of the action.
    if (name.isEmpty() && a->menu()) name = a->menu()->objectName();
    a->setEnabled(HasRightEntry(rightsText, name));
    if (a->menu()) EnableMenuByRights(a->menu(), rightsText);
  }
}

void EnableMenuByRights(QAction* item, const QString& rightsText) {
  if (item && item->menu()) EnableMenuByRights(item->menu(), rightsText);
}

}  // namespace jxc
