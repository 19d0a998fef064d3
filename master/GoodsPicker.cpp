/*
 * Feeds the goods picker with pages of enabled goods and keeps the chosen codes apart from the
 * rows, so that paging or filtering does not lose them. A load settles pending edits first, then
 * builds the condition, decides whether to count and where to seek, and reads the page. The mark
 * column is calculated from the chosen codes, so toggling a row has to redraw it. Before the codes
 * are handed over, choose() drops those of new goods that were not stored.
 */
#include "master/GoodsPicker.h"

#include "core/app/DMForm.h"
#include "core/base/BusyCursor.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/PagedQuery.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

const QString kTable = QStringLiteral("BM_SP");

}  // namespace

QString GoodsPickerHelpText() {
  return QStringLiteral(
      "热键：[F1过滤][F2明细][F3商品类别]\r\n\r\n"
      "成本核算方式：M-移动加权；A-先进先出或批次法；N-不核算");
}

// ---- chosen codes ----

bool ChosenCodes::toggle(const QString& code) {
  // The number of removed entries doubles as the test: above zero means the code had been chosen.
  if (m_codes.removeAll(code) > 0) return false;
  m_codes << code;
  return true;
}

void ChosenCodes::add(const QString& code) {
  if (!code.isEmpty() && !m_codes.contains(code)) m_codes << code;
}

void ChosenCodes::remove(const QString& code) { m_codes.removeAll(code); }

void AddChosenMark(DataSet& query, const ChosenCodes& chosen, bool multi) {
  Field xz;
  xz.name = QStringLiteral("XZ");
  xz.label = QStringLiteral("选择");
  xz.size = 1;
  xz.displayWidth = 4;
  // The calculation reads the live list through this pointer, so later toggles show without a new
  // query.
  const ChosenCodes* c = &chosen;
  query.addCalcField(xz, [c, multi](const DataRow& r) -> QVariant {
    return multi && c->contains(r.asString(QStringLiteral("BM"))) ? QStringLiteral("T")
                                                                  : QStringLiteral("F");
  });
}

void ToggleChosenRow(DataSet& query, ChosenCodes& chosen, int row) {
  if (!query.isOpen() || row < 0 || row >= query.recordCount()) return;
  const QString code = query.valueAt(row, query.fieldIndex(QStringLiteral("BM"))).toString();
  // A new row without a code cannot be marked.
  if (code.isEmpty()) return;
  chosen.toggle(code);
  query.setCurrentRow(row);
  emit query.rowChanged(row);  // the mark is calculated: the row is drawn again
}

void MarkLoadedRows(DataSet& query, ChosenCodes& chosen, bool on) {
  if (!query.isOpen()) return;
  query.fetchAll();  // every row of the list, also those the grid has not scrolled to
  const int bm = query.fieldIndex(QStringLiteral("BM"));
  for (int row = 0; row < query.recordCount(); ++row) {
    const QString code = query.valueAt(row, bm).toString();
    on ? chosen.add(code) : chosen.remove(code);
    emit query.rowChanged(row);
  }
  query.first();
}

void ChooseCurrentWhenNone(const DataSet& query, ChosenCodes& chosen) {
  if (query.isOpen() && query.currentRow() >= 0 && chosen.isEmpty())
    chosen.add(query.asString(QStringLiteral("BM")));
}

// ---- counts ----

bool CountKeeper::needsCount(const SqlCondition& c, int pageSize) const {
  return !m_valid || c.text != m_text || c.values != m_values || pageSize != m_pageSize;
}

void CountKeeper::counted(const SqlCondition& c, int pageSize) {
  m_valid = true;
  m_text = c.text;
  m_values = c.values;
  m_pageSize = pageSize;
}

// ---- the picker ----

GoodsPicker::Mode GoodsPicker::ModeOf(const QStringList& params) {
  const QString kind = params.value(0);
  if (kind == QLatin1String("@@AddNewCode@@")) return Mode::AddNewCode;
  // Everything but a second item of "0" is multi choice here, a missing item included.
  return params.value(1) == QLatin1String("0") ? Mode::Single : Mode::Multi;
}

GoodsPicker::GoodsPicker(Mode m, QWidget* owner)
    : query(&DM().MainConnection), rows(query, owner), mode(m), m_owner(owner) {
  AddChosenMark(query, chosen, mode == Mode::Multi);
  pages.pageSize = ReadPageSize(QStringLiteral("FormChoiceSP"));
}

SqlCondition GoodsPicker::condition() const {
  // With the root key "%" the pattern becomes "%%", which matches each LB that is not null.
  SqlCondition c{QStringLiteral("LB like ? and QY_FLAG='T'"), {category + QLatin1Char('%')}};
  const SqlCondition f = GoodsFilter(filterItem, filterText, QString(), 0);
  if (!f.isEmpty())
    c.append(QStringLiteral(" and "),
             SqlCondition{QLatin1Char('(') + f.text + QLatin1Char(')'), f.values});
  return c;
}

bool GoodsPicker::load(int page) {
  if (!rows.offerSave()) return false;
  reload(page);
  return true;
}

void GoodsPicker::reload(int page) {
  BusyCursor wait;
  const SqlCondition c = condition();
  if (page < 1) page = 1;
  if (mode == Mode::AddNewCode) {
    // The greatest code of the category: the base of the next new goods.
    query.close();
    query.open(QStringLiteral("select top 1 * from BM_SP where ") + c.text +
                   QStringLiteral(" order by BM desc"),
               c.values);
  } else {
    // A save may have added or removed rows under the same condition, so a changed save counter
    // forces a count too.
    const bool count = m_counts.needsCount(c, pages.pageSize) || rows.saves() != m_saves;
    PageSeek seek;
    // The key range of the page still held is read before the query replaces it, and the seek
    // starts from there. This relies on the held rows belonging to the same condition and page
    // size, which is what "no count needed" means.
    if (!count) {
      QString first, last;
      PageKeyRange(query, QStringLiteral("BM"), first, last);
      seek = SeekForPage(pages, first, last, page);
    }
    pages.page = page;
    SetListReadBlock(query, pages.pageSize);
    PagedQuery(query, kTable, QStringLiteral("BM"), QStringLiteral("*"), c, pages.pageSize, page,
               pages.pageCount, pages.recordCount, seek, count);
    if (count) {
      // Noted after the query has run: if it throws, the next load counts again.
      m_counts.counted(c, pages.pageSize);
      m_saves = rows.saves();
    }
  }
  // Labels and numeric hooks need the opened query's fields, so this waits for the first read and
  // is done once.
  if (!m_attached) {
    rows.attach();
    m_attached = true;
  }
  query.first();
}

void GoodsPicker::toggleRow(int row) {
  if (multi()) ToggleChosenRow(query, chosen, row);
}

void GoodsPicker::selectAll() { MarkLoadedRows(query, chosen, true); }

void GoodsPicker::unselectAll() { MarkLoadedRows(query, chosen, false); }

bool GoodsPicker::choose() {
  ChooseCurrentWhenNone(query, chosen);
  if (chosen.isEmpty()) return false;
  if (!rows.mayClose()) return false;
  // Leaving drops the unsaved rows: a goods never stored is not handed to the document.
  if (rows.hasPendingChanges()) {
    const int bm = query.fieldIndex(QStringLiteral("BM"));
    for (int row = 0; row < query.recordCount(); ++row) {
      // A new row's code stays chosen if the table already holds it; otherwise it is dropped,
      // which can leave nothing chosen and make the result false.
      if (query.rowStateAt(row) != RowState::Inserted) continue;
      const QString code = query.valueAt(row, bm).toString();
      if (!DM().MainConnection
               .scalar(QStringLiteral("select top 1 1 from BM_SP where BM=?"), {code})
               .isValid())
        chosen.remove(code);
    }
  }
  return !chosen.isEmpty();
}

bool GoodsPicker::save() { return rows.save(false); }

}  // namespace jxc
