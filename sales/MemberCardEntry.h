#pragma once
// The rules of the member card entry dialog without its widgets: the card checks against
// HY_CARD, the member and points shown, and the card password change. Messages go through
// the shared message boxes; every card number and code reaches SQL bound.
#include <QString>

namespace jxc {

class MemberCardEntry {
 public:
  // Where the dialog puts the focus after a step.
  enum class Focus { None, CardBox, OldPassword, NewPassword, Ok };

  // What the boxes show.
  QString cardText;    // the card box
  QString memberCode;  // "会员编码："
  QString memberName;  // "会员名称："
  QString points[3];   // 累计积分, 兑现积分, 剩余积分 as shown ("" for 0)

  // The results: the member code (empty until a member was found) and the card number.
  QString resultMemberCode;
  QString resultCardNo;

  // The card box was changed by typing or a read: the first change after a check clears
  // the member shown and the result.
  void cardTextChanged(const QString& text);
  // Leaving the card box: checks a changed, non-empty number (";...?" track data is
  // stripped first). Returns the focus the dialog moves to.
  Focus leaveCardBox();
  // A read through the reader ("读卡[&R]"): the card number (or, for the card clock, the
  // member code with its first card in use) put into the boxes and checked.
  Focus readCard();
  // Step of the clock reader: the member by code and its first card in use shown.
  Focus takeClockMember(const QString& code);
  // Looks the member up and shows it with its points; false with the message shown.
  bool lookUpMember(const QString& code);
  // "修改密码[&X]" and "清空密码[&Q]". True when written.
  bool changePassword(const QString& oldPassword, const QString& newPassword, const QString& verify,
                      Focus* focus = nullptr);
  bool clearPassword();

  bool changed() const { return m_changed; }

 private:
  QString m_storedPassword;  // MM of the card last accepted, stored form
  bool m_changed = false;
};

// The card number of ";...?" track-2 text from a keyboard reader; other text as it is.
QString StripTrackMarks(const QString& text);

// Matches a typed card password against HY_CARD.MM of the card (the stored form; an empty
// one matches only an empty text). A password kept as plain text by an earlier version
// matches as text and is then replaced by its stored form, guarded by the old value.
bool CheckCardPassword(const QString& cardNo, const QString& typed);

}  // namespace jxc
