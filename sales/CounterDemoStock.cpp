/*
 * Writes one opening-stock document for each of the warehouses 01 and 02 and posts every written
 * line as a stock movement with the same figures, so documents and stock agree. A single
 * transaction covers this and the pair of split goods, which are added first because the document
 * lines look their goods up in BM_SP. The global Pub_DJ_XSW is 2 during the run and gets its old
 * value back on success and on a DbError.
 */
#include "sales/CounterDemoStock.h"

#include <QDate>

#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "documents/StockPosting.h"

namespace jxc {

namespace {

// No amount is kept here; posting works it out as qty times price. An empty production date leaves
// both dates of the line null.
struct DemoLine {
  const char* goods;
  const char* batch;  // "" for goods kept without batches
  double qty;
  double price;
  const char* made;  // production date of a batch
};

// The id links the header row in QCKCD_ZB with its lines in QCKCD_MX, so it must differ between
// documents.
struct DemoDocument {
  const char* id;
  const char* warehouse;
  QList<DemoLine> lines;
};

// A case of water and its bottle, with the split definition of the case (24 bottles at the
// whole cost), so that the split at the counter has a pack to open.
void addDemoSplitGoods(Database& db) {
  // The pack code also stands in both documents below, which give it stock. The piece is in
  // neither, so no opening stock is posted for it.
  const QString pack = QStringLiteral("01010003"), piece = QStringLiteral("01010004");
  // Only the pack is looked for. When it exists, the piece and the split definition are left as
  // they are too.
  if (db.scalar(QStringLiteral("select count(*) from BM_SP where BM=?"), {pack}).toInt() > 0)
    return;
  // Shared by both goods. The nine parameters are, in order, BM, TM, MC, XHGG, JLDW, JJ, LSJ, HYJ
  // and JP; the other columns are the same for both.
  const QString insert = QStringLiteral(
      "insert into BM_SP (BM,TM,MC,XHGG,SCCJ,FJTX,LB,JLDW,BZQX,JJ,LSJ,HYJ,CB_FLAG,CZ_FLAG,"
      "DZ_FLAG,JF_FLAG,QY_FLAG,JP,MIN_KC,MAX_KC) values "
      "(?,?,?,?,'本地饮料厂','','0101',?,0,?,?,?,'M','F','T','T','T',?,0,0)");
  db.exec(insert, {pack, QStringLiteral("6901234567939"), QStringLiteral("矿泉水(整箱)"),
                   QStringLiteral("550毫升×24"), QStringLiteral("箱"), 24.0, 36.0, 34.0,
                   QStringLiteral("KQSZX")});
  db.exec(insert,
          {piece, QStringLiteral("6901234567946"), QStringLiteral("矿泉水"),
           QStringLiteral("550毫升"), QStringLiteral("瓶"), 1.0, 2.0, 1.8, QStringLiteral("KQS")});
  // The 24 here must fit the goods rows above: 24 bottles at JJ 1.0 make the 24.0 of the case.
  db.exec(QStringLiteral("insert into SP_SPLIT (SPBM,SPLIT_SPBM,SPLIT_NUM,CBBL,SPMC,XHGG,SCCJ,"
                         "FJTX,JLDW) values (?,?,24,100,'矿泉水','550毫升','本地饮料厂','','瓶')"),
          {pack, piece});
}

}  // namespace

bool PostDemoOpeningStock(Database& db, QString* error) {
  const QList<DemoDocument> docs = {
      {"240101000010001",
       "01",
       {{"01010001", "", 100, 3.2, ""},
        {"01010002", "", 80, 4.8, ""},
        {"01010003", "", 20, 24.0, ""},
        {"01020001", "", 50, 3.0, ""},
        {"01020002", "20240101", 30, 2.1, "2024-01-01"},
        {"01020002", "20240201", 60, 2.2, "2024-02-01"},
        {"02010001", "", 40, 15.0, ""}}},
      {"240101000010002",
       "02",
       {{"01010001", "", 20, 3.2, ""},
        {"01010002", "", 20, 4.8, ""},
        {"01010003", "", 5, 24.0, ""},
        {"01020001", "", 10, 3.0, ""},
        {"01020002", "20240101", 10, 2.1, "2024-01-01"},
        {"01020002", "20240201", 20, 2.2, "2024-02-01"},
        {"02010001", "", 10, 15.0, ""}}},
  };
  const int savedDecimals = Pub_DJ_XSW;
  try {
    // Any stock row at all ends the run as a success, so a repeated call posts nothing twice.
    // Pub_DJ_XSW has not been changed yet, so this return has nothing to restore.
    if (db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt() > 0) return true;
    Pub_DJ_XSW = 2;
    Transaction tx(db);
    // Must come before the loop: a line whose goods are not in BM_SP is skipped, and the case
    // would then get no stock.
    addDemoSplitGoods(db);
    for (const DemoDocument& d : docs) {
      const QString wh = QString::fromLatin1(d.warehouse);
      const QString whName =
          db.scalar(QStringLiteral("select MC from BM_CK where BM=?"), {wh}).toString();
      double zsl = 0, zje = 0;
      int xh = 0;
      for (const DemoLine& l : d.lines) {
        const QueryResult g = db.query(
            QStringLiteral("select MC,XHGG,SCCJ,FJTX,JLDW,CB_FLAG,BZQX from BM_SP where BM=?"),
            {QString::fromLatin1(l.goods)});
        // A skipped line takes no line number and adds nothing to the totals, so XH stays
        // consecutive and the header matches the lines written.
        if (g.rows.isEmpty()) continue;
        const auto& r = g.rows[0];
        const double je = l.qty * l.price;
        QVariant made, expiry;
        if (*l.made) {
          const QDate m = QDate::fromString(QString::fromLatin1(l.made), Qt::ISODate);
          made = m.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
          // r follows the column order of the select, so r[6] is BZQX, taken as days. With 30
          // days, a batch made on 2024-01-01 expires on 2024-01-31.
          expiry = m.addDays(r[6].toInt()).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        }
        db.exec(
            QStringLiteral("insert into QCKCD_MX (ID,XH,SPBM,SPMC,XHGG,SCCJ,FJTX,JLDW,SL,DJ,"
                           "JE,CB,PH,SCRQ,BZQX,BZQZ) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {QString::fromLatin1(d.id), ++xh, QString::fromLatin1(l.goods), r[0], r[1], r[2], r[3],
             r[4], l.qty, l.price, je, r[5], QString::fromLatin1(l.batch), made, r[6], expiry});
        StockMove m;
        m.warehouse = wh;
        m.goods = QString::fromLatin1(l.goods);
        m.batch = QString::fromLatin1(l.batch);
        m.productionDate = made;
        m.expiry = expiry;
        m.quantity = l.qty;
        m.amount = je;
        // Takes the quantity, amount and dates just stored in the line; +1 books them as incoming.
        PostStockLine(db, m, +1, QStringLiteral("审核通过"));
        zsl += l.qty;
        zje += je;
      }
      // Written after the lines because the totals are known only then. With all its goods
      // present, the first document gets ZSL 380 and ZJE 2129.
      db.exec(QStringLiteral("insert into QCKCD_ZB (ID,RQ,CKBM,CKMC,JBRBM,JBRMC,ZSL,ZJE,ZDR,SHR,SH,"
                             "ZY,BZ) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {QString::fromLatin1(d.id), QStringLiteral("2024-01-01 08:00:00"), wh, whName,
               QStringLiteral("000"), QStringLiteral("管理员"), zsl, zje, QStringLiteral("管理员"),
               QStringLiteral("管理员"), QStringLiteral("T"), QStringLiteral("演示期初库存"),
               QString()});
    }
    tx.commit();
  } catch (const DbError& e) {
    Pub_DJ_XSW = savedDecimals;
    if (error) *error = e.text();
    return false;
  }
  Pub_DJ_XSW = savedDecimals;
  return true;
}

}  // namespace jxc
