#pragma once
// The band report engine: lays a template's bands out over its data sources into pages,
// evaluates the [expressions] of the objects and paints pages onto any QPainter device
// (printer, PDF, image).
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QSizeF>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

class QPagedPaintDevice;
class QPrinter;

namespace jxc {

// One printed occurrence of a band on a page.
struct ReportBandInstance {
  int band = -1;        // index into the template's bands
  double x = 0, y = 0;  // mm from the page's top left corner
  QString dataset;      // dataset whose current row the band's fields read
  int row = -1;
  QString scopeDataset;  // rows the aggregates of the band run over
  int scopeFirst = -1, scopeLast = -1;
};

struct ReportLaidPage {
  QList<ReportBandInstance> bands;
  QString masterDataset;  // the master rows printed on this page
  int firstRow = -1, lastRow = -1;
};

class ReportEngine {
 public:
  ReportEngine();

  void setTemplate(const ReportTemplate& tpl);
  const ReportTemplate& reportTemplate() const { return m_tpl; }
  // Folder that relative picture files are taken from.
  void setBaseFolder(const QString& folder) { m_baseFolder = folder; }

  void addDataSource(ReportDataSourcePtr source);  // replaces one of the same name
  void clearDataSources() { m_sources.clear(); }
  const ReportDataSource* dataSource(const QString& name) const;
  QList<ReportDataSourcePtr> dataSources() const { return m_sources; }

  void setResolver(ReportContextResolver r) { m_resolver = std::move(r); }
  void setVariable(const QString& name, const QVariant& value);
  void clearVariables() { m_variables.clear(); }
  // Overrides the template's rows per page (-1 = take the template's).
  void setRowsPerPage(int rows) { m_rowsOverride = rows; }
  int rowsPerPage() const;

  // Lays the report out; returns the page count (at least 1).
  int prepare();
  int pageCount() const { return int(m_pages.size()); }
  const QList<ReportLaidPage>& pages() const { return m_pages; }
  QSizeF pageSizeMm() const { return m_tpl.page.pageSize(); }

  // Paints page (0-based) with its top left corner at the painter's origin.
  void paintPage(QPainter& p, int page, double dpi);
  QImage renderPage(int page, double dpi);
  // Writes every page copies times (collated); false with the reason in error.
  bool writePdf(const QString& path, int copies, QString* error = nullptr);
  bool printTo(QPrinter& printer, int copies, QString* error = nullptr);

  // The expanded texts of the text and barcode objects on a page, band by band, in
  // template order (what the page shows; for checks and text exports).
  QStringList pageTexts(int page) const;

  // Expression services (also used by the designer's live preview and by tests).
  QString expandText(const QString& text, const QString& format, const ReportValueContext& ctx,
                     const ReportBandInstance* inst = nullptr) const;
  QVariant evaluate(const QString& expr, const ReportValueContext& ctx,
                    const ReportBandInstance* inst = nullptr) const;

 private:
  struct EvalScope;
  class ScopedHost;
  QVariant evaluateIn(const QString& expr, const EvalScope& s) const;
  QString expandIn(const QString& text, const QString& format, const EvalScope& s) const;
  QVariant variableValue(const QString& name, const EvalScope& s) const;
  QVariant fieldValue(const QString& ds, const QString& field, const EvalScope& s) const;
  QVariant aggregate(const QString& fn, const QString& arg, const EvalScope& s) const;
  const QImage* pictureFor(const ReportObject& o, const EvalScope& s, QImage* holder) const;
  EvalScope scopeFor(int page, const ReportBandInstance& inst) const;
  static EvalScope scopeOf(const ReportValueContext& ctx, const ReportBandInstance* inst);
  bool paintAll(QPagedPaintDevice& dev, double dpi, int copies, QString* error);

  ReportTemplate m_tpl;
  QString m_baseFolder;
  QList<ReportDataSourcePtr> m_sources;
  ReportContextResolver m_resolver;
  QMap<QString, QVariant> m_variables;  // upper-cased names
  int m_rowsOverride = -1;
  QList<ReportLaidPage> m_pages;
  mutable QHash<QString, QImage> m_pictureCache;
};

}  // namespace jxc
