#pragma once
// Price management without its window: the enabled goods of a category narrowed by price
// conditions and a text filter, prices edited in the cached list or recomputed as a
// percentage above or below a base price, and one transaction that writes them.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"

class QComboBox;
class QWidget;

namespace jxc {

class PriceManagerList {
 public:
  explicit PriceManagerList(QWidget* owner = nullptr);

  // The price combos' texts by index (进价, 零售价, 会员价) and their columns.
  static const QStringList& PriceTexts();
  static QString GetPrice(int index);  // JJ, LSJ, HYJ; "" for another index
  // Fills a combo with the three price texts and selects Index.
  static void AddPriceList(QComboBox* box, int index);

  DataSet query;
  QString category = QStringLiteral("%");  // the selected node's code
  // The three condition rows 等于, 大于 and 小于: a price index and a value text (a text
  // that is not a number leaves the row out).
  struct Condition {
    int price = 1;
    QString value;
  };
  Condition conditions[3];
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  int basePrice = 0;
  QString retailPercent;  // "" = leave the retail price
  QString memberPercent;

  // [PriceManager] LSJ and HYJ.
  void readSettings();
  void writeSettings() const;

  // 汇总: the goods of the category under the conditions, then the text filter. Throws
  // DbError.
  void list();
  // The text filter over the listed rows (none for an empty text).
  void applyFilter();
  // 调价 over the rows the filter shows; a row without a base price is left as it is; a
  // computed price out of range stops it before any row changes. True after "调价成功！".
  bool adjust();
  // 保存: every cached change in one transaction.
  bool save();
  bool hasPendingChanges() const;
  // Closing: nothing pending, or the user leaves anyway (the changes are dropped).
  bool mayClose();

 private:
  QWidget* m_owner;
  bool m_attached = false;
};

}  // namespace jxc
