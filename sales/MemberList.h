#pragma once
// The rules of the members window (VIP members: BM_WLDW rows with DWLX 2) without its
// widgets: the paged query with its field, birthday and dialog conditions, the editing
// rules of the grid rows (code check, pinyin, level prices, points, new-row defaults), the
// delete guard and the save in one transaction.
#include <QDate>
#include <QString>

#include "core/db/DataSet.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

class MemberList {
 public:
  // FormName: the section of the page size ("FormHY", or "FormHY_POS" at the counter).
  explicit MemberList(const QString& formName = QStringLiteral("FormHY"));
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;

  DataSet query;   // SQL_BM_WLDW
  DataSet levels;  // SQL_BM_HYJB
  PageState page;
  QString formName;

  // Query conditions.
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  bool birthdayFilter = false;
  QString birthdayDays = QStringLiteral("0");  // text of the days edit
  QString condition;                           // from the query-condition dialog ("HYGL")

  // Defaults for a new row.
  QString defaultSex;
  QString defaultLevel;
  QString defaultPrice;
  double defaultDiscount = 100;
  bool importing = false;

  // The window that owns the messages (rights refusals, code check).
  QWidget* owner = nullptr;

  // Page size from Default.ini, the level list, the defaults and the row hooks. Throws
  // DbError.
  void open();
  // The WHERE condition of the query as it stands.
  SqlCondition buildCondition() const;
  // " SR like '%mmdd' or SR like '%mm-dd'" for the day Today + Days (lunar part left out
  // outside the lunar table).
  static SqlCondition BirthdayCondition(const QDate& today, int days);
  // Runs the paged query (no rights check, no question). Throws DbError.
  void runQuery();
  // The query with its steps: HY_SEE, the save question, the query. False when refused.
  bool requery(bool askSave = true);
  // Checks the rows and writes every pending change in one transaction; true when saved.
  // Silent leaves out "保存成功！".
  bool save(bool silent = false);
  // Close: page size and birthday days written back.
  void storeSettings() const;

  // The read-only statistics columns editable by the administrator.
  static bool StatisticsEditable();

 private:
  void setUpFields();
  void takeDefaultsFromRow();
  bool beforeDelete();
  QString m_lastCode;
};

// True when a member with these four balances (NULL counts 0) may be deleted.
bool MemberBalancesClear(const QVariant& yusye, const QVariant& yufye, const QVariant& yinsye,
                         const QVariant& yinfye);

}  // namespace jxc
