#pragma once
// Stock posting: one row of KC_KCDTB per warehouse, goods and batch, moved only by the
// audit and un-audit of the stock-moving documents and by the counter commits.
//
// A line moves its row with one relative statement inside the caller's transaction
// ("update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), ...", core/db/RelativeUpdate.h), so two
// stations posting the same goods at once both count and neither fails; the average cost and the
// negative-stock test are decided on the row as stored after the change, read back in the same
// transaction. A row is created the first time a line posts to its key; when another station
// created it first the insert clashes and the update runs again.
//
// Costing methods (CB of the line, CB_FLAG of the goods): 'N' keeps no stock, 'M' one row
// per warehouse (empty batch), 'A' one row per batch.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace jxc {

class Database;

inline const QString kSubjectLine = QStringLiteral("当前行商品");
inline const QString kSubjectSplitSource = QStringLiteral("拆零商品");
inline const QString kSubjectAssembly = QStringLiteral("组装商品");

// One stock row as stored.
struct StockRow {
  QString PH;
  QVariant SCRQ;
  QVariant BZQZ;
  double KCSL = 0;
  double KCJE = 0;
  double CBJJ = 0;
};

// The stored row of the key, if any (batch compared exactly; "" for no batch).
std::optional<StockRow> ReadStockRow(Database& db, const QString& warehouse, const QString& goods,
                                     const QString& batch);

// What one line moves.
struct StockMove {
  QString warehouse;
  QString goods;
  QString batch;
  QVariant productionDate;  // null or "" empties the row's date (unless keepExistingDates)
  QVariant expiry;
  double quantity = 0;
  double amount = 0;
};

struct PostStockOptions {
  // Negative-stock test of the result (off for the counter return, whose stock only
  // rises); it applies only while Pub_ALLOW_FKC is off.
  bool negativeTest = true;
  // An existing row keeps its dates (the source goods of a split, the product of an
  // assembly); a new row still takes the line's dates.
  bool keepExistingDates = false;
};

// The row as stored after a posting, and the quantity before it.
struct PostedRow {
  double before = 0;
  double KCSL = 0;
  double KCJE = 0;
  double CBJJ = 0;
  bool created = false;
};

// Applies one line to its stock row inside the open transaction of Db: KCSL += Sign *
// Quantity, KCJE += Sign * Amount, SCRQ/BZQZ := the line's dates; when the stored KCSL is
// above 0 afterwards, CBJJ := KCJE / KCSL rounded to Pub_DJ_XSW, else it keeps its value.
// Throws DbError whose text is the reason: the negative-stock text Verb + "后，" +
// Subject + "的库存数量(" + before + ")将为负数！", a value out of range, a database
// error. Sign is +1 (in) or -1 (out).
PostedRow PostStockLine(Database& db, const StockMove& move, int sign, const QString& verb,
                        const QString& subject = kSubjectLine,
                        const PostStockOptions& options = {});

// The negative-stock text of the posting.
QString NegativeStockText(const QString& verb, const QString& subject, double before);

// Rounds to Decimals; a result out of range throws DbError "[Caption]的值[..]超出允许
// 范围！" instead of showing a box (used while a transaction is open).
double RoundOrThrow(int decimals, const QString& caption, double value);

// ---- Batches and line cost ----

// One portion of a stock-out line: the batch, its dates and cost, and the quantity.
struct BatchPortion {
  QString PH;
  QVariant SCRQ;
  QVariant BZQZ;
  double CBJJ = 0;
  double SL = 0;
  bool fromStock = true;  // false: the rest beyond the stock, costed at the goods' JJ
};

// Batches of Goods with stock (KCSL > 0) in Warehouse, ascending PH.
std::vector<StockRow> BatchesWithStock(Database& db, const QString& warehouse,
                                       const QString& goods);

// The goods' last purchase price JJ (0 when the goods are unknown).
double LastPurchasePrice(Database& db, const QString& goods);

// Splits the quantity Q (> 0) of a stock-out line of an 'A' goods over the warehouse's
// batches: when CurrentBatch holds at least Q the whole quantity stays on it; otherwise
// the batches are taken oldest first; when they run out the rest forms a last portion
// costed at JJ whose batch is empty (negative stock off) or CurrentBatch (on). Q not above
// 0 gives no portion.
std::vector<BatchPortion> AllocateBatches(Database& db, const QString& warehouse,
                                          const QString& goods, double quantity,
                                          const QString& currentBatch);

// The walk of a reference copy: the same over the batches with stock (any method; for
// goods other than 'A' the first row takes the whole quantity) without keeping a batch
// first; the rest beyond the stock gets an empty batch and JJ.
std::vector<BatchPortion> AllocateForCopy(Database& db, const QString& warehouse,
                                          const QString& goods, const QString& method,
                                          double quantity);

// The batch, dates and cost a sales line takes when its goods are put in: the first row
// of the warehouse with stock (ascending PH), else an empty batch and the goods' JJ. For
// 'N' goods nothing (an empty portion with cost 0).
BatchPortion LineCostOnFill(Database& db, const QString& warehouse, const QString& goods,
                            const QString& method);

// ---- The posting frame ----

// A document line as the frame posts it.
struct PostingLine {
  int row = -1;    // position in the document's lines (0-based), for the grid
  QString method;  // CB: 'N' lines are skipped unless the frame posts them
  QString goods;
  QString batch;
  QVariant productionDate;
  QVariant expiry;
  double quantity = 0;
  double amount = 0;  // XSCB of the sales lines, JE of the stock documents
  double price = 0;   // DJ, for the below-cost test
  int direction = 1;  // +1 in, -1 out on audit
  QString subject;    // empty: the frame's
  bool keepExistingDates = false;
};

// The stored lines of document Id in LinesTable (a line table of the catalogue, e.g.
// "XSD_MX"), in XH order, as the frame posts them: the amount from AmountColumn ("XSCB" on
// the sales lines, "JE" on the stock documents), each with Direction on audit. Read inside
// the posting's transaction, after the guarded state change, so what is posted is what is
// stored. Throws DbError for a table or column not in the catalogue.
std::vector<PostingLine> ReadStoredLines(Database& db, const QString& linesTable, const QString& id,
                                         const QString& amountColumn, int direction);

// Thrown by a step to end the posting with a silent rollback.
struct PostingCancelled {};

struct PostingFrame {
  QString verb;       // "审核通过", "取消审核", "落单"
  int sign = 1;       // +1 audit, -1 un-audit: multiplies every line's direction
  QString warehouse;  // the header's CKBM
  QString subject = kSubjectLine;
  std::vector<PostingLine> lines;  // in document order; posted from the last to the first
  bool postMethodN = false;        // 'N' lines are skipped unless set
  // 'N' lines that are skipped still run BeforeLine (with no stock row) when set: the
  // purchase receipt writes the goods' purchase price for every line.
  bool beforeLineOnMethodN = false;
  bool negativeTest = true;
  // First inside the transaction: the guarded state change (throws DbError to refuse).
  std::function<void(Database&)> guard;
  // After the guard: the lines to post as stored (replaces Lines when set), so what is
  // posted is what the document holds in the database at that moment.
  std::function<std::vector<PostingLine>(Database&)> linesAfterGuard;
  // Before each line, with the row as stored at that moment (none when the key has no row).
  std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)> beforeLine;
  // After the last line: the document's own steps (partner balance, member points, ...).
  std::function<void(Database&)> steps;
};

struct PostingResult {
  bool ok = false;
  bool cancelled = false;  // a step asked for the silent rollback
  QString error;           // the failure reason
  int failedRow = -1;      // the line being posted when it failed
};

// Runs the frame in one transaction on Db: guard, lines last first, steps, commit.
// With ShowMessages: Verb + "成功！" or Verb + "失败！原因：" + the reason, title "提示：".
PostingResult RunPosting(Database& db, const PostingFrame& frame, bool showMessages = true,
                         QWidget* owner = nullptr);

}  // namespace jxc
