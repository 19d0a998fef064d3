// The opening of an account set puts settlement amounts that drifted a float's breadth
// off a whole cent back on it (and only those), logs that once, and so frees a document
// whose un-audit such a remainder blocked.
#include "documents/DocumentStore.h"
#include "maintenance/SettlementDrift.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

class SettlementDriftTest : public test::AccountSetTest {
 protected:
  void putDoc(const QString& table, const QString& id, double yjs, double xjs, double ejs,
              double wjs) {
    db().exec(QStringLiteral("insert into %1 (ID,RQ,DWBM,YJS,XJS,EJS,WJS,SH) values "
                             "(?,'2024-03-01 00:00:00','30002',?,?,?,?,'T')")
                  .arg(table),
              {id, yjs, xjs, ejs, wjs});
  }
  double value(const QString& table, const QString& id, const char* col) {
    return db()
        .scalar(QStringLiteral("select %1 from %2 where ID=?").arg(col, table), {id})
        .toDouble();
  }
  int logRows() {
    return db().scalar("select count(*) from GG_LOG where CONTENT like '结算金额尾差%'").toInt();
  }
};

TEST_F(SettlementDriftTest, RoundsOnlyDriftedAmountsAndLogsOnce) {
  putDoc("RKD_ZB", "R1", 100, 30, 29.999999999999996, 70.00000000000001);  // stuck
  putDoc("XSD_ZB", "X1", 0.3, 0, 0.30000000000000004, -2.7755575615628914e-17);
  putDoc("XTD_ZB", "T1", 12.3456, 0.125, 0.125, 12.2206);  // more decimals: kept
  db().exec("insert into QCWLD_MX (DJID,DWBM,KXLX,EJS,WJS) values ('Q1','30002','应收账款',?,?)",
            {0.1 + 0.2, -2.7755575615628914e-17});
  const DocumentStore store(db(), DocumentTables::ForKind("RKD", true, true));
  // Before: the drifted EJS still un-audits (the guard compares at the cent).
  db().begin();
  EXPECT_NO_THROW(store.markUnaudited(db(), "R1", "张三"));
  db().rollback();

  const int before = logRows();
  QString error;
  ASSERT_TRUE(UpgradeToShippedCatalogue(db(), &error)) << error.toStdString();
  EXPECT_EQ(value("RKD_ZB", "R1", "EJS"), 30);
  EXPECT_EQ(value("RKD_ZB", "R1", "WJS"), 70);
  EXPECT_EQ(value("XSD_ZB", "X1", "EJS"), 0.3);
  EXPECT_EQ(value("XSD_ZB", "X1", "WJS"), 0);
  EXPECT_EQ(value("XTD_ZB", "T1", "YJS"), 12.3456);
  EXPECT_EQ(value("XTD_ZB", "T1", "XJS"), 0.125);
  EXPECT_EQ(value("XTD_ZB", "T1", "WJS"), 12.2206);
  EXPECT_EQ(db().scalar("select EJS from QCWLD_MX where DJID='Q1'").toDouble(), 0.3);
  EXPECT_EQ(db().scalar("select WJS from QCWLD_MX where DJID='Q1'").toDouble(), 0);
  EXPECT_EQ(logRows(), before + 1);
  EXPECT_EQ(
      db().scalar("select CONTENT from GG_LOG where CONTENT like '结算金额尾差%' order by ID desc")
          .toString(),
      "结算金额尾差按分取整6处");
  // A second opening finds nothing and logs nothing.
  ASSERT_TRUE(UpgradeToShippedCatalogue(db(), &error)) << error.toStdString();
  EXPECT_EQ(RoundSettlementDrift(db()), 0);
  EXPECT_EQ(logRows(), before + 1);
}

}  // namespace
