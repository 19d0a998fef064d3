#pragma once
// Enter in a plain item view (one that is not a DataGrid) as in the data grids: it commits
// the cell and moves to the next editable cell (the next row's first one at the row end),
// and the current cell stays visible inside a highlighted row.
class QAbstractItemView;

namespace jxc {

void MoveToNextCellOnEnter(QAbstractItemView* view);

// The next editable, visible cell after the view's current one in visual order; false at
// the last cell. Used by MoveToNextCellOnEnter.
bool MoveToNextEditableCell(QAbstractItemView* view);

}  // namespace jxc
