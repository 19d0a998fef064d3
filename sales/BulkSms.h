#pragma once
// The rules of the bulk SMS window without its widgets: the recipient groups (suppliers,
// VIP members, ordinary customers, member levels, birthdays ahead, cards past their
// validity), the paged partner and card rows with their filter and the three condition
// boxes, the selection marks, the number list and the phrase saved from the content.
//
// Every value typed into a condition or filter box reaches SQL as a bound value; a value
// that is not a number (or not a date, for a date field) adds no condition. The
// selection marks (XZ_FLAG) live in the cached rows only and are never written back.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/db/DataSet.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

class Database;

// Group digits of the recipient tree.
namespace SmsGroup {
inline constexpr int Suppliers = 1, Vip = 2, Customers = 3, Levels = 4, Birthdays = 5,
                     ExpiredCards = 6;
}

// The key of a tree node: group digit, ".", the level part ("*" for a group node).
QString SmsGroupKey(int group, const QString& level = QStringLiteral("*"));
// False for a key that is not one.
bool ParseSmsGroupKey(const QString& key, int* group, QString* level);
// The plain names of groups 1 to 6 ("" for another digit).
QString SmsGroupName(int group);

// The condition fields of the condition boxes, by index (累计消费 ... 最近一次消费日期),
// and the column of each.
QStringList SmsConditionItems();
QString SmsConditionField(int index);
// " and " + field + Op + "?" with its value; empty for an empty or invalid value or an
// unknown field. Op is "=", ">" or "<".
SqlCondition SmsConditionValue(int fieldIndex, const QString& op, const QString& value);

// The mobile number of a row: the first piece of SJ + " " + DH (cut at blanks and "|")
// whose first two characters are 13 to 19; "" when none is.
QString SmsRowMobile(const QString& sj, const QString& dh);

// "yyyy-mm-dd hh:nn:ss" of the picked day and time when Timed, else "".
QString SmsSendTime(bool timed, const QDate& day, const QTime& time);

class BulkSms {
 public:
  explicit BulkSms(Database& db);
  BulkSms(const BulkSms&) = delete;
  BulkSms& operator=(const BulkSms&) = delete;

  DataSet rows;  // partners, or cards with their members (card mode)
  PageState page;
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  QStringList numbers;  // the number list, in order
  QWidget* owner = nullptr;

  // Opening: page size (FormSendSMS/PageSize), the two rights (asked silently).
  void open();
  // Close: the page size written back, the rows closed.
  void close();

  int group() const { return m_group; }
  QString level() const { return m_level; }
  bool cardMode() const { return m_cardMode; }
  // Group 4's levels (BM, MC) in use, by code. Throws DbError.
  QList<QPair<QString, QString>> memberLevels() const;
  // The days of Birthdy_Alert_Days (section Public) as written.
  static QString BirthdayAlertDays();

  // A tree node chosen: the rows of its group on page 1 (none without the group's right).
  // Throws DbError.
  void chooseGroup(int group, const QString& level = QStringLiteral("*"));
  // "汇总": the three condition boxes (field index and value for "=", ">", "<") become the
  // extra condition, then page 1.
  struct Condition {
    int field = 0;
    QString value;
  };
  void summarize(const Condition& equal, const Condition& greater, const Condition& less);
  // Shows Page of the current group (page 1 for a smaller number). Throws DbError.
  void showPage(int page);
  // Whether rows are shown for the group (false: the right is missing).
  bool permitted() const { return m_permitted; }

  // "<< 当前目录：..." for the group as shown; NodeText is the chosen node's text.
  QString title(const QString& groupText, const QString& nodeText) const;

  // "全选" / "全撤".
  void markAll(bool on);
  // "添加电话到[接收短信号码列表]中": the mobile of every marked row; returns how many.
  int addMarkedNumbers();
  // "添加": -1 when Number was added (or is empty: nothing), else the index of the entry
  // already there.
  int addNumber(const QString& number);
  // "接收短信号码(" + count + "个)".
  QString numbersCaption() const;

  // "保存短语": the content as a phrase of category "自定义" by the operator, written at
  // once. Throws DbError.
  void savePhrase(const QString& content);
  // The pop-up items of the content box: " " + DWJC, " 地址：" + DZ, " 电话：" + DH of
  // GG_XTBL (Which 0, 1, 2).
  QString companyText(int which) const;

 private:
  void query();
  void queryPartners();
  void queryCards();
  void resetMarks();

  Database& m_db;
  int m_group = 0;
  QString m_level = QStringLiteral("*");
  SqlCondition m_groupCondition;
  SqlCondition m_extra;
  bool m_cardMode = false;
  bool m_permitted = false;
  bool m_noSupplierRight = false;
  bool m_noMemberRight = false;
};

}  // namespace jxc
