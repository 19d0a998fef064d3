// Audit of a 50-line sales-out document (silent save, guarded state change, the stored
// lines posted to stock one by one with the cost read back, receivable and points) against
// the same statements written by hand in one transaction each (goal: within 3x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "sales/SalesDocument.h"

using namespace jxc;

namespace {

// Prepare, the filling loop in main and the raw posting loop all count to this number and name
// goods by index 0 to 49, so they must keep using the same constant.
constexpr int kLines = 50;
// Both benchmarks work on this one stored document, so each has to leave it un-audited (SH='F')
// before its next iteration and for whatever runs after it.
const QString kDoc = QStringLiteral("B0001");

void Prepare(Database& db) {
  Transaction tx(db);
  for (int i = 0; i < kLines; ++i) bench::InsertBenchGoods(db, i, 1000000, 2000000);
  tx.commit();
}

// The document, made once through the document logic and saved.
SalesDocument* g_doc = nullptr;

// Only audit() is timed. The un-audit runs with the clock stopped, because the next audit needs a
// document that is open again. main must have set g_doc before the benchmarks run.
void BM_AuditFiftyLines(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_doc->audit()) state.SkipWithError("audit failed");
    state.PauseTiming();
    g_doc->unaudit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AuditFiftyLines)->Unit(benchmark::kMillisecond);

// What the audit writes, by hand: the save (header, lines, payment line) in one
// transaction, then the posting in another.
void BM_RawStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  // Read once, outside the timed loop. Only the row count is used below, to insert as many lines
  // as the saved document has; the inserted values are constants.
  const QueryResult lines = db.query("select * from XSD_MX where ID=? order by XH", {kDoc});
  for (auto _ : state) {
    {
      Transaction tx(db);
      db.exec("update XSD_ZB set RQ=?, ZY=? where ID=?",
              {QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("x"), kDoc});
      // The lines are replaced as a whole, so the table holds the same rows after each iteration
      // and XH restarts at 1 without clashing with the old ones.
      db.exec("delete from XSD_MX where ID=?", {kDoc});
      QSqlQuery ins = db.prepare(
          "insert into XSD_MX "
          "(ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE,CB,PH,YJ,ZK,ZKJE,CBJJ,XSCB,XSML,DZ,JF) "
          "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      // The figures of a line agree with each other: 1.0 at 5.0 gives JE 5.0, and less the XSCB of
      // 2.0 that leaves XSML 3.0. The posting below takes the same 1.0 and 2.0 off stock.
      for (int i = 0; i < lines.rows.size(); ++i)
        db.execPrepared(
            ins, {kDoc, i + 1, bench::BenchGoodsCode(i), QStringLiteral("测试商品"),
                  QStringLiteral("个"), 1.0, 5.0, 5.0, QStringLiteral("M"), QString(""), 5.0, 100.0,
                  0.0, 2.0, 2.0, 3.0, QStringLiteral("T"), QStringLiteral("T")});
      db.exec("delete from XSD_JS where ID=?", {kDoc});
      db.exec("insert into XSD_JS (ID,XH,BM,MC,LX,JSJE) values (?,1,'1','现金',0,0)", {kDoc});
      tx.commit();
    }
    {
      Transaction tx(db);
      // The SH='F' condition lets the change happen once only; a second run without the reset at
      // the end of the iteration would match no row.
      db.exec("update XSD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, kDoc});
      db.query("select XH,CB,SPBM,PH,SCRQ,BZQZ,SL,XSCB,DJ from XSD_MX where ID=? order by XH",
               {kDoc});
      // Three statements per line, so 150 per iteration: read the stock row, change it, read it
      // again. The rows read are discarded, since the goods code comes from the index.
      for (int i = kLines - 1; i >= 0; --i) {
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {bench::BenchGoodsCode(i)});
        // A relative update: a null quantity or amount counts as 0, and the two empty QVariants
        // write null into SCRQ and BZQZ.
        db.exec(
            "update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), "
            "KCJE=round(coalesce(KCJE,0)+?,4), SCRQ=?, "
            "BZQZ=? where CKBM='01' and SPBM=? and PH=''",
            {-1.0, -2.0, QVariant(), QVariant(), bench::BenchGoodsCode(i)});
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {bench::BenchGoodsCode(i)});
      }
      db.query("select WJS,YJS,BCJF from XSD_ZB where ID=?", {kDoc});
      // 250.0 is 50 lines of 5.0. This balance and the stock are not put back between iterations,
      // but as the updates are relative, the work stays the same.
      db.exec("update BM_WLDW set YINSYE=round(coalesce(YINSYE,0)+?,4) where BM='30001'", {250.0});
      db.query("select DWLX from BM_WLDW where BM='30001'");
      tx.commit();
    }
    state.PauseTiming();
    db.exec("update XSD_ZB set SH='F' where ID=?", {kDoc});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  bench::SignInBenchOperator();
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  Prepare(DM().MainConnection);

  SalesDocument doc(SalesKind::Sale, DM().MainConnection);
  doc.load(kDoc);
  // The first goods goes into the line the document already stands on, so append() runs 49 times
  // for 50 goods.
  for (int i = 0; i < kLines; ++i) {
    if (i > 0) doc.lines.append();
    doc.FillSP(bench::BenchGoodsCode(i), 1);
  }
  if (!doc.Save(true)) return 1;
  // g_doc borrows a local of main; it is valid only until main clears it, and the benchmarks must
  // run in between.
  g_doc = &doc;

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double r = rep.ratio("BM_AuditFiftyLines", "BM_RawStatements");
  if (r > 0)
    std::printf("\n%-24s / %-24s = %.2fx (goal <= 3.0x) %s\n", "BM_AuditFiftyLines",
                "BM_RawStatements", r, r <= 3.0 ? "ok" : "OVER");
  g_doc = nullptr;
  FreeDM();
  return 0;
}
