#pragma once
// The demonstration account set of the routine tests plus a few helpers for stock rows
// and goods of each costing method.
#include "core/db/Database.h"
#include "core/text/Rounding.h"
#include "documents/StockPosting.h"
#include "tests/core/app/RoutinesFixture.h"
#include "tests/documents/HookQuestions.h"

// Readable QString values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jxc::test {

inline void PutStock(Database& db, const QString& goods, const QString& batch, double qty,
                     double amount, const QString& wh = QStringLiteral("01")) {
  db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values (?,?,?,?,?,?)",
          {wh, goods, batch, qty, amount, qty > 0 ? RoundTo(Pub_DJ_XSW, amount / qty) : 0.0});
}

class SalesTest : public AccountSetTest {
 protected:
  void SetUp() override {
    AccountSetTest::SetUp();
    Pub_ALLOW_FKC = false;
    Pub_TS_Auto = false;
    Pub_DJ_XSW = 2;
    Pub_SL_XSW = 3;
    Pub_JD = 2;
    Pub_JF = 1;
    Pub_QCDZ_BL = 100;
    Pub_MRCK = QStringLiteral("01");
    // A goods item kept without stock, beside the demo set's 'M' and 'A' goods.
    db().exec(
        "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP) "
        "values ('09990001','9990001','服务费','0101','次',0,20,20,'N','F','F','T','FWF')");
  }
  void TearDown() override {
    Pub_ALLOW_FKC = false;
    Pub_TS_Auto = false;
    AccountSetTest::TearDown();
  }

  static constexpr const char* kM = "01010001";  // 'M', JJ 3.2, LSJ 5.5
  static constexpr const char* kA = "01020002";  // 'A', JJ 2.1, LSJ 3.5
  static constexpr const char* kN = "09990001";  // 'N'

  void putStock(const QString& goods, const QString& batch, double qty, double amount,
                const QString& wh = QStringLiteral("01")) {
    PutStock(db(), goods, batch, qty, amount, wh);
  }
  std::optional<StockRow> row(const QString& goods, const QString& batch,
                              const QString& wh = QStringLiteral("01")) {
    return ReadStockRow(db(), wh, goods, batch);
  }
  int stockRows() { return db().scalar("select count(*) from KC_KCDTB").toInt(); }
};

}  // namespace jxc::test
