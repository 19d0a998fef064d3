#pragma once
// The member cards (HY_CARD) without widgets: the card issue of one member (its member
// row and cards edited together and saved in one transaction) and the paged card list.
// Card passwords are only ever kept in their stored form and never shown.
#include <QString>

#include "core/db/DataSet.h"
#include "master/PagedQuery.h"
#include "master/PickerParts.h"

class QWidget;

namespace jxc {

class MemberCardIssue {
 public:
  MemberCardIssue();
  MemberCardIssue(const MemberCardIssue&) = delete;
  MemberCardIssue& operator=(const MemberCardIssue&) = delete;

  DataSet member;  // the member's BM_WLDW row
  DataSet cards;   // its HY_CARD rows
  DataSet levels;  // BM_HYJB
  int validityDays = 365;
  QWidget* owner = nullptr;

  // Opening: defaults, level list, validity days (HY/YXQX), the member (a new code when
  // Code is empty) and its cards. Throws DbError.
  void open(const QString& code);
  // Switches to the member with Code (a new member row when none) and its cards.
  void showWldwInfo(const QString& code);
  // A level chosen: SYZK and SYJG from the level.
  void chooseLevel(const QString& level);
  // Checks and writes the member and its cards in one transaction. True when saved.
  bool save(bool silent);
  // Edits waiting for a save.
  bool editing() const;
  // Close: the validity days written to HY/YXQX.
  void storeSettings() const;

 private:
  bool typedCard(QString& text);
  QString m_level, m_price;
  double m_discount = 100;
};

class MemberCardList {
 public:
  MemberCardList();
  MemberCardList(const MemberCardList&) = delete;
  MemberCardList& operator=(const MemberCardList&) = delete;

  DataSet list;
  PageState page;
  QString condition;  // the members window's condition
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  QWidget* owner = nullptr;

  static QString GetCmd(const QString& selectPart, const QString& whereTail, bool ordered);
  // Page size from Default.ini; the first page. Throws DbError.
  void open(const QString& condition);
  // The current page of the cards under the filter and condition. Throws DbError.
  void showCardInfo();
  // Writes the pending card deletions in one transaction. True when saved.
  bool save();
  void storeSettings() const;
};

// One page of cards with their members: GetCmd(Columns, Tail) by card number (Tail starts
// with " and ", its values in Args). Page size 0 reads all; a later page starts after the
// greatest card of the pages before it; the counts as PagedQuery sets them. Throws DbError.
void PagedCardQuery(Database& db, DataSet& list, const QString& columns, const QString& tail,
                    const QVariantList& args, PageState& page);

}  // namespace jxc
