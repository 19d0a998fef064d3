/*
 * Builds the SQL that finds goods with their stock in one store, and keeps the suffix table that
 * lets SQLite search by key. CounterGoodsQueryFor checks that the table and its triggers are
 * there; BuildCounterGoodsQuery then picks the search condition, and assemble wraps it in the
 * stock join, the filters and the order. Until EnsureGoodsSearchIndex has built the table, lookups
 * take the LIKE form. From then on the triggers keep it in step with BM_SP.
 */
#include "sales/CounterLookup.h"

#include <QHash>
#include <QStringList>

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {

// Longest barcode or initials text whose every suffix is indexed (BM_SP.TM holds 50).
constexpr int kMaxIndexedLength = 100;

const QStringList& indexObjects() {
  static const QStringList names{QStringLiteral("SP_SUFFIX"), QStringLiteral("SP_SUFFIX_N"),
                                 QStringLiteral("SP_SUFFIX_AI"), QStringLiteral("SP_SUFFIX_AU"),
                                 QStringLiteral("SP_SUFFIX_AD")};
  return names;
}

// Makes the trigger steps for the given row alias. Barcode 6901 yields 6901, 901, 01 and 1 as kind
// T, so a search for 01 becomes a plain equality. A null or empty text yields no rows, because
// N<=length holds for no N from 1 up.
QString suffixInserts(const QString& row) {
  return QStringLiteral(
             "insert into SP_SUFFIX (BM,KIND,SUF) select %1.BM,'T',substr(%1.TM,N) from "
             "SP_SUFFIX_N where N<=length(%1.TM); "
             "insert into SP_SUFFIX (BM,KIND,SUF) select %1.BM,'J',substr(%1.JP,N) from "
             "SP_SUFFIX_N where N<=length(%1.JP);")
      .arg(row);
}

// The stock part and the order, shared by both forms. Cond filters the goods (with the
// alias S), StockCond the stock rows' SPBM.
CounterGoodsQuery assemble(const QString& select, const QString& warehouse,
                           const QString& stockCond, const QVariantList& stockParams,
                           const QString& cond, const QVariantList& condParams,
                           bool allowNegative) {
  CounterGoodsQuery q;
  QStringList sql;
  sql << select + QStringLiteral(" from BM_SP S left join")
      << QStringLiteral("(select SPBM,sum(KCSL) as SL from KC_KCDTB where CKBM=?") + stockCond;
  // Rows at or below zero are left out before the sum: stock rows of 5 and -2 give SL 5 here, but
  // 3 when negative stock is allowed.
  if (!allowNegative) sql << QStringLiteral("and KCSL>0");
  // The condition is followed by further "and" parts, so one that holds "or" must bring its own
  // parentheses.
  sql << QStringLiteral("group by SPBM) as K on S.BM=K.SPBM where") << cond
      << QStringLiteral("and S.QY_FLAG='T'");
  // Goods with no stock row get a null SL from the left join and fail this test unless CB_FLAG is
  // N.
  if (!allowNegative) sql << QStringLiteral("and (K.SL>0 or S.CB_FLAG='N')");
  sql << QStringLiteral("order by S.LB,S.BM");
  q.sql = sql.join(QLatin1Char('\n'));
  q.params << warehouse << stockParams << condParams;
  return q;
}

// The goods found by Found (a query of BM), read once, with their stock rows by key.
CounterGoodsQuery withFound(const QString& found, const QVariantList& foundParams,
                            const QString& warehouse, bool allowNegative) {
  CounterGoodsQuery q = assemble(QStringLiteral("select S.*,K.SL"), warehouse,
                                 QStringLiteral(" and SPBM in (select BM from F)"), {},
                                 QStringLiteral("S.BM in (select BM from F)"), {}, allowNegative);
  // F is read twice, for the stock rows and for the goods; materialized makes SQLite run the
  // search once. It stands first in the text, so its values must go first too.
  q.sql = QStringLiteral("with F(BM) as materialized (") + found + QStringLiteral(")\n") + q.sql;
  q.params = foundParams + q.params;
  return q;
}

}  // namespace

QString EscapeLikeText(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
        c == QLatin1Char('['))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

CounterGoodsQuery BuildCounterGoodsQuery(const SqlDialect& dialect, const QString& warehouse,
                                         const QString& text, LookupMode mode, bool searchFast,
                                         bool allowNegative, bool useIndex) {
  // Tested first, so searchFast has no say here. With useIndex the code is bound twice, which
  // limits the stock rows to this goods before they are summed; SP_SUFFIX is not read.
  if (mode == LookupMode::ExactCode) {
    return assemble(useIndex ? QStringLiteral("select S.*,K.SL") : QStringLiteral("select *"),
                    warehouse, useIndex ? QStringLiteral(" and SPBM=?") : QString(),
                    useIndex ? QVariantList{text} : QVariantList{}, QStringLiteral("S.BM=?"),
                    {text}, allowNegative);
  }
  if (searchFast) {
    if (!useIndex)
      return assemble(QStringLiteral("select *"), warehouse, QString(), {},
                      QStringLiteral("(S.TM=? or S.BM=?)"), {text, text}, allowNegative);
    return withFound(QStringLiteral("select BM from BM_SP where TM=? union select BM from BM_SP "
                                    "where BM=?"),
                     {text, text}, warehouse, allowNegative);
  }
  if (!useIndex || dialect.isSqlServer()) {
    // For 567 the barcode pattern is %567 and the initials pattern %567%; the code is compared
    // with the unescaped text.
    const QString e = EscapeLikeText(text);
    return assemble(
        QStringLiteral("select *"), warehouse, QString(), {},
        QStringLiteral("(S.TM like ? escape '\\' or S.BM=? or S.JP like ? escape '\\')"),
        {QStringLiteral("%") + e, text, QStringLiteral("%") + e + QStringLiteral("%")},
        allowNegative);
  }
  // Barcodes ending with the text: a suffix equal to it. Initials containing the text: a
  // suffix starting with it, the range [text, text + U+FFFF) of the index.
  return withFound(QStringLiteral("select BM from SP_SUFFIX where KIND='T' and SUF=? union "
                                  "select BM from BM_SP where BM=? union select BM from SP_SUFFIX "
                                  "where KIND='J' and SUF>=? and SUF<?"),
                   {text, text, text, text + QChar(0xFFFF)}, warehouse, allowNegative);
}

bool HasGoodsSearchIndex(Database& db) {
  if (db.dialect().isSqlServer()) return false;
  const QStringList& names = indexObjects();
  const int n = db.scalar(QStringLiteral("select count(*) from sqlite_master where name in "
                                         "(?,?,?,?,?)"),
                          {names[0], names[1], names[2], names[3], names[4]})
                    .toInt();
  // A partly built set counts as missing. Only names are checked, so a changed trigger text does
  // not reach a database that already has all five.
  return n == names.size();
}

bool EnsureGoodsSearchIndex(Database& db, QString* error) {
  if (db.dialect().isSqlServer() || !db.isOpen()) return false;
  try {
    if (HasGoodsSearchIndex(db)) return true;
    Transaction tx(db);
    // The triggers belong to BM_SP and would survive the drop of SP_SUFFIX, whereas its indexes go
    // with it.
    db.exec(QStringLiteral("drop trigger if exists SP_SUFFIX_AI"));
    db.exec(QStringLiteral("drop trigger if exists SP_SUFFIX_AU"));
    db.exec(QStringLiteral("drop trigger if exists SP_SUFFIX_AD"));
    db.exec(QStringLiteral("drop table if exists SP_SUFFIX"));
    db.exec(QStringLiteral("drop table if exists SP_SUFFIX_N"));
    db.exec(QStringLiteral("create table SP_SUFFIX_N (N integer primary key)"));
    for (int i = 1; i <= kMaxIndexedLength; ++i)
      db.exec(QStringLiteral("insert into SP_SUFFIX_N (N) values (?)"), {i});
    // NOCASE on SUF lets both the equality and the range search ignore ASCII case, so abc finds
    // ABC.
    db.exec(QStringLiteral(
        "create table SP_SUFFIX (BM varchar(30) COLLATE NOCASE not null, KIND varchar(1) not "
        "null, SUF varchar(100) COLLATE NOCASE not null)"));
    db.exec(QStringLiteral("create index SP_SUFFIX_KIND_SUF on SP_SUFFIX(KIND,SUF)"));
    db.exec(QStringLiteral("create index SP_SUFFIX_BM on SP_SUFFIX(BM)"));
    db.exec(QStringLiteral("create trigger SP_SUFFIX_AI after insert on BM_SP begin ") +
            suffixInserts(QStringLiteral("new")) + QStringLiteral(" end"));
    // Fires only when an update names one of the three columns. It clears by old.BM and fills from
    // new, so a changed code leaves no rows behind.
    db.exec(QStringLiteral("create trigger SP_SUFFIX_AU after update of BM,TM,JP on BM_SP "
                           "begin delete from SP_SUFFIX where BM=old.BM; ") +
            suffixInserts(QStringLiteral("new")) + QStringLiteral(" end"));
    db.exec(
        QStringLiteral("create trigger SP_SUFFIX_AD after delete on BM_SP begin delete "
                       "from SP_SUFFIX where BM=old.BM; end"));
    // Covers the goods that were there before the triggers; SP_SUFFIX_N must be filled by now.
    db.exec(
        QStringLiteral("insert into SP_SUFFIX (BM,KIND,SUF) select S.BM,'T',substr(S.TM,N.N) "
                       "from BM_SP S join SP_SUFFIX_N N on N.N<=length(S.TM)"));
    db.exec(
        QStringLiteral("insert into SP_SUFFIX (BM,KIND,SUF) select S.BM,'J',substr(S.JP,N.N) "
                       "from BM_SP S join SP_SUFFIX_N N on N.N<=length(S.JP)"));
    tx.commit();
    return true;
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
}

CounterGoodsQuery CounterGoodsQueryFor(Database& db, const QString& warehouse, const QString& text,
                                       LookupMode mode, bool searchFast, bool allowNegative) {
  const bool indexed = !db.dialect().isSqlServer() && HasGoodsSearchIndex(db);
  return BuildCounterGoodsQuery(db.dialect(), warehouse, text, mode, searchFast, allowNegative,
                                indexed);
}

}  // namespace jxc
