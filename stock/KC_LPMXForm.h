#pragma once
// The missed-goods list 漏盘商品明细表, modal: stock rows of a warehouse whose goods were
// not counted, against a saved stocktaking document (mode 0) or the counting sheet (1).
#include <QDialog>

#include "core/db/DataSet.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormKC_LPMX : public QDialog {
  Q_OBJECT

 public:
  static TFormKC_LPMX* CreateForCheck(QWidget* owner, const QString& docId,
                                      const QString& warehouse, int mode);

  DataSet SQL_LP;
  DataGrid* DBGridEh1 = nullptr;
  QComboBox* DBLookupComboboxEh_LB = nullptr;
  QLineEdit* LabeledEdit1 = nullptr;
  QToolButton* tbHZ = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbExit = nullptr;

  void tbHZClick();
  void tbDCClick();
  void tbPrintClick();

 private:
  TFormKC_LPMX(QWidget* owner, const QString& docId, const QString& warehouse, int mode);
  DataSet m_categories;
  QString m_docId, m_warehouse;
  int m_mode = 0;
};

}  // namespace jxc
