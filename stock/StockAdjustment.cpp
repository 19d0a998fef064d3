/*
 * Lets a user correct the stock rows of one warehouse and goods, optionally narrowed to a batch.
 * open() remembers the key and reload() queries with it, so the same selection can be fetched
 * again after a conflict. Edits collect in the row set, where handlers keep the amount in step,
 * until save() writes them in one transaction.
 */
#include "stock/StockAdjustment.h"

#include "core/app/NumericFields.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/text/DateText.h"
#include "core/text/Rounding.h"

namespace jxc {

StockAdjustment::StockAdjustment(Database& db) : rows(&db), m_db(db) {}

// save() recognises a conflict by this text at the start of the error, so changing the wording
// here affects that test too.
QString StockAdjustment::ConflictText() {
  return QStringLiteral("要更新的记录已不存在（可能已被其他用户删除或修改）");
}

void StockAdjustment::open(const QString& warehouse, const QString& goods, const QString& batch) {
  m_warehouse = warehouse;
  m_goods = goods;
  m_batch = batch;
  m_shelfLife = m_db.scalar(QStringLiteral("select BZQX from BM_SP where BM=?"), {goods}).toInt();
  reload();
}

void StockAdjustment::reload() {
  // With no batch given, the rows of all batches of the goods are loaded.
  if (m_batch.isEmpty())
    rows.open(QStringLiteral("select * from KC_KCDTB where CKBM=? and SPBM=?"),
              {m_warehouse, m_goods});
  else
    rows.open(QStringLiteral("select * from KC_KCDTB where CKBM=? and SPBM=?\nand PH=?"),
              {m_warehouse, m_goods, m_batch});
  wire();
  rows.first();
}

void StockAdjustment::wire() {
  // reload() comes through here each time; the flag keeps the handlers from being attached twice.
  if (m_wired) return;
  m_wired = true;
  HookNumericSetText(rows, DecimalTextHandler());
  // Amount is cost price times quantity, rounded: 2.5 at a quantity of 4 gives 10. It is hooked to
  // both factors, so editing either one recalculates it.
  auto amount = [](DataSet& ds, const QString&) {
    ds.setValue(QStringLiteral("KCJE"),
                RoundAmount(QStringLiteral("库存金额"), ds.asDouble(QStringLiteral("CBJJ")) *
                                                            ds.asDouble(QStringLiteral("KCSL"))));
  };
  rows.setOnChange(QStringLiteral("KCSL"), amount);
  rows.setOnChange(QStringLiteral("CBJJ"), amount);
}

QString StockAdjustment::message() const {
  const int n = rows.isOpen() ? rows.recordCount() : 0;
  // No row or a single row needs no message; from two rows on, the text carries the count.
  if (n <= 1) return QString();
  return QStringLiteral("共%1条记录,有异常,请点击“-”按钮删除多余记录!").arg(n);
}

QDate StockAdjustment::expiry() const {
  if (!rows.isOpen() || rows.isEmpty() || rows.isNull(QStringLiteral("BZQZ"))) return QDate();
  const std::optional<QDateTime> d = DateTimeFromValue(rows.value(QStringLiteral("BZQZ")));
  return d && d->isValid() ? d->date() : QDate();
}

void StockAdjustment::setExpiry(const QDate& date) {
  if (!showsExpiry() || !date.isValid() || !rows.isOpen() || rows.isEmpty()) return;
  // An unchanged date returns early, so it does not open an edit or mark the row as modified.
  if (expiry() == date) return;
  // An edit already under way is continued, and the post below stores its other values too.
  if (rows.state() == DataSetState::Browse) rows.edit();
  rows.setValue(QStringLiteral("BZQZ"), QDateTime(date, QTime(0, 0)));
  rows.post();
}

void StockAdjustment::deleteCurrent() {
  if (!rows.isOpen() || rows.isEmpty()) return;
  rows.deleteRecord();
}

StockAdjustment::SaveOutcome StockAdjustment::save(QString* error) {
  if (!rows.isOpen()) return SaveOutcome::Saved;
  if (rows.state() != DataSetState::Browse) rows.post();
  try {
    Transaction tx(m_db);
    rows.applyUpdates(QStringLiteral("KC_KCDTB"), QStringLiteral("CKBM;SPBM;PH"));
    // The database commits before the row set drops its pending changes; if the commit throws,
    // they are still there for another try.
    tx.commit();
    rows.commitUpdates();
  } catch (const DbError& e) {
    if (error) *error = e.text();
    if (e.text().startsWith(ConflictText())) {
      // Fetches the rows as they now stand, which gives up the user's edits; other failures keep
      // them.
      reload();
      return SaveOutcome::Conflict;
    }
    return SaveOutcome::Failed;
  }
  return SaveOutcome::Saved;
}

}  // namespace jxc
