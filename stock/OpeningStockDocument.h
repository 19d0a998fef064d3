#pragma once
// The opening stock document (QCKCD, goods in when the system is taken into use) on the
// stock document frame: no partner, handler, payment or print; a number list of every
// stored number; every line needs a quantity (an 'N' line still moves no stock); the
// amount follows quantity and price, a typed amount stays. Audit puts the lines into
// stock and, for batch goods with both dates, writes the goods' shelf life BZQX alone.
#include <QStringList>

#include "documents/Document.h"

namespace jxc {

class OpeningStockDocument : public Document {
  Q_OBJECT

 public:
  explicit OpeningStockDocument(Database& db, QObject* parent = nullptr);

  // Every stored number, ascending ("select ID from QCKCD_ZB order by ID").
  QStringList storedNumbers() const;

 protected:
  void copyLine(const QueryResult&, int) override {}
  bool needsQuantity(const QString&) const override { return true; }
  std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)> lineStep(
      int mode) override;
};

// The audit step of an opening-stock line of batch goods: BZQX of the goods := the days
// between the line's production and expiry dates when it holds both; only that column is
// written, and a failure leaves the goods as they are.
void UpdateShelfLifeFromLine(Database& db, const PostingLine& line);

}  // namespace jxc
