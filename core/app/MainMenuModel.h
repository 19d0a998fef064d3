#pragma once
// The main window without widgets: its menus and items (the item names are the entries of
// the menu-rights text QX_CD), the toolbar, the navigator's window codes, the caption and
// the birthday notice of the start information.
#include <QDate>
#include <QList>
#include <QString>

namespace jxc {

class Database;

enum class OpenMode {
  Mdi,    // single-instance working window in the MDI area (a factory of a later module)
  Modal,  // created, shown modally and freed by the handler
  Action  // handled by the main window itself (upgrade, calculator, manual, ...)
};

// A menu or sub-menu: Parent is empty for the top menus.
struct MenuDef {
  QString name;
  QString caption;
  QString parent;
};

struct MenuItemDef {
  QString menu;  // the menu or sub-menu holding the item
  QString name;
  QString caption;
  QString shortcut;  // portable key text ("Ctrl+Alt+L"), empty when none
  OpenMode mode = OpenMode::Mdi;
  bool ownTest = true;  // the handler does nothing while the item is disabled
};

struct ToolButtonDef {
  QString hint;
  QString item;  // the menu item run; "Exit" closes the main window
};

// In menu order.
const QList<MenuDef>& MainMenus();
const QList<MenuItemDef>& MainMenuItems();
const MenuItemDef* FindMenuItem(const QString& name);
const QList<ToolButtonDef>& MainToolButtons();

// The navigator's window codes: the menu item of a four-digit code, "" for an unknown one.
QString NavigatorMenuItem(int code);
// For a link address: -1 when it has no "ShowForm"; else its last four characters as a
// decimal number (0 when they are not one).
int NavigatorLinkCode(const QString& address);
// Every code of the table, ascending.
QList<int> NavigatorCodes();

// Application title + " " + version + " － " + company name.
QString MainCaption();

// "Public"/"Birthdy_Alert_Days" of Default.ini (a text that is no number counts as 0).
int BirthdayAlertDays();
// The count of members with a solar (MM-DD) or lunar (MMDD) birthday on Day. Outside the
// lunar table only the solar condition is used.
QString BirthdayCountSql(const QDate& day);
int CountBirthdays(Database& db, const QDate& day);
// Status panel 4.
QString BirthdayNoticeText(int days, int count);

// The build's edition label and the manual in the program's folder.
inline const QString Pub_EditionLabel = QStringLiteral("标准版");
QString ManualFilePath();

}  // namespace jxc
