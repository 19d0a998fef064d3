#pragma once
// What the goods picker does without its window: the mode from the caller's list, the
// enabled goods of a category page by page with the filter, the chosen codes kept across
// pages, filters and categories in ticking order, the add-new-code list, and the choice.
// The goods rows themselves are edited by the rules of GoodsRowEditor.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"
#include "master/GoodsRowEditor.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

// The help text of the goods pickers (帮助[&H]).
QString GoodsPickerHelpText();

// Codes in the order they were chosen, each at most once.
class ChosenCodes {
 public:
  const QStringList& codes() const { return m_codes; }
  bool contains(const QString& code) const { return m_codes.contains(code); }
  bool isEmpty() const { return m_codes.isEmpty(); }
  // Appends a code not chosen yet (true), or removes a chosen one (false).
  bool toggle(const QString& code);
  void add(const QString& code);
  void remove(const QString& code);

 private:
  QStringList m_codes;
};

// The calculated selection mark XZ ("选择") of a goods list: 'T' for a chosen code in
// multi choice, else 'F'. Chosen must outlive Query's rows.
void AddChosenMark(DataSet& query, const ChosenCodes& chosen, bool multi);
// A click in the mark of Row: its code chosen or no longer chosen.
void ToggleChosenRow(DataSet& query, ChosenCodes& chosen, int row);
// 全选 (On) / 全撤 over every row of the list (the rows not read yet are read first); back
// to the first row.
void MarkLoadedRows(DataSet& query, ChosenCodes& chosen, bool on);
// The row under the cursor when nothing is chosen yet.
void ChooseCurrentWhenNone(const DataSet& query, ChosenCodes& chosen);

// The record count of a list is kept while its condition and page size stay: the page
// buttons do not count again; another condition, page size or a save does.
class CountKeeper {
 public:
  bool needsCount(const SqlCondition& c, int pageSize) const;
  void counted(const SqlCondition& c, int pageSize);
  void invalidate() { m_valid = false; }

 private:
  bool m_valid = false;
  QString m_text;
  QVariantList m_values;
  int m_pageSize = 0;
};

class GoodsPicker {
 public:
  enum class Mode { Multi, Single, AddNewCode };
  // Params: item 0 the mode text ("@@AddNewCode@@"), item 1 the choice text ("0" single).
  static Mode ModeOf(const QStringList& params);

  explicit GoodsPicker(Mode mode, QWidget* owner = nullptr);

  DataSet query;
  GoodsRowEditor rows;
  PageState pages;
  Mode mode;
  QString category = QStringLiteral("%");
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  ChosenCodes chosen;

  bool multi() const { return mode == Mode::Multi; }
  // "LB like ? and QY_FLAG='T'" with the category key + "%", and the filter.
  SqlCondition condition() const;
  // Reloads the list at Page (pending changes offered for saving first); false when a
  // wanted save failed and the list stayed. Throws DbError from the queries.
  bool load(int page = 1);
  // Toggles the mark of a row of the page (multi choice only).
  void toggleRow(int row);
  // 全选 / 全撤 on the listed rows (the page, or every row without pages); both return to
  // the first row.
  void selectAll();
  void unselectAll();
  // Choosing: the row under the cursor when nothing is chosen; true when the window may
  // close with OK (something chosen, and unsaved rows answered).
  bool choose();
  // Saves the page (the list is counted again at the next load).
  bool save();

 private:
  void reload(int page);
  QWidget* m_owner;
  CountKeeper m_counts;
  quint64 m_saves = 0;
  bool m_attached = false;
};

}  // namespace jxc
