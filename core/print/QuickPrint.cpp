/*
 * Turns a table of displayed texts into a report and previews it. The data set is first read to
 * its end and wrapped as a table; a template is then built whose bands refer to the title, header,
 * footer and column labels through QP_ variables and to the cells through fields F0, F1 and so on.
 * The set-up step fills exactly those variables and adds the source that answers those fields, so
 * template and set-up must agree on the names. The columns of the table fix the numbering used in
 * both.
 */
#include "core/print/QuickPrint.h"

#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/print/Report.h"

namespace jxc {

namespace {

// Width in half-width columns: characters from U+2E80 up, which include the Chinese ones, count as
// two. "编号A1" gives 2 + 2 + 1 + 1 = 6.
int textWidth(const QString& s) {
  int w = 0;
  for (const QChar c : s) w += c.unicode() >= 0x2e80 ? 2 : 1;
  return w;
}

// Codes other than 0 and 1, negative ones included, align right.
Qt::Alignment alignOf(int code) {
  return code == 0 ? Qt::AlignLeft : code == 1 ? Qt::AlignHCenter : Qt::AlignRight;
}

constexpr double kCharMm = 1.75;  // one half-width character at 9 pt
constexpr double kRowMm = 6.5;

// Position and size are in millimetres relative to the band, the font size in points.
ReportObject textObject(double x, double y, double w, double h, const QString& text, double size,
                        bool bold, Qt::Alignment align) {
  ReportObject o;
  o.kind = ReportObjectKind::Text;
  o.x = x;
  o.y = y;
  o.w = w;
  o.h = h;
  o.text = text;
  o.font.family = QStringLiteral("宋体");
  o.font.size = size;
  o.font.bold = bold;
  o.align = align;
  return o;
}

}  // namespace

// Code 9 and unknown codes both end in the default branch.
QString PaperNameOfCode(int paperSize) {
  switch (paperSize) {
    case 8:
      return QStringLiteral("A3");
    case 11:
      return QStringLiteral("A5");
    case 13:
      return QStringLiteral("B5");
    case 1:
      return QStringLiteral("Letter");
    default:
      return QStringLiteral("A4");
  }
}

QStringList ExportTableReportSource::fieldNames() const {
  QStringList f;
  for (size_t i = 0; i < m_table->columns().size(); ++i) f << QStringLiteral("F%1").arg(i);
  return f;
}

// Drops the first character and reads the rest as the column index, so "F3" is column 3. A name
// without a number, a column outside the table or a row out of range gives an invalid value
// instead of reaching the table.
QVariant ExportTableReportSource::value(int row, const QString& field) const {
  bool ok = false;
  const int c = field.mid(1).toInt(&ok);
  if (!ok || c < 0 || c >= int(m_table->columns().size()) || row < 0 || row >= m_table->rowCount())
    return {};
  return m_table->text(row, c);
}

// Uses the same name scheme as value(); a name that gives no column comes back unchanged as its
// own label.
QString ExportTableReportSource::fieldLabel(const QString& field) const {
  bool ok = false;
  const int c = field.mid(1).toInt(&ok);
  if (!ok || c < 0 || c >= int(m_table->columns().size())) return field;
  return m_table->columns()[size_t(c)].label;
}

ReportTemplate BuildQuickPrintTemplate(const QuickPrintSpec& spec, const ExportTable& table) {
  ReportTemplate t;
  t.name = spec.Title;
  t.page.paper = PaperNameOfCode(spec.PaperSize);
  t.page.landscape = spec.Landscape;
  t.page.marginLeft = t.page.marginRight = 12;
  t.page.marginTop = t.page.marginBottom = 12;
  const QSizeF page = t.page.pageSize();
  const double avail = page.width() - t.page.marginLeft - t.page.marginRight;

  // Column widths: the display width, else the widest of label and the first rows.
  const auto& cols = table.columns();
  std::vector<double> w;
  double total = 0;
  // At most 200 rows are measured, which bounds the work on long lists. A longer text further down
  // does not widen its column.
  const int sample = qMin(table.rowCount(), 200);
  for (size_t c = 0; c < cols.size(); ++c) {
    int chars = cols[c].displayWidth;
    if (chars <= 0) {
      chars = textWidth(cols[c].label);
      for (int r = 0; r < sample; ++r) chars = qMax(chars, textWidth(table.text(r, int(c))));
    }
    // Keeps a column between 4 and 60 characters, so an empty label still gets a usable width and
    // one long remark cannot take over the page. The 2 mm are added after the clamp: 10 characters
    // give 10 * 1.75 + 2 = 19.5 mm.
    chars = qBound(4, chars, 60);
    w.push_back(chars * kCharMm + 2);
    total += w.back();
  }
  // Too wide a table is shrunk in proportion: with 186 mm available and a total of 248 mm, each
  // width is multiplied by 0.75. A narrower table keeps its widths and is not stretched.
  if (total > avail && total > 0)
    for (double& x : w) x *= avail / total;
  const double tableW = qMin(total, avail);

  ReportBand title;
  title.kind = ReportBandKind::ReportTitle;
  title.height = 12;
  // The title goes in as a variable, not as literal text. The engine does not expand a variable's
  // value again, so brackets in a title print as they are.
  title.objects << textObject(0, 0, avail, 10, QStringLiteral("[QP_TITLE]"), 16, true,
                              alignOf(spec.TitleAlign));
  // Without header text the band is left out and takes no height.
  if (!spec.PageHeader.isEmpty()) {
    ReportBand header;
    header.kind = ReportBandKind::PageHeader;
    header.height = 7;
    header.objects << textObject(0, 0, avail, 6, QStringLiteral("[QP_HEADER]"), 10, false,
                                 alignOf(spec.HeaderAlign));
    t.bands << header;
  }
  t.bands << title;

  ReportBand colHeader;
  colHeader.kind = ReportBandKind::ColumnHeader;
  colHeader.height = kRowMm;
  ReportBand data;
  data.kind = ReportBandKind::MasterData;
  data.dataset = QStringLiteral("QuickData");
  data.height = kRowMm;
  double x = 0;
  for (size_t c = 0; c < cols.size(); ++c) {
    // Header and data cells share x and width, which keeps the frames in line. The label is a
    // variable for the same reason as the title.
    ReportObject h = textObject(x, 0, w[c], kRowMm, QStringLiteral("[QP_LABEL%1]").arg(c), 9, true,
                                Qt::AlignHCenter);
    h.frame = QStringLiteral("LTRB");
    h.fill = QStringLiteral("#eeeeee");
    colHeader.objects << h;
    const bool number = cols[c].kind == ExportKind::Integer || cols[c].kind == ExportKind::Float;
    // The data set name here must match both the band's dataset and
    // ExportTableReportSource::name(), or the cells find no source.
    ReportObject d = textObject(x, 0, w[c], kRowMm, QStringLiteral("[QuickData.\"F%1\"]").arg(c), 9,
                                false, number ? Qt::AlignRight : Qt::AlignLeft);
    d.frame = QStringLiteral("LTRB");
    data.objects << d;
    x += w[c];
  }
  t.bands << colHeader << data;

  ReportBand footer;
  footer.kind = ReportBandKind::PageFooter;
  footer.height = 8;
  // The page number is printed even when no footer text is given.
  const QString pageText = spec.PageFooter.isEmpty() ? QStringLiteral("第[PAGE#]页")
                                                     : QStringLiteral("[QP_FOOTER]    第[PAGE#]页");
  // Centred under the table rather than the page, but at least 40 mm wide so that the text has
  // room under a very narrow table.
  footer.objects << textObject(0, 2, qMax(tableW, 40.0), 6, pageText, 9, false, Qt::AlignHCenter);
  t.bands << footer;
  return t;
}

// Replaces the report's template and drops its earlier data sources before adding the new one. The
// table pointer must not be null.
void SetUpQuickPrint(Report& report, const QuickPrintSpec& spec,
                     std::shared_ptr<const ExportTable> table) {
  report.setTemplate(BuildQuickPrintTemplate(spec, *table));
  report.clearDataSources();
  report.setVariable(QStringLiteral("QP_TITLE"), spec.Title);
  report.setVariable(QStringLiteral("QP_HEADER"), spec.PageHeader);
  report.setVariable(QStringLiteral("QP_FOOTER"), spec.PageFooter);
  for (size_t c = 0; c < table->columns().size(); ++c)
    report.setVariable(QStringLiteral("QP_LABEL%1").arg(c), table->columns()[c].label);
  // Moving the table empties the pointer, so this has to stay after the loop that reads the
  // labels.
  report.addDataSource(std::make_shared<ExportTableReportSource>(std::move(table)));
}

// A null data set does nothing, and a database error while reading the remaining rows is shown and
// ends the print before a report is built.
void QuickPrintTable(const QString& Title, const QString& PageHeader, const QString& PageFooter,
                     DataSet* ds, int PaperSize, bool Landscape, int TitleAlign, int HeaderAlign,
                     QWidget* parent) {
  if (!ds) return;
  try {
    ds->fetchAll();  // a list read in blocks is printed whole
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打印"), e.text(), parent);
    return;
  }
  // An empty data set has no first record to go to; it is still previewed, with headings and no
  // rows.
  if (ds->recordCount() > 0) ds->first();
  QuickPrintSpec spec{Title, PageHeader, PageFooter, PaperSize, Landscape, TitleAlign, HeaderAlign};
  Report report;
  SetUpQuickPrint(report, spec, std::shared_ptr<const ExportTable>(DataSetExportTable(ds)));
  report.showPreview(parent);
  if (ds->recordCount() > 0) ds->first();
}

}  // namespace jxc
