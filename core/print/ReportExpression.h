#pragma once
// The expressions inside the [brackets] of a report text: + - * /, numbers, 'texts', (..),
// nested [..], dataset."FIELD", FUNCTION(args) (SUM, COUNT, AVG, MIN, MAX, FORMATFLOAT,
// FORMATDATETIME) and bare variable names. The parser only reads the text; what names and
// fields mean comes from the host (the report engine, at the row and page it lays out).
#include <QString>
#include <QVariant>

namespace jxc {

class ReportExpressionHost {
 public:
  virtual ~ReportExpressionHost() = default;
  // The value of a nested [..] or a function argument.
  virtual QVariant evaluateNested(const QString& expr) const = 0;
  virtual QVariant variableValue(const QString& name) const = 0;
  virtual QVariant fieldValue(const QString& dataset, const QString& field) const = 0;
  // SUM, COUNT, AVG, MIN or MAX of Arg (evaluated once per row of the scope).
  virtual QVariant aggregate(const QString& fn, const QString& arg) const = 0;
};

// Evaluates one bracket's content into Value. False when the content is no expression;
// BareName is set when it is a single name (a variable the caller looks up as written).
bool EvaluateReportExpression(const QString& content, const ReportExpressionHost& host,
                              QVariant* value, bool* bareName);

// Finds the ']' closing the '[' at Open, skipping quoted text; -1 when none.
int MatchingReportBracket(const QString& s, int open);
// True with the number in D for numbers, numeric texts, booleans and empty values (0).
bool IsReportNumber(const QVariant& v, double* d);
// The number of a value; 0 for anything that is not one.
double ReportNumberOf(const QVariant& v);

}  // namespace jxc
