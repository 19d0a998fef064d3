#pragma once
// 结算历程: how one audited partner document has been settled (read-only, modal).
#include <QDialog>

#include "core/db/DataSet.h"

namespace jxc {

class DataGrid;

class TFormCX_JSLC : public QDialog {
  Q_OBJECT

 public:
  // The document is the header's current row; Kind its DJLX ("RKD", "THD", "XSD", "XTD").
  static TFormCX_JSLC* CreateForDoc(QWidget* owner, const QString& kind, const DataSet& header);

  DataSet table;
  DataGrid* DBGridEh1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;  // FormClose

 private:
  explicit TFormCX_JSLC(QWidget* owner);
};

}  // namespace jxc
