/*
 * Builds the one SQL statement behind each journal: goods documents united with their returns, the
 * returns' quantities and amounts negated so that plain sums come out net. JournalSearch writes
 * the condition once and puts it into both halves, repeating the bound values for each.
 * JournalSums names the columns to total, which must exist in the statement of the same kind.
 */
#include "reports/Journals.h"

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/text/MoneyRules.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

// One branch of the union: document name, header table, line table and value columns. UNION ALL
// matches columns by position, so both entries of a journal must list the same values in the same
// order.
struct Half {
  const char* kindName;
  const char* header;
  const char* lines;
  const char* values;
};

// clang-format off
const Half kPurchase[2] = {
    {"采购入库单", "RKD_ZB", "RKD_MX",
     " M.SL,M.YJ,M.ZK,M.DJ, M.JE,L.MC as SPLB,Z.DWMC,Z.CKMC,Z.JBRMC,Z.ZDR,Z.SHR "},
    {"采购退货单", "THD_ZB", "THD_MX",
     "-M.SL as SL,M.YJ,M.ZK,M.DJ,-M.JE as JE,L.MC as SPLB,Z.DWMC,Z.CKMC,Z.JBRMC,Z.ZDR,Z.SHR "},
};
const Half kSales[2] = {
    {"销售出库单", "XSD_ZB", "XSD_MX",
     " M.SL,M.YJ,M.ZK,M.DJ, M.JE, M.ZKJE,M.CBJJ, M.XSCB, M.XSML,L.MC as SPLB,Z.DWMC,Z.CKMC,"
     "Z.JBRMC,Z.ZDR,Z.SHR "},
    {"销售退货单", "XTD_ZB", "XTD_MX",
     "-M.SL as SL,M.YJ,M.ZK,M.DJ,-M.JE as JE,-M.ZKJE as ZKJE,M.CBJJ,-M.XSCB as XSCB,"
     "-M.XSML as XSML,L.MC as SPLB,Z.DWMC,Z.CKMC,Z.JBRMC,Z.ZDR,Z.SHR "},
};
// clang-format on

}  // namespace

SqlStatement JournalSearch(const JournalCriteria& c) {
  const bool sales = c.kind == JournalKind::Sales;
  // The sales journal takes whole days; the purchase journal's bare dates are those days'
  // midnights, so documents of the end date stamped 00:00:00 stay in.
  QString from, to;
  ReportDateTexts(c.from, c.to, sales, from, to);
  if (!sales) {
    from = BareDateBound(from);
    to = BareDateBound(to);
  }
  QString cond = QStringLiteral(
      "Z.ID=M.ID and M.SPBM=S.BM and S.LB=L.BM and Z.SH='T' and Z.RQ between ? and ?");
  QVariantList condArgs{from, to};
  // Without a chosen warehouse the filter falls back to the user's permitted ones.
  if (c.warehouse.isEmpty() || c.warehouse == QLatin1String("%")) {
    cond += WarehouseFilter(QStringLiteral("Z.CKBM"), QStringLiteral("and"));
  } else {
    // The code is matched as a prefix: choosing 01 binds 01% and also finds warehouse 0102.
    cond += QStringLiteral(" and Z.CKBM like ?");
    condArgs << c.warehouse + QLatin1Char('%');
  }
  if (!c.partner.isEmpty()) {
    cond += QStringLiteral(" and Z.DWBM=?");
    condArgs << c.partner;
  }
  // Open and settled at the cent: a WJS of 1e-17 left by a sum is settled.
  const SqlDialect& dialect = DM().MainConnection.dialect();
  if (c.unsettled)
    cond += QStringLiteral(" and ") + dialect.aboveZeroAt(QStringLiteral("Z.WJS"), kMoneyScale);
  // If both states are asked for, the unsettled one wins, as the two conditions together would
  // match nothing.
  if (sales && c.settled && !c.unsettled)
    cond += QStringLiteral(" and ") + dialect.isZeroAt(QStringLiteral("Z.WJS"), kMoneyScale);
  if (!c.condition.trimmed().isEmpty()) cond += QStringLiteral(" and ") + c.condition;

  SqlStatement s;
  const Half* halves = sales ? kSales : kPurchase;
  // The first half gets Sort 1 and the second Sort 2, so on the same RQ deliveries come before
  // returns.
  for (int i = 0; i < 2; ++i) {
    const Half& h = halves[i];
    if (i > 0) s.sql += QStringLiteral(" union all ");
    s.sql += QStringLiteral(
                 "select %1 as Sort,Z.RQ as RQ,'%2' as DJLX,Z.ID as DJID,M.XH as XH,M.SPBM,M.SPMC,"
                 "M.XHGG,M.SCCJ,M.FJTX,M.JLDW,")
                 .arg(i + 1)
                 .arg(QString::fromUtf8(h.kindName)) +
             QString::fromUtf8(h.values) + QStringLiteral("from ") + QString::fromLatin1(h.header) +
             QStringLiteral(" Z,") + QString::fromLatin1(h.lines) +
             QStringLiteral(" M,BM_SP S,BM_SPLB L where ") + cond;
    // Each half has its own placeholders. With a warehouse and a partner there are 4 values per
    // half, so 8 are bound in all, in the order of the question marks.
    s.args += condArgs;
  }
  // Placed after the last half, the order applies to the whole union, which is why RQ, Sort, DJID
  // and XH carry the same aliases in both.
  s.sql += QStringLiteral(" order by RQ,Sort,DJID,XH");
  return s;
}

QString JournalSums(JournalKind kind) {
  return kind == JournalKind::Sales ? QStringLiteral("SL,JE,ZKJE,XSCB,XSML")
                                    : QStringLiteral("SL,JE");
}

QString JournalKey(JournalKind kind) {
  return kind == JournalKind::Sales ? QStringLiteral("LSZ_XS") : QStringLiteral("LSZ_CG");
}

QString JournalCaption(JournalKind kind) {
  return kind == JournalKind::Sales ? QStringLiteral("商品销售流水帐")
                                    : QStringLiteral("商品采购流水帐");
}

}  // namespace jxc
