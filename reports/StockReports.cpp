/*
 * Builds the SQL for the stock list, batches, distribution and alarms, and computes the goods
 * movements behind the two movement reports. For those, RunMovements gathers opening stock and
 * twelve kinds of document sums per goods into a MovementRun; FillStockAnalysis or
 * FillStockMovement then turns that run into rows plus a total row. The result set has to be
 * created by the matching Create function before it is filled, and the run has to be completed
 * first. Goods are matched by upper-case code throughout the run, and warehouse and category keys
 * are matched as prefixes.
 */
#include "reports/StockReports.h"

#include <cmath>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

QString Q(const QString& s) { return QuotedStr(s); }
// Codes that differ only in case fall on one key, so ab1 and AB1 are counted as the same goods.
QString Key(const QString& code) { return code.toUpper(); }

}  // namespace

// ---- stock detail and summary ----

QStringList StockTypeItems() {
  return {QStringLiteral("显示全部商品"),
          QStringLiteral("不显示库存数量为零商品"),
          QStringLiteral("仅显示库存数量为零商品"),
          QStringLiteral("仅显示库存数量为负商品"),
          QStringLiteral("仅显示库存数量为零,金额不为零商品"),
          QStringLiteral("仅显示金额为零,库存数量不为零商品")};
}

QString StockTypeCondition(int index) {
  // Zero and not zero at the stored decimals: a rebuilt 0.1+0.2-0.3 is no stock.
  const SqlDialect& d = DM().MainConnection.dialect();
  const QString q = QStringLiteral("KCSL"), je = QStringLiteral("KCJE");
  const QString a = QStringLiteral(" and ");
  // Each condition starts with "and" so that it can follow a warehouse condition; index 0 and any
  // unknown index add nothing. The tests apply to the single stock rows, before StockListSql
  // groups them.
  switch (index) {
    case 1:
      return a + d.notZeroAt(q, kStoredScale);
    case 2:
      return a + d.isZeroAt(q, kStoredScale);
    case 3:
      return a + d.belowZeroAt(q, kStoredScale);
    case 4:
      return a + d.isZeroAt(q, kStoredScale) + a + d.notZeroAt(je, kStoredScale);
    case 5:
      return a + d.notZeroAt(q, kStoredScale) + a + d.isZeroAt(je, kStoredScale);
    default:
      return {};
  }
}

QString StockListSql(const StockListRequest& r) {
  // A chosen warehouse is a prefix, so 01 also takes in 0101; "%" means no choice and falls back
  // to the user's warehouse filter.
  QString cond = r.warehouseKey != QLatin1String("%")
                     ? QStringLiteral("CKBM like ") + Q(r.warehouseKey + QLatin1Char('%'))
                     : WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
  cond += StockTypeCondition(r.typeIndex);
  const QString where = WhereClause(cond);
  const QString stock =
      r.detail
          ? QStringLiteral("select CKBM,SPBM,sum(KCSL) as KCSL,sum(KCJE) as KCJE from KC_KCDTB") +
                where + QStringLiteral(" group by CKBM,SPBM")
          : QStringLiteral("select SPBM,sum(KCSL) as KCSL,sum(KCJE) as KCJE from KC_KCDTB") +
                where + QStringLiteral(" group by SPBM");
  QString goodsCond;
  // An empty key and "%" both mean no restriction. With a brand but no category the text starts
  // with "and", which is left to WhereClause, as it is for the stock condition above.
  if (!r.categoryCode.isEmpty() && r.categoryCode != QLatin1String("%"))
    goodsCond = QStringLiteral("LB like ") + Q(r.categoryCode + QLatin1Char('%'));
  if (!r.brandKey.isEmpty() && r.brandKey != QLatin1String("%"))
    goodsCond += QStringLiteral(" and PPBM=") + Q(r.brandKey);
  const QString goods =
      QStringLiteral(
          "select BM,MC,XHGG,SCCJ,FJTX,PPMC,JLDW,LSJ,HYJ,HWBH,TM,JP,CB_FLAG,LB from BM_SP") +
      WhereClause(goodsCond);
  // This is an inner join: stock whose code has no record in BM_SP does not appear. The detail
  // sorts by warehouse first, the summary by category and code.
  return QStringLiteral("select * from (") + stock + QStringLiteral(") as C,(") + goods +
         QStringLiteral(") as S where C.SPBM=S.BM order by ") +
         (r.detail ? QStringLiteral("C.CKBM,S.LB,S.BM") : QStringLiteral("S.LB,S.BM"));
}

StockTotals ComputeStockTotals(const DataSet& ds, int priceDecimals) {
  StockTotals t;
  const int cQty = ds.fieldIndex(QStringLiteral("KCSL")),
            cAmt = ds.fieldIndex(QStringLiteral("KCJE")), cL = ds.fieldIndex(QStringLiteral("LSJ")),
            cH = ds.fieldIndex(QStringLiteral("HYJ"));
  // Without a quantity column nothing can be totalled, so all totals stay at their initial values;
  // the other columns are optional and are skipped one by one when absent.
  if (cQty < 0) return t;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const double q = ds.valueAt(i, cQty).toDouble();
    t.qty += q;
    if (cAmt >= 0) t.amount += ds.valueAt(i, cAmt).toDouble();
    // Each row's value is rounded before it is added, so the total agrees with the sum of the
    // rounded row values rather than with one rounding at the end.
    if (cL >= 0) t.retail += TruncRound(q * ds.valueAt(i, cL).toDouble(), priceDecimals);
    if (cH >= 0) t.member += TruncRound(q * ds.valueAt(i, cH).toDouble(), priceDecimals);
  }
  t.rows = ds.recordCount();
  return t;
}

QVariant StockAverageCost(double qty, double amount, int priceDecimals) {
  // An amount of 30 over a quantity of 4 gives 7.5 at two decimals. Zero or negative stock has no
  // average: the caller gets an invalid QVariant, not 0.
  if (qty > 0) return TruncRound(amount / qty, priceDecimals);
  return {};
}

int DeleteEmptyStockRows(Database& db) {
  // Only the warehouses the user may see; the administrator's filter is empty.
  // Empty at the stored decimals: a row a sum left at 5.5e-17 is empty too.
  const SqlDialect& d = db.dialect();
  // Both quantity and amount must be zero: a row with no quantity but an amount left over is kept,
  // since deleting it would change the stock value.
  const QString sql = QStringLiteral("delete from KC_KCDTB where ") +
                      d.isZeroAt(QStringLiteral("KCSL"), kStoredScale) + QStringLiteral(" and ") +
                      d.isZeroAt(QStringLiteral("KCJE"), kStoredScale) +
                      WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
  return db.exec(sql);
}

// Lists the single stock rows of one goods without grouping, so each batch keeps its own dates,
// cost and amount. The warehouse key works as in StockListSql: a prefix, or "%" for the user's
// warehouse filter.
QString BatchDetailSql(const QString& warehouseKey, const QString& goods) {
  QString sql = QStringLiteral(
                    "select C.BM as CKBM,C.MC as CKMC,K.PH,K.SCRQ,K.BZQZ,K.KCSL,K.CBJJ,K.KCJE "
                    "from KC_KCDTB K,BM_CK C\r\nwhere K.CKBM=C.BM and SPBM=") +
                Q(goods) + QStringLiteral("\r\n");
  if (warehouseKey != QLatin1String("%"))
    sql += QStringLiteral("and CKBM like ") + Q(warehouseKey + QLatin1Char('%'));
  else
    sql += WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
  return sql + QStringLiteral("\r\norder by PH");
}

QString DistributionSql(const QString& goods, bool seeAll) {
  // Sums the goods per warehouse over its batches. seeAll leaves out the warehouse filter, so
  // warehouses outside the user's own are listed too.
  QString sql = QStringLiteral(
      "select C.BM,C.MC,sum(K.KCSL) as SL from KC_KCDTB K,BM_CK C where K.CKBM=C.BM\r\n");
  if (!seeAll) sql += WarehouseFilter(QStringLiteral("K.CKBM"), QStringLiteral("and")) + "\r\n";
  return sql + QStringLiteral("and K.SPBM=") + Q(goods) + QStringLiteral(" group by C.BM,C.MC");
}

QString DistributionLookupSql(const QString& text, bool typed) {
  QString sql = QStringLiteral("select * from BM_SP where BM=") + Q(text) + QStringLiteral("\r\n");
  // Typed text may also be an exact TM or any part of JP, so several goods can come back; text
  // that was not typed is matched as a goods code only.
  if (typed)
    sql += QStringLiteral("or TM =") + Q(text) + QStringLiteral("\r\nor JP like ") +
           Q(QLatin1Char('%') + text + QLatin1Char('%')) + QStringLiteral("\r\n");
  return sql + QStringLiteral("order by LB,BM");
}

// ---- stock alarm ----

QString StockAlarmSql(const QString& warehouseKey, const QString& categoryCode, AlarmKind kind) {
  // The warehouse condition belongs inside the subquery. Placed in the outer where, it would drop
  // the goods that have no stock row, which the left join keeps with a null SL.
  QString sql = QStringLiteral(
      "select * from BM_SP S\r\nleft join (select SPBM,sum(KCSL) as SL from KC_KCDTB\r\n");
  if (warehouseKey != QLatin1String("%"))
    sql += QStringLiteral("where CKBM like ") + Q(warehouseKey + QLatin1Char('%'));
  else
    sql += WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("where"));
  // An empty category becomes "%", so the pattern reads "%%" and matches every category code that
  // is not null.
  sql += QStringLiteral("\r\ngroup by SPBM) as K on S.BM=K.SPBM\r\nwhere S.LB like ") +
         Q((categoryCode.isEmpty() ? QStringLiteral("%") : categoryCode) + QLatin1Char('%')) +
         QStringLiteral(" and S.QY_FLAG=") + Q(QStringLiteral("T")) + QStringLiteral("\r\n");
  // A limit of 0 means the goods are not watched. For the lower limit a null SL counts as short;
  // for the upper limit a null SL fails the comparison and the goods are left out.
  sql += kind == AlarmKind::Lower
             ? QStringLiteral("and S.MIN_KC>0 and (S.MIN_KC>K.SL or K.SL is null)")
             : QStringLiteral("and S.MAX_KC>0 and K.SL>S.MAX_KC");
  return sql + QStringLiteral("\r\norder by S.LB,S.BM");
}

double AlarmDifference(AlarmKind kind, double minKc, double maxKc, double sl) {
  // Positive for every goods that StockAlarmSql selects with stock: minimum 10 and stock 4 give 6
  // missing, maximum 50 and stock 65 give 15 too many.
  return kind == AlarmKind::Lower ? minKc - sl : sl - maxKc;
}

QString AlarmKindText(AlarmKind kind) {
  return kind == AlarmKind::Lower ? QStringLiteral("下限") : QStringLiteral("上限");
}

// ---- shelf-life alarm ----

bool ShelfLifeSql(const SqlDialect& dialect, const ShelfLifeRequest& r, QString* sql, SqlArgs* args,
                  QString* title, QString* error) {
  // The current date is an SQL expression of the dialect, so the day count is done by the database
  // and not from a date of this program.
  const QString today = dialect.today();
  QString text = QStringLiteral("select * from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and K.KCSL>0");
  QString t;
  if (r.warehouseKey != QLatin1String("%")) {
    text += QStringLiteral(" and K.CKBM like ") + Q(r.warehouseKey + QLatin1Char('%'));
    t = r.warehouseText.trimmed() + QStringLiteral("商品保质期报警表");
  } else {
    text += WarehouseFilter(QStringLiteral("K.CKBM"), QStringLiteral("and"));
    t = QStringLiteral("商品保质期报警表");
  }
  QVariantList values;
  if (r.notExpired) {
    t += QStringLiteral("(未过期商品)");
    if (r.limited) {
      bool ok = false;
      // Text that is not a whole number ends the call with false before sql, args or title are
      // written, so the caller's earlier values stay as they were.
      const int days = r.dayLimitText.trimmed().toInt(&ok);
      if (!ok) {
        if (error)
          *error = QStringLiteral("[离过期天数]的值[") + r.dayLimitText +
                   QStringLiteral("]不是合法的整数！");
        return false;
      }
      // Goods expiring today have a difference of 0 and count as not expired. With a limit of 30,
      // a date 30 days ahead is listed and one 31 days ahead is not; a negative limit matches
      // nothing.
      text +=
          QStringLiteral(" and DateDiff(\"d\",") + today + QStringLiteral(",BZQZ) between 0 and ?");
      values << days;
    } else {
      text += QStringLiteral(" and DateDiff(\"d\",") + today + QStringLiteral(",BZQZ) >=0");
    }
  } else {
    t += QStringLiteral("(已过期商品)");
    // Strictly below 0, so this case and the unexpired one never list the same row.
    text += QStringLiteral(" and DateDiff(\"d\",") + today + QStringLiteral(",BZQZ)<0");
  }
  // Goods with no shelf life set are left out in both cases.
  text += QStringLiteral(" and S.BZQX>0 and S.LB like ") +
          Q((r.categoryCode.isEmpty() ? QStringLiteral("%") : r.categoryCode) + QLatin1Char('%')) +
          QStringLiteral(" order by K.CKBM,S.LB,S.BM");
  if (sql) *sql = text;
  if (args) *args = SqlArgs(values);
  if (title) *title = t;
  return true;
}

// ---- movements ----

namespace {

// One document sum. Calculate reads the selected columns by position: goods code, quantity,
// amount. headerOnly marks a query on the header table alone, without aliases and without a where
// of its own.
struct MovementQuery {
  const char* select;
  bool headerOnly;
  const char* lineFilter;  // stocktaking sign
};

// The position is the movement kind, so this table, the kind constants and kMovementColumns must
// keep the same order. CLD and ASS documents each feed two kinds, since their header goods and
// their line goods move in opposite directions. XTD and XSD take their amount from XSCB, the
// others from JE.
const MovementQuery kMovements[MvCount] = {
    {"select M.SPBM,sum(M.SL),sum(M.JE) from RKD_ZB Z,RKD_MX M where Z.ID=M.ID", false, ""},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from CLD_ZB Z,CLD_MX M where Z.ID=M.ID", false, ""},
    {"select SPBM,sum(SL),sum(JE) from ASS_ZB", true, ""},
    {"select M.SPBM,sum(M.SL),sum(M.XSCB) from XTD_ZB Z,XTD_MX M where Z.ID=M.ID", false, ""},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from BYD_ZB Z,BYD_MX M where Z.ID=M.ID", false, ""},
    {"select M.SPBM,sum(M.SL),sum(M.XSCB) from XSD_ZB Z,XSD_MX M where Z.ID=M.ID", false, ""},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from THD_ZB Z,THD_MX M where Z.ID=M.ID", false, ""},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from PDD_ZB Z,PDD_MX M where Z.ID=M.ID", false,
     " and M.SL>0"},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from PDD_ZB Z,PDD_MX M where Z.ID=M.ID", false,
     " and M.SL<0"},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from BSD_ZB Z,BSD_MX M where Z.ID=M.ID", false, ""},
    {"select SPBM,sum(SL),sum(JE) from CLD_ZB", true, ""},
    {"select M.SPBM,sum(M.SL),sum(M.JE) from ASS_ZB Z,ASS_MX M where Z.ID=M.ID", false, ""},
};

// Returns the entry for a code and creates it when absent. The first spelling met is kept in
// codes, because the key itself is upper case and the reports show the spelling.
GoodsMovement& Row(MovementRun& run, const QString& code) {
  const QString k = Key(code);
  if (!run.codes.contains(k)) run.codes.insert(k, code);
  return run.goods[k];
}

void Calculate(Database& db, MovementRun& run, const QString& from, const QString& to,
               const std::function<void(int)>& step, int& steps) {
  // Both limits are inclusive texts with a time part, so documents from any hour of the last day
  // are counted.
  const QVariantMap args{{QStringLiteral("rq1"), from}, {QStringLiteral("rq2"), to}};
  const QString cond = run.WarehouseCondition + run.CategoryCondition;
  for (int k = 0; k < MvCount; ++k) {
    const MovementQuery& m = kMovements[k];
    QString sql = QString::fromUtf8(m.select) + QStringLiteral("\r\n");
    // The shared conditions are written with the prefixes Z. and M.; a header-only query has
    // neither alias, so they pass through StripAliases and "where" is added here. The other
    // queries already have a where and go on with "and".
    if (m.headerOnly)
      sql += QStringLiteral("where SH=") + Q(QStringLiteral("T")) +
             QStringLiteral(" and RQ between :rq1 and :rq2\r\n") + StripAliases(cond) +
             QStringLiteral(" group by SPBM");
    else
      sql += QStringLiteral("and Z.SH=") + Q(QStringLiteral("T")) +
             QStringLiteral(" and Z.RQ between :rq1 and :rq2") + QString::fromUtf8(m.lineFilter) +
             QStringLiteral("\r\n") + cond + QStringLiteral(" group by M.SPBM");
    const QueryResult r = db.query(sql, SqlArgs(args));
    // Stocktaking losses are stored as negative lines. Turning the sign makes them positive like
    // the other decreases: a sum of -2 is kept as 2, and Net subtracts it again.
    const double sign = k == MvCountLoss ? -1 : 1;
    for (const QVariantList& row : r.rows) {
      GoodsMovement& g = Row(run, row.value(0).toString());
      // Adding instead of assigning matters when the database returns two spellings of one code as
      // separate groups.
      g.qty[k] += sign * row.value(1).toDouble();
      g.amount[k] += sign * row.value(2).toDouble();
      // Remembers that documents exist even when they add up to 0, so the reports can tell a zero
      // from a blank.
      g.touched[k] = true;
    }
    // steps is a reference, so a second pass carries on counting where the first one stopped.
    if (step) step(++steps);
  }
}

// Stock change over all kinds: receipts of 5 and sales of 3 give 2. Decreases have to be held as
// positive values for this to work.
double Net(const double* v) {
  double n = 0;
  for (int k = 0; k < MvCount; ++k) n += MovementIsIncrease(k) ? v[k] : -v[k];
  return n;
}

}  // namespace

// Relies on the order of the kinds: everything up to MvOverage raises stock, and MvCountGain is
// the one increase after it. A kind inserted elsewhere would change its sign in Net and its side
// in the analysis.
bool MovementIsIncrease(int kind) { return kind <= MvOverage || kind == MvCountGain; }

bool RunMovements(Database& db, MovementRun& run, const std::function<void(int)>& step,
                  QString* error, bool* crossesYears) {
  const QString fmt = QStringLiteral("yyyy-MM-dd");
  run.goods.clear();
  run.codes.clear();
  if (crossesYears) *crossesYears = false;
  // The opening span runs from 1 January to the day before the period: for a start on 2024-03-01
  // it ends at 2024-02-29 23:59:59.
  run.OpeningFromText = QDate(run.from.year(), 1, 1).toString(fmt) + QStringLiteral(" 00:00:00");
  run.OpeningToText = run.from.addDays(-1).toString(fmt) + QStringLiteral(" 23:59:59");
  run.DateFromText = run.from.toString(fmt) + QStringLiteral(" 00:00:00");
  run.DateToText = run.to.toString(fmt) + QStringLiteral(" 23:59:59");
  run.WarehouseCondition =
      run.warehouseKey != QLatin1String("%")
          ? QStringLiteral(" and Z.CKBM like ") + Q(run.warehouseKey + QLatin1Char('%'))
          : WarehouseFilter(QStringLiteral("Z.CKBM"), QStringLiteral("and"));
  if (!run.categoryKey.isEmpty() && run.categoryKey != QLatin1String("%")) {
    run.GoodsCondition = QStringLiteral(" where LB like ") + Q(run.categoryKey + QLatin1Char('%'));
    // Reuses the goods condition as a subquery, so movements and the goods list of LoadGoods are
    // limited to the same categories.
    run.CategoryCondition = QStringLiteral(" and M.SPBM in (select BM from BM_SP ") +
                            run.GoodsCondition + QStringLiteral(") ");
  } else {
    run.GoodsCondition.clear();
    run.CategoryCondition.clear();
  }
  const QString endYear = QString::number(run.to.year());
  try {
    // Checks for an approved opening document in the year of the end date; the result decides
    // which opening documents and which earlier movements make up the opening stock.
    const bool hasOpening =
        db.scalar(QStringLiteral("select top 1 1 from QCKCD_ZB where Year(RQ)=") + endYear +
                  QStringLiteral(" and SH=") + Q(QStringLiteral("T")))
            .isValid();
    QString second;
    if (!hasOpening) {
      // All earlier years' opening documents, and every movement since the beginning.
      run.OpeningFromText = QStringLiteral("1899-01-01 00:00:00");
      second = QStringLiteral("and Year(Z.RQ)<") + endYear;
    } else {
      // With an opening document in the end year, the opening stock is that year's alone, so a
      // start in an earlier year has no matching base. Without one, the count goes back to the
      // beginning and the range may span years.
      if (run.from.year() != run.to.year()) {
        if (crossesYears) *crossesYears = true;
        if (error) *error = QStringLiteral("日期范围不能跨年度！");
        return false;
      }
      second = QStringLiteral("and Year(Z.RQ)=") + endYear;
    }
    const QueryResult open = db.query(
        QStringLiteral("select M.SPBM,sum(M.SL),sum(M.JE) from QCKCD_ZB Z,QCKCD_MX M where "
                       "Z.ID=M.ID and Z.SH=") +
        Q(QStringLiteral("T")) + QStringLiteral("\r\n") + second + run.WarehouseCondition +
        run.CategoryCondition + QStringLiteral(" group by M.SPBM"));
    for (const QVariantList& row : open.rows) {
      GoodsMovement& g = Row(run, row.value(0).toString());
      g.openQty += row.value(1).toDouble();
      g.openAmount += row.value(2).toDouble();
      g.opened = true;
    }
    int steps = 1;
    if (step) step(steps);
    // Both texts have the form yyyy-MM-dd with a time, so comparing them as text orders them by
    // date. For a start on 1 January with an opening document they are equal, and there is no
    // earlier span to add.
    if (run.DateFromText > run.OpeningFromText) {
      Calculate(db, run, run.OpeningFromText, run.OpeningToText, step, steps);
      // Folds the earlier movements into the opening stock and empties the kinds for the period
      // itself. Opening 10, receipts 5 and sales 3 become an opening of 12. Without the reset the
      // second pass would count those movements again.
      for (GoodsMovement& g : run.goods) {
        g.openQty += Net(g.qty);
        g.openAmount += Net(g.amount);
        g.opened = true;
        for (int k = 0; k < MvCount; ++k) {
          g.qty[k] = g.amount[k] = 0;
          g.touched[k] = false;
        }
      }
    }
    Calculate(db, run, run.DateFromText, run.DateToText, step, steps);
  } catch (const DbError& e) {
    // Drops what was gathered before the failure, so a partly computed run cannot be taken for a
    // result. crossesYears stays false here, which separates a database error from the year
    // refusal.
    run.goods.clear();
    run.codes.clear();
    if (error) *error = e.text();
    return false;
  }
  return true;
}

// ---- stock analysis ----

namespace {

const char* const kAnalysisSums[] = {"QCSL", "QCJE", "RKSL", "RKJE", "CKSL", "CKJE",
                                     "JCSL", "CBJJ", "JCJE", "KCSL", "KCCY"};

struct GoodsInfo {
  QString mc, xhgg, sccj, jldw, method;
};

QMap<QString, GoodsInfo> LoadGoods(Database& db, const QString& goodsCondition) {
  QMap<QString, GoodsInfo> m;
  const QueryResult r = db.query(QStringLiteral("select BM,MC,XHGG,SCCJ,JLDW,CB_FLAG from BM_SP ") +
                                 goodsCondition + QStringLiteral(" order by BM"));
  // Stored under the same upper-case key as the run, so the fill functions can look goods up with
  // the key of run.goods.
  for (const QVariantList& row : r.rows)
    m.insert(Key(row.value(0).toString()),
             {row.value(1).toString(), row.value(2).toString(), row.value(3).toString(),
              row.value(4).toString(), row.value(5).toString()});
  return m;
}

void SetIf(DataSet& ds, const char* field, double v, bool set) {
  // Leaves the field unset when there were no documents, so the report shows a blank rather than
  // 0.
  if (set) ds.setValue(QString::fromLatin1(field), v);
}

}  // namespace

void CreateStockAnalysisResult(DataSet& result) {
  std::vector<Field> f;
  f.push_back(ReportTextField(QStringLiteral("SPBM"), QStringLiteral("商品编码"), 30, 15));
  f.push_back(ReportTextField(QStringLiteral("SPMC"), QStringLiteral("商品名称"), 50, 30));
  f.push_back(ReportTextField(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 50, 15));
  f.push_back(ReportTextField(QStringLiteral("SCCJ"), QStringLiteral("厂家产地"), 50, 15));
  f.push_back(ReportTextField(QStringLiteral("JLDW"), QStringLiteral("单位"), 4, 4));
  // The field names must match those in kAnalysisSums and those written by FillStockAnalysis.
  const char* num[][2] = {
      {"QCSL", "期初|数量"},     {"QCJE", "期初|金额"},     {"RKSL", "本期增加|数量"},
      {"RKJE", "本期增加|金额"}, {"CKSL", "本期减少|数量"}, {"CKJE", "本期减少|金额"},
      {"JCSL", "结存|数量"},     {"CBJJ", "结存|均价"},     {"JCJE", "结存|金额"},
      {"KCSL", "当前库存|数量"}, {"KCCY", "当前库存|差异"}};
  for (const auto& n : num)
    f.push_back(ReportAmountField(QString::fromUtf8(n[0]), QString::fromUtf8(n[1])));
  f.push_back(ReportTextField(QStringLiteral("BZ"), QStringLiteral("备注"), 30, 20));
  CreateReportResult(result, f);
  result.setIndexFieldNames(QStringLiteral("SPBM"));
}

bool FillStockAnalysis(Database& db, MovementRun& run, DataSet& result, bool compareStock,
                       int priceDecimals, int qtyDecimals, QString* error) {
  // A filter chosen through ApplyAnalysisDisplay for the previous result would otherwise still be
  // set while the new rows are added.
  result.clearFilter();
  ClearReportResult(result);
  QMap<QString, double> stock;
  QMap<QString, GoodsInfo> goods;
  try {
    // The stock table is read without aliases, hence StripAliases. Sums that are zero at the
    // stored decimals are left out, so they do not add goods to the report.
    if (compareStock) {
      const QueryResult r =
          db.query(QStringLiteral("select SPBM,sum(KCSL) from KC_KCDTB ") +
                   WhereClause(StripAliases(run.WarehouseCondition + run.CategoryCondition)) +
                   QStringLiteral(" group by SPBM having ") +
                   db.dialect().notZeroAt(QStringLiteral("sum(KCSL)"), kStoredScale));
      for (const QVariantList& row : r.rows) {
        // Adds goods that have stock but no documents in the run, so they get a row and a remark
        // below. The entry stays in run after the call.
        Row(run, row.value(0).toString());
        stock[Key(row.value(0).toString())] += row.value(1).toDouble();
      }
    }
    goods = LoadGoods(db, run.GoodsCondition);
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  double sums[11] = {};
  DataSet::DisableControls off(result);
  result.setIndexFieldNames(QString());  // rows are appended unsorted and sorted once
  for (auto it = run.goods.cbegin(); it != run.goods.cend(); ++it) {
    const GoodsMovement& g = it.value();
    // Goods missing from BM_SP are kept and get a remark; skipping them would hide movements from
    // the totals.
    const auto info = goods.constFind(it.key());
    if (info != goods.cend() && info->method.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
      continue;  // goods without stock keeping are not analysed
    double rk = 0, rj = 0, ck = 0, cj = 0;
    bool in = false, out = false;
    for (int k = 0; k < MvCount; ++k) {
      // Collects the kinds into one increase and one decrease, and notes whether either side had
      // documents at all.
      if (!g.touched[k]) continue;
      if (MovementIsIncrease(k)) {
        rk += g.qty[k];
        rj += g.amount[k];
        in = true;
      } else {
        ck += g.qty[k];
        cj += g.amount[k];
        out = true;
      }
    }
    result.append();
    result.setValue(QStringLiteral("SPBM"), run.codes.value(it.key()));
    SetIf(result, "QCSL", g.openQty, g.opened);
    SetIf(result, "QCJE", g.openAmount, g.opened);
    SetIf(result, "RKSL", rk, in);
    SetIf(result, "RKJE", rj, in);
    SetIf(result, "CKSL", ck, out);
    SetIf(result, "CKJE", cj, out);
    const bool inDocs = g.opened || in || out;
    if (info != goods.cend()) {
      result.setValue(QStringLiteral("SPMC"), info->mc);
      result.setValue(QStringLiteral("XHGG"), info->xhgg);
      result.setValue(QStringLiteral("SCCJ"), info->sccj);
      result.setValue(QStringLiteral("JLDW"), info->jldw);
    }
    if (!inDocs)
      result.setValue(QStringLiteral("BZ"), QStringLiteral("该编码在业务单据中不存在！"));
    else if (info == goods.cend())
      result.setValue(QStringLiteral("BZ"), QStringLiteral("该编码在商品资料表中不存在！"));
    // Opening 10, increase 6 and decrease 4 leave 12; with amounts 100, 60 and 40 the balance is
    // 120 and the average cost 10.
    const double jcsl = g.openQty + rk - ck, jcje = g.openAmount + rj - cj;
    result.setValue(QStringLiteral("JCSL"), jcsl);
    result.setValue(QStringLiteral("JCJE"), jcje);
    double cbjj = 0;
    // Tested at the stored decimals, so a remainder such as 1e-17 does not become a divisor; for
    // zero or negative stock the average stays blank.
    if (CompareAt(kStoredScale, jcsl, 0) > 0) {
      cbjj = TruncRound(jcje / jcsl, priceDecimals);
      result.setValue(QStringLiteral("CBJJ"), cbjj);
    }
    double kcsl = 0, kccy = 0;
    if (compareStock) {
      // Goods without a stock row count as 0 here: a balance of 12 then gives a difference of -12,
      // while KCSL itself stays blank.
      kcsl = stock.value(it.key());
      if (stock.contains(it.key())) result.setValue(QStringLiteral("KCSL"), kcsl);
      // Rounding to the quantity decimals keeps remainders of the floating-point sums from showing
      // up as a difference.
      kccy = RoundValue(qtyDecimals, QString(), kcsl - jcsl);
      if (kccy != 0) result.setValue(QStringLiteral("KCCY"), kccy);
    }
    // The order must be that of kAnalysisSums, since the total row writes sums[i] into the field
    // of the same position.
    const double v[11] = {g.openQty, g.openAmount, rk, rj, ck, cj, jcsl, cbjj, jcje, kcsl, kccy};
    for (int i = 0; i < 11; ++i) sums[i] += v[i];
    result.post();
  }
  result.append();
  result.setValue(QStringLiteral("SPMC"), QStringLiteral("合  计"));
  // Position 7 is the average cost, whose sum over goods has no meaning. Totals of 0 stay blank.
  for (int i = 0; i < 11; ++i)
    if (sums[i] != 0 && i != 7) result.setValue(QString::fromLatin1(kAnalysisSums[i]), sums[i]);
  result.post();
  result.setIndexFieldNames(QStringLiteral("SPBM"));
  result.first();
  return true;
}

// Filters the finished rows without recomputing the total row, which still covers all goods. Type
// 2 depends on KCCY, which is filled only when the stock was compared.
void ApplyAnalysisDisplay(DataSet& result, int type) {
  if (type == 1)
    result.setFilter([](const DataRow& r) { return r.asDouble(QStringLiteral("JCSL")) != 0; });
  else if (type == 2)
    result.setFilter([](const DataRow& r) { return r.asDouble(QStringLiteral("KCCY")) != 0; });
  else
    result.clearFilter();
}

// ---- stock increase and decrease ----

namespace {

// The result column of each movement kind.
const char* const kMovementColumns[MvCount] = {"RK", "CR", "ZR", "XT", "BY", "XS",
                                               "TH", "PY", "PK", "BS", "CC", "ZC"};
// Columns written in the total row: the twelve kinds with the opening and closing stock around
// them.
const char* const kMovementOrder[] = {"QC", "RK", "XT", "BY", "PY", "CR", "ZR",
                                      "XS", "TH", "BS", "PK", "CC", "ZC", "QM"};

}  // namespace

void CreateStockMovementResult(DataSet& result) {
  std::vector<Field> f;
  f.push_back(ReportTextField(QStringLiteral("SPBM"), QStringLiteral("商品编码"), 30, 15));
  f.push_back(ReportTextField(QStringLiteral("SPMC"), QStringLiteral("商品名称"), 30, 20));
  f.push_back(ReportTextField(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 30, 15));
  f.push_back(ReportTextField(QStringLiteral("SCCJ"), QStringLiteral("厂家产地"), 30, 15));
  f.push_back(ReportTextField(QStringLiteral("JLDW"), QStringLiteral("单位"), 4, 4));
  // The names must cover every entry of kMovementColumns plus QC and QM, because FillStockMovement
  // addresses the fields by these names.
  const char* num[][2] = {{"QC", "期初"},          {"RK", "本期增加|入库"}, {"XT", "本期增加|销退"},
                          {"BY", "本期增加|报溢"}, {"PY", "本期增加|盘盈"}, {"CR", "本期增加|拆零"},
                          {"ZR", "本期增加|组装"}, {"XS", "本期减少|销售"}, {"TH", "本期减少|退货"},
                          {"BS", "本期减少|报损"}, {"PK", "本期减少|盘亏"}, {"CC", "本期减少|拆零"},
                          {"ZC", "本期减少|组装"}, {"QM", "期末"}};
  for (const auto& n : num)
    f.push_back(ReportAmountField(QString::fromUtf8(n[0]), QString::fromUtf8(n[1])));
  CreateReportResult(result, f);
  result.setIndexFieldNames(QStringLiteral("SPBM"));
}

// An empty text means the mode is allowed. Mode 2 is the one in which FillStockMovement shows
// amounts; that function takes the mode as given, so the check belongs before it.
QString MovementModeRefusal(int mode, bool hideCost) {
  if (mode == 2 && hideCost)
    return QStringLiteral("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！");
  return {};
}

bool FillStockMovement(Database& db, MovementRun& run, DataSet& result, int mode, QString* error) {
  ClearReportResult(result);
  QMap<QString, GoodsInfo> goods;
  try {
    goods = LoadGoods(db, run.GoodsCondition);
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  const bool amounts = mode == 2;
  QMap<QString, double> sums;
  DataSet::DisableControls off(result);
  // With the index off, rows are not re-sorted on each post; it is set again after the total row.
  result.setIndexFieldNames(QString());
  for (auto it = run.goods.cbegin(); it != run.goods.cend(); ++it) {
    const GoodsMovement& g = it.value();
    const auto info = goods.constFind(it.key());
    if (info != goods.cend() && info->method.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
      continue;
    result.append();
    result.setValue(QStringLiteral("SPBM"), run.codes.value(it.key()));
    if (info != goods.cend()) {
      result.setValue(QStringLiteral("SPMC"), info->mc);
      result.setValue(QStringLiteral("XHGG"), info->xhgg);
      result.setValue(QStringLiteral("SCCJ"), info->sccj);
      result.setValue(QStringLiteral("JLDW"), info->jldw);
    }
    // The mode picks quantities or amounts once for opening, movements and closing, so a row never
    // mixes the two.
    const double qc = amounts ? g.openAmount : g.openQty;
    if (g.opened) result.setValue(QStringLiteral("QC"), qc);
    sums[QStringLiteral("QC")] += qc;
    const double* v = amounts ? g.amount : g.qty;
    for (int k = 0; k < MvCount; ++k) {
      // Kinds without documents stay blank; their value is 0, so Net below may still run over all
      // kinds.
      if (!g.touched[k]) continue;
      const QString col = QString::fromLatin1(kMovementColumns[k]);
      result.setValue(col, v[k]);
      sums[col] += v[k];
    }
    // Opening 12, receipts 5 and sales 4 close at 13. Decreases appear as positive figures in
    // their columns and are subtracted here.
    const double qm = qc + Net(v);
    result.setValue(QStringLiteral("QM"), qm);
    sums[QStringLiteral("QM")] += qm;
    result.post();
  }
  result.append();
  result.setValue(QStringLiteral("SPMC"), QStringLiteral("合  计"));
  for (const char* c : kMovementOrder) {
    const QString col = QString::fromLatin1(c);
    // A column no goods touched has no entry in sums and reads as 0, so it stays blank in the
    // total row.
    if (sums.value(col) != 0) result.setValue(col, sums.value(col));
  }
  result.post();
  result.setIndexFieldNames(QStringLiteral("SPBM"));
  result.first();
  return true;
}

}  // namespace jxc
