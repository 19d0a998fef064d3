/*
 * Evaluates the bracketed expressions of a template and paints its laid-out pages. prepare() turns
 * bands and rows into pages of band instances; painting then walks these, builds a scope with the
 * row and page of each, expands the texts in it and draws the objects. An evaluation goes through
 * a host that leads back into the engine for nested expressions, variables, fields and aggregates,
 * carrying the same scope. The instances refer to bands by index, so pages are valid just for the
 * template they were laid out from.
 */
#include "core/print/ReportEngine.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "core/print/ReportExpression.h"
#include "core/print/ReportFormat.h"
#include "core/print/ReportLayout.h"
#include "core/print/ReportRender.h"
#include "core/text/DateText.h"

namespace jxc {

// ctx is the current row and page. scopeDataset with scopeFirst to scopeLast is the row range that
// aggregates run over, where a negative first means no range is set. depth counts nested
// evaluations.
struct ReportEngine::EvalScope {
  ReportValueContext ctx;
  QString scopeDataset;
  int scopeFirst = -1, scopeLast = -1;
  int depth = 0;
};

// What an expression reads, within one evaluation scope.
class ReportEngine::ScopedHost : public ReportExpressionHost {
 public:
  // Keeps references to engine and scope, so both must outlive the host.
  ScopedHost(const ReportEngine& e, const EvalScope& s) : m_engine(e), m_scope(s) {}
  QVariant evaluateNested(const QString& expr) const override {
    return m_engine.evaluateIn(expr, m_scope);
  }
  QVariant variableValue(const QString& name) const override {
    return m_engine.variableValue(name, m_scope);
  }
  QVariant fieldValue(const QString& dataset, const QString& field) const override {
    return m_engine.fieldValue(dataset, field, m_scope);
  }
  QVariant aggregate(const QString& fn, const QString& arg) const override {
    return m_engine.aggregate(fn, arg, m_scope);
  }

 private:
  const ReportEngine& m_engine;
  const EvalScope& m_scope;
};

ReportEngine::ReportEngine() { InstallReportFontSubstitutes(); }

// The old pages hold indexes into the former bands and must go; paintAll() lays out again when it
// finds none.
void ReportEngine::setTemplate(const ReportTemplate& tpl) {
  m_tpl = tpl;
  m_pages.clear();
}

// A source of the same name, ignoring case, is replaced in its place; null is ignored. Pages
// already laid out stay as they are until the next prepare().
void ReportEngine::addDataSource(ReportDataSourcePtr source) {
  if (!source) return;
  for (auto& s : m_sources)
    if (s->name().compare(source->name(), Qt::CaseInsensitive) == 0) {
      s = std::move(source);
      return;
    }
  m_sources.append(std::move(source));
}

// The result is owned by the source list, so it must not be kept after the source is replaced or
// the list cleared.
const ReportDataSource* ReportEngine::dataSource(const QString& name) const {
  for (const auto& s : m_sources)
    if (s->name().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

// Stored under the trimmed upper-case name, the form in which variableValue() looks it up.
void ReportEngine::setVariable(const QString& name, const QVariant& value) {
  m_variables[name.trimmed().toUpper()] = value;
}

// 0 is a real override; a negative one leaves the choice to the template.
int ReportEngine::rowsPerPage() const {
  return m_rowsOverride >= 0 ? m_rowsOverride : m_tpl.page.rowsPerPage;
}

// Order of lookup: page and line counters, the resolver, fixed variables, then date and time. A
// resolver or variable can thus replace DATE but not PAGE#.
QVariant ReportEngine::variableValue(const QString& rawName, const EvalScope& s) const {
  const QString name = rawName.trimmed();
  const QString up = name.toUpper();
  if (up == QLatin1String("PAGE#")) return s.ctx.page;
  if (up == QLatin1String("TOTALPAGES")) return s.ctx.totalPages;
  // Rows count from 0 and lines from 1, so row 4 prints as 5; outside a data row it is 0.
  if (up == QLatin1String("LINE#")) return s.ctx.row >= 0 ? QVariant(s.ctx.row + 1) : QVariant(0);
  if (m_resolver) {
    const QVariant v = m_resolver(name, s.ctx);
    if (v.isValid()) return v;
  }
  const auto it = m_variables.constFind(up);
  if (it != m_variables.constEnd()) return *it;
  if (up == QLatin1String("DATE")) return DateToText(QDate::currentDate());
  if (up == QLatin1String("TIME")) return TimeToText(QTime::currentTime());
  return {};
}

// A field of the data set being printed is read from the current row, a field of another one from
// its first row. This lets a heading or a detail line show fields of a one-row document source.
QVariant ReportEngine::fieldValue(const QString& dsName, const QString& field,
                                  const EvalScope& s) const {
  const ReportDataSource* ds = dataSource(dsName);
  if (!ds) {
    // Not ours: the resolver may know it (master tables looked up by the caller).
    if (m_resolver)
      return m_resolver(dsName.trimmed() + QStringLiteral(".\"") + field + u'"', s.ctx);
    return {};
  }
  int row = 0;
  if (s.ctx.dataset.compare(ds->name(), Qt::CaseInsensitive) == 0 && s.ctx.row >= 0)
    row = s.ctx.row;
  // Catches an empty source, where even row 0 does not exist.
  if (row >= ds->rowCount()) return {};
  return ds->value(row, field);
}

// The data set is that of the scope, else of the current band, else of the first master band that
// names one. An unknown data set gives 0.
QVariant ReportEngine::aggregate(const QString& fn, const QString& arg, const EvalScope& s) const {
  QString dsName = s.scopeDataset;
  int first = s.scopeFirst, last = s.scopeLast;
  if (dsName.isEmpty()) dsName = s.ctx.dataset;
  if (dsName.isEmpty()) {
    // Outside any data band: the first master band's dataset.
    for (const ReportBand& b : m_tpl.bands)
      if (b.kind == ReportBandKind::MasterData && !b.dataset.isEmpty()) {
        dsName = b.dataset;
        break;
      }
  }
  const ReportDataSource* ds = dataSource(dsName);
  if (!ds) return 0;
  // Without a row range, or when the range belongs to another data set, the aggregate runs over
  // the whole source.
  if (first < 0 || dsName != s.scopeDataset) {
    first = 0;
    last = ds->rowCount() - 1;
  }
  // Protects against a range that reaches past the rows the source has now. An empty range, such
  // as 0 to -1, leaves the loop without a pass and the result 0.
  last = qMin(last, ds->rowCount() - 1);
  double sum = 0, mn = 0, mx = 0;
  int count = 0;
  // Works on a copy whose current row moves with the loop, so fields in the argument are read row
  // by row. The nesting depth is carried along.
  EvalScope rs = s;
  rs.ctx.dataset = ds->name();
  for (int r = first; r <= last; ++r) {
    // Without an argument the rows are counted and nothing is evaluated.
    if (arg.trimmed().isEmpty()) {
      ++count;
      continue;
    }
    rs.ctx.row = r;
    const QVariant v = evaluateIn(arg, rs);
    if (fn == QLatin1String("COUNT")) {
      // COUNT with an argument counts the rows whose value prints as some text.
      if (!FormatReportValue(v, {}).isEmpty()) ++count;
      continue;
    }
    const double d = ReportNumberOf(v);
    // The first value starts both extremes; from 0, the minimum of 5 and 8 would come out as 0.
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

// Each level raises the depth, and past 20 the result is invalid. This ends an expression that
// leads back to itself, which would otherwise recurse until the stack ran out.
QVariant ReportEngine::evaluateIn(const QString& expr, const EvalScope& s) const {
  const QString content = expr.trimmed();
  if (content.isEmpty() || s.depth > 20) return {};
  EvalScope inner = s;
  ++inner.depth;
  const ScopedHost host(*this, inner);
  QVariant v;
  bool bare = false;
  // A result flagged as bare is dropped as well, and the whole content is looked up as a name.
  if (EvaluateReportExpression(content, host, &v, &bare) && !bare) return v;
  // Anything that is not an expression is a variable name, spaces and all.
  return variableValue(content, inner);
}

// Copies the text and replaces each bracketed part by its formatted value: on page 3, "第[PAGE#]页"
// becomes "第3页". The values are not searched for brackets again.
QString ReportEngine::expandIn(const QString& text, const QString& format,
                               const EvalScope& s) const {
  QString out;
  int i = 0;
  while (i < text.size()) {
    const int open = text.indexOf(u'[', i);
    if (open < 0) {
      out += text.mid(i);
      break;
    }
    const int close = MatchingReportBracket(text, open);
    // A bracket without its partner is no expression; the rest of the text is kept as written.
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
    // Searching from the end makes the last bar count: "a|b|c" is split into "a|b" and format "c".
    // Going backwards, a closing bracket opens a level and an opening one ends it.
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

// Without a band instance the row range stays unset, so aggregates cover whole sources.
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
                                 const ReportValueContext& ctx,
                                 const ReportBandInstance* inst) const {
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

int ReportEngine::prepare() {
  m_pages = LayOutReport(
      m_tpl, rowsPerPage(), [this](const QString& name) { return dataSource(name); },
      [this](const QString& condition, const QString& dataset, int row, int page) {
        // Used for conditions while pages are still being built, so the total page count stays 0
        // here. The result is the expanded text, which the layout judges.
        EvalScope s;
        s.ctx.dataset = dataset;
        s.ctx.row = row;
        s.ctx.page = page;
        return expandIn(condition, {}, s);
      });
  return int(m_pages.size());
}

// ---------------------------------------------------------------------------------
// Painting

const QImage* ReportEngine::pictureFor(const ReportObject& o, const EvalScope& s,
                                       QImage* holder) const {
  // Failed loads are cached as null images too, so a missing file is not read again for each row.
  // The result points into the cache.
  auto fromFile = [&](const QString& f) -> const QImage* {
    if (f.isEmpty()) return nullptr;
    QString path = f;
    if (QFileInfo(path).isRelative() && !m_baseFolder.isEmpty()) path = m_baseFolder + u'/' + f;
    auto it = m_pictureCache.find(path);
    if (it == m_pictureCache.end()) it = m_pictureCache.insert(path, QImage(path));
    return it->isNull() ? nullptr : &*it;
  };
  if (!o.text.trimmed().isEmpty()) {
    const QString e = o.text.trimmed();
    // A text that is one single bracket is evaluated without formatting, so that image bytes or a
    // QImage keep their type. Mixed text such as "pics/[CODE].png" is expanded to a path.
    const QVariant v = e.startsWith(u'[') && MatchingReportBracket(e, 0) == e.size() - 1
                           ? evaluateIn(e.mid(1, e.size() - 2), s)
                           : QVariant(expandIn(e, {}, s));
    // The decoded image lives in the caller's holder, which must last until it is drawn. Bytes
    // that are no image draw nothing and do not fall back to the object's file.
    if (v.typeId() == QMetaType::QByteArray) {
      *holder = QImage::fromData(v.toByteArray());
      return holder->isNull() ? nullptr : holder;
    }
    if (v.typeId() == QMetaType::QImage) {
      *holder = v.value<QImage>();
      return holder;
    }
    // Other values are taken as a path; if no picture loads from it, the object's fixed file is
    // used.
    if (const QImage* img = fromFile(v.toString())) return img;
  }
  return fromFile(o.file);
}

// The index counts from 0, the page number in the context from 1. The index must be valid, as it
// is not checked here.
ReportEngine::EvalScope ReportEngine::scopeFor(int pageIndex,
                                               const ReportBandInstance& inst) const {
  const ReportLaidPage& page = m_pages[pageIndex];
  EvalScope s;
  s.ctx.dataset = inst.dataset;
  s.ctx.row = inst.row;
  s.ctx.page = pageIndex + 1;
  s.ctx.totalPages = int(m_pages.size());
  s.ctx.pageFirstRow = page.firstRow;
  s.ctx.pageLastRow = page.lastRow;
  s.scopeDataset = inst.scopeDataset;
  s.scopeFirst = inst.scopeFirst;
  s.scopeLast = inst.scopeLast;
  // A negative first row would make aggregate() run over the whole source. The empty range 0 to -1
  // makes the page's subtotal 0 instead.
  if (s.scopeFirst == -2) {  // a page footer of a page without master rows
    s.scopeFirst = 0;
    s.scopeLast = -1;
  }
  return s;
}

// Gives the texts in painting order, expanded just as paintPage() does; a page out of range gives
// an empty list.
QStringList ReportEngine::pageTexts(int pageIndex) const {
  QStringList out;
  if (pageIndex < 0 || pageIndex >= m_pages.size()) return out;
  for (const ReportBandInstance& inst : m_pages[pageIndex].bands) {
    const EvalScope s = scopeFor(pageIndex, inst);
    for (const ReportObject& o : m_tpl.bands[inst.band].objects)
      if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode)
        out << expandIn(o.text, o.format, s);
  }
  return out;
}

// Needs a finished layout; a page index out of range paints nothing.
void ReportEngine::paintPage(QPainter& p, int pageIndex, double dpi) {
  if (pageIndex < 0 || pageIndex >= m_pages.size()) return;
  const ReportLaidPage& page = m_pages[pageIndex];
  // Pixels per millimetre: at 600 dpi, 25.4 mm become 600 pixels.
  const double k = dpi / 25.4;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const ReportBandInstance& inst : page.bands) {
    const ReportBand& band = m_tpl.bands[inst.band];
    const EvalScope s = scopeFor(pageIndex, inst);
    for (const ReportObject& o : band.objects) {
      // Object positions are relative to their band, and the band's to the page.
      const QRectF r((inst.x + o.x) * k, (inst.y + o.y) * k, o.w * k, o.h * k);
      QImage holder;
      const QImage* pic = nullptr;
      QString text;
      if (o.kind == ReportObjectKind::Picture)
        pic = pictureFor(o, s, &holder);
      else if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Barcode)
        text = expandIn(o.text, o.format, s);
      DrawReportObject(p, o, r, dpi, text, pic);
    }
  }
  p.restore();
}

// An A4 page at 96 dpi gives 794 x 1123 pixels, and the size is at least 1 x 1. A page out of
// range comes back white.
QImage ReportEngine::renderPage(int page, double dpi) {
  const QSizeF mm = pageSizeMm();
  const QSize px(qMax(1, qRound(mm.width() * dpi / 25.4)),
                 qMax(1, qRound(mm.height() * dpi / 25.4)));
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  // The image stores its resolution per metre, hence dpi / 0.0254. Point-sized fonts drawn on it
  // depend on this value.
  img.setDotsPerMeterX(qRound(dpi / 0.0254));
  img.setDotsPerMeterY(qRound(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter p(&img);
  paintPage(p, page, dpi);
  return img;
}

// Lays out just when there are no pages yet, so callers wanting fresh data call prepare() first.
// Copies come out as whole sets: two copies of three pages run 1, 2, 3, 1, 2, 3.
bool ReportEngine::paintAll(QPagedPaintDevice& dev, double dpi, int copies, QString* error) {
  if (m_pages.isEmpty()) prepare();
  QPainter p;
  if (!p.begin(&dev)) {
    if (error) *error = QStringLiteral("无法开始输出");
    return false;
  }
  bool first = true;
  for (int c = 0; c < qMax(1, copies); ++c)
    for (int i = 0; i < m_pages.size(); ++i) {
      // Starting the painter already opens the first page; a new page before it would put a blank
      // sheet in front.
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
  // Reports a missing folder by name of the cause, before painting could fail with the general
  // message.
  if (!QFileInfo(path).absoluteDir().exists()) {
    if (error) *error = QStringLiteral("文件夹不存在");
    return false;
  }
  w.setResolution(600);
  w.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
  // The layout measures from the paper's corner, so a margin here would shift the whole page.
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setCreator(QStringLiteral("jxc"));
  w.setTitle(m_tpl.name);
  // The painting scale must be the writer's own resolution, or sizes on paper would be wrong.
  return paintAll(w, w.resolution(), copies, error);
}

bool ReportEngine::printTo(QPrinter& printer, int copies, QString* error) {
  // Puts the origin at the paper's corner instead of the printable area, as the layout expects.
  printer.setFullPage(true);
  const QSizeF mm = pageSizeMm();
  // The size is given upright and turned by the orientation: a 297 x 210 page is set as 210 x 297
  // plus landscape. Passing the wide size with landscape would turn it twice.
  printer.setPageSize(
      QPageSize(mm.width() > mm.height() ? mm.transposed() : mm, QPageSize::Millimeter));
  printer.setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!m_tpl.name.isEmpty()) printer.setDocName(m_tpl.name);
  return paintAll(printer, printer.resolution(), copies, error);
}

}  // namespace jxc
