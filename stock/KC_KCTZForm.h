#pragma once
// The stock adjustment dialog 库存调整 (TFormKC_KCTZ): quantity, average cost, amount and
// expiry date of the stock rows of one goods in one warehouse (or one batch), and the
// deletion of surplus rows; shown modally by the stock reports through the window slot.
#include <QDialog>
#include <memory>

#include "stock/StockAdjustment.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class TFormKC_KCTZ : public QDialog {
  Q_OBJECT

 public:
  static TFormKC_KCTZ* CreateForStock(QWidget* owner, const QString& warehouse,
                                      const QString& warehouseName, const QString& goods,
                                      const QString& goodsName, const QString& batch);

  StockAdjustment& adjustment() { return m_adj; }

  QLineEdit* DBEdit_KCSL = nullptr;
  QLineEdit* DBEdit_CBJJ = nullptr;
  QLineEdit* DBEdit_KCJE = nullptr;
  QLineEdit* DBEdit_PH = nullptr;
  QLabel* Label_BZQZ = nullptr;
  QDateEdit* DateTimePicker_BZQZ = nullptr;
  QList<QToolButton*> DBNavigator1;  // first, prior, next, last, delete
  QLabel* Label_Msg = nullptr;
  QPushButton* BitBtn1 = nullptr;  // 保存(&S)
  QPushButton* BitBtn2 = nullptr;  // 退出(&E)

  void BitBtn1Click();
  void SQL_ZBAfterDelete();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit TFormKC_KCTZ(QWidget* owner);
  void buildUi();
  void showRow();
  void edited(QLineEdit* box, const QString& field);

  StockAdjustment m_adj;
  bool m_refreshing = false;
};

}  // namespace jxc
