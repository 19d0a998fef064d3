#include "core/print/ReportExpression.h"

#include <QDateTime>
#include <QList>

#include "core/print/ReportFormat.h"

namespace jxc {

// Finds the ']' closing the '[' at open, skipping quoted text; -1 when none.
int MatchingReportBracket(const QString& s, int open) {
  int depth = 0;
  QChar quote;
  for (int i = open; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      if (i > open) quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      if (--depth == 0) return i;
    }
  }
  return -1;
}


bool IsReportNumber(const QVariant& v, double* d) {
  switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int:
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Bool:
      *d = v.toDouble();
      return true;
    case QMetaType::QString: {
      bool ok = false;
      *d = v.toString().trimmed().toDouble(&ok);
      return ok;
    }
    default:
      if (!v.isValid() || v.isNull()) {
        *d = 0;
        return true;
      }
      return false;
  }
}

double ReportNumberOf(const QVariant& v) {
  double d = 0;
  return IsReportNumber(v, &d) ? d : 0;
}

namespace {

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$' ||
         c.unicode() > 0x7f;
}

// Recursive descent over one bracket's content: + - * /, numbers, 'texts', (..),
// nested [..], dataset."FIELD", FUNCTION(args) and bare variable names.
class ExpressionParser {
 public:
  struct Tok {
    enum Kind { Num, Str, Name, QName, Op, Sub, End } kind = End;
    QString text;
    double num = 0;
    int pos = 0, end = 0;
  };

  ExpressionParser(const QString& src, const ReportExpressionHost& host)
      : e_(host), src_(src) {}

  bool tokenize() {
    int i = 0;
    const int n = src_.size();
    while (i < n) {
      const QChar c = src_[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      Tok t;
      t.pos = i;
      if (c.isDigit() && c.unicode() < 0x80) {
        int j = i;
        while (j < n && (src_[j].isDigit() || src_[j] == u'.')) ++j;
        if (j < n && isNameChar(src_[j])) return false;  // "1月" is a name, not a number
        bool ok = false;
        t.num = src_.mid(i, j - i).toDouble(&ok);
        if (!ok) return false;
        t.kind = Tok::Num;
        i = j;
      } else if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < n && src_[j] != c) ++j;
        if (j >= n) return false;
        t.kind = c == u'\'' ? Tok::Str : Tok::QName;
        t.text = src_.mid(i + 1, j - i - 1);
        i = j + 1;
      } else if (c == u'[') {
        const int j = MatchingReportBracket(src_, i);
        if (j < 0) return false;
        t.kind = Tok::Sub;
        t.text = src_.mid(i + 1, j - i - 1);
        i = j + 1;
      } else if (QStringLiteral("+-*/(),.").contains(c)) {
        t.kind = Tok::Op;
        t.text = c;
        ++i;
      } else if (isNameChar(c)) {
        int j = i;
        while (j < n && isNameChar(src_[j])) ++j;
        t.kind = Tok::Name;
        t.text = src_.mid(i, j - i);
        i = j;
      } else {
        return false;
      }
      t.end = i;
      toks_.append(t);
    }
    Tok end;
    end.pos = end.end = n;
    toks_.append(end);
    return true;
  }

  // Parses the whole content; false when it is not an expression.
  bool parse(QVariant* out, bool* bareName) {
    i_ = 0;
    ok_ = true;
    *bareName = toks_.size() == 2 && toks_[0].kind == Tok::Name;
    if (*bareName) return true;
    const QVariant v = expr();
    if (!ok_ || toks_[i_].kind != Tok::End) return false;
    *out = v;
    return true;
  }

 private:
  const Tok& cur() const { return toks_[i_]; }
  bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == QLatin1String(op); }
  void expect(const char* op) {
    if (isOp(op)) ++i_;
    else ok_ = false;
  }

  QVariant expr() {
    QVariant v = term();
    while (ok_ && (isOp("+") || isOp("-"))) {
      const bool plus = isOp("+");
      ++i_;
      const QVariant r = term();
      double a = 0, b = 0;
      if (plus && !(IsReportNumber(v, &a) && IsReportNumber(r, &b)))
        v = FormatReportValue(v, {}) + FormatReportValue(r, {});
      else
        v = plus ? ReportNumberOf(v) + ReportNumberOf(r) : ReportNumberOf(v) - ReportNumberOf(r);
    }
    return v;
  }
  QVariant term() {
    QVariant v = unary();
    while (ok_ && (isOp("*") || isOp("/"))) {
      const bool mul = isOp("*");
      ++i_;
      const double b = ReportNumberOf(unary());
      const double a = ReportNumberOf(v);
      v = mul ? a * b : (b == 0 ? 0.0 : a / b);
    }
    return v;
  }
  QVariant unary() {
    if (isOp("-")) {
      ++i_;
      return -ReportNumberOf(unary());
    }
    return primary();
  }
  QVariant primary() {
    const Tok t = cur();
    switch (t.kind) {
      case Tok::Num: ++i_; return t.num;
      case Tok::Str: ++i_; return t.text;
      case Tok::Sub: ++i_; return e_.evaluateNested(t.text);
      case Tok::Op:
        if (t.text == u'(') {
          ++i_;
          const QVariant v = expr();
          expect(")");
          return v;
        }
        ok_ = false;
        return {};
      case Tok::Name: {
        ++i_;
        if (isOp("(")) return call(t.text);
        if (isOp(".")) {
          ++i_;
          const Tok f = cur();
          if (f.kind != Tok::Name && f.kind != Tok::QName) {
            ok_ = false;
            return {};
          }
          ++i_;
          return e_.fieldValue(t.text, f.text.trimmed());
        }
        return e_.variableValue(t.text);
      }
      default:
        ok_ = false;
        return {};
    }
  }
  // Function call; the arguments are kept as text for the aggregates, which evaluate
  // them once per row.
  QVariant call(const QString& name) {
    ++i_;  // (
    QStringList args;
    int depth = 0;
    int start = cur().pos;
    while (cur().kind != Tok::End) {
      if (isOp("(")) ++depth;
      if (isOp(")")) {
        if (depth == 0) break;
        --depth;
      }
      if (isOp(",") && depth == 0) {
        args << src_.mid(start, cur().pos - start);
        ++i_;
        start = cur().pos;
        continue;
      }
      ++i_;
    }
    if (!isOp(")")) {
      ok_ = false;
      return {};
    }
    const QString last = src_.mid(start, cur().pos - start);
    if (!last.trimmed().isEmpty() || !args.isEmpty()) args << last;
    ++i_;
    const QString fn = name.toUpper();
    if (fn == QLatin1String("SUM") || fn == QLatin1String("COUNT") || fn == QLatin1String("AVG") ||
        fn == QLatin1String("MIN") || fn == QLatin1String("MAX"))
      return e_.aggregate(fn, args.value(0));
    if (fn == QLatin1String("FORMATFLOAT") && args.size() == 2)
      return FormatNumberText(e_.evaluateNested(args[0]).toString(),
                              ReportNumberOf(e_.evaluateNested(args[1])));
    if (fn == QLatin1String("FORMATDATETIME") && args.size() == 2) {
      QDateTime dt;
      if (!ReportValueToDateTime(e_.evaluateNested(args[1]), &dt)) return QString();
      return FormatDateTime(e_.evaluateNested(args[0]).toString(), dt);
    }
    ok_ = false;
    return {};
  }

  const ReportExpressionHost& e_;
  QString src_;
  QList<Tok> toks_;
  int i_ = 0;
  bool ok_ = true;
};

}  // namespace

bool EvaluateReportExpression(const QString& content, const ReportExpressionHost& host,
                              QVariant* value, bool* bareName) {
  ExpressionParser p(content, host);
  return p.tokenize() && p.parse(value, bareName);
}

}  // namespace jxc
