/*
 * Keeps the visible order of a dataset's rows and moves, edits and deletes through it. m_rows owns
 * the rows, m_view holds plain pointers to those that pass the filter, in index order, and m_cur
 * is a position in m_view. Moving away from a row runs browseMode, which posts an open edit and
 * throws if that is refused; post then puts the row where filter and index want it. Every change
 * of the view is framed by a notification before and one after, and these collapse into a single
 * reset while a DisableControls object lives.
 */
#include <algorithm>

#include "core/db/DataSetRows.h"
#include "core/text/Rounding.h"

namespace jxc {

using namespace dataset_detail;

// ---- view, filter, index ----

bool DataSet::passesFilter(const RowData* r) const {
  return !m_filter || m_filter(DataRow(this, r));
}

// The first field that differs decides, and case is ignored. Nulls compare lowest, so they come
// first ascending and last descending. Rows equal in all the fields give false both ways, as the
// standard sorting functions require.
bool DataSet::lessInIndex(const RowData* a, const RowData* b) const {
  for (const auto& [fi, desc] : m_index) {
    const int c = CompareValues(rowValue(a, fi), rowValue(b, fi), m_fields[size_t(fi)].kind, true);
    if (c != 0) return desc ? c > 0 : c < 0;
  }
  return false;
}

void DataSet::rebuildView() {
  // keep is compared by address and must not be read: cancelUpdates erases inserted rows before it
  // calls here, so the row may already be gone.
  RowData* keep = current();
  m_view.clear();
  m_view.reserve(m_rows.size());
  for (const auto& r : m_rows)
    if (r->state != RowState::Deleted && passesFilter(r.get())) m_view.push_back(r.get());
  // A stable sort leaves rows with equal keys in the order of m_rows.
  if (!m_index.empty())
    std::stable_sort(m_view.begin(), m_view.end(),
                     [this](const RowData* a, const RowData* b) { return lessInIndex(a, b); });
  // The cached sums cover the rows in the view, and that set may just have changed.
  m_sums.clear();
  auto it = keep ? std::find(m_view.begin(), m_view.end(), keep) : m_view.end();
  // The cursor follows its record: if that moved from position 4 to 1, m_cur becomes 1. If it is
  // no longer visible the first row is taken, or -1 in an empty view.
  m_cur = it != m_view.end() ? int(it - m_view.begin()) : (m_view.empty() ? -1 : 0);
  m_eof = m_view.empty();
  m_bof = m_view.empty() || m_cur == 0;
}

void DataSet::setFilter(RowPredicate pred) {
  browseMode();
  // The predicate has to see the rows not read yet too; removing a filter needs no further
  // reading.
  if (pred) fetchAll();
  {
    // The inner block ends the reset before notifyCurrent, so listeners hear of the current row
    // only once the new view is in place.
    ResetScope reset(*this);
    m_filter = std::move(pred);
    rebuildView();
  }
  notifyCurrent();
}

void DataSet::setIndexFieldNames(const QString& spec) {
  browseMode();
  // The list is built apart from m_index, so a bad field name or direction throws with the old
  // order still in force. An empty list returns the view to the order of m_rows.
  std::vector<std::pair<int, bool>> idx;
  for (QString part : SplitFieldList(spec)) {
    bool desc = false;
    // "-XH" and "XH desc" both sort descending. A leading minus also wins over a following "asc",
    // which leaves desc as it is.
    if (part.startsWith(QLatin1Char('-'))) {
      desc = true;
      part = part.mid(1).trimmed();
    }
    const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    if (words.size() > 1) {
      const QString dir = words.last().toLower();
      if (dir == QLatin1String("desc"))
        desc = true;
      else if (dir != QLatin1String("asc"))
        throw DbError(DbErrorKind::Other, QStringLiteral("排序字段[%1]无效").arg(part));
    }
    const int fi = fieldIndex(words.first());
    if (fi < 0)
      throw DbError(DbErrorKind::UnknownName,
                    QStringLiteral("排序字段[%1]不存在").arg(words.first()));
    idx.emplace_back(fi, desc);
  }
  if (!idx.empty()) fetchAll();
  {
    ResetScope reset(*this);
    m_index = std::move(idx);
    m_indexSpec = spec;
    rebuildView();
  }
  notifyCurrent();
}

// The row object must still exist here, because its values are taken off the sums; callers free it
// from m_rows afterwards. The cursor keeps its position, so the following row becomes current, or
// the new last one: removing row 4 of 5 gives m_cur 3. Callers send notifyCurrent themselves.
void DataSet::removeFromView(int row) {
  notifyRowAboutToBeRemoved(row);
  adjustSums(m_view[size_t(row)], -1);
  m_view.erase(m_view.begin() + row);
  notifyRowRemoved(row);
  if (m_cur >= int(m_view.size())) m_cur = int(m_view.size()) - 1;
  if (m_view.empty()) m_eof = m_bof = true;
}

// Puts a posted row where the filter and index want it; the cursor follows it when it
// stays visible.
void DataSet::placeInView(RowData* r) {
  int row = m_cur;  // the posted row is the current one; searched only otherwise
  if (row < 0 || row >= int(m_view.size()) || m_view[size_t(row)] != r) {
    auto it = std::find(m_view.begin(), m_view.end(), r);
    if (it == m_view.end()) return;
    row = int(it - m_view.begin());
  }
  if (!passesFilter(r)) {
    removeFromView(row);
    notifyCurrent();
    return;
  }
  if (m_index.empty()) return;
  // Only the two neighbours need checking, since the rest of the view is already in order. A row
  // equal to a neighbour stays where it is.
  const bool okBefore = row == 0 || !lessInIndex(r, m_view[size_t(row - 1)]);
  const bool okAfter = row + 1 >= int(m_view.size()) || !lessInIndex(m_view[size_t(row + 1)], r);
  if (okBefore && okAfter) return;
  notifyRowAboutToBeRemoved(row);
  m_view.erase(m_view.begin() + row);
  notifyRowRemoved(row);
  // The row was taken out first because the binary search needs a sorted view. With keys 10, 20,
  // 30 and the first changed to 25, the view is 20, 30 at this point and the row goes in at
  // position 1, after any equal keys.
  auto pos =
      std::upper_bound(m_view.begin(), m_view.end(), r,
                       [this](const RowData* a, const RowData* b) { return lessInIndex(a, b); });
  const int to = int(pos - m_view.begin());
  notifyRowAboutToBeInserted(to);
  m_view.insert(pos, r);
  notifyRowInserted(to);
  m_cur = to;
  notifyCurrent();
}

// Callers pass -1 before a row's values change or leave the view and +1 once new values are in.
// Only fields already summed have an entry, keyed by field index, and nulls count for nothing.
void DataSet::adjustSums(const RowData* r, int sign) {
  for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
    const QVariant v = rowValue(r, it.key());
    if (!IsNullValue(v)) it.value() += sign * static_cast<long double>(v.toDouble());
  }
}

// The first call for a stored field adds up the view and caches the total; later calls read the
// cache, which adjustSums keeps current. Other fields are added up again on each call. An unknown
// field gives 0.
double DataSet::sum(const QString& field) const {
  const int fi = fieldIndex(field);
  if (fi < 0) return 0;
  // A sum is over every row, also those not read yet.
  if (m_cursor) const_cast<DataSet*>(this)->fetchAll();
  const Field& f = m_fields[size_t(fi)];
  long double s = 0;
  auto it = m_sums.find(fi);
  if (it != m_sums.end()) {
    s = it.value();
  } else {
    for (const RowData* r : m_view) {
      const QVariant v = rowValue(r, fi);
      if (!IsNullValue(v)) s += static_cast<long double>(v.toDouble());
    }
    // Only stored fields can be kept up to date from the edits alone.
    if (f.isData()) m_sums.insert(fi, s);
  }
  const double d = double(s);
  // Each value was rounded to the scale, so the exact sum is too; drift is removed.
  if (f.kind == FieldKind::Number && f.isData()) return RoundTo(f.effectiveScale(), d);
  return d;
}

// ---- navigation ----

DataSet::RowData* DataSet::current() const {
  return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)] : nullptr;
}

DataSet::RowData* DataSet::requireCurrent() const {
  RowData* r = current();
  if (!r) throw DbError(DbErrorKind::Other, QStringLiteral("数据集中没有当前记录"));
  return r;
}

// On return no edit is open. A veto by the before-post hook throws here, and a missing required
// value throws inside post, so either way the caller stops before it moves or changes the view.
void DataSet::browseMode() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
    if (!post())
      throw DbError(DbErrorKind::Other, QStringLiteral("当前记录没有通过检查，不能离开"));
  }
}

// Neither checks the range nor posts an open edit; callers do both. Without always, a move to the
// row already current tells nobody.
void DataSet::setCurrent(int row, bool always) {
  if (row == m_cur && !always) return;
  m_cur = row;
  notifyCurrent();
}

void DataSet::first() {
  browseMode();
  setCurrent(m_view.empty() ? -1 : 0, true);  // a move to the first row, also from it
  m_bof = true;
  m_eof = m_view.empty();
}

void DataSet::last() {
  browseMode();
  fetchAll();
  setCurrent(int(m_view.size()) - 1, true);  // a move to the last row, also from it
  m_eof = true;
  m_bof = m_view.empty();
}

void DataSet::next() {
  browseMode();
  // On the last row read so far, the next block is fetched before deciding that the end is
  // reached.
  if (m_cursor && m_cur + 1 >= int(m_view.size())) fetchMore();
  if (m_cur + 1 < int(m_view.size())) {
    setCurrent(m_cur + 1);
    m_bof = false;
    m_eof = false;
  } else {
    // The end is flagged only by a step past the last row, and the cursor stays there. With 3
    // rows, the step to row 2 leaves m_eof false and the one after it sets it.
    m_eof = true;
  }
}

void DataSet::prior() {
  browseMode();
  if (m_cur > 0) {
    setCurrent(m_cur - 1);
    m_eof = false;
    m_bof = false;
  } else {
    m_bof = true;
  }
}

// Record numbers count from 1, so 0 becomes row -1, which setCurrentRow ignores.
void DataSet::setRecNo(int recNo) { setCurrentRow(recNo - 1); }

void DataSet::setCurrentRow(int row) {
  if (row < 0 || row >= int(m_view.size())) return;
  if (row == m_cur) return;
  browseMode();
  // With rows A to E, moving from an edited B to E asks for row 4. If posting hides B, 4 rows
  // remain and the clamp gives 3, where E now stands.
  if (row >= int(m_view.size())) row = int(m_view.size()) - 1;  // posting may hide a row
  setCurrent(row);
  m_bof = m_eof = false;
}

// Searches the view from its first row and stops at the first match. Without a match the cursor
// stays, though an open edit has been posted and the remaining rows read.
bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions opts) {
  const QStringList names = SplitFieldList(fields);
  if (names.size() != values.size())
    throw DbError(DbErrorKind::Other, QStringLiteral("定位字段与值的个数不一致"));
  std::vector<int> idx;
  for (const QString& n : names) idx.push_back(requireFieldIndex(n));
  browseMode();
  fetchAll();
  for (int row = 0; row < int(m_view.size()); ++row) {
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const Field& f = m_fields[size_t(idx[k])];
      const QVariant v = rowValue(m_view[size_t(row)], idx[k]);
      const QVariant want = values[int(k)];
      // Prefix matching applies to text with a value to look for; other kinds and a null value are
      // compared whole.
      if (opts.partialKey && (f.kind == FieldKind::Text || f.kind == FieldKind::Memo) &&
          !IsNullValue(want)) {
        match = !IsNullValue(v) &&
                v.toString().startsWith(want.toString(), opts.caseInsensitive ? Qt::CaseInsensitive
                                                                              : Qt::CaseSensitive);
      } else {
        match = CompareValues(v, convertForField(f, want), f.kind, opts.caseInsensitive) == 0;
      }
    }
    if (match) {
      setCurrent(row);
      m_bof = m_eof = false;
      return true;
    }
  }
  return false;
}

// The serial belongs to the row and not to its position, so a bookmark stays good when the view is
// sorted again.
DataSet::Bookmark DataSet::bookmark() const {
  const RowData* r = current();
  return r ? r->serial : -1;
}

// The row is looked up before posting, so a bookmark that is not in the view returns false and
// leaves an open edit alone.
bool DataSet::gotoBookmark(Bookmark b) {
  for (int row = 0; row < int(m_view.size()); ++row) {
    if (m_view[size_t(row)]->serial == b) {
      browseMode();
      // Posting may have moved rows; search again.
      for (int k = 0; k < int(m_view.size()); ++k)
        if (m_view[size_t(k)]->serial == b) {
          setCurrent(k);
          m_bof = m_eof = false;
          return true;
        }
      return false;
    }
  }
  return false;
}

// ---- editing ----

void DataSet::edit() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
  if (m_state == DataSetState::Inactive)
    throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有打开"));
  RowData* r = requireCurrent();
  // cancel restores this copy, and post compares against it to see whether anything changed.
  m_editBackup = r->values;
  m_state = DataSetState::Edit;
  emit stateChanged();
}

void DataSet::insert() { insertAt(false); }

void DataSet::append() { insertAt(true); }

void DataSet::insertAt(bool atEnd) {
  if (m_state == DataSetState::Inactive)
    throw DbError(DbErrorKind::Other, QStringLiteral("数据集没有打开"));
  // The hook is asked before browseMode, so a refusal leaves an edit in progress untouched.
  if (m_beforeInsert && !m_beforeInsert(*this)) return;
  browseMode();
  if (atEnd) m_cur = int(m_view.size());
  auto r = std::make_unique<RowData>();
  r->serial = m_nextSerial++;
  r->values.resize(size_t(m_columnCount));
  r->state = RowState::Inserted;
  RowData* p = r.get();
  m_rows.push_back(std::move(r));
  // The new row goes in front of the current one: with 5 rows and row 2 current, insert uses
  // position 2 and append uses 5. Its values are all null, so the cached sums need no adjustment.
  const int at = m_cur < 0 ? 0 : m_cur;
  notifyRowAboutToBeInserted(at);
  m_view.insert(m_view.begin() + at, p);
  m_cur = at;
  m_bof = m_eof = false;
  m_state = DataSetState::Insert;
  touch();
  notifyRowInserted(at);
  notifyCurrent();
  emit stateChanged();
  // Called last, when the new row is current and the state is Insert, so the hook can fill in
  // values.
  if (m_onNewRecord) m_onNewRecord(*this);
}

// Gives false when the hook refuses and throws when a required stored field is empty. In both
// cases the state and the backup stay, so the user can correct the row or cancel.
bool DataSet::post() {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return true;
  RowData* r = requireCurrent();
  if (m_beforePost && !m_beforePost(*this)) return false;
  for (const Field& f : m_fields) {
    if (!f.required || f.column < 0) continue;
    const QVariant& v = r->values[size_t(f.column)];
    if (IsNullValue(v) ||
        ((f.kind == FieldKind::Text || f.kind == FieldKind::Memo) && v.toString().isEmpty()))
      throw DbError(DbErrorKind::Other, QStringLiteral("字段[%1]必须有值！").arg(f.displayLabel()));
  }
  if (m_inMemory) {
    r->state = RowState::Unchanged;  // nothing to write back: a posted row is final
  } else if (m_state == DataSetState::Edit) {
    // The first real change saves the values as read in original, and later edits leave that copy
    // alone. A row edited back to those values becomes Unchanged and is not written. An Inserted
    // row keeps its state however often it is edited.
    const bool changed = r->values != m_editBackup;
    if (changed && r->state == RowState::Unchanged) {
      r->original = m_editBackup;
      r->state = RowState::Modified;
    } else if (r->state == RowState::Modified && r->values == r->original) {
      r->original.clear();
      r->state = RowState::Unchanged;
    }
  }
  m_editBackup.clear();
  m_state = DataSetState::Browse;
  // Sent before placeInView, while m_cur is still the position of the posted row. The state is
  // already Browse, so a listener that moves the cursor does not post again.
  notifyRowChanged(m_cur);
  placeInView(r);
  emit stateChanged();
  return true;
}

void DataSet::cancel() {
  if (m_state == DataSetState::Edit) {
    RowData* r = requireCurrent();
    // The sums already contain the edited values, so these are taken off before the backup returns
    // and the old values are added after.
    adjustSums(r, -1);
    r->values = m_editBackup;
    adjustSums(r, +1);
    m_editBackup.clear();
    m_state = DataSetState::Browse;
    touch();
    notifyRowChanged(m_cur);
    emit stateChanged();
  } else if (m_state == DataSetState::Insert) {
    RowData* r = requireCurrent();
    m_state = DataSetState::Browse;
    // The view lets go of the row before m_rows, its owner, destroys it.
    removeFromView(m_cur);
    m_rows.erase(
        std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; }));
    touch();
    notifyCurrent();
    emit stateChanged();
  }
}

void DataSet::deleteRecord() {
  // A row not yet posted is simply dropped, without asking the before-delete hook.
  if (m_state == DataSetState::Insert) {
    cancel();
    return;
  }
  if (m_beforeDelete && !m_beforeDelete(*this)) return;
  if (m_state == DataSetState::Edit) cancel();
  RowData* r = requireCurrent();
  removeFromView(m_cur);
  // A row the table does not have yet needs no delete statement and goes at once. Others stay in
  // m_rows, out of the view, for forEachWrite to delete or cancelUpdates to restore.
  if (r->state == RowState::Inserted || m_inMemory) {
    m_rows.erase(
        std::find_if(m_rows.begin(), m_rows.end(), [r](const auto& p) { return p.get() == r; }));
  } else {
    // A modified row already holds its values as read, which are what the table contains, so they
    // must not be overwritten.
    if (r->original.empty()) r->original = r->values;
    r->state = RowState::Deleted;
  }
  touch();
  notifyCurrent();
}

// ---- notifications ----

DataSet::DisableControls::DisableControls(DataSet& ds) : m_ds(ds) { ++m_ds.m_disableCount; }

// Only the outermost guard reports, and one reset stands for everything held back. aboutToReset is
// sent here only if no change announced itself earlier.
DataSet::DisableControls::~DisableControls() {
  if (--m_ds.m_disableCount == 0 && m_ds.m_resetPending) {
    m_ds.m_resetPending = false;
    if (!m_ds.m_resetAnnounced) emit m_ds.aboutToReset();
    m_ds.m_resetAnnounced = false;
    emit m_ds.dataReset();
    emit m_ds.currentChanged(m_ds.m_cur);
  }
}

// Returns true when the caller must not send its own signal. The first announcement made while
// disabled sends aboutToReset at once, because listeners need it before the data changes; later
// changes only mark the reset as pending.
bool DataSet::deferWhileDisabled(bool announcement) {
  if (m_disableCount == 0) return false;
  if (announcement && !m_resetAnnounced) {
    m_resetAnnounced = true;
    emit aboutToReset();
  }
  m_resetPending = true;
  return true;
}

// Nested resets count their depth, so only the outermost begin and end are signalled.
void DataSet::beginReset() {
  if (m_resetDepth++ == 0 && !deferWhileDisabled(true)) emit aboutToReset();
}
void DataSet::endReset() {
  if (--m_resetDepth == 0 && !deferWhileDisabled(false)) emit dataReset();
}
void DataSet::notifyRowChanged(int row) {
  if (!deferWhileDisabled(false)) emit rowChanged(row);
}
void DataSet::notifyRowAboutToBeInserted(int row) {
  if (!deferWhileDisabled(true)) emit rowAboutToBeInserted(row);
}
void DataSet::notifyRowInserted(int row) {
  if (!deferWhileDisabled(false)) emit rowInserted(row);
}
void DataSet::notifyRowAboutToBeRemoved(int row) {
  if (!deferWhileDisabled(true)) emit rowAboutToBeRemoved(row);
}
void DataSet::notifyRowRemoved(int row) {
  if (!deferWhileDisabled(false)) emit rowRemoved(row);
}
void DataSet::notifyCurrent() {
  // The scroll hook runs even while controls are disabled; only the signal is held back.
  if (m_afterScroll) m_afterScroll(*this);
  if (!deferWhileDisabled(false)) emit currentChanged(m_cur);
}

}  // namespace jxc
