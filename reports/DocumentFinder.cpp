/*
 * Turns the name of a header table and a set of search choices into a column layout and a select
 * with bound arguments. FinderLayoutFor comes first; the layout it returns then steers the rest,
 * since the fields it lists decide which conditions FinderSearch adds and which columns
 * FinderCostColumns hides. The layouts are kept as text and split by parseColumns. SHMC, which the
 * document layouts list as the state, is worked out from SH by AddDocStateField when the result
 * does not bring it.
 */
#include "reports/DocumentFinder.h"

#include <QSqlQuery>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/db/Catalogue.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"

namespace jxc {

namespace {

// The columns after 单据日期, 单据编号 and 单据状态 of each document kind's header table.
struct KindLayout {
  const char* tables;   // one or more header tables, separated by ","
  // More than display: CKMC in this text switches on the warehouse and goods conditions of
  // FinderSearch, and DWMC the partner condition, so dropping a column here also drops its
  // condition.
  const char* columns;  // "FIELD=title;..."
};

// clang-format off
const KindLayout kLayouts[] = {
    {"RKD_ZB,THD_ZB", "CKMC=仓库;DWMC=供货商;ZSL=总数量;ZJE=总金额;TJE=调减额;YJS=应结算;"
                      "XJS=本次现付;EJS=已结算;WJS=未结算;JSFSMC=结算方式;JBRMC=经办人;"
                      "ZDR=制单人;SHR=审核人;BZ=备注"},
    {"XSD_ZB", "CKMC=仓库;DWMC=客户;ZSL=总数量;ZJE=总金额;TJE=调减额;YJS=应结算;XJS=本次现付;"
               "EJS=已结算;WJS=未结算;ZZK=总折扣;ZCB=总成本;ZML=总毛利;JBRMC=经办人;"
               "JSFSMC=结算方式;ZDR=制单人;SHR=审核人;BZ=备注"},
    {"XTD_ZB", "CKMC=仓库;DWMC=客户;ZSL=总数量;ZJE=总金额;TJE=调减额;YJS=应结算;XJS=本次现付;"
               "EJS=已结算;WJS=未结算;ZZK=总折扣;JSFSMC=结算方式;JBRMC=经办人;ZDR=制单人;"
               "SHR=审核人;BZ=备注"},
    {"BSD_ZB,BYD_ZB,PDD_ZB", "CKMC=仓库;ZSL=总数量;ZJE=总金额;JBRMC=经办人;ZDR=制单人;"
                             "SHR=审核人;BZ=备注"},
    {"CLD_ZB,ASS_ZB", "CKMC=仓库;SPBM=商品编码;SPMC=商品名称;XHGG=型号规格;SCCJ=厂家产地;"
                      "JLDW=单位;SL=数量;JBRMC=经办人;ZDR=制单人;SHR=审核人;BZ=备注"},
    {"FKD_ZB", "DWMC=往来单位;ZJE=实付金额;TJE=调减额;EJS=已结算;WJS=未结算;JSFSMC=结算方式;"
               "JBRMC=经办人;ZDR=制单人;SHR=审核人;BZ=备注"},
    {"SKD_ZB", "DWMC=往来单位;ZJE=实收金额;TJE=调减额;EJS=已结算;WJS=未结算;JSFSMC=结算方式;"
               "JBRMC=经办人;ZDR=制单人;SHR=审核人;BZ=备注"},
    {"CZD_ZB", "DWMC=客户;JE=充值金额;ZS=赠送金额;HJ=合计;JSFSMC=结算方式;JBRMC=经办人;"
               "ZDR=制单人;SHR=审核人;BZ=备注"},
    {"DFD_ZB", "DWMC=客户;DXJF=兑现积分;JBRMC=经办人;ZDR=制单人;SHR=审核人;BZ=备注"},
};
const char kHandoverColumns[] =
    "ID=单据编号;SJ=交班时间;CKMC=仓库;JBR=交班人;GBR=接班人;SL1=销售出库单|数量;"
    "XJ1=销售出库单|收现金;SL2=销售退货单|数量;XJ2=销售退货单|退现金;CSJE=初始现金;"
    "YYJE=营业现金;QXJE=现金合计;BBYE=留存现金;BZ=备注";
// clang-format on

QList<FinderColumn> parseColumns(const QString& text) {
  // "CKMC=仓库;" gives the field CKMC with the title 仓库. Splitting is at the first "=", and a
  // trailing ";" adds no column.
  QList<FinderColumn> out;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    out.push_back({part.left(eq), part.mid(eq + 1)});
  }
  return out;
}

// Compares whole names between the commas, ignoring case, so the lists must be written without
// spaces.
bool isOneOf(const QString& table, const char* list) {
  for (const QString& t : QString::fromUtf8(list).split(QLatin1Char(',')))
    if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

bool FinderLayout::has(const QString& field) const {
  for (const FinderColumn& c : columns)
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool FinderLayout::isHandover() const {
  return table.compare(QLatin1String("JBD_ZB"), Qt::CaseInsensitive) == 0;
}

bool FinderLayout::dateWithTime() const { return isOneOf(table, "XSD_ZB,XTD_ZB"); }

// One list serves all kinds but the handover, so it also names fields that a given layout lacks,
// such as ZCB for RKD_ZB.
QString FinderLayout::footerSums() const {
  return isHandover() ? QStringLiteral("XJ1,XJ2,XJ3,YYJE")
                      : QStringLiteral("ZSL,ZJE,ZSE,ZHJ,TJE,YJS,XJS,EJS,WJS,ZZK,ZCB,ZML,ZS");
}

FinderLayout FinderLayoutFor(const QString& table) {
  FinderLayout l;
  l.table = CheckedTableName(table);
  if (l.isHandover()) {
    l.columns = parseColumns(QString::fromUtf8(kHandoverColumns));
    l.known = true;
    return l;
  }
  // The first entry naming the table wins, so a table belongs in one entry.
  for (const KindLayout& k : kLayouts) {
    if (!isOneOf(l.table, k.tables)) continue;
    l.columns = {{QStringLiteral("RQ"), QStringLiteral("单据日期")},
                 {QStringLiteral("ID"), QStringLiteral("单据编号")},
                 {QStringLiteral("SHMC"), QStringLiteral("单据状态")}};
    l.columns += parseColumns(QString::fromUtf8(k.columns));
    l.known = true;
    return l;
  }
  // A listed table that is no document kind: its own columns, under their names.
  if (const CatalogueTable* t = AccountCatalogue().table(l.table))
    for (const CatalogueColumn& c : t->columns) l.columns.push_back({c.name, c.name});
  return l;
}

// The arguments are bound by position, so each "?" and its value must be added in the same order.
// For RKD_ZB with warehouse 01, goods A1 and status 1 the text continues with CKBM like ?, the
// subselect on RKD_MX and SH='T', and the arguments are the two dates, 01% and A1.
SqlStatement FinderSearch(const FinderCriteria& c, const FinderLayout& layout) {
  SqlStatement s;
  const QString table = CheckedTableName(layout.table);
  s.sql = QStringLiteral("select * from ") + table + QStringLiteral(" where RQ between ? and ?");
  s.args << c.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
         << c.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  if (layout.hasWarehouse()) {
    if (c.warehouse.isEmpty() || c.warehouse == QLatin1String("%")) {
      s.sql += WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
    } else {
      s.sql += QStringLiteral(" and CKBM like ?");
      // The trailing % also takes in warehouses whose codes begin with the chosen one: 01 finds
      // 0102 too.
      s.args << c.warehouse + QLatin1Char('%');
    }
    // Handover lines are payments, not goods: no goods condition there.
    if (!c.goods.isEmpty() && !layout.isHandover()) {
      if (isOneOf(table, "CLD_ZB,ASS_ZB")) {
        s.sql += QStringLiteral(" and SPBM=?");
      } else {
        // RKD_ZB is cut after the underscore and becomes RKD_MX. A subselect is used because a
        // join would repeat the document for each matching line.
        const QString lines = CheckedTableName(table.left(table.indexOf(QLatin1Char('_')) + 1) +
                                               QStringLiteral("MX"));
        s.sql += QStringLiteral(" and ID in (select ID from ") + lines +
                 QStringLiteral(" where SPBM=?)");
      }
      s.args << c.goods;
    }
  }
  if (layout.hasPartner() && !c.partner.isEmpty()) {
    s.sql += QStringLiteral(" and DWBM=?");
    s.args << c.partner;
  }
  if (c.status == 1) s.sql += QStringLiteral(" and SH='T'");
  if (c.status == 2) s.sql += QStringLiteral(" and ") + DM().MainConnection.dialect().unaudited();
  if (!c.condition.trimmed().isEmpty()) s.sql += QStringLiteral(" and ") + c.condition;
  s.sql += QStringLiteral(" order by RQ,ID");
  return s;
}

// For the purchase and stock documents the amounts themselves reveal cost, so those the layout has
// are listed: BSD_ZB gives just ZJE. Kinds in neither list, such as XTD_ZB, get an empty list.
QStringList FinderCostColumns(const FinderLayout& layout) {
  QStringList out;
  if (isOneOf(layout.table, "XSD_ZB")) {
    out << QStringLiteral("ZCB") << QStringLiteral("ZML");
  } else if (isOneOf(layout.table, "RKD_ZB,THD_ZB,BSD_ZB,BYD_ZB,PDD_ZB")) {
    for (const char* f : {"ZJE", "ZSE", "ZHJ", "TJE", "YJS", "XJS", "EJS", "WJS", "ZCE", "ZZK"})
      if (layout.has(QString::fromLatin1(f))) out << QString::fromLatin1(f);
  }
  return out;
}

void AddDocStateField(DataSet& ds) {
  if (ds.fieldIndex(QStringLiteral("SHMC")) >= 0) return;
  Field f = DeclaredField(QStringLiteral("SHMC"), FieldKind::Text, 6);
  f.label = QStringLiteral("单据状态");
  ds.addCalcField(f, [](const DataRow& r) -> QVariant {
    // A result without SH has no state to show, so the cell stays empty instead of claiming 待审核.
    if (r.dataSet().fieldIndex(QStringLiteral("SH")) < 0) return QString();
    return r.asString(QStringLiteral("SH")) == QLatin1String("T") ? QStringLiteral("已审核")
                                                                  : QStringLiteral("待审核");
  });
}

}  // namespace jxc
