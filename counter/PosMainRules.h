#pragma once
// The counter program's main window without widgets: its caption, the eight numbered
// buttons with their rights codes, the rights test, the key map, the status panels of the
// start information and the birthday notice.
#include <QList>
#include <QString>
#include <Qt>

namespace jxc {

class Database;

// The part name of the counter program (single-instance lock, log rows) and the caption
// suffix of its login and main window.
inline const QString kPosPartName = QStringLiteral("前台");
inline const QString kPosCaptionSuffix = QStringLiteral("-前台销售");

// Title + "-前台销售 " + version.
QString PosMainCaption();

// What a button opens.
enum class PosAction {
  Sale,            // counter sale, modal factory "FZ_XS"
  Return,          // counter return, modal factory "FZ_TH"
  Handover,        // shift handover for the station "前台" (window slot shiftHandover)
  DetailMenu,      // pop-up with the current-shift lists "FZ_XS202" / "FZ_XS203"
  Members,         // members window, modal factory "QT_HYGL"
  ChangePassword,  // password change
  Settings,        // counter settings dialog
  Exit             // closes the main window
};

struct PosButton {
  int number;          // the key 0..7
  QString objectName;  // "BitBtn1" ..
  QString caption;     // "1.前台销售" ..
  QString right;       // rights code in QX_CD; empty for the exit button
  QString rightName;   // the name in the refusal
  PosAction action;
};

// The buttons in screen order: 1 .. 7, then 0.
const QList<PosButton>& PosButtons();
// The button of a number; null for any other number.
const PosButton* FindPosButton(int number);

// Modal factory items of the windows opened by name.
inline const QString kPosSaleItem = QStringLiteral("FZ_XS");
inline const QString kPosReturnItem = QStringLiteral("FZ_TH");
inline const QString kPosMembersItem = QStringLiteral("QT_HYGL");
inline const QString kPosDocListItem = QStringLiteral("FZ_XS202");
inline const QString kPosGoodsListItem = QStringLiteral("FZ_XS203");

// True when refused: the counter's menu-right test (CheckCounterMenuRight,
// sales/ShiftHandover.h): admin in any letter case passes, else the quoted code must be in
// the user's QX_CD (an empty text refuses every code); a refusal shows "对不起，您没有[" +
// Name + "]权！" and where the right is granted (warning, title "提示：").
bool CheckFrontRight(const QString& code, const QString& name);

// The key map of the main window.
enum class PosKeyAction { None, Button, Close, Lock };
struct PosKey {
  PosKeyAction action = PosKeyAction::None;
  int button = -1;  // with Button: the number 0..7
};
// 0..7 on the main row or the keypad press that button; Esc closes; Ctrl+Alt+L locks the
// screen. Digits with Ctrl or Alt do nothing.
PosKey PosKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

// The four status panels: account set, operator, computer (bare values) and the birthday
// notice.
struct PosStatusPanels {
  QString accountSet, operatorName, hostName, birthday;
};
// Panel widths in pixels, in panel order.
inline constexpr int kPosPanelWidths[4] = {90, 90, 90, 150};

// The start information: the panels and the log row "进入系统(前台)". A database error of the
// birthday count is shown as any failed operation is and leaves the notice empty.
PosStatusPanels ShowStartInfo(Database& db);
// The birthday notice of the working date plus "Birthdy_Alert_Days" days (no number: 0).
// Throws DbError.
QString PosBirthdayNotice(Database& db);
// The first panel after a handover: "收银员：" + the employee code now logged in.
QString HandoverPanelText();

}  // namespace jxc
