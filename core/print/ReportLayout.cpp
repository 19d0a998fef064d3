/*
 * Fills pages from top to bottom by recording which band stands where, without painting anything.
 * The bands are first sorted into roles, then each master section is run row by row, with group
 * headers and footers placed as the group keys change. One vertical position and the page being
 * filled are shared by all steps, so the order of calls decides the result. A band that does not
 * fit closes the page with its footer and opens the next one with its headers. Datasets and group
 * keys come through the two callbacks.
 */
#include "core/print/ReportLayout.h"

#include "core/print/ReportEngine.h"

namespace jxc {

// The first band of each single role wins and later ones of that kind are ignored. Group headers
// wait in pendingHeaders until a master band claims them; headers with no master after them are
// dropped.
ReportBandRoles ClassifyReportBands(const QList<ReportBand>& bands) {
  ReportBandRoles roles;
  QList<int> pendingHeaders;
  int lastNonChild = -1;
  for (int i = 0; i < bands.size(); ++i) {
    const ReportBand& b = bands[i];
    switch (b.kind) {
      case ReportBandKind::Child:
        // The continue leaves lastNonChild as it is, so several children in a row all belong to
        // the same band. A child before any other band has no owner and is skipped.
        if (lastNonChild >= 0) roles.children[lastNonChild].append(i);
        continue;
      case ReportBandKind::ReportTitle:
        if (roles.title < 0) roles.title = i;
        break;
      case ReportBandKind::PageHeader:
        if (roles.pageHeader < 0) roles.pageHeader = i;
        break;
      case ReportBandKind::ColumnHeader:
        if (roles.columnHeader < 0) roles.columnHeader = i;
        break;
      case ReportBandKind::PageFooter:
        if (roles.pageFooter < 0) roles.pageFooter = i;
        break;
      case ReportBandKind::Summary:
        if (roles.summary < 0) roles.summary = i;
        break;
      case ReportBandKind::GroupHeader:
        pendingHeaders.append(i);
        break;
      case ReportBandKind::MasterData: {
        ReportBandRoles::Section s;
        s.headers = pendingHeaders;
        s.master = i;
        pendingHeaders.clear();
        roles.sections.append(s);
        break;
      }
      case ReportBandKind::GroupFooter: {
        auto& sections = roles.sections;
        // A footer with no master band before it, or beyond the number of headers, is ignored.
        if (!sections.isEmpty() && sections.last().footers.size() < sections.last().headers.size())
          sections.last().footers.prepend(i);  // innermost first in the file
        break;
      }
    }
    lastNonChild = i;
  }
  // Footers were collected innermost first; pair footers[k] with headers[k] from the
  // inside out.
  for (ReportBandRoles::Section& s : roles.sections) {
    QList<int> paired(s.headers.size(), -1);
    const int nf = int(s.footers.size());
    // With two headers and a single footer the footer goes to index 1, the inner group, and index
    // 0 stays -1. After this loop footers has the same size as headers, so both can be read with
    // one index.
    for (int k = 0; k < nf; ++k) paired[s.headers.size() - 1 - k] = s.footers[nf - 1 - k];
    s.footers = paired;
  }
  return roles;
}

namespace {

// The layout in progress: the page being filled and the pages done.
class PageLayout {
 public:
  PageLayout(const ReportTemplate& tpl, int rowsPerPage, const ReportSourceLookup& source,
             const ReportGroupKey& groupKey)
      : m_tpl(tpl),
        m_bands(tpl.bands),
        m_roles(ClassifyReportBands(tpl.bands)),
        m_source(source),
        m_groupKey(groupKey),
        m_rowsPerPage(rowsPerPage),
        m_top(tpl.page.marginTop),
        m_left(tpl.page.marginLeft) {
    const QSizeF size = tpl.page.pageSize();
    m_bodyWidth = size.width() - tpl.page.marginLeft - tpl.page.marginRight;
    // The body ends where the page footer begins: a 297 mm page with a 10 mm bottom margin and a
    // 15 mm footer leaves 272. Without a footer band its height is 0.
    m_footerTop = size.height() - tpl.page.marginBottom - bandHeight(m_roles.pageFooter);
    for (const auto& sec : m_roles.sections)
      if (!m_bands[sec.master].dataset.isEmpty()) {
        // Starts with the first dataset named by a master band, so that a footer on a page before
        // any master row still has a dataset to refer to.
        m_lastMaster = m_bands[sec.master].dataset;
        break;
      }
  }

  QList<ReportLaidPage> run() {
    startPage();
    for (const auto& sec : m_roles.sections) placeSection(sec);
    if (m_roles.summary >= 0) placeBody(m_roles.summary, ReportBandInstance());
    finishPage();
    return m_pages;
  }

 private:
  // A band with its children.
  double bandHeight(int i) const {
    if (i < 0) return 0;
    double h = m_bands[i].height;
    for (int c : m_roles.children.value(i)) h += m_bands[c].height;
    return h;
  }

  void flushColumns() {
    // A partly filled row of columns has not moved m_y yet. Whatever comes next at full width
    // would overprint it without this step.
    if (m_column > 0) {
      m_y += m_columnRowHeight;
      m_column = 0;
    }
  }

  void placeOne(int i, const ReportBandInstance& tmpl, double x, double y) {
    ReportBandInstance inst = tmpl;
    inst.band = i;
    inst.x = x;
    inst.y = y;
    m_page.bands.append(inst);
  }

  void placeWithChildren(int i, const ReportBandInstance& inst) {
    // Children are placed with the same instance data as their band, so their fields read the same
    // row.
    placeOne(i, inst, m_left, m_y);
    m_y += m_bands[i].height;
    for (int c : m_roles.children.value(i)) {
      placeOne(c, inst, m_left, m_y);
      m_y += m_bands[c].height;
    }
  }

  void startPage() {
    m_page = ReportLaidPage();
    m_y = m_top;
    // Page and column headers do not count as body. Only the title, or a band placed later, makes
    // a page eligible for a break.
    m_hasBody = false;
    m_rowsOnPage = 0;
    m_column = 0;
    if (m_roles.pageHeader >= 0) placeWithChildren(m_roles.pageHeader, ReportBandInstance());
    // The title opens the first page, between the page header and the column header.
    if (m_firstPage && m_roles.title >= 0) {
      placeWithChildren(m_roles.title, ReportBandInstance());
      m_hasBody = true;
    }
    m_firstPage = false;
    if (m_roles.columnHeader >= 0) placeWithChildren(m_roles.columnHeader, ReportBandInstance());
  }

  void finishPage() {
    flushColumns();
    if (m_roles.pageFooter >= 0) {
      m_y = m_footerTop;
      ReportBandInstance inst;
      // The footer shows the last master row of the page, and its aggregates run over the page's
      // rows from first to last.
      inst.dataset = m_page.masterDataset;
      inst.row = m_page.lastRow;
      inst.scopeDataset = m_page.masterDataset;
      inst.scopeFirst = m_page.firstRow;
      inst.scopeLast = m_page.lastRow;
      if (m_page.firstRow < 0) {  // no master rows on this page: its sums are empty
        inst.scopeDataset = m_lastMaster;
        inst.scopeFirst = inst.scopeLast = -2;
      }
      placeWithChildren(m_roles.pageFooter, inst);
    }
    // The page is stored only now, so while a page is being filled its 1-based number is
    // m_pages.size() + 1.
    m_pages.append(m_page);
  }

  void newPage() {
    finishPage();
    startPage();
  }

  void ensureRoom(double h) {
    // A band taller than the whole body is placed anyway on a page without body, since a break
    // would only add a page without content. The small tolerance keeps rounding in the summed
    // heights from pushing out a band that fits exactly.
    if (m_hasBody && m_y + h > m_footerTop + 1e-6) newPage();
  }

  void placeBody(int i, const ReportBandInstance& inst) {
    flushColumns();
    ensureRoom(bandHeight(i));
    placeWithChildren(i, inst);
    m_hasBody = true;
  }

  // A band whose aggregates run over rows First..Last of the dataset, showing row Row.
  static ReportBandInstance scoped(const QString& ds, int row, int first, int last) {
    ReportBandInstance inst;
    inst.dataset = ds;
    inst.row = row;
    inst.scopeDataset = ds;
    inst.scopeFirst = first;
    inst.scopeLast = last;
    return inst;
  }

  // One master band over its rows, with the group headers and footers around them.
  void placeSection(const ReportBandRoles::Section& sec) {
    const ReportBand& mb = m_bands[sec.master];
    const ReportDataSource* ds = mb.dataset.isEmpty() ? nullptr : m_source(mb.dataset);
    // A master band without a dataset prints once; one whose dataset is not found prints no rows,
    // and so no group bands either.
    const int rows = mb.dataset.isEmpty() ? 1 : (ds ? ds->rowCount() : 0);
    const QString dsName = ds ? ds->name() : QString();
    const int nGroups = int(sec.headers.size());
    QList<QString> groupValue(nGroups);
    QList<int> groupStart(nGroups, 0);
    auto closeGroups = [&](int fromLevel, int lastRow) {
      // Groups close from the inside out, each footer covering the rows from its own group's start
      // to lastRow.
      for (int k = nGroups - 1; k >= fromLevel; --k)
        if (sec.footers[k] >= 0)
          placeBody(sec.footers[k], scoped(dsName, lastRow, groupStart[k], lastRow));
    };
    for (int r = 0; r < rows; ++r) {
      // The outermost group whose key changed at this row; nGroups when none did.
      int changed = nGroups;
      QList<QString> keys(nGroups);
      for (int k = 0; k < nGroups; ++k) {
        keys[k] = m_groupKey(m_bands[sec.headers[k]].condition, dsName, r, int(m_pages.size()) + 1);
        // The first differing key fixes the level, and every group inside it restarts too, even
        // when its own key stayed the same. Row 0 opens all groups.
        if (changed == nGroups && (r == 0 || keys[k] != groupValue[k])) changed = k;
      }
      // Footers must be placed before groupStart is overwritten. If a group began at row 0 and the
      // key changes at row 3, its footer covers rows 0 to 2, and the next group then starts at 3.
      if (r > 0 && changed < nGroups) closeGroups(changed, r - 1);
      for (int k = changed; k < nGroups; ++k) {
        groupValue[k] = keys[k];
        groupStart[k] = r;
        placeBody(sec.headers[k], scoped(dsName, r, r, r));
      }
      // With a limit of 10 the eleventh row opens a new page. The count restarts only with a page,
      // so rows of several sections add up.
      if (m_rowsPerPage > 0 && m_rowsOnPage >= m_rowsPerPage) newPage();
      placeMasterRow(sec.master, ds, dsName, r);
    }
    if (rows > 0) closeGroups(0, rows - 1);
  }

  // One row of a master band, in its column when the band has several.
  void placeMasterRow(int master, const ReportDataSource* ds, const QString& dsName, int r) {
    const ReportBand& mb = m_bands[master];
    const int columns = qMax(1, mb.columns);
    // The gaps lie only between columns: a 190 mm body with 3 columns and a gap of 5 gives (190 -
    // 10) / 3 = 60, with columns starting at 0, 65 and 130 from the left margin.
    const double colWidth = (m_bodyWidth - (columns - 1) * mb.columnGap) / columns;
    ReportBandInstance inst;
    inst.dataset = dsName;
    inst.row = ds ? r : -1;
    const double h = bandHeight(master);
    // Room is checked only for the first column, as the others stand beside it at the same height.
    // A break in mid-row would tear the row apart.
    if (m_column == 0) ensureRoom(h);
    const double x = m_left + m_column * (colWidth + mb.columnGap);
    placeOne(master, inst, x, m_y);
    double cy = m_y + mb.height;
    for (int c : m_roles.children.value(master)) {
      placeOne(c, inst, x, cy);
      cy += m_bands[c].height;
    }
    m_hasBody = true;
    if (ds) {
      m_lastMaster = dsName;
      // A change of dataset restarts the range, so on a page with rows of two datasets the footer
      // covers the later one.
      if (m_page.masterDataset != dsName) {
        m_page.masterDataset = dsName;
        m_page.firstRow = r;
      }
      m_page.lastRow = r;
    }
    ++m_rowsOnPage;
    if (columns > 1) {
      m_columnRowHeight = h;
      // A full row moves down at once; an unfinished one is closed by placeBody or finishPage.
      if (++m_column >= columns) flushColumns();
    } else {
      m_y += h;
    }
  }

  const ReportTemplate& m_tpl;
  const QList<ReportBand>& m_bands;
  const ReportBandRoles m_roles;
  const ReportSourceLookup& m_source;
  const ReportGroupKey& m_groupKey;
  const int m_rowsPerPage;
  const double m_top, m_left;
  double m_bodyWidth = 0, m_footerTop = 0;

  QList<ReportLaidPage> m_pages;
  ReportLaidPage m_page;
  QString m_lastMaster;  // dataset of the master rows printed last
  double m_y = 0;
  bool m_hasBody = false;
  bool m_firstPage = true;
  int m_rowsOnPage = 0;
  // Multi-column master bands: the column in use and the height of the open row.
  int m_column = 0;
  double m_columnRowHeight = 0;
};

}  // namespace

QList<ReportLaidPage> LayOutReport(const ReportTemplate& tpl, int rowsPerPage,
                                   const ReportSourceLookup& source,
                                   const ReportGroupKey& groupKey) {
  return PageLayout(tpl, rowsPerPage, source, groupKey).run();
}

}  // namespace jxc
