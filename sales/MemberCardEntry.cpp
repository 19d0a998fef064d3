/*
 * Turns a typed or read card number into a member with his points, and checks or changes the
 * card's password. cardTextChanged marks the text as unchecked; leaveCardBox then checks it once,
 * going from HY_CARD to the member in BM_WLDW. readCard joins that path with a number from the
 * reader, while the clock reader delivers a member code and takeClockMember goes the other way,
 * from member to card. Accepting a card fills m_storedPassword, which changePassword relies on.
 * CheckCardPassword uses none of this state and reads the card itself.
 */
#include "sales/MemberCardEntry.h"

#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/DateText.h"
#include "core/text/NumberText.h"
#include "sales/CardHelper.h"

namespace jxc {

namespace {

Database& Db() { return DM().MainConnection; }

void Warn(const QString& text) { ShowWarning(text, QStringLiteral("提示：")); }

const QString kInUse = QStringLiteral("在用");

// A missing row or column gives an invalid QVariant, which callers turn into an empty text or 0.
QVariant Value(const QueryResult& r, const char* column) {
  const int c = r.columnIndex(QString::fromLatin1(column));
  return r.rows.isEmpty() || c < 0 ? QVariant() : r.rows.first().value(c);
}

void Tell(const QString& text) { ShowBox(nullptr, text, QStringLiteral("提示：")); }

}  // namespace

QString StripTrackMarks(const QString& text) {
  // ";12345?" becomes "12345", while "12345?" lacks the first mark and stays as it is.
  if (text.size() >= 2 && text.startsWith(QLatin1Char(';')) && text.endsWith(QLatin1Char('?')))
    return text.mid(1, text.size() - 2);
  return text;
}

void MemberCardEntry::cardTextChanged(const QString& text) {
  cardText = text;
  // Later keystrokes stop here until leaveCardBox drops the flag, as the member is already
  // cleared.
  if (m_changed) return;
  resultMemberCode.clear();
  memberCode.clear();
  memberName.clear();
  m_changed = true;
}

MemberCardEntry::Focus MemberCardEntry::leaveCardBox() {
  // Leaving the box again without a change neither queries nor warns a second time.
  if (cardText.isEmpty() || !m_changed) return Focus::None;
  m_changed = false;
  cardText = StripTrackMarks(cardText);
  const QueryResult card =
      Db().query(QStringLiteral("select * from HY_CARD where CARD=?"), {cardText});
  if (card.rows.isEmpty()) {
    Warn(QStringLiteral("该会员卡号不存在！"));
    cardText.clear();
    return Focus::CardBox;
  }
  // A value that yields no date becomes an invalid QDateTime, and the card then counts as not
  // expired.
  const QDateTime until = DateTimeFromValue(Value(card, "YXQZ")).value_or(QDateTime());
  // The last day is still valid: a card running until today passes, one until yesterday is
  // refused.
  if (until.isValid() && until.date() < Pub_Today) {
    Warn(QStringLiteral("该会员卡号已过期！\n\n有效期至：") + DateToText(until.date()));
    cardText.clear();
    return Focus::CardBox;
  }
  const QString state = Value(card, "STATE").toString();
  if (state != kInUse) {
    Warn(QStringLiteral("该会员卡号已") + state + QStringLiteral("！"));
    cardText.clear();
    return Focus::CardBox;
  }
  m_storedPassword = Value(card, "MM").toString();
  memberCode = Value(card, "KHBM").toString();
  return lookUpMember(memberCode) ? Focus::Ok : Focus::CardBox;
}

bool MemberCardEntry::lookUpMember(const QString& code) {
  const QueryResult m = Db().query(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
  if (m.rows.isEmpty()) {
    Warn(QStringLiteral("该会员卡号对应的会员不存在！"));
    return false;
  }
  memberName = Value(m, "MC").toString();
  const char* fields[] = {"LJJF", "DXJF", "SYJF"};
  for (int i = 0; i < 3; ++i)
    points[i] = FormatFloatText(12, 2, false, Value(m, fields[i]).toDouble());
  // Set only once the member's row is found, so a refused lookup leaves no new result behind.
  resultMemberCode = code;
  resultCardNo = cardText;
  return true;
}

MemberCardEntry::Focus MemberCardEntry::readCard() {
  if (IsClockCardReader()) {
    const QString code = ReadCardNo();
    if (code.isEmpty()) return Focus::CardBox;
    return takeClockMember(code);
  }
  const QString no = ReadCardNo();
  if (no.isEmpty()) return Focus::CardBox;
  // Dropping the flag makes cardTextChanged clear the old member even when typing had already
  // begun.
  m_changed = false;
  cardTextChanged(no);
  return leaveCardBox();
}

MemberCardEntry::Focus MemberCardEntry::takeClockMember(const QString& code) {
  memberCode = code;
  if (!lookUpMember(code)) return Focus::CardBox;
  const QueryResult card =
      Db().query(QStringLiteral("select * from HY_CARD where KHBM=? and STATE=? order by CARD"),
                 {code, kInUse});
  if (!card.rows.isEmpty()) {
    cardText = Value(card, "CARD").toString();
    m_storedPassword = Value(card, "MM").toString();
    // The card comes straight from the table, so leaving the box must not check it again.
    m_changed = false;
  }
  // Repeated because lookUpMember copied cardText before the member's own card was put there.
  resultCardNo = cardText;
  return Focus::Ok;
}

bool MemberCardEntry::changePassword(const QString& oldPassword, const QString& newPassword,
                                     const QString& verify, Focus* focus) {
  if (focus) *focus = Focus::None;
  if (cardText.isEmpty()) {
    Warn(QStringLiteral("[会员卡号]还没有填写！"));
    if (focus) *focus = Focus::CardBox;
    return false;
  }
  // Compares with the value kept when the card was accepted; the update below tests that the row
  // still holds it.
  if (!MatchStoredPassword(oldPassword, m_storedPassword)) {
    Warn(QStringLiteral("[原密码]错，请重新填写！"));
    if (focus) *focus = Focus::OldPassword;
    return false;
  }
  if (newPassword != verify) {
    Warn(QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
    if (focus) *focus = Focus::NewPassword;
    return false;
  }
  const QString stored = MakeStoredPassword(newPassword);
  // Guarded by the value matched: a change made meanwhile at another station is not
  // overwritten.
  // A card never given a password holds NULL: NULL and an empty text are one value here.
  const int n = Db().exec(QStringLiteral("update HY_CARD set MM=? where CARD=? and ") +
                              Db().dialect().sameTextAs(QStringLiteral("MM")),
                          {stored, cardText, m_storedPassword});
  if (n != 1) {
    Warn(QStringLiteral("修改密码失败！会员卡密码已在别处修改，请重新读卡！"));
    return false;
  }
  // Keeps a second change in the same dialog working: both the match and the guard need the value
  // now in the row.
  m_storedPassword = stored;
  Tell(QStringLiteral("修改密码成功！"));
  return true;
}

bool MemberCardEntry::clearPassword() {
  if (cardText.isEmpty()) {
    Warn(QStringLiteral("[会员卡号]还没有填写！"));
    return false;
  }
  Db().exec(QStringLiteral("update HY_CARD set MM=? where CARD=?"), {QString(), cardText});
  // Follows the row, so a later changePassword compares with the empty value just written.
  m_storedPassword.clear();
  Tell(QStringLiteral("清空密码成功！"));
  return true;
}

bool CheckCardPassword(const QString& cardNo, const QString& typed) {
  const QString stored =
      Db().scalar(QStringLiteral("select MM from HY_CARD where CARD=?"), {cardNo}).toString();
  bool upgrade = false;
  if (!MatchStoredPassword(typed, stored, &upgrade)) return false;
  // The row count is not tested: the password has matched already, and a value changed meanwhile
  // simply stays.
  if (upgrade)
    Db().exec(QStringLiteral("update HY_CARD set MM=? where CARD=? and ") +
                  Db().dialect().sameTextAs(QStringLiteral("MM")),
              {MakeStoredPassword(typed), cardNo, stored});
  return true;
}

}  // namespace jxc
