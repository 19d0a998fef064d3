#pragma once
// The twin record windows of one goods (purchase receipts, sales-out lines): a period,
// a partner filter, the list with its total row, title sort, print and export.
#include <QDialog>

#include "core/db/DataSet.h"
#include "reports/GoodsRecords.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TGoodsRecordsForm : public QDialog {
  Q_OBJECT

 public:
  TGoodsRecordsForm(QWidget* owner, RecordsKind kind, const QString& warehouse,
                    const QString& warehouseName, const QString& goods, const QString& goodsName);

  DataSet SQL_1;
  QLineEdit* Edit1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* ComboBox_sd = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbHZ, *tbDC, *tbPrint, *tbExit;

  void tbHZClick();

 private:
  RecordsKind m_kind;
  QString m_warehouse, m_goods, m_title;
};

}  // namespace jxc
