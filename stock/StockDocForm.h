#pragma once
// The window every stock document shows: the document window with the stock layout (the
// window named "FormCG_" and the kind) and the goods grid of the stock documents. A stock
// document window derives from it, adds its own controls and columns, and registers under
// its menu item.
#include "documents/DocumentWindow.h"

namespace jxc {

class StockDocForm : public DocumentWindow {
  Q_OBJECT

 public:
  explicit StockDocForm(std::unique_ptr<Document> doc, QWidget* parent = nullptr);

 protected:
  // The line grid's columns (the purchase grid, columns 0-14); a kind adds or changes.
  QList<GridColumn> gridColumns() const override;
  // A grid column of Field titled Title (a typed one with the editable columns' title).
  static GridColumn column(const char* field, const char* title, int width, bool editable,
                           bool visible = true);
};

}  // namespace jxc
