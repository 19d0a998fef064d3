#pragma once
// The goods ledger without widgets: every audited line of the twelve stock-moving kinds of
// one goods (optionally one batch) in a warehouse and its sub-warehouses, read since the
// beginning, ordered "RQ;SORT;ID;PH", with the running balance, a total row and a display
// filter hiding the rows before the start date. Also the two write-back actions: the
// stock row rebuilt from the documents and the cost of an audited line re-apportioned.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/db/DataSet.h"

namespace jxc {

class Database;

// One of the twelve kinds: its order, name, the two-table or header-only query's select
// list, whether it is header-only, the three value columns and where they go.
struct LedgerKind {
  int sort;
  QString name;  // LX
  QString select;
  bool headerOnly;
  QString qty, price, amount;  // columns of the select list
  int direction;               // 1 increase, -1 decrease, 0 by the sign of SL (stocktaking)
  QString partyColumn;         // CKMC or DWMC
  bool hasHandler;
};
const std::vector<LedgerKind>& LedgerKinds();

// The state of the last summary.
struct LedgerState {
  QString DateFromText;
  QString DateToText;
  QString LedgerWarehouse;
  QString LedgerGoods;
  QString LedgerBatch;
  double BalanceQty = 0;
  double BalanceAmount = 0;
  bool complete = false;  // the last summary ran to its end
};

// The batch list's SQL of a goods ("1=2" for method M); the caller appends the 全部 row.
QString LedgerBatchListSql(const QString& goods, const QString& costMethod);

class GoodsLedger {
 public:
  GoodsLedger();

  DataSet rows;  // in memory, index "RQ;SORT;ID;PH"
  LedgerState state;
  int priceDecimals = 0;  // Pub_DJ_XSW at the run

  // Progress: called with 1..12 after each query and 13 at the end.
  using Progress = std::function<void(int step)>;
  // Batch "全部" or empty: every batch. On a database error the rows end empty, the state
  // is marked incomplete and Error holds the reason; false.
  bool run(Database& db, const QString& warehouseKey, const QString& goods, const QString& batch,
           const QDate& from, const QDate& to, const Progress& progress, QString* error);
  // The SQL of kind K for the current state's conditions.
  static QString KindSql(const LedgerKind& k, const QString& warehouseCondition,
                         const QString& goods, const QString& batch);
  // Shows only rows from From on and the total row (the balances stay as computed).
  void applyDisplayFilter(const QDate& from);

 private:
  void fill(Database& db, const QString& warehouseCondition, const QDate& from,
            const Progress& progress);
  void computeBalances();
};

// ---- 更新库存 ----
enum class StockRebuildCheck { Ok, NoSummary, AllWarehouses, NeedBatch, NoStockRows };
// What refuses the rebuild for the last summary of a goods of CostMethod (N, M or A).
StockRebuildCheck CheckStockRebuild(const LedgerState& s, const QString& costMethod);
QString StockRebuildMessage(StockRebuildCheck c);

struct StockRebuildResult {
  bool ok = false;
  QString error;
  double qty = 0, amount = 0;
  bool created = false;
};
// Re-reads every audited document of the goods (and batch) through the present for the
// exact warehouse code inside one write transaction and writes the stock row (created when
// missing); the average cost only when the quantity exceeds 0.0001.
StockRebuildResult RebuildStockRow(Database& db, const QString& warehouse, const QString& goods,
                                   const QString& batch, int priceDecimals,
                                   const GoodsLedger::Progress& progress = {});

// ---- 重摊成本 ----
inline const QString kReapportionKinds =
    QStringLiteral("销售出库单.销售退货单.报损单.报溢单.盘点单及期初库存单");
// The table prefix of an allowed kind name; empty for the others.
QString ReapportionKindCode(const QString& lx);
// The proposal: 结存|均价 of the displayed row before Row (its own on the first row).
QString ReapportionProposal(DataSet& ledger, int row);

struct ReapportionResult {
  bool ok = false;
  QString error;
  double sigma = 0;  // old minus new, summed over the lines
};
// Re-prices the goods' lines of the audited document (only that batch when Batch is not
// empty) at Cost inside one transaction: lines, header and stock amount move by the
// differences read inside it; the document must still be audited.
ReapportionResult ReapportionCost(Database& db, const QString& lx, const QString& docId,
                                  const QString& goods, const QString& batch, double cost,
                                  int priceDecimals);

}  // namespace jxc
