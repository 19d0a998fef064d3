#pragma once
// The goods grid of the windows that edit goods rows in place (goods picker, goods
// master): the goods columns with their check boxes, costing-method list and look-up
// buttons, the grey rows of disabled goods, optionally the selection mark first.
namespace jxc {

class DataGrid;
class GoodsRowEditor;

void SetUpGoodsGrid(DataGrid& grid, GoodsRowEditor& rows, bool withMark);

}  // namespace jxc
