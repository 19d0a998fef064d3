#pragma once
// What the dataset's sources share: the row as held in memory and the value helpers used
// by more than one of them. Only the dataset's own sources include this.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/db/DataSet.h"

namespace jxc {

struct DataSet::RowData {
  std::vector<QVariant> values;
  std::vector<QVariant> original;  // values as read, kept once the row changes
  RowState state = RowState::Unchanged;
  qint64 serial = 0;
};

class DataSet::ResetScope {
 public:
  explicit ResetScope(DataSet& ds) : m_ds(ds) { m_ds.beginReset(); }
  ~ResetScope() { m_ds.endReset(); }
  ResetScope(const ResetScope&) = delete;
  ResetScope& operator=(const ResetScope&) = delete;

 private:
  DataSet& m_ds;
};

namespace dataset_detail {

inline bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

inline bool IsNumericKind(FieldKind k) { return k == FieldKind::Number || k == FieldKind::Integer; }

// Order of two values of a field's kind; nulls first.
int CompareValues(const QVariant& a, const QVariant& b, FieldKind kind, bool ci);
// A value as text: display (display format, "是"/"否", "(BLOB)") or plain.
QString TextOf(const Field& f, const QVariant& v, bool display);
// "ID;XH" -> {"ID", "XH"}.
QStringList SplitFieldList(const QString& s);

}  // namespace dataset_detail
}  // namespace jxc
