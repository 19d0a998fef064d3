/*
 * Changes the balances and points of partners in BM_WLDW by relative amounts, so a change is added
 * to what the database holds and not to a figure read earlier. Each operation comes in two forms:
 * one takes a database and a partner code and runs in a transaction, the other takes a dataset
 * standing on the partner, calls the first and reads the row again. The dataset forms refuse to
 * book over unsaved edits.
 */
#include "core/app/Balances.h"

#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/RelativeUpdate.h"
#include "core/db/Transaction.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberFormat.h"

namespace jxc {

namespace {

// Case is ignored, but the spelling from the list is returned, so "wlye" gives "WLYE" and the SQL
// is built from listed names. An unknown name throws before anything is written.
QString checkedColumn(const QString& field) {
  for (const QString& c : BalanceColumns())
    if (c.compare(field, Qt::CaseInsensitive) == 0) return c;
  throw DbError(DbErrorKind::Other, QStringLiteral("[%1]不是往来单位的余额字段！").arg(field));
}

Database& databaseOf(const DataSet& ds) {
  if (!ds.database()) throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有指定数据库连接"));
  return *ds.database();
}

// Reads the query again and puts it back on the partner's row.
void reload(DataSet& ds, const QString& code) {
  ds.refresh();
  ds.locate(QStringLiteral("BM"), code);
}

// Booking ends with a re-read of the dataset, which does not go together with edits still waiting
// in it. The check therefore has to run before the first write.
void refuseIfPending(const DataSet& ds) {
  if (ds.HasPendingChanges())
    throw DbError(DbErrorKind::Other, QStringLiteral("往来单位[%1]的资料有未保存的修改，不能记账！")
                                          .arg(ds.asString(QStringLiteral("BM"))));
}

}  // namespace

const QStringList& BalanceColumns() {
  static const QStringList cols = {
      QStringLiteral("YINSYE"),  QStringLiteral("YINFYE"),  QStringLiteral("YUSYE"),
      QStringLiteral("YUFYE"),   QStringLiteral("WLYE"),    QStringLiteral("LJXF"),
      QStringLiteral("LJJF"),    QStringLiteral("DXJF"),    QStringLiteral("SYJF"),
      QStringLiteral("CARD_CZ"), QStringLiteral("CARD_XF"), QStringLiteral("CARD_YE")};
  return cols;
}

void AddToField(Database& db, const QString& partnerCode, const QString& field, bool add,
                double value) {
  const QString col = checkedColumn(field);
  // An amount that is zero at the column's own number of decimals is skipped without opening a
  // transaction.
  if (IsZeroAt(CatalogueScale(db, QStringLiteral("BM_WLDW"), col), value)) return;
  Transaction tx(db);
  // The direction is put into the sign: 5 with add false moves the column by -5.
  MoveColumns(db, QStringLiteral("BM_WLDW"), {{col, add ? value : -value}}, QStringLiteral("BM=?"),
              {partnerCode});
  tx.commit();
}

void AddToField(DataSet& partner, const QString& field, bool add, double value) {
  const QString col = checkedColumn(field);
  // A closed or empty dataset is passed over silently, but a wrong field name throws even then,
  // because it is checked first.
  if (!partner.isOpen() || partner.isEmpty()) return;
  Database& db = databaseOf(partner);
  if (IsZeroAt(CatalogueScale(db, QStringLiteral("BM_WLDW"), col), value)) return;
  refuseIfPending(partner);
  // The code is read before the booking, since reload() needs it to find the row again after the
  // refresh.
  const QString code = partner.asString(QStringLiteral("BM"));
  AddToField(db, code, field, add, value);
  reload(partner, code);
}

void AccruePoints(Database& db, const QString& memberCode, double yjs, double bcjf, bool add) {
  Transaction tx(db);
  const QVariant kind =
      db.scalar(QStringLiteral("select DWLX from BM_WLDW where BM=?"), {memberCode});
  // The value is invalid when no such partner exists. Both that and another DWLX end the call
  // without a change, not as an error.
  if (!kind.isValid() || kind.toInt() != 2) {
    tx.commit();
    return;
  }
  const double sign = add ? 1 : -1;
  // The right-hand sides see the row as it was before this statement.
  const QString table = QStringLiteral("BM_WLDW");
  QString sql = RelativeUpdateSql(
      db.dialect(), table,
      {{QStringLiteral("LJXF"), CatalogueScale(db, table, QStringLiteral("LJXF"))},
       {QStringLiteral("LJJF"), CatalogueScale(db, table, QStringLiteral("LJJF"))}},
      QString());
  sql += QStringLiteral(",SYJF=round(coalesce(LJJF,0)+?-coalesce(DXJF,0),%1)")
             .arg(CatalogueScale(db, table, QStringLiteral("SYJF")));
  // The values follow the order of the placeholders: LJXF, LJJF, then SYJF. The points appear
  // twice because SYJF is computed from the old LJJF: with LJJF 100, DXJF 30 and 20 new points,
  // LJJF becomes 120 and SYJF 100+20-30=90.
  QVariantList args{sign * yjs, sign * bcjf, sign * bcjf};
  // Taking points back leaves ZJXFRQ as it was.
  if (add) {
    sql += QStringLiteral(",ZJXFRQ=?");
    args << QDateTime(Pub_Today, QTime(0, 0));  // bound in the dialect's date form
  }
  sql += QStringLiteral(" where BM=? and DWLX=2");
  args << memberCode;
  db.exec(sql, SqlArgs(args));

  // Read after the update and in the same transaction, so the level is chosen by the new total.
  const QVariant points =
      db.scalar(QStringLiteral("select LJJF from BM_WLDW where BM=?"), {memberCode});
  if (points.isValid() && !points.isNull()) {
    const double l = points.toDouble();
    // A level applies from SX up to but not including XX, and XX=0 means no upper end. With SX 100
    // and XX 500, a total of 100 matches and 500 does not. Rows with both at 0 are left out, and
    // the lowest BM wins if several match.
    const QueryResult level =
        db.query(QStringLiteral("select top 1 BM,JG,ZK from BM_HYJB where SX+XX>0 and SX<=? and "
                                "(XX>? or XX=0) order by BM"),
                 {l, l});
    // Without a matching level the member keeps the level, SYJG and SYZK already stored.
    if (!level.rows.isEmpty()) {
      const QVariantList& r = level.rows.first();
      db.exec(QStringLiteral("update BM_WLDW set HYJB=?,SYJG=?,SYZK=? where BM=?"),
              {r.value(0), r.value(1), r.value(2), memberCode});
    }
  }
  tx.commit();
}

void AccruePoints(DataSet& member, const DataSet& header, bool add) {
  if (!member.isOpen() || member.isEmpty()) return;
  // This early exit uses the dataset's copy of DWLX; the call below tests the stored row again.
  if (member.asInteger(QStringLiteral("DWLX")) != 2) return;
  refuseIfPending(member);
  const QString code = member.asString(QStringLiteral("BM"));
  AccruePoints(databaseOf(member), code, header.asDouble(QStringLiteral("YJS")),
               header.asDouble(QStringLiteral("BCJF")), add);
  reload(member, code);
}

QString BalanceText(const DataSet& partner, const QString& field) {
  const double v = partner.asDouble(field);
  // A zero balance becomes an empty text, not "0.00".
  return IsZeroMoney(v) ? QString() : FormatNumberText(QStringLiteral("0.00"), v);
}

}  // namespace jxc
