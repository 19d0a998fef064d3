#pragma once
// The goods master list without its window: the goods of the selected category node (the
// root all goods, enabled or not), page by page with a filter, edited by the goods row
// rules (GoodsRowEditor); an import mode in which new rows skip the category checks.
#include <QString>

#include "core/db/DataSet.h"
#include "master/GoodsPicker.h"
#include "master/GoodsRowEditor.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

class GoodsList {
 public:
  explicit GoodsList(QWidget* owner = nullptr);

  DataSet query;
  GoodsRowEditor rows;
  PageState pages;
  // The selected tree node: its key ("%" the root, a category code, "??", "@@", a code no
  // category row knows, "AddNewCode", "RefreshTreeView"), its text and whether it has
  // child nodes.
  CategoryNode node{QStringLiteral("%"), QStringLiteral("商品类别"), false};
  QString filterItem = QStringLiteral("全部");
  QString filterText;

  void setImporting(bool on) { rows.importing = on; }
  bool importing() const { return rows.importing; }

  // The category condition of a node key.
  static SqlCondition CategoryCondition(const QString& key);
  // The category condition and the filter, joined with " and ".
  SqlCondition condition() const;
  // Offers to save pending changes (a wanted save that fails keeps the page: false), then
  // loads the current page. Throws DbError.
  bool load();
  bool save() { return rows.save(); }
  bool hasPendingChanges() const { return rows.hasPendingChanges(); }

 private:
  bool m_attached = false;
  CountKeeper m_counts;
  int m_shown = 0;  // the page the query holds
  quint64 m_saves = 0;
};

}  // namespace jxc
