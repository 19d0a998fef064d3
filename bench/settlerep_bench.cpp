// Settlement reports on an account set made by the creation routine (its catalogue
// indexes) holding 1,000,000 audited documents of the six kinds with one payment line each,
// over 1,000 partners and two years, and 100,000 partners in all: one partner's ledger
// against one hand-written aggregate of the same figures (goal < 2x), the receipts and
// payments summary by month against one grouped query over the six kinds (goal < 2x), and
// the partner balance list's next page (with the totals of every match) against one page
// query (goal < 10x). Ratios print at the end.
#include <cstdio>

#include "bench/BenchSupport.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "reports/PartnerAccounts.h"
#include "reports/SettlementReports.h"

using namespace jxc;

namespace {

constexpr int kDocs = 1000000;
constexpr int kActivePartners = 1000;
constexpr int kPartners = 100000;
const char* const kKinds[] = {"XSD", "THD", "SKD", "RKD", "XTD", "FKD"};
const QString kPartner = QStringLiteral("P000007");

QString PartnerCode(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }

void Fill(Database& db) {
  Transaction tx(db);
  QSqlQuery p = db.prepare(
      "insert into BM_WLDW (BM,MC,DWLX,JP,YINSYE,YINFYE,QY_FLAG) values (?,?,3,'',?,0,'T')");
  for (int i = 0; i < kPartners; ++i)
    db.execPrepared(p, {PartnerCode(i), QStringLiteral("单位%1").arg(i), double(i % 7)});
  for (int k = 0; k < 6; ++k) {
    const QString kind = QString::fromLatin1(kKinds[k]);
    const bool settle = kind == "SKD" || kind == "FKD";
    QSqlQuery z = db.prepare(
        "insert into " + kind +
        "_ZB (ID,RQ,DWBM,DWMC,JBRBM,JBRMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,BZ,ZDR,SHR) values "
        "(?,?,?,'单位','001','张三',?,?,?,?,?,?,'T','','','张三','张三')");
    QSqlQuery j = db.prepare("insert into " + kind + "_JS (ID,XH,BM,MC,JSJE) values (?,1,?,?,?)");
    const int docs = kDocs / 6;
    for (int d = 0; d < docs; ++d) {
      const QString id = kind + QString::number(d);
      const QString rq =
          QDate(2023, 1, 1).addDays(d % 730).toString("yyyy-MM-dd") + QStringLiteral(" 10:00:00");
      const double amount = 10 + d % 90, paid = d % 3 == 0 ? amount : 0;
      db.execPrepared(z, {id, rq, PartnerCode(d % kActivePartners), amount, settle ? 1.0 : 0.0,
                          settle ? 0.0 : amount, paid, paid, settle ? 0.0 : amount - paid});
      db.execPrepared(j, {id, QString::number(1 + d % 3), QStringLiteral("方式"), amount});
    }
  }
  tx.commit();
}

void BM_PartnerLedger(benchmark::State& state) {
  DataSet result;
  CreatePartnerLedgerResult(result);
  for (auto _ : state) {
    PartnerLedgerRun run;
    run.partner = kPartner;
    run.from = QDate(2024, 7, 1);
    run.to = QDate(2024, 12, 31);
    run.today = QDate(2025, 1, 1);
    QString err;
    RunPartnerLedger(DM().MainConnection, result, run, &err);
    benchmark::DoNotOptimize(run.netBalance);
  }
}
BENCHMARK(BM_PartnerLedger)->Unit(benchmark::kMillisecond);

// The ledger's figures by hand: the sums before the start and the rows of the period, in
// date order, from one query over the six kinds.
void BM_HandLedgerAggregate(benchmark::State& state) {
  QString rows;
  for (int k = 0; k < 6; ++k) {
    const QString kind = QString::fromLatin1(kKinds[k]);
    const bool settle = kind == "SKD" || kind == "FKD";
    if (k) rows += " union all ";
    rows += "select RQ,ID," + QString(settle ? "0 as Y,ZJE+TJE as X" : "YJS as Y,XJS as X") +
            " from " + kind + "_ZB where DWBM=:p and SH='T' and RQ between :a and :b";
  }
  const QString sql = "select null,null,sum(Y),sum(X) from (" + rows +
                      ") where RQ<:c union all select * from (" + rows +
                      ") where RQ>=:c order by 1,2";
  const QVariantMap args{{"p", kPartner},
                         {"a", QStringLiteral("1899-01-01 00:00:00")},
                         {"b", QStringLiteral("2024-12-31 23:59:59")},
                         {"c", QStringLiteral("2024-07-01 00:00:00")}};
  for (auto _ : state) {
    const QueryResult q = DM().MainConnection.query(sql, args);
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandLedgerAggregate)->Unit(benchmark::kMillisecond);

void BM_PaymentSummaryByMonth(benchmark::State& state) {
  DataSet result;
  CreatePaymentSummaryResult(result, false, QStringLiteral("年月"));
  const QString month = PaymentGroupings(DM().MainConnection.dialect())[1].second;
  for (auto _ : state) {
    QString err;
    RunPaymentSummary(DM().MainConnection, result, month, {}, QStringLiteral("2023-01-01 00:00:00"),
                      QStringLiteral("2024-12-31 23:59:59"), &err);
    benchmark::DoNotOptimize(result.recordCount());
  }
}
BENCHMARK(BM_PaymentSummaryByMonth)->Unit(benchmark::kMillisecond);

// The same sums by hand: one grouped query over the six kinds' payment lines.
void BM_HandPaymentAggregate(benchmark::State& state) {
  QString sql;
  for (int k = 0; k < 6; ++k) {
    const QString kind = QString::fromLatin1(kKinds[k]);
    if (k) sql += " union all ";
    sql += "select " + QString::number(k) + " as K,substr(Z.RQ,1,7) as M,J.JSJE from " + kind +
           "_ZB Z," + kind + "_JS J where Z.ID=J.ID and Z.SH='T' and Z.RQ between :a and :b";
  }
  sql = "select M,K,sum(JSJE) from (" + sql + ") group by M,K";
  const QVariantMap args{{"a", QStringLiteral("2023-01-01 00:00:00")},
                         {"b", QStringLiteral("2024-12-31 23:59:59")}};
  for (auto _ : state) {
    const QueryResult q = DM().MainConnection.query(sql, args);
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandPaymentAggregate)->Unit(benchmark::kMillisecond);

void BM_BalanceListNextPage(benchmark::State& state) {
  PartnerBalanceList list(&DM().MainConnection);
  list.pages.pageSize = 20;
  list.run(true);  // counted and summed once for the condition
  for (auto _ : state) {
    if (list.pages.page >= list.pages.pageCount) list.pages.page = 0;
    ++list.pages.page;
    list.run(true);
    benchmark::DoNotOptimize(list.totalYS);
  }
}
BENCHMARK(BM_BalanceListNextPage)->Unit(benchmark::kMicrosecond);

void BM_HandPageQuery(benchmark::State& state) {
  QString last = PartnerCode(0);
  for (auto _ : state) {
    const QueryResult q = DM().MainConnection.query(
        "select BM,MC,DZ,DH,SJ,YINSYE,YINFYE,DWLX from BM_WLDW where BM>? order by BM limit 20",
        {last});
    last = q.rows.isEmpty() ? PartnerCode(0) : q.rows.last().value(0).toString();
    benchmark::DoNotOptimize(q.rows.size());
  }
}
BENCHMARK(BM_HandPageQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchProgram program(argc, argv, bench::BenchProgram::Console);
  bench::SignInBenchOperator();
  bench::DemoAccountSet set;
  if (!set.open()) {
    std::fprintf(stderr, "the account set could not be made\n");
    return 1;
  }
  Fill(DM().MainConnection);
  DM().MainConnection.exec("analyze");
  bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto ratio = [&](const char* a, const char* b, double goal) {
    const double r = rep.ratio(a, b);
    if (r <= 0) return;
    std::printf("%-26s / %-24s = %.2fx (goal < %.1fx) %s\n", a, b, r, goal,
                r < goal ? "ok" : "OVER");
  };
  std::printf("\n");
  ratio("BM_PartnerLedger", "BM_HandLedgerAggregate", 2.0);
  ratio("BM_PaymentSummaryByMonth", "BM_HandPaymentAggregate", 2.0);
  ratio("BM_BalanceListNextPage", "BM_HandPageQuery", 10.0);
  FreeDM();
  return 0;
}
