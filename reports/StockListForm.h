#pragma once
// The stock list behind 商品库存明细表 (one row per warehouse and goods) and
// 商品库存汇总表 (one row per goods): the current stock joined with the goods, with the
// category tree, warehouse, type box, local goods filter and brand; the pop-up opens
// records, distribution, batches and the stock adjustment. The query and totals live in
// StockReports.
#include <QWidget>

#include "core/db/DataSet.h"
#include "reports/StockReports.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace jxc {

class DataGrid;
class Report;

class TStockListForm : public QWidget {
  Q_OBJECT

 public:
  TStockListForm(bool detail, QWidget* parent);
  ~TStockListForm() override;

  DataSet SQL_KCDTB, SQL_BM_CK, SQL_BM_PP;
  QTreeWidget* tv_lb = nullptr;
  QComboBox* DBLookupComboBox_CK = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  QComboBox* DBLookupComboBox_PP = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbHZ, *tbTZ, *tbDelete, *tbDC, *tbPrint, *tbPrintFormat, *tbBL, *tbExit;
  QMenu* PopupMenu1 = nullptr;
  QAction *RKJL, *XSJL, *KCFB, *PHMX, *KCTZ = nullptr;

  // Window state of the last summary and of the row acted on.
  QString WarehouseKey = QStringLiteral("%"), WarehouseName, GoodsCode, GoodsName, PrintTitle,
          CategoryCode = QStringLiteral("%"), PrintFileName;
  bool PrintPreview = false;
  StockTotals Totals;

  void tbHZClick();
  void tbTZClick();
  void tbDeleteClick();
  void tbPrintClick();
  // Takes the current row's goods (and, in the detail, its warehouse); false when none.
  bool TakeCurrentGoods();
  void RKJLClick();
  void XSJLClick();
  void KCFBClick();
  void PHMXClick();
  void KCTZClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString layoutKey() const;
  void setFooters();
  bool m_detail;
  bool m_filling = false;
  QString m_lastWarehouseKey = QStringLiteral("%"), m_lastWarehouseName;
  std::unique_ptr<Report> m_report;
};

}  // namespace jxc
