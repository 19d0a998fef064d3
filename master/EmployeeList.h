#pragma once
// The employees list without its window: all rows of BM_YG in a cached grid, new codes
// from "001", login names from the name's pinyin initials, the default-warehouse list,
// the cash float editable only by the built-in administrator, and the save checks.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class EmployeeList {
 public:
  explicit EmployeeList(QWidget* owner = nullptr);

  DataSet query;
  DataSet warehouses;  // enabled warehouses, not limited by the user's rights

  // Opens the warehouses ("QX") and "select * from BM_YG order by BM".
  void open();
  // The first message a row gets ("" when it passes): an empty code, an empty login name,
  // then a login name that is "admin" or that an earlier row holds (without regard to
  // case).
  QString rowMessage(const DataSet& d, int row) const;
  bool save();
  bool hasPendingChanges() const;
  // The text given for the default warehouse (MRCK) becomes the warehouse's code: a code or
  // a name of a listed warehouse; empty clears it. False (after the message) otherwise.
  bool takeWarehouseText(QString& text) const;

 private:
  QWidget* m_owner;
  QString m_seed;
};

}  // namespace jxc
