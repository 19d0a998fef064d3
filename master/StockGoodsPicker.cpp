/*
 * Builds and runs the paged goods list with stock for one warehouse and keeps the codes chosen
 * from it. The count and page queries share one FROM and WHERE, so the record count matches the
 * rows that can be paged through. Pages are read by code order, starting from a known code where
 * possible instead of skipping rows. The SQL text and its value list grow side by side, and each
 * value has to be appended in the order of its placeholder.
 */
#include "master/StockGoodsPicker.h"

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/ui/GridServices.h"
#include "master/ListFilters.h"
#include "master/PagedQuery.h"
#include "master/SqlCondition.h"

namespace jxc {

const QList<GoodsColumnDef>& StockGoodsColumns() {
  static const QList<GoodsColumnDef> cols{{"BM", "商品编码", 14, true},
                                          {"TM", "商品条码", 14, true},
                                          {"MC", "商品名称", 20, true},
                                          {"XHGG", "型号规格", 10, true},
                                          {"SCCJ", "厂家产地", 12, true},
                                          {"FJTX", "附加特性", 10, true},
                                          {"PPMC", "商品品牌", 10, true},
                                          {"JLDW", "单位", 5, true},
                                          {"SL", "数量", 8, true},
                                          {"JJ", "进价", 8, false},
                                          {"LSJ", "零售价", 8, true},
                                          {"HYJ", "会员价", 8, true},
                                          {"CB_FLAG", "成本核算方式", 4, false},
                                          {"DZ_FLAG", "打折", 4, true},
                                          {"JF_FLAG", "积分", 4, true},
                                          {"HWBH", "货位编号", 8, false},
                                          {"JP", "简拼", 10, true}};
  return cols;
}

StockGoodsPicker::Params StockGoodsPicker::ParamsOf(const QStringList& items) {
  Params p;
  p.warehouse = items.value(0);
  p.priceColumn = items.value(1);
  p.docKind = items.value(2);
  p.single = items.value(3) == QLatin1String("0");
  if (p.priceColumn == QLatin1String("CBJJ")) p.priceColumn = QStringLiteral("LSJ");
  return p;
}

QString StockGoodsPicker::ExtraHiddenColumns(const Params& p) {
  QString extra;
  if (p.docKind == QLatin1String("XSD") && CheckOtherRight(nullptr, QStringLiteral("POS_SEE_KCSL")))
    extra = QStringLiteral("[SL]");
  // Removing the price column's own bracket leaves the other price hidden: "HYJ" yields "[LSJ]". A
  // name that is neither hides both prices, and an empty name hides neither.
  if (!p.priceColumn.isEmpty())
    extra += QString(QStringLiteral("[LSJ][HYJ]"))
                 .remove(QLatin1Char('[') + p.priceColumn + QLatin1Char(']'));
  return extra;
}

StockGoodsPicker::StockGoodsPicker(const Params& p)
    : params(p), allowNegative(Pub_ALLOW_FKC), query(&DM().MainConnection) {
  AddChosenMark(query, chosen, multi());
  ApplyDecimalFormats(
      query);  // quantities and prices in the system's decimals, from the first page on
  pages.pageSize = ReadPageSize(QStringLiteral("FormChoiceSP_KC"));
  // The provider matches names without regard to case and gives the fields of "S.*" their headings
  // and widths. A field missing from the table keeps its own label but still becomes read-only.
  query.setFieldProvider([](Field& f) {
    f.readOnly = true;
    for (const GoodsColumnDef& t : StockGoodsColumns()) {
      if (f.name.compare(QLatin1String(t.field), Qt::CaseInsensitive) != 0) continue;
      f.label = QString::fromUtf8(t.label);
      f.displayWidth = t.chars;
    }
  });
}

QString StockGoodsPicker::fromWhere(QVariantList& args) const {
  QString sql = QStringLiteral(" from BM_SP S where S.LB like ?");
  // The category is a code prefix: "01" takes in "0101", and the default "%" takes in every code.
  args << category + QLatin1Char('%');
  const SqlCondition f = GoodsFilter(filterItem, filterText, QStringLiteral("S"), 0);
  if (!f.isEmpty()) {
    sql += QStringLiteral(" and (") + f.text + QLatin1Char(')');
    args += f.values;
  }
  sql += QStringLiteral(" and S.QY_FLAG='T'");
  if (!allowNegative) {
    // Only goods with a positive stock row in the warehouse.
    sql += QStringLiteral(
        " and exists (select 1 from KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM and K.KCSL>0)");
    args << params.warehouse;
  }
  return sql;
}

QString StockGoodsPicker::countSql(QVariantList& args) const {
  return QStringLiteral("select count(*)") + fromWhere(args);
}

// Finds the last code before the page: with 50 rows a page, page 3 takes the greatest of the first
// 100 codes. The product is computed in 64 bits so that a large page number cannot overflow an
// int.
QString StockGoodsPicker::startCodeOfPage(int page) const {
  QVariantList args;
  const QString sql = QStringLiteral("select max(BM) from (select top %1 S.BM")
                          .arg(qint64(pages.pageSize) * (page - 1)) +
                      fromWhere(args) + QStringLiteral(" order by S.BM) as T");
  return DM().MainConnection.scalar(sql, args).toString();
}

QString StockGoodsPicker::pageSql(const PageSeek& seek, QVariantList& args) const {
  const int n = pages.pageSize;
  // Before and Tail read in descending order so that "top" takes the rows nearest the key or the
  // end. With codes 1 to 9 and three rows a page, Before 7 fetches 6, 5, 4, and the outer select
  // turns them back into 4, 5, 6.
  const bool backwards = n > 0 && (seek.kind == PageSeek::Before || seek.kind == PageSeek::Tail);
  QString head = QStringLiteral("select ");
  if (n > 0)
    head += QStringLiteral("top %1 ").arg(seek.kind == PageSeek::Tail ? qMax(1, seek.rows) : n);
  head += QStringLiteral("S.*,(select sum(K.KCSL) from KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM");
  if (!allowNegative) head += QStringLiteral(" and K.KCSL>0");
  head += QStringLiteral(") as SL");
  // The stock subquery stands in the select list, ahead of FROM, so its warehouse value must be
  // added before fromWhere adds its own. The seek key follows last for the same reason.
  args << params.warehouse;
  QString sql = head + fromWhere(args);
  if (n > 0 && (seek.kind == PageSeek::After || seek.kind == PageSeek::Before)) {
    sql += seek.kind == PageSeek::After ? QStringLiteral(" and S.BM>?")
                                        : QStringLiteral(" and S.BM<?");
    args << seek.key;
  }
  sql += backwards ? QStringLiteral(" order by S.BM desc") : QStringLiteral(" order by S.BM");
  if (backwards)
    sql = QStringLiteral("select * from (") + sql + QStringLiteral(") as T order by BM");
  return sql;
}

void StockGoodsPicker::load(int page) {
  BusyCursor wait;
  if (page < 1) page = 1;
  QVariantList countArgs;
  const QString count = countSql(countArgs);
  const SqlCondition key{count, countArgs};
  const bool recount = m_counts.needsCount(key, pages.pageSize);
  PageSeek seek;
  if (!recount) {
    QString first, last;
    // The key range comes from the rows still loaded, so it has to be read before query.close()
    // below.
    PageKeyRange(query, QStringLiteral("BM"), first, last);
    seek = SeekForPage(pages, first, last, page);
  }
  if (pages.pageSize > 0 && page > 1 && seek.kind == PageSeek::Scan) {
    // The page starts after the last code of the earlier pages.
    seek.kind = PageSeek::After;
    seek.key = startCodeOfPage(page);
  }
  pages.page = page;
  QVariantList args;
  const QString sql = pageSql(seek, args);
  query.close();
  query.open(sql, args);
  // An empty page resets the totals and drops the kept count, so the next load counts again.
  if (query.isEmpty()) {
    pages.pageCount = 0;
    pages.recordCount = 0;
    m_counts.invalidate();
  } else if (pages.pageSize > 0 && recount) {
    pages.recordCount = DM().MainConnection.scalar(count, countArgs).toInt();
    // Rounds up: 101 records at 50 a page give (101 + 49) / 50 = 3 pages.
    pages.pageCount = (pages.recordCount + pages.pageSize - 1) / pages.pageSize;
    // Noted only once the count query has returned; if it throws, the next load still knows that
    // it must count.
    m_counts.counted(key, pages.pageSize);
  }
  query.first();
}

void StockGoodsPicker::toggleRow(int row) {
  if (multi()) ToggleChosenRow(query, chosen, row);
}

bool StockGoodsPicker::choose() {
  // This may add the current row to the chosen codes, so the emptiness test has to come after it.
  ChooseCurrentWhenNone(query, chosen);
  return !chosen.isEmpty();
}

}  // namespace jxc
