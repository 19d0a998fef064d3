#pragma once
// The data grid of the working windows over a DataSet: a footer row with the record count
// and column sums, blue titles on editable columns, two-level titles from "A|B" captions,
// frozen columns, sort markers, 'T'/'F' check-box columns, lookup combo boxes, date
// editors, ellipsis buttons, grey rows, and Enter moving to the next editable cell.
// The grid's columns include hidden ones, so column indexes stay stable for the per-user
// layouts.
#include <QAbstractProxyModel>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"

class QHeaderView;

namespace jxc {

class DataGrid;
class GridHeader;
class GridFooter;
class GridView;

// The title colour that marks a column the user may edit while the document is open.
inline const QColor kEditableTitleColor = QColor(0, 0, 255);  // clBlue

enum class FooterValue { None, Sum, Count, Text };
enum class ColumnEditor { Auto, Text, CheckBox, Lookup, Date, Ellipsis };
enum class SortMarker { None, Ascending, Descending };

struct GridColumn {
  QString field;
  QString title;  // empty = the field's label; "A|B" = group title A over title B
  int width = 0;  // pixels; 0 = from the field's display width
  bool visible = true;
  bool readOnly = false;
  QColor titleColor;  // invalid = the normal text colour
  ColumnEditor editor = ColumnEditor::Auto;
  // Check boxes: the stored texts; a second column on the same field with the values
  // swapped gives two check boxes on one field.
  QString checkedValue = QStringLiteral("T");
  QString uncheckedValue = QStringLiteral("F");
  QList<QPair<QString, QString>> lookupItems;  // stored value, shown text
  FooterValue footer = FooterValue::None;
  QString footerText;
  SortMarker sortMarker = SortMarker::None;
  bool isEditableTitle() const { return titleColor == kEditableTitleColor; }
};

// The grid's model: a column map over the one DataSetModel of its dataset (every field a
// column there); one column per grid column, hidden ones included, several columns may
// show one field. Rows, their inserts, removals and resets are the dataset model's; the
// grid adds lookup texts, check boxes, grey rows and its own editability.
class GridModel : public QAbstractProxyModel {
  Q_OBJECT

 public:
  explicit GridModel(DataGrid* grid);
  void attach(DataSet* ds);
  DataSet* dataSet() const { return m_ds; }
  DataSetModel* dataSetModel() const { return m_source; }
  int fieldOf(int column) const;  // field index in the dataset, -1 when none

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex mapToSource(const QModelIndex& proxy) const override;
  QModelIndex mapFromSource(const QModelIndex& source) const override;  // first column
  // Each cell is its own buddy: a second column over a field (a check box, a name list
  // over a code) gets its own editor and its own mouse clicks, not the first column's.
  QModelIndex buddy(const QModelIndex& index) const override { return index; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Changes the grid's column list inside a reset of this model.
  void changeColumns(const std::function<void()>& change);

 signals:
  void editRefused(const QString& message);

 private:
  bool writeText(int row, int column, const QString& text);
  DataGrid* m_grid;
  QPointer<DataSet> m_ds;
  DataSetModel* m_source = nullptr;
};

class DataGrid : public QWidget {
  Q_OBJECT

 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  // Columns follow the dataset's fields (in order) unless columns were set explicitly;
  // after the dataset's first open they are built from its fields.
  void setDataSet(DataSet* ds);
  DataSet* dataSet() const;
  GridModel* model() const { return m_model; }
  QTableView* view() const;
  QHeaderView* header() const;

  int columnCount() const { return int(m_columns.size()); }
  GridColumn& column(int i) { return m_columns[i]; }
  const GridColumn& column(int i) const { return m_columns[i]; }
  int columnIndex(const QString& field) const;  // first column of the field, -1 when none
  QList<GridColumn>& columns() { return m_columns; }
  void setColumns(const QList<GridColumn>& columns);
  // (Re)builds one column per field of the dataset, keeping settings of known fields.
  void buildColumnsFromFields();
  // Applies changed column settings (titles, widths, visibility, editors) to the view.
  void applyColumns();

  // The column's title as shown (its own title, else the field's label).
  QString columnTitle(int i) const;
  bool isColumnEditable(int i) const;
  // Field of a column ("" when none) and its dataset field (nullptr when none).
  const Field* columnField(int i) const;

  void setFrozenColumns(int n);
  int frozenColumns() const { return m_frozen; }

  void setFooterVisible(bool on);
  bool footerVisible() const;
  QString footerText(int column) const;  // the footer as shown now
  QColor footerColor() const { return m_footerColor; }
  void setFooterColor(const QColor& c);

  void setReadOnly(bool ro);
  bool isReadOnly() const { return m_readOnly; }

  // Rows for which the predicate holds are painted grey.
  void setGreyRows(RowPredicate pred);
  bool isRowGrey(int row) const;
  // Rows for which the predicate holds are written in red.
  void setRedRows(RowPredicate pred);
  bool isRowRed(int row) const;

  // Title click sorts by the column (SortByColumn); off = only the signal.
  void setTitleClickSorts(bool on) { m_titleSorts = on; }

  // Ellipsis button / Ctrl+Enter of a column; without a handler the signal alone.
  void setEllipsisHandler(std::function<void(DataGrid&, int column)> handler) {
    m_ellipsis = std::move(handler);
  }
  void triggerEllipsis(int column);

  bool isEditing() const;  // a cell editor is open
  int currentRow() const;
  int currentColumn() const;
  void setCurrentCell(int row, int column);
  // Moves to the next visible editable cell (next row's first one at the row end);
  // false at the last cell (enterPastEnd is then emitted).
  bool moveToNextEditableCell();

 signals:
  void titleClicked(int column);
  void ellipsisClicked(int column);
  void enterPastEnd();
  void editRefused(const QString& message);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class GridModel;
  friend class GridView;
  friend class GridHeader;
  friend class GridFooter;
  friend class GridDelegate;
  void layoutFrozen();
  void updateFooter();
  void syncCurrentFromView(const QModelIndex& cur);
  void syncViewFromDataSet(int row);
  void showRefusal(const QString& message);

  QList<GridColumn> m_columns;
  bool m_columnsExplicit = false;
  GridModel* m_model;
  GridView* m_view;
  GridView* m_frozenView;
  GridFooter* m_footer;
  int m_frozen = 0;
  bool m_readOnly = false;
  bool m_titleSorts = true;
  bool m_syncing = false;
  QColor m_footerColor;
  RowPredicate m_grey;
  RowPredicate m_red;
  std::function<void(DataGrid&, int)> m_ellipsis;
  QMetaObject::Connection m_currentLink;
};

}  // namespace jxc
