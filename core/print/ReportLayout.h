#pragma once
// Lays a template's bands out into pages: the page header and the title open a page, the
// column header follows, master rows with their group headers and footers fill the body
// (in several columns when the band asks for it), the page footer closes each page at its
// fixed place and the summary ends the report.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

namespace jxc {

struct ReportLaidPage;

// The bands of a template by role. A child band follows the band before it; group
// headers belong to the master band after them, group footers to the master band before.
struct ReportBandRoles {
  struct Section {
    QList<int> headers;  // group headers, outermost first
    int master = -1;
    QList<int> footers;  // footers[k] closes headers[k]; -1 where a header has none
  };
  int title = -1, pageHeader = -1, columnHeader = -1, pageFooter = -1, summary = -1;
  QHash<int, QList<int>> children;
  QList<Section> sections;
};

ReportBandRoles ClassifyReportBands(const QList<ReportBand>& bands);

// The value of a group header's condition at a row of a dataset, on page Page (1-based).
using ReportGroupKey =
    std::function<QString(const QString& condition, const QString& dataset, int row, int page)>;
// The data source of a name; nullptr when there is none.
using ReportSourceLookup = std::function<const ReportDataSource*(const QString& name)>;

// The pages of the template; RowsPerPage above 0 starts a new page after that many
// master rows. At least one page.
QList<ReportLaidPage> LayOutReport(const ReportTemplate& tpl, int rowsPerPage,
                                   const ReportSourceLookup& source,
                                   const ReportGroupKey& groupKey);

}  // namespace jxc
