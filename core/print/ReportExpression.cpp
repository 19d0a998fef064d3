/*
 * Turns the text inside one report bracket into a value in two passes: the text is cut into
 * tokens, then a recursive descent over the tokens computes the result directly, without building
 * a tree. Variables, fields, nested brackets and aggregates are handed to the host, so no report
 * data is held here. Nested brackets and function arguments travel as raw text that the host
 * evaluates in turn. Tokenizing must come before parsing, because the parser relies on the End
 * token that closes the list.
 */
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
    // Inside quotes only the same quote character ends the text, so brackets there do not count:
    // for ['a]b'] opened at 0 the result is 6, not 3. A quote without a partner swallows the rest
    // and the search ends in -1.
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

// Text has its own case and must parse as a number after trimming, so an empty text is not a
// number, while an invalid value counts as 0. The caller's d may be overwritten even when the
// result is false.
bool IsReportNumber(const QVariant& v, double* d) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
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
  // Anything above ASCII counts as part of a name, so Chinese names need no quotes.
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
      : m_host(host), m_src(src) {}

  bool tokenize() {
    int i = 0;
    const int n = m_src.size();
    while (i < n) {
      const QChar c = m_src[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      Tok t;
      t.pos = i;
      if (c.isDigit() && c.unicode() < 0x80) {
        int j = i;
        while (j < n && (m_src[j].isDigit() || m_src[j] == u'.')) ++j;
        if (j < n && isNameChar(m_src[j])) return false;  // "1月" is a name, not a number
        bool ok = false;
        t.num = m_src.mid(i, j - i).toDouble(&ok);
        // A run such as 1.2.3 is collected whole and refused here, which makes the entire bracket
        // no expression.
        if (!ok) return false;
        t.kind = Tok::Num;
        i = j;
      } else if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < n && m_src[j] != c) ++j;
        if (j >= n) return false;
        // Single quotes make a text value; double quotes make a field name, which the parser
        // accepts only after a dot.
        t.kind = c == u'\'' ? Tok::Str : Tok::QName;
        t.text = m_src.mid(i + 1, j - i - 1);
        i = j + 1;
      } else if (c == u'[') {
        // The inner content stays one token of raw text, so operators and commas inside it never
        // reach this parser.
        const int j = MatchingReportBracket(m_src, i);
        if (j < 0) return false;
        t.kind = Tok::Sub;
        t.text = m_src.mid(i + 1, j - i - 1);
        i = j + 1;
      } else if (QStringLiteral("+-*/(),.").contains(c)) {
        t.kind = Tok::Op;
        t.text = c;
        ++i;
      } else if (isNameChar(c)) {
        int j = i;
        while (j < n && isNameChar(m_src[j])) ++j;
        t.kind = Tok::Name;
        t.text = m_src.mid(i, j - i);
        i = j;
      } else {
        return false;
      }
      t.end = i;
      m_toks.append(t);
    }
    Tok end;
    // The End token lets cur() be read without a bounds check, because no parse step moves past
    // it. Its position is the text length.
    end.pos = end.end = n;
    m_toks.append(end);
    return true;
  }

  // Parses the whole content; false when it is not an expression.
  bool parse(QVariant* out, bool* bareName) {
    m_pos = 0;
    m_ok = true;
    *bareName = m_toks.size() == 2 && m_toks[0].kind == Tok::Name;
    // A lone name is reported without touching out; looking it up is left to the caller. The size
    // is 2 because End is counted too.
    if (*bareName) return true;
    const QVariant v = expr();
    // Leftover tokens mean the text only began like an expression: "1 2" stops at the second
    // number and gives false.
    if (!m_ok || m_toks[m_pos].kind != Tok::End) return false;
    *out = v;
    return true;
  }

 private:
  const Tok& cur() const { return m_toks[m_pos]; }
  bool isOp(const char* op) const {
    return cur().kind == Tok::Op && cur().text == QLatin1String(op);
  }
  void expect(const char* op) {
    if (isOp(op))
      ++m_pos;
    else
      m_ok = false;
  }

  QVariant expr() {
    QVariant v = term();
    while (m_ok && (isOp("+") || isOp("-"))) {
      const bool plus = isOp("+");
      ++m_pos;
      const QVariant r = term();
      double a = 0, b = 0;
      // Plus adds only when both sides are numbers, numeric texts included, and joins them as text
      // otherwise: '2' + 3 is 5, 'No' + 3 is No3. Evaluation runs left to right, so 1 + 2 + 'x'
      // gives 3x. Minus has no text form and takes a non-number as 0.
      if (plus && !(IsReportNumber(v, &a) && IsReportNumber(r, &b)))
        v = FormatReportValue(v, {}) + FormatReportValue(r, {});
      else
        v = plus ? ReportNumberOf(v) + ReportNumberOf(r) : ReportNumberOf(v) - ReportNumberOf(r);
    }
    return v;
  }
  QVariant term() {
    QVariant v = unary();
    while (m_ok && (isOp("*") || isOp("/"))) {
      const bool mul = isOp("*");
      ++m_pos;
      const double b = ReportNumberOf(unary());
      const double a = ReportNumberOf(v);
      // Division by zero gives 0, so a report cell shows a number instead of inf or nan.
      v = mul ? a * b : (b == 0 ? 0.0 : a / b);
    }
    return v;
  }
  QVariant unary() {
    if (isOp("-")) {
      ++m_pos;
      return -ReportNumberOf(unary());
    }
    return primary();
  }
  QVariant primary() {
    const Tok t = cur();
    switch (t.kind) {
      case Tok::Num:
        ++m_pos;
        return t.num;
      case Tok::Str:
        ++m_pos;
        return t.text;
      case Tok::Sub:
        ++m_pos;
        return m_host.evaluateNested(t.text);
      case Tok::Op:
        if (t.text == u'(') {
          ++m_pos;
          const QVariant v = expr();
          expect(")");
          return v;
        }
        m_ok = false;
        return {};
      case Tok::Name: {
        ++m_pos;
        // What follows the name decides its meaning: "(" makes it a function, "." a dataset with a
        // field, anything else a variable.
        if (isOp("(")) return call(t.text);
        if (isOp(".")) {
          ++m_pos;
          const Tok f = cur();
          if (f.kind != Tok::Name && f.kind != Tok::QName) {
            m_ok = false;
            return {};
          }
          ++m_pos;
          return m_host.fieldValue(t.text, f.text.trimmed());
        }
        return m_host.variableValue(t.text);
      }
      default:
        m_ok = false;
        return {};
    }
  }
  // Function call; the arguments are kept as text for the aggregates, which evaluate
  // them once per row.
  QVariant call(const QString& name) {
    // Arguments are cut out of the source by token positions, not evaluated here. Only parentheses
    // need a depth count, as a quoted text or a nested bracket is a single token:
    // FORMATFLOAT('#,##0', [x]) splits into '#,##0' and [x], the comma inside the quotes staying
    // put.
    ++m_pos;  // (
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
        args << m_src.mid(start, cur().pos - start);
        ++m_pos;
        start = cur().pos;
        continue;
      }
      ++m_pos;
    }
    if (!isOp(")")) {
      m_ok = false;
      return {};
    }
    const QString last = m_src.mid(start, cur().pos - start);
    // Empty parentheses give no argument, while "a," gives two, the second one empty.
    if (!last.trimmed().isEmpty() || !args.isEmpty()) args << last;
    ++m_pos;
    const QString fn = name.toUpper();
    // The aggregate gets its first argument unevaluated; with none, value(0) passes an empty text.
    if (fn == QLatin1String("SUM") || fn == QLatin1String("COUNT") || fn == QLatin1String("AVG") ||
        fn == QLatin1String("MIN") || fn == QLatin1String("MAX"))
      return m_host.aggregate(fn, args.value(0));
    if (fn == QLatin1String("FORMATFLOAT") && args.size() == 2)
      return FormatNumberText(m_host.evaluateNested(args[0]).toString(),
                              ReportNumberOf(m_host.evaluateNested(args[1])));
    if (fn == QLatin1String("FORMATDATETIME") && args.size() == 2) {
      QDateTime dt;
      // A value that is no date prints as empty text; the expression itself still succeeds.
      if (!ReportValueToDateTime(m_host.evaluateNested(args[1]), &dt)) return QString();
      return FormatDateTime(m_host.evaluateNested(args[0]).toString(), dt);
    }
    // An unknown function, or a format function with the wrong number of arguments, makes the
    // whole bracket no expression.
    m_ok = false;
    return {};
  }

  const ReportExpressionHost& m_host;
  QString m_src;
  QList<Tok> m_toks;
  int m_pos = 0;
  bool m_ok = true;
};

}  // namespace

// When tokenizing fails bareName is not written, so the caller should initialize it. The value is
// set only when true is returned and bareName is false.
bool EvaluateReportExpression(const QString& content, const ReportExpressionHost& host,
                              QVariant* value, bool* bareName) {
  ExpressionParser p(content, host);
  return p.tokenize() && p.parse(value, bareName);
}

}  // namespace jxc
