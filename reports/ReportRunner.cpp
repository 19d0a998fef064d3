/*
 * Turns the criteria of a report into SQL text and fills an in-memory result from the answers. The
 * result must first be created with CreateReportResult; RunSummary then empties it, adds a row for
 * each sales group and merges the returns into those rows by code. Once both kinds are in, a
 * second pass works out nets, blanks and rates, and the total row comes last. ApplyRanking may
 * follow and depends on the Sort values written there: 1 for an ordinary row, 0 for the total.
 */
#include "reports/ReportRunner.h"

#include <QHash>
#include <cmath>

#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/text/Rounding.h"

namespace jxc {

QString ReportWarehouseCondition(const QString& key, const QString& field) {
  if (key.isEmpty() || key == QLatin1String("%"))
    return WarehouseFilter(field, QStringLiteral("and"));
  // Key 01 on Z.CKBM becomes " and Z.CKBM like '01%'", which takes in 01 itself as well as 0102.
  // The leading " and " lets the text be appended straight after an existing where clause.
  return QStringLiteral(" and ") + field + QStringLiteral(" like ") +
         QuotedStr(key + QLatin1Char('%'));
}

QString ReportCategoryCondition(const QString& key, const QString& field) {
  if (key.isEmpty() || key == QLatin1String("%")) return {};
  return QStringLiteral(" and ") + field + QStringLiteral(" like ") +
         QuotedStr(key + QLatin1Char('%'));
}

QString ReportBrandCondition(const QString& key, const QString& field) {
  if (key.isEmpty() || key == QLatin1String("%")) return {};
  // Equality instead of a prefix: brand 01 does not bring in 0102.
  return QStringLiteral(" and ") + field + QLatin1Char('=') + QuotedStr(key);
}

// The pieces in boxConditions are joined as they stand, so each must be empty or start with its
// own " and ". Only conditionText gets the word added here, and a text of mere blanks is dropped
// because a dangling " and " would break the statement.
QString ReportExtraConditions(const QString& conditionText, const QStringList& boxConditions) {
  QString s;
  if (!conditionText.trimmed().isEmpty()) s = QStringLiteral(" and ") + conditionText;
  for (const QString& c : boxConditions) s += c;
  return s;
}

void ReportDateTexts(const QDate& from, const QDate& to, bool withTimes, QString& fromText,
                     QString& toText) {
  fromText = from.toString(QStringLiteral("yyyy-MM-dd"));
  toText = to.toString(QStringLiteral("yyyy-MM-dd"));
  if (withTimes) {
    fromText += QStringLiteral(" 00:00:00");
    toText += QStringLiteral(" 23:59:59");
  }
}

QString BareDateBound(const QString& date) { return date + QStringLiteral(" 00:00:00"); }

QString BareDateBound(const QDate& date) {
  return BareDateBound(date.toString(QStringLiteral("yyyy-MM-dd")));
}

Field ReportTextField(const QString& name, const QString& title, int size, int width) {
  Field f = DeclaredField(name, FieldKind::Text, size);
  f.label = title;
  f.displayWidth = width;
  f.readOnly = true;
  return f;
}

Field ReportAmountField(const QString& name, const QString& title) {
  Field f = DeclaredField(name, FieldKind::Number, 16, 4);
  f.label = title;
  f.displayWidth = 10;
  f.readOnly = true;
  return f;
}

Field ReportIntegerField(const QString& name, const QString& title, int width, bool visible) {
  Field f = DeclaredField(name, FieldKind::Integer);
  f.label = title;
  f.displayWidth = width;
  f.visible = visible;
  f.readOnly = true;
  return f;
}

void CreateReportResult(DataSet& result, std::vector<Field> fields) {
  // Covers fields declared without the helpers above, such as RQ in CreatePaymentAnalysisResult,
  // which arrives without the flag.
  for (Field& f : fields) f.readOnly = true;
  result.createInMemory(fields);
  result.open();
}

double RoundRate(double value) { return RoundTo(2, value); }

// At 0 decimals 2.5 gives 3, but -2.5 gives -2 and -2.7 also gives -2, because the half is added
// before the cut toward zero. It therefore cannot be swapped with RoundRate where amounts may be
// negative.
double TruncRound(double value, int decimals) {
  const long double p = std::pow(10.0L, decimals);
  return static_cast<double>(std::trunc(static_cast<long double>(value) * p + 0.5L) / p);
}

bool ReportRunFailed(DataSet& result, const DbError& e, QString* error) {
  // A row still being edited or inserted is dropped first, so that the emptying starts from browse
  // state.
  if (result.isOpen() && result.state() != DataSetState::Browse) result.cancel();
  ClearReportResult(result);
  if (error) *error = e.text();
  return false;
}

void ClearReportResult(DataSet& result) {
  if (!result.isOpen()) return;
  DataSet::DisableControls off(result);
  // The filter goes first; otherwise rows it hides could survive while the visible set already
  // looks empty.
  result.clearFilter();
  while (!result.isEmpty()) {
    result.last();
    result.deleteRecord();
  }
}

// FillSummary reads the columns by position: code, name, the carried texts, then the sums in the
// order of q.sums. The same groups text serves select and group by, so every plain column is also
// grouped. The caller binds rq1 and rq2, and extra has to begin with " and " when it is not empty.
QString SummarySql(const SummarySpec& spec, const SummaryQuery& q, const QString& extra) {
  QString groups = spec.codeExpr + QLatin1Char(',') + spec.nameExpr;
  for (const auto& c : spec.carried) groups += QLatin1Char(',') + c.first;
  QString sql = QStringLiteral("select ") + groups;
  for (const QString& s : q.sums) sql += QLatin1Char(',') + s;
  sql += QStringLiteral(" from ") + q.headerTable + QStringLiteral(" Z,") + q.lineTable +
         QStringLiteral(" M,BM_SP S") + q.joinFrom;
  sql += QStringLiteral(" where Z.ID=M.ID and M.SPBM=S.BM") + q.joinWhere;
  sql += QStringLiteral(" and Z.SH=") + QuotedStr(QStringLiteral("T"));
  sql += QStringLiteral(" and Z.RQ between :rq1 and :rq2");
  sql += extra;
  sql += QStringLiteral(" group by ") + groups;
  return sql;
}

namespace {

QVariant NumberOrNull(const QVariant& v) {
  if (v.isNull()) return QVariant();
  return v.toDouble();
}

void FillSummary(Database& db, DataSet& result, const SummarySpec& spec, const QString& fromText,
                 const QString& toText, const QString& extra) {
  const QVariantMap args{{QStringLiteral("rq1"), fromText}, {QStringLiteral("rq2"), toText}};
  // Keys are upper-cased on insert and lookup, so a return coded ab1 finds the sales row AB1.
  QHash<QString, DataSet::Bookmark> byCode;
  // Position of the first sum: with two carried columns the sums start at column 4.
  const int first = 2 + int(spec.carried.size());
  auto setNames = [&](const QVariantList& row) {
    result.setValue(spec.codeField, row.value(0).toString());
    result.setValue(spec.nameField, row.value(1).toString());
    for (int i = 0; i < spec.carried.size(); ++i)
      result.setValue(spec.carried[i].second, row.value(i + 2).toString());
  };
  const QueryResult sales = db.query(SummarySql(spec, spec.main, extra), args);
  for (const QVariantList& row : sales.rows) {
    result.append();
    setNames(row);
    for (int i = 0; i < spec.main.fields.size(); ++i)
      result.setValue(spec.main.fields[i], NumberOrNull(row.value(i + first)));
    result.post();
    byCode.insert(row.value(0).toString().toUpper(), result.bookmark());
  }
  if (!spec.returns.headerTable.isEmpty()) {
    const QueryResult back = db.query(SummarySql(spec, spec.returns, extra), args);
    for (const QVariantList& row : back.rows) {
      const QString code = row.value(0).toString();
      const auto it = byCode.constFind(code.toUpper());
      if (it != byCode.constEnd() && result.gotoBookmark(*it)) {
        result.edit();
      } else {
        // Goods returned in the period without a sale get a row of their own, so their returns
        // still reach the totals.
        result.append();
        setNames(row);
      }
      for (int i = 0; i < spec.returns.fields.size(); ++i) {
        const QString& f = spec.returns.fields[i];
        // A leading minus nets the return directly into the named column: for "-XSCB", 100 on the
        // row and a returned 30 leave 70. A null sum takes off 0.
        if (f.startsWith(QLatin1Char('-')))
          result.setValue(f.mid(1), result.asDouble(f.mid(1)) - row.value(i + first).toDouble());
        else
          result.setValue(f, NumberOrNull(row.value(i + first)));
      }
      // Has to follow the loop above, since the return fields it subtracts have only just been
      // written to this row.
      for (const auto& [target, from] : spec.subtractReturns)
        result.setValue(target, result.asDouble(target) - result.asDouble(from));
      result.post();
      byCode.insert(code.toUpper(), result.bookmark());
    }
  }

  // The second pass waits until all returns are merged, so totals and rates are built on netted
  // amounts.
  QHash<QString, long double> totals;
  const bool hasSort = result.fieldIndex(QStringLiteral("Sort")) >= 0;
  const int n = result.recordCount();
  for (int r = 0; r < n; ++r) {
    result.setCurrentRow(r);
    result.edit();
    // Nets are set before the amount loop so that a net column listed in amountFields is totalled
    // and blanked like the others.
    for (const QStringList& net : spec.nets)
      result.setValue(net[0], result.asDouble(net[1]) - result.asDouble(net[2]));
    for (const QString& f : spec.amountFields) {
      const double v = result.asDouble(f);
      totals[f] += v;
      // Zero is shown as an empty cell.
      if (v == 0) result.setValue(f, QVariant());
    }
    if (spec.ranked) {
      const double sales = result.asDouble(spec.salesField);
      // Without positive sales there is no meaningful percentage, so the rate stays empty. A
      // margin of 1 on sales of 3 gives 33.33.
      if (sales > 0)
        result.setValue(spec.rateField, RoundRate(result.asDouble(spec.marginField) / sales * 100));
      else
        result.setValue(spec.rateField, QVariant());
    }
    if (hasSort) result.setValue(QStringLiteral("Sort"), 1);
    result.post();
  }

  result.append();
  result.setValue(spec.nameVisible ? spec.nameField : spec.codeField, spec.totalText);
  for (const QString& f : spec.amountFields) {
    const double v = static_cast<double>(totals.value(f));
    if (v != 0) result.setValue(f, v);
  }
  if (spec.ranked) {
    // The total's rate comes from the summed amounts, not from the row rates: margins of 10 on 100
    // and 90 on 300 give 25, whereas the rows show 10 and 30. The sales field must be in
    // amountFields, because a name missing from totals reads as 0 and leaves the rate empty.
    const double sales = static_cast<double>(totals.value(spec.salesField));
    if (sales > 0)
      result.setValue(spec.rateField,
                      RoundRate(static_cast<double>(totals.value(spec.marginField)) / sales * 100));
  }
  if (hasSort) result.setValue(QStringLiteral("Sort"), 0);
  result.post();
  result.first();
}

}  // namespace

bool RunSummary(Database& db, DataSet& result, const SummarySpec& spec, const QString& fromText,
                const QString& toText, const QString& extra, QString* error) {
  ClearReportResult(result);
  try {
    // The guard lives inside the try block, so it is already released when the handler runs;
    // ClearReportResult takes its own.
    DataSet::DisableControls off(result);
    FillSummary(db, result, spec, fromText, toText, extra);
    return true;
  } catch (const DbError& e) {
    return ReportRunFailed(result, e, error);
  }
}

void ApplyRanking(DataSet& result, const QString& keyField, const QString& codeField) {
  DataSet::DisableControls off(result);
  result.setIndexFieldNames(QStringLiteral("Sort;") + keyField);
  // Sorted by code, the rows need no places, and the total leads through its Sort of 0.
  if (keyField.compare(codeField, Qt::CaseInsensitive) == 0) {
    result.first();
    return;
  }
  int count = 0;
  // The index is ascending, so counting from the last row gives the largest key place 1. With
  // three goods, rows 3, 2 and 1 get places 1, 2 and 3, and row 0, the total, is passed over.
  // Equal keys still get different places. IsMC is not part of the current index, so writing it
  // does not move rows during the walk.
  for (int r = result.recordCount() - 1; r >= 0; --r) {
    result.setCurrentRow(r);
    ++count;
    if (result.asInteger(QStringLiteral("Sort")) == 1) {
      result.setValue(QStringLiteral("IsMC"), count);
      result.post();
    }
  }
  result.setIndexFieldNames(QStringLiteral("IsMC"));
  result.first();
}

}  // namespace jxc
