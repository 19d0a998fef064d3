#pragma once
// The lines of one purchase receipt with their choice marks (RKD_MX.FLAG), for picking
// the goods of labels: loaded with an empty mark read as 'F', ticked or cleared all at
// once, and the marks stored in one transaction so the receipt shows them next time.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class Database;

class ReceiptLines {
 public:
  explicit ReceiptLines(Database& db);

  DataSet lines;
  QWidget* owner = nullptr;

  // The lines of the receipt by XH (an empty list for an unknown number).
  void load(const QString& receiptId);
  const QString& receiptId() const { return m_id; }
  // Every line 'T' (true) or 'F'.
  void choose(bool tick);
  // Writes the marks in one transaction; a failure shows "保存失败！原因：…", rolls back
  // and answers false.
  bool store();

 private:
  Database& m_db;
  QString m_id;
};

}  // namespace jxc
