/*
 * Builds the SQL of the handover and counter document lists and fills an in-memory goods table for
 * the logged-in operator. The query functions run nothing; they return text with its arguments in
 * the order of the question marks. GoodsDetailList::build joins a sales, a returns and a stock
 * query by goods code in plain rows, then writes them to the table with a totals row last. It
 * creates the table on first use, and its period comes from the same ShiftScopeCondition as the
 * document lists.
 */
#include "sales/ShiftLists.h"

#include <QHash>
#include <cmath>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/SqlDialect.h"
#include "core/text/MoneyRules.h"
#include "sales/ShiftHandover.h"

namespace jxc {

namespace {

QString f(const char* name) { return QString::fromLatin1(name); }

QString dayStart(const QDate& d) {
  return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}
// Ends at the last second of the day, so a record of 18:30 on the To date still falls within the
// BETWEEN.
QString dayEnd(const QDate& d) {
  return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// The eight summed columns of the goods list, from sales to margin.
const char* const kGoodsSums[8] = {"XSSL", "XSJE", "THSL", "THJE", "SXSL", "SXJE", "XSCB", "XSML"};

bool nonZero(double v) { return !IsZeroAt(kStoredScale, v); }

}  // namespace

ListQuery HandoverRecordsQuery(const QDate& from, const QDate& to, const QString& store) {
  ListQuery q;
  q.sql = QStringLiteral("select * from JBD_ZB where RQ between ? and ?");
  q.args << dayStart(from) << dayEnd(to);
  // A code is matched as a prefix: "01" becomes "01%" and finds 01 as well as 0102.
  if (store != QLatin1String("%")) {
    q.sql += QStringLiteral("\nand CKBM like ?");
    q.args << store + QLatin1Char('%');
  } else {
    q.sql += WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
  }
  q.sql += QStringLiteral("\norder by RQ,ID");
  return q;
}

// Starts with " and", so it must follow an existing where condition. It holds no question mark, so
// it can stand between bound conditions without shifting their arguments. ID_JBD is tested for
// null and for empty, as a comparison with '' does not match null.
QString ShiftScopeCondition(ShiftScope scope, const QString& alias, const SqlDialect& dialect) {
  if (scope == ShiftScope::Today)
    return QStringLiteral(" and DateDiff(\"d\",") + dialect.today() + QLatin1Char(',') + alias +
           QStringLiteral("RQ)=0");
  return QStringLiteral(" and (") + alias + QStringLiteral("ID_JBD is null or ") + alias +
         QStringLiteral("ID_JBD='')");
}

ListQuery CounterDocumentsQuery(bool returns, bool unsettledOnly, ShiftScope scope,
                                const SqlDialect& dialect) {
  ListQuery q;
  q.sql = QStringLiteral("select * from %1 where SHR=? and SH='T'")
              .arg(returns ? QStringLiteral("XTD_ZB") : QStringLiteral("XSD_ZB"));
  q.args << Pub_CZYMC;
  if (unsettledOnly)
    q.sql += QStringLiteral("\nand ") + dialect.aboveZeroAt(QStringLiteral("WJS"), kMoneyScale);
  q.sql += QLatin1Char('\n') + ShiftScopeCondition(scope, QString(), dialect) +
           QStringLiteral(" order by RQ,ID");
  return q;
}

GoodsDetailList::GoodsDetailList() { table.setDatabase(&DM().MainConnection); }

void GoodsDetailList::create() {
  std::vector<Field> fields{
      LabelledField(f("SPBM"), FieldKind::Text, 30, -1, QStringLiteral("商品编码"), 15),
      LabelledField(f("SPMC"), FieldKind::Text, 30, -1, QStringLiteral("商品名称")),
      LabelledField(f("XHGG"), FieldKind::Text, 30, -1, QStringLiteral("型号规格"), 15),
      LabelledField(f("SCCJ"), FieldKind::Text, 30, -1, QStringLiteral("厂家产地"), 15),
      LabelledField(f("JLDW"), FieldKind::Text, 4, -1, QStringLiteral("单位"))};
  // Same order as kGoodsSums: labels[i] titles the field kGoodsSums[i].
  const QString labels[8] = {QStringLiteral("销售|数量"),     QStringLiteral("销售|金额"),
                             QStringLiteral("退货|数量"),     QStringLiteral("退货|金额"),
                             QStringLiteral("实际销售|数量"), QStringLiteral("实际销售|金额"),
                             QStringLiteral("实际销售|成本"), QStringLiteral("实际销售|毛利")};
  for (int i = 0; i < 8; ++i)
    fields.push_back(LabelledField(f(kGoodsSums[i]), FieldKind::Number, 0, -1, labels[i], 10));
  fields.push_back(
      LabelledField(f("XSMLL"), FieldKind::Number, 0, 2, QStringLiteral("实际销售|毛利率(%)"), 10));
  Field kc = LabelledField(f("KCSL"), FieldKind::Number, 0, -1, QStringLiteral("库存数量"), 10);
  // Decided when the table is created, not at each build; build fills KCSL whether or not the
  // column shows.
  kc.visible = !CheckOtherRight(nullptr, QStringLiteral("POS_SEE_KCSL"));
  fields.push_back(kc);
  table.close();
  table.createInMemory(fields);
  table.open();
}

QVariant GoodsDetailList::MarginRate(double margin, double netAmount) {
  // A zero or negative net amount has no rate. Otherwise a margin of 1 on 3 gives round(3333.33) /
  // 100 = 33.33.
  if (!(netAmount > 0)) return {};
  // Half away from zero, so a loss rounds like a gain (-20% stays -20, not -19.99).
  return std::round(margin / netAmount * 100 * 100) / 100;
}

void GoodsDetailList::build(ShiftScope scope, const QString& category) {
  Database& db = DM().MainConnection;
  if (!table.isOpen()) create();
  DataSet::DisableControls quiet(table);
  // Deleting row by row keeps the fields and leaves the table open. If a query below throws, the
  // table stays empty.
  while (!table.isEmpty()) {
    table.first();
    table.deleteRecord();
  }
  const QString c = ShiftScopeCondition(scope, QStringLiteral("Z."), db.dialect());
  // Same order as the question marks: SHR first, then the category that g adds behind it.
  QVariantList args{Pub_CZYMC};
  QString g;
  if (!category.isEmpty() && category != QLatin1String("%")) {
    g = QStringLiteral(" and S.LB like ?");
    args << category + QLatin1Char('%');
  }
  const QString query = QStringLiteral(
                            "select S.BM,S.MC,S.XHGG,S.SCCJ,S.JLDW,sum(M.SL),sum(M.JE),sum(M.XSCB),"
                            "sum(M.XSML) from %1 Z,%2 M,BM_SP S where Z.ID=M.ID\n"
                            "and Z.SHR=? and Z.SH='T' and M.SPBM=S.BM\n") +
                        c + g + QStringLiteral(" group by S.BM,S.MC,S.XHGG,S.SCCJ,S.JLDW");

  // Row values kept while building; the table gets them at the end.
  struct GoodsRow {
    QVariantList goods;  // SPBM, SPMC, XHGG, SCCJ, JLDW
    // Indexed like kGoodsSums: 0-1 sold, 2-3 returned, 4-5 net, 6 cost, 7 margin.
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    QVariant stock;
  };
  QList<GoodsRow> rows;
  QHash<QString, int> byCode;
  // Finds the row of a goods code or appends one, so goods that were only returned get a row too.
  // The reference is good until the next append to rows, so finish with it before calling again.
  auto rowOf = [&](const QVariantList& r) -> GoodsRow& {
    const QString code = r[0].toString();
    auto it = byCode.find(code);
    if (it == byCode.end()) {
      it = byCode.insert(code, int(rows.size()));
      rows.append(GoodsRow{r.mid(0, 5), {}, {}});
    }
    return rows[*it];
  };
  for (const QVariantList& r :
       db.query(query.arg(QStringLiteral("XSD_ZB"), QStringLiteral("XSD_MX")), args).rows) {
    GoodsRow& row = rowOf(r);
    row.v[0] = r[5].toDouble();
    row.v[1] = r[6].toDouble();
    row.v[6] = r[7].toDouble();
    row.v[7] = r[8].toDouble();
  }
  for (const QVariantList& r :
       db.query(query.arg(QStringLiteral("XTD_ZB"), QStringLiteral("XTD_MX")), args).rows) {
    GoodsRow& row = rowOf(r);
    row.v[2] = r[5].toDouble();
    row.v[3] = r[6].toDouble();
    // Returns reduce cost and margin: cost 60 less 12 leaves 48, margin 40 less 8 leaves 32.
    row.v[6] -= r[7].toDouble();
    row.v[7] -= r[8].toDouble();
  }
  for (const QVariantList& r :
       db.query(QStringLiteral("select SPBM,sum(KCSL) from KC_KCDTB where CKBM=?\n"
                               "group by SPBM having ") +
                    db.dialect().notZeroAt(QStringLiteral("sum(KCSL)"), kStoredScale),
                {Pub_MRCK})
           .rows) {
    // Stock does not add rows; listed goods without a stock sum keep a null KCSL.
    const auto it = byCode.constFind(r[0].toString());
    if (it != byCode.constEnd()) rows[*it].stock = r[1].toDouble();
  }

  double totals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Also used for the totals, whose rate is total margin over total net amount: margins 20 on 100
  // and 30 on 300 give 50 / 400 = 12.5, not a sum of the rates.
  auto put = [&](const double* v) {
    for (int i = 0; i < 8; ++i)
      table.setValue(f(kGoodsSums[i]), nonZero(v[i]) ? QVariant(v[i]) : QVariant());
    table.setValue(f("XSMLL"), MarginRate(v[7], v[5]));
  };
  const char* const goodsFields[5] = {"SPBM", "SPMC", "XHGG", "SCCJ", "JLDW"};
  for (GoodsRow& row : rows) {
    // The net figures need both queries done and must be set before the totals and put read them.
    row.v[4] = row.v[0] - row.v[2];
    row.v[5] = row.v[1] - row.v[3];
    for (int i = 0; i < 8; ++i) totals[i] += row.v[i];
    table.append();
    for (int i = 0; i < 5; ++i) table.setValue(f(goodsFields[i]), row.goods[i]);
    put(row.v);
    table.setValue(f("KCSL"), row.stock);
    table.post();
  }
  table.append();
  table.setValue(f("SPMC"), QStringLiteral("合  计"));
  put(totals);
  table.post();
  table.first();
}

}  // namespace jxc
