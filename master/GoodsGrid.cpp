/*
 * Turns the shared goods column table into grid columns, choosing each column's editor from its
 * field name, and sends the look-up buttons to the row editor. The button handler keeps a
 * reference to rows, so the row editor has to live as long as the grid can still call it.
 */
#include "master/GoodsGrid.h"

#include "core/ui/DataGrid.h"
#include "master/GoodsRowEditor.h"
#include "master/PickerParts.h"

namespace jxc {

void SetUpGoodsGrid(DataGrid& grid, GoodsRowEditor& rows, bool withMark) {
  QList<GridColumn> cols;
  if (withMark) {
    GridColumn c;
    c.field = QStringLiteral("XZ");
    c.title = QStringLiteral("选择");
    c.width = PickerColumnPixels(4);
    c.editor = ColumnEditor::CheckBox;
    cols << c;
  }
  for (const GoodsColumnDef& s : GoodsColumns()) {
    GridColumn c;
    c.field = QString::fromLatin1(s.field);
    c.title = QString::fromUtf8(s.label);
    c.width = PickerColumnPixels(s.chars);
    c.visible = s.visible;
    if (IsGoodsFlagField(c.field)) c.editor = ColumnEditor::CheckBox;
    if (IsGoodsLookupField(c.field)) c.editor = ColumnEditor::Ellipsis;
    if (c.field == QLatin1String("CB_FLAG")) {
      c.editor = ColumnEditor::Lookup;
      c.lookupItems = {{QStringLiteral("M"), QStringLiteral("M")},
                       {QStringLiteral("A"), QStringLiteral("A")},
                       {QStringLiteral("N"), QStringLiteral("N")}};
    }
    cols << c;
  }
  grid.setColumns(cols);
  grid.setGreyRows(&GoodsRowEditor::IsGreyRow);
  grid.setEllipsisHandler([&rows](DataGrid& g, int column) {
    // The column is read from the grid at click time, so the optional mark in front shifts
    // nothing.
    if (column < 0 || column >= g.columnCount()) return;
    const QString field = g.column(column).field;
    RunReported(g.window(), [&] { rows.chooseFor(field); });
  });
}

}  // namespace jxc
