#pragma once
// The rules of a goods row (BM_SP) edited in place in a cached grid, shared by the goods
// picker and the goods master: the code and defaults of a new goods, the checks on code
// and barcode, the pinyin initials, the look-ups of maker, feature, brand and unit, whole
// row copy and paste, the delete guard and the save of every cached change at once.
//
//   GoodsRowEditor rows(query, window);
//   rows.setCategorySource([&] { return CategoryNode{key, text, hasChildren}; });
//   ... query.open(...); rows.attach();   // after the first open
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

// The category the window has selected in its tree.
struct CategoryNode {
  QString key;               // "%" for the root
  QString text;              // the node's text ("01.食品")
  bool hasChildren = false;  // children loaded in the tree
};

// One column of the goods grid, in grid order.
struct GoodsColumnDef {
  const char* field;
  const char* label;
  int chars;     // display width in characters
  bool visible;  // shown by default
};
// Every goods column of the editing grid: BM .. QY_FLAG.
const QList<GoodsColumnDef>& GoodsColumns();
// Flag columns shown as check boxes.
bool IsGoodsFlagField(const QString& field);
// Columns with a look-up table and an ellipsis button (SCCJ, FJTX, PPMC, JLDW).
bool IsGoodsLookupField(const QString& field);
// Caption and table of a look-up column's code picker ("厂家产地"/"BM_SCCJ", ...).
QString LookupCaption(const QString& field);
QString LookupTable(const QString& field);

class GoodsRowEditor {
 public:
  // Owner receives the messages and the code pickers' windows.
  explicit GoodsRowEditor(DataSet& goods, QWidget* owner = nullptr);

  using CategorySource = std::function<CategoryNode()>;
  void setCategorySource(CategorySource source) { m_category = std::move(source); }
  // While set (the goods master's import), new rows skip the category checks and get only
  // the selected category (none for the root) and QY_FLAG 'T': the sheet fills the rest.
  bool importing = false;

  // The values of the row that was current last (texts), defaults of the next new goods.
  QString rememberedUnit;
  QString rememberedShelfLife;
  QString rememberedMethod;

  // After the goods query was opened the first time: labels, widths and hidden columns of
  // the fields, and the numeric set-text rules (kept across later opens).
  void attach();

  // Set-text rule of SCCJ, FJTX, PPMC and JLDW: true when Text (possibly replaced by the
  // found name) is to be stored; PPMC also writes PPBM.
  bool lookUp(const QString& field, QString& text);
  // The ellipsis button of a look-up column: the code picker without a filter; a choice
  // puts the row into edit and stores the name (brand: code and name).
  bool chooseFor(const QString& field);

  // 整行复制: every goods field but BM. 整行粘贴: into the current row, the barcode through
  // the barcode rule (a barcode another goods carries asks first).
  void copyRow();
  bool canPaste() const { return m_hasCopy; }
  void pasteRow();
  // 简拼: every row's JP from its name, saved.
  bool regenerateJP();

  static bool IsGreyRow(const DataRow& row);

  // SPTZ right, the row checks in order (the cursor stops on the first row missing its
  // category or code), then every cached change in one transaction; a failure rolls back
  // whole and keeps the cache. Silent leaves out "保存成功！".
  bool save(bool silent = false);
  // Before a reload: pending changes are offered for saving. False when the save was
  // wanted but failed (the reload must not drop the changes).
  bool offerSave();
  // Before closing: nothing pending, or the user leaves anyway.
  bool mayClose();
  bool hasPendingChanges() const;
  // Successful saves so far (a list counts its rows again after one).
  quint64 saves() const { return m_saves; }

 private:
  bool beforeInsert(DataSet& d);
  void newRecord(DataSet& d);
  void takeRemembered(DataSet& d);

  DataSet& m_goods;
  QWidget* m_owner;
  CategorySource m_category;
  QString m_seed;
  QString m_newCategory;
  QList<QPair<QString, QVariant>> m_copy;  // in field order
  bool m_hasCopy = false;
  quint64 m_saves = 0;
};

}  // namespace jxc
