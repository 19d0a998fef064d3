/*
 * Computes what partners owe and are owed: a ledger with running balances, a paged balance list,
 * and lists of documents still open. The ledger reads six kinds of documents from the earliest day
 * on, sorts them in memory and splits them at the start of the range into an opening sum and
 * visible rows. The balance list reads the balances stored in BM_WLDW instead. Ledger and document
 * lists fill a prepared result data set, and a database error leaves it cleared and comes back as
 * text.
 */
#include "reports/PartnerAccounts.h"

#include <algorithm>
#include <array>

#include "core/app/DMForm.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/text/DateText.h"
#include "core/text/MoneyRules.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/SqlCondition.h"
#include "reports/ReportRunner.h"
#include "reports/SettlementReports.h"

namespace jxc {

namespace {

// Lower bound for every ledger query. The opening balance is summed from the documents themselves,
// so they must be read from the beginning and not from the start of the range.
const QString kOpeningDay = QStringLiteral("1899-01-01");

// An error can strike in the middle of an append, so the unfinished row is cancelled before the
// result is cleared. Returns false so that callers can return it directly.
bool FailedRun(DataSet& result, const DbError& e, QString* error) {
  if (result.isOpen() && result.state() != DataSetState::Browse) result.cancel();
  ClearReportResult(result);
  if (error) *error = e.text();
  return false;
}

Field DateField(const QString& name, const QString& title) {
  Field f = DeclaredField(name, FieldKind::DateTime);
  f.label = title;
  f.displayFormat = QStringLiteral("yyyy-mm-dd");
  f.displayWidth = 10;
  return f;
}

// The six amount columns of the ledger, receivable side first.
const std::array<const char*, 6> kLedgerAmounts{"YS_ZJ", "YS_JS", "YS_YE",
                                                "YF_ZJ", "YF_JS", "YF_YE"};
using LedgerSums = std::array<long double, 6>;

// A zero amount is left unset and shows as a blank cell. The data set must be in an append or
// edit.
void SetIfNotZero(DataSet& ds, const char* field, long double v) {
  if (!IsZeroMoney(double(v))) ds.setValue(QString::fromLatin1(field), static_cast<double>(v));
}

}  // namespace

// ---- ledger ----

const QList<LedgerSource>& LedgerSources() {
  static const QList<LedgerSource> sources{
      {QStringLiteral("RKD"), QStringLiteral("采购入库单"), 2, true, true, false},
      {QStringLiteral("THD"), QStringLiteral("采购退货单"), 3, false, true, false},
      {QStringLiteral("XSD"), QStringLiteral("销售出库单"), 4, false, true, true},
      {QStringLiteral("XTD"), QStringLiteral("销售退货单"), 5, true, true, true},
      {QStringLiteral("SKD"), QStringLiteral("收款单"), 6, false, false, false},
      {QStringLiteral("FKD"), QStringLiteral("付款单"), 7, true, false, false},
  };
  return sources;
}

// FillLedger reads the columns by position, so their order is fixed: documents give YJS, XJS and
// WJS from index 3, payments ZJE and TJE. The parameter :dwbm exists only with a partner, and the
// caller binds it under the same condition.
QString LedgerSql(const LedgerSource& source, bool withPartner) {
  QString sql = source.document ? QStringLiteral("select RQ,ID,ZY,YJS,XJS,WJS from ")
                                : QStringLiteral("select RQ,ID,ZY,ZJE,TJE from ");
  sql += source.kind + QStringLiteral("_ZB where RQ between :rq1 and :rq2 and SH=") +
         QuotedStr(QStringLiteral("T"));
  if (withPartner) sql += QStringLiteral(" and DWBM=:dwbm");
  return sql;
}

void CreatePartnerLedgerResult(DataSet& result) {
  std::vector<Field> fields{
      ReportIntegerField(QStringLiteral("SORT"), QString(), 2, false),
      DateField(QStringLiteral("RQ"), QStringLiteral("单据日期")),
      ReportTextField(QStringLiteral("LX"), QStringLiteral("单据类型"), 16, 14),
      ReportTextField(QStringLiteral("ID"), QStringLiteral("单据编号"), 16, 16),
      ReportTextField(QStringLiteral("ZY"), QStringLiteral("摘要"), 50, 16)};
  const char* titles[] = {"应收账款|增加", "应收账款|减少", "应收账款|累计余额",
                          "应付账款|增加", "应付账款|减少", "应付账款|累计余额"};
  // kLedgerAmounts and titles run in parallel; a change to one needs the same change in the other.
  for (size_t i = 0; i < kLedgerAmounts.size(); ++i)
    fields.push_back(
        ReportAmountField(QString::fromLatin1(kLedgerAmounts[i]), QString::fromUtf8(titles[i])));
  fields.push_back(ReportAmountField(QStringLiteral("BDWJS"), QStringLiteral("本单未结算")));
  CreateReportResult(result, std::move(fields));
  result.setIndexFieldNames(QStringLiteral("RQ;SORT;ID"));
}

namespace {

// A stored date-time as its stored text (DateOnly: at midnight); "" when it is none. Text
// in the stored form is taken as it is, without a round trip through QDateTime.
QString StoredDateTime(const QVariant& v, bool dateOnly) {
  if (v.typeId() == QMetaType::QString) {
    const QString t = v.toString();
    if (t.size() == 19 && t[4] == QLatin1Char('-') && t[10] == QLatin1Char(' '))
      return dateOnly ? t.left(10) + QStringLiteral(" 00:00:00") : t;
  }
  const auto dt = DateTimeFromValue(v);
  if (!dt || !dt->isValid()) return {};
  return DateTimeToText(dateOnly ? QDateTime(dt->date(), QTime(0, 0)) : *dt);
}

// One document of the ledger before it is placed.
struct LedgerRow {
  QString rq;  // the stored form "yyyy-mm-dd hh:nn:ss", which sorts as the date does
  int sort;
  const LedgerSource* source;
  QString id, zy;
  std::array<double, 6> amounts{};
  double bdwjs = 0;
};

// Builds the ledger in three passes: read all documents up to the end date, sort them, then walk
// through them once while adding up. Expects an empty result; a database error passes through to
// RunPartnerLedger.
void FillLedger(Database& db, DataSet& result, PartnerLedgerRun& run) {
  QVariantMap args{{QStringLiteral("rq1"), run.DateFromText},
                   {QStringLiteral("rq2"), run.DateToText}};
  const bool withPartner = !run.partner.isEmpty();
  if (withPartner) args.insert(QStringLiteral("dwbm"), run.partner);
  std::vector<LedgerRow> rows;
  for (const LedgerSource& s : LedgerSources()) {
    const QueryResult q = db.query(LedgerSql(s, withPartner), args);
    // Index of the side's first amount: +0 is the increase, +1 the decrease, +2 the balance.
    const size_t side = s.payable ? 3 : 0;
    for (const QVariantList& row : q.rows) {
      LedgerRow r{StoredDateTime(row.value(0), s.dateOnly), s.sort, &s, row.value(1).toString(),
                  row.value(2).toString()};
      if (s.document) {
        // A sale of 500 with 200 paid at once gives 500 in YS_ZJ and 200 in YS_JS, so 300 is added
        // to the receivable balance.
        r.amounts[side] = row.value(3).toDouble();
        r.amounts[side + 1] = row.value(4).toDouble();
        r.bdwjs = row.value(5).toDouble();
      } else {
        // Payments only reduce their side, and the discount counts like money: a receipt of 100
        // with 5 in TJE takes 105 off the receivables.
        r.amounts[side + 1] = row.value(3).toDouble() + row.value(4).toDouble();
      }
      rows.push_back(std::move(r));
    }
  }
  // Date and time, then the kind's place, then the number.
  std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
    if (a.rq != b.rq) return a.rq < b.rq;
    if (a.sort != b.sort) return a.sort < b.sort;
    return a.id.compare(b.id, Qt::CaseInsensitive) < 0;
  });

  // Has the same form as LedgerRow::rq, so comparing the texts compares the dates.
  const QString start = DateTimeToText(QDateTime(run.from, QTime(0, 0)));
  LedgerSums opening{}, period{};
  for (const LedgerRow& r : rows) {
    // Rows before the range only feed the opening sums. A document without a valid date has an
    // empty text, which sorts below start, so it lands here too.
    if (r.rq < start) {
      for (size_t i = 0; i < r.amounts.size(); ++i) opening[i] += r.amounts[i];
      continue;
    }
    result.append();
    result.setValue(QStringLiteral("SORT"), r.sort);
    result.setValue(QStringLiteral("RQ"), r.rq.isEmpty() ? QVariant() : QVariant(r.rq));
    result.setValue(QStringLiteral("LX"), r.source->name);
    result.setValue(QStringLiteral("ID"), r.id);
    result.setValue(QStringLiteral("ZY"), r.zy);
    for (size_t i = 0; i < r.amounts.size(); ++i) {
      // Added before the balance is worked out, so each balance includes its own row.
      period[i] += r.amounts[i];
      SetIfNotZero(result, kLedgerAmounts[i], r.amounts[i]);
    }
    // Each side's balance on the rows that touch it: ZJ - JS from the beginning.
    for (size_t base : {size_t(0), size_t(3)}) {
      // A row that leaves this side alone gets no balance there, which keeps a receivable balance
      // off purchase rows.
      if (IsZeroMoney(double(r.amounts[base])) && IsZeroMoney(double(r.amounts[base + 1])))
        continue;
      // With an opening of 1000 and 400 and a first row of 500 and 200, the balance is 1500 - 600
      // = 900.
      SetIfNotZero(result, kLedgerAmounts[base + 2],
                   (opening[base] + period[base]) - (opening[base + 1] + period[base + 1]));
    }
    SetIfNotZero(result, "BDWJS", r.bdwjs);
    result.post();
  }

  // Appends one summary row. The balance columns are filled only on request: the opening and
  // closing rows have one, the period row shows turnover alone.
  auto totalRow = [&](int sort, const QVariant& rq, const QString& name, const LedgerSums& sums,
                      bool balances) {
    result.append();
    result.setValue(QStringLiteral("SORT"), sort);
    result.setValue(QStringLiteral("RQ"), rq);
    result.setValue(QStringLiteral("LX"), name);
    for (size_t base : {size_t(0), size_t(3)}) {
      SetIfNotZero(result, kLedgerAmounts[base], sums[base]);
      SetIfNotZero(result, kLedgerAmounts[base + 1], sums[base + 1]);
      if (balances) SetIfNotZero(result, kLedgerAmounts[base + 2], sums[base] - sums[base + 1]);
    }
    result.post();
  };
  const QDateTime today(run.today, QTime(0, 0));
  totalRow(0, QVariant(), QStringLiteral("期初发生额及余额"), opening, true);
  totalRow(88, today, QStringLiteral("本期发生额"), period, false);
  LedgerSums closing{};
  // The closing sums are opening plus period, so the last row agrees with the last running balance
  // of each side.
  for (size_t i = 0; i < closing.size(); ++i) closing[i] = opening[i] + period[i];
  totalRow(99, today, QStringLiteral("累计发生额及余额"), closing, true);
  // Receivables less payables: 900 still to receive and 400 still to pay give 500. A negative
  // value means that more is owed to the partner than by it.
  run.netBalance = static_cast<double>((closing[0] - closing[1]) - (closing[3] - closing[4]));
  result.first();
}

}  // namespace

// An empty run.partner takes in all partners. The end date counts in full, up to its last second.
// On failure the result is empty and netBalance is 0, so no figure of an earlier run remains.
bool RunPartnerLedger(Database& db, DataSet& result, PartnerLedgerRun& run, QString* error) {
  run.DateFromText = kOpeningDay + QStringLiteral(" 00:00:00");
  run.DateToText = run.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  run.netBalance = 0;
  ClearReportResult(result);
  try {
    DataSet::DisableControls off(result);
    FillLedger(db, result, run);
    return true;
  } catch (const DbError& e) {
    run.netBalance = 0;
    return FailedRun(result, e, error);
  }
}

QString PartnerLookupSql(bool withPhones) {
  // The short form has two placeholders, the long one four; PartnerLookupArgs must be called with
  // the same flag. In the long form the brackets make QY_FLAG apply to every alternative and not
  // just to the last.
  if (!withPhones) return QStringLiteral("select * from BM_WLDW where BM=?\nor JP like ?");
  return QStringLiteral(
      "select * from BM_WLDW where (BM=?\nor JP like ? or DH like ? or SJ like ?) and "
      "QY_FLAG='T'");
}

QVariantList PartnerLookupArgs(const QString& text, bool withPhones) {
  const QString like = QLatin1Char('%') + text + QLatin1Char('%');
  // The code has to match exactly, while the other columns match the text anywhere.
  QVariantList args{text, like};
  if (withPhones) args << like << like;
  return args;
}

// ---- balance list ----

SqlCondition BalanceListCondition(const BalanceListFilter& f) {
  SqlCondition c;
  auto add = [&c](const SqlCondition& part) {
    if (part.isEmpty()) return;
    if (c.isEmpty())
      c = part;
    else
      c.append(QStringLiteral(" and "), part);
  };
  // Any other type number means no restriction.
  if (f.unitType >= 1 && f.unitType <= 3) add({QStringLiteral("DWLX=?"), {f.unitType}});
  // Balances at the cent (a NULL balance is none).
  const SqlDialect& d = DM().MainConnection.dialect();
  const QString yinf = QStringLiteral("YINFYE"), yins = QStringLiteral("YINSYE");
  switch (f.debtType) {
    case 1:
      add({d.aboveZeroAt(yinf, kMoneyScale), {}});
      break;
    case 2:
      add({d.aboveZeroAt(yins, kMoneyScale), {}});
      break;
    case 3:
      add({d.isZeroAt(yinf, kMoneyScale) + QStringLiteral(" and ") + d.isZeroAt(yins, kMoneyScale),
           {}});
      break;
    default:
      break;
  }
  const SqlCondition filter = PartnerFilter(f.filterItem, f.filterText, QString(), 0);
  // The brackets keep an "or" inside the search filter from escaping the other parts.
  if (!filter.isEmpty()) add({QLatin1Char('(') + filter.text + QLatin1Char(')'), filter.values});
  // Partners of a type the user may not see stay out, whatever the boxes say.
  if (!f.seeSuppliers) add({QStringLiteral("coalesce(DWLX,0)<>1"), {}});
  if (!f.seeMembers) add({QStringLiteral("coalesce(DWLX,0)<>2"), {}});
  return c;
}

PartnerBalanceList::PartnerBalanceList(Database* db) : SQL_ZB(db), m_db(db) {}

// Loads the current page and sets the totals, over every match or over this page only. Errors are
// left to the caller.
void PartnerBalanceList::run(bool allMatching) {
  const SqlCondition c = BalanceListCondition(filter);
  // The sums over every match are read again whenever the record count is: on another
  // condition or page size, not on the page buttons.
  if (m_counts.needsCount(c, pages.pageSize)) m_sumsValid = false;
  LoadListPage(SQL_ZB, QStringLiteral("BM_WLDW"), c, pages, m_shown, m_counts, false,
               QStringLiteral("BM,MC,DZ,DH,SJ,YINSYE,YINFYE,DWLX"));
  const char* titles[][2] = {{"BM", "编码"},         {"MC", "名称"},      {"DZ", "地址"},
                             {"DH", "电话"},         {"SJ", "手机"},      {"YINSYE", "应收账款"},
                             {"YINFYE", "应付账款"}, {"DWLX", "单位类型"}};
  // DWLX is loaded for the program but not shown; the prefix YIN picks out the two balance columns
  // for two decimals.
  for (const auto& t : titles) {
    const int i = SQL_ZB.fieldIndex(QString::fromLatin1(t[0]));
    if (i < 0) continue;
    Field& f = SQL_ZB.field(i);
    f.label = QString::fromUtf8(t[1]);
    f.visible = f.name.compare(QLatin1String("DWLX"), Qt::CaseInsensitive) != 0;
    if (f.name.startsWith(QLatin1String("YIN"), Qt::CaseInsensitive))
      f.displayFormat = QStringLiteral("0.00");
  }
  if (allMatching) {
    if (!m_sumsValid) {
      QString sql = QStringLiteral("select sum(YINSYE),sum(YINFYE) from BM_WLDW ");
      if (!c.isEmpty()) sql += QStringLiteral(" where ") + c.text;
      const QueryResult q = m_db->query(sql, SqlArgs(c.values));
      m_allYS = q.rows.isEmpty() ? 0 : q.rows[0].value(0).toDouble();
      m_allYF = q.rows.isEmpty() ? 0 : q.rows[0].value(1).toDouble();
      // Set only after the query has succeeded, so a failed one is repeated on the next run.
      m_sumsValid = true;
    }
    totalYS = m_allYS;
    totalYF = m_allYF;
  } else {
    // SQL_ZB holds just the loaded page, so these totals change with each page turned.
    long double ys = 0, yf = 0;
    for (int r = 0; r < SQL_ZB.recordCount(); ++r) {
      ys += SQL_ZB.rowAt(r).asDouble(QStringLiteral("YINSYE"));
      yf += SQL_ZB.rowAt(r).asDouble(QStringLiteral("YINFYE"));
    }
    totalYS = static_cast<double>(ys);
    totalYF = static_cast<double>(yf);
  }
}

// ---- open and unsettled documents ----

void CreatePartnerDocumentsResult(DataSet& result, bool withSummary) {
  std::vector<Field> fields{
      ReportIntegerField(QStringLiteral("SORT"), QString(), 2, false),
      DateField(QStringLiteral("RQ"), QStringLiteral("单据日期")),
      ReportTextField(QStringLiteral("LX"), QStringLiteral("单据类型"), 16, 12),
      ReportTextField(QStringLiteral("ID"), QStringLiteral("单据编号"), 16, 16)};
  if (withSummary)
    fields.push_back(ReportTextField(QStringLiteral("ZY"), QStringLiteral("摘要"), 50, 16));
  fields.push_back(ReportAmountField(QStringLiteral("YJS"), QStringLiteral("应结算")));
  fields.push_back(ReportAmountField(QStringLiteral("EJS"), QStringLiteral("已结算")));
  fields.push_back(ReportAmountField(QStringLiteral("WJS"), QStringLiteral("未结算")));
  if (withSummary)
    fields.push_back(ReportTextField(QStringLiteral("DWMC"), QStringLiteral("往来单位"), 50, 20));
  fields.push_back(ReportTextField(QStringLiteral("JBRMC"), QStringLiteral("经办人"), 10, 10));
  fields.push_back(ReportTextField(QStringLiteral("BZ"), QStringLiteral("备注"),
                                   withSummary ? 200 : 50, withSummary ? 50 : 30));
  CreateReportResult(result, std::move(fields));
  result.setIndexFieldNames(QStringLiteral("RQ;SORT;ID"));
}

// Has to agree with the payable flags in LedgerSources. The position in the list becomes the SORT
// value, 1 or 2.
QStringList PartnerSideKinds(bool receivables) {
  return receivables ? QStringList{QStringLiteral("XSD"), QStringLiteral("THD")}
                     : QStringList{QStringLiteral("RKD"), QStringLiteral("XTD")};
}

namespace {

// Appends the rows of the side's two kinds under Condition (audited and open at the cent),
// then the total row.
void FillSide(Database& db, DataSet& result, bool receivables, const QString& condition,
              const QVariantList& values) {
  long double total = 0;
  const QStringList copied{"RQ", "ID", "ZY", "BZ", "YJS", "EJS", "WJS", "DWMC", "JBRMC"};
  int sort = 0;
  for (const QString& kind : PartnerSideKinds(receivables)) {
    ++sort;
    // The kind's code stands in when PaymentLineKinds has no name for it.
    QString name = kind;
    for (const PaymentLineKind& k : PaymentLineKinds())
      if (k.kind == kind) name = k.name;
    const QueryResult q =
        db.query(QStringLiteral("select * from ") + kind + QStringLiteral("_ZB where ") + condition,
                 SqlArgs(values));
    for (const QVariantList& row : q.rows) {
      result.append();
      result.setValue(QStringLiteral("SORT"), sort);
      result.setValue(QStringLiteral("LX"), name);
      for (const QString& f : copied) {
        // Copied by name, because "select *" fixes no column order and the two kinds of document
        // need not have the same columns.
        const int col = q.columnIndex(f);
        if (col >= 0 && result.fieldIndex(f) >= 0) result.setValue(f, row.value(col));
      }
      // Read back from the result, so the total adds up exactly what the rows show.
      total += result.asDouble(QStringLiteral("WJS"));
      result.post();
    }
  }
  result.append();
  result.setValue(QStringLiteral("LX"), QStringLiteral("合  计"));
  result.setValue(QStringLiteral("WJS"), RoundMoney(static_cast<double>(total)));
  result.post();
  result.first();
}

bool FillDocuments(Database& db, DataSet& result, bool receivables, const QString& condition,
                   const QVariantList& values, QString* error) {
  // Cleared first, so a failed query never leaves the documents of another partner on screen.
  ClearReportResult(result);
  try {
    DataSet::DisableControls off(result);
    FillSide(db, result, receivables, condition, values);
    return true;
  } catch (const DbError& e) {
    return FailedRun(result, e, error);
  }
}

}  // namespace

// Takes one partner, whatever the date of the document. A negative remainder counts as open too,
// since the test is for not zero at the cent.
bool FillOpenDocuments(Database& db, DataSet& result, bool receivables, const QString& partner,
                       QString* error) {
  return FillDocuments(db, result, receivables,
                       QStringLiteral("DWBM=? and SH=") + QuotedStr(QStringLiteral("T")) +
                           QStringLiteral(" and ") +
                           db.dialect().notZeroAt(QStringLiteral("WJS"), kMoneyScale),
                       {partner}, error);
}

bool FillUnsettledDocuments(Database& db, DataSet& result, bool receivables, const QString& partner,
                            const QDate& cutOff, QString* error) {
  QString condition = QStringLiteral("SH=") + QuotedStr(QStringLiteral("T")) +
                      QStringLiteral(" and ") +
                      db.dialect().notZeroAt(QStringLiteral("WJS"), kMoneyScale) +
                      QStringLiteral(" and RQ between ? and ?");
  // The cut-off day is included to its last second. "between" also drops documents without a date.
  QVariantList values{QDateTime(QDate(1899, 1, 1), QTime(0, 0)),
                      QDateTime(cutOff, QTime(23, 59, 59))};
  // An empty partner lists the documents of all. The partner's value goes last, as its question
  // mark follows those of the dates.
  if (!partner.isEmpty()) {
    condition += QStringLiteral(" and DWBM=?");
    values << partner;
  }
  return FillDocuments(db, result, receivables, condition, values, error);
}

}  // namespace jxc
