#pragma once
// The cached dataset of the windows (batch mode with cached updates): rows are read once,
// edited in memory with their states and original values, filtered and sorted on the
// client, and written back by applyUpdates inside the caller's transaction. What a failed
// transaction did not write stays pending, so the user can correct it and save again.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/DataSetUpdates.h"
#include "core/db/Database.h"

namespace jxc {

class DataSet;

enum class FieldKind { Text, Integer, Number, DateTime, BoolFlag, Blob, Memo };
enum class RowState { Unchanged, Modified, Inserted, Deleted };
enum class DataSetState { Inactive, Browse, Edit, Insert };

// A row as the filter, calculated-field and lookup callbacks see it.
class DataRow {
 public:
  QVariant value(int field) const;
  QVariant value(const QString& field) const;
  double asDouble(const QString& field) const;  // null and text that is no number read 0
  QString asString(const QString& field) const;
  bool isNull(const QString& field) const;
  RowState state() const;
  const DataSet& dataSet() const { return *m_ds; }

 private:
  friend class DataSet;
  DataRow(const DataSet* ds, const void* row) : m_ds(ds), m_row(row) {}
  const DataSet* m_ds;
  const void* m_row;
};

using CalcFunction = std::function<QVariant(const DataRow&)>;
using RowPredicate = std::function<bool(const DataRow&)>;

struct Field {
  QString name;
  FieldKind kind = FieldKind::Text;
  int size = 0;    // characters of a text column, 0 = unknown
  int scale = -1;  // decimals of a number column; -1 = the default (4)
  QString label;   // display label; empty = the name
  int displayWidth = 0;
  QString displayFormat;  // "0.00", "#,##0.00", "yyyy-mm-dd", ...
  bool readOnly = false;  // refuses typed text (setText) and grid edits
  bool visible = true;
  int tag = 0;
  bool required = false;  // post refuses an empty value

  bool isCalculated() const { return static_cast<bool>(calc); }
  bool isLookup() const { return lookupTarget != nullptr; }
  bool isData() const { return column >= 0; }
  QString displayLabel() const { return label.isEmpty() ? name : label; }
  int effectiveScale() const { return scale < 0 ? 4 : scale; }

  // Filled by the dataset.
  int column = -1;  // index into the stored values; -1 for calculated and lookup fields
  CalcFunction calc;
  QString lookupKeyField;  // field of this dataset holding the key
  DataSet* lookupTarget = nullptr;
  QString lookupTargetKey;     // key field in the other dataset
  QString lookupTargetResult;  // field of the other dataset shown
};

struct LocateOptions {
  bool caseInsensitive = true;
  bool partialKey = false;  // text fields: the row's value starts with the given text
};

// A field of an in-memory dataset: scale -1 = the default (4) for numbers.
Field DeclaredField(const QString& name, FieldKind kind, int size = 0, int scale = -1);

class DataSet : public QObject {
  Q_OBJECT

 public:
  using Bookmark = qint64;
  using FieldHook = std::function<void(DataSet&, const QString& field)>;
  // Gets the typed text (it may change it); false refuses it and the value stays.
  using SetTextHook = std::function<bool(DataSet&, const QString& field, QString& text)>;
  using BeforePostHook = std::function<bool(DataSet&)>;
  // Fills metadata (kind, size, scale, label, ...) of a data field from a catalogue when
  // the field first appears.
  using FieldProvider = std::function<void(Field&)>;

  explicit DataSet(Database* db = nullptr, QObject* parent = nullptr);
  ~DataSet() override;

  void setDatabase(Database* db) { m_db = db; }
  Database* database() const { return m_db; }
  void setSql(const QString& sql, const SqlArgs& args = {});
  QString sql() const { return m_sql; }
  void setFieldProvider(FieldProvider p) { m_provider = std::move(p); }

  // In-memory mode (report results, lists built by a window): the declared fields (name,
  // kind, size, scale and any other metadata) and no rows, without SQL. Rows are appended,
  // edited, posted and deleted in memory; a posted row is final (no pending change), a
  // deleted one is gone. Sums, filters, sort, locate, the models, the export and the
  // print work as on a query's rows; applyUpdates refuses. setSql leaves the mode.
  void createInMemory(const std::vector<Field>& fields);
  bool isInMemory() const { return m_inMemory; }

  // Opens the SQL; fields keep the metadata set by earlier opens (same name). In memory:
  // an open dataset keeps its rows (the views are told to read them again), a closed one
  // opens empty.
  void open();
  void open(const QString& sql, const SqlArgs& args = {});
  void close();
  void refresh() { open(); }
  // Rows read block by block: 0 (the default) reads every row at open; N reads N rows at
  // open and N more at each fetchMore(), which a grid asks for as it scrolls to the end.
  // Whatever needs every row (next() past the last one read, last, sums, locate, filter,
  // sort) reads the rest first, so code that walks the rows sees them all.
  void setFetchBlock(int rows) { m_fetchBlock = rows < 0 ? 0 : rows; }
  int fetchBlock() const { return m_fetchBlock; }
  bool canFetchMore() const { return static_cast<bool>(m_cursor); }
  // Reads the next block; a failure of the database ends the reading and throws DbError.
  void fetchMore();
  void fetchAll();
  bool isOpen() const { return m_state != DataSetState::Inactive; }
  DataSetState state() const { return m_state; }

  // Fields
  int fieldCount() const { return int(m_fields.size()); }
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  Field& field(int index) { return m_fields[size_t(index)]; }
  const Field& field(int index) const { return m_fields[size_t(index)]; }
  Field& field(const QString& name);  // throws DbError for an unknown name
  const Field& field(const QString& name) const;
  QStringList fieldNames() const;
  void addCalcField(const Field& def, CalcFunction fn);
  // A lookup field shows the target's result for the key of each row. It is editable when
  // its key field is (and it is not read-only itself): a text given to it is a key or a
  // result of the target, and reaches the key field as that row's key.
  void addLookupField(const Field& def, const QString& keyField, DataSet* target,
                      const QString& targetKey, const QString& targetResult);
  // Whether typed text may reach the field (setText): a data field that is not read-only,
  // or a lookup field as above.
  bool isEditable(int field) const;

  // Navigation over the visible rows (filter applied, deleted rows left out).
  int recordCount() const { return int(m_view.size()); }
  bool isEmpty() const { return m_view.empty(); }
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return m_eof; }
  bool bof() const { return m_bof; }
  int recNo() const { return m_cur + 1; }  // 1-based; 0 when empty
  void setRecNo(int recNo);
  int currentRow() const { return m_cur; }  // 0-based view row, -1 when none
  void setCurrentRow(int row);
  bool locate(const QString& fields, const QVariantList& values, LocateOptions opts = {});
  bool locate(const QString& field, const QVariant& value, LocateOptions opts = {}) {
    return locate(field, QVariantList{value}, opts);
  }
  Bookmark bookmark() const;  // -1 when there is no current row
  bool gotoBookmark(Bookmark b);

  // Values of the current row.
  QVariant value(int field) const;
  QVariant value(const QString& field) const;
  double asDouble(const QString& field) const;
  qint64 asInteger(const QString& field) const;
  QString asString(const QString& field) const;
  QDateTime asDateTime(const QString& field) const;
  bool isNull(const QString& field) const;
  QString displayText(const QString& field) const;
  // Writes a value (entering edit mode when browsing): numbers rounded to the field's
  // scale, integers and dates converted. Calculated and lookup fields cannot be written.
  void setValue(int field, const QVariant& v);
  void setValue(const QString& field, const QVariant& v);
  // The typed-text path of the grids: read-only refusal, the set-text hook, conversion; on
  // a lookup field, the key of the target row the text names goes to the key field.
  bool setText(const QString& field, const QString& text, QString* error = nullptr);
  bool setText(int field, const QString& text, QString* error = nullptr);
  QVariant originalValue(const QString& field) const;
  RowState rowState() const;

  // Values of any visible row (for the model).
  QVariant valueAt(int row, int field) const;
  QString displayTextAt(int row, int field) const;
  RowState rowStateAt(int row) const;
  DataRow rowAt(int row) const;

  // Editing
  void edit();
  void insert();  // a new row before the current one
  void append();  // a new row at the end
  bool post();    // false when the before-post hook refused; throws for a required field
  void cancel();
  void deleteRecord();

  // Hooks. A field has one change hook and one set-text hook. Setting a hook on a field
  // that has one already throws DbError: a second rule either runs together with the first
  // (compose) or takes its place by the call that says so (replace), so that no rule of a
  // document is dropped by a window installing its own over it.
  void setOnChange(const QString& field, FieldHook hook);
  void setOnSetText(const QString& field, SetTextHook hook);
  // Puts Hook in place of the field's hook (an empty one removes it).
  void replaceOnChange(const QString& field, FieldHook hook);
  void replaceOnSetText(const QString& field, SetTextHook hook);
  // Change hooks: Hook runs after the field's present hook.
  void composeOnChange(const QString& field, FieldHook hook);
  // Set-text hooks: Guard runs first and may change the text; only a text it accepts goes
  // on to the field's present hook, whose answer then decides.
  void composeOnSetText(const QString& field, SetTextHook guard);
  bool hasOnChange(const QString& field) const;
  bool hasOnSetText(const QString& field) const;
  void setBeforePost(BeforePostHook hook) { m_beforePost = std::move(hook); }
  void setOnNewRecord(std::function<void(DataSet&)> hook) { m_onNewRecord = std::move(hook); }
  // Before insert/append and before deleteRecord (not for a row still being inserted):
  // false leaves the dataset as it was. The hook may move the current row.
  using BeforeRowHook = std::function<bool(DataSet&)>;
  void setBeforeInsert(BeforeRowHook hook) { m_beforeInsert = std::move(hook); }
  void setBeforeDelete(BeforeRowHook hook) { m_beforeDelete = std::move(hook); }
  // After the current row may have changed (navigation, insert, delete, each open, and
  // every first() and last(), also when the row number stays).
  void setAfterScroll(std::function<void(DataSet&)> hook) { m_afterScroll = std::move(hook); }

  // Local filter and client-side sort
  void setFilter(RowPredicate pred);
  void clearFilter() { setFilter(nullptr); }
  bool isFiltered() const { return static_cast<bool>(m_filter); }
  // "RQ;SORT;ID", a field followed by " DESC" (or written "-ID") sorts descending.
  void setIndexFieldNames(const QString& spec);
  QString indexFieldNames() const { return m_indexSpec; }

  // Footer aggregates over the visible rows; sums of data fields are kept up to date on
  // each edit without a rescan.
  double sum(const QString& field) const;
  int count() const { return recordCount(); }

  // Cached updates
  bool HasPendingChanges() const;
  // Writes the pending deletes, edits and inserts to table (keys "ID;XH") with bound
  // parameters inside the open transaction (joined); when it began the transaction itself
  // it commits and calls commitUpdates. Throws DbError and leaves every change pending.
  // An update matches the values its row had when read in the columns it changes, so it
  // refuses ("要更新的记录已不存在...") a row another station changed in one of them.
  int applyUpdates(const QString& table, const QString& keyFields);
  // The statements applyUpdates would run for the pending changes (deletes, updates, then
  // inserts), written for dialect; table and keys are checked against this connection.
  QList<SqlStatement> updateStatements(const QString& table, const QString& keyFields,
                                       const SqlDialect& dialect);
  // After the caller's commit: the written rows become unchanged.
  void commitUpdates();
  // Throws away every pending change.
  void cancelUpdates();

  // Row lookup for lookup fields of other datasets (hash index, rebuilt after changes).
  QVariant lookupValue(const QString& keyField, const QVariant& key,
                       const QString& resultField) const;

  // While a scope is alive no row signal is sent; its end sends one dataReset (after one
  // aboutToReset, sent before the first change of the rows or at the end).
  class DisableControls {
   public:
    explicit DisableControls(DataSet& ds);
    ~DisableControls();
    DisableControls(const DisableControls&) = delete;
    DisableControls& operator=(const DisableControls&) = delete;

   private:
    DataSet& m_ds;
  };
  bool controlsDisabled() const { return m_disableCount > 0; }

 signals:
  // Changes of the visible rows are announced before they are made (aboutToReset,
  // rowAboutToBeInserted, rowAboutToBeRemoved) and reported after (dataReset, rowInserted,
  // rowRemoved), each pair once, as a table model passes them on.
  void aboutToReset();
  void dataReset();
  void rowChanged(int row);
  void rowAboutToBeInserted(int row);
  void rowInserted(int row);
  void rowAboutToBeRemoved(int row);
  void rowRemoved(int row);
  // A block read by fetchMore() lands at the end of the view.
  void rowsAboutToBeAppended(int first, int last);
  void rowsAppended();
  void currentChanged(int row);
  void stateChanged();
  void textRefused(int field, const QString& message);

 private:
  struct RowData;
  struct Cursor;     // the statement still being read in blocks
  class ResetScope;  // announces a reset at its start and reports it at its end
  friend class DataRow;

  RowData* current() const;
  RowData* requireCurrent() const;
  int requireFieldIndex(const QString& name) const;  // throws DbError for an unknown name
  QVariant rowValue(const RowData* r, int field) const;
  QVariant convertForField(const Field& f, const QVariant& v) const;
  void writeValue(RowData* r, int field, const QVariant& v);
  void browseMode();  // posts a pending edit before navigation
  void rebuildView();
  // Makes Row current; the after-scroll hook and currentChanged follow when it changed, or
  // always when Always (an explicit move to the first or last row, a reopen).
  void setCurrent(int row, bool always = false);
  bool passesFilter(const RowData* r) const;
  bool lessInIndex(const RowData* a, const RowData* b) const;
  void removeFromView(int row);
  void placeInView(RowData* r);
  void adjustSums(const RowData* r, int sign);
  // While controls are disabled a row signal only marks the one reset sent at the end; the
  // first announcement of a change of the rows sends its aboutToReset.
  bool deferWhileDisabled(bool announcement);
  void beginReset();
  void endReset();
  void notifyRowChanged(int row);
  void notifyRowAboutToBeInserted(int row);
  void notifyRowInserted(int row);
  void notifyRowAboutToBeRemoved(int row);
  void notifyRowRemoved(int row);
  void notifyCurrent();
  void touch() { ++m_version; }
  QSet<QString> tableColumns(const QString& table);
  void refuseWithoutDatabase() const;
  UpdateBuilder updateBuilder(const QString& table, const QString& keyFields,
                              const SqlDialect& dialect);
  void forEachWrite(const UpdateBuilder& b,
                    const std::function<void(RowData*, const SqlStatement&)>& fn);

  Database* m_db = nullptr;
  bool m_inMemory = false;
  QString m_sql;
  SqlArgs m_args;
  FieldProvider m_provider;
  std::vector<Field> m_fields;
  QHash<QString, int> m_fieldIndex;
  int m_columnCount = 0;
  std::vector<std::unique_ptr<RowData>> m_rows;
  std::vector<RowData*> m_view;
  int m_cur = -1;
  bool m_eof = true;
  bool m_bof = true;
  DataSetState m_state = DataSetState::Inactive;
  std::vector<QVariant> m_editBackup;
  qint64 m_nextSerial = 1;
  QHash<QString, FieldHook> m_onChange;
  QHash<QString, SetTextHook> m_onSetText;
  BeforePostHook m_beforePost;
  std::function<void(DataSet&)> m_onNewRecord;
  BeforeRowHook m_beforeInsert;
  BeforeRowHook m_beforeDelete;
  std::function<void(DataSet&)> m_afterScroll;
  void insertAt(bool atEnd);
  RowPredicate m_filter;
  QString m_indexSpec;
  std::vector<std::pair<int, bool>> m_index;  // field, descending
  mutable QHash<int, long double> m_sums;
  int m_disableCount = 0;
  bool m_resetPending = false;
  bool m_resetAnnounced = false;  // aboutToReset sent while controls are disabled
  int m_resetDepth = 0;
  quint64 m_version = 0;
  struct LookupCache {
    quint64 version = ~quint64(0);
    QHash<QString, const RowData*> rows;
  };
  mutable QHash<int, LookupCache> m_lookupCache;
  QHash<QString, QSet<QString>> m_tableColumns;
  std::vector<std::pair<RowData*, QVariant>> m_pendingIds;  // insert ids seen by applyUpdates
  int m_pendingIdField = -1;
  int m_fetchBlock = 0;
  std::shared_ptr<Cursor> m_cursor;
  // Reads up to Limit rows (0: all) of the cursor; true when it is exhausted.
  bool readRows(Cursor& c, int limit, std::vector<std::unique_ptr<RowData>>& rows);
  // Reads up to Limit more rows (0: the rest) into the view.
  void fetchRows(int limit);
};

}  // namespace jxc
