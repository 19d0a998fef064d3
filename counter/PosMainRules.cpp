/*
 * Turns the login state, a fixed button table and key codes into values the main window can show
 * or act on, keeping no state of its own. A digit key becomes a number in PosKeyFor, FindPosButton
 * finds that number's row, and the row carries the code and name CheckFrontRight asks for.
 * ShowStartInfo copies the login globals as they stand, so it belongs after the login.
 */
#include "counter/PosMainRules.h"

#include "core/app/MainMenuModel.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "sales/ShiftHandover.h"

namespace jxc {

QString PosMainCaption() {
  return Pub_SoftTitle + kPosCaptionSuffix + QLatin1Char(' ') + Pub_SoftVersion;
}

const QList<PosButton>& PosButtons() {
  static const QList<PosButton> buttons = {
      {1, "BitBtn1", "1.前台销售", "QT_XS", "前台销售", PosAction::Sale},
      {2, "BitBtn2", "2.前台退货", "QT_TH", "前台退货", PosAction::Return},
      {3, "BitBtn3", "3.前台交班", "QT_JB", "前台交班", PosAction::Handover},
      {4, "BitBtn4", "4.销售明细", "QT_XSMX", "销售明细", PosAction::DetailMenu},
      {5, "BitBtn5", "5.会员管理", "QT_HYGL", "会员管理", PosAction::Members},
      {6, "BitBtn6", "6.修改密码", "QT_XGMM", "修改密码", PosAction::ChangePassword},
      {7, "BitBtn7", "7.参数配置", "QT_CSPZ", "参数配置", PosAction::Settings},
      {0, "BitBtn0", "0.退出系统", "", "", PosAction::Exit},
  };
  return buttons;
}

// The pointer leads into the static table, so it stays valid and the caller must not delete it.
const PosButton* FindPosButton(int number) {
  for (const PosButton& b : PosButtons())
    if (b.number == number) return &b;
  return nullptr;
}

bool CheckFrontRight(const QString& code, const QString& name) {
  return CheckCounterMenuRight(nullptr, code, name);
}

PosKey PosKeyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
  // Masking leaves out Shift and the keypad bit, so keypad 3 still matches: Key_3 - Key_0 gives
  // button 3.
  const Qt::KeyboardModifiers chord = modifiers & (Qt::ControlModifier | Qt::AltModifier);
  if (qtKey == Qt::Key_Escape) return {PosKeyAction::Close, -1};
  if (qtKey == Qt::Key_L && chord == (Qt::ControlModifier | Qt::AltModifier))
    return {PosKeyAction::Lock, -1};
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_7 && chord == Qt::NoModifier)
    return {PosKeyAction::Button, qtKey - Qt::Key_0};
  return {};
}

QString PosBirthdayNotice(Database& db) {
  const int days = BirthdayAlertDays();
  const QDate today = Pub_Today.isValid() ? Pub_Today : QDate::currentDate();
  // With 3 alert days on 10 May, the birthdays of 13 May are counted.
  return BirthdayNoticeText(days, CountBirthdays(db, today.addDays(days)));
}

PosStatusPanels ShowStartInfo(Database& db) {
  PosStatusPanels p{Pub_ZTMC, Pub_CZYMC, Pub_HostName, QString()};
  try {
    p.birthday = PosBirthdayNotice(db);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("操作"), e.text());
  }
  // Written after the catch, so a failed birthday count does not cost the log row.
  WriteSystemLog(QStringLiteral("进入系统(") + kPosPartName + QLatin1Char(')'));
  return p;
}

QString HandoverPanelText() { return QStringLiteral("收银员：") + Pub_CZYBM; }

}  // namespace jxc
