#include "core/print/ReportEngine.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>
#include <functional>

#include "core/print/ReportFormat.h"
#include "core/print/ReportRender.h"

namespace jxc {

struct ReportEngine::EvalScope {
  ReportValueContext ctx;
  QString scopeDataset;
  int scopeFirst = -1, scopeLast = -1;
  int depth = 0;
};

namespace {

// Finds the ']' closing the '[' at open, skipping quoted text; -1 when none.
int matchingBracket(const QString& s, int open) {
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

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$' ||
         c.unicode() > 0x7f;
}

bool isNumeric(const QVariant& v, double* d) {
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

double numberOf(const QVariant& v) {
  double d = 0;
  return isNumeric(v, &d) ? d : 0;
}

}  // namespace

// Recursive descent over one bracket's content: + - * /, numbers, 'texts', (..),
// nested [..], dataset."FIELD", FUNCTION(args) and bare variable names.
class ReportExprParser {
 public:
  struct Tok {
    enum Kind { Num, Str, Name, QName, Op, Sub, End } kind = End;
    QString text;
    double num = 0;
    int pos = 0, end = 0;
  };

  ReportExprParser(const ReportEngine& e, const QString& src, const ReportEngine::EvalScope& s)
      : e_(e), src_(src), s_(s) {}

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
        const int j = matchingBracket(src_, i);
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
      if (plus && !(isNumeric(v, &a) && isNumeric(r, &b)))
        v = FormatReportValue(v, {}) + FormatReportValue(r, {});
      else
        v = plus ? numberOf(v) + numberOf(r) : numberOf(v) - numberOf(r);
    }
    return v;
  }
  QVariant term() {
    QVariant v = unary();
    while (ok_ && (isOp("*") || isOp("/"))) {
      const bool mul = isOp("*");
      ++i_;
      const double b = numberOf(unary());
      const double a = numberOf(v);
      v = mul ? a * b : (b == 0 ? 0.0 : a / b);
    }
    return v;
  }
  QVariant unary() {
    if (isOp("-")) {
      ++i_;
      return -numberOf(unary());
    }
    return primary();
  }
  QVariant primary() {
    const Tok t = cur();
    switch (t.kind) {
      case Tok::Num: ++i_; return t.num;
      case Tok::Str: ++i_; return t.text;
      case Tok::Sub: ++i_; return e_.evaluateIn(t.text, s_);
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
          return e_.fieldValue(t.text, f.text.trimmed(), s_);
        }
        return e_.variableValue(t.text, s_);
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
      return e_.aggregate(fn, args.value(0), s_);
    if (fn == QLatin1String("FORMATFLOAT") && args.size() == 2)
      return FormatNumberText(e_.evaluateIn(args[0], s_).toString(),
                              numberOf(e_.evaluateIn(args[1], s_)));
    if (fn == QLatin1String("FORMATDATETIME") && args.size() == 2) {
      QDateTime dt;
      if (!ReportValueToDateTime(e_.evaluateIn(args[1], s_), &dt)) return QString();
      return FormatDateTime(e_.evaluateIn(args[0], s_).toString(), dt);
    }
    ok_ = false;
    return {};
  }

  const ReportEngine& e_;
  QString src_;
  const ReportEngine::EvalScope& s_;
  QList<Tok> toks_;
  int i_ = 0;
  bool ok_ = true;
};

ReportEngine::ReportEngine() { InstallReportFontSubstitutes(); }

void ReportEngine::setTemplate(const ReportTemplate& tpl) {
  tpl_ = tpl;
  pages_.clear();
}

void ReportEngine::addDataSource(ReportDataSourcePtr source) {
  if (!source) return;
  for (auto& s : sources_)
    if (s->name().compare(source->name(), Qt::CaseInsensitive) == 0) {
      s = std::move(source);
      return;
    }
  sources_.append(std::move(source));
}

const ReportDataSource* ReportEngine::dataSource(const QString& name) const {
  for (const auto& s : sources_)
    if (s->name().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

void ReportEngine::setVariable(const QString& name, const QVariant& value) {
  variables_[name.trimmed().toUpper()] = value;
}

int ReportEngine::rowsPerPage() const {
  return rowsOverride_ >= 0 ? rowsOverride_ : tpl_.page.rowsPerPage;
}

QVariant ReportEngine::variableValue(const QString& rawName, const EvalScope& s) const {
  const QString name = rawName.trimmed();
  const QString up = name.toUpper();
  if (up == QLatin1String("PAGE#")) return s.ctx.page;
  if (up == QLatin1String("TOTALPAGES")) return s.ctx.totalPages;
  if (up == QLatin1String("LINE#")) return s.ctx.row >= 0 ? QVariant(s.ctx.row + 1) : QVariant(0);
  if (resolver_) {
    const QVariant v = resolver_(name, s.ctx);
    if (v.isValid()) return v;
  }
  const auto it = variables_.constFind(up);
  if (it != variables_.constEnd()) return *it;
  if (up == QLatin1String("DATE")) return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (up == QLatin1String("TIME")) return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  return {};
}

QVariant ReportEngine::fieldValue(const QString& dsName, const QString& field,
                                  const EvalScope& s) const {
  const ReportDataSource* ds = dataSource(dsName);
  if (!ds) {
    // Not ours: the resolver may know it (master tables looked up by the caller).
    if (resolver_) return resolver_(dsName.trimmed() + QStringLiteral(".\"") + field + u'"', s.ctx);
    return {};
  }
  int row = 0;
  if (s.ctx.dataset.compare(ds->name(), Qt::CaseInsensitive) == 0 && s.ctx.row >= 0) row = s.ctx.row;
  if (row >= ds->rowCount()) return {};
  return ds->value(row, field);
}

QVariant ReportEngine::aggregate(const QString& fn, const QString& arg, const EvalScope& s) const {
  QString dsName = s.scopeDataset;
  int first = s.scopeFirst, last = s.scopeLast;
  if (dsName.isEmpty()) dsName = s.ctx.dataset;
  if (dsName.isEmpty()) {
    // Outside any data band: the first master band's dataset.
    for (const ReportBand& b : tpl_.bands)
      if (b.kind == ReportBandKind::MasterData && !b.dataset.isEmpty()) {
        dsName = b.dataset;
        break;
      }
  }
  const ReportDataSource* ds = dataSource(dsName);
  if (!ds) return 0;
  if (first < 0 || dsName != s.scopeDataset) {
    first = 0;
    last = ds->rowCount() - 1;
  }
  last = qMin(last, ds->rowCount() - 1);
  double sum = 0, mn = 0, mx = 0;
  int count = 0;
  EvalScope rs = s;
  rs.ctx.dataset = ds->name();
  for (int r = first; r <= last; ++r) {
    if (arg.trimmed().isEmpty()) {
      ++count;
      continue;
    }
    rs.ctx.row = r;
    const QVariant v = evaluateIn(arg, rs);
    if (fn == QLatin1String("COUNT")) {
      if (!FormatReportValue(v, {}).isEmpty()) ++count;
      continue;
    }
    const double d = numberOf(v);
    if (count == 0) mn = mx = d;
    mn = qMin(mn, d);
    mx = qMax(mx, d);
    sum += d;
    ++count;
  }
  if (fn == QLatin1String("COUNT")) return count;
  if (fn == QLatin1String("AVG")) return count ? sum / count : 0.0;
  if (fn == QLatin1String("MIN")) return mn;
  if (fn == QLatin1String("MAX")) return mx;
  return sum;
}

QVariant ReportEngine::evaluateIn(const QString& expr, const EvalScope& s) const {
  const QString content = expr.trimmed();
  if (content.isEmpty() || s.depth > 20) return {};
  EvalScope inner = s;
  ++inner.depth;
  ReportExprParser p(*this, content, inner);
  QVariant v;
  bool bare = false;
  if (p.tokenize() && p.parse(&v, &bare) && !bare) return v;
  // Anything that is not an expression is a variable name, spaces and all.
  return variableValue(content, inner);
}

QString ReportEngine::expandIn(const QString& text, const QString& format, const EvalScope& s) const {
  QString out;
  int i = 0;
  while (i < text.size()) {
    const int open = text.indexOf(u'[', i);
    if (open < 0) {
      out += text.mid(i);
      break;
    }
    const int close = matchingBracket(text, open);
    if (close < 0) {
      out += text.mid(i);
      break;
    }
    out += text.mid(i, open - i);
    QString content = text.mid(open + 1, close - open - 1);
    QString fmt = format;
    // [expr|format]: a bar outside quotes and brackets gives this value its own format.
    int depth = 0;
    QChar quote;
    for (int k = content.size() - 1; k >= 0; --k) {
      const QChar c = content[k];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u']') {
        ++depth;
      } else if (c == u'[') {
        --depth;
      } else if (c == u'|' && depth == 0) {
        fmt = content.mid(k + 1);
        content = content.left(k);
        break;
      }
    }
    out += FormatReportValue(evaluateIn(content, s), fmt);
    i = close + 1;
  }
  return out;
}

ReportEngine::EvalScope ReportEngine::scopeOf(const ReportValueContext& ctx,
                                             const ReportBandInstance* inst) {
  EvalScope s;
  s.ctx = ctx;
  if (inst) {
    s.scopeDataset = inst->scopeDataset;
    s.scopeFirst = inst->scopeFirst;
    s.scopeLast = inst->scopeLast;
  }
  return s;
}

QString ReportEngine::expandText(const QString& text, const QString& format,
                                 const ReportValueContext& ctx, const ReportBandInstance* inst) const {
  const EvalScope s = scopeOf(ctx, inst);
  return expandIn(text, format, s);
}

QVariant ReportEngine::evaluate(const QString& expr, const ReportValueContext& ctx,
                                const ReportBandInstance* inst) const {
  const EvalScope s = scopeOf(ctx, inst);
  return evaluateIn(expr, s);
}

// ---------------------------------------------------------------------------------
// Layout

namespace {

struct Section {
  QList<int> headers;  // group headers, outermost first
  int master = -1;
  QList<int> footers;  // footers paired with headers: footers[k] closes headers[k]
};

}  // namespace

int ReportEngine::prepare() {
  pages_.clear();
  const QList<ReportBand>& bands = tpl_.bands;
  const QSizeF size = tpl_.page.pageSize();
  const double top = tpl_.page.marginTop;
  const double left = tpl_.page.marginLeft;
  const double bodyWidth = size.width() - tpl_.page.marginLeft - tpl_.page.marginRight;

  // Bands by role; a child follows the band before it.
  int title = -1, pageHeader = -1, columnHeader = -1, pageFooter = -1, summary = -1;
  QHash<int, QList<int>> children;
  QList<Section> sections;
  QList<int> pendingHeaders;
  int lastNonChild = -1;
  for (int i = 0; i < bands.size(); ++i) {
    const ReportBand& b = bands[i];
    switch (b.kind) {
      case ReportBandKind::Child:
        if (lastNonChild >= 0) children[lastNonChild].append(i);
        continue;
      case ReportBandKind::ReportTitle: if (title < 0) title = i; break;
      case ReportBandKind::PageHeader: if (pageHeader < 0) pageHeader = i; break;
      case ReportBandKind::ColumnHeader: if (columnHeader < 0) columnHeader = i; break;
      case ReportBandKind::PageFooter: if (pageFooter < 0) pageFooter = i; break;
      case ReportBandKind::Summary: if (summary < 0) summary = i; break;
      case ReportBandKind::GroupHeader: pendingHeaders.append(i); break;
      case ReportBandKind::MasterData: {
        Section s;
        s.headers = pendingHeaders;
        s.master = i;
        pendingHeaders.clear();
        sections.append(s);
        break;
      }
      case ReportBandKind::GroupFooter:
        if (!sections.isEmpty() && sections.last().footers.size() < sections.last().headers.size())
          sections.last().footers.prepend(i);  // innermost first in the file
        break;
    }
    lastNonChild = i;
  }
  // Footers were collected innermost first; pair footers[k] with headers[k] from the
  // inside out.
  for (Section& s : sections) {
    QList<int> paired(s.headers.size(), -1);
    const int nf = int(s.footers.size());
    for (int k = 0; k < nf; ++k)
      paired[s.headers.size() - 1 - k] = s.footers[nf - 1 - k];
    s.footers = paired;
  }

  auto bandHeight = [&](int i) {
    double h = i >= 0 ? bands[i].height : 0;
    if (i >= 0)
      for (int c : children.value(i)) h += bands[c].height;
    return h;
  };
  const double footerTop = size.height() - tpl_.page.marginBottom - bandHeight(pageFooter);
  const int rpp = rowsPerPage();

  ReportLaidPage page;
  QString lastMaster;  // dataset of the master rows printed last
  for (const Section& sec : sections)
    if (!bands[sec.master].dataset.isEmpty()) {
      lastMaster = bands[sec.master].dataset;
      break;
    }
  double y = top;
  bool hasBody = false;
  int rowsOnPage = 0;
  // Multi-column master bands: the column in use and the height of the open row.
  int column = 0;
  double columnRowHeight = 0;

  auto flushColumns = [&]() {
    if (column > 0) {
      y += columnRowHeight;
      column = 0;
    }
  };
  auto placeOne = [&](int i, const ReportBandInstance& tmpl, double x) {
    ReportBandInstance inst = tmpl;
    inst.band = i;
    inst.x = x;
    inst.y = y;
    page.bands.append(inst);
  };
  auto placeWithChildren = [&](int i, const ReportBandInstance& inst) {
    placeOne(i, inst, left);
    y += bands[i].height;
    for (int c : children.value(i)) {
      placeOne(c, inst, left);
      y += bands[c].height;
    }
  };
  std::function<void()> startPage, finishPage;
  bool firstPage = true;
  startPage = [&]() {
    page = ReportLaidPage();
    y = top;
    hasBody = false;
    rowsOnPage = 0;
    column = 0;
    if (pageHeader >= 0) placeWithChildren(pageHeader, ReportBandInstance());
    // The title opens the first page, between the page header and the column header.
    if (firstPage && title >= 0) {
      placeWithChildren(title, ReportBandInstance());
      hasBody = true;
    }
    firstPage = false;
    if (columnHeader >= 0) placeWithChildren(columnHeader, ReportBandInstance());
  };
  finishPage = [&]() {
    flushColumns();
    if (pageFooter >= 0) {
      y = footerTop;
      ReportBandInstance inst;
      inst.dataset = page.masterDataset;
      inst.row = page.lastRow;
      inst.scopeDataset = page.masterDataset;
      inst.scopeFirst = page.firstRow;
      inst.scopeLast = page.lastRow;
      if (page.firstRow < 0) {  // no master rows on this page: its sums are empty
        inst.scopeDataset = lastMaster;
        inst.scopeFirst = inst.scopeLast = -2;
      }
      placeWithChildren(pageFooter, inst);
    }
    pages_.append(page);
  };
  auto ensureRoom = [&](double h) {
    if (hasBody && y + h > footerTop + 1e-6) {
      finishPage();
      startPage();
    }
  };
  auto placeBody = [&](int i, const ReportBandInstance& inst) {
    flushColumns();
    ensureRoom(bandHeight(i));
    placeWithChildren(i, inst);
    hasBody = true;
  };

  startPage();

  for (const Section& sec : sections) {
    const ReportBand& mb = bands[sec.master];
    const ReportDataSource* ds = mb.dataset.isEmpty() ? nullptr : dataSource(mb.dataset);
    const int rows = mb.dataset.isEmpty() ? 1 : (ds ? ds->rowCount() : 0);
    const QString dsName = ds ? ds->name() : QString();
    const int nGroups = int(sec.headers.size());
    QList<QString> groupValue(nGroups);
    QList<int> groupStart(nGroups, 0);
    auto groupKey = [&](int k, int row) {
      ReportValueContext c;
      c.dataset = dsName;
      c.row = row;
      c.page = int(pages_.size()) + 1;
      EvalScope s;
      s.ctx = c;
      return expandIn(bands[sec.headers[k]].condition, {}, s);
    };
    auto closeGroups = [&](int fromLevel, int lastRow) {
      for (int k = nGroups - 1; k >= fromLevel; --k) {
        if (sec.footers[k] < 0) continue;
        ReportBandInstance inst;
        inst.dataset = dsName;
        inst.row = lastRow;
        inst.scopeDataset = dsName;
        inst.scopeFirst = groupStart[k];
        inst.scopeLast = lastRow;
        placeBody(sec.footers[k], inst);
      }
    };
    const int columns = qMax(1, mb.columns);
    const double colWidth = (bodyWidth - (columns - 1) * mb.columnGap) / columns;
    for (int r = 0; r < rows; ++r) {
      int changed = nGroups;
      QList<QString> keys(nGroups);
      for (int k = 0; k < nGroups; ++k) {
        keys[k] = groupKey(k, r);
        if (changed == nGroups && (r == 0 || keys[k] != groupValue[k])) changed = k;
      }
      if (r > 0 && changed < nGroups) closeGroups(changed, r - 1);
      for (int k = changed; k < nGroups; ++k) {
        groupValue[k] = keys[k];
        groupStart[k] = r;
        ReportBandInstance inst;
        inst.dataset = dsName;
        inst.row = r;
        inst.scopeDataset = dsName;
        inst.scopeFirst = r;
        inst.scopeLast = r;
        placeBody(sec.headers[k], inst);
      }
      if (rpp > 0 && rowsOnPage >= rpp) {
        finishPage();
        startPage();
      }
      ReportBandInstance inst;
      inst.dataset = dsName;
      inst.row = ds ? r : -1;
      const double h = bandHeight(sec.master);
      if (column == 0) ensureRoom(h);
      const double x = left + column * (colWidth + mb.columnGap);
      placeOne(sec.master, inst, x);
      double cy = y + mb.height;
      for (int c : children.value(sec.master)) {
        ReportBandInstance ci = inst;
        ci.band = c;
        ci.x = x;
        ci.y = cy;
        page.bands.append(ci);
        cy += bands[c].height;
      }
      hasBody = true;
      if (ds) {
        lastMaster = dsName;
        if (page.masterDataset != dsName) {
          page.masterDataset = dsName;
          page.firstRow = r;
        }
        page.lastRow = r;
      }
      ++rowsOnPage;
      if (columns > 1) {
        columnRowHeight = h;
        if (++column >= columns) flushColumns();
      } else {
        y += h;
      }
    }
    if (rows > 0) closeGroups(0, rows - 1);
  }
  if (summary >= 0) {
    ReportBandInstance inst;
    placeBody(summary, inst);
  }
  finishPage();
  return int(pages_.size());
}

// ---------------------------------------------------------------------------------
// Painting

const QImage* ReportEngine::pictureFor(const ReportObject& o, const EvalScope& s, QImage* holder) const {
  auto fromFile = [&](const QString& f) -> const QImage* {
    if (f.isEmpty()) return nullptr;
    QString path = f;
    if (QFileInfo(path).isRelative() && !baseFolder_.isEmpty()) path = baseFolder_ + u'/' + f;
    auto it = pictureCache_.find(path);
    if (it == pictureCache_.end()) it = pictureCache_.insert(path, QImage(path));
    return it->isNull() ? nullptr : &*it;
  };
  if (!o.text.trimmed().isEmpty()) {
    const QString e = o.text.trimmed();
    const QVariant v = e.startsWith(u'[') && matchingBracket(e, 0) == e.size() - 1
                           ? evaluateIn(e.mid(1, e.size() - 2), s)
                           : QVariant(expandIn(e, {}, s));
    if (v.typeId() == QMetaType::QByteArray) {
      *holder = QImage::fromData(v.toByteArray());
      return holder->isNull() ? nullptr : holder;
    }
    if (v.typeId() == QMetaType::QImage) {
      *holder = v.value<QImage>();
      return holder;
    }
    if (const QImage* img = fromFile(v.toString())) return img;
  }
  return fromFile(o.file);
}

ReportEngine::EvalScope ReportEngine::scopeFor(int pageIndex, const ReportBandInstance& inst) const {
  const ReportLaidPage& page = pages_[pageIndex];
  EvalScope s;
  s.ctx.dataset = inst.dataset;
  s.ctx.row = inst.row;
  s.ctx.page = pageIndex + 1;
  s.ctx.totalPages = int(pages_.size());
  s.ctx.pageFirstRow = page.firstRow;
  s.ctx.pageLastRow = page.lastRow;
  s.scopeDataset = inst.scopeDataset;
  s.scopeFirst = inst.scopeFirst;
  s.scopeLast = inst.scopeLast;
  if (s.scopeFirst == -2) {  // a page footer of a page without master rows
    s.scopeFirst = 0;
    s.scopeLast = -1;
  }
  return s;
}

QStringList ReportEngine::pageTexts(int pageIndex) const {
  QStringList out;
  if (pageIndex < 0 || pageIndex >= pages_.size()) return out;
  for (const ReportBandInstance& inst : pages_[pageIndex].bands) {
    const EvalScope s = scopeFor(pageIndex, inst);
    for (const ReportObject& o : tpl_.bands[inst.band].objects)
      if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode)
        out << expandIn(o.text, o.format, s);
  }
  return out;
}

void ReportEngine::paintPage(QPainter& p, int pageIndex, double dpi) {
  if (pageIndex < 0 || pageIndex >= pages_.size()) return;
  const ReportLaidPage& page = pages_[pageIndex];
  const double k = dpi / 25.4;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const ReportBandInstance& inst : page.bands) {
    const ReportBand& band = tpl_.bands[inst.band];
    const EvalScope s = scopeFor(pageIndex, inst);
    for (const ReportObject& o : band.objects) {
      const QRectF r((inst.x + o.x) * k, (inst.y + o.y) * k, o.w * k, o.h * k);
      QImage holder;
      const QImage* pic = nullptr;
      QString text;
      if (o.kind == ReportObjectKind::Picture) pic = pictureFor(o, s, &holder);
      else if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode)
        text = expandIn(o.text, o.format, s);
      DrawReportObject(p, o, r, dpi, text, pic);
    }
  }
  p.restore();
}

QImage ReportEngine::renderPage(int page, double dpi) {
  const QSizeF mm = pageSizeMm();
  const QSize px(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)));
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.setDotsPerMeterX(qRound(dpi / 0.0254));
  img.setDotsPerMeterY(qRound(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter p(&img);
  paintPage(p, page, dpi);
  return img;
}

bool ReportEngine::paintAll(QPagedPaintDevice& dev, double dpi, int copies, QString* error) {
  if (pages_.isEmpty()) prepare();
  QPainter p;
  if (!p.begin(&dev)) {
    if (error) *error = QStringLiteral("无法开始输出");
    return false;
  }
  bool first = true;
  for (int c = 0; c < qMax(1, copies); ++c)
    for (int i = 0; i < pages_.size(); ++i) {
      if (!first && !dev.newPage()) {
        if (error) *error = QStringLiteral("无法新建页面");
        p.end();
        return false;
      }
      first = false;
      paintPage(p, i, dpi);
    }
  return p.end();
}

bool ReportEngine::writePdf(const QString& path, int copies, QString* error) {
  QPdfWriter w(path);
  if (!QFileInfo(path).absoluteDir().exists()) {
    if (error) *error = QStringLiteral("文件夹不存在");
    return false;
  }
  w.setResolution(600);
  w.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setCreator(QStringLiteral("jxc"));
  w.setTitle(tpl_.name);
  return paintAll(w, w.resolution(), copies, error);
}

bool ReportEngine::printTo(QPrinter& printer, int copies, QString* error) {
  printer.setFullPage(true);
  const QSizeF mm = pageSizeMm();
  printer.setPageSize(QPageSize(mm.width() > mm.height() ? mm.transposed() : mm, QPageSize::Millimeter));
  printer.setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!tpl_.name.isEmpty()) printer.setDocName(tpl_.name);
  return paintAll(printer, printer.resolution(), copies, error);
}

}  // namespace jxc
