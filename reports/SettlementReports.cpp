/*
 * Reports payments from the settlement lines of six document kinds, either summed per group with a
 * column for each kind or listed document by document. The matching Create function must have
 * opened the result before a run. PaymentCondition writes one where clause and one set of
 * arguments that serve every kind, and the run repeats its query for each entry of
 * PaymentLineKinds it needs. Rows are posted to the in-memory result as they arrive and its index
 * puts them in order; the total row is added last. A database error empties the result and returns
 * false.
 */
#include "reports/SettlementReports.h"

#include <QHash>

#include "core/app/DMForm.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/text/DateText.h"
#include "core/text/MoneyRules.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

QVariant NumberOrNull(const QVariant& v) {
  return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

bool Chosen(const QString& key) { return !key.isEmpty() && key != QLatin1String("%"); }

// Leaves Result empty after a failed run, with the reason.
bool FailedRun(DataSet& result, const DbError& e, QString* error) {
  if (result.isOpen() && result.state() != DataSetState::Browse) result.cancel();
  ClearReportResult(result);
  if (error) *error = e.text();
  return false;
}

}  // namespace

// Resets the time to midnight: 14:30 on a day becomes 00:00 of that day. A value that cannot be
// read as a date is passed on unchanged.
QVariant DatePartOf(const QVariant& value) {
  const auto dt = DateTimeFromValue(value);
  return dt ? QVariant(QDateTime(dt->date(), QTime(0, 0))) : value;
}

// One entry drives both reports. The code is also the table prefix, so XSD reads XSD_ZB and
// XSD_JS; the SK_ or FK_ name is the summary column and must exist in CreatePaymentSummaryResult.
// The title must match its item in PaymentAnalysisKindItems, and the number orders analysis rows
// that have the same RQ.
const QList<PaymentLineKind>& PaymentLineKinds() {
  static const QList<PaymentLineKind> kinds{
      {QStringLiteral("XSD"), QStringLiteral("销售出库单"), 1, true, QStringLiteral("SK_XSD"),
       true},
      {QStringLiteral("THD"), QStringLiteral("采购退货单"), 2, true, QStringLiteral("SK_THD"),
       false},
      {QStringLiteral("SKD"), QStringLiteral("收款单"), 3, true, QStringLiteral("SK_SKD"), false},
      {QStringLiteral("RKD"), QStringLiteral("采购入库单"), 6, false, QStringLiteral("FK_RKD"),
       false},
      {QStringLiteral("XTD"), QStringLiteral("销售退货单"), 7, false, QStringLiteral("FK_XTD"),
       true},
      {QStringLiteral("FKD"), QStringLiteral("付款单"), 8, false, QStringLiteral("FK_FKD"), false},
  };
  return kinds;
}

// The text begins with "where" and uses the aliases Z for the document header and J for its
// settlement lines, so it fits right after the from part of both SQL builders.
QString PaymentCondition(const PaymentFilters& filters, const QString& fromText,
                         const QString& toText, QVariantMap& args) {
  QString c = QStringLiteral("where Z.ID=J.ID and Z.RQ between :rq1 and :rq2 and Z.SH=") +
              QuotedStr(QStringLiteral("T"));
  args.insert(QStringLiteral("rq1"), fromText);
  args.insert(QStringLiteral("rq2"), toText);
  const struct {
    const QString& value;
    const char* expr;
    // The method filter works on lines, the other three on the document. If a document was settled
    // with 60 by one method and 40 by another, choosing the first counts 60.
    const char* name;
  } boxes[] = {{filters.handler, " and Z.JBRBM=:jbr", "jbr"},
               {filters.creator, " and Z.ZDR=:zdr", "zdr"},
               {filters.auditor, " and Z.SHR=:shr", "shr"},
               {filters.method, " and J.BM=:jsfs", "jsfs"}};
  for (const auto& b : boxes) {
    // An unchosen box adds neither text nor argument, which keeps the placeholders and the bound
    // names in step.
    if (!Chosen(b.value)) continue;
    c += QString::fromLatin1(b.expr);
    args.insert(QString::fromLatin1(b.name), b.value);
  }
  return c;
}

// Each pair holds a title and two select expressions, because RunPaymentSummary reads column 0 as
// BM and column 1 as MC. Where there is no separate name, as with the day or Z.ZDR, the same
// expression is given twice.
QList<QPair<QString, QString>> PaymentGroupings(const SqlDialect& dialect) {
  const QString day = dialect.dayText(QStringLiteral("Z.RQ"));
  const QString month = dialect.monthText(QStringLiteral("Z.RQ"));
  return {{QStringLiteral("日期"), day + QLatin1Char(',') + day},
          {QStringLiteral("年月"), month + QLatin1Char(',') + month},
          {QStringLiteral("经办人"), QStringLiteral("Z.JBRBM,Z.JBRMC")},
          {QStringLiteral("制单人"), QStringLiteral("Z.ZDR,Z.ZDR")},
          {QStringLiteral("审核人"), QStringLiteral("Z.SHR,Z.SHR")}};
}

void CreatePaymentSummaryResult(DataSet& result, bool detail, const QString& groupTitle) {
  std::vector<Field> fields;
  if (detail) {
    fields.push_back(ReportTextField(QStringLiteral("BM"), QStringLiteral("结算方式|编码"), 6, 6));
    fields.push_back(
        ReportTextField(QStringLiteral("MC"), QStringLiteral("结算方式|名称"), 20, 10));
  } else {
    Field bm = ReportTextField(QStringLiteral("BM"), QString(), 10, 10);
    // The hidden code is still needed: rows are sorted by it.
    bm.visible = false;
    fields.push_back(bm);
    fields.push_back(ReportTextField(QStringLiteral("MC"), groupTitle, 10, 10));
  }
  const char* amounts[][2] = {
      {"SK_XSD", "收款|销售出库单"}, {"SK_THD", "收款|采购退货单"}, {"SK_SKD", "收款|收款单"},
      {"SK_HJ", "收款|合计"},        {"FK_RKD", "付款|采购入库单"}, {"FK_XTD", "付款|销售退货单"},
      {"FK_FKD", "付款|付款单"},     {"FK_HJ", "付款|合计"},        {"SFKJE", "余额"}};
  for (const auto& a : amounts)
    fields.push_back(ReportAmountField(QString::fromLatin1(a[0]), QString::fromUtf8(a[1])));
  CreateReportResult(result, std::move(fields));
  // Rows are appended kind by kind, so without this index a group first met in a later kind would
  // stand behind all earlier ones.
  result.setIndexFieldNames(QStringLiteral("BM"));
}

// Grouping by Z.ZDR,Z.ZDR for XSD gives "select Z.ZDR,Z.ZDR,sum(J.JSJE) from XSD_ZB Z,XSD_JS J
// where ... group by Z.ZDR,Z.ZDR".
QString PaymentSummarySql(const PaymentLineKind& kind, const QString& groupFields,
                          const QString& condition) {
  return QStringLiteral("select ") + groupFields + QStringLiteral(",sum(J.JSJE) from ") +
         kind.kind + QStringLiteral("_ZB Z,") + kind.kind + QStringLiteral("_JS J ") + condition +
         QStringLiteral(" group by ") + groupFields;
}

// Merges the kinds by group code: the first kind that knows a code creates the row, and later
// kinds fill in their own column of it. The totals wait until every kind is in.
bool RunPaymentSummary(Database& db, DataSet& result, const QString& groupFields,
                       const PaymentFilters& filters, const QString& fromText,
                       const QString& toText, QString* error) {
  ClearReportResult(result);
  QVariantMap args;
  const QString condition = PaymentCondition(filters, fromText, toText, args);
  try {
    DataSet::DisableControls off(result);
    QHash<QString, DataSet::Bookmark> byCode;
    for (const PaymentLineKind& k : PaymentLineKinds()) {
      const QueryResult q = db.query(PaymentSummarySql(k, groupFields, condition), args);
      for (const QVariantList& row : q.rows) {
        const QString code = row.value(0).toString();
        // The code is compared in upper case, so spellings that differ only in case share a row.
        const auto it = byCode.constFind(code.toUpper());
        if (it != byCode.constEnd() && result.gotoBookmark(*it)) {
          result.edit();
        } else {
          result.append();
          result.setValue(QStringLiteral("BM"), code);
          result.setValue(QStringLiteral("MC"), row.value(1).toString());
        }
        // Every kind has its own column, so this cannot overwrite another kind's amount.
        result.setValue(k.column, NumberOrNull(row.value(2)));
        result.post();
        byCode.insert(code.toUpper(), result.bookmark());
      }
    }
    const QStringList amounts{"SK_XSD", "SK_THD", "SK_SKD", "SK_HJ", "FK_RKD",
                              "FK_XTD", "FK_FKD", "FK_HJ",  "SFKJE"};
    QHash<QString, long double> totals;
    for (int r = 0; r < result.recordCount(); ++r) {
      // Walking by row number works because the pass leaves BM, the index field, alone, and so no
      // row changes place.
      result.setCurrentRow(r);
      result.edit();
      // Receipts of 500 and 200 against a payment of 300 give SK_HJ 700, FK_HJ 300 and SFKJE 400.
      const double sk =
          result.asDouble("SK_XSD") + result.asDouble("SK_THD") + result.asDouble("SK_SKD");
      const double fk =
          result.asDouble("FK_RKD") + result.asDouble("FK_XTD") + result.asDouble("FK_FKD");
      result.setValue(QStringLiteral("SK_HJ"), sk);
      result.setValue(QStringLiteral("FK_HJ"), fk);
      result.setValue(QStringLiteral("SFKJE"), sk - fk);
      // SK_HJ, FK_HJ and SFKJE are in the list too, so they must be set before this loop to be
      // totalled and blanked when zero.
      for (const QString& f : amounts) {
        const double v = result.asDouble(f);
        totals[f] += v;
        if (v == 0) result.setValue(f, QVariant());
      }
      result.post();
    }
    // Appended after the loop, so the total is not added to itself. When no document matches, this
    // row stands alone with empty amounts.
    result.append();
    result.setValue(QStringLiteral("MC"), QStringLiteral("合  计"));
    for (const QString& f : amounts) {
      const double v = static_cast<double>(totals.value(f));
      if (v != 0) result.setValue(f, v);
    }
    result.post();
    result.first();
    return true;
  } catch (const DbError& e) {
    return FailedRun(result, e, error);
  }
}

// RunPaymentAnalysis compares these texts with the kind names, and the first one means no
// restriction. A text that matches no kind runs no query and yields just the total row.
QStringList PaymentAnalysisKindItems() {
  return {QStringLiteral("全部"),       QStringLiteral("采购入库单"), QStringLiteral("采购退货单"),
          QStringLiteral("销售出库单"), QStringLiteral("销售退货单"), QStringLiteral("收款单"),
          QStringLiteral("付款单")};
}

void CreatePaymentAnalysisResult(DataSet& result) {
  Field rq = DeclaredField(QStringLiteral("RQ"), FieldKind::DateTime);
  rq.label = QStringLiteral("单据日期");
  rq.displayFormat = QStringLiteral("yyyy-mm-dd");
  rq.displayWidth = 10;
  CreateReportResult(result,
                     {ReportIntegerField(QStringLiteral("SORT"), QString(), 2, false), rq,
                      ReportTextField(QStringLiteral("LX"), QStringLiteral("单据类型"), 16, 10),
                      ReportTextField(QStringLiteral("ID"), QStringLiteral("单据编号"), 16, 16),
                      ReportTextField(QStringLiteral("ZY"), QStringLiteral("摘要"), 50, 16),
                      ReportAmountField(QStringLiteral("ZJ"), QStringLiteral("金额|增加")),
                      ReportAmountField(QStringLiteral("JS"), QStringLiteral("金额|减少")),
                      ReportTextField(QStringLiteral("DWMC"), QStringLiteral("往来单位"), 50, 30),
                      ReportTextField(QStringLiteral("JBRMC"), QStringLiteral("经办人"), 10, 10),
                      ReportTextField(QStringLiteral("BZ"), QStringLiteral("备注"), 200, 50)});
  // Date first, then the kind's number, then the document number; the hidden SORT column exists
  // for this order.
  result.setIndexFieldNames(QStringLiteral("RQ;SORT;ID"));
}

// Grouping by all header columns folds a document's settlement lines into one row: lines of 60 and
// 40 give 100. The having clause drops documents whose sum is zero at the money scale. Its wording
// comes from the main connection's dialect, so the database given to RunPaymentAnalysis must
// understand that dialect.
QString PaymentAnalysisSql(const PaymentLineKind& kind, const QString& condition) {
  const QString list = QStringLiteral("Z.RQ,Z.ID,Z.ZY,Z.BZ,Z.DWMC,Z.JBRMC");
  return QStringLiteral("select ") + list + QStringLiteral(",sum(J.JSJE) as JSJE from ") +
         kind.kind + QStringLiteral("_ZB Z,") + kind.kind + QStringLiteral("_JS J ") + condition +
         QStringLiteral(" group by ") + list + QStringLiteral(" having ") +
         DM().MainConnection.dialect().notZeroAt(QStringLiteral("sum(J.JSJE)"), kMoneyScale);
}

bool RunPaymentAnalysis(Database& db, DataSet& result, const QString& kindName,
                        const PaymentFilters& filters, const QString& fromText,
                        const QString& toText, const QDate& today, QString* error) {
  ClearReportResult(result);
  QVariantMap args;
  const QString condition = PaymentCondition(filters, fromText, toText, args);
  const bool all = kindName.isEmpty() || kindName == QStringLiteral("全部");
  try {
    DataSet::DisableControls off(result);
    long double zj = 0, js = 0;
    for (const PaymentLineKind& k : PaymentLineKinds()) {
      if (!all && k.name != kindName) continue;
      const QueryResult q = db.query(PaymentAnalysisSql(k, condition), args);
      for (const QVariantList& row : q.rows) {
        result.append();
        result.setValue(QStringLiteral("SORT"), k.sort);
        // For a kind marked dateOnly the time is dropped before the row is posted, so the index
        // also sorts it as midnight.
        result.setValue(QStringLiteral("RQ"), k.dateOnly ? DatePartOf(row.value(0)) : row.value(0));
        result.setValue(QStringLiteral("LX"), k.name);
        result.setValue(QStringLiteral("ID"), row.value(1).toString());
        result.setValue(QStringLiteral("ZY"), row.value(2).toString());
        result.setValue(QStringLiteral("BZ"), row.value(3).toString());
        result.setValue(QStringLiteral("DWMC"), row.value(4).toString());
        result.setValue(QStringLiteral("JBRMC"), row.value(5).toString());
        const double amount = row.value(6).toDouble();
        // The amount goes to the increase or the decrease column by the kind's direction, and the
        // matching running sum takes it in the next statement.
        result.setValue(k.received ? QStringLiteral("ZJ") : QStringLiteral("JS"), amount);
        (k.received ? zj : js) += amount;
        result.post();
      }
    }
    result.append();
    // Higher than any kind's number, whose largest is 8, so the total follows rows that carry the
    // same RQ.
    result.setValue(QStringLiteral("SORT"), 99);
    // The date comes from the caller, not from the clock.
    result.setValue(QStringLiteral("RQ"), QDateTime(today, QTime(0, 0)));
    result.setValue(QStringLiteral("LX"), QStringLiteral("合 计"));
    if (zj != 0) result.setValue(QStringLiteral("ZJ"), static_cast<double>(zj));
    if (js != 0) result.setValue(QStringLiteral("JS"), static_cast<double>(js));
    result.post();
    result.first();
    return true;
  } catch (const DbError& e) {
    return FailedRun(result, e, error);
  }
}

// Fills a choice box list from any statement that returns columns named BM and MC; their positions
// are looked up, so their order does not matter. There is no handler here: a DbError goes on to
// the caller.
void OpenChoiceList(Database& db, DataSet& list, const QString& sql) {
  // Queried before the list is closed, so a failing statement leaves the old entries in place.
  const QueryResult q = db.query(sql);
  const int bm = q.columnIndex(QStringLiteral("BM")), mc = q.columnIndex(QStringLiteral("MC"));
  list.close();
  list.createInMemory({DeclaredField(QStringLiteral("BM"), FieldKind::Text, 10),
                       DeclaredField(QStringLiteral("MC"), FieldKind::Text, 30)});
  list.open();
  DataSet::DisableControls off(list);
  auto add = [&list](const QString& code, const QString& name) {
    list.append();
    list.setValue(QStringLiteral("BM"), code);
    list.setValue(QStringLiteral("MC"), name);
    list.post();
  };
  // This code is the one Chosen treats as no restriction, so picking the entry adds no condition
  // to the report.
  add(QStringLiteral("%"), QStringLiteral("全部"));
  for (const QVariantList& row : q.rows) add(row.value(bm).toString(), row.value(mc).toString());
  // From here on the list stands in code order, whatever order the statement returned.
  list.setIndexFieldNames(QStringLiteral("BM"));
  list.first();
}

}  // namespace jxc
