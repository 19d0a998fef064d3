#pragma once
// What the master-data list windows share without widgets: the row walk that stops at the
// first row a check refuses, the one-transaction write of a cached list, the print and
// export of a list (an edit in progress posted first), the prefix guards of deletes, and
// the code-tree lists of goods categories and warehouses.
#include <QString>
#include <functional>

#include "core/base/BusyCursor.h"
#include "core/db/DataSet.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

// Rows of Query from the first: Check answers the message for a row ("" when it passes).
// The first message stops the walk with a warning titled "提示：" and leaves that row
// current (false). Passing rows go through Accept, when given, which may write to the
// row. At the end the row that was current is current again.
bool CheckListRows(DataSet& query, const std::function<QString(const DataSet&)>& check,
                   QWidget* owner, const std::function<void(DataSet&)>& accept = {});
// "当前行[" + Label + "]还没有填呢！"
QString MissingFieldMessage(const QString& label);

// Posts an edit in progress, then writes every cached change of Query to Table (keys
// KeyFields) in one transaction on the main connection: "保存成功！" (unless Silent) or
// "保存失败！原因：" + the error, the changes kept pending. Both titled "提示：".
bool WriteCachedList(DataSet& query, const QString& table, const QString& keyFields, QWidget* owner,
                     bool silent = false);

// Posts an edit in progress before the list is printed or exported; a refusal or an error
// shows Action + "失败！原因：" + why, and the edit stays (false).
bool PostForOutput(DataSet& query, const QString& action, QWidget* owner);
// The quick table print of a list: caption as the left-aligned title, no page header or
// footer text, landscape, the paper code given.
bool PrintList(DataSet& query, const QString& title, int paperSize, QWidget* owner);
// The Excel export of a list titled Title, "黑体" 18.
bool ExportList(DataSet& query, const QString& title, QWidget* owner);

class CountKeeper;
struct PageState;
struct SqlCondition;
// A list shown without pages (page size 0: every row) reads its rows block by block as
// the grid scrolls; whatever needs every row (a save, 全选, a sum, a search) reads the
// rest first, so it sees what a full read would. Paged lists read their page whole.
constexpr int kListReadBlock = 100;
void SetListReadBlock(DataSet& query, int pageSize);
// Reads page Pages.page of Table (key BM, all columns) under Condition into Query: the
// record count only when Counts says the condition or page size changed (or CountAgain),
// and the neighbouring and last pages by key from the page Shown (0: none shown yet),
// which then becomes the page read. Fields: "*" or a list of plain names.
void LoadListPage(DataSet& query, const QString& table, const SqlCondition& condition,
                  PageState& pages, int& shown, CountKeeper& counts, bool countAgain,
                  const QString& fields = QStringLiteral("*"));

// True when Table has a row whose Column starts with Prefix (bound, LIKE-escaped).
bool HasRowWithPrefix(const QString& table, const QString& column, const QString& prefix);
// True when Table has a row whose Column equals Value.
bool HasRowWithValue(const QString& table, const QString& column, const QString& value);

// A level of a code tree (goods categories, warehouses): the children of one node in a
// cached grid, new codes below the parent, the prefix checks and the level of saved rows.
class CodeTreeList {
 public:
  // Table: BM_SPLB or BM_CK; ChildMessage: the refusal of a delete with children.
  CodeTreeList(const QString& table, const QString& childMessage, QWidget* owner);
  virtual ~CodeTreeList() = default;

  DataSet query;
  QString parentCode = QStringLiteral("*");  // "*" the root
  int depth = 0;                             // level of the listed node (root 0)

  const QString& table() const { return m_table; }
  // Reopens the list on the children of Parent, which lies at Depth in the tree.
  void open(const QString& parent, int depthOfParent);
  // The save message of a code under the listed parent ("" when it passes); the later
  // failing test replaces the earlier one: prefix, empty, "*".
  QString codeMessage(const QString& code) const;
  // Walks the rows (CC := depth for each passing one), then writes in one transaction.
  bool save();
  bool hasPendingChanges() const;

 protected:
  // A further delete guard of the row (after the children guard); true allows.
  virtual bool mayDeleteRow(const QString& code) {
    Q_UNUSED(code);
    return true;
  }
  QWidget* m_owner;

 private:
  QString m_table;
  QString m_childMessage;
  QString m_seed;
};

// The goods categories: goods of the category or below it block a delete.
class CategoryList : public CodeTreeList {
 public:
  explicit CategoryList(QWidget* owner = nullptr);

 protected:
  bool mayDeleteRow(const QString& code) override;
};

// The warehouses: stock rows still holding quantity or amount block a delete.
class WarehouseList : public CodeTreeList {
 public:
  explicit WarehouseList(QWidget* owner = nullptr);

 protected:
  bool mayDeleteRow(const QString& code) override;
};

}  // namespace jxc
