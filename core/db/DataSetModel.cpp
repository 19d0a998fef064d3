/*
 * Presents a dataset to Qt views as a table by translating in both directions. Calls from views go
 * through m_columns, which maps a model column to a field index, and on to the dataset, whose
 * DbError exceptions are turned into signals by the fetching, editing and row-moving methods.
 * Signals from the dataset become the begin and end calls that Qt requires around each change of
 * rows or columns. m_resetting pairs the two halves of a dataset reset, and the column map is
 * rebuilt only between such a begin and end.
 */
#include "core/db/DataSetModel.h"

namespace jxc {

DataSetModel::DataSetModel(DataSet* ds, QObject* parent, Columns columns)
    : QAbstractTableModel(parent), m_ds(ds), m_which(columns) {
  takeColumns();
  if (!ds) return;
  // The announcement opens the model reset while the old rows are still there. A second
  // announcement before dataReset is ignored, because beginResetModel must be matched by exactly
  // one endResetModel.
  connect(ds, &DataSet::aboutToReset, this, [this] {
    if (m_resetting) return;
    m_resetting = true;
    beginResetModel();
  });
  connect(ds, &DataSet::dataReset, this, [this] {
    // A dataReset that came without an announcement still gets its begin call here. The columns
    // are taken inside the reset, since the fields may have changed together with the rows.
    if (!m_resetting) beginResetModel();
    m_resetting = false;
    takeColumns();
    endResetModel();
  });
  connect(ds, &DataSet::rowChanged, this, [this](int row) {
    // A negative row means there is no row to repaint, and without columns there is no last column
    // to name in the range.
    if (row < 0 || m_columns.empty()) return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
  });
  connect(ds, &DataSet::rowAboutToBeInserted, this,
          [this](int row) { beginInsertRows(QModelIndex(), row, row); });
  connect(ds, &DataSet::rowInserted, this, [this] { endInsertRows(); });
  connect(ds, &DataSet::rowAboutToBeRemoved, this,
          [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
  connect(ds, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
  connect(ds, &DataSet::rowsAboutToBeAppended, this,
          [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
  connect(ds, &DataSet::rowsAppended, this, [this] { endInsertRows(); });
  connect(ds, &DataSet::currentChanged, this, &DataSetModel::currentRowChanged);
  // A dataset that goes away leaves an empty model, told to its views.
  connect(ds, &QObject::destroyed, this, [this] {
    // The QPointer m_ds is already null when destroyed is emitted, so rowCount gives 0. The column
    // map has to be emptied by hand.
    beginResetModel();
    m_resetting = false;
    m_columns.clear();
    endResetModel();
  });
}

void DataSetModel::takeColumns() {
  m_columns.clear();
  if (m_ds)
    for (int i = 0; i < m_ds->fieldCount(); ++i)
      if (m_which == Columns::AllFields || m_ds->field(i).visible) m_columns.push_back(i);
}

void DataSetModel::refreshColumns() {
  if (m_resetting) return;  // the dataset's reset takes them at its end
  beginResetModel();
  takeColumns();
  endResetModel();
}

int DataSetModel::fieldOfColumn(int column) const {
  return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

// An unknown field gives fi = -1, which matches nothing because the map holds only indexes from 0
// up. A field that exists but is hidden also gives -1 in Visible mode.
int DataSetModel::columnOfField(const QString& field) const {
  const int fi = m_ds ? m_ds->fieldIndex(field) : -1;
  for (int c = 0; c < int(m_columns.size()); ++c)
    if (m_columns[size_t(c)] == fi) return c;
  return -1;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_ds && m_ds->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !m_ds) return;
  // Views call this while scrolling, so a database error is reported by signal and does not travel
  // up through Qt's code.
  try {
    m_ds->fetchMore();
  } catch (const DbError& e) {
    emit fetchFailed(e.text());
  }
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CellEditValue(const DataSet& ds, int row, int field) {
  const Field& f = ds.field(field);
  if (f.kind == FieldKind::DateTime || f.kind == FieldKind::Number)
    return ds.rowAt(row).asString(f.name);
  return ds.valueAt(row, field);
}

int CellAlignment(FieldKind kind) {
  if (kind == FieldKind::Number || kind == FieldKind::Integer)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return int(Qt::AlignLeft | Qt::AlignVCenter);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  const int fi = fieldOfColumn(index.column());
  if (!m_ds || fi < 0 || index.row() >= m_ds->recordCount()) return QVariant();
  const Field& f = m_ds->field(fi);
  switch (role) {
    case Qt::DisplayRole:
      return m_ds->displayTextAt(index.row(), fi);
    case Qt::EditRole:
      return CellEditValue(*m_ds, index.row(), fi);
    case Qt::TextAlignmentRole:
      return CellAlignment(f.kind);
    default:
      return QVariant();
  }
}

// The dataset edits its current record only, so the edited cell's row is made current first. That
// move may post another row's open edit, which can throw; the message then goes to lastError and
// editRefused.
bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int fi = fieldOfColumn(index.column());
  if (role != Qt::EditRole || !m_ds || fi < 0) return false;
  m_lastError.clear();
  try {
    if (m_ds->currentRow() != index.row()) m_ds->setCurrentRow(index.row());
    // Posting the previous row can shift or hide rows, so the target may not have become current.
    // Returning here keeps the text from being written into a different record.
    if (m_ds->currentRow() != index.row()) return false;
    QString err;
    if (!m_ds->setText(fi, value.toString(), &err)) {
      m_lastError = err;
      if (!err.isEmpty()) emit editRefused(err);
      return false;
    }
  } catch (const DbError& e) {
    m_lastError = e.text();
    emit editRefused(e.text());
    return false;
  }
  return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (o == Qt::Vertical) return section + 1;
  const int fi = fieldOfColumn(section);
  // A valid fi implies a dataset, because the map is empty whenever there is none.
  return fi < 0 ? QVariant() : QVariant(m_ds->field(fi).displayLabel());
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  const int fi = fieldOfColumn(index.column());
  if (!m_ds || fi < 0) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_ds->isEditable(fi)) fl |= Qt::ItemIsEditable;
  return fl;
}

int DataSetModel::currentRow() const { return m_ds ? m_ds->currentRow() : -1; }

void DataSetModel::setCurrentRow(int row) {
  if (!m_ds) return;
  try {
    m_ds->setCurrentRow(row);
  } catch (const DbError& e) {
    m_lastError = e.text();
    emit editRefused(e.text());
  }
}

}  // namespace jxc
