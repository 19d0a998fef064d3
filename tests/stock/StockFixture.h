#pragma once
// The demonstration account set with the settings the stock documents read, a goods item
// kept without stock beside the demo set's 'M' and 'A' goods, and helpers for stock rows.
#include "core/db/Database.h"
#include "core/text/Rounding.h"
#include "documents/StockPosting.h"
#include "tests/core/app/RoutinesFixture.h"
#include "tests/documents/HookQuestions.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jxc::test {

class StockDocTest : public AccountSetTest {
 protected:
  void SetUp() override {
    AccountSetTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_ALLOW_FKC = false;
    Pub_HideCost = false;
    Pub_DJ_XSW = 2;
    Pub_SL_XSW = 3;
    Pub_JD = 2;
    Pub_MRCK = QStringLiteral("01");
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_GHS = QStringLiteral("10002");
    db().exec(
        "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP) "
        "values ('09990001','9990001','服务费','0101','次',0,20,20,'N','F','F','T','FWF')");
  }
  void TearDown() override {
    Pub_ALLOW_FKC = false;
    Pub_HideCost = false;
    Pub_JSFS.clear();
    Pub_DEFAULT_GHS.clear();
    AccountSetTest::TearDown();
  }

  static constexpr const char* kM = "01010001";  // 'M', JJ 3.2, LSJ 5.5, HYJ 5.0
  static constexpr const char* kA = "01020002";  // 'A', JJ 2.1, BZQX 7
  static constexpr const char* kN = "09990001";  // 'N', JJ 0

  void putStock(const QString& goods, const QString& batch, double qty, double amount) {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,?,?,?,?)",
              {goods, batch, qty, amount, qty > 0 ? RoundTo(2, amount / qty) : 0.0});
  }
  std::optional<StockRow> row(const QString& goods, const QString& batch) {
    return ReadStockRow(db(), QStringLiteral("01"), goods, batch);
  }
  double goodsValue(const QString& code, const QString& field) {
    return db().scalar("select " + field + " from BM_SP where BM=?", {code}).toDouble();
  }
  double partnerValue(const QString& code, const QString& field) {
    return db()
        .scalar("select coalesce(" + field + ",0) from BM_WLDW where BM=?", {code})
        .toDouble();
  }
};

}  // namespace jxc::test
