#pragma once
// 商品进销存台帐: goods and batch lists on the left, the ledger of the chosen goods on the
// right, with 更新库存 and 重摊成本. The rows and both actions live in GoodsLedger.
#include <QDate>
#include <QWidget>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "reports/GoodsLedger.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace jxc {

class TFormCX_TZ : public QWidget {
  Q_OBJECT

 public:
  explicit TFormCX_TZ(QWidget* parent = nullptr);
  ~TFormCX_TZ() override;

  // The opener of the stock windows: shows the window (or creates it), sets the warehouse
  // and dates, filters the goods list on the code and runs the summary.
  static TFormCX_TZ* OpenForGoods(const QString& warehouse, const QDate& from, const QDate& to,
                                  const QString& goods);

  GoodsLedger ledger;
  DataSet SQL_BM_SP, SQL_PH, SQL_BM_CK;

  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  DataGrid* DBGridEh1 = nullptr;  // goods
  DataGrid* DBGridEh3 = nullptr;  // batches
  DataGrid* DBGridEh2 = nullptr;  // ledger
  QComboBox* DBLookupComboBox_CK = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QToolButton *tbHZ, *tbPrint, *tbDC, *tbUpdateKC, *tbUpdateCB, *tbExit;

  void tbHZClick();
  void tbUpdateKCClick();
  void tbUpdateCBClick();
  void tbPrintClick();
  void tbDCClick();
  void DBGridEh2DblClick();
  void reloadGoods();
  void reloadBatches();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

}  // namespace jxc
