#pragma once
// The goods list "商品明细表": per goods the operator's sales, returns, net figures, cost,
// margin and rate, the default store's stock, and a totals row. Modal, maximised.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"

class QComboBox;
class QRadioButton;
class QToolButton;

namespace jxc {

class DataGrid;
class GoodsDetailList;
class PickerKeyFilter;

class TFormXS203 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS203(QWidget* owner = nullptr);
  ~TFormXS203() override;

  GoodsDetailList& list() { return *m_list; }
  DataSet SQL_BM_SPLB;

  QToolButton* tbHZ = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbExit = nullptr;
  QComboBox* ComboBox_LB = nullptr;
  QRadioButton* rbShift = nullptr;  // "未交班单据"
  QRadioButton* rbToday = nullptr;  // "今日单据"
  DataGrid* DBGridEh1 = nullptr;

  void tbHZClick();
  void tbPrintClick();
  void tbDCClick();

 private:
  std::unique_ptr<GoodsDetailList> m_list;
  std::unique_ptr<PickerKeyFilter> m_keys;
};

}  // namespace jxc
