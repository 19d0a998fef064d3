#pragma once
// The widget-free part of the stock reports: the stock list of the detail and summary
// windows with its totals, the deletion of empty stock rows, the batch detail and the
// distribution of one goods, the stock alarm and the shelf-life alarm, and the movement
// engine of the stock analysis and the stock increase and decrease report.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/DataSet.h"
#include "core/db/Database.h"

namespace jxc {

class SqlDialect;

// ---- stock detail and summary ----
// The six items of the type box and the condition each adds to the stock rows.
QStringList StockTypeItems();
QString StockTypeCondition(int index);

struct StockListRequest {
  bool detail = true;  // one row per warehouse and goods, else per goods
  QString warehouseKey = QStringLiteral("%");
  int typeIndex = 1;
  QString categoryCode = QStringLiteral("%");
  QString brandKey = QStringLiteral("%");
};
// "select * from (stock part) as C,(goods part) as S where C.SPBM=S.BM order by ...".
QString StockListSql(const StockListRequest& r);

// Totals over every row of the result, whatever filter is shown later.
struct StockTotals {
  double qty = 0, amount = 0, retail = 0, member = 0;
  int rows = 0;
};
StockTotals ComputeStockTotals(const DataSet& ds, int priceDecimals);
// The average cost column: KCJE / KCSL rounded to the price decimals when KCSL > 0.
QVariant StockAverageCost(double qty, double amount, int priceDecimals);

// Deletes the stock rows with KCSL = 0 and KCJE = 0 in the user's warehouses only.
// Returns the number of rows deleted; throws DbError.
int DeleteEmptyStockRows(Database& db);

// The batch rows of one goods (warehouse key "%" = the user's warehouses).
QString BatchDetailSql(const QString& warehouseKey, const QString& goods);
// The quantity of one goods per warehouse; limited to the user's warehouses unless seeAll.
QString DistributionSql(const QString& goods, bool seeAll);
// The goods lookup of the distribution: an exact code, and for a typed text also the
// barcode or a pinyin part.
QString DistributionLookupSql(const QString& text, bool typed);

// ---- stock alarm ----
enum class AlarmKind { Lower, Upper };
QString StockAlarmSql(const QString& warehouseKey, const QString& categoryCode, AlarmKind kind);
// Lower: MIN_KC − SL (the missing quantity); upper: SL − MAX_KC. A blank SL counts as 0.
double AlarmDifference(AlarmKind kind, double minKc, double maxKc, double sl);
QString AlarmKindText(AlarmKind kind);  // "下限" / "上限"

// ---- shelf-life alarm ----
struct ShelfLifeRequest {
  QString warehouseKey = QStringLiteral("%");
  QString warehouseText;  // the box's text, for the title
  QString categoryCode = QStringLiteral("%");
  bool notExpired = true;
  bool limited = true;
  QString dayLimitText;  // the day box as typed
};
// Builds the query and the print title; a day limit that is no whole number gives
// "[离过期天数]的值[...]不是合法的整数！" in Error and false.
bool ShelfLifeSql(const SqlDialect& dialect, const ShelfLifeRequest& r, QString* sql, SqlArgs* args,
                  QString* title, QString* error);

// ---- stock analysis and increase/decrease ----
// The twelve movement queries in their order, each adding to a movement column.
enum MovementKind {
  MvPurchase,      // RKD
  MvSplitMade,     // CLD lines
  MvAssembled,     // ASS header
  MvSalesReturn,   // XTD (cost)
  MvOverage,       // BYD
  MvSales,         // XSD (cost)
  MvPurchaseBack,  // THD
  MvCountGain,     // PDD lines > 0
  MvCountLoss,     // PDD lines < 0 (stored positive)
  MvLoss,          // BSD
  MvSplitSource,   // CLD header
  MvParts,         // ASS lines
  MvCount
};
bool MovementIsIncrease(int kind);

struct GoodsMovement {
  double openQty = 0, openAmount = 0;
  double qty[MvCount] = {}, amount[MvCount] = {};
  bool touched[MvCount] = {};  // a query gave a row (blank otherwise)
  bool opened = false;
};

struct MovementRun {
  QDate from, to;
  QString warehouseKey = QStringLiteral("%");
  QString categoryKey = QStringLiteral("%");
  // Window state of the run.
  QString OpeningFromText, OpeningToText, DateFromText, DateToText, WarehouseCondition,
      CategoryCondition, GoodsCondition;
  QMap<QString, GoodsMovement> goods;  // by upper-cased code
  QMap<QString, QString> codes;        // upper-cased code -> code as first met
};

// Runs the opening rule, the roll-in and the period's movements (one progress step per
// query: 1 for the opening, 12 per range). "日期范围不能跨年度！" in Error and false when
// the end year has an opening-stock document and the range crosses years; a database
// failure gives false with its reason.
bool RunMovements(Database& db, MovementRun& run, const std::function<void(int)>& step,
                  QString* error, bool* crossesYears = nullptr);

// The stock analysis result (fields of the window) filled from a run; current stock is
// compared only when compareStock (the end date is the working date).
void CreateStockAnalysisResult(DataSet& result);
bool FillStockAnalysis(Database& db, MovementRun& run, DataSet& result, bool compareStock,
                       int priceDecimals, int qtyDecimals, QString* error);
// The display types: 0 all, 1 JCSL<>0, 2 KCCY<>0.
void ApplyAnalysisDisplay(DataSet& result, int type);

// The stock increase and decrease result; mode 1 quantity, 2 amount.
void CreateStockMovementResult(DataSet& result);
bool FillStockMovement(Database& db, MovementRun& run, DataSet& result, int mode, QString* error);
// "不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！" when amounts are refused.
QString MovementModeRefusal(int mode, bool hideCost);

}  // namespace jxc
