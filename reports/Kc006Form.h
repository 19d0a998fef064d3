#pragma once
// 商品库存分布: the quantity of one goods per warehouse, with its own goods lookup. Modal
// and freed by its opener.
#include <QDialog>

#include "core/db/DataSet.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;

class TFormKc006 : public QDialog {
  Q_OBJECT

 public:
  static TFormKc006* CreateForGoods(QWidget* owner, const QString& goods);
  DataSet SQL_1, SQL_KC;
  QLineEdit* Edit_SPBM = nullptr;
  QLineEdit* Edit_SPMC = nullptr;
  QPushButton* btTS = nullptr;
  QLabel* stMessage = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  // The goods lookup: typed by the user (code, barcode or pinyin, with a warning when
  // nothing matches) or by the program (the exact code, silently).
  void Lookup(bool typed);
  void btTSClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  explicit TFormKc006(QWidget* owner);
  QString m_looked;
};

}  // namespace jxc
