/*
 * Shows a data set as a grid with optional frozen columns and a footer. GridModel sits between the
 * views and a DataSetModel: rows match one to one, while grid columns are matched to fields by
 * name. Two views share that model and one selection, the second lying over the first to show the
 * frozen columns. Edits run through setData and writeText to the source model, and a refusal
 * returns as editRefused to showRefusal. The current row is kept equal in view and data set by two
 * handlers that share m_syncing. Column changes belong inside a model reset, followed by
 * applyColumns.
 */
#include "core/ui/DataGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/DataSetModel.h"
#include "core/db/DbError.h"
#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"
#include "core/ui/DataGridParts.h"
#include "core/ui/GridServices.h"

namespace jxc {

using namespace grid_detail;

// ---------------------------------------------------------------------------------------
// GridModel

GridModel::GridModel(DataGrid* grid) : QAbstractProxyModel(grid), m_grid(grid) {}

// Swaps the source inside one reset, so the views see the old state or the new one and nothing
// between. The old model is deleted only after setSourceModel has let go of it. Columns set with
// setColumns stay; others are cleared first, so settings from the previous data set are not
// carried to a field of the same name.
void GridModel::attach(DataSet* ds) {
  beginResetModel();
  DataSetModel* old = m_source;
  m_ds = ds;
  m_source = ds ? new DataSetModel(ds, this, DataSetModel::Columns::AllFields) : nullptr;
  setSourceModel(m_source);
  delete old;
  if (!m_grid->m_columnsExplicit) {
    m_grid->m_columns.clear();
    m_grid->buildColumnsFromFields();
  }
  if (m_source) {
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { beginResetModel(); });
    // The columns are rebuilt before endResetModel, because the views ask for the column count
    // when the reset ends. applyColumns comes after it, since hiding and sizing need the sections
    // the views have just created.
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
      if (!m_grid->m_columnsExplicit) m_grid->buildColumnsFromFields();
      endResetModel();
      m_grid->applyColumns();
    });
    // Row numbers are the same on both sides, so the source's row changes pass through as they
    // are. Begin and end must stay paired with the source's own signals.
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
              beginInsertRows(QModelIndex(), first, last);
            });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] {
      endInsertRows();
      m_grid->m_footer->update();
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
              beginRemoveRows(QModelIndex(), first, last);
            });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] {
      endRemoveRows();
      m_grid->m_footer->update();
    });
    connect(m_source, &DataSetModel::fetchFailed, this, &GridModel::editRefused);
    // Source columns are field numbers, not grid columns, so the changed rows are announced over
    // their full width.
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
              if (columnCount() > 0)
                emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
              m_grid->m_footer->update();
            });
  }
  endResetModel();
}

// Code that alters the number or order of columns outside attach runs through here; without the
// reset the views would keep indexes to columns that are gone.
void GridModel::changeColumns(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

// The field is looked up by name at each call, so a column still finds it after fields change
// position. -1 means there is no data set, no such column or no such field.
int GridModel::fieldOf(int column) const {
  if (!m_ds || column < 0 || column >= m_grid->columnCount()) return -1;
  return m_ds->fieldIndex(m_grid->column(column).field);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
    return QModelIndex();
  return createIndex(row, column);
}

QModelIndex GridModel::parent(const QModelIndex&) const { return QModelIndex(); }

QModelIndex GridModel::sibling(int row, int column, const QModelIndex& idx) const {
  return index(row, column, idx.parent());
}

bool GridModel::hasChildren(const QModelIndex& parent) const {
  return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex GridModel::mapToSource(const QModelIndex& proxy) const {
  if (!m_source || !proxy.isValid() || proxy.model() != this) return QModelIndex();
  return m_source->index(proxy.row(), fieldOf(proxy.column()));
}

// A field that no column shows has no place in the grid and gives an invalid index. When two
// columns show the same field, the first one is returned.
QModelIndex GridModel::mapFromSource(const QModelIndex& source) const {
  if (!m_source || !m_ds || !source.isValid() || source.model() != m_source) return QModelIndex();
  const QString name = m_ds->field(source.column()).name;
  const int column = m_grid->columnIndex(name);
  return column < 0 ? QModelIndex() : index(source.row(), column);
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_source && m_source->canFetchMore(QModelIndex());
}

void GridModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid() && m_source) m_source->fetchMore(QModelIndex());
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  const int fi = fieldOf(index.column());
  if (!m_ds || fi < 0 || index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const GridColumn& c = m_grid->column(index.column());
  const Field& f = m_ds->field(fi);
  const ColumnEditor ed = effectiveEditor(c, &f);
  switch (role) {
    case Qt::DisplayRole: {
      if (ed == ColumnEditor::CheckBox) return QVariant();
      // Display shows the text of the first list item whose value matches without regard to case,
      // and the raw value when none does. EditRole below still gives the source's own value.
      if (ed == ColumnEditor::Lookup) {
        const QString v = m_ds->valueAt(index.row(), fi).toString();
        for (const auto& [value, text] : c.lookupItems)
          if (value.compare(v, Qt::CaseInsensitive) == 0) return text;
        return v;
      }
      return mapToSource(index).data(Qt::DisplayRole);
    }
    case Qt::EditRole:
    case Qt::TextAlignmentRole:
      return mapToSource(index).data(role);
    case Qt::CheckStateRole:
      if (ed != ColumnEditor::CheckBox) return QVariant();
      return m_ds->valueAt(index.row(), fi)
                         .toString()
                         .compare(c.checkedValue, Qt::CaseInsensitive) == 0
                 ? Qt::Checked
                 : Qt::Unchecked;
    // The row predicates run from here, that is during painting, so they should be quick and must
    // not change the data set.
    case Qt::BackgroundRole:
      if (m_grid->isRowGrey(index.row())) return QColor(0xD8, 0xD8, 0xD8);
      return QVariant();
    case Qt::ForegroundRole:
      if (m_grid->isRowRed(index.row())) return QColor(Qt::red);
      return QVariant();
    default:
      return QVariant();
  }
}

// Writes one cell and reports refusal in two ways: by the return value and by the "refused"
// property, which is cleared first. A cell that cannot be edited returns false with the property
// still false, so the two outcomes can be told apart.
bool GridModel::writeText(int row, int column, const QString& text) {
  setProperty("refused", false);
  const QModelIndex at = index(row, column);
  if (!m_source || fieldOf(column) < 0 ||
      !(flags(at) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  const int fi = fieldOf(column);
  // The old text has to be read before the write, as the comparison after a failed setData depends
  // on it.
  const bool hadRow = m_ds && row >= 0 && row < m_ds->recordCount();
  const QString before = hadRow ? m_ds->valueAt(row, fi).toString() : QString();
  if (m_source->setData(mapToSource(at), text, Qt::EditRole)) return true;
  const QString error = m_source->lastError();
  // A field whose text the data set's owner takes itself (a goods code that fills its line,
  // a quantity spread over batches) is not written by the model, yet the row has changed:
  // the text was taken, and the cursor goes on. Refused is a text with a reason, or one
  // that left the row's cell as it was.
  if (error.isEmpty() && m_ds && hadRow) {
    // The comparison looks at the data set's current row, which after the write need not be the
    // row passed in.
    const int now = m_ds->currentRow();
    if (now >= 0 && now < m_ds->recordCount() && m_ds->valueAt(now, fi).toString() != before)
      return true;
  }
  setProperty("refused", true);
  if (!error.isEmpty()) emit editRefused(error);
  return false;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const GridColumn& c = m_grid->column(index.column());
  if (role == Qt::CheckStateRole) {
    const bool on = value.toInt() == Qt::Checked;
    return writeText(index.row(), index.column(), on ? c.checkedValue : c.uncheckedValue);
  }
  if (role != Qt::EditRole) return false;
  QString text = value.toString();
  // An empty text skips the list check, so a list column can be cleared. A column without items
  // takes any text.
  if (m_ds && effectiveEditor(c, m_grid->columnField(index.column())) == ColumnEditor::Lookup &&
      !c.lookupItems.isEmpty() && !text.trimmed().isEmpty()) {
    // A list column stores the value of one of its items: the list gives the value itself,
    // a typed or pasted text may be a value or an item's text; anything else is refused.
    const QString typed = text.trimmed();
    // Values are tried before item texts. With items ("1", "2") and ("2", "x"), typing "2" stores
    // "2", although it is also the text of the first item.
    const QPair<QString, QString>* hit = nullptr;
    for (const auto& item : c.lookupItems)
      if (item.first.compare(typed, Qt::CaseInsensitive) == 0) hit = &item;
    for (const auto& item : c.lookupItems)
      if (!hit && item.second.compare(typed, Qt::CaseInsensitive) == 0) hit = &item;
    if (!hit) {
      setProperty("refused", true);
      emit editRefused(QStringLiteral("[%1]不是[%2]列表中的项目！")
                           .arg(typed, leafOf(m_grid->columnTitle(index.column()))));
      return false;
    }
    text = hit->first;
  }
  return writeText(index.row(), index.column(), text);
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (o == Qt::Vertical) return section + 1;
  return section >= 0 && section < m_grid->columnCount() ? QVariant(m_grid->columnTitle(section))
                                                         : QVariant();
}

// A column whose field is missing gets no flags, so its cells cannot even be selected. An editable
// check box column is checkable but not editable, which keeps a text editor from opening on it;
// writeText accepts either flag.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  const int fi = fieldOf(index.column());
  if (!m_ds || fi < 0) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_grid->isColumnEditable(index.column())) {
    const Field& f = m_ds->field(fi);
    fl |= effectiveEditor(m_grid->column(index.column()), &f) == ColumnEditor::CheckBox
              ? Qt::ItemIsUserCheckable
              : Qt::ItemIsEditable;
  }
  return fl;
}

// ---------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
  m_model = new GridModel(this);
  m_view = new GridView(this, this);
  m_frozenView = new GridView(this, m_view);
  m_footer = new GridFooter(this);
  auto* delegate = new GridDelegate(this);

  // Both views get the same model, delegate and settings, so a column looks and reacts alike
  // whether frozen or not. On a title click titleClicked goes out before the grid's own sort.
  for (GridView* v : {m_view, m_frozenView}) {
    v->setHorizontalHeader(new GridHeader(this, v));
    v->setModel(m_model);
    v->setItemDelegate(delegate);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::DoubleClicked);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->setTabKeyNavigation(true);
    v->setWordWrap(false);
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
      emit titleClicked(col);
      if (m_titleSorts) SortByColumn(dataSet(), this, col);
    });
  }
  // This must follow setModel, which gives a view a selection model of its own. Sharing one keeps
  // current cell and selected row the same in both views.
  m_frozenView->setSelectionModel(m_view->selectionModel());
  m_frozenView->setFocusPolicy(Qt::NoFocus);
  m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_frozenView->setFrameShape(QFrame::NoFrame);
  m_frozenView->hide();
  // A double click on a frozen column is one on the grid, as on any other column.
  connect(m_frozenView, &QAbstractItemView::doubleClicked, m_view,
          &QAbstractItemView::doubleClicked);
  // The two scroll bars drive each other. This does not loop, because a slider emits valueChanged
  // only when its value really changes.
  connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged,
          m_view->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged,
          m_frozenView->verticalScrollBar(), &QAbstractSlider::setValue);
  // The user resizes columns in the main view. A frozen column's width is copied over, and the
  // strip is laid out again because its total width has changed.
  connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) {
            if (logical < m_frozen) m_frozenView->setColumnWidth(logical, size);
            layoutFrozen();
            m_footer->update();
          });
  connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] {
    layoutFrozen();
    m_footer->update();
  });
  connect(m_model, &GridModel::editRefused, this, &DataGrid::showRefusal);
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_footer->update(); });
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_footer->update(); });

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(m_view, 1);
  lay->addWidget(m_footer);
  m_footer->hide();
  setFocusProxy(m_view);
}

DataGrid::~DataGrid() {
  // The views go first: their last signals must not reach a half-destroyed grid.
  disconnect(m_currentLink);
  // The model's signals to the grid are cut as well, since deleting the view can still cause some.
  m_model->disconnect(this);
  delete m_view;
  m_view = nullptr;
}

QTableView* DataGrid::view() const { return m_view; }
QHeaderView* DataGrid::header() const { return m_view->horizontalHeader(); }
DataSet* DataGrid::dataSet() const { return m_model->dataSet(); }

// The link to the previous data set is cut first, so its row changes no longer move this grid. A
// null data set leaves the grid without rows.
void DataGrid::setDataSet(DataSet* ds) {
  disconnect(m_currentLink);
  m_model->attach(ds);
  if (ds)
    m_currentLink = connect(ds, &DataSet::currentChanged, this, &DataGrid::syncViewFromDataSet);
  applyColumns();
}

int DataGrid::columnIndex(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// From here on the columns count as explicit, and neither a new data set nor a source reset
// rebuilds them from the fields.
void DataGrid::setColumns(const QList<GridColumn>& columns) {
  m_model->changeColumns([&] {
    m_columns = columns;
    m_columnsExplicit = true;
  });
  applyColumns();
}

// Makes one column for each field in field order. A column already present for a field is kept
// with its settings, and columns whose field is gone drop out. It changes m_columns without
// telling the views, so it has to be called inside a model reset.
void DataGrid::buildColumnsFromFields() {
  DataSet* ds = dataSet();
  if (!ds) return;
  QList<GridColumn> cols;
  for (int i = 0; i < ds->fieldCount(); ++i) {
    const QString name = ds->field(i).name;
    const int known = columnIndex(name);
    if (known >= 0) {
      cols << m_columns[known];
    } else {
      GridColumn c;
      c.field = name;
      cols << c;
    }
  }
  m_columns = cols;
}

QString DataGrid::columnTitle(int i) const {
  if (i < 0 || i >= m_columns.size()) return QString();
  if (!m_columns[i].title.isEmpty()) return m_columns[i].title;
  const Field* f = columnField(i);
  return f ? f->displayLabel() : m_columns[i].field;
}

// The pointer leads into the data set's own field list, so use it at once and do not store it.
// Null means no data set, no such column or a name that matches no field.
const Field* DataGrid::columnField(int i) const {
  DataSet* ds = dataSet();
  if (!ds || i < 0 || i >= m_columns.size()) return nullptr;
  const int fi = ds->fieldIndex(m_columns[i].field);
  return fi < 0 ? nullptr : &ds->field(fi);
}

bool DataGrid::isColumnEditable(int i) const {
  if (m_readOnly || i < 0 || i >= m_columns.size() || m_columns[i].readOnly) return false;
  DataSet* ds = dataSet();
  return ds && ds->isEditable(ds->fieldIndex(m_columns[i].field));
}

void DataGrid::applyColumns() {
  const QFontMetrics fm(m_view->font());
  const int charW = fm.horizontalAdvance(QLatin1Char('0'));
  for (int i = 0; i < m_columns.size(); ++i) {
    const GridColumn& c = m_columns[i];
    const Field* f = columnField(i);
    const bool shown = c.visible && (!f || f->visible);
    m_view->setColumnHidden(i, !shown);
    int w = c.width;
    // Without a width of its own, a column takes the field's display width, then a text field's
    // size held between 6 and 30 characters, then its title with at least 10 characters. With
    // digits 8 pixels wide, a text field of size 50 gets 30 * 8 + 10 = 250 pixels.
    if (w <= 0) {
      if (f && f->displayWidth > 0)
        w = f->displayWidth * charW + 10;
      else if (f && f->kind == FieldKind::Text && f->size > 0)
        w = qBound(6, f->size, 30) * charW + 10;
      else
        w = qMax(fm.horizontalAdvance(leafOf(columnTitle(i))) + 16, 10 * charW + 10);
    }
    m_view->setColumnWidth(i, w);
  }
  // Both headers get the same height, otherwise the rows of the frozen strip would not line up
  // with those beside them.
  const bool two = static_cast<GridHeader*>(m_view->horizontalHeader())->twoLevel();
  const int hh = (fm.height() + 8) * (two ? 2 : 1);
  m_view->horizontalHeader()->setFixedHeight(hh);
  m_frozenView->horizontalHeader()->setFixedHeight(hh);
  m_view->horizontalHeader()->viewport()->update();
  // Hidden state and widths in the main view are settled now, and the frozen view copies them from
  // there.
  setFrozenColumns(m_frozen);
  m_footer->updateGeometry();
  m_footer->update();
}

void DataGrid::setFrozenColumns(int n) {
  // n counts hidden columns too: with 2 frozen columns of which the first is hidden, the strip
  // shows one.
  m_frozen = qBound(0, n, int(m_columns.size()));
  for (int i = 0; i < m_columns.size(); ++i) {
    m_frozenView->setColumnHidden(i, i >= m_frozen || m_view->isColumnHidden(i));
    if (i < m_frozen) m_frozenView->setColumnWidth(i, m_view->columnWidth(i));
  }
  m_frozenView->setVisible(m_frozen > 0);
  layoutFrozen();
  m_footer->update();
}

void DataGrid::layoutFrozen() {
  if (m_frozen <= 0) return;
  int w = 0;
  for (int i = 0; i < m_frozen; ++i)
    if (!m_view->isColumnHidden(i)) w += m_view->columnWidth(i);
  const int fw = m_view->frameWidth();
  // The strip covers header and rows but ends above the horizontal scroll bar, which stays usable.
  m_frozenView->setGeometry(fw, fw, w,
                            m_view->viewport()->height() + m_view->horizontalHeader()->height());
  m_frozenView->raise();
}

void DataGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutFrozen();
}

void DataGrid::updateFooter() { m_footer->update(); }

void DataGrid::setFooterVisible(bool on) { m_footer->setVisible(on); }
// isHidden tells what was asked for; isVisible would be false as long as the grid itself is not on
// screen.
bool DataGrid::footerVisible() const { return !m_footer->isHidden(); }

void DataGrid::setFooterColor(const QColor& c) {
  m_footerColor = c;
  m_footer->update();
}

QString DataGrid::footerText(int column) const {
  if (column < 0 || column >= m_columns.size()) return QString();
  const GridColumn& c = m_columns[column];
  DataSet* ds = dataSet();
  switch (c.footer) {
    case FooterValue::None:
      return QString();
    case FooterValue::Text:
      return c.footerText;
    case FooterValue::Count:
      return QStringLiteral("合计(记录:%1)").arg(ds && ds->isOpen() ? ds->recordCount() : 0);
    case FooterValue::Sum: {
      const Field* f = columnField(column);
      if (!ds || !ds->isOpen() || !f) return QString();
      // The total uses the field's own display mask, so it reads like the cells above it.
      const QString mask = f->displayFormat.isEmpty() ? QStringLiteral("0.##") : f->displayFormat;
      return FormatNumberText(mask, ds->sum(f->name));
    }
  }
  return QString();
}

void DataGrid::setReadOnly(bool ro) {
  m_readOnly = ro;
  m_view->viewport()->update();
}

void DataGrid::setGreyRows(RowPredicate pred) {
  m_grey = std::move(pred);
  m_view->viewport()->update();
  m_frozenView->viewport()->update();
}

bool DataGrid::isRowGrey(int row) const {
  DataSet* ds = dataSet();
  // The bounds are checked before rowAt, because a view may ask about a row the data set no longer
  // has. Without a predicate no row is grey.
  return m_grey && ds && row >= 0 && row < ds->recordCount() && m_grey(ds->rowAt(row));
}

void DataGrid::setRedRows(RowPredicate pred) {
  m_red = std::move(pred);
  m_view->viewport()->update();
  m_frozenView->viewport()->update();
}

bool DataGrid::isRowRed(int row) const {
  DataSet* ds = dataSet();
  return m_red && ds && row >= 0 && row < ds->recordCount() && m_red(ds->rowAt(row));
}

// Does nothing unless the column's effective editor is the ellipsis and the cell may be edited.
// The signal goes out first, then the handler is called if one is set.
void DataGrid::triggerEllipsis(int column) {
  if (column < 0 || column >= m_columns.size()) return;
  if (effectiveEditor(m_columns[column], columnField(column)) != ColumnEditor::Ellipsis) return;
  if (!isColumnEditable(column)) return;
  // A running editor is closed without writing: the handler fills the row itself.
  m_view->cancelEdit();
  m_frozenView->cancelEdit();
  emit ellipsisClicked(column);
  if (m_ellipsis) m_ellipsis(*this, column);
}

bool DataGrid::isEditing() const { return m_view->isEditing() || m_frozenView->isEditing(); }

int DataGrid::currentRow() const { return m_view->currentIndex().row(); }
int DataGrid::currentColumn() const { return m_view->currentIndex().column(); }

void DataGrid::setCurrentCell(int row, int column) {
  m_view->setCurrentIndex(m_model->index(row, column));
}

// Moves to the next editable cell in reading order, wrapping to the first editable column of the
// next row. On the last row it emits enterPastEnd, leaves the current cell alone and returns
// false. Without any editable column it returns false and emits nothing.
bool DataGrid::moveToNextEditableCell() {
  const int rows = m_model->rowCount();
  const int cols = m_model->columnCount();
  if (rows == 0 || cols == 0) return false;
  // Visual order, so moved columns are walked as they are seen.
  QHeaderView* h = m_view->horizontalHeader();
  QList<int> editable;
  for (int v = 0; v < cols; ++v) {
    const int l = h->logicalIndex(v);
    if (!m_view->isColumnHidden(l) && isColumnEditable(l)) editable << l;
  }
  if (editable.isEmpty()) return false;
  const QModelIndex cur = m_view->currentIndex();
  const int r = cur.isValid() ? cur.row() : 0;
  // With no current cell the search starts at -1 in row 0, so the first editable column is found.
  const int curV = cur.isValid() ? h->visualIndex(cur.column()) : -1;
  for (int l : editable) {
    if (h->visualIndex(l) > curV) {
      m_view->setCurrentIndex(m_model->index(r, l));
      return true;
    }
  }
  if (r + 1 >= rows) {
    emit enterPastEnd();
    return false;
  }
  m_view->setCurrentIndex(m_model->index(r + 1, editable.first()));
  return true;
}

// Carries a move in the view to the data set. m_syncing stops the currentChanged signal this
// causes from coming back through syncViewFromDataSet.
void DataGrid::syncCurrentFromView(const QModelIndex& cur) {
  DataSet* ds = dataSet();
  if (m_syncing || !ds || !cur.isValid() || ds->currentRow() == cur.row()) return;
  FlagGuard syncingGuard(m_syncing, true);
  try {
    ds->setCurrentRow(cur.row());
  } catch (const DbError& e) {
    showRefusal(e.text());
  }
  // If the data set did not go to the wanted row, the view returns to the row it is on. This
  // happens while m_syncing is set, so the move back is not taken for a new one.
  if (ds->currentRow() != cur.row() && ds->currentRow() >= 0)
    m_view->setCurrentIndex(m_model->index(ds->currentRow(), cur.column()));
}

// The other direction: the view follows the data set and keeps its column, or takes the first
// visible one when there was no current cell. A negative row leaves the view's cell as it is.
void DataGrid::syncViewFromDataSet(int row) {
  if (m_syncing) return;
  FlagGuard syncingGuard(m_syncing, true);
  int col = currentColumn();
  if (col < 0)
    for (int i = 0; i < columnCount() && col < 0; ++i)
      if (!m_view->isColumnHidden(i)) col = i;
  if (row >= 0 && col >= 0) m_view->setCurrentIndex(m_model->index(row, col));
  m_footer->update();
}

void DataGrid::showRefusal(const QString& message) {
  emit editRefused(message);
  // The box appears only when nobody is connected to the signal; a window that connects takes over
  // showing the message.
  if (receivers(SIGNAL(editRefused(QString))) == 0)
    ShowBox(message, QStringLiteral("提示"), MsgIcon::Warning);
}

}  // namespace jxc
