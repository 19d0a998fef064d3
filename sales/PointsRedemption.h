#pragma once
// The points-redemption document (kind "DFD", header table DFD_ZB, no lines) without
// widgets: loading a number, the member and points entry, the checks, the save and the
// guarded audit that moves the member's points.
//
// Points move relatively inside the audit transaction (DXJF += v, SYJF -= v on BM_WLDW),
// with v read from the stored document, refused when it is not above 0 or above the
// member's stored SYJF; the state change "... where ID=? and <not audited>" (SH 'F', NULL
// or empty: SqlDialect::unaudited) must hit one row, so two windows auditing one document
// post once. Un-audit and delete are guarded the same way on SH='T' and not audited.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class DocumentQuestions;

class PointsRedemption {
 public:
  PointsRedemption();
  PointsRedemption(const PointsRedemption&) = delete;
  PointsRedemption& operator=(const PointsRedemption&) = delete;

  DataSet header;        // "select * from DFD_ZB where ID=:ID"
  DataSet member;        // the member's BM_WLDW row
  DataSet employees;     // the active employees (BM, MC)
  QStringList contents;  // the DXNR used before
  QWidget* owner = nullptr;
  // Who answers the delete's question; without one it is answered No.
  DocumentQuestions* questions = nullptr;
  bool memberTypable = true;  // HY_SG

  // Employees, contents and the HY_SG right (silently). Throws DbError.
  void open();

  // A new number of the kind ("" when the day's numbers are used up).
  static QString NewNumber();
  // Loads Number (a new header when none is stored and the Add right is held). False
  // when nothing may be shown: the number box is then cleared. Throws DbError.
  bool load(const QString& number);
  void close();
  QString number() const { return m_number; }
  bool isOpen() const { return header.isOpen() && !header.isEmpty(); }
  bool isNew() const { return m_isNew; }
  bool audited() const;
  // The header has changes not saved.
  bool editing() const;

  enum class MemberResult { Found, NotFound, Cancelled };
  // The member by code or pinyin initials (BM=Text or JP like %Text%); several: the
  // chooser. Typed: messages ("无符合条件的往来单位！"); DWBM/DWMC := the row found
  // (both empty when none).
  MemberResult setMember(const QString& text, bool typed);
  // The picker's answer: the member by its code, silently.
  void setMemberCode(const QString& code);

  // "兑现积分" typed: a valid decimal, above 0 ("[兑现积分]必须大于0！") and not above
  // the member's SYJF ("[兑现积分]不能大于[剩余积分]！"). False: refused, DXJF unchanged.
  bool setPointsText(const QString& text);
  // JBRBM := Code and JBRMC := its name (unaudited only).
  void setHandler(const QString& code);

  enum class Missing { None, Member, Handler };
  // Missing member ("还没有填写[会员客户]呢！") or handler ("还没有填写[经办人]呢！").
  Missing checkZB(bool show = true) const;
  // Writes the header in one transaction. False after the message (unless the check
  // refused with its own).
  bool save(bool silent);
  // Direction 1 audit, 0 un-audit: messages of their own; true when done.
  bool sh(int direction, bool silent = false);
  // After the question "您确信要删除该单吗?"; true when deleted.
  bool remove(bool ask = true);

  static QString OutstandingText();  // "[兑现积分]不能大于[剩余积分]！"

 private:
  void openMember(const QString& code);
  bool checkPoints(double points, bool show) const;

  QString m_number;
  bool m_isNew = false;
};

// The member's audited redemptions (TFormHY_Dxjf): "select * from DFD_ZB where
// DWBM=:dwbm and SH='T' order by RQ,ID", positioned on the last row.
void OpenRedemptionHistory(DataSet& query, const QString& memberCode);

}  // namespace jxc
