#pragma once
// The goods master list without its window: the goods of the selected category node (the
// root all goods, enabled or not), page by page with a filter, and the goods row rules the
// list edits by: new goods below a leaf category with their code and defaults, code,
// barcode and name entry, the delete guard and the save; an import mode in which new rows
// get only the category and the flag.
#include <QString>

#include "core/db/DataSet.h"
#include "master/BLL_1.h"
#include "master/PickerParts.h"

class QWidget;

namespace jxc {

class GoodsList {
 public:
  explicit GoodsList(QWidget* owner = nullptr);

  DataSet query;
  PageState pages;
  // The selected tree node: its key ("%" the root, a category code, "??", "@@", a code
  // no category row knows, "AddNewCode", "RefreshTreeView"), its text and whether it
  // has child nodes.
  QString categoryKey = QStringLiteral("%");
  QString nodeText = QStringLiteral("商品类别");
  bool nodeHasChildren = false;
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  bool importing = false;
  // Values of the row that was current last, defaults of the next new goods.
  QString lastUnit, lastShelfLife, lastCosting;

  // The category condition of a node key and the filter, joined with " and ".
  static SqlCondition CategoryCondition(const QString& key);
  SqlCondition condition() const;
  // Offers to save pending changes (Yes saves; a failed save keeps the page, false), then
  // loads the current page. Throws DbError.
  bool load();
  bool save();
  bool regenerateJP();
  bool hasPendingChanges() const;

 private:
  bool insertAllowed();
  QWidget* m_owner;
  QString m_seed;
};

}  // namespace jxc
