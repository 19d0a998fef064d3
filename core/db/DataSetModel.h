#pragma once
// The table model over a DataSet: visible fields as columns (or every field, for the
// grid's column map), display labels as headers, edits through the dataset's typed-text
// path (hooks, read-only, conversion), and the dataset's current row mirrored. Row inserts,
// removals and resets reach the views announced before the dataset makes them.
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "core/db/DataSet.h"

namespace jxc {

// Shared with the grid's model: what a cell editor starts from (the plain text the user
// would type back for dates and numbers, else the stored value) and a cell's alignment
// (numbers right, the rest left).
QVariant CellEditValue(const DataSet& ds, int row, int field);
int CellAlignment(FieldKind kind);

class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class Columns { Visible, AllFields };  // AllFields: column i is field i

  explicit DataSetModel(DataSet* ds, QObject* parent = nullptr, Columns columns = Columns::Visible);

  DataSet* dataSet() const { return m_ds; }
  // Field index of a model column, -1 when out of range.
  int fieldOfColumn(int column) const;
  int columnOfField(const QString& field) const;
  // Recomputes the visible columns after field properties changed.
  void refreshColumns();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A dataset read in blocks gives its next block as the view scrolls to the end.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  int currentRow() const;
  void setCurrentRow(int row);
  // The message of the last refused edit (empty when accepted).
  QString lastError() const { return m_lastError; }

 signals:
  void currentRowChanged(int row);
  void editRefused(const QString& message);
  // Reading the next block failed: the rows read so far stay, the reading ends.
  void fetchFailed(const QString& message);

 private:
  void takeColumns();

  QPointer<DataSet> m_ds;
  Columns m_which;
  bool m_resetting = false;  // between the dataset's aboutToReset and dataReset
  std::vector<int> m_columns;
  QString m_lastError;
};

}  // namespace jxc
