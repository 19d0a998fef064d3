#pragma once
// The manager discount of a saved sales-out document: the lines' prices, discounts and
// amounts are changed (the line arithmetic follows every edit; lines are neither added nor
// removed) and a signer holding the right "SJTZ" signs them with his login password. The
// signer's name and the lines are written in one transaction, and only while the document
// is still unaudited.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class Database;

// Where the window puts the focus after a refused confirmation.
enum class DiscountFocus { None, Signer, Password };

class ManagerDiscount {
 public:
  explicit ManagerDiscount(Database& db, QWidget* owner = nullptr);
  ManagerDiscount(const ManagerDiscount&) = delete;
  ManagerDiscount& operator=(const ManagerDiscount&) = delete;

  // Opens the signers, the header and the lines of document Id.
  void open(const QString& id);
  void close();

  DataSet header;   // SQL_ZB
  DataSet lines;    // SQL_MX
  DataSet signers;  // SQL_BM_YG: every enabled employee

  double totalQuantity() const;
  double totalAmount() const;
  QString signerName(const QString& code) const;

  // BitBtn1Click: true when written (the dialog then closes). A refusal shows its
  // message (warning, "提示：") and sets *focus.
  bool confirm(const QString& signer, const QString& password, DiscountFocus* focus = nullptr);

 private:
  bool fail(const QString& text, DiscountFocus where, DiscountFocus* focus);

  Database& m_db;
  QWidget* m_owner;
  QString m_id;
  bool m_recalc = true;
  bool m_wired = false;
};

}  // namespace jxc
