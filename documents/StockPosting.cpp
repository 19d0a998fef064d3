/*
 * Posts document lines into the stock table KC_KCDTB, whose rows are addressed by warehouse, goods
 * and batch, and spreads quantities over the batches in stock. RunPosting() opens one transaction,
 * runs the guard, gets the lines and passes them to PostStockLine() from the last to the first; it
 * commits only after the lines and the closing steps went through. Failures travel as exceptions
 * and end in its PostingResult. The allocation functions only read: they propose batches with
 * their dates and cost, built on BatchesWithStock().
 */
#include "documents/StockPosting.h"

#include "core/app/DataModuleUtils.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/RelativeUpdate.h"
#include "core/db/Transaction.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

// The three placeholders come last in each statement, so the values are always bound as warehouse,
// goods, batch after any others.
const QString kWhereKey = QStringLiteral(" where CKBM=? and SPBM=? and PH=?");

// An empty date is stored as Null.
QVariant dateValue(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
  return v;
}

// The batch part of the key: no batch is the empty text, never Null (a Null would match no
// row and could not be stored in the key).
QString batchKey(const QString& batch) { return batch.isNull() ? QStringLiteral("") : batch; }

StockRow rowFrom(const QueryResult& r, int i) {
  StockRow s;
  const QVariantList& v = r.rows[i];
  auto at = [&](const char* name) {
    const int c = r.columnIndex(QString::fromLatin1(name));
    // A column absent from the result gives an empty value, which turns into empty text or 0
    // instead of an index error.
    return c < 0 ? QVariant() : v[c];
  };
  s.PH = at("PH").toString();
  s.SCRQ = at("SCRQ");
  s.BZQZ = at("BZQZ");
  s.KCSL = at("KCSL").toDouble();
  s.KCJE = at("KCJE").toDouble();
  s.CBJJ = at("CBJJ").toDouble();
  return s;
}

// The stored quantity figures are kept to the column's four decimals.
double stored(double v) { return RoundTo(4, v); }

}  // namespace

double RoundOrThrow(int decimals, const QString& caption, double value) {
  // The range test looks at the rounded value, which is also the one returned and named in the
  // message.
  const double r = RoundTo(decimals, value);
  if (IsOutOfRange(r))
    throw DbError(
        DbErrorKind::Other,
        QStringLiteral("[%1]的值[%2]超出允许范围！").arg(caption, ShortestDecimalText(r)));
  return r;
}

QString NegativeStockText(const QString& verb, const QString& subject, double before) {
  return verb + QStringLiteral("后，") + subject + QStringLiteral("的库存数量(") +
         ShortestDecimalText(stored(before)) + QStringLiteral(")将为负数！");
}

std::optional<StockRow> ReadStockRow(Database& db, const QString& warehouse, const QString& goods,
                                     const QString& batch) {
  const QueryResult r =
      db.query(QStringLiteral("select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB") + kWhereKey,
               {warehouse, goods, batchKey(batch)});
  if (r.rows.isEmpty()) return std::nullopt;
  return rowFrom(r, 0);
}

// Moves one stock row by a signed quantity and amount, then recomputes its average cost from the
// new totals. With 10 pieces worth 100 in stock, a move of 10 worth 120 with sign 1 gives 20 worth
// 220 and a cost of 11. It writes before it tests for negative stock, so it must run inside a
// transaction that the caller abandons on an exception.
PostedRow PostStockLine(Database& db, const StockMove& move, int sign, const QString& verb,
                        const QString& subject, const PostStockOptions& options) {
  const double dq = sign * move.quantity;
  const double da = sign * move.amount;
  // Out-of-range line values fail here, before anything is written.
  RoundOrThrow(4, QStringLiteral("库存数量"), dq);
  RoundOrThrow(4, QStringLiteral("库存金额"), da);
  const QVariant scrq = dateValue(move.productionDate);
  const QVariant bzqz = dateValue(move.expiry);
  const QVariantList key{move.warehouse, move.goods, batchKey(move.batch)};

  const QString stockTable = QStringLiteral("KC_KCDTB");
  // The update adds the differences to whatever the row holds at that moment, so two stations
  // posting the same goods do not overwrite each other's figures. The text stops before the where
  // clause so that the date columns can be appended.
  const QString moveSql = RelativeUpdateSql(
      db.dialect(), stockTable,
      {{QStringLiteral("KCSL"), CatalogueScale(db, stockTable, QStringLiteral("KCSL"))},
       {QStringLiteral("KCJE"), CatalogueScale(db, stockTable, QStringLiteral("KCJE"))}},
      QString());
  auto update = [&]() {
    // Keeping the dates concerns only a row that exists; the insert below stores the dates of the
    // move in any case.
    if (options.keepExistingDates) return db.exec(moveSql + kWhereKey, QVariantList{dq, da} + key);
    return db.exec(moveSql + QStringLiteral(", SCRQ=?, BZQZ=?") + kWhereKey,
                   QVariantList{dq, da, scrq, bzqz} + key);
  };

  PostedRow out;
  // No row changed means that this batch has no stock row yet.
  if (update() == 0) {
    try {
      // The cost starts at 0 and is set further down once the quantity is known to be positive; a
      // row created by an outgoing move keeps 0.
      db.exec(QStringLiteral("insert into KC_KCDTB (CKBM,SPBM,PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ) "
                             "values (?,?,?,?,?,?,?,0)"),
              key + QVariantList{scrq, bzqz, stored(dq), stored(da)});
      out.created = true;
    } catch (const DbError& e) {
      // Another station created the row after our update found none: move it instead.
      if (e.isConnectionLost() || update() == 0) throw;
    }
  }

  // Read back because the stored figures may include what another station posted; the moved
  // quantity alone does not tell the new stock.
  const std::optional<StockRow> row = ReadStockRow(db, move.warehouse, move.goods, move.batch);
  if (!row) throw DbError(DbErrorKind::Other, QStringLiteral("库存记录写入后读不到！"));
  out.KCSL = row->KCSL;
  out.KCJE = row->KCJE;
  out.CBJJ = row->CBJJ;
  // Worked back from the row after the move, so it fits the figures just read; the rounding
  // removes the noise of the subtraction.
  out.before = stored(row->KCSL - dq);
  RoundOrThrow(4, QStringLiteral("库存数量"), out.KCSL);
  RoundOrThrow(4, QStringLiteral("库存金额"), out.KCJE);

  // At zero or negative stock an average has no meaning and the division could fail, so the former
  // cost stays in the row.
  if (out.KCSL > 0) {
    const double cbjj = RoundOrThrow(Pub_DJ_XSW, QStringLiteral("成本均价"), out.KCJE / out.KCSL);
    if (cbjj != out.CBJJ) {
      db.exec(QStringLiteral("update KC_KCDTB set CBJJ=?") + kWhereKey, QVariantList{cbjj} + key);
      out.CBJJ = cbjj;
    }
  }
  // Tested on the stored result, so moves made by others in the meantime count as well. The
  // message names the quantity before this move.
  if (options.negativeTest && !Pub_ALLOW_FKC && out.KCSL < 0)
    throw DbError(DbErrorKind::Other, NegativeStockText(verb, subject, out.before));
  return out;
}

std::vector<StockRow> BatchesWithStock(Database& db, const QString& warehouse,
                                       const QString& goods) {
  const QueryResult r = db.query(
      QStringLiteral("select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM=? and SPBM=? "
                     "and KCSL>0 order by PH asc"),
      {warehouse, goods});
  std::vector<StockRow> out;
  for (int i = 0; i < r.rows.size(); ++i) out.push_back(rowFrom(r, i));
  return out;
}

double LastPurchasePrice(Database& db, const QString& goods) {
  return db.scalar(QStringLiteral("select JJ from BM_SP where BM=?"), {goods}).toDouble();
}

namespace {

// The common walk: portions from Rows oldest first, then the rest at JJ.
std::vector<BatchPortion> walk(Database& db, const std::vector<StockRow>& rows,
                               const QString& goods, double quantity, bool wholeOnFirst,
                               const QString& restBatch) {
  std::vector<BatchPortion> out;
  double remaining = quantity;
  for (const StockRow& r : rows) {
    if (remaining == 0) break;
    BatchPortion p;
    p.PH = r.PH;
    p.SCRQ = r.SCRQ;
    p.BZQZ = r.BZQZ;
    p.CBJJ = r.CBJJ;
    // For a quantity of 10 over rows holding 4 and 8, the portions are 4 and 6. With wholeOnFirst
    // the first row gets all 10, even beyond its stock.
    p.SL = (wholeOnFirst || r.KCSL > remaining) ? remaining : r.KCSL;
    out.push_back(p);
    // Without rounding, 0.3 less 0.1 less 0.2 leaves a tiny remainder instead of 0, and the loop
    // and the test below would produce a needless extra portion.
    remaining = RoundTo(Pub_SL_XSW, remaining - p.SL);
  }
  // What the stock does not cover becomes one more portion without dates, at the last purchase
  // price and marked as not from stock. With 4 in stock and 10 wanted, it holds 6.
  if (remaining != 0) {
    BatchPortion p;
    p.PH = restBatch;
    p.CBJJ = LastPurchasePrice(db, goods);
    p.SL = remaining;
    p.fromStock = false;
    out.push_back(p);
  }
  return out;
}

}  // namespace

std::vector<BatchPortion> AllocateBatches(Database& db, const QString& warehouse,
                                          const QString& goods, double quantity,
                                          const QString& currentBatch) {
  // Written as a negation so that a NaN is turned away together with zero and negative quantities.
  if (!(quantity > 0)) return {};
  const std::vector<StockRow> rows = BatchesWithStock(db, warehouse, goods);
  if (!currentBatch.isEmpty()) {
    for (const StockRow& r : rows) {
      // The batch already on the line stays if it covers the whole quantity. If it falls short,
      // the walk starts from the first batch and gives the current one no preference.
      if (r.PH == currentBatch && r.KCSL >= quantity) {
        BatchPortion p{r.PH, r.SCRQ, r.BZQZ, r.CBJJ, quantity, true};
        return {p};
      }
    }
  }
  // The uncovered rest may stay on the current batch only where negative stock is allowed;
  // otherwise it gets no batch.
  return walk(db, rows, goods, quantity, false, Pub_ALLOW_FKC ? currentBatch : QString());
}

std::vector<BatchPortion> AllocateForCopy(Database& db, const QString& warehouse,
                                          const QString& goods, const QString& method,
                                          double quantity) {
  const std::vector<StockRow> rows = BatchesWithStock(db, warehouse, goods);
  // Only method A is split over several batches; for other methods the whole quantity goes on the
  // first row with stock.
  return walk(db, rows, goods, quantity, method != QLatin1String("A"), QString());
}

BatchPortion LineCostOnFill(Database& db, const QString& warehouse, const QString& goods,
                            const QString& method) {
  BatchPortion p;
  p.SL = 1;
  // Goods of method N leave here with the quantity 1 and no look at the stock.
  if (method == QLatin1String("N")) return p;
  const std::vector<StockRow> rows = BatchesWithStock(db, warehouse, goods);
  if (!rows.empty()) {
    p.PH = rows.front().PH;
    p.SCRQ = rows.front().SCRQ;
    p.BZQZ = rows.front().BZQZ;
    p.CBJJ = rows.front().CBJJ;
  } else {
    // With nothing in stock the line still gets a cost, and fromStock tells the caller that no
    // stock row stands behind it.
    p.CBJJ = LastPurchasePrice(db, goods);
    p.fromStock = false;
  }
  return p;
}

std::vector<PostingLine> ReadStoredLines(Database& db, const QString& linesTable, const QString& id,
                                         const QString& amountColumn, int direction) {
  // Table and column names cannot be bound as parameters, so they pass these checks before they
  // are put into the SQL text.
  const QString table = CheckedTableName(linesTable);
  const QString amount = CheckedColumnName(table, amountColumn);
  const QString price = CheckedColumnName(table, QStringLiteral("DJ"));
  const QueryResult r =
      db.query(QStringLiteral("select CB,SPBM,PH,SCRQ,BZQZ,SL,%1,%2 from %3 where ID=? order by XH")
                   .arg(amount, price, table),
               {id});
  std::vector<PostingLine> out;
  for (int i = 0; i < r.rows.size(); ++i) {
    const QVariantList& v = r.rows[i];
    PostingLine l;
    // The zero-based position in XH order, which RunPosting() reports as failedRow when this line
    // fails. The indexes below follow the select list, so both must change together.
    l.row = i;
    l.method = v[0].toString();
    l.goods = v[1].toString();
    l.batch = v[2].toString();
    l.productionDate = v[3];
    l.expiry = v[4];
    l.quantity = v[5].toDouble();
    l.amount = v[6].toDouble();
    l.price = v[7].toDouble();
    l.direction = direction;
    out.push_back(l);
  }
  return out;
}

PostingResult RunPosting(Database& db, const PostingFrame& frame, bool showMessages,
                         QWidget* owner) {
  PostingResult result;
  // The busy cursor while the transaction is open.
  std::optional<BusyCursor> cursor;
  if (showMessages) cursor.emplace();
  // Stays -1 outside the line walk, so that a failure in the guard, the steps or the commit is not
  // blamed on a line.
  int current = -1;
  try {
    Transaction tx(db);
    if (frame.guard) frame.guard(db);
    PostStockOptions options;
    options.negativeTest = frame.negativeTest;
    const std::vector<PostingLine> lines =
        frame.linesAfterGuard ? frame.linesAfterGuard(db) : frame.lines;
    // Backwards on purpose: a split puts its source last in the list and relies on it being taken
    // out before the pieces go in.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      const PostingLine& line = *it;
      current = line.row;
      if (!frame.postMethodN && line.method == QLatin1String("N")) {
        // A line that is not posted can still be announced to the hook, with no stock row, when
        // the frame asks for it.
        if (frame.beforeLineOnMethodN && frame.beforeLine) frame.beforeLine(db, line, std::nullopt);
        continue;
      }
      if (frame.beforeLine)
        frame.beforeLine(db, line, ReadStockRow(db, frame.warehouse, line.goods, line.batch));
      StockMove move{frame.warehouse, line.goods,    line.batch, line.productionDate,
                     line.expiry,     line.quantity, line.amount};
      options.keepExistingDates = line.keepExistingDates;
      // The two signs multiply: an outgoing line with direction -1 gives -1 under a frame sign of
      // 1, and 1 under -1, which is how a reversal puts the goods back.
      PostStockLine(db, move, frame.sign * line.direction, frame.verb,
                    line.subject.isEmpty() ? frame.subject : line.subject, options);
    }
    current = -1;
    if (frame.steps) frame.steps(db);
    tx.commit();
    result.ok = true;
  } catch (const PostingCancelled&) {
    // Cancelling is neither success nor error, so no message follows.
    result.cancelled = true;
  } catch (const DbError& e) {
    result.error = e.text();
    result.failedRow = current;
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
    result.failedRow = current;
  }
  // The transaction has ended with the try block, so neither it nor the busy cursor lasts while
  // the message waits for the user.
  cursor.reset();
  if (showMessages && !result.cancelled) {
    if (result.ok)
      ShowBox(owner, frame.verb + QStringLiteral("成功！"), QStringLiteral("提示："));
    else
      ShowBox(owner, frame.verb + QStringLiteral("失败！原因：") + result.error,
              QStringLiteral("提示："), MsgIcon::Warning);
  }
  return result;
}

}  // namespace jxc
