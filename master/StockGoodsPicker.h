#pragma once
// What the goods picker with stock does without its window: the enabled goods of a
// category with their stock quantity in one warehouse, page by page, read-only, and the
// chosen codes. Without negative stock only goods with positive stock rows there are
// listed, and their quantity sums only those rows.
//
// The stock of the listed goods is summed per goods through the stock table's key
// (CKBM, SPBM, PH), so a page never groups the whole warehouse.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"
#include "master/GoodsPicker.h"
#include "master/PagedQuery.h"

namespace jxc {

// The grid's columns after the mark XZ, in order; JJ, CB_FLAG and HWBH hidden.
const QList<GoodsColumnDef>& StockGoodsColumns();

class StockGoodsPicker {
 public:
  struct Params {
    QString warehouse;
    QString priceColumn;  // "CBJJ" is read as "LSJ"
    QString docKind;
    bool single = false;
  };
  // Items: warehouse, price column, document kind, choice text ("0" single); missing
  // items count as empty.
  static Params ParamsOf(const QStringList& items);
  // The extra hidden columns of the grid layout and the column setup: "[SL]" for "XSD"
  // without POS_SEE_KCSL, then "[LSJ][HYJ]" without the price column's own brackets.
  static QString ExtraHiddenColumns(const Params& p);

  explicit StockGoodsPicker(const Params& p);

  Params params;
  bool allowNegative;  // ALLOW_FKC when the picker opened
  DataSet query;
  PageState pages;
  QString category = QStringLiteral("%");
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  ChosenCodes chosen;

  bool multi() const { return !params.single; }
  // The list's SQL for a page read by Seek (page size 0: every row); Args gets its values.
  QString pageSql(const PageSeek& seek, QVariantList& args) const;
  // The count query of the list and its values.
  QString countSql(QVariantList& args) const;
  // Loads Page; the count is kept while the condition and page size stay. Throws DbError.
  void load(int page = 1);
  void toggleRow(int row);
  void selectAll() { MarkLoadedRows(query, chosen, true); }
  void unselectAll() { MarkLoadedRows(query, chosen, false); }
  // True when the window may close with OK.
  bool choose();

 private:
  // FROM and WHERE of the list (without order), and their values.
  QString fromWhere(QVariantList& args) const;
  QString startCodeOfPage(int page) const;
  CountKeeper m_counts;
};

}  // namespace jxc
