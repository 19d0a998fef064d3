/*
 * Builds the running stock ledger of one goods from audited documents, and writes stock and cost
 * figures back from the same documents. The table in LedgerKinds describes each document kind once
 * and feeds both the ledger and the stock rebuild. GoodsLedger::run reads all kinds into rows,
 * sorts them, lets computeBalances run through them in that order and hides the early rows last;
 * changing this order changes the balances. What was summed is kept in state, which
 * CheckStockRebuild judges. RebuildStockRow and ReapportionCost do not use the displayed rows:
 * each reads the documents again inside its own transaction.
 */
#include "reports/GoodsLedger.h"

#include <cmath>

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/RelativeUpdate.h"
#include "core/db/Transaction.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

// The batch choice that stands for no batch; run turns it into an empty text, which leaves out the
// PH condition.
const QString kAll = QStringLiteral("全部");
const QString kTotal = QStringLiteral("合  计");

// Drops the column list so that RebuildStockRow can put its sums in front: "select ID,RQ from
// CLD_ZB Z" leaves " from CLD_ZB Z". It relies on each select in LedgerKinds having a lower-case "
// from " with a space on both sides.
QString FromPart(const QString& select) {
  const int at = select.indexOf(QStringLiteral(" from "));
  return select.mid(at);
}

// A header-only select has one table without the alias M, so a prefixed column would fail there.
QString Column(const LedgerKind& k, const QString& c) {
  return k.headerOnly ? c : QStringLiteral("M.") + c;
}

}  // namespace

// The lines of a kind are read first (through their goods index), then their headers by
// key: "cross join" keeps that order on SQLite, which without table statistics would
// otherwise walk the audited headers by date over the whole range from 1899 instead.
const std::vector<LedgerKind>& LedgerKinds() {
  // The number after the amount column is the direction: 1 adds to stock, -1 takes from it, 0
  // leaves it to the sign of the quantity. Split and assembly documents appear twice, because the
  // goods may stand on the header or on a line: splitting takes out the header goods (11) and adds
  // the lines (3), assembling adds the header goods (4) and takes out the lines (12). Kinds with
  // direction 1 have the numbers 1 to 6, so at an equal RQ they come before those with -1.
  static const std::vector<LedgerKind> kinds = {
      {1, QStringLiteral("期初库存单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.ZY from QCKCD_MX M cross join "
                      "QCKCD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 1,
       QStringLiteral("CKMC"), false},
      {2, QStringLiteral("采购入库单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.DWMC,Z.JBRMC,Z.ZY from RKD_MX M "
                      "cross join RKD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 1,
       QStringLiteral("DWMC"), true},
      {3, QStringLiteral("拆零单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.JBRMC,Z.ZY from CLD_MX M "
                      "cross join CLD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 1,
       QStringLiteral("CKMC"), true},
      {4, QStringLiteral("组装单"),
       QStringLiteral("select ID,RQ,PH,SL,DJ,JE,CKMC,JBRMC,ZY from ASS_ZB Z"), true,
       QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 1, QStringLiteral("CKMC"),
       true},
      {5, QStringLiteral("销售退货单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.CBJJ,M.XSCB,Z.DWMC,Z.JBRMC,Z.ZY from XTD_MX M "
                      "cross join XTD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("CBJJ"), QStringLiteral("XSCB"), 1,
       QStringLiteral("DWMC"), true},
      {6, QStringLiteral("报溢单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.JBRMC,Z.ZY from BYD_MX M "
                      "cross join BYD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 1,
       QStringLiteral("CKMC"), true},
      {7, QStringLiteral("销售出库单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.CBJJ,M.XSCB,Z.DWMC,Z.JBRMC,Z.ZY from XSD_MX M "
                      "cross join XSD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("CBJJ"), QStringLiteral("XSCB"), -1,
       QStringLiteral("DWMC"), true},
      {8, QStringLiteral("采购退货单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.DWMC,Z.JBRMC,Z.ZY from THD_MX M "
                      "cross join THD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), -1,
       QStringLiteral("DWMC"), true},
      {9, QStringLiteral("盘点单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.JBRMC,Z.ZY from PDD_MX M "
                      "cross join PDD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), 0,
       QStringLiteral("CKMC"), true},
      {10, QStringLiteral("报损单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.JBRMC,Z.ZY from BSD_MX M "
                      "cross join BSD_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), -1,
       QStringLiteral("CKMC"), true},
      {11, QStringLiteral("拆零单"),
       QStringLiteral("select ID,RQ,PH,SL,DJ,JE,CKMC,JBRMC,ZY from CLD_ZB Z"), true,
       QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), -1, QStringLiteral("CKMC"),
       true},
      {12, QStringLiteral("组装单"),
       QStringLiteral("select Z.ID,Z.RQ,M.PH,M.SL,M.DJ,M.JE,Z.CKMC,Z.JBRMC,Z.ZY from ASS_MX M "
                      "cross join ASS_ZB Z"),
       false, QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE"), -1,
       QStringLiteral("CKMC"), true},
  };
  return kinds;
}

// Lists the batches of a goods over seven line tables. Plain union removes duplicates, so a batch
// that was bought and sold appears once. For method M the condition 1=2 keeps the statement valid
// and its PH column in place but returns no rows.
QString LedgerBatchListSql(const QString& goods, const QString& costMethod) {
  const QString cond = costMethod.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("1=2")
                           : QStringLiteral("SPBM=") + QuotedStr(goods);
  const QStringList tables = {QStringLiteral("QCKCD_MX"), QStringLiteral("RKD_MX"),
                              QStringLiteral("THD_MX"),   QStringLiteral("BYD_MX"),
                              QStringLiteral("PDD_MX"),   QStringLiteral("XTD_MX"),
                              QStringLiteral("XSD_MX")};
  QStringList lines;
  for (int i = 0; i < tables.size(); ++i)
    lines << (i == 0 ? QStringLiteral("    select PH from ")
                     : QStringLiteral("union select PH from ")) +
                 tables[i] + QStringLiteral(" where ") + cond;
  return lines.join(QLatin1Char('\n'));
}

// Declares the result once; run later just empties and refills it. The names must stay in step
// with LedgerColumns, which looks them up as text.
GoodsLedger::GoodsLedger() {
  std::vector<Field> f;
  f.push_back(ReportIntegerField(QStringLiteral("SORT"), QString(), 4, false));
  Field rq = DeclaredField(QStringLiteral("RQ"), FieldKind::DateTime);
  rq.label = QStringLiteral("单据日期");
  rq.displayFormat = QStringLiteral("yyyy-mm-dd");
  rq.displayWidth = 10;
  f.push_back(rq);
  f.push_back(ReportTextField(QStringLiteral("LX"), QStringLiteral("单据类型"), 10, 10));
  f.push_back(ReportTextField(QStringLiteral("ID"), QStringLiteral("单据编号"), 16, 16));
  f.push_back(ReportTextField(QStringLiteral("ZY"), QStringLiteral("摘要"), 98, 20));
  f.push_back(ReportTextField(QStringLiteral("PH"), QStringLiteral("批号"), 20, 10));
  const char* num[][2] = {{"RKSL", "增加|数量"}, {"RKDJ", "增加|单价"}, {"RKJE", "增加|金额"},
                          {"CKSL", "减少|数量"}, {"CKDJ", "减少|单价"}, {"CKJE", "减少|金额"},
                          {"JCSL", "结存|数量"}, {"CBJJ", "结存|均价"}, {"JCJE", "结存|金额"}};
  for (const auto& n : num)
    f.push_back(ReportAmountField(QString::fromUtf8(n[0]), QString::fromUtf8(n[1])));
  f.push_back(ReportTextField(QStringLiteral("JBRMC"), QStringLiteral("经办人"), 10, 10));
  CreateReportResult(rows, f);
  // The balances run in this order. RQ comes first, and SORT settles which kind goes first when
  // two documents have the same RQ.
  rows.setIndexFieldNames(QStringLiteral("RQ;SORT;ID;PH"));
}

// The cross join carries no join condition of its own, so Z.ID=M.ID in the second branch is what
// ties lines to their header; without it each line would meet each header. warehouseCondition is
// inserted as it stands and must bring its own leading "and". :rq1 and :rq2 are bound by fill.
QString GoodsLedger::KindSql(const LedgerKind& k, const QString& warehouseCondition,
                             const QString& goods, const QString& batch) {
  QString sql = k.select + QLatin1Char('\n');
  if (k.headerOnly) {
    sql += QStringLiteral("where SH=") + QuotedStr(QStringLiteral("T")) +
           QStringLiteral(" and RQ between :rq1 and :rq2\n");
    sql += warehouseCondition + QStringLiteral(" and SPBM=") + QuotedStr(goods);
    if (!batch.isEmpty()) sql += QStringLiteral(" and PH=") + QuotedStr(batch);
  } else {
    sql += QStringLiteral("where Z.ID=M.ID and Z.SH=") + QuotedStr(QStringLiteral("T")) +
           QStringLiteral(" and Z.RQ between :rq1 and :rq2\n");
    sql += warehouseCondition + QStringLiteral(" and M.SPBM=") + QuotedStr(goods);
    if (!batch.isEmpty()) sql += QStringLiteral(" and M.PH=") + QuotedStr(batch);
  }
  return sql;
}

// Returns false in two cases: without a goods code, where rows, state and error stay untouched,
// and after a DbError, where rows are emptied, the balances zeroed and the message handed to error
// if the caller gave one.
bool GoodsLedger::run(Database& db, const QString& warehouseKey, const QString& goods,
                      const QString& batch, const QDate& from, const QDate& to,
                      const Progress& progress, QString* error) {
  if (goods.isEmpty()) return false;
  state = LedgerState();
  // The documents are read from the very beginning and not from the chosen date, because the
  // balance needs the earlier movements. With 10 received before the date and 3 sold after it, the
  // first visible row shows 7. The chosen date is applied in applyDisplayFilter.
  state.DateFromText = QStringLiteral("1899-01-01 00:00:00");
  state.DateToText = to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  state.LedgerWarehouse = warehouseKey.isEmpty() ? QStringLiteral("%") : warehouseKey;
  state.LedgerGoods = goods;
  state.LedgerBatch = batch == kAll ? QString() : batch;
  // The display filter of the previous run has to go first, since computeBalances walks the
  // visible rows.
  rows.clearFilter();
  ClearReportResult(rows);
  rows.setIndexFieldNames(QString());  // rows are appended unsorted and sorted once
  try {
    // Lives inside the try block, so it is already destroyed when the catch block starts to clean
    // up.
    DataSet::DisableControls off(rows);
    fill(db, ReportWarehouseCondition(state.LedgerWarehouse), from, progress);
  } catch (const DbError& e) {
    // An error between append or edit and post leaves a row open; it is cancelled before the
    // result is cleared.
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert) rows.cancel();
    ClearReportResult(rows);
    rows.setIndexFieldNames(QStringLiteral("RQ;SORT;ID;PH"));
    state.BalanceQty = state.BalanceAmount = 0;
    // Keeps CheckStockRebuild from accepting a summary that broke off.
    state.complete = false;
    if (error) *error = e.text();
    return false;
  }
  state.complete = true;
  // fill reports 1 to 12, one step per entry of LedgerKinds; 13 marks the end. A new kind would
  // shift these numbers, here and in RebuildStockRow.
  if (progress) progress(13);
  return true;
}

namespace {

// The result's columns by index, resolved once per summary.
struct LedgerColumns {
  int sort, rq, lx, id, zy, ph, rksl, rkdj, rkje, cksl, ckdj, ckje, jcsl, cbjj, jcje, jbrmc;
  explicit LedgerColumns(const DataSet& ds) {
    auto at = [&ds](const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); };
    sort = at("SORT");
    rq = at("RQ");
    lx = at("LX");
    id = at("ID");
    zy = at("ZY");
    ph = at("PH");
    rksl = at("RKSL");
    rkdj = at("RKDJ");
    rkje = at("RKJE");
    cksl = at("CKSL");
    ckdj = at("CKDJ");
    ckje = at("CKJE");
    jcsl = at("JCSL");
    cbjj = at("CBJJ");
    jcje = at("JCJE");
    jbrmc = at("JBRMC");
  }
};

}  // namespace

void GoodsLedger::fill(Database& db, const QString& warehouseCondition, const QDate& from,
                       const Progress& progress) {
  const QVariantMap args{{QStringLiteral("rq1"), state.DateFromText},
                         {QStringLiteral("rq2"), state.DateToText}};
  const LedgerColumns f(rows);
  int step = 0;
  for (const LedgerKind& k : LedgerKinds()) {
    const QueryResult r =
        db.query(KindSql(k, warehouseCondition, state.LedgerGoods, state.LedgerBatch), args);
    // The columns are looked up by the names the kind gives, as price and amount are DJ and JE in
    // some selects, CBJJ and XSCB in others. The opening stock select has no JBRMC, hence the
    // check of cJbr below.
    const int cId = r.columnIndex(QStringLiteral("ID")), cRq = r.columnIndex(QStringLiteral("RQ")),
              cPh = r.columnIndex(QStringLiteral("PH")), cQ = r.columnIndex(k.qty),
              cP = r.columnIndex(k.price), cA = r.columnIndex(k.amount),
              cParty = r.columnIndex(k.partyColumn), cJbr = r.columnIndex(QStringLiteral("JBRMC")),
              cZy = r.columnIndex(QStringLiteral("ZY"));
    for (const QVariantList& row : r.rows) {
      rows.append();
      rows.setValue(f.sort, k.sort);
      rows.setValue(f.lx, k.name);
      rows.setValue(f.id, row.value(cId).toString());
      rows.setValue(f.rq, row.value(cRq).toString());
      rows.setValue(f.ph, row.value(cPh).toString());
      double q = row.value(cQ).toDouble(), a = row.value(cA).toDouble();
      bool increase = k.direction > 0;
      // Stocktaking lines carry a sign: a quantity of -3 with amount -30 is entered as a decrease
      // of 3 and 30, a quantity of 5 as an increase of 5. Turning both signs keeps the decrease
      // columns positive, which computeBalances needs when it subtracts them.
      if (k.direction == 0) {
        increase = q > 0;
        if (!increase) {
          q = -q;
          a = -a;
        }
      }
      rows.setValue(increase ? f.rksl : f.cksl, q);
      // A missing price stays null, so the cell is blank and does not show 0.
      rows.setValue(increase ? f.rkdj : f.ckdj,
                    row.value(cP).isNull() ? QVariant() : row.value(cP));
      rows.setValue(increase ? f.rkje : f.ckje, a);
      if (cJbr >= 0) rows.setValue(f.jbrmc, row.value(cJbr).toString());
      rows.setValue(f.zy,
                    row.value(cZy).toString() + QLatin1Char('-') + row.value(cParty).toString());
      rows.post();
    }
    if (progress) progress(++step);
  }
  // Sorting must come before computeBalances, and the filter after it: a filter set earlier would
  // leave the hidden movements out of the balance.
  rows.setIndexFieldNames(QStringLiteral("RQ;SORT;ID;PH"));
  computeBalances();
  applyDisplayFilter(from);
}

// Keeps four running sums and writes into each row the balance up to and including it. An increase
// of 10 for 50 followed by a decrease of 4 for 20 gives 10, 50 and price 5, then 6, 30 and price
// 5. Expects rows sorted, unfiltered and still without the total row.
void GoodsLedger::computeBalances() {
  const LedgerColumns f(rows);
  long double rkSl = 0, rkJe = 0, ckSl = 0, ckJe = 0;
  const int n = rows.recordCount();
  for (int i = 0; i < n; ++i) {
    rkSl += rows.valueAt(i, f.rksl).toDouble();
    rkJe += rows.valueAt(i, f.rkje).toDouble();
    ckSl += rows.valueAt(i, f.cksl).toDouble();
    ckJe += rows.valueAt(i, f.ckje).toDouble();
    state.BalanceQty = static_cast<double>(rkSl - ckSl);
    state.BalanceAmount = static_cast<double>(rkJe - ckJe);
    // Values that are zero at the stored scale are left blank, which also hides tiny remainders of
    // binary arithmetic. The price needs a quantity above zero, so the division below cannot meet
    // a zero.
    const bool amount = !IsZeroAt(kStoredScale, state.BalanceAmount),
               qty = !IsZeroAt(kStoredScale, state.BalanceQty),
               price = CompareAt(kStoredScale, state.BalanceQty, 0) > 0;
    if (!amount && !qty && !price) continue;
    // edit works on the current row, while valueAt reads by index, so the cursor is moved first.
    // The columns written here are not part of the sort key, so posting does not move the row.
    rows.setCurrentRow(i);
    rows.edit();
    if (amount) rows.setValue(f.jcje, state.BalanceAmount);
    if (qty) rows.setValue(f.jcsl, state.BalanceQty);
    if (price)
      rows.setValue(f.cbjj, TruncRound(state.BalanceAmount / state.BalanceQty, priceDecimals));
    rows.post();
  }
  rows.append();
  // 99 is above the number of any kind, and RQ is the upper end of the date range, so the total
  // sorts behind the last document. applyDisplayFilter recognises the row by the same 99.
  rows.setValue(f.sort, 99);
  rows.setValue(f.rq, state.DateToText);
  rows.setValue(f.lx, kTotal);
  // The sums cover all rows read, including those the date filter hides afterwards, so increase
  // minus decrease equals the balance in this row. Sums that are not above zero stay blank.
  if (rkSl > 0) rows.setValue(f.rksl, static_cast<double>(rkSl));
  if (rkJe > 0) rows.setValue(f.rkje, static_cast<double>(rkJe));
  if (ckSl > 0) rows.setValue(f.cksl, static_cast<double>(ckSl));
  if (ckJe > 0) rows.setValue(f.ckje, static_cast<double>(ckJe));
  // A weighted average: 10 pieces for 50 and 10 for 70 give 120 / 20 = 6.
  if (rkSl > 0) rows.setValue(f.rkdj, TruncRound(static_cast<double>(rkJe / rkSl), priceDecimals));
  if (ckSl > 0) rows.setValue(f.ckdj, TruncRound(static_cast<double>(ckJe / ckSl), priceDecimals));
  if (!IsZeroAt(kStoredScale, state.BalanceAmount)) rows.setValue(f.jcje, state.BalanceAmount);
  if (!IsZeroAt(kStoredScale, state.BalanceQty)) rows.setValue(f.jcsl, state.BalanceQty);
  if (CompareAt(kStoredScale, state.BalanceQty, 0) > 0)
    rows.setValue(f.cbjj, TruncRound(state.BalanceAmount / state.BalanceQty, priceDecimals));
  rows.post();
}

// Hides documents before midnight of the from date but keeps the total row; the balances were
// computed earlier and do not change.
void GoodsLedger::applyDisplayFilter(const QDate& from) {
  const QDateTime start(from, QTime(0, 0));
  const int sort = rows.fieldIndex(QStringLiteral("SORT")),
            rq = rows.fieldIndex(QStringLiteral("RQ"));
  rows.setFilter([start, sort, rq](const DataRow& r) {
    if (r.value(sort).toInt() == 99) return true;
    return r.value(rq).toDateTime() >= start;
  });
  rows.first();
}

// ---- 更新库存 ----

StockRebuildCheck CheckStockRebuild(const LedgerState& s, const QString& costMethod) {
  // The first reason that applies is returned, so a missing summary is reported before a missing
  // warehouse or batch.
  if (!s.complete) return StockRebuildCheck::NoSummary;
  // A stock row is keyed by warehouse, goods and batch, so "%" does not name one row to update.
  if (s.LedgerWarehouse == QLatin1String("%")) return StockRebuildCheck::AllWarehouses;
  if (costMethod.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
    return StockRebuildCheck::NoStockRows;
  if (costMethod.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 && s.LedgerBatch.isEmpty())
    return StockRebuildCheck::NeedBatch;
  return StockRebuildCheck::Ok;
}

QString StockRebuildMessage(StockRebuildCheck c) {
  switch (c) {
    case StockRebuildCheck::NoSummary:
      return QStringLiteral("请先汇总台帐，汇总完成后才能更新库存！");
    case StockRebuildCheck::AllWarehouses:
      return QStringLiteral("请先选择具体的[仓库]作为条件汇总！");
    case StockRebuildCheck::NeedBatch:
      return QStringLiteral("请先选择具体的[批号]作为条件汇总！");
    case StockRebuildCheck::NoStockRows:
      return QStringLiteral("该商品不核算库存，没有库存记录可更新！");
    case StockRebuildCheck::Ok:
      break;
  }
  return {};
}

// Recomputes quantity and amount of one stock row from the audited documents, with no date limit,
// and writes them over the stored values. The row is created when it is missing. Sums and write
// share one transaction; on a DbError ok stays false and error holds the message.
StockRebuildResult RebuildStockRow(Database& db, const QString& warehouse, const QString& goods,
                                   const QString& batch, int priceDecimals,
                                   const GoodsLedger::Progress& progress) {
  StockRebuildResult res;
  const QString ph = batch.isNull() ? QStringLiteral("") : batch;  // the key column holds ''
  try {
    Transaction tx(db);
    // Takes the write lock first, so the documents read below are the ones the row gets.
    const int found =
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL where CKBM=? and SPBM=? and PH=?"),
                {warehouse, goods, ph});
    long double qty = 0, amount = 0;
    int step = 0;
    for (const LedgerKind& k : LedgerKinds()) {
      // For purchases this gives "select sum(M.SL),sum(M.JE) from RKD_MX M cross join RKD_ZB Z",
      // completed by the conditions below.
      QString sql = QStringLiteral("select sum(") + Column(k, k.qty) + QStringLiteral("),sum(") +
                    Column(k, k.amount) + QLatin1Char(')') + FromPart(k.select);
      if (k.headerOnly)
        sql += QStringLiteral(" where SH='T' and CKBM=? and SPBM=?");
      else
        sql += QStringLiteral(" where Z.ID=M.ID and Z.SH='T' and Z.CKBM=? and M.SPBM=?");
      QVariantList args{warehouse, goods};
      // With an empty batch the lines of all batches are summed into the row whose PH is ''.
      if (!batch.isEmpty()) {
        sql += k.headerOnly ? QStringLiteral(" and PH=?") : QStringLiteral(" and M.PH=?");
        args << ph;
      }
      const QueryResult r = db.query(sql, SqlArgs(args));
      const double q = r.rows.isEmpty() ? 0 : r.rows[0].value(0).toDouble();
      const double a = r.rows.isEmpty() ? 0 : r.rows[0].value(1).toDouble();
      const int sign = k.direction < 0 ? -1 : 1;  // stocktaking lines carry their sign
      qty += sign * q;
      amount += sign * a;
      if (progress) progress(++step);
    }
    // Stored at the row's decimals: a rebuilt 0.1+0.2-0.3 is 0, not 5.5e-17.
    res.qty = RoundTo(CatalogueScale(db, QStringLiteral("KC_KCDTB"), QStringLiteral("KCSL")),
                      static_cast<double>(qty));
    res.amount = RoundTo(CatalogueScale(db, QStringLiteral("KC_KCDTB"), QStringLiteral("KCJE")),
                         static_cast<double>(amount));
    if (found == 0) {
      db.exec(
          QStringLiteral("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values (?,?,?,?,?,?)"),
          {warehouse, goods, ph, res.qty, res.amount,
           CompareAt(kStoredScale, res.qty, 0) > 0
               ? QVariant(TruncRound(res.amount / res.qty, priceDecimals))
               : QVariant(0.0)});
      res.created = true;
    } else if (CompareAt(kStoredScale, res.qty, 0) > 0) {
      db.exec(QStringLiteral(
                  "update KC_KCDTB set KCSL=?,KCJE=?,CBJJ=? where CKBM=? and SPBM=? and PH=?"),
              {res.qty, res.amount, TruncRound(res.amount / res.qty, priceDecimals), warehouse,
               goods, ph});
    } else {
      // With nothing in stock, or less than nothing, no price can be derived, so CBJJ keeps its
      // previous value.
      db.exec(QStringLiteral("update KC_KCDTB set KCSL=?,KCJE=? where CKBM=? and SPBM=? and PH=?"),
              {res.qty, res.amount, warehouse, goods, ph});
    }
    tx.commit();
    if (progress) progress(13);
    // Set after the commit, so an error thrown by it cannot leave ok true.
    res.ok = true;
  } catch (const DbError& e) {
    res.error = e.text();
  }
  return res;
}

// ---- 重摊成本 ----

QString ReapportionKindCode(const QString& lx) {
  // The codes are the front part of the table names: XSD leads to XSD_ZB and XSD_MX in
  // ReapportionCost. Other row types, the total row among them, give an empty text, which
  // ReapportionCost refuses.
  static const QList<QPair<QString, QString>> kinds = {
      {QStringLiteral("销售出库单"), QStringLiteral("XSD")},
      {QStringLiteral("销售退货单"), QStringLiteral("XTD")},
      {QStringLiteral("报损单"), QStringLiteral("BSD")},
      {QStringLiteral("报溢单"), QStringLiteral("BYD")},
      {QStringLiteral("盘点单"), QStringLiteral("PDD")},
      {QStringLiteral("期初库存单"), QStringLiteral("QCKCD")}};
  for (const auto& [name, code] : kinds)
    if (name == lx) return code;
  return {};
}

// Proposes the average price of the balance just before the chosen document, which is in the row
// above: row 5 reads row 4. The first row has none above it and uses its own. The text is empty
// when the row does not exist or has no price.
QString ReapportionProposal(DataSet& ledger, int row) {
  const int at = row > 0 ? row - 1 : row;
  if (at < 0 || at >= ledger.recordCount()) return {};
  const int f = ledger.fieldIndex(QStringLiteral("CBJJ"));
  const QVariant v = ledger.valueAt(at, f);
  return v.isNull() ? QString() : ShortestDecimalText(v.toDouble());
}

namespace {

// Thrown inside the transaction to leave it before the commit with a message of its own, apart
// from database errors.
struct ReapportionFailure {
  QString text;
};

}  // namespace

// Gives the lines of one goods in one audited document a new unit cost, then carries the
// difference to the document header and to the stock row. For a sale of 10 that had cost 50, a
// cost of 6 gives d = 50 - 60 = -10: XSCB and ZCB rise by 10, XSML and ZML fall by 10, and the
// stock amount falls by 10. Either all of it is committed or none.
ReapportionResult ReapportionCost(Database& db, const QString& lx, const QString& docId,
                                  const QString& goods, const QString& batch, double cost,
                                  int priceDecimals) {
  ReapportionResult res;
  const QString kind = ReapportionKindCode(lx);
  if (kind.isEmpty()) {
    res.error = QStringLiteral("[重摊成本]仅适用于") + kReapportionKinds + QStringLiteral("！");
    return res;
  }
  // Two separate questions: sales picks the columns to change, outKind the direction for the
  // stock. A sales return has the sales columns but brings goods in; a 报损单 uses JE but takes goods
  // out.
  const bool sales = kind == QLatin1String("XSD") || kind == QLatin1String("XTD");
  const bool outKind = kind == QLatin1String("XSD") || kind == QLatin1String("BSD");
  const QString zb = kind + QStringLiteral("_ZB"), mx = kind + QStringLiteral("_MX");
  try {
    Transaction tx(db);
    // The document must still be audited; the statement also takes the write lock.
    if (db.exec(QStringLiteral("update ") + zb + QStringLiteral(" set SH=SH where ID=? and SH='T'"),
                {docId}) != 1)
      throw ReapportionFailure{QStringLiteral("单据[") + docId +
                               QStringLiteral("]不存在或已取消审核！")};
    // The warehouse is taken from the document, since the ledger may have been summed over
    // several.
    const QString ckbm =
        db.scalar(QStringLiteral("select CKBM from ") + zb + QStringLiteral(" where ID=?"), {docId})
            .toString();
    QString lineSql = QStringLiteral("select XH,SL,") +
                      (sales ? QStringLiteral("XSCB") : QStringLiteral("JE")) +
                      QStringLiteral(" from ") + mx + QStringLiteral(" where ID=? and SPBM=?");
    QVariantList lineArgs{docId, goods};
    if (!batch.isEmpty()) {
      lineSql += QStringLiteral(" and PH=?");
      lineArgs << batch;
    }
    const QueryResult lines = db.query(lineSql, SqlArgs(lineArgs));
    long double sigma = 0;
    for (const QVariantList& l : lines.rows) {
      const double sl = l.value(1).toDouble(), old = l.value(2).toDouble();
      // Old amount minus new one, so d is positive when the cost falls. It is rounded per line,
      // and the same rounded number goes to the line and into sigma, which keeps header and lines
      // in agreement.
      const double d = RoundAmount(QString(), old - sl * cost);
      if (sales) {
        db.exec(QStringLiteral("update ") + mx + QStringLiteral(" set CBJJ=? where ID=? and XH=?"),
                {cost, docId, l.value(0)});
        // Cost and margin move by opposite amounts, so their sum on the line stays the same.
        MoveColumns(db, mx, {{QStringLiteral("XSCB"), -d}, {QStringLiteral("XSML"), d}},
                    QStringLiteral("ID=? and XH=?"), {docId, l.value(0)});
      } else {
        db.exec(QStringLiteral("update ") + mx + QStringLiteral(" set DJ=? where ID=? and XH=?"),
                {cost, docId, l.value(0)});
        MoveColumns(db, mx, {{QStringLiteral("JE"), -d}}, QStringLiteral("ID=? and XH=?"),
                    {docId, l.value(0)});
      }
      sigma += d;
    }
    const double s = RoundAmount(QString(), static_cast<double>(sigma));
    if (sales)
      MoveColumns(db, zb, {{QStringLiteral("ZCB"), -s}, {QStringLiteral("ZML"), s}},
                  QStringLiteral("ID=?"), {docId});
    else
      MoveColumns(db, zb, {{QStringLiteral("ZJE"), -s}}, QStringLiteral("ID=?"), {docId});

    const QString method =
        db.scalar(QStringLiteral("select CB_FLAG from BM_SP where BM=?"), {goods}).toString();
    // Under method M the stock is kept in the row with an empty PH, whatever batch the document
    // line names.
    const QString ph = method.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("")
                       : batch.isNull() ? QStringLiteral("")
                                        : batch;
    // When outgoing goods become dearer, s is negative and the stock loses that much more; when
    // incoming goods do, -s is positive and the stock gains it.
    const double move = outKind ? s : -s;
    // No row was changed, so one is created with quantity 0 that holds just the moved amount.
    if (MoveColumns(db, QStringLiteral("KC_KCDTB"), {{QStringLiteral("KCJE"), move}},
                    QStringLiteral("CKBM=? and SPBM=? and PH=?"), {ckbm, goods, ph}) == 0)
      db.exec(
          QStringLiteral("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values (?,?,?,0,?,0)"),
          {ckbm, goods, ph, move});
    // Read back after the move, so the new average rests on the amount now stored: 30 for 4 pieces
    // gives 7.5.
    const QueryResult stock =
        db.query(QStringLiteral("select KCSL,KCJE from KC_KCDTB where CKBM=? and SPBM=? and PH=?"),
                 {ckbm, goods, ph});
    const double kcsl = stock.rows.value(0).value(0).toDouble();
    const double kcje = stock.rows.value(0).value(1).toDouble();
    if (kcsl > 0) {
      const double cbjj = RoundTo(priceDecimals, kcje / kcsl);
      // Throwing here also gives up the line, header and stock changes made above, as nothing has
      // been committed yet.
      if (IsOutOfRange(cbjj))
        throw ReapportionFailure{
            QStringLiteral("[成本均价]的值[%1]超出允许范围！").arg(ShortestDecimalText(cbjj))};
      db.exec(QStringLiteral("update KC_KCDTB set CBJJ=? where CKBM=? and SPBM=? and PH=?"),
              {cbjj, ckbm, goods, ph});
    }
    tx.commit();
    res.ok = true;
    res.sigma = s;
  } catch (const ReapportionFailure& f) {
    res.error = f.text;
  } catch (const DbError& e) {
    res.error = e.text();
  }
  return res;
}

}  // namespace jxc
