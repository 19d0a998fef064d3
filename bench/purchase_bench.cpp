// Audit of a 50-line purchase receipt (silent save, guarded state change, per stored line
// the goods' purchase price and the stock row moved relatively with the cost read back,
// then the supplier's payable) against the same statements written by hand in one
// transaction each (goal: within 3x); the same for a 50-line loss document (no partner
// step, stock out).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "maintenance/ZT_CreateDB.h"
#include "stock/LossOverageDocuments.h"
#include "stock/PurchaseDocuments.h"

using namespace jxc;

namespace {

// Shared by the test goods, both documents and the hand-written loops, so the two sides of each
// comparison handle the same number of lines.
constexpr int kLines = 50;
const QString kDoc = QStringLiteral("P0001");

// Always eight characters for the range used here: i = 7 gives 90000007.
QString goodsCode(int i) { return QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0')); }

// Each goods starts with 100 units worth 200, which agrees with its unit cost of 2 (100 * 2). The
// warehouse is 01 and the batch PH is empty, and the hand-written statements select the stock row
// by exactly those values.
void Prepare(Database& db) {
  Transaction tx(db);
  for (int i = 0; i < kLines; ++i) {
    db.exec(
        "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG) values "
        "(?,?,?,'0101','个',2,5,4.5,'M','T','T','T')",
        {goodsCode(i), goodsCode(i), QStringLiteral("测试商品%1").arg(i)});
    db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'',100,200,2)",
            {goodsCode(i)});
  }
  tx.commit();
}

// Points to a local of main(), which sets it before the benchmarks run and clears it after them.
// Google Benchmark calls plain functions, so the prepared document reaches them through this
// global.
PurchaseReceipt* g_doc = nullptr;

void BM_AuditFiftyLineReceipt(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_doc->audit()) state.SkipWithError("audit failed");
    state.PauseTiming();
    // Undoing the audit returns the document to a state in which the next iteration can audit it
    // again. The timer is paused, so only the audit counts.
    g_doc->unaudit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AuditFiftyLineReceipt)->Unit(benchmark::kMillisecond);

// What the audit writes, by hand: the save (header, lines, payment line) in one
// transaction, then the posting in another.
void BM_RawReceiptStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    {
      // The block ends the first transaction before the posting opens its own, which keeps the two
      // commits of the real path: one for the save, one for the posting.
      Transaction tx(db);
      db.exec("update RKD_ZB set RQ=?, ZY=? where ID=?",
              {QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("x"), kDoc});
      // The lines are replaced as a whole. Without the delete, each iteration would add another 50
      // rows with the same ID and XH.
      db.exec("delete from RKD_MX where ID=?", {kDoc});
      QSqlQuery ins = db.prepare(
          "insert into RKD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE,CB,PH,YJ,ZK,LSJ,HYJ) "
          "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      for (int i = 0; i < kLines; ++i)
        db.execPrepared(
            ins, {kDoc, i + 1, goodsCode(i), QStringLiteral("测试商品"), QStringLiteral("个"), 1.0,
                  2.0, 2.0, QStringLiteral("M"), QString(""), 2.0, 100.0, 5.0, 4.5});
      db.exec("delete from RKD_JS where ID=?", {kDoc});
      db.exec("insert into RKD_JS (ID,XH,BM,MC,JSJE) values (?,1,'1','现金',0)", {kDoc});
      tx.commit();
    }
    {
      Transaction tx(db);
      // The condition SH='F' makes the state change a guard: it touches the row only while the
      // document is unaudited. The reset after the timed part sets SH back to 'F', so the update
      // hits again in the next iteration.
      db.exec("update RKD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, kDoc});
      db.query("select XH,CB,SPBM,PH,SCRQ,BZQZ,SL,JE,DJ,LSJ,HYJ from RKD_MX where ID=? order by XH",
               {kDoc});
      // Goes from the last line to the first. Each line has its own goods, so the direction does
      // not affect the resulting stock.
      for (int i = kLines - 1; i >= 0; --i) {
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {goodsCode(i)});
        db.query("select CB_FLAG from BM_SP where BM=?", {goodsCode(i)});
        db.exec("update BM_SP set JJ=? where BM=?", {2.0, goodsCode(i)});
        // The stock moves relative to the stored value, with null counted as zero and the result
        // rounded to 4 decimals. The first pass turns 100 units worth 200 into 101 worth 202.
        db.exec(
            "update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), "
            "KCJE=round(coalesce(KCJE,0)+?,4), SCRQ=?, "
            "BZQZ=? where CKBM='01' and SPBM=? and PH=''",
            {1.0, 2.0, QVariant(), QVariant(), goodsCode(i)});
        // Reads the row again after the update, as the audit does to get the new cost, so the
        // floor pays for that query too.
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {goodsCode(i)});
      }
      db.query("select DWBM,WJS from RKD_ZB where ID=?", {kDoc});
      db.query("select * from BM_WLDW where BM='10002'");
      // The payable rises by the total of the document: 50 lines at 2.0 each make 100.
      db.exec("update BM_WLDW set YINFYE=round(coalesce(YINFYE,0)+?,4) where BM='10002'", {100.0});
      db.query("select * from BM_WLDW where BM='10002'");
      tx.commit();
    }
    state.PauseTiming();
    // Only the flag is put back. Stock and payable keep growing from one iteration to the next,
    // which changes the values but not the number of rows the statements touch.
    db.exec("update RKD_ZB set SH='F' where ID=?", {kDoc});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawReceiptStatements)->Unit(benchmark::kMillisecond);

const QString kLoss = QStringLiteral("S0001");
// Like g_doc, borrowed from main() for the length of the benchmark run.
LossDocument* g_loss = nullptr;

void BM_AuditFiftyLineLoss(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_loss->audit()) state.SkipWithError("audit failed");
    state.PauseTiming();
    // Outside the measured time, this makes the loss document auditable again for the next
    // iteration.
    g_loss->unaudit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AuditFiftyLineLoss)->Unit(benchmark::kMillisecond);

// The loss audit's statements by hand: the save, then the posting.
void BM_RawLossStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    {
      Transaction tx(db);
      db.exec("update BSD_ZB set RQ=?, ZY=? where ID=?",
              {QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("x"), kLoss});
      db.exec("delete from BSD_MX where ID=?", {kLoss});
      QSqlQuery ins = db.prepare(
          "insert into BSD_MX (ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE,CB,PH) values (?,?,?,?,?,?,?,?,?,?)");
      for (int i = 0; i < kLines; ++i)
        db.execPrepared(
            ins, {kLoss, i + 1, goodsCode(i), QStringLiteral("测试商品"), QStringLiteral("个"), 1.0,
                  2.0, 2.0, QStringLiteral("M"), QString("")});
      tx.commit();
    }
    {
      Transaction tx(db);
      db.exec("update BSD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, kLoss});
      db.query("select XH,CB,SPBM,PH,SCRQ,BZQZ,SL,JE,DJ from BSD_MX where ID=? order by XH",
               {kLoss});
      for (int i = kLines - 1; i >= 0; --i) {
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {goodsCode(i)});
        // Stock out uses the same additive statement as stock in, with negative values: a row of
        // 100 units worth 200 becomes 99 worth 198. Goods price and partner are not touched here,
        // unlike in the receipt.
        db.exec(
            "update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), "
            "KCJE=round(coalesce(KCJE,0)+?,4), SCRQ=?, "
            "BZQZ=? where CKBM='01' and SPBM=? and PH=''",
            {-1.0, -2.0, QVariant(), QVariant(), goodsCode(i)});
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {goodsCode(i)});
      }
      tx.commit();
    }
    state.PauseTiming();
    db.exec("update BSD_ZB set SH='F' where ID=?", {kLoss});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawLossStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  QTemporaryDir dir;
  Catalogue cat;
  if (!LoadShippedCatalogue(&cat, nullptr)) return 1;
  AccountSetFileOptions o;
  o.demo = true;
  o.shareDataFolder = bench::ShippedShareData();
  const QString file = dir.filePath(QStringLiteral("bench.mdb"));
  // The account set is written to a file first and opened afterwards. A failure in either the
  // catalogue or the file ends the program before any benchmark runs.
  if (!CreateAccountSetFile(file, cat, o).ok) return 1;
  DM().MainConnection.openSqlite(file, false);
  // The session values are set before the documents are created. Several must agree with literals
  // in the hand-written statements: warehouse 01 and supplier 10002. Pub_CZYMC is bound there
  // directly as the auditor SHR.
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("admin");
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_GHS = QStringLiteral("10002");
  Pub_Today = QDate(2024, 3, 6);
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  // Inserts the goods and their stock before the documents below add lines with the same codes.
  Prepare(DM().MainConnection);

  PurchaseReceipt doc(DM().MainConnection);
  doc.load(kDoc);
  for (int i = 0; i < kLines; ++i) {
    // No append for the first line: the first AddSP() works on the row the loaded document is
    // already on, and later ones each get a new row.
    if (i > 0) doc.lines.append();
    doc.AddSP(goodsCode(i), 1);
  }
  // The save must succeed before the benchmarks start, since both the audit and the hand-written
  // statements work on this stored document.
  if (!doc.SaveDJ(true)) return 1;
  g_doc = &doc;
  LossDocument loss(DM().MainConnection);
  loss.load(kLoss);
  for (int i = 0; i < kLines; ++i) {
    if (i > 0) loss.lines.append();
    loss.AddSP(goodsCode(i), 1);
  }
  if (!loss.SaveDJ(true)) return 1;
  g_loss = &loss;

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double r = rep.ratio("BM_AuditFiftyLineReceipt", "BM_RawReceiptStatements");
  if (r > 0)
    std::printf("\n%-26s / %-26s = %.2fx (goal <= 3.0x) %s\n", "BM_AuditFiftyLineReceipt",
                "BM_RawReceiptStatements", r, r <= 3.0 ? "ok" : "OVER");
  const double l = rep.ratio("BM_AuditFiftyLineLoss", "BM_RawLossStatements");
  if (l > 0)
    std::printf("%-26s / %-26s = %.2fx (goal <= 3.0x) %s\n", "BM_AuditFiftyLineLoss",
                "BM_RawLossStatements", l, l <= 3.0 ? "ok" : "OVER");
  // The pointers are cleared before doc and loss go out of scope at the end of main().
  g_doc = nullptr;
  g_loss = nullptr;
  FreeDM();
  return 0;
}
