/*
 * Describes the opening stock document and supplies the extra step run for its lines on posting.
 * lineStep hands out a function that passes lines of batch goods to UpdateShelfLifeFromLine, which
 * turns the two dates into a number of days on the goods. A database error there is swallowed so
 * that posting goes on.
 */
#include "stock/OpeningStockDocument.h"

#include "core/app/DataModuleUtils.h"
#include "core/db/DbError.h"
#include "core/text/DateText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

DocumentKind openingSpec() {
  DocumentKind s;
  s.kind = QStringLiteral("QCKCD");
  s.caption = QStringLiteral("期初商品库存单");
  s.partner = false;
  s.handler = false;
  s.keepDateOnNew = true;
  s.print = false;
  s.stockSign = 1;
  s.listPrice = false;
  s.importKey = QStringLiteral("QCKCD");
  s.quantityTimesPrice = true;
  return s;
}

// Gives nothing for a null or unreadable value and drops the time of day, so that whole days are
// counted.
std::optional<QDate> dateOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const std::optional<QDateTime> d = DateTimeFromValue(v);
  if (!d || !d->isValid()) return std::nullopt;
  return d->date();
}

}  // namespace

OpeningStockDocument::OpeningStockDocument(Database& db, QObject* parent)
    : Document(openingSpec(), db, parent) {}

QStringList OpeningStockDocument::storedNumbers() const {
  QStringList out;
  for (const QVariantList& r :
       m_db.query(QStringLiteral("select ID from QCKCD_ZB order by ID")).rows)
    out << r.value(0).toString();
  return out;
}

void UpdateShelfLifeFromLine(Database& db, const PostingLine& line) {
  const std::optional<QDate> from = dateOf(line.productionDate);
  const std::optional<QDate> to = dateOf(line.expiry);
  if (!from || !to) return;
  try {
    // Production on 1 March and expiry on 31 March store 30.
    db.exec(QStringLiteral("update BM_SP set BZQX=? where BM=?"),
            {int(from->daysTo(*to)), line.goods});
  } catch (const DbError&) {
    // The shelf life is a convenience for later receipts; the opening stock posts anyway.
  }
}

std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
OpeningStockDocument::lineStep(int mode) {
  // Other modes get an empty function, so the shelf life is not touched or reset by them.
  if (mode != 1) return {};
  return [](Database& db, const PostingLine& line, const std::optional<StockRow>&) {
    if (line.method == QLatin1String("A")) UpdateShelfLifeFromLine(db, line);
  };
}

}  // namespace jxc
