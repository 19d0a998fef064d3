#pragma once
// The direct adjustment of the stock rows of one goods in one warehouse (or of one batch
// of it), without a document: quantity, average cost, amount and expiry date, and the
// deletion of surplus rows. The rows are read when the adjustment opens and kept in a
// cache; the save writes only the values the user changed, each matched against the value
// it had when read, so a posting made meanwhile (a sale at the counter) is never undone:
// a row changed since opening is refused and read again.
#include <QDate>
#include <QString>

#include "core/db/DataSet.h"
#include "core/db/Database.h"

namespace jxc {

class StockAdjustment {
 public:
  explicit StockAdjustment(Database& db);

  // The rows of Goods in Warehouse (Batch empty: every batch), and the goods' shelf life.
  void open(const QString& warehouse, const QString& goods, const QString& batch);
  // Reads the rows again, dropping the cached edits.
  void reload();

  DataSet rows;  // SQL_ZB

  int shelfLife() const { return m_shelfLife; }
  bool showsExpiry() const { return m_shelfLife >= 1; }
  // "" or "共n条记录,有异常,请点击“-”按钮删除多余记录!" when more than one row is held.
  QString message() const;
  // The current row's expiry date (invalid when none); the window's picker follows it.
  QDate expiry() const;
  // The picker's date into the current row (only goods with a shelf life, only a change).
  void setExpiry(const QDate& date);
  // The navigator's "-": the current row leaves the cache (the database on save).
  void deleteCurrent();

  enum class SaveOutcome { Saved, Failed, Conflict };
  // One transaction; every cached change written. A failure rolls back and keeps the
  // edits; a row changed since it was read is a Conflict: rolled back and read again.
  SaveOutcome save(QString* error = nullptr);

  // The text of a refused update (a row changed meanwhile).
  static QString ConflictText();

 private:
  void wire();

  Database& m_db;
  QString m_warehouse, m_goods, m_batch;
  int m_shelfLife = 0;
  bool m_wired = false;
};

}  // namespace jxc
