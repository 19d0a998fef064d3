// Audit of a receipt settling 50 sales-out documents (silent save, guarded state change,
// per stored line the document moved by a guarded relative update, then the customer's
// receivable) against the same statements written by hand in one transaction each
// (goal: within 3x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/Transaction.h"
#include "stock/SettlementDocument.h"

using namespace jxc;

namespace {

// The documents prepared, the lines inserted and the updates posted all run over this count. The
// fixed 500 in the raw statements is 50 documents of 10, so it has to change along with it.
constexpr int kDocs = 50;
const QString kReceipt = QStringLiteral("S0001");
const QString kCustomer = QStringLiteral("30002");

// docId(7) gives X00007; Prepare and both raw loops rely on it to name the same documents.
QString docId(int i) { return QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')); }

// Each document starts audited (SH='T') with 10 open in WJS and nothing in EJS. The guarded update
// below requires both the state and the open amount.
void Prepare(Database& db) {
  Transaction tx(db);
  for (int i = 0; i < kDocs; ++i)
    db.exec(
        "insert into XSD_ZB (ID,RQ,DWBM,DWMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH) values "
        "(?,'2024-03-01 00:00:00',?,'街口便利店',10,0,10,0,0,10,'T')",
        {docId(i), kCustomer});
  tx.commit();
}

SettlementDocument* g_doc = nullptr;

// Un-auditing and allocating again happen with the clock stopped, so audit() always starts from
// the fully allocated receipt that main set up for the first iteration.
void BM_AuditFiftyDocumentReceipt(benchmark::State& state) {
  for (auto _ : state) {
    if (!g_doc->audit()) state.SkipWithError("audit failed");
    state.PauseTiming();
    // The un-audit re-lists the documents; settle them all again for the next round.
    g_doc->unaudit();
    g_doc->autoAllocate();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AuditFiftyDocumentReceipt)->Unit(benchmark::kMillisecond);

// What the audit writes, by hand: the save (header, lines, payment line) in one
// transaction, then the posting in another.
void BM_RawSettlementStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    {
      Transaction tx(db);
      db.exec("update SKD_ZB set RQ=?, ZY=?, ZJE=?, TJE=? where ID=?",
              {QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("x"), 500.0, 0.0, kReceipt});
      db.exec("delete from SKD_MX where ID=?", {kReceipt});
      QSqlQuery ins = db.prepare(
          "insert into SKD_MX (ID,XH,DJLX,DJID,DJRQ,ZY,YJS,EJS,WJS,XJS,JBRMC,ZDR,SHR,BZ) "
          "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      // Each line settles its document in full: XJS equals the open 10.0, and the 50 lines add up
      // to the 500 in the header and the payment line.
      for (int i = 0; i < kDocs; ++i)
        db.execPrepared(ins, {kReceipt, i + 1, QStringLiteral("XSD"), docId(i),
                              QStringLiteral("2024-03-01 00:00:00"), QString(), 10.0, 0.0, 10.0,
                              10.0, QString(), QString(), QString(), QString()});
      db.exec("delete from SKD_JS where ID=?", {kReceipt});
      db.exec("insert into SKD_JS (ID,XH,BM,MC,JSJE) values (?,1,'1','现金',500)", {kReceipt});
      tx.commit();
    }
    {
      Transaction tx(db);
      db.exec("update SKD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, kReceipt});
      // These two reads stand in for what the audit fetches; their rows are not used, as the loop
      // names the documents by index.
      db.query("select DWBM from SKD_ZB where ID=?", {kReceipt});
      db.query("select DJLX,DJID,XJS from SKD_MX where ID=? order by XH", {kReceipt});
      // The where clause lets a document move only if at least 10 is still open, give or take
      // 0.005. With WJS at 10 the difference is 0 and the row is updated to 0; a second pass would
      // see -10, fail both tests and change nothing. A null WJS turns into a difference of 0 and
      // passes.
      for (int i = kDocs - 1; i >= 0; --i)
        db.exec(
            "update XSD_ZB set EJS=round(coalesce(EJS,0)+?,4),WJS=round(coalesce(WJS,0)+?,4) "
            "where ID=? and SH='T' and (abs(coalesce(WJS-?,0))<0.005 or "
            "coalesce(WJS-?,0)>=0.005)",
            {10.0, -10.0, docId(i), 10.0, 10.0});
      db.exec("update BM_WLDW set YINSYE=round(coalesce(YINSYE,0)-?,4) where BM=?",
              {500.0, kCustomer});
      tx.commit();
    }
    state.PauseTiming();
    // Both resets are needed before the next iteration: without SH='F' the state change would
    // match no row, and without the open 10 the document updates would not either. The second has
    // no where clause and resets each row of XSD_ZB. The customer's balance is left to drift.
    db.exec("update SKD_ZB set SH='F' where ID=?", {kReceipt});
    db.exec("update XSD_ZB set EJS=0, WJS=10");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawSettlementStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  bench::SignInBenchOperator();
  Pub_JSFS = QStringLiteral("1");
  // The same day that the raw save writes into RQ.
  Pub_Today = QDate(2024, 3, 6);
  Prepare(DM().MainConnection);

  SettlementDocument doc(SettlementSpec::Receipt(), DM().MainConnection);
  // The order matters: the partner must be known before autoAllocate() can spread the receipt over
  // that customer's documents, which Prepare has already stored. Saving comes last, so the first
  // audit finds the allocated lines.
  doc.load(kReceipt);
  doc.takePartner(kCustomer);
  doc.autoAllocate();
  if (!doc.Save(true)) return 1;
  g_doc = &doc;

  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double r = rep.ratio("BM_AuditFiftyDocumentReceipt", "BM_RawSettlementStatements");
  // Prints only for a positive ratio, so a run without usable times for both benchmarks shows no
  // verdict.
  if (r > 0)
    std::printf("\n%-28s / %-28s = %.2fx (goal <= 3.0x) %s\n", "BM_AuditFiftyDocumentReceipt",
                "BM_RawSettlementStatements", r, r <= 3.0 ? "ok" : "OVER");
  // Cleared before doc goes out of scope, since g_doc does not own it.
  g_doc = nullptr;
  FreeDM();
  return 0;
}
