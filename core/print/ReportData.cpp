/*
 * Answers report fields from rows held in memory, looking each name up in the field list and using
 * its position as the column.
 */
#include "core/print/ReportData.h"

namespace jxc {

VectorDataSource::VectorDataSource(QString name, QStringList fields, QList<QVariantList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows)) {}

// Ignores case; of duplicate names the first wins, and -1 means unknown.
int VectorDataSource::fieldIndex(const QString& field) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant VectorDataSource::value(int row, const QString& field) const {
  const int c = fieldIndex(field);
  if (c < 0 || row < 0 || row >= m_rows.size()) return {};
  const QVariantList& r = m_rows[row];
  // A row may be shorter than the field list; its missing cells are invalid values.
  return c < r.size() ? r[c] : QVariant();
}

QString VectorDataSource::fieldLabel(const QString& field) const {
  const int c = fieldIndex(field);
  return c >= 0 && c < m_labels.size() && !m_labels[c].isEmpty() ? m_labels[c] : field;
}

}  // namespace jxc
