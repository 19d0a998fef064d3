#pragma once
// The split window 拆零单 (menu item KC_CLD, document kind CLD): the stock document frame
// with the source editors in its header, lines generated from the split definition (moved
// through, never added; removed only by the grid's Ctrl+Delete), and 定义 opening the
// source goods' split definition.
#include "documents/SplitStockDocument.h"
#include "stock/StockDocForm.h"

namespace jxc {

class SplitSourcePanel;

class TFormKC_CLD : public StockDocForm {
  Q_OBJECT

 public:
  explicit TFormKC_CLD(QWidget* parent = nullptr);

  SplitStockDocument& split() { return static_cast<SplitStockDocument&>(*m_doc); }
  SplitSourcePanel* Panel_Source = nullptr;
  QToolButton* tbCL = nullptr;

  // "定义[&C]": the split definition of the source goods, modal.
  void tbCLClick();
  void runCommand(int command) override;

 protected:
  QList<GridColumn> gridColumns() const override;
  bool acceptsCommand(int command) const override;
  QVariant ownReportValue(const QString& name) const override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void deleteLine();
  void refreshSource();
};

}  // namespace jxc
