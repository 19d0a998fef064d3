#pragma once
// The list routines the master-data windows, pickers and member windows share: page-wise
// loading with its page buttons, the partner and goods filters, the category tree, bulk
// pinyin initials, the default member level, the in-use guard before a delete and the
// next free code of a new master row; and the pinyin initials and barcode check of names
// and goods.
//
// Everything that comes from a user or from data reaches SQL as a bound value: a filter
// or a condition is an SqlCondition (text with "?" placeholders and its values), and
// table and column names pass the catalogue check first.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/db/DataSet.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace jxc {

// A condition of a WHERE clause with its bound values, in placeholder order.
struct SqlCondition {
  QString text;
  QVariantList values;

  bool isEmpty() const { return text.isEmpty(); }
  // "(a) and (b)"-style joining is left to the caller: this appends Joiner + Other.
  SqlCondition& append(const QString& joiner, const SqlCondition& other);
};

// Pattern text of a LIKE prefix: "%", "_" and the escape character itself are escaped
// with "\", so that the prefix matches only itself (used with " escape '\'").
QString LikeEscape(const QString& text);
// The clause that follows a LIKE whose pattern went through LikeEscape.
inline const QString kLikeEscapeClause = QStringLiteral(" escape '\\'");
// SQL LIKE on the client: "%" any run, "_" one character, without regard to case;
// with an escape character the next character is literal.
bool LikeMatch(const QString& value, const QString& pattern, QChar escape = QChar());

// ---- Paging ----
// The page's SQL text (the same for both database kinds: "select top N" and a named
// derived table). Table and Key are used as given; callers check them.
QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page);
// Reopens Query on one page of Table ordered by Key (page size 0: all rows) and sets the
// counts: both 0 for an empty result; with paging the record count from a count query
// and the page count rounded up; without paging and with rows they stay. Table and Key
// pass the catalogue check; Fields is "*" or a list of plain names. Throws DbError.
void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount);
// How a page is read. Scan: the nested query over the keys of all earlier pages (any
// page). From the page shown now, by its keys through the key's index: After (the next
// page starts after Key, the last key shown), Before (the prior page ends before Key, the
// first key shown) and Tail (the last page: its Rows rows read backwards from the end).
// Each gives the same rows as the scan while the rows do not change in between.
struct PageSeek {
  enum Kind { Scan, After, Before, Tail };
  Kind kind = Scan;
  QString key;
  int rows = 0;
};
// The page's SQL text for a seek; the key bound by After and Before follows the
// condition's values.
QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page, const PageSeek& seek);
// PagedQuery with a seek; with Count false the record and page counts stay as they are
// (the caller knows the condition did not change since they were counted), except that an
// empty page still sets both to 0.
void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount, const PageSeek& seek, bool count);
// "第" + page + "页 共" + pages + "页 记录总数：" + records.
QString PageLabelText(int page, int pageCount, int recordCount);
// The label and the four buttons' enabled states (page size 0 hides the label and
// disables all four).
void UpdatePageButtons(QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                       QAbstractButton* last, QLabel* label, int pageSize, int page, int pageCount,
                       int recordCount);

// ---- Filters ----
// Items of the partner filter box; kind 0 plain, 1 member cards (adds 卡号, 状态),
// 2 members (adds 生日).
QStringList PartnerFilterItems(int kind);
void FillPartnerFilterItems(QComboBox* box, int kind);
// Alias.column like '%text%' for the item's column, or all of the kind's columns joined
// with " or " for 全部; empty for an empty text or an unknown item.
SqlCondition PartnerFilter(const QString& item, const QString& text, const QString& alias,
                           int kind);
QStringList GoodsFilterItems(bool noBrand);
void FillGoodsFilterItems(QComboBox* box, bool noBrand);
SqlCondition GoodsFilter(const QString& item, const QString& text, const QString& alias,
                         int noBrand);
// The same filter as a predicate over the rows of a dataset (null for an empty filter).
RowPredicate GoodsFilterPredicate(const QString& item, const QString& text, int noBrand);
// Mode 1: filters the loaded rows of Goods by the item and text (no brand column);
// mode 0: reloads Goods with at most 50 matching goods of BM_SP ordered by BM.
void FilterGoods(const QString& item, const QString& text, DataSet& goods, int mode);

// ---- Category tree ----
// Key of a tree node ("%", "*", a code, "AddNewCode", "RefreshTreeView").
QString TreeNodeKey(const QTreeWidgetItem* node);
// Builds the root (key "%" for mode 1 and 2, "*" for mode 0) and the top-level rows of
// Table (enabled only for modes above 0); an empty table gets its first row "01"
// "第一类". Mode 1 adds the goods categories no row knows (".请归类") and the two action
// nodes. The root ends expanded and current. Throws DbError.
void FillCategoryTree(QTreeWidget* tree, const QString& rootText, int mode, const QString& table);
// Loads the children of the tree's current node (parent code ParentCode) unless it has
// some; a null sender deletes them first (a reload). Throws DbError.
void LoadTreeChildren(QObject* sender, QTreeWidget* tree, const QString& parentCode, int mode,
                      const QString& table);

// ---- Codes and names ----
// After "您确信要重新生成简拼吗？" (Yes): every row's pinyin column := MakeJP(source),
// then all cached changes of Query written to Table (keys KeyFields) in one transaction.
// True when saved; a failure rolls back and keeps the edits pending.
bool RegenerateJP(const QString& sourceColumn, const QString& pinyinColumn, DataSet& query,
                  const QString& table, const QString& keyFields = QStringLiteral("BM"),
                  QWidget* owner = nullptr);
// The member level with the highest ZK (ties by code): its BM, JG and ZK; without levels
// "零售价" and 100, the code left as it is.
void GetDefaultMemberLevel(QString& levelCode, QString& priceKind, double& discount);
// True when a table of the account set has Code in Column (after telling the user
// which), or when the check itself failed ("删除失败！原因：" + the error): either way
// the caller must not delete.
bool CheckCodeInUse(const QString& column, const QString& code, const QString& caption,
                    QWidget* owner = nullptr);
// The digit string plus one, padded to its length and never cut ("0009" -> "0010",
// "99" -> "100"); "" for text that is not all digits.
QString IncrementDigits(const QString& digits);
// The next free code for a new row of Table: Selector "fl" (FL = filter), "lb" (LB
// starts with filter), "dwlx" (DWLX = filter digit) or "" (whole table). Code comes in
// as a seed and goes out as the code, or "" when none can be made.
void NextCode(QString& code, const QString& filterValue, const QString& firstCode,
              const QString& table, const QString& selector);
// Moves to the last row of Rows and answers its BM ("" without rows): the seed NextCode
// goes on from when a row is added to a list.
QString LastRowCode(DataSet& rows);

// ---- Pinyin initials ----
// Initial of one double-byte GBK character; 0 when it has none. Lead bytes B0-D7 and
// D8-F7 answer from the built-in tables; others from GG_HZ (read once per connection).
char GetCharJP(unsigned char first, unsigned char second);
// One letter per Chinese character of Text (ASCII kept as it is); characters without an
// initial, and characters GBK cannot hold, add nothing.
QString MakeJP(const QString& text);
// Forgets the GG_HZ rows read (after the pinyin table was saved).
void ForgetPinyinTable();
// The built-in second-level row of a lead byte D8-F7 (94 letters), for tests.
const char* PinyinLevel2Row(unsigned char first);

// ---- Barcode check ----
// A barcode typed into the current row of Goods (a dataset over Table): asks when other
// goods carry it ("No" answers true and nothing changes), then for a 13-character code
// fills the row from the barcode library (setting CodeBarStorage) and answers true; false
// when the caller is to store the typed barcode. The library never sets BM or LB.
bool CheckBarcode(DataSet& goods, const QString& table, const QString& barcode,
                  QWidget* owner = nullptr);
// The library file of the setting (DATA/ beside the program, ".mdb" added); "" when the
// setting is empty.
QString BarcodeLibraryFile();

}  // namespace jxc
