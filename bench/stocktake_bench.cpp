// Stocktaking of 10,000 stock rows: the generation of the lines from the book stock and the
// audit of that document (silent save, guarded state change, the book-quantity test and the
// stock row moved relatively per stored line), each against the same statements written by
// hand (goal: within 3x).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "stock/StocktakingDocument.h"

using namespace jxc;

namespace {

constexpr int kRows = 10000;
const QString kDoc = QStringLiteral("PD0001");

// Clears the stock first, so that the rows inserted here are the only ones and the generation can
// be held to exactly kRows lines. The 100 and 200 return in the hand-written audit as ZMSL and
// KCJE.
void Prepare(Database& db) {
  Transaction tx(db);
  db.exec("delete from KC_KCDTB");
  for (int i = 0; i < kRows; ++i) bench::InsertBenchGoods(db, i, 100, 200);
  tx.commit();
}

StocktakingDocument* g_doc = nullptr;

void BM_GenerateFromStock(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass generates into the same document and has to give kRows lines again, neither fewer
    // nor added to the old ones; another count marks the benchmark as failed.
    if (g_doc->btGenerate2(QStringLiteral("%"), QString(), false) != kRows)
      state.SkipWithError("generation failed");
  }
}
BENCHMARK(BM_GenerateFromStock)->Unit(benchmark::kMillisecond);

// What the generation reads and the lines it builds, by hand into an in-memory list.
void BM_RawGenerateStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    const QueryResult r = db.query(
        "select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.BZQX,S.JLDW,S.HWBH,S.CB_FLAG,K.PH,K.SCRQ,"
        "K.BZQZ,K.CBJJ,K.KCSL,K.KCJE from BM_SP S,KC_KCDTB K where S.BM=K.SPBM and K.CKBM=? "
        "and K.KCSL>0 order by S.LB,S.BM,K.BZQZ,K.PH",
        {QStringLiteral("01")});
    QList<QVariantList> lines;
    lines.reserve(r.rows.size());
    // Copying a row only raises a reference count, as Qt lists share their data, so the query
    // makes up nearly all of the time.
    for (const QVariantList& row : r.rows) lines << row;
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_RawGenerateStatements)->Unit(benchmark::kMillisecond);

void BM_AuditStocktake(benchmark::State& state) {
  // Every line counted one short, which selects it.
  g_doc->btGenerate2(QStringLiteral("%"), QString(), false);
  // setCountText works on the current line, so the row is moved first. A count of 99 against the
  // book quantity 100 leaves a difference of -1. This preparation stands before the timed loop.
  for (int i = 0; i < g_doc->lines.recordCount(); ++i) {
    g_doc->lines.setCurrentRow(i);
    g_doc->setCountText(QStringLiteral("99"));
  }
  for (auto _ : state) {
    if (!g_doc->audit()) state.SkipWithError("audit failed");
    state.PauseTiming();
    // Takes the audit back outside the timing, so that the next pass again starts from an
    // unaudited document.
    g_doc->unaudit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AuditStocktake)->Unit(benchmark::kMillisecond)->Iterations(3);

// The audit by hand: the save of header and lines, then the posting of every line.
void BM_RawAuditStatements(benchmark::State& state) {
  Database& db = DM().MainConnection;
  for (auto _ : state) {
    {
      Transaction tx(db);
      db.exec("update PDD_ZB set RQ=?, ZY=? where ID=?",
              {QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("x"), kDoc});
      // The lines are replaced as a whole; without the delete, numbers 1 to 10,000 would be
      // inserted a second time in the next pass.
      db.exec("delete from PDD_MX where ID=?", {kDoc});
      QSqlQuery ins = db.prepare(
          "insert into PDD_MX (ID,XH,SPBM,SPMC,JLDW,ZMSL,SPSL,SL,DJ,JE,KCJE,CB,PH,FLAG) "
          "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      // The bound figures fit together: SL = 99-100 = -1, JE = -1*2 = -2 and KCJE = 100*2 = 200.
      for (int i = 0; i < kRows; ++i)
        db.execPrepared(ins, {kDoc, i + 1, bench::BenchGoodsCode(i), QStringLiteral("测试商品"),
                              QStringLiteral("个"), 100.0, 99.0, -1.0, 2.0, -2.0, 200.0,
                              QStringLiteral("M"), QString(""), QStringLiteral("T")});
      tx.commit();
    }
    {
      Transaction tx(db);
      // The test for SH='F' is the guard: a document already audited is not changed again.
      db.exec("update PDD_ZB set SH='T', SHR=? where ID=? and SH='F'", {Pub_CZYMC, kDoc});
      db.query("select CB,SPBM,PH,SCRQ,BZQZ,SL,JE,DJ from PDD_MX where ID=? order by XH", {kDoc});
      db.query("select ZMSL from PDD_MX where ID=? order by XH", {kDoc});
      for (int i = kRows - 1; i >= 0; --i) {
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {bench::BenchGoodsCode(i)});
        // Adds to the stored values instead of overwriting them: 100 becomes 99 and 200 becomes
        // 198. A null counts as 0, and rounding to four places removes binary residue from
        // repeated additions.
        db.exec(
            "update KC_KCDTB set KCSL=round(coalesce(KCSL,0)+?,4), "
            "KCJE=round(coalesce(KCJE,0)+?,4), SCRQ=?, "
            "BZQZ=? where CKBM='01' and SPBM=? and PH=''",
            {-1.0, -2.0, QVariant(), QVariant(), bench::BenchGoodsCode(i)});
        db.query(
            "select PH,SCRQ,BZQZ,KCSL,KCJE,CBJJ from KC_KCDTB where CKBM='01' and SPBM=? and PH=''",
            {bench::BenchGoodsCode(i)});
      }
      // Puts the stock back to 100 and 200, so every pass moves the same figures; the lines saved
      // by the first transaction stay.
      tx.rollback();
    }
    state.PauseTiming();
    db.exec("update PDD_ZB set SH='F' where ID=?", {kDoc});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RawAuditStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::DemoAccountSet accountSet;
  if (!accountSet.open()) return 1;
  bench::SignInBenchOperator();
  // Warehouse and date must agree with the hand-written statements, which use '01' and 2024-03-06.
  Pub_MRCK = QStringLiteral("01");
  Pub_Today = QDate(2024, 3, 6);
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  Prepare(DM().MainConnection);
  // The regeneration question is answered Yes.
  SetMessageHook([](const MessageRecord&) { return MsgAnswer::Yes; });

  StocktakingDocument doc(DM().MainConnection);
  doc.load(kDoc);
  g_doc = &doc;
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  // Prints nothing unless the ratio is positive. Exactly 3.0 still counts as ok.
  const auto report = [&](const char* a, const char* b) {
    const double r = rep.ratio(a, b);
    if (r > 0)
      std::printf("%-30s / %-34s = %.2fx (goal <= 3.0x) %s\n", a, b, r, r <= 3.0 ? "ok" : "OVER");
  };
  std::printf("\n");
  report("BM_GenerateFromStock", "BM_RawGenerateStatements");
  // Google Benchmark appends the fixed iteration count to the name, so the look-up needs the
  // suffix.
  report("BM_AuditStocktake/iterations:3", "BM_RawAuditStatements/iterations:3");
  g_doc = nullptr;
  FreeDM();
  return 0;
}
