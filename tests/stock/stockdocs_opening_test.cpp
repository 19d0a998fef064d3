// The opening stock document and the direct stock adjustment without their windows, on
// the demonstration account set.
#include <QWidget>

#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "stock/OpeningStockDocument.h"
#include "stock/RegisterStock.h"
#include "stock/StockAdjustment.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

class OpeningStockTest : public test::StockDocTest {
 protected:
  std::unique_ptr<OpeningStockDocument> open(const QString& id) {
    auto d = std::make_unique<OpeningStockDocument>(db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
};

TEST_F(OpeningStockTest, NumbersAscendAndANewDocumentKeepsTheShownDate) {
  auto d = open("QC2");
  EXPECT_TRUE(d->header.asString("JBRBM").isEmpty());
  ASSERT_TRUE(d->AddSP(kM, 1));
  d->setDocDate(QDate(2024, 3, 1));
  ASSERT_TRUE(d->SaveDJ(true));  // no handler needed
  EXPECT_EQ(db().scalar("select ZY from QCKCD_ZB where ID='QC2'").toString(),
            QString("期初库存[%1]").arg(d->lines.asString("SPMC")));
  auto e = open("QC1");
  ASSERT_TRUE(e->AddSP(kM, 1));
  ASSERT_TRUE(e->SaveDJ(true));
  EXPECT_EQ(e->storedNumbers(), QStringList({"QC1", "QC2"}));
  // After the stored QC2 the next new one starts on QC2's date.
  ASSERT_TRUE(d->load("QC2"));
  EXPECT_EQ(d->docDate(), QDate(2024, 3, 1));
  ASSERT_TRUE(d->load("QC3"));
  EXPECT_TRUE(d->isNew());
  EXPECT_EQ(d->docDate(), QDate(2024, 3, 1));
}

TEST_F(OpeningStockTest, LinesPriceAtJJKeepATypedAmountAndAllNeedAQuantity) {
  auto d = open("QC1");
  ASSERT_TRUE(d->AddSP(kN, 1));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 0);
  d->lines.edit();
  d->lines.setValue("SL", 0.0);
  d->lines.post();
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "当前行的[数量]还没有填写呢！");
  d->lines.setText("SL", "3");
  d->lines.append();
  ASSERT_TRUE(d->AddSP(kM, 1));
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);
  d->lines.setText("SL", "3");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 9.6);
  d->lines.setText("JE", "10");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);  // the price does not follow
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 10);
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(row(kM, "")->KCSL, 3);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 10);
  EXPECT_FALSE(row(kN, "").has_value());  // an 'N' line moves no stock
  // Sold meanwhile: the un-audit is refused while negative stock is not allowed.
  db().exec("update KC_KCDTB set KCSL=1 where SPBM=?", {kM});
  EXPECT_FALSE(d->unaudit());
  EXPECT_EQ(texts().last(), "取消审核失败！原因：取消审核后，当前行商品的库存数量(1)将为负数！");
}

TEST_F(OpeningStockTest, ImportCompletesGoodsDataButNotAmounts) {
  auto d = open("QC1");
  const int before = d->lines.recordCount();
  d->setRecalc(false);  // as while the import dialog appends
  d->lines.append();
  d->lines.setValue("SPBM", kM);
  d->lines.setValue("SL", 4.0);
  d->lines.setValue("DJ", 2.0);
  d->lines.post();
  d->completeImport(before);
  d->lines.setCurrentRow(1);
  EXPECT_FALSE(d->lines.asString("SPMC").isEmpty());
  EXPECT_EQ(d->lines.asString("CB"), "M");
  EXPECT_TRUE(d->lines.isNull("JE"));
  EXPECT_DOUBLE_EQ(d->header.asDouble("ZJE"), 0);
  d->lines.setText("SL", "5");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), 10);
}

TEST_F(OpeningStockTest, AuditWritesOnlyTheShelfLifeOfBatchGoods) {
  auto d = open("QC1");
  ASSERT_TRUE(d->AddSP(kA, 1));
  d->lines.edit();
  d->lines.setValue("SCRQ", QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  d->lines.setValue("BZQZ", QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
  d->lines.setValue("SL", 2.0);
  d->lines.post();
  // The goods window changes the price meanwhile; the audit must not undo it.
  db().exec("update BM_SP set JJ=9.9, MC='改名' where BM=?", {kA});
  ASSERT_TRUE(d->audit());
  EXPECT_DOUBLE_EQ(goodsValue(kA, "BZQX"), 30);
  EXPECT_DOUBLE_EQ(goodsValue(kA, "JJ"), 9.9);
  EXPECT_EQ(db().scalar("select MC from BM_SP where BM=?", {kA}).toString(), "改名");
  EXPECT_DOUBLE_EQ(row(kA, d->lines.asString("PH"))->KCSL, 2);
  // Un-audit leaves the shelf life alone.
  db().exec("update BM_SP set BZQX=5 where BM=?", {kA});
  ASSERT_TRUE(d->unaudit());
  EXPECT_DOUBLE_EQ(goodsValue(kA, "BZQX"), 5);
}

// ---- The adjustment ----

class AdjustmentTest : public test::StockDocTest {
 protected:
  void TearDown() override {
    WindowSlots().showStockAdjustment = nullptr;
    test::StockDocTest::TearDown();
  }
  double stored(const QString& goods, const QString& batch, const char* field) {
    return db()
        .scalar(QString("select %1 from KC_KCDTB where CKBM='01' and SPBM=? and PH=?").arg(field),
                {goods, batch})
        .toDouble();
  }
};

TEST_F(AdjustmentTest, AmountFollowsQuantityAndCostHalfAwayFromZero) {
  Pub_DJ_XSW = 3;
  putStock(kM, "", 4, 8);
  StockAdjustment a(db());
  a.open("01", kM, QString());
  ASSERT_EQ(a.rows.recordCount(), 1);
  EXPECT_TRUE(a.message().isEmpty());
  a.rows.edit();
  ASSERT_TRUE(a.rows.setText("KCSL", "5"));
  ASSERT_TRUE(a.rows.setText("CBJJ", "2.345"));
  a.rows.post();
  EXPECT_DOUBLE_EQ(a.rows.asDouble("KCJE"), 11.73);
  // A typed amount stays until quantity or cost change again.
  a.rows.setText("KCJE", "11");
  EXPECT_DOUBLE_EQ(a.rows.asDouble("KCJE"), 11);
  EXPECT_EQ(a.save(), StockAdjustment::SaveOutcome::Saved);
  EXPECT_DOUBLE_EQ(stored(kM, "", "KCSL"), 5);
  EXPECT_DOUBLE_EQ(stored(kM, "", "CBJJ"), 2.345);
  EXPECT_DOUBLE_EQ(stored(kM, "", "KCJE"), 11);
  // Nothing held: nothing written, still saved.
  StockAdjustment none(db());
  none.open("01", kA, "NOSUCH");
  EXPECT_EQ(none.save(), StockAdjustment::SaveOutcome::Saved);
}

TEST_F(AdjustmentTest, SurplusRowsAreShownAndADeleteWaitsForTheSave) {
  putStock(kM, "", 4, 8);
  putStock(kM, "X1", 1, 2);  // left over from a change of costing method
  StockAdjustment a(db());
  a.open("01", kM, QString());
  EXPECT_EQ(a.message(), "共2条记录,有异常,请点击“-”按钮删除多余记录!");
  EXPECT_FALSE(a.showsExpiry());  // the goods keeps no shelf life
  a.rows.last();
  a.deleteCurrent();
  EXPECT_TRUE(a.message().isEmpty());
  EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SPBM=?", {kM}).toInt(), 2);
  EXPECT_EQ(a.save(), StockAdjustment::SaveOutcome::Saved);
  EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SPBM=?", {kM}).toInt(), 1);
  // One batch only when a batch is given.
  putStock(kA, "B1", 1, 2);
  putStock(kA, "B2", 1, 2);
  a.open("01", kA, "B2");
  ASSERT_EQ(a.rows.recordCount(), 1);
  EXPECT_EQ(a.rows.asString("PH"), "B2");
}

TEST_F(AdjustmentTest, ARowPostedMeanwhileIsRefusedAndReadAgain) {
  putStock(kM, "", 10, 32);
  StockAdjustment a(db());
  a.open("01", kM, QString());
  a.rows.setText("KCSL", "8");
  // A sale at the counter posts from another connection while the dialog is open.
  {
    Database other;
    other.openSqlite(demoFile(), false);
    other.exec("update KC_KCDTB set KCSL=KCSL-3, KCJE=KCJE-9.6 where SPBM=?", {kM});
  }
  QString error;
  EXPECT_EQ(a.save(&error), StockAdjustment::SaveOutcome::Conflict);
  EXPECT_TRUE(error.startsWith(StockAdjustment::ConflictText()));
  EXPECT_DOUBLE_EQ(stored(kM, "", "KCSL"), 7);   // the sale counts
  EXPECT_DOUBLE_EQ(a.rows.asDouble("KCSL"), 7);  // read again
  EXPECT_FALSE(a.rows.HasPendingChanges());
  // A value the posting did not touch is written over it.
  db().exec("update BM_SP set BZQX=7 where BM=?", {kM});
  a.open("01", kM, QString());
  db().exec("update KC_KCDTB set KCSL=KCSL-1 where SPBM=?", {kM});
  a.setExpiry(QDate(2025, 6, 1));
  EXPECT_EQ(a.save(), StockAdjustment::SaveOutcome::Saved);
  EXPECT_DOUBLE_EQ(stored(kM, "", "KCSL"), 6);
}

TEST_F(AdjustmentTest, TheExpiryFollowsTheCurrentRow) {
  putStock(kA, "B1", 1, 2);
  putStock(kA, "B2", 1, 2);
  db().exec("update KC_KCDTB set BZQZ='2025-01-01 00:00:00' where PH='B1'");
  db().exec("update KC_KCDTB set BZQZ='2025-02-01 00:00:00' where PH='B2'");
  StockAdjustment a(db());
  a.open("01", kA, QString());
  ASSERT_TRUE(a.showsExpiry());
  a.rows.first();
  EXPECT_EQ(a.expiry(), QDate(2025, 1, 1));
  a.setExpiry(QDate(2025, 1, 15));
  a.rows.next();
  EXPECT_EQ(a.expiry(), QDate(2025, 2, 1));  // the second row shows its own
  a.rows.setText("KCSL", "3");
  ASSERT_EQ(a.save(), StockAdjustment::SaveOutcome::Saved);
  auto expiry = [&](const char* ph) {
    return db()
        .scalar("select BZQZ from KC_KCDTB where SPBM=? and PH=?", {kA, ph})
        .toDateTime()
        .date();
  };
  EXPECT_EQ(expiry("B1"), QDate(2025, 1, 15));
  EXPECT_EQ(expiry("B2"), QDate(2025, 2, 1));
  // Goods without a shelf life never get one written.
  db().exec("update BM_SP set BZQX=0 where BM=?", {kA});
  a.open("01", kA, QString());
  a.setExpiry(QDate(2030, 1, 1));
  EXPECT_FALSE(a.rows.HasPendingChanges());
}

TEST_F(AdjustmentTest, TheSlotRefusesWithoutTheRight) {
  RegisterStockWindows();
  ASSERT_TRUE(static_cast<bool>(WindowSlots().showStockAdjustment));
  LogInAs("002", "李四", "lisi");
  Pub_QX_QT = "'SEE_CB'";
  EXPECT_TRUE(CheckOtherRight(nullptr, "KCTZ"));
  const int before = int(messages.size());
  QWidget owner;
  WindowSlots().showStockAdjustment(&owner, "01", "总仓", kM, "原味薯片", QString());
  ASSERT_GT(int(messages.size()), before);  // the refusal, no dialog
  EXPECT_TRUE(texts().last().startsWith("对不起，您没有["));
}

}  // namespace
